// The INI primitives every subsystem uses for its INI files.
#pragma once
#include <cstdint>
#include <string>

namespace kelm {

// The key's value as a whole number; 0 when missing or not numeric.
int32_t GetINIInt(const std::string& section, const std::string& key, const std::string& file);
// The key's value, or "" when missing. Values are never cut: size is accepted for
// the callers' sake and ignored.
std::string GetINIString(const std::string& section, const std::string& key, const std::string& file, int32_t size = 0);
std::string GetINIStringDef(const std::string& section, const std::string& key, const std::string& defaultValue,
                            const std::string& file, int32_t size = 0);
// Writes the key (creating the file and the section when needed); an empty value
// deletes the key. Non-zero on success; raises a VBError when the file cannot be written.
int32_t PutINIString(const std::string& section, const std::string& key, const std::string& value,
                     const std::string& file);
// Writes a setting whose missing key reads as defaultValue: as PutINIString, but
// an empty value is written as "key=" when the default is not empty, so that a
// cleared text reads back empty instead of as its default.
int32_t PutINISetting(const std::string& section, const std::string& key, const std::string& value,
                      const std::string& defaultValue, const std::string& file);

}  // namespace kelm
