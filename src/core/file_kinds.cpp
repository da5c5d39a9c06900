#include "core/file_kinds.h"

#include <string_view>

#include "platform/cp1252.h"
#include "platform/paths.h"

namespace kelm {

namespace {

constexpr const char* kOwnFileExtensions[] = {".kmd", ".kmt", ".kmb", ".rtf", ".hpj"};
constexpr const char* kVBProjectExtensions[] = {".vbp", ".mak", ".vbg", ".vbw"};
constexpr const char* kVBSourceExtensions[] = {".frm", ".bas", ".cls", ".ctl", ".pag", ".dob", ".dsr",
                                               ".frx", ".ctx", ".pgx", ".dox", ".dsx", ".vbx", ".res"};
// The keys one of which starts every Visual Basic project file (the type of a
// later one, or a component or reference of an earlier one).
constexpr const char* kVBProjectKeys[] = {"Type",     "Form",      "Module",      "Class",
                                          "UserControl", "PropertyPage", "UserDocument", "Designer",
                                          "Reference", "Object",   "ProjWinSize", "ProjWinShow"};

template <size_t N>
bool IsOneOf(std::string_view text, const char* const (&names)[N]) {
  for (const char* name : names)
    if (cp1252::EqualsNoCase(text, name)) return true;
  return false;
}

std::string_view Trimmed(std::string_view line) {
  constexpr std::string_view kBlanks = " \t\r\x1A";
  const size_t first = line.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(kBlanks) - first + 1);
}

// The first line that is neither blank nor a comment ("" when there is none).
std::string_view FirstLine(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = Trimmed(text.substr(0, end));
    if (!line.empty() && line[0] != ';' && line[0] != '#') return line;
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return {};
}

}  // namespace

std::string FileExtension(const std::string& path) {
  const size_t sep = path.find_last_of(platform::kSep);
  const size_t start = sep == std::string::npos ? 0 : sep + 1;
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || dot <= start) return {};
  return path.substr(dot);
}

bool HasProgramFileExtension(const std::string& path) {
  const std::string extension = FileExtension(path);
  return IsOneOf(extension, kOwnFileExtensions) || IsOneOf(extension, kVBProjectExtensions) ||
         IsOneOf(extension, kVBSourceExtensions);
}

bool HoldsBinaryBytes(const std::string& bytes) {
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 || b == '\t' || b == '\n' || b == '\f' || b == '\r' || b == 0x1B || b == 0x1A) continue;
    return true;
  }
  return false;
}

TextKind KindOfText(const std::string& bytes) {
  if (HoldsBinaryBytes(bytes)) return TextKind::kBinary;
  const std::string_view line = FirstLine(bytes);
  if (line.empty() || line[0] == '[') return TextKind::kIniText;
  if ((cp1252::StartsWithNoCase(line, "VERSION ") && line.size() > 8 && line[8] >= '0' && line[8] <= '9') ||
      cp1252::StartsWithNoCase(line, "Attribute VB_"))
    return TextKind::kVBSource;
  const size_t equals = line.find('=');
  if (cp1252::StartsWithNoCase(line, "VBGROUP") ||
      (equals != std::string_view::npos && IsOneOf(Trimmed(line.substr(0, equals)), kVBProjectKeys)) ||
      (equals == std::string_view::npos && HasProgramFileExtension(std::string(line))))
    return TextKind::kVBProject;
  return TextKind::kOutsideSections;
}

}  // namespace kelm
