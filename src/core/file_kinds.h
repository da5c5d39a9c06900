// Telling the program's kinds of file apart by name and by content, where a
// file of one kind must never be written as another.
#pragma once
#include <string>

namespace kelm {

// What the bytes of a file show it to be, as far as they tell a settings file
// (INI text) from the other files the program reads.
enum class TextKind {
  kIniText,         // text that is blank, or starts (after blank and comment lines) with a section header
  kBinary,          // bytes no text file holds: an analysis file, a form's binary companion, UTF-16 text
  kVBSource,        // a Visual Basic source: its "VERSION" header or an "Attribute VB_" line comes first
  kVBProject,       // a Visual Basic project or group: a project key, a listed source file or "VBGROUP" comes first
  kOutsideSections  // other text before the first section header, which no settings file holds
};

// The extension of a path's file name with its dot (".kmd"); "" when the name
// has none (a name that only starts with a dot has none).
std::string FileExtension(const std::string& path);

// Whether the file name carries the extension of one of the files the program
// reads or writes other than settings files, in any letter case: project,
// template and VB data files (.kmd .kmt .kmb), every kind of Visual Basic file
// (projects and groups .vbp .mak .vbg .vbw, sources .frm .bas .cls .ctl .pag
// .dob .dsr, their binary companions .frx .ctx .pgx .dox .dsx, custom controls
// .vbx, resources .res), documents and help projects (.rtf .hpj).
bool HasProgramFileExtension(const std::string& path);

// Whether a text file could not hold these bytes: a NUL or another control
// character than tab, line feed, form feed, carriage return, escape and the
// end-of-file mark (Ctrl+Z) that old editors leave. Never fails.
bool HoldsBinaryBytes(const std::string& bytes);

// What the bytes are, judged by what comes first (a UTF-8 byte order mark, and
// lines that are blank or start with ";" or "#", are passed over). Never fails.
TextKind KindOfText(const std::string& bytes);

}  // namespace kelm
