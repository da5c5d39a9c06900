#include "platform/ini.h"

#include <sys/stat.h>

#include <cerrno>
#include <map>
#include <set>
#include <unordered_map>

#include "platform/cp1252.h"
#include "platform/errors.h"
#include "platform/links.h"
#include "platform/message_text.h"
#include "platform/paths.h"

namespace kelm::ini {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && IsBlank(s[a])) ++a;
  while (b > a && IsBlank(s[b - 1])) --b;
  return s.substr(a, b - a);
}

// Section and key names match without regard to case and to blanks around them.
std::string Fold(std::string_view s) { return cp1252::LowerCase(Trim(s)); }

struct Line {
  std::string raw;
  bool isKey = false;
  std::string key;  // trimmed key name, for key lines
};

Line ParseLine(std::string raw) {
  Line l;
  std::string_view t = Trim(raw);
  if (!t.empty() && t[0] != ';' && t[0] != '[') {
    size_t eq = t.find('=');
    if (eq != std::string_view::npos) {
      std::string_view k = Trim(t.substr(0, eq));
      if (!k.empty()) {
        l.isKey = true;
        l.key = std::string(k);
      }
    }
  }
  l.raw = std::move(raw);
  return l;
}

std::string ValueOf(const Line& l) {
  std::string_view t = Trim(l.raw);
  std::string_view v = Trim(t.substr(t.find('=') + 1));
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  return std::string(v);
}

struct Section {
  bool hasHeader = false;
  std::string name;  // as written in the header
  std::string headerRaw;
  std::vector<Line> lines;
  std::unordered_map<std::string, size_t> keyIndex;  // folded key -> first line

  void Reindex() {
    keyIndex.clear();
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].isKey) keyIndex.emplace(Fold(lines[i].key), i);
  }
  const Line* Find(const std::string& key) const {
    auto it = keyIndex.find(Fold(key));
    return it == keyIndex.end() ? nullptr : &lines[it->second];
  }
};

struct Document {
  std::vector<Section> sections;  // sections[0] holds the lines before the first header
  std::unordered_map<std::string, size_t> sectionIndex;

  void ReindexSections() {
    sectionIndex.clear();
    for (size_t i = 1; i < sections.size(); ++i) sectionIndex.emplace(Fold(sections[i].name), i);
  }
  Section* Find(const std::string& name) {
    auto it = sectionIndex.find(Fold(name));
    return it == sectionIndex.end() ? nullptr : &sections[it->second];
  }
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

Document Parse(const std::string& bytes) {
  Document d;
  d.sections.emplace_back();
  // A byte-order mark left by an editor would hide the first section header.
  size_t pos = std::string_view(bytes).substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
  const size_t n = bytes.size();
  while (pos < n) {
    size_t end = pos;
    while (end < n && bytes[end] != '\r' && bytes[end] != '\n') ++end;
    std::string raw = bytes.substr(pos, end - pos);
    if (end < n && bytes[end] == '\r' && end + 1 < n && bytes[end + 1] == '\n')
      pos = end + 2;
    else
      pos = end + 1;
    std::string_view t = Trim(raw);
    if (!t.empty() && t[0] == '[') {
      Section s;
      s.hasHeader = true;
      size_t close = t.find(']');
      s.name = std::string(Trim(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
      s.headerRaw = std::move(raw);
      d.sections.push_back(std::move(s));
      continue;
    }
    d.sections.back().lines.push_back(ParseLine(std::move(raw)));
  }
  for (auto& s : d.sections) s.Reindex();
  d.ReindexSections();
  return d;
}

std::string Serialize(const Document& d) {
  std::string out;
  for (const auto& s : d.sections) {
    if (s.hasHeader) out += s.headerRaw + "\r\n";
    for (const auto& l : s.lines) out += l.raw + "\r\n";
  }
  return out;
}

struct Cached {
  Document doc;
  platform::FileStamp stamp;
  bool dirty = false;
  bool throughLink = false;  // read from the file a symbolic link at the name leads to
};

struct Cache {
  std::map<std::string, Cached> files;
  std::set<std::string> givenByPerson;  // names whose links a read and a save follow
  std::set<std::string> readForData;    // names whose links a read follows
  std::set<std::string> afresh;         // names whose next edit starts from an empty file
  int batchDepth = 0;
  uint64_t edits = 0;     // changes made to cached files so far
  bool spoiled = false;   // an inner batch ended with writes it did not commit
};

Cache& TheCache() {
  static Cache c;
  return c;
}

WriteFaultHook& FaultHook() {
  static WriteFaultHook hook;
  return hook;
}

bool StepAllowed(WriteStep step, const std::string& file) { return !FaultHook() || FaultHook()(step, file); }

// Called by every call that changes a file, before it changes anything.
void BeginEdit(const std::string& file) {
  if (!StepAllowed(WriteStep::Edit, file)) Raise(err::kPathFileAccess);
}

Section& AddSection(Document& d, const std::string& name) {
  Section ns;
  ns.hasHeader = true;
  ns.name = name;
  ns.headerRaw = "[" + name + "]";
  d.sections.push_back(std::move(ns));
  d.ReindexSections();
  return d.sections.back();
}

[[noreturn]] void RaiseUnreadable(const std::string& file, int error) {
  Raise(err::kPathFileAccess, platform::UnreadableFileMessage(file, error));
}

// What a symbolic link at the name is to a read: followed at a name a person
// gave and at a file read for its data; at every other name (one the program
// derives and writes) no file, so that nothing it leads to is carried into
// what is written there.
platform::LinkAtName ReadLink(const std::string& file) {
  const Cache& cache = TheCache();
  return cache.givenByPerson.contains(file) || cache.readForData.contains(file) ? platform::LinkAtName::Follow
                                                                                : platform::LinkAtName::Replace;
}

// For a name at which no file was found: raises unless nothing stands there at
// all (a folder, or a name that cannot be looked up, is not a missing file). A
// link is no file where links are not followed.
void CheckNothingStands(const std::string& file, platform::LinkAtName link) {
  struct stat st {};
  const std::string name = platform::FsPath(file).native();
  const int got = link == platform::LinkAtName::Replace ? ::lstat(name.c_str(), &st) : ::stat(name.c_str(), &st);
  const int error = got == 0 ? (S_ISDIR(st.st_mode) ? EISDIR : platform::kNotAPlainFile) : errno;
  if (got != 0 && (error == ENOENT || error == ENOTDIR)) return;
  if (got == 0 && S_ISLNK(st.st_mode)) return;
  RaiseUnreadable(file, error);
}

bool StandsAsLink(const std::string& file) {
  struct stat st {};
  return ::lstat(platform::FsPath(file).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

Cached& Load(const std::string& file) {
  auto& cache = TheCache();
  auto it = cache.files.find(file);
  if (it != cache.files.end() && it->second.dirty) return it->second;
  const platform::LinkAtName link = ReadLink(file);
  platform::FileStamp stamp = platform::Stamp(file, link);
  if (!stamp.exists) CheckNothingStands(file, link);
  if (it != cache.files.end() && it->second.stamp == stamp) return it->second;
  Cached c;
  c.stamp = stamp;
  std::string bytes;
  if (stamp.exists) {
    int error = 0;
    if (!platform::ReadWholeFile(file, bytes, link, &error)) {
      // A link that took the place of the file since it was looked at is no file here.
      if (error != ENOENT || link != platform::LinkAtName::Replace) RaiseUnreadable(file, error);
      c.stamp = {};
    }
    c.doc = Parse(bytes);
    c.throughLink = link == platform::LinkAtName::Follow && !cache.givenByPerson.contains(file) && StandsAsLink(file);
  } else {
    c.doc.sections.emplace_back();
  }
  auto& slot = cache.files[file];
  slot = std::move(c);
  return slot;
}

// The file as an edit finds it: what it holds, unless the edit starts afresh or
// what it holds came through a link at a name no person gave (a file read for
// its data): a write at such a name merges only with a plain file there.
Cached& LoadForEdit(const std::string& file) {
  Cached& c = Load(file);
  if (!c.dirty && (c.throughLink || TheCache().afresh.contains(file))) {
    c.doc = Document{};
    c.doc.sections.emplace_back();
    c.throughLink = false;
    // An edit that changes nothing leaves the file to be read again.
    c.stamp = {};
  }
  return c;
}

// Saves a cached file; false, with why telling which file and the system's
// reason, when it could not be written.
bool Save(const std::string& file, Cached& c, std::string* why = nullptr) {
  std::string error;
  const platform::LinkAtName link = TheCache().givenByPerson.contains(file) ? platform::LinkAtName::Follow
                                                                             : platform::LinkAtName::Replace;
  if (!StepAllowed(WriteStep::Save, file) || !platform::AtomicWriteFile(file, Serialize(c.doc), &error, link)) {
    if (why) *why = platform::PathInMessage(file) + " could not be written" + (error.empty() ? "" : ": " + error);
    return false;
  }
  c.dirty = false;
  c.stamp = platform::Stamp(file, ReadLink(file));
  TheCache().afresh.erase(file);
  return true;
}

// Notes a change made to a cached file: saved at once outside a batch.
bool NoteChange(const std::string& file, Cached& c) {
  c.dirty = true;
  ++TheCache().edits;
  if (TheCache().batchDepth > 0) return true;
  if (std::string why; !Save(file, c, &why)) {
    TheCache().files.erase(file);  // what is on disk stays the truth
    Raise(err::kPathFileAccess, why);
  }
  return true;
}

// Forgets every pending write: the files are read from disk again.
void DropPending() {
  auto& files = TheCache().files;
  for (auto it = files.begin(); it != files.end();) it = it->second.dirty ? files.erase(it) : std::next(it);
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

void CheckName(std::string_view what) {
  if (HasLineBreak(what)) Raise(err::kInvalidCall);
}

void CheckKey(std::string_view key) {
  std::string_view t = Trim(key);
  if (t.empty() || HasLineBreak(key) || key.find('=') != std::string_view::npos || t[0] == '[' || t[0] == ';')
    Raise(err::kInvalidCall, "The name \"" + std::string(key) + "\" can't be stored as an INI key");
}

std::string QuoteIfNeeded(const std::string& value) {
  if (value.empty()) return value;
  auto special = [](char c) { return c == ' ' || c == '\t' || c == '"'; };
  if (special(value.front()) || special(value.back())) return "\"" + value + "\"";
  return value;
}

void CheckKeyAndValue(std::string_view section, const std::string& key, std::string_view value) {
  CheckName(section);
  CheckKey(key);
  if (HasLineBreak(value))
    Raise(err::kInvalidCall, "A value holding a line break can't be stored under the key \"" + key + "\"");
}

// Appends a key line after the section's last non-blank line (an earlier key of
// the same name keeps answering lookups).
void AppendLine(Section& s, const std::string& key, const std::string& raw) {
  size_t at = s.lines.size();
  while (at > 0 && Trim(s.lines[at - 1].raw).empty()) --at;
  s.lines.insert(s.lines.begin() + static_cast<std::ptrdiff_t>(at), ParseLine(raw));
  if (at + 1 == s.lines.size())
    s.keyIndex.emplace(Fold(key), at);
  else
    s.Reindex();
}

}  // namespace

std::optional<std::string> Read(const std::string& file, const std::string& section, const std::string& key) {
  Cached& c = Load(file);
  Section* s = c.doc.Find(section);
  if (!s) return std::nullopt;
  const Line* l = s->Find(key);
  if (!l) return std::nullopt;
  return ValueOf(*l);
}

std::string ReadString(const std::string& file, const std::string& section, const std::string& key,
                       const std::string& defaultValue) {
  auto v = Read(file, section, key);
  return v ? *v : defaultValue;
}

bool Write(const std::string& file, const std::string& section, const std::string& key, const std::string& value) {
  CheckKeyAndValue(section, key, value);
  BeginEdit(file);
  Cached& c = LoadForEdit(file);
  std::string raw = key + "=" + QuoteIfNeeded(value);
  Section* s = c.doc.Find(section);
  if (!s) s = &AddSection(c.doc, section);
  auto it = s->keyIndex.find(Fold(key));
  if (it != s->keyIndex.end()) {
    Line& l = s->lines[it->second];
    // A line that holds the value already stays as it is written (quotes and
    // blanks a person typed among them).
    if (l.raw == raw || ValueOf(l) == value) return true;
    l = ParseLine(raw);
  } else {
    AppendLine(*s, key, raw);
  }
  return NoteChange(file, c);
}

std::optional<std::string> ReadExact(const std::string& file, const std::string& section, const std::string& key) {
  Cached& c = Load(file);
  Section* s = c.doc.Find(section);
  if (!s) return std::nullopt;
  for (const Line& l : s->lines)
    if (l.isKey && l.key == key) return ValueOf(l);
  return std::nullopt;
}

std::optional<std::string> ReadAsWritten(const std::string& file, const std::string& section, const std::string& key) {
  Cached& c = Load(file);
  const Section* s = c.doc.Find(section);
  const Line* l = s ? s->Find(key) : nullptr;
  if (!l) return std::nullopt;
  return l->raw.substr(l->raw.find('=') + 1);
}

bool AppendKey(const std::string& file, const std::string& section, const std::string& key, const std::string& value) {
  CheckKeyAndValue(section, key, value);
  BeginEdit(file);
  Cached& c = LoadForEdit(file);
  Section* s = c.doc.Find(section);
  if (!s) s = &AddSection(c.doc, section);
  AppendLine(*s, key, key + "=" + QuoteIfNeeded(value));
  return NoteChange(file, c);
}

bool DeleteKey(const std::string& file, const std::string& section, const std::string& key) {
  BeginEdit(file);
  Cached& c = LoadForEdit(file);
  Section* s = c.doc.Find(section);
  if (!s) return true;
  auto it = s->keyIndex.find(Fold(key));
  if (it == s->keyIndex.end()) return true;
  s->lines.erase(s->lines.begin() + static_cast<std::ptrdiff_t>(it->second));
  s->Reindex();
  return NoteChange(file, c);
}

bool DeleteSection(const std::string& file, const std::string& section) {
  BeginEdit(file);
  Cached& c = LoadForEdit(file);
  bool found = false;
  for (size_t i = 1; i < c.doc.sections.size();) {
    if (Fold(c.doc.sections[i].name) == Fold(section)) {
      c.doc.sections.erase(c.doc.sections.begin() + static_cast<std::ptrdiff_t>(i));
      found = true;
    } else {
      ++i;
    }
  }
  if (!found) return true;
  c.doc.ReindexSections();
  return NoteChange(file, c);
}

std::vector<std::string> KeyNames(const std::string& file, const std::string& section) {
  std::vector<std::string> names;
  Cached& c = Load(file);
  Section* s = c.doc.Find(section);
  if (!s) return names;
  for (size_t i = 0; i < s->lines.size(); ++i) {
    const Line& l = s->lines[i];
    if (l.isKey && s->keyIndex[Fold(l.key)] == i) names.push_back(l.key);
  }
  return names;
}

std::vector<std::string> SectionNames(const std::string& file) {
  std::vector<std::string> names;
  Cached& c = Load(file);
  for (size_t i = 1; i < c.doc.sections.size(); ++i)
    if (c.doc.sectionIndex[Fold(c.doc.sections[i].name)] == i) names.push_back(c.doc.sections[i].name);
  return names;
}

bool HasSection(const std::string& file, const std::string& section) {
  return Load(file).doc.Find(section) != nullptr;
}

bool EnsureSection(const std::string& file, const std::string& section) {
  CheckName(section);
  BeginEdit(file);
  Cached& c = LoadForEdit(file);
  if (c.doc.Find(section)) return true;
  AddSection(c.doc, section);
  return NoteChange(file, c);
}

bool SameName(std::string_view a, std::string_view b) { return Fold(a) == Fold(b); }

std::vector<TextPart> PartsOf(const std::string& bytes) {
  const Document d = Parse(bytes);
  std::vector<TextPart> parts;
  for (const Section& s : d.sections) {
    TextPart& part = parts.emplace_back();
    part.name = s.name;
    for (const Line& l : s.lines) {
      if (l.isKey)
        part.keys.emplace_back(l.key, ValueOf(l));
      else if (!Trim(l.raw).empty())
        part.otherLines.push_back(l.raw);
    }
  }
  return parts;
}

std::optional<std::string> ReadIn(const std::vector<TextPart>& parts, const std::string& section,
                                  const std::string& key) {
  // The first section of that name holds the key, as in a file.
  for (size_t i = 1; i < parts.size(); ++i) {
    if (!SameName(parts[i].name, section)) continue;
    for (const auto& [name, value] : parts[i].keys)
      if (SameName(name, key)) return value;
    return std::nullopt;
  }
  return std::nullopt;
}

Batch::Batch() : outermost_(TheCache().batchDepth == 0), editsSeen_(TheCache().edits) { ++TheCache().batchDepth; }

Batch::~Batch() {
  Cache& c = TheCache();
  --c.batchDepth;
  if (!outermost_) {
    if (c.edits != editsSeen_) c.spoiled = true;
    return;
  }
  DropPending();
  c.spoiled = false;
}

bool Batch::Commit(std::string* failed) {
  Cache& c = TheCache();
  editsSeen_ = c.edits;
  if (c.spoiled) return false;
  if (!outermost_) return true;
  bool ok = true;
  for (auto& [file, cached] : c.files) {
    std::string why;
    if (!cached.dirty || Save(file, cached, &why)) continue;
    if (ok && failed) *failed = why;
    ok = false;
  }
  return ok;
}

void SetWriteFaultHook(WriteFaultHook hook) { FaultHook() = std::move(hook); }

void MarkGivenByPerson(const std::string& file) { TheCache().givenByPerson.insert(file); }

std::string WrittenAt(const std::string& file) {
  return TheCache().givenByPerson.contains(file) ? platform::LinkedFile(file) : file;
}

bool ReadOnly(const std::string& file) {
  struct stat st {};
  return ::lstat(platform::FsPath(WrittenAt(file)).c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         !(st.st_mode & S_IWUSR);
}

void MarkReadForData(const std::string& file) { TheCache().readForData.insert(file); }

void StartAfresh(const std::string& file) { TheCache().afresh.insert(file); }

void ForgetAll() { TheCache().files.clear(); }

}  // namespace kelm::ini
