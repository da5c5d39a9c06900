// Files, paths and waits: opening files by number, file tests and operations,
// path texts, path aliases and the validation of folder and file specifications.
#pragma once
#include <cstdint>
#include <string>

#include "platform/channels.h"

namespace kelm {

// Opens a file by number (0 takes the next free number and stores it). mode: 1
// input, 2 output, 3 append, 4 binary, 5 random; access for 4 and 5: 0 default,
// 1 read, 2 write, 3 read and write. A read-only file is made writable once and
// opened again. Other failures go to the error routine; false when no file is open.
bool MyOpen(const std::string& path, int mode, int access, int& fileNumber);
// Opens a new temporary file beside target by number for output
// (platform::OpenTemporaryChannel), which file then holds; a failure goes to the
// error routine as MyOpen's do, naming target. False when no file is open.
bool MyOpenTemporary(const std::string& target, platform::TemporaryFile& file, int& fileNumber);

bool FileExists(const std::string& path);
bool DirExists(const std::string& path);
int64_t MyFileLen(const std::string& path);
double MyFileDateTime(const std::string& path);
void MyRenameFile(const std::string& oldPath, const std::string& newPath);
void MakeFolder(const std::string& path);
void KillFile(const std::string& path);
void KillFileIfExists(const std::string& path);
std::string GetShortPath(const std::string& path);
// Lines of a text file; lines end in CR LF, LF or CR; a last line without an end
// counts when its last character is not a control character. A file with a
// byte-order mark counts the lines of its 1252 text (core/source_files.h).
int32_t CountFileLines(const std::string& path);
// Lets pending events run, then sleeps.
void WaitMS(int32_t milliseconds);

// "mm/dd/yyyy" of a whole day number, and back.
std::string MDYFromDate(double date);
double DateFromMDY(const std::string& text);

// Path texts (the separator is "/"; comparisons ignore case).
std::string AddBackslash(const std::string& text);
std::string RemoveBackslash(const std::string& text);
int32_t InStrLast(const std::string& text, const std::string& find);
int32_t CountOccurrences(const std::string& text, const std::string& find);
std::string GetPathPart(const std::string& text, int n);
std::string GetFileNamePart(const std::string& text);
// directory/base.extension; an empty extension takes recordExtension; a leading "." is dropped.
std::string BuildFileSpec(const std::string& directory, const std::string& baseName,
                          const std::string& recordExtension, const std::string& extension);

// Path aliases: $Project, $ProjectDir, $ProjectSubDir, $ProjectName, $Temp and the
// same names between percent signs, for the documented project in projectFolder
// (no trailing separator but at the root) with the given base name.
std::string DealiasedTargetDir(const std::string& projectFolder, const std::string& projectBaseName,
                               const std::string& text);
bool ContainsPathAlias(const std::string& text);
// A leading %Project% or $Project stands for projectFolder.
std::string ExpandProjectPrefix(const std::string& projectFolder, const std::string& text);

// Checks a folder (wantFileName false) or file specification, offering to create
// missing folders; refusals are shown in a message box.
bool ValidatePathSpec(const std::string& spec, bool wantFileName);

}  // namespace kelm
