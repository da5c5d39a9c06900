#include "platform/message_text.h"

#include <QString>

#include "platform/cp1252.h"
#include "platform/paths.h"

namespace kelm::platform {

namespace {

constexpr std::string_view kMarkers{"\x1E\x1F", 2};

// Walks a message: text(piece) for each run of 1252 text, path(piece) for each
// path between a pair of markers. Stray markers are passed over.
template <class Text, class Path>
void ReadMessage(std::string_view message, Text text, Path path) {
  size_t at = 0;
  while (at < message.size()) {
    const size_t marker = message.find_first_of(kMarkers, at);
    if (marker == std::string_view::npos) {
      text(message.substr(at));
      return;
    }
    if (marker > at) text(message.substr(at, marker - at));
    at = marker + 1;
    if (message[marker] != kPathOpen) continue;  // a closing marker that closes nothing
    const size_t end = message.find_first_of(kMarkers, at);
    // An opening marker followed by another, or by none, opens nothing: the
    // bytes after it are read again as text.
    if (end == std::string_view::npos || message[end] != kPathClose) continue;
    path(message.substr(at, end - at));
    at = end + 1;
  }
}

// "can't be read (REASON)".
std::string CantBeRead(int error) { return "can't be read (" + FileErrorText(error) + ")"; }

}  // namespace

std::string PathInMessage(std::string_view path) {
  std::string out;
  out.reserve(path.size() + 2);
  out += kPathOpen;
  for (const char c : path) out += c == kPathOpen || c == kPathClose ? '?' : c;
  out += kPathClose;
  return out;
}

std::string UnreadableFileMessage(std::string_view path, int error) {
  return "The file " + PathInMessage(path) + " " + CantBeRead(error) + "; it is left as it is";
}

std::string UnreadableWords(int error, std::string_view missing) {
  return NothingAtName(error) ? std::string(missing) : CantBeRead(error);
}

QString MessageToQString(std::string_view message) {
  if (message.find_first_of(kMarkers) == std::string_view::npos) return cp1252::ToQString(message);
  QString out;
  ReadMessage(
      message, [&](std::string_view text) { out += cp1252::ToQString(text); },
      [&](std::string_view path) { out += PathToQString(path); });
  return out;
}

std::string MessageText(std::string_view message) {
  if (message.find_first_of(kMarkers) == std::string_view::npos) return std::string(message);
  std::string out;
  out.reserve(message.size());
  ReadMessage(
      message, [&](std::string_view text) { out += text; }, [&](std::string_view path) { out += PathText(path); });
  return out;
}

}  // namespace kelm::platform
