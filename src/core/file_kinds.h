// Telling the program's kinds of file apart by name and by content, where a
// file of one kind must never be written as another.
#pragma once
#include <string>

namespace kelm {

// The extension of a path's file name with its dot (".kmd"); "" when the name
// has none (a name that only starts with a dot has none).
std::string FileExtension(const std::string& path);

// Whether the file name carries the extension of one of the files the program
// reads or writes other than settings files, in any letter case: project,
// template and VB data files (.kmd .kmt .kmb), Visual Basic projects and
// sources (.vbp .mak .frm .bas .cls .ctl), documents and help projects (.rtf
// .hpj).
bool HasProgramFileExtension(const std::string& path);

// Whether a text file could not hold these bytes: a NUL or another control
// character than tab, line feed, form feed, carriage return, escape and the
// end-of-file mark (Ctrl+Z) that old editors leave. Never fails.
bool HoldsBinaryBytes(const std::string& bytes);

}  // namespace kelm
