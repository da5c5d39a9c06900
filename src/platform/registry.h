// The registry's HKEY_CLASSES_ROOT as the program reads it: a read-only tree of
// keys and string values, filled from an optional export file in the ".reg"
// text format ("REGEDIT4" in Windows-1252, or "Windows Registry Editor Version
// 5.00" in UTF-16 with its byte-order mark). The file is "HKCR.reg" in the
// program's folder; without it the tree is empty and every lookup misses.
// Key paths use backslashes and match without regard to case.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace kelm::platform::registry {

// Name of the export file in the program's folder.
constexpr const char* kExportFileName = "HKCR.reg";

// Replaces the tree by the HKEY_CLASSES_ROOT keys of an export file. False (and
// an empty tree) when the file cannot be read or is not an export file.
bool LoadExportFile(const std::string& path, std::string* error = nullptr);
// Replaces the tree by the keys of export text (the bytes of a file).
bool LoadExportText(const std::string& bytes, std::string* error = nullptr);
// Empties the tree; the next lookup reads the export file again when it exists.
void Reset();

bool KeyExists(const std::string& keyPath);
// The default value of a key; nothing when the key or its default value is missing.
std::optional<std::string> QueryDefault(const std::string& keyPath);
// A named value of a key.
std::optional<std::string> QueryValue(const std::string& keyPath, const std::string& name);
// The names of a key's subkeys in the registry's order (case-insensitive); empty
// when the key is missing.
std::vector<std::string> SubKeys(const std::string& keyPath);

}  // namespace kelm::platform::registry
