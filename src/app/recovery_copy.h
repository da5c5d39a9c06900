// The recovery copy of unsaved work, for a run that must end while nobody is
// there to answer the question about its unsaved changes (unattended, and asked
// to end by SIGTERM or by the desktop session): the work goes beside its own
// file under a name of its own, never over it.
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

// Settles what a recovery copy of the project projectFile (beside the file the
// links at that name lead to) left when its process was killed while writing
// it: the copy's analysis under its pending
// name ("Stock.kmb.unsaved.pending") takes its name when the copy names it,
// and is removed otherwise (the copy was not written, or names an earlier
// analysis). Its temporary files go with the cleanup of the folder
// (GetPut_DataToDisk). Never fails.
void SettleRecoveryCopy(const std::string& projectFile);

}  // namespace kelm
