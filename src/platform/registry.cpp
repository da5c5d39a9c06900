/*
 * Builds an in-memory tree of HKEY_CLASSES_ROOT keys from ".reg" export text and answers lookups
 * against it. LoadExportText decodes UTF-16 text when the byte-order mark says so, joins continued
 * lines and checks the header. It then walks the lines: a "[...]" line selects, and creates if
 * needed, a key under the root, and the "name"= and @= lines after it store quoted strings or
 * hex(2) expandable strings into that key. The tree is one static shared by every function here.
 * Find loads the export file lazily on the first lookup after start or after Reset, and both Load
 * functions mark the tree loaded so no later lookup rereads the file.
 */
#include "platform/registry.h"

#include <map>
#include <memory>

#include "platform/cp1252.h"
#include "platform/marked_text.h"
#include "platform/paths.h"

namespace kelm::platform::registry {

namespace {

// Orders map keys by CompareNoCase, so "Shell" and "shell" share one entry; this ordering is also
// the order SubKeys returns.
struct NoCaseLess {
  bool operator()(const std::string& a, const std::string& b) const { return cp1252::CompareNoCase(a, b) < 0; }
};

// Move-only (declaring the move constructor deletes the copy), which is enough for the tree.root =
// Key{} resets; the key owns its subkeys.
struct Key {
  Key() = default;
  Key(Key&&) = default;
  Key& operator=(Key&&) = default;
  ~Key();
  std::optional<std::string> defaultValue;
  std::map<std::string, std::string, NoCaseLess> values;
  std::map<std::string, std::unique_ptr<Key>, NoCaseLess> subKeys;
};

// The subkeys are freed one at a time from a list, so that a deeply nested
// export file cannot exhaust the stack.
Key::~Key() {
  std::vector<std::unique_ptr<Key>> pending;
  for (auto& entry : subKeys) pending.push_back(std::move(entry.second));
  subKeys.clear();
  while (!pending.empty()) {
    // Each popped key hands its children to the list before it is destroyed at the end of the
    // iteration, so every destructor runs on an empty subKeys and the recursion stays one level
    // deep.
    std::unique_ptr<Key> key = std::move(pending.back());
    pending.pop_back();
    for (auto& entry : key->subKeys) pending.push_back(std::move(entry.second));
    key->subKeys.clear();
  }
}

struct Tree {
  Key root;
  bool loaded = false;  // the export file was looked at
};

Tree& TheTree() {
  static Tree tree;
  return tree;
}

// Empty parts are dropped: "a\\\\b" and "\\a\\b\\" both give {"a", "b"}, and an empty path gives
// no parts, which Find treats as the root.
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '\\') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// Logical lines of the export text: physical lines, with a value continued by a
// trailing backslash joined to the next line (leading blanks of that line dropped).
std::vector<std::string> LogicalLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string current;
  bool continuing = false;
  size_t i = 0;
  // The "<=" lets a text that ends right after a line break still yield one final empty line.
  while (i <= text.size()) {
    size_t e = text.find_first_of("\r\n", i);
    if (e == std::string::npos) e = text.size();
    std::string line = text.substr(i, e - i);
    if (continuing) {
      size_t b = line.find_first_not_of(" \t");
      line = b == std::string::npos ? std::string() : line.substr(b);
      current += line;
    } else {
      current = line;
    }
    // Only a value line (it contains '=' and does not start with '[') continues. For example
    // "\"x\"=hex(2):25,00,\\" followed by "  00" becomes "\"x\"=hex(2):25,00,00", while a key
    // header ending in a backslash is kept as it is.
    continuing = !current.empty() && current.back() == '\\' && current.find('=') != std::string::npos &&
                 current.front() != '[';
    if (continuing) current.pop_back();
    else lines.push_back(current);
    if (e >= text.size()) break;
    // CRLF counts as one break; a lone CR or a lone LF counts as one break each.
    i = e + ((text[e] == '\r' && e + 1 < text.size() && text[e + 1] == '\n') ? 2 : 1);
  }
  // A continued last line is still kept, without its backslash.
  if (continuing) lines.push_back(current);
  return lines;
}

// A quoted string starting at text[pos] ('"'); pos moves after its closing quote.
std::optional<std::string> ReadQuoted(const std::string& text, size_t& pos) {
  if (pos >= text.size() || text[pos] != '"') return std::nullopt;
  std::string out;
  for (size_t i = pos + 1; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      out += text[++i];
    } else if (c == '"') {
      pos = i + 1;
      return out;
    } else {
      out += c;
    }
  }
  // No closing quote: nothing is returned and pos is left where it was.
  return std::nullopt;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The bytes of "hex(2):25,00,..." data; nothing when malformed.
std::optional<std::string> HexBytes(const std::string& data) {
  std::string bytes;
  size_t i = 0;
  // Pairs of hex digits, optionally separated by commas or blanks: "25,00" gives the bytes 0x25
  // and 0x00. A lone trailing digit or any non-hex character rejects the whole data, and empty
  // data gives an empty string.
  while (i < data.size()) {
    while (i < data.size() && (data[i] == ',' || data[i] == ' ' || data[i] == '\t')) ++i;
    if (i >= data.size()) break;
    if (i + 1 >= data.size()) return std::nullopt;
    int hi = HexDigit(data[i]), lo = HexDigit(data[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return bytes;
}

// The text of an expandable string value stored as hex bytes (UTF-16 in version 5 files).
std::optional<std::string> ExpandStringFromHex(const std::string& data, bool unicode) {
  auto bytes = HexBytes(data);
  if (!bytes) return std::nullopt;
  std::string text = unicode ? Utf16LETo1252(*bytes).text : *bytes;
  // The value is cut at the first NUL, so a stored terminator does not become part of the text.
  size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  return text;
}

Key* Find(const std::string& keyPath) {
  Tree& tree = TheTree();
  // The file is read only once. When it is missing or unreadable, loaded still stays true, so the
  // empty tree is not retried until Reset.
  if (!tree.loaded) {
    tree.loaded = true;
    std::string path = ProgramFile(kExportFileName);
    std::string bytes;
    if (Stamp(path).exists && ReadWholeFile(path, bytes)) LoadExportText(bytes);
  }
  Key* key = &tree.root;
  for (const std::string& part : SplitPath(keyPath)) {
    auto it = key->subKeys.find(part);
    if (it == key->subKeys.end()) return nullptr;
    key = it->second.get();
  }
  return key;
}

}  // namespace

bool LoadExportText(const std::string& bytes, std::string* error) {
  Tree& tree = TheTree();
  // The tree is cleared before parsing, so a rejected text leaves it empty; loaded is set so that
  // Find does not replace it with the file.
  tree.root = Key{};
  tree.loaded = true;
  const bool unicode = MarkOf(bytes) == ByteOrderMark::Utf16LE;
  // Skips the two byte-order-mark bytes before decoding.
  std::string text = unicode ? Utf16LETo1252(std::string_view(bytes).substr(2)).text : bytes;
  std::vector<std::string> lines = LogicalLines(text);
  size_t first = 0;
  while (first < lines.size() && lines[first].find_first_not_of(" \t") == std::string::npos) ++first;
  if (first >= lines.size() ||
      (lines[first] != "REGEDIT4" && lines[first].rfind("Windows Registry Editor Version 5.00", 0) != 0)) {
    if (error) *error = "not a registry export file";
    return false;
  }
  const std::string kRoot = "HKEY_CLASSES_ROOT";
  Key* current = nullptr;
  for (size_t n = first + 1; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      // Every section header first clears current, so values under a skipped section are dropped
      // rather than added to the previous key.
      current = nullptr;
      size_t close = line.rfind(']');
      if (close == std::string::npos) continue;
      std::string path = line.substr(1, close - 1);
      if (path.empty() || path[0] == '-') continue;  // key deletions
      std::vector<std::string> parts = SplitPath(path);
      // Only sections under HKEY_CLASSES_ROOT are kept. "[HKEY_CLASSES_ROOT\\.txt\\shell]" creates
      // .txt and then shell beneath it, a later section with the same path reuses those keys, and
      // "[HKEY_CLASSES_ROOT]" alone selects the root.
      if (parts.empty() || !cp1252::EqualsNoCase(parts[0], kRoot)) continue;
      Key* key = &tree.root;
      for (size_t i = 1; i < parts.size(); ++i) {
        auto& slot = key->subKeys[parts[i]];
        if (!slot) slot = std::make_unique<Key>();
        key = slot.get();
      }
      current = key;
      continue;
    }
    if (!current) continue;
    size_t pos = 0;
    std::string name;
    bool isDefault = false;
    if (line[0] == '@') {
      isDefault = true;
      pos = 1;
    } else {
      auto quoted = ReadQuoted(line, pos);
      if (!quoted) continue;
      name = *quoted;
    }
    // The name must be followed directly by '='; a blank before it makes the line skipped.
    if (pos >= line.size() || line[pos] != '=') continue;
    ++pos;
    std::optional<std::string> value;
    if (pos < line.size() && line[pos] == '"') {
      value = ReadQuoted(line, pos);
    } else if (line.compare(pos, 7, "hex(2):") == 0) {
      value = ExpandStringFromHex(line.substr(pos + 7), unicode);
    }
    if (!value) continue;  // other value types are not read
    // A value given twice keeps the later one.
    if (isDefault) current->defaultValue = *value;
    else current->values[name] = *value;
  }
  return true;
}

bool LoadExportFile(const std::string& path, std::string* error) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) {
    // Even a failed read empties the tree and marks it loaded, so lookups miss instead of falling
    // back to the program's export file.
    TheTree().root = Key{};
    TheTree().loaded = true;
    if (error) *error = "cannot read " + path;
    return false;
  }
  return LoadExportText(bytes, error);
}

void Reset() {
  Tree& tree = TheTree();
  tree.root = Key{};
  // Clearing loaded makes the next Find read the export file again.
  tree.loaded = false;
}

bool KeyExists(const std::string& keyPath) { return Find(keyPath) != nullptr; }

std::optional<std::string> QueryDefault(const std::string& keyPath) {
  Key* key = Find(keyPath);
  if (!key) return std::nullopt;
  return key->defaultValue;
}

std::optional<std::string> QueryValue(const std::string& keyPath, const std::string& name) {
  Key* key = Find(keyPath);
  if (!key) return std::nullopt;
  auto it = key->values.find(name);
  if (it == key->values.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> SubKeys(const std::string& keyPath) {
  std::vector<std::string> names;
  Key* key = Find(keyPath);
  if (!key) return names;
  names.reserve(key->subKeys.size());
  // Names come in CompareNoCase order, spelled as they were first written in the file, since a map
  // keeps the key it was first inserted with.
  for (const auto& [name, sub] : key->subKeys) names.push_back(name);
  return names;
}

}  // namespace kelm::platform::registry
