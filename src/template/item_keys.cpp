// The numbered item keys of a template file's lists (Style1, Layout2, Section3
// ...) and the count key of each list: which items a file holds and how many a
// list has once read.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/errhandl.h"
#include "platform/cp1252.h"
#include "platform/ini.h"
#include "template/files_internal.h"

namespace kelm::tplfile {

namespace {

// A number of more than 18 digits lies beyond any list.
constexpr size_t kItemKeyMaxDigits = 18;
// The fewest bytes an item line can have beyond its key word: one digit, "=" and
// a line end of one byte.
constexpr size_t kItemLineMinExtra = 3;

struct ItemKeyFound {
  int64_t number;
  std::string name;
};

// The item keys of a section (itemKey followed by a number from 1 in plain
// decimal, no leading zero), ascending by number.
std::vector<ItemKeyFound> FindItemKeys(const std::string& file, const std::string& section,
                                       const std::string& itemKey) {
  std::vector<ItemKeyFound> keys;
  for (const std::string& name : ini::KeyNames(file, section)) {
    if (name.size() <= itemKey.size() || name[itemKey.size()] == '0' ||
        !cp1252::EqualsNoCase(std::string_view(name).substr(0, itemKey.size()), itemKey) ||
        name.find_first_not_of("0123456789", itemKey.size()) != std::string::npos)
      continue;
    const std::string digits = name.substr(itemKey.size());
    keys.push_back({digits.size() > kItemKeyMaxDigits ? INT64_MAX : std::stoll(digits), name});
  }
  std::stable_sort(keys.begin(), keys.end(),
                   [](const ItemKeyFound& a, const ItemKeyFound& b) { return a.number < b.number; });
  return keys;
}

// The bytes the section's key lines take at the least (key, "=", value and a
// line end of one byte each).
uint64_t SectionBytes(const std::string& file, const std::string& section) {
  uint64_t bytes = 0;
  for (const std::string& name : ini::KeyNames(file, section))
    bytes += name.size() + ini::ReadString(file, section, name).size() + 2;
  return bytes;
}

// Keys named in a report: the first few, and how many there are in all.
struct ItemKeyNames {
  static constexpr size_t kShown = 3;
  std::vector<std::string> shown;
  size_t total = 0;
  void Add(const std::string& name) {
    if (shown.size() < kShown) shown.push_back(name);
    ++total;
  }
  // "Style3 of [StyleSheet] is missing", or the first few keys and how many more.
  std::string Said(const std::string& section, const char* one, const char* several) const {
    std::string text;
    for (size_t i = 0; i < shown.size(); ++i) text += (i > 0 ? ", " : "") + shown[i];
    if (total > shown.size()) text += " and " + std::to_string(total - shown.size()) + " more";
    return text + " of [" + section + "] " + (total == 1 ? one : several);
  }
};

// A value as a report quotes it: a long one is cut.
std::string QuotedValue(const std::string& value) {
  constexpr size_t kQuoted = 40;
  return "\"" + (value.size() > kQuoted ? value.substr(0, kQuoted) + "..." : value) + "\"";
}

// A count key's value: the leading whole number (as the integer reader takes
// it), or -1 when the text holds none or a negative one.
int64_t CountValue(const std::string& text) {
  size_t i = 0;
  if (i < text.size() && text[i] == '+') ++i;
  int64_t n = 0;
  bool any = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    n = std::min<int64_t>(n * 10 + (text[i] - '0'), INT32_MAX);
    any = true;
  }
  return any ? n : -1;
}

std::string ItemRange(int64_t highest) {
  return highest == 0 ? std::string("no item was read") : "items 1 to " + std::to_string(highest) + " were read";
}

}  // namespace

int64_t FarItemNumber(const std::string& file, const std::string& section, const std::string& itemKey) {
  return static_cast<int64_t>(SectionBytes(file, section) / (itemKey.size() + kItemLineMinExtra)) + 1;
}

bool HoldsItemKeys(const std::string& file, const std::string& section, const std::string& itemKey) {
  const std::vector<ItemKeyFound> keys = FindItemKeys(file, section, itemKey);
  return !keys.empty() && keys.front().number < FarItemNumber(file, section, itemKey);
}

bool ReadCount(Steps& steps, const std::string& file, const std::string& section, const std::string& key,
               const std::string& itemKey, int32_t& n, std::vector<bool>* present) {
  return steps.Run([&] {
    n = 0;
    if (present) present->assign(1, false);
    const std::vector<ItemKeyFound> keys = FindItemKeys(file, section, itemKey);
    const int64_t far = keys.empty() ? INT64_MAX : FarItemNumber(file, section, itemKey);
    int64_t highest = 0;
    ItemKeyNames farKeys, beyond, missing;
    for (const ItemKeyFound& k : keys) {
      if (k.number >= far)
        farKeys.Add(k.name);
      else
        highest = k.number;
    }
    highest = std::min<int64_t>(highest, INT32_MAX);
    const std::optional<std::string> text = ini::Read(file, section, key);
    const int64_t value = text ? CountValue(*text) : -1;
    const std::string where = key + " of [" + section + "]";
    int64_t count = highest;
    if (value >= 0) {
      count = std::min(value, highest);
      if (count != value)
        LoadReport::Add(where + " " + std::to_string(value) + " is out of range (0 to " + std::to_string(highest) +
                        ")");
    } else if (text) {
      LoadReport::Add(where + " " + QuotedValue(*text) + " is not a count; " + ItemRange(highest));
    } else if (highest > 0) {
      LoadReport::Add(where + " is missing; " + ItemRange(highest));
    }
    std::vector<bool> found(static_cast<size_t>(count) + 1, false);
    for (const ItemKeyFound& k : keys) {
      if (k.number >= far) continue;
      if (k.number <= count)
        found[static_cast<size_t>(k.number)] = true;
      else
        beyond.Add(k.name);
    }
    for (int64_t i = 1; i <= count; ++i)
      if (!found[static_cast<size_t>(i)]) missing.Add(itemKey + std::to_string(i));
    if (missing.total > 0)
      LoadReport::Add(missing.Said(section, "is missing; its item is left empty",
                                   "are missing; their items are left empty"));
    if (beyond.total > 0)
      LoadReport::Add(beyond.Said(section, ("lies beyond " + key + " and is ignored").c_str(),
                                  ("lie beyond " + key + " and are ignored").c_str()));
    if (farKeys.total > 0)
      LoadReport::Add(farKeys.Said(section, "is numbered beyond any count the section could hold and ignored",
                                   "are numbered beyond any count the section could hold and ignored"));
    if (present) *present = std::move(found);
    n = static_cast<int32_t>(count);
  });
}

}  // namespace kelm::tplfile
