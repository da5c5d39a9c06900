#include "platform/message_text.h"

#include <sys/stat.h>

#include <QString>
#include <cerrno>
#include <optional>

#include "platform/cp1252.h"
#include "platform/links.h"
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

// Where the symbolic link at path's own name leads, when nothing stands there:
// the end of its chain. None where no link stands at the name, where the link
// leads to something, or where its chain cannot be followed to its end.
std::optional<std::string> LinkToNothing(const std::string& path) {
  const auto name = FsPath(path);
  struct stat st {};
  if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return std::nullopt;
  if (::stat(name.c_str(), &st) == 0 || !NothingAtName(errno)) return std::nullopt;
  return FollowedLinks(path);
}

}  // namespace

std::string PathInMessage(std::string_view path) {
  std::string out;
  out.reserve(path.size() + 2);
  out += kPathOpen;
  for (const char c : path) out += c == kPathOpen || c == kPathClose ? '?' : c;
  out += kPathClose;
  return out;
}

std::string UnreadableWords(const std::string& path, int error, std::string_view missing, const PathForm& form) {
  if (!NothingAtName(error)) return CantBeRead(error);
  if (const std::optional<std::string> target = LinkToNothing(path))
    return "is a link to nothing (it leads to " + form(*target) + ")";
  return std::string(missing);
}

bool ToldAsMissing(const std::string& path, int error) { return NothingAtName(error) && !LinkToNothing(path); }

std::string UnreadableFileMessage(const std::string& path, int error) {
  return "The file " + PathInMessage(path) + " " + UnreadableWords(path, error, CantBeRead(error)) +
         "; it is left as it is";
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
