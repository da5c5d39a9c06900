// Output file names that come from a template or a project file. Such files are
// passed between users, so a name they give for a file the program writes must
// stay inside the output folder it is written to, and name there a file of its
// own as Windows, where the help is compiled, takes it.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace kelm {

// Whether name is a plain file name: not empty, not "." or "..", and without a
// folder part ("/" or "\", so no absolute name either). Never fails.
bool IsPlainFileName(const std::string& name);

// Whether name holds no file name: empty, or nothing but blanks, tabs and other
// white space (line breaks, no-break spaces). Never fails.
bool HoldsNoFileName(std::string_view name);

// The name Windows takes a file name for: its trailing dots and blanks dropped
// ("FormDef.rtf." and "FormDef.rtf " are "FormDef.rtf"); in a path, those of
// its last part. Works alike on 1252 text and on the file system's bytes.
// Never fails.
std::string WindowsFileName(std::string_view name);

// A file name written in a template (1252 text) as the file system names it:
// its Windows form (WindowsFileName) in UTF-8 bytes. Never fails.
std::string TemplateNameOnDisk(const std::string& name);

// Whether two file names, or two paths, as the file system names them (UTF-8
// bytes, or else 1252) name one file where the help is compiled: their Windows
// forms are equal ignoring case. Every comparison of output names goes through
// it. Never fails.
bool SameFileOnWindows(std::string_view a, std::string_view b);

// What keeps name (1252 text, as a template gives it) from naming an output file
// that a run writes; "" when nothing does. Allowed is a plain file name that
// Windows takes as a file of that name: not "." or "..", no folder part, none
// of the characters Windows refuses in a file name (< > : " / \ | ? * and the
// control characters, so no drive prefix and no tab), not a Windows device
// name (CON, PRN, AUX, NUL, COM1-9, LPT1-9, CONIN$, CONOUT$, with or without an
// extension), whose Windows form ends in ".rtf" (any case) after a non-empty
// stem, and whose name on disk (TemplateNameOnDisk) takes at most
// kMaxOutputNameBytes bytes. The text says what is wrong as a phrase about the
// entry that gives the name ("holds no file name", "names ..."), the name
// quoted in it. Never fails.
std::string OutputFileNameProblem(const std::string& name);
// The phrase of OutputFileNameProblem for a name of white space only.
inline constexpr const char* kHoldsNoFileName = "holds no file name";

// A folder entry holds at most kFolderEntryBytes bytes: an output file's name
// on disk takes at most kMaxOutputNameBytes bytes (the temporary name it is
// written under while a run writes it takes a shorter form where the usual one
// would not fit).
inline constexpr size_t kFolderEntryBytes = 255;
inline constexpr size_t kMaxOutputNameBytes = kFolderEntryBytes;

}  // namespace kelm
