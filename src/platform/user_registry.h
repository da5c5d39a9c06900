// The current user's part of the registry (HKEY_CURRENT_USER) as the IDE
// settings need it: string values under keys, kept in a file that the Visual
// Basic IDE stand-in reads as well. The file is named by the environment value
// KELM_USER_REGISTRY, else "HKCU.reg" in the user's configuration folder
// (~/.config/kelm). Its format: "[key path]" lines followed by "name"="value"
// lines, as a ".reg" export writes them; key paths use backslashes and match
// without regard to case.
#pragma once
#include <optional>
#include <string>

namespace kelm::platform::userregistry {

// The file in use.
std::string FilePath();
// The file is a name the program derives: a symbolic link at it counts as no
// file (nothing it leads to is read, and a write replaces it). Something else
// that stands there and cannot be read (a folder, a pipe, a file without read
// permission) makes each call below raise 75 naming the file and the reason,
// and is never written over; the file is opened without ever blocking.
//
// A string value; nothing when the file, the key or the value is missing.
std::optional<std::string> ReadValue(const std::string& keyPath, const std::string& name);
// Sets a string value, creating the key and the file as needed. The file is
// written as AtomicWriteFile writes (a read-only file is refused), so a failed
// write changes nothing; what killed writes left beside it goes first
// (RemoveTemporaries). False when it cannot be written.
bool WriteValue(const std::string& keyPath, const std::string& name, const std::string& value);
// Removes a value; true when it is gone afterwards.
bool DeleteValue(const std::string& keyPath, const std::string& name);

}  // namespace kelm::platform::userregistry
