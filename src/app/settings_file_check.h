// Whether a file may be used as the settings file, which the settings are
// written into at exit: the file named with /INI, or the program's own.
#pragma once
#include <string>

namespace kelm {

// "" when the file may be the settings file; otherwise why not, as the opening
// of a message: the path (with the file it leads to, for a symbolic link),
// " can't be used as the settings file: " and the reason. Never fails.
//
// A file is taken only when it is a settings file: every section it holds is
// one of a settings file's own, and it holds nothing else but blank lines,
// comment lines and the keys of those sections (an empty file counts). A name
// at which nothing stands (and no link) is taken too: it is created with the
// defaults at exit. Refused, whatever the rest: a symbolic link that leads to
// no file; a folder or anything else that is no file that can be read; a name,
// or a link's file, that the program keeps for a recovery copy (ending in
// ".unsaved" or ".unsaved.pending", platform::IsKeptName), or with the
// extension of another of the program's files or of a Visual Basic file; the program's own data files in its folder (the default
// template, the font table, the reserved words list, the help file, the error
// log, the registry export), compared as the same file after links are
// followed; and any file in the folder of the object databases (the program's
// "odf" folder, or the OLELibrary folder the file names). A symbolic link is
// judged by the file it points to.
std::string NotASettingsFile(const std::string& path);

// The same for the program's own settings file (KELM.INI in its folder, the
// one used without /INI), a name the program derives: "" when it may be used,
// else the path, " can't be used as the settings file: " and why. What stands
// at the name is judged as it is, a link not followed: nothing, a symbolic
// link (replaced by a file at the first save, never written through) or a
// plain file that opens for reading is taken. Refused: a folder ("it is a
// folder"), a pipe, socket or device ("it is not a plain file"), a plain file
// that does not open for reading and a name that cannot be looked up (the
// system's reason). Nothing is read and nothing blocks: the file is opened
// without blocking and judged on the handle. Never fails.
std::string NotAProgramSettingsFile(const std::string& path);

}  // namespace kelm
