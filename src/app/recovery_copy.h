// The recovery copies of unsaved work, for a run that must end without asking
// about its unsaved changes (asked to end by a signal, or by the desktop
// session while unattended): the work goes beside its own file under a name of
// its own, never over that file nor over an earlier copy (core/recovery_names.h
// names them). The next open of that file tells of every copy standing.
#pragma once
#include <string>

#include "core/recovery_names.h"

namespace kelm {

// Writes the work in CurrentData beside its file (the file the symbolic links
// at its name lead to, ini::WrittenAt, where a save writes it), as a new
// recovery copy: a project as its project file's copy ("Stock.kmd.unsaved",
// "Stock.kmd.2.unsaved", ...), with its analysis in a file of its own of the
// same number that the copy names (the copy of the name its own analysis file
// has, "Stock.kmb.unsaved"); a template alone as its template file's copy. The
// number is the first above those of the copies standing (their pending
// analysis too) at which nothing stands at either name; the files take
// their names only where nothing stands (platform::NewNamesOnly), so nothing
// that stands is ever written over, and nothing an earlier file of that name
// held is kept. The project, template and analysis files of the work are never
// written, and CurrentData is left as it is. Says in the error log what the
// write left standing: the copy and where its analysis is (at its name, or
// under its pending name when it could not take its name), a copy without its
// analysis, or that nothing could be written and why. An analysis written
// for a copy whose project file then could not be written is removed again
// (no copy names it). Returns the copy's path; "" when nothing was written
// (nothing loaded, no file name, or the write failed). Never fails.
std::string WriteRecoveryCopy();

// Writes the changed default template (DefaultData) beside its file as a new
// recovery copy, a template file ("Defaults.ini.unsaved", then
// "Defaults.ini.2.unsaved", ...), numbered and placed as above, which a person
// can rename to a template file of its own and load. Says in the error log
// where the copy went, or why it could not be written. Returns the copy's
// path; "" when nothing was written. Never fails.
std::string WriteDefaultTemplateRecoveryCopy();

// What a file whose copies are told of holds, which the note's advice names by
// its extension.
enum class RecoveryKind { kProject, kTemplate };

// Tells of the recovery copies standing beside file (a project or template file
// just opened, the project file a new project will be saved as, or the default
// template read at start-up): each copy's name and date, the newest first, and
// how to use one, in a message, or in the error log of an unattended run
// (NoStop). A project's copy whose analysis stands neither at its name nor
// under its pending name is marked "without its analysis". A copy is a plain
// file: a symbolic link at a copy's name is none. Says nothing where no copy
// stands. Never fails.
void TellOfRecoveryCopies(const std::string& file, RecoveryKind kind);

}  // namespace kelm
