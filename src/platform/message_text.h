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

// The message that tells a file that cannot be read, which is therefore left
// as it is: "The file PATH can't be read (REASON); it is left as it is", the
// reason as FileErrorText gives it (platform/paths.h). Never fails.
std::string UnreadableFileMessage(std::string_view path, int error);

// What a message says of a file that cannot be read, for error as ReadError
// gives it (platform/paths.h): missing, the message's own words for a name at
// which nothing stands (such as "doesn't exist"), where NothingAtName(error);
// else "can't be read (REASON)", the reason as FileErrorText gives it. Never
// fails.
std::string UnreadableWords(int error, std::string_view missing);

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
