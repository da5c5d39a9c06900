// Notes on a source file that the analysis could read only in part or not at
// all: a file cut short, a file of binary data, characters that converting it to
// Windows-1252 lost. The user finds them in the status window, on the line that
// names the file being read, in the error log (when errors are logged, and in
// unattended runs) and in the debug log.
#pragma once
#include <string>
#include <string_view>

namespace kelm {

// Shows and logs one note; never fails.
void NoteSourceFile(const std::string& note);

// "name ends inside block: the file may be cut short".
std::string CutShortNote(const std::string& name, const std::string& block);
// "name is not a Visual Basic source: it holds binary data; it was not read".
std::string BinaryDataNote(const std::string& name);

// Whether text is plainly no text file: it holds a NUL byte, or more than one in
// sixteen of its first bytes are control characters that text files do not hold
// (tab, line feed, form feed, carriage return and Ctrl-Z end-of-file are text).
bool HoldsBinaryData(std::string_view text);

}  // namespace kelm
