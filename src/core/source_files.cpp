#include "core/source_files.h"

#include <cstdio>

#include "core/files.h"
#include "platform/channels.h"
#include "platform/paths.h"

namespace kelm {

namespace {

constexpr int kInputMode = 1;
constexpr int kBinaryMode = 4;
constexpr int kReadAccess = 1;
// The longest byte-order mark.
constexpr size_t kMarkBytes = 3;

void Convert(const std::string& bytes, SourceText& source) {
  source.mark = platform::MarkOf(bytes);
  source.lacking = 0;
  source.lackingShown.clear();
  if (source.mark == platform::ByteOrderMark::None) {
    source.bytes = bytes;
    return;
  }
  platform::Text1252 converted = platform::MarkedTextTo1252(bytes);
  source.bytes = std::move(converted.text);
  source.lacking = converted.lacking;
  for (char32_t cp : converted.firstLacking) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
    source.lackingShown += (source.lackingShown.empty() ? "" : ", ") + std::string(code);
  }
  if (source.lacking > converted.firstLacking.size()) source.lackingShown += ", ...";
}

}  // namespace

bool ReadSourceFile(const std::string& path, SourceText& source) {
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes)) return false;
  Convert(bytes, source);
  return true;
}

bool OpenSourceFile(const std::string& path, int mode, int& fileNumber) {
  const int openMode = mode == kInputMode ? kInputMode : kBinaryMode;
  if (!MyOpen(path, openMode, openMode == kBinaryMode ? kReadAccess : 0, fileNumber)) return false;
  // A failure past the opening leaves no channel open.
  platform::ChannelCloser guard(fileNumber);
  std::string head(kMarkBytes, '\0');
  head.resize(platform::GetBytes(fileNumber, head.data(), head.size()));
  if (platform::MarkOf(head) == platform::ByteOrderMark::None) {
    platform::SeekChannel(fileNumber, 0);
    guard.Release();
    return true;
  }
  std::string bytes(static_cast<size_t>(platform::Lof(fileNumber)), '\0');
  platform::SeekChannel(fileNumber, 0);
  bytes.resize(platform::GetBytes(fileNumber, bytes.data(), bytes.size()));
  platform::CloseChannel(fileNumber);
  SourceText source;
  Convert(bytes, source);
  platform::OpenTextChannel(fileNumber, path, std::move(source.bytes),
                            openMode == kInputMode ? platform::FileMode::Input : platform::FileMode::Binary);
  guard.Release();
  return true;
}

std::string ConversionNote(const std::string& name, const SourceText& source) {
  if (source.mark == platform::ByteOrderMark::None || source.lacking == 0) return {};
  return name + " was saved as " + platform::MarkName(source.mark) + ": " + std::to_string(source.lacking) +
         (source.lacking == 1 ? " character that Windows-1252 lacks was" : " characters that Windows-1252 lacks were") +
         " read as \"?\" (" + source.lackingShown + ")";
}

}  // namespace kelm
