#include "analysis/odf_file.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <string_view>
#include <unordered_set>

#include "core/lexers.h"
#include "platform/cp1252.h"
#include "platform/vbrt.h"

namespace kelm {

namespace {

constexpr size_t kOffsetDigits = 8;
constexpr size_t kMaxOffset = 99999999;
const std::string kOffsetPlaceholder(kOffsetDigits, '0');

// A 1-based list that takes each name once (without regard to case).
class NameList {
 public:
  explicit NameList(std::vector<std::string>& list) : list_(list) {}
  // True when the name was new.
  bool Add(const std::string& name) {
    if (!seen_.insert(cp1252::LowerCase(name)).second) return false;
    list_.push_back(name);
    return true;
  }

 private:
  std::vector<std::string>& list_;
  std::unordered_set<std::string> seen_;
};

int32_t Count(const std::vector<std::string>& list) { return static_cast<int32_t>(list.empty() ? 0 : list.size() - 1); }

std::string Lines(const std::vector<std::string>& list, bool numbered) {
  std::vector<int32_t> index;
  SortIndexByName(Count(list), list, index);
  std::string out;
  for (size_t i = 1; i < index.size(); ++i) {
    if (numbered) out += std::to_string(i) + "=";
    out += list[static_cast<size_t>(index[i])] + "\r\n";
  }
  return out;
}

}  // namespace

int32_t IsNotInList(const std::string& s, const std::vector<std::string>& list) {
  for (size_t i = 1; i < list.size(); ++i)
    if (cp1252::EqualsNoCase(s, list[i])) return 0;
  return -1;
}

void SortIndexByName(int32_t count, const std::vector<std::string>& list, std::vector<int32_t>& index) {
  count = std::clamp<int32_t>(count, 0, static_cast<int32_t>(list.empty() ? 0 : list.size() - 1));
  index.assign(static_cast<size_t>(count) + 1, 0);
  std::iota(index.begin() + 1, index.end(), 1);
  std::stable_sort(index.begin() + 1, index.end(), [&](int32_t a, int32_t b) {
    return cp1252::CompareNoCase(list[static_cast<size_t>(a)], list[static_cast<size_t>(b)]) < 0;
  });
}

bool ReadObjectDescription(const std::string& text, ODFContents& c,
                           const std::function<void(const std::string&)>& onLine) {
  c = ODFContents{};
  NameList coclasses(c.CoClasses), dispinterfaces(c.Dispinterfaces), groups(c.ConstantGroups), constants(c.Constants),
      procedures(c.Procedures);
  bool seenTypeLib = false;
  std::string group, lastGroup;
  std::vector<std::string> tokens;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    if (!seenTypeLib) {
      size_t eq = line.find('=');
      if (eq == std::string::npos || !cp1252::EqualsNoCase(vb::Trim(line.substr(0, eq)), "TypeLib")) continue;
      seenTypeLib = true;
      std::string value = line.substr(eq + 1);
      size_t c1 = value.find(',');
      c.TypeLib = vb::Trim(value.substr(0, c1));
      if (c1 != std::string::npos) {
        size_t c2 = value.find(',', c1 + 1);
        c.Version = vb::Trim(value.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1));
        if (c2 != std::string::npos) c.Description = vb::Trim(value.substr(c2 + 1));
      }
      continue;
    }
    if (vb::Trim(line).empty()) continue;
    int32_t n = SplitIntoTokens(line, tokens);
    if (n > 1 && onLine) onLine(tokens[1] + ":" + tokens[2]);
    if (n == 0) continue;
    const std::string& first = tokens[1];
    if (cp1252::EqualsNoCase(first, "GUID")) {
      size_t eq = line.find('=');
      if (eq != std::string::npos) c.GUID = vb::Trim(line.substr(eq + 1));
    } else if (n < 2) {
      continue;
    } else if (cp1252::EqualsNoCase(first, "Coclass")) {
      coclasses.Add(tokens[2]);
    } else if (cp1252::EqualsNoCase(first, "Dispinterface")) {
      dispinterfaces.Add(tokens[2]);
    } else if (cp1252::EqualsNoCase(first, "Proc")) {
      procedures.Add(tokens[2]);
    } else if (cp1252::EqualsNoCase(first, "Const")) {
      if (constants.Add(tokens[2] + " " + tokens[static_cast<size_t>(n)]) && !cp1252::EqualsNoCase(group, lastGroup)) {
        groups.Add(group);
        lastGroup = group;
      }
    } else {
      group = tokens[2];
    }
  }
  return seenTypeLib;
}

std::string ODFText(const ODFContents& c) {
  std::string out = "[General]\r\nTypeLib=" + c.TypeLib + "\r\nGUID=" + c.GUID + "\r\nVersion=" + c.Version +
                    "\r\nDate=" + c.Date + "\r\nDescription=" + c.Description + "\r\n";
  const int32_t constants = Count(c.Constants), procedures = Count(c.Procedures);
  size_t constantsPlaceholder = 0, procPlaceholder = 0;
  auto count = [&](const char* key, int32_t n) {
    if (n != 0) out += std::string(key) + "=" + std::to_string(n) + "\r\n";
  };
  count("CoClasses", Count(c.CoClasses));
  count("Dispinterfaces", Count(c.Dispinterfaces));
  count("ConstantGroups", Count(c.ConstantGroups));
  count("Constants", constants);
  if (constants != 0) {
    out += "ConstantsOffset=";
    constantsPlaceholder = out.size();
    out += kOffsetPlaceholder + "\r\n";
  }
  count("Procedures", procedures);
  if (procedures != 0) {
    out += "ProcOffset=";
    procPlaceholder = out.size();
    out += kOffsetPlaceholder + "\r\n";
  }
  auto section = [&](const char* header, const std::vector<std::string>& list, bool numbered) -> size_t {
    if (Count(list) == 0) return 0;
    out += std::string("\r\n[") + header + "]\r\n";
    size_t first = out.size() + 1;
    out += Lines(list, numbered);
    return first;
  };
  section("CoClasses", c.CoClasses, true);
  section("Dispinterfaces", c.Dispinterfaces, true);
  section("ConstantGroups", c.ConstantGroups, true);
  size_t constantsOffset = section("Constants", c.Constants, false);
  size_t procOffset = section("Procedures", c.Procedures, false);
  for (auto [placeholder, offset] : {std::pair{constantsPlaceholder, constantsOffset}, {procPlaceholder, procOffset}}) {
    if (placeholder == 0) continue;
    if (offset > kMaxOffset) return {};
    char digits[kOffsetDigits + 1];
    std::snprintf(digits, sizeof digits, "%08zu", offset);
    out.replace(placeholder, kOffsetDigits, digits);
  }
  return out;
}

}  // namespace kelm
