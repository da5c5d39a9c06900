// The recovery copy of unsaved work, for a run that must end without asking
// about its unsaved changes (asked to end by SIGTERM, or by the desktop session
// while unattended): the work goes beside its own file under a name of its own,
// never over it. The next open of that file tells of the copy.
#pragma once
#include <string>

namespace kelm {

// The ending of a recovery copy's name.
inline constexpr const char* kRecoverySuffix = ".unsaved";

// The recovery copy of file: its name followed by ".unsaved", shortened where
// the file system takes no name that long (platform::SuffixedPath). Never fails.
std::string RecoveryCopyName(const std::string& file);

// Writes the work in CurrentData beside its file (the file the symbolic links
// at its name lead to, ini::WrittenAt, where a save writes it): a project
// as its project file's name followed by ".unsaved" ("Stock.kmd.unsaved"), with
// its analysis in a file of its own that the copy names ("Stock.kmb.unsaved");
// a template alone as its template file's name followed by ".unsaved" (each
// named by RecoveryCopyName). A link standing at such a name is replaced, and
// nothing an earlier file of that name held is kept.
// The project, template and analysis files of the work are never written, and
// CurrentData is left as it is. Says in the error log where the copy went, or
// that it could not be written and why.
// Returns the copy's path; "" when nothing was written (nothing loaded, no file
// name, or the write failed). Never fails.
std::string WriteRecoveryCopy();

// Writes the changed default template (DefaultData) beside its file as a
// template file: "Defaults.ini.unsaved" (RecoveryCopyName), which a person can
// rename to a template file of its own and load. A link standing there is
// replaced. Says in the error log where the copy went, or why it could not be
// written. Returns the copy's path; "" when nothing was written. Never fails.
std::string WriteDefaultTemplateRecoveryCopy();

// Tells of a recovery copy standing beside file (a project or template file just
// opened, or the default template read at start-up): its name, its date and how
// to use it, in a message, or in the error log of an unattended run (NoStop). A
// symbolic link at the copy's name is no copy. Says nothing where no copy
// stands. Never fails.
void TellOfRecoveryCopy(const std::string& file);

// Settles what a recovery copy of the project projectFile (beside the file the
// links at that name lead to) left when its process was killed while writing
// it: the copy's analysis under its pending
// name ("Stock.kmb.unsaved.pending") takes its name when the copy names it,
// and is removed otherwise (the copy was not written, or names an earlier
// analysis). Its temporary files go with the cleanup of the folder
// (GetPut_DataToDisk). Never fails.
void SettleRecoveryCopy(const std::string& projectFile);

}  // namespace kelm
