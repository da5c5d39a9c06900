// The type-library reader behind the object databases. This system reads no
// binary type library: a library is described by a plain-text file of our own,
// in Windows-1252, lines ending in CR LF, LF or CR:
//
//   KELM-TYPELIB 1                              the signature, the first line
//   ; a comment (also a line starting with ')   blank lines are skipped too
//   TypeLib=stdole, 2.0, OLE Automation         name, version, description
//   GUID={00020430-0000-0000-C000-000000000046}
//   Coclass StdFont
//   Dispinterface Font
//   Enum OLE_TRISTATE                           names the group of the constants below it
//   Const Unchecked = 0
//   Proc LoadPicture([FileName], [Size], [ColorDepth], [X], [Y]) As StdPicture
//
// Kind words match in any letter case. A name is a letter followed by letters,
// digits and underscores; what follows the name of a Proc (its parameters and
// return type) is for the reader of the file only. A constant's value is a
// number, a hexadecimal or octal literal, or a string literal; any other value
// text is kept as a string literal.
#pragma once
#include <cstdint>
#include <string>

namespace kelm::platform {

// The first line of every type-library description.
constexpr const char* kTypeLibSignature = "KELM-TYPELIB 1";

// Writes the object description of the type library at typeLibPath to
// databasePath (replacing that file only once the whole text is written): the
// line "TypeLib=name, version, description", the line "GUID=...", then the
// kind lines in the order of the description, each name checked, a negative
// decimal value written as its 32-bit hexadecimal literal. Lines that are not
// well formed are left out. Returns 0, and writes nothing, for a file without
// the signature (a binary type library among them), a file that cannot be
// read, a description without a valid TypeLib or GUID line, or a database that
// cannot be written; non-zero when the file was written.
int32_t CreateODF(const std::string& typeLibPath, const std::string& databasePath);

}  // namespace kelm::platform
