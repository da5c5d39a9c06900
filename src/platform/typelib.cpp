#include "platform/typelib.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/cp1252.h"
#include "platform/paths.h"

namespace kelm::platform {

namespace {

constexpr size_t kMaxNameLen = 255;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsNameStart(char c) { return cp1252::IsAlpha(static_cast<unsigned char>(c)); }
bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c) || c == '_'; }

// The name at the start of text (empty when there is none or it is too long).
std::string_view LeadingName(std::string_view text) {
  if (text.empty() || !IsNameStart(text[0])) return {};
  size_t n = 1;
  while (n < text.size() && IsNameChar(text[n])) ++n;
  if (n > kMaxNameLen) return {};
  return text.substr(0, n);
}

bool IsName(std::string_view text) { return !text.empty() && LeadingName(text).size() == text.size(); }

// {8-4-4-4-12 hexadecimal digits}
bool IsGuid(std::string_view text) {
  static constexpr std::string_view kShape = "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
  if (text.size() != kShape.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (kShape[i] == 'X' ? !IsHexDigit(text[i]) : text[i] != kShape[i]) return false;
  return true;
}

// A version: letters, digits and dots (hexadecimal major parts occur).
bool IsVersion(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!IsNameChar(c) && c != '.') return false;
  return true;
}

bool HasControlCharacter(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 32 && c != '\t') return true;
  return false;
}

// A string literal that ends where the text ends, its inner quotes doubled.
bool IsStringLiteral(std::string_view text) {
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return false;
  for (size_t i = 1; i + 1 < text.size(); ++i) {
    if (text[i] != '"') continue;
    if (i + 2 < text.size() && text[i + 1] == '"') {
      ++i;
      continue;
    }
    return false;
  }
  return true;
}

// A number or a hexadecimal or octal literal, with an optional type character.
bool IsPlainNumber(std::string_view text) {
  if (text.empty()) return false;
  if (text.front() == '&') {
    if (text.size() < 3 || (text[1] != 'H' && text[1] != 'h' && text[1] != 'O' && text[1] != 'o')) return false;
    size_t end = text.size();
    if (text.back() == '&') --end;
    if (end < 3) return false;
    for (size_t i = 2; i < end; ++i)
      if (!IsHexDigit(text[i])) return false;
    return true;
  }
  bool digit = false, dot = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (IsDigit(c))
      digit = true;
    else if (c == '.' && !dot)
      dot = true;
    else if (i + 1 == text.size() && digit && (c == '&' || c == '%' || c == '!' || c == '#' || c == '@'))
      break;
    else
      return false;
  }
  return digit;
}

// The value as one token of the object description.
std::string ConstantValue(std::string_view value) {
  if (IsStringLiteral(value) || IsPlainNumber(value)) return std::string(value);
  if (value.size() >= 2 && value.front() == '-' && IsPlainNumber(value.substr(1)) && IsDigit(value[1])) {
    std::string_view digits = value.substr(1);
    if (digits.find_first_not_of("0123456789") == std::string_view::npos && digits.size() <= 10) {
      long long magnitude = std::stoll(std::string(digits));
      if (magnitude <= 2147483648LL) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "&H%08llX",
                      static_cast<unsigned long long>((1LL << 32) - magnitude) & 0xFFFFFFFFULL);
        return buf;
      }
    }
  }
  std::string quoted = "\"";
  for (char c : value) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// The first line (without its end) of the file, read no further than the
// signature's length needs; false when the file cannot be read.
bool FirstLineIsSignature(const std::string& path) {
  std::string_view signature = kTypeLibSignature;
  std::string head;
  if (!ReadFileStart(path, signature.size() + 8, head)) return false;
  size_t end = head.find_first_of("\r\n");
  if (end == std::string::npos) {
    if (head.size() == signature.size() + 8) return false;  // a longer first line
    end = head.size();
  }
  return Trim(std::string_view(head).substr(0, end)) == signature;
}

struct Description {
  std::string typeLibLine;  // the value after "TypeLib="
  std::string guid;
  std::vector<std::string> lines;  // the kind lines, as written to the database
};

// Reads one line of the description into d; lines that are not well formed are skipped.
void ReadLine(std::string_view line, Description& d) {
  line = Trim(line);
  if (line.empty() || line.front() == ';' || line.front() == '\'' || HasControlCharacter(line)) return;
  size_t eq = line.find('=');
  if (eq != std::string_view::npos) {
    std::string_view key = Trim(line.substr(0, eq));
    std::string_view value = Trim(line.substr(eq + 1));
    if (cp1252::EqualsNoCase(key, "TypeLib")) {
      if (!d.typeLibLine.empty()) return;
      size_t c1 = value.find(',');
      std::string_view name = Trim(value.substr(0, c1));
      std::string_view version, description;
      if (c1 != std::string_view::npos) {
        std::string_view rest = value.substr(c1 + 1);
        size_t c2 = rest.find(',');
        version = Trim(rest.substr(0, c2));
        if (c2 != std::string_view::npos) description = Trim(rest.substr(c2 + 1));
      }
      if (!IsName(name) || (!version.empty() && !IsVersion(version))) return;
      d.typeLibLine = std::string(name) + ", " + std::string(version) + ", " + std::string(description);
      return;
    }
    if (cp1252::EqualsNoCase(key, "GUID")) {
      if (d.guid.empty() && IsGuid(value)) d.guid = std::string(value);
      return;
    }
  }
  size_t blank = line.find_first_of(" \t");
  if (blank == std::string_view::npos) return;
  std::string_view kind = line.substr(0, blank);
  std::string_view rest = Trim(line.substr(blank));
  std::string_view name = LeadingName(rest);
  if (name.empty()) return;
  std::string_view after = Trim(rest.substr(name.size()));
  if (cp1252::EqualsNoCase(kind, "Const")) {
    if (after.empty() || after.front() != '=') return;
    std::string_view value = Trim(after.substr(1));
    if (value.empty()) return;
    d.lines.push_back("Const " + std::string(name) + " = " + ConstantValue(value));
    return;
  }
  static constexpr std::string_view kNamedKinds[] = {"Coclass", "Dispinterface", "Enum", "Proc"};
  for (std::string_view k : kNamedKinds) {
    if (!cp1252::EqualsNoCase(kind, k)) continue;
    // Only a Proc carries more text after its name (parameters, return type).
    if (k != "Proc" && !after.empty()) return;
    d.lines.push_back(std::string(k) + " " + std::string(name));
    return;
  }
}

}  // namespace

int32_t CreateODF(const std::string& typeLibPath, const std::string& databasePath) {
  if (!FirstLineIsSignature(typeLibPath)) return 0;
  std::string bytes;
  if (!ReadWholeFile(typeLibPath, bytes)) return 0;
  Description d;
  size_t pos = bytes.find_first_of("\r\n");  // past the signature
  while (pos != std::string::npos && pos < bytes.size()) {
    if (bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n') ++pos;
    ++pos;
    size_t end = bytes.find_first_of("\r\n", pos);
    ReadLine(std::string_view(bytes).substr(pos, end == std::string::npos ? std::string::npos : end - pos), d);
    pos = end;
  }
  if (d.typeLibLine.empty() || d.guid.empty()) return 0;
  std::string out = "; Object description of " + PathText(FromFsPath(FsPath(typeLibPath).filename())) + "\r\n";
  out += "TypeLib=" + d.typeLibLine + "\r\nGUID=" + d.guid + "\r\n";
  for (const std::string& line : d.lines) out += line + "\r\n";
  return AtomicWriteFile(databasePath, out) ? 1 : 0;
}

}  // namespace kelm::platform
