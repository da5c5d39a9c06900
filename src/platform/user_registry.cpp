#include "platform/user_registry.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "platform/cp1252.h"
#include "platform/errors.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "platform/temporary_names.h"

namespace kelm::platform::userregistry {

namespace {

namespace fs = std::filesystem;

struct Value {
  std::string Name, Text;
};
struct Key {
  std::string Path;
  std::vector<Value> Values;
};

// "\"" and "\\" are escaped inside quoted texts, as a ".reg" export writes them.
std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Reads a quoted text starting at pos (at the opening quote); pos ends after it.
bool Unquote(const std::string& line, size_t& pos, std::string& text) {
  if (pos >= line.size() || line[pos] != '"') return false;
  text.clear();
  for (++pos; pos < line.size(); ++pos) {
    if (line[pos] == '\\' && pos + 1 < line.size()) {
      text += line[++pos];
    } else if (line[pos] == '"') {
      ++pos;
      return true;
    } else {
      text += line[pos];
    }
  }
  return false;
}

// The keys of the file. A missing file, or a symbolic link at its name (a name
// the program derives: what a link leads to is never read into the file the
// program writes there), holds none; anything else that cannot be read raises
// 75 naming it, so that no write replaces it with only the keys written.
std::vector<Key> Load() {
  std::vector<Key> keys;
  const std::string path = FilePath();
  std::string bytes;
  int error = 0;
  if (!ReadWholeFile(path, bytes, LinkAtName::Replace, &error)) {
    if (error == ENOENT || error == ENOTDIR) return keys;
    Raise(err::kPathFileAccess, UnreadableFileMessage(path, error));
  }
  std::istringstream in(bytes);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      keys.push_back({line.substr(1, line.size() - 2), {}});
      continue;
    }
    size_t pos = 0;
    Value v;
    if (keys.empty() || !Unquote(line, pos, v.Name) || pos >= line.size() || line[pos] != '=') continue;
    ++pos;
    if (Unquote(line, pos, v.Text)) keys.back().Values.push_back(v);
  }
  return keys;
}

bool Save(const std::vector<Key>& keys) {
  std::ostringstream out;
  out << "REGEDIT4\r\n";
  for (const Key& k : keys) {
    out << "\r\n[" << k.Path << "]\r\n";
    for (const Value& v : k.Values) out << Quote(v.Name) << "=" << Quote(v.Text) << "\r\n";
  }
  const std::string path = FilePath();
  std::error_code ec;
  const fs::path folder = FsPath(path).parent_path();
  fs::create_directories(folder, ec);
  // What a killed write left beside the file goes first.
  RemoveTemporaries(FromFsPath(folder));
  return AtomicWriteFile(path, out.str());
}

Key* Find(std::vector<Key>& keys, const std::string& path) {
  for (Key& k : keys)
    if (cp1252::EqualsNoCase(k.Path, path)) return &k;
  return nullptr;
}

}  // namespace

std::string FilePath() {
  if (const char* file = std::getenv("KELM_USER_REGISTRY"); file && *file) return file;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && *config) return std::string(config) + "/kelm/HKCU.reg";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.config/kelm/HKCU.reg";
}

std::optional<std::string> ReadValue(const std::string& keyPath, const std::string& name) {
  std::vector<Key> keys = Load();
  if (Key* k = Find(keys, keyPath))
    for (const Value& v : k->Values)
      if (cp1252::EqualsNoCase(v.Name, name)) return v.Text;
  return std::nullopt;
}

bool WriteValue(const std::string& keyPath, const std::string& name, const std::string& value) {
  std::vector<Key> keys = Load();
  Key* k = Find(keys, keyPath);
  if (!k) {
    keys.push_back({keyPath, {}});
    k = &keys.back();
  }
  for (Value& v : k->Values)
    if (cp1252::EqualsNoCase(v.Name, name)) {
      v.Text = value;
      return Save(keys);
    }
  k->Values.push_back({name, value});
  return Save(keys);
}

bool DeleteValue(const std::string& keyPath, const std::string& name) {
  std::vector<Key> keys = Load();
  Key* k = Find(keys, keyPath);
  if (!k) return true;
  const size_t before = k->Values.size();
  std::erase_if(k->Values, [&](const Value& v) { return cp1252::EqualsNoCase(v.Name, name); });
  return k->Values.size() == before || Save(keys);
}

}  // namespace kelm::platform::userregistry
