// The recovery copies of unsaved work, for a run that must end without asking
// about its unsaved changes (asked to end by a signal, or by the desktop
// session while unattended): the work goes beside its own file under a name of
// its own, never over that file nor over an earlier copy (core/recovery_names.h
// names them). The next open of that file tells of every copy standing.
#pragma once
#include <functional>
#include <string>

#include "core/recovery_names.h"

namespace kelm {

// Writes the work in CurrentData beside its file (the file the symbolic links
// at its name lead to, ini::WrittenAt, where a save writes it), as a new
// recovery copy: a project as its project file's copy ("Stock.kmd.unsaved",
// "Stock.kmd.2.unsaved", ...), with its analysis in a file of its own of the
// same number that the copy names (the copy of the name its own analysis file
// has, "Stock.kmb.unsaved"); a template alone as its template file's copy.
//
// The number is the first above those of the copies standing (their pending
// analysis too) at which nothing stands at any of its names. Each name is
// claimed, in this order: the analysis's pending name, the copy, the
// analysis's own name; each takes its file only where nothing stands at that
// moment (platform::NewNamesOnly), so nothing that stands is ever written
// over, and nothing an earlier file of that name held is kept. When the
// pending name or the copy's was taken since the number was chosen (another
// program ending at the same time), the whole copy moves on to the next free
// number, its analysis written once and given the pending name of that number;
// when only the analysis's own name was taken, the copy stands with its
// analysis under its pending name, where a load of the copy finds it.
//
// A copy goes without its analysis only when the analysis could not be
// written (or the project file could not be written with it: that analysis,
// which no copy names, is removed again). The project, template and analysis
// files of the work are never written, and CurrentData is left as it is. Says
// in the error log what the write left standing: the copy and where its
// analysis is, a copy without its analysis, or that nothing could be written
// and why. Returns the copy's path; "" when nothing was written (nothing
// loaded, no file name, or the write failed). Never fails.
std::string WriteRecoveryCopy();

// Writes the changed default template (DefaultData) beside its file as a new
// recovery copy, a template file ("Defaults.ini.unsaved", then
// "Defaults.ini.2.unsaved", ...), numbered, claimed and placed as above, which
// a person can rename to a template file of its own and load. Says in the
// error log where the copy went, or why it could not be written. Returns the
// copy's path; "" when nothing was written. Never fails.
std::string WriteDefaultTemplateRecoveryCopy();

// Test aid, as the writers' fault hooks: told at each step of a copy's write
// at one number, with the copy's name: once the number is chosen, before any
// name is claimed; and once its analysis stands under its pending name, before
// the copy's name is claimed. What the pause does there (another program's
// copy written, a file made at a name) is what the write then finds. An empty
// pause (the default) is told nothing.
enum class RecoveryStep { kNumberChosen, kAnalysisPending };
using RecoveryPause = std::function<void(RecoveryStep step, const std::string& copy)>;
void SetRecoveryPauseForTests(RecoveryPause pause);

// What a file whose copies are told of holds, which the note's advice names by
// its extension.
enum class RecoveryKind { kProject, kTemplate };

// Tells of the recovery copies standing beside file (a project or template file
// just opened, the project file a new project will be saved as, or the default
// template read at start-up): each copy's name and date, the newest first, and
// how to use one, in a message, or in the error log of an unattended run
// (NoStop). A project's copy whose analysis stands neither at its name nor
// under its pending name is marked "without its analysis". A copy is a plain
// file: whatever else stands at a copy's name (a symbolic link, a folder, a
// pipe) is none, and is not mentioned. Says nothing where no copy stands.
// Never fails.
void TellOfRecoveryCopies(const std::string& file, RecoveryKind kind);

}  // namespace kelm
