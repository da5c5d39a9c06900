// INI files with the semantics of the Windows private-profile functions:
// section and key names match without regard to case and the first match wins;
// values are read whole; a write replaces the key in place, appends it to its
// section, or creates the section and the file; lines that are not keys stay as
// they are. Text is Windows-1252; lines are written with CR LF and read with
// CR LF, LF or CR; a UTF-8 byte-order mark at the start is skipped (and not
// written back). Parsed files are cached and saved atomically. A symbolic link
// standing at the file's name is followed only where a person gave that name
// (MarkGivenByPerson): reads and saves then go to the file the link points to.
// At every other name (one the program derives) the link is no file: reads
// find nothing there, and a save replaces the link by the file, so nothing is
// written through it and nothing it leads to is carried into the new file. A
// file only read for its data (MarkReadForData) is read through a link, but a
// write there, too, starts from no file.
//
// A name at which something stands that cannot be read (a file without read
// permission, a folder, a pipe or a device: files are opened as
// platform::OpenPlainFile opens them, never waiting) raises 75 on every call,
// reading or writing, naming the file and the reason, so such a file is never
// written over. A read-only file (no write permission for its
// owner, whoever runs the program) is never saved: a write raises 75, a batch's
// Commit answers false.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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
// so that it reads back unchanged. A key whose line reads as value already is
// left as it is written (the quotes and blanks a person typed, the key's
// spelling), and the file is not saved for it. Raises a VBError (5) for a key or
// value that cannot be stored in an INI line (line breaks, "=" in a key, a key
// starting with "[" or ";"), and 75 when the file cannot be written. Returns
// true on success.
bool Write(const std::string& file, const std::string& section, const std::string& key, const std::string& value);
// Keys that differ only in the case of their letters are one key above. These two
// treat them as different keys (matching the key name exactly), for keys that a
// caller numbers with letters beyond ASCII: ReadExact finds the first key of that
// exact name; AppendKey adds key=value at the end of the section without
// replacing any key. Same errors as Write.
std::optional<std::string> ReadExact(const std::string& file, const std::string& section, const std::string& key);
// The value of a key as its line holds it after the "=": nothing trimmed, no
// quotes removed (a hand edit can tell there what Read leaves out). nullopt as
// Read.
std::optional<std::string> ReadAsWritten(const std::string& file, const std::string& section, const std::string& key);
bool AppendKey(const std::string& file, const std::string& section, const std::string& key, const std::string& value);
bool DeleteKey(const std::string& file, const std::string& section, const std::string& key);
bool DeleteSection(const std::string& file, const std::string& section);

// Key names of a section in file order (each name once, first spelling); empty when missing.
std::vector<std::string> KeyNames(const std::string& file, const std::string& section);
std::vector<std::string> SectionNames(const std::string& file);
bool HasSection(const std::string& file, const std::string& section);
// Adds an empty section when the file has none of that name.
bool EnsureSection(const std::string& file, const std::string& section);

// Whether two section or key names are one name to this engine: equal but for
// the case of their letters and blanks around them. Never fails.
bool SameName(std::string_view a, std::string_view b);

// INI text held in memory, read as this engine reads a file: for judging a
// file's bytes before the file is used as an INI file, without reading it again.
// Part 0 holds the lines before the first section header (its name is ""); each
// later part is one section header and its lines, in file order (a section
// name that comes again makes a part of its own). Never fails.
struct TextPart {
  std::string name;  // as in the header, without the brackets and blanks around it
  std::vector<std::pair<std::string, std::string>> keys;  // each key line: its key, and its value as Read gives it
  std::vector<std::string> otherLines;  // every other line that is not blank, as written (comments among them)
};
std::vector<TextPart> PartsOf(const std::string& bytes);
// The value of a key in such text, as Read finds it in a file; nullopt when the
// section or the key is missing.
std::optional<std::string> ReadIn(const std::vector<TextPart>& parts, const std::string& section,
                                  const std::string& key);

// While a Batch is alive, writes stay in memory; reads inside it see them.
// Commit saves every file with pending writes (each atomically); a batch that
// ends without a successful Commit drops its pending writes, so a save that is
// aborted or fails part-way leaves the files on disk as they were. Batches nest:
// an inner batch joins the outermost one, whose Commit alone saves; an inner
// batch that ends with writes it did not commit makes the outermost Commit fail
// and save nothing.
class Batch {
 public:
  Batch();
  ~Batch();
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;
  // Saves every pending file now; false when one could not be written (that
  // file is unchanged on disk and its writes stay pending for another Commit),
  // with failed (when given) naming the first such file and the system's
  // reason. In an inner batch: saves nothing, false when the batch is already
  // spoiled.
  bool Commit(std::string* failed = nullptr);

 private:
  bool outermost_;
  uint64_t editsSeen_;  // changes made up to the start or the last Commit
};

// Test aid, as careful storage engines have one: the hook is asked before each
// change a call makes to a file in memory (Edit) and before each save of a file
// to disk (Save). When it answers false that step fails as it does for a file
// that cannot be written: the edit raises 75, the save is not done. An empty
// hook (the default) lets every step through.
enum class WriteStep { Edit, Save };
using WriteFaultHook = std::function<bool(WriteStep step, const std::string& file)>;
void SetWriteFaultHook(WriteFaultHook hook);

// Marks file as a name a person gave: the project or template file opened or
// saved as, the settings file named on the command line. Its saves follow a
// symbolic link standing at the name (platform::LinkAtName::Follow). Names are
// compared as given. Never fails.
void MarkGivenByPerson(const std::string& file);

// Where a save of file puts it: the file the symbolic links at its name lead
// to (platform::LinkedFile) at a name a person gave, whose saves follow them;
// the name itself at every other name, where a link is replaced. The files kept
// beside a project or template go beside that. Never fails.
std::string WrittenAt(const std::string& file);

// Whether a save of file is refused because the file is read-only: what
// stands where the save puts it (WrittenAt; a link there is replaced, so it
// counts as no file) is a plain file without its owner's write permission.
// Never fails: false when nothing stands there or it cannot be looked up.
bool ReadOnly(const std::string& file);

// Marks file as one only read for its data (an object database, the IDE's
// settings file): a read follows a symbolic link at its name; a write does not
// merge with what the link leads to (it starts from an empty file). Never
// fails.
void MarkReadForData(const std::string& file);

// The next change to file starts from an empty file: whatever stands at the
// name now is not kept in it (a recovery copy holds the work alone, and never
// what an earlier file of its name held). The mark goes once the file is
// saved. Never fails.
void StartAfresh(const std::string& file);

// Drops every cached file (tests, or after a file was changed behind our back
// within the same clock tick).
void ForgetAll();

}  // namespace kelm::ini
