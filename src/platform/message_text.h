// The text of a message a person reads: a message box, an input box's prompt,
// the error box, the status window, a dialog's label. A message is 1252 text;
// a path in it is the file system's bytes, which 1252 cannot hold whole. So a
// path stands in a message as PathInMessage made it: its bytes between two
// marker bytes that 1252 message text never holds. Every sink converts the
// message once: a window through MessageToQString (1252 text through the 1252
// table, a path through QFile::decodeName, so it shows whole), a log, a file or
// a test through MessageText (1252 text, the path as PathText makes it, "?" for
// each letter 1252 lacks). Neither conversion lets a marker byte through.
#pragma once
#include <functional>
#include <string>
#include <string_view>

class QString;

namespace kelm::platform {

// The marker bytes: ASCII's record and unit separators, which no message, no
// Visual Basic source and no template text of this program holds.
inline constexpr char kPathOpen = '\x1E';
inline constexpr char kPathClose = '\x1F';

// A path to be embedded in a message. A marker byte inside the path (a name may
// hold any control byte) becomes "?", so the path always ends at its own
// closing marker. Never fails.
std::string PathInMessage(std::string_view path);

// How a path stands in words about a file: PathInMessage in a message; a
// document that says the same words gives its own form.
using PathForm = std::function<std::string(std::string_view)>;

// What a message says of the file at path that cannot be read, for error as
// ReadError gives it (platform/paths.h). Where NothingAtName(error):
// - a symbolic link at path's own name that leads to nothing (lstat finds the
//   link, stat finds nothing there) is "is a link to nothing (it leads to
//   TARGET)", TARGET the name at the end of its chain (FollowedLinks,
//   platform/links.h) in form;
// - otherwise missing, the message's own words for a name at which nothing
//   stands (such as "doesn't exist").
// Any other error is "can't be read (REASON)", the reason as FileErrorText
// gives it. Never fails.
std::string UnreadableWords(const std::string& path, int error, std::string_view missing,
                            const PathForm& form = PathInMessage);

// Whether a message tells the file at path as missing, for error as ReadError
// gives it: NothingAtName(error), and no link to nothing stands at its name
// (which UnreadableWords tells as such). For a message that has words of its
// own for a missing file; the numbers stay NothingAtName's. Never fails.
bool ToldAsMissing(const std::string& path, int error);

// The message that tells a file that cannot be read, which is therefore left
// as it is: "The file PATH can't be read (REASON); it is left as it is", the
// reason as FileErrorText gives it (platform/paths.h); a link to nothing at its
// name is told as UnreadableWords tells it. Never fails.
std::string UnreadableFileMessage(const std::string& path, int error);

// A message as a window shows it. Outside the markers the text is 1252; between
// an opening marker and the next closing one (with no marker between them) the
// bytes are a path. A marker byte that closes no such pair is dropped and the
// text around it read as 1252: a cut or damaged message shows what it holds
// and never fails.
QString MessageToQString(std::string_view message);

// A message as 1252 text, for a log, a file or a comparison: the same reading,
// each path converted by PathText. Holds no marker byte. A message without
// markers comes back unchanged.
std::string MessageText(std::string_view message);

}  // namespace kelm::platform
