#include "core/file_kinds.h"

#include "platform/cp1252.h"
#include "platform/paths.h"

namespace kelm {

namespace {

constexpr const char* kProgramFileExtensions[] = {".kmd", ".kmt", ".kmb", ".vbp", ".mak", ".frm",
                                                  ".bas", ".cls", ".ctl", ".rtf", ".hpj"};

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
  for (const char* known : kProgramFileExtensions)
    if (cp1252::EqualsNoCase(extension, known)) return true;
  return false;
}

bool HoldsBinaryBytes(const std::string& bytes) {
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 || b == '\t' || b == '\n' || b == '\f' || b == '\r' || b == 0x1B || b == 0x1A) continue;
    return true;
  }
  return false;
}

}  // namespace kelm
