#include "core/ini_access.h"

#include "platform/ini.h"

namespace kelm {

int32_t GetINIInt(const std::string& section, const std::string& key, const std::string& file) {
  auto v = ini::Read(file, section, key);
  if (!v) return 0;
  const std::string& s = *v;
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  int64_t n = 0;
  bool any = false;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    n = n * 10 + (s[i++] - '0');
    if (n > INT32_MAX) n = INT32_MAX;
    any = true;
  }
  if (!any) return 0;
  return static_cast<int32_t>(negative ? -n : n);
}

std::string GetINIString(const std::string& section, const std::string& key, const std::string& file, int32_t) {
  return ini::ReadString(file, section, key, {});
}

std::string GetINIStringDef(const std::string& section, const std::string& key, const std::string& defaultValue,
                            const std::string& file, int32_t) {
  return ini::ReadString(file, section, key, defaultValue);
}

int32_t PutINIString(const std::string& section, const std::string& key, const std::string& value,
                     const std::string& file) {
  if (value.empty()) return ini::DeleteKey(file, section, key) ? 1 : 0;
  return ini::Write(file, section, key, value) ? 1 : 0;
}

int32_t PutINISetting(const std::string& section, const std::string& key, const std::string& value,
                      const std::string& defaultValue, const std::string& file) {
  if (value.empty() && !defaultValue.empty()) return ini::Write(file, section, key, value) ? 1 : 0;
  return PutINIString(section, key, value, file);
}

}  // namespace kelm
