// INI files with the semantics of the Windows private-profile functions:
// section and key names match without regard to case and the first match wins;
// values are read whole; a write replaces the key in place, appends it to its
// section, or creates the section and the file; lines that are not keys stay as
// they are. Text is Windows-1252; lines are written with CR LF and read with
// CR LF, LF or CR. Parsed files are cached and saved atomically.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace kelm::ini {

// The value of a key, or nullopt when the section or the key is missing.
// Blanks around the value are trimmed and one pair of enclosing double quotes removed.
std::optional<std::string> Read(const std::string& file, const std::string& section, const std::string& key);
// Read with a default for a missing key.
std::string ReadString(const std::string& file, const std::string& section, const std::string& key,
                       const std::string& defaultValue = {});

// Writes key=value (an empty value is written as "key="). A value whose first or
// last character is a blank, a tab or a double quote is enclosed in double quotes
// so that it reads back unchanged. Raises a VBError (5) for a key or value that
// cannot be stored in an INI line (line breaks, "=" in a key, a key starting with
// "[" or ";"), and 75 when the file cannot be written. Returns true on success.
bool Write(const std::string& file, const std::string& section, const std::string& key, const std::string& value);
// Keys that differ only in the case of their letters are one key above. These two
// treat them as different keys (matching the key name exactly), for keys that a
// caller numbers with letters beyond ASCII: ReadExact finds the first key of that
// exact name; AppendKey adds key=value at the end of the section without
// replacing any key. Same errors as Write.
std::optional<std::string> ReadExact(const std::string& file, const std::string& section, const std::string& key);
bool AppendKey(const std::string& file, const std::string& section, const std::string& key, const std::string& value);
bool DeleteKey(const std::string& file, const std::string& section, const std::string& key);
bool DeleteSection(const std::string& file, const std::string& section);

// Key names of a section in file order (each name once, first spelling); empty when missing.
std::vector<std::string> KeyNames(const std::string& file, const std::string& section);
std::vector<std::string> SectionNames(const std::string& file);
bool HasSection(const std::string& file, const std::string& section);
// Adds an empty section when the file has none of that name.
bool EnsureSection(const std::string& file, const std::string& section);

// While a Batch is alive, writes stay in memory and are saved when the outermost
// batch ends (or at Flush). Reads inside the batch see the pending writes.
class Batch {
 public:
  Batch();
  ~Batch();
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;
  // Saves every pending file now; false when one could not be written.
  bool Flush();
};

// Drops every cached file (tests, or after a file was changed behind our back
// within the same clock tick).
void ForgetAll();

}  // namespace kelm::ini
