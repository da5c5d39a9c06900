// The names of the files the program keeps for a person: the recovery copies
// of work that had to end unsaved and their analysis ("NAME.unsaved",
// "NAME.2.unsaved", ...), and the pending file an analysis is written under
// before it takes its name ("NAME.unsaved.pending"). Such a name only ever
// takes a file where nothing stands: the writers of this folder
// (AtomicWriteFile, RenameFile, AppendToFile, OpenPlainFileToWrite) create a
// file there, or give a pending analysis its name there, and refuse anything
// else with EEXIST, leaving what stands as it was; a write that follows the
// symbolic links at a name never reaches such a file through them
// (WrittenThrough in links.h): the link itself is replaced. Only a person
// renames or removes a kept file.
#pragma once
#include <string>
#include <string_view>

namespace kelm::platform {

// Every recovery copy's name ends so.
inline constexpr char kRecoverySuffix[] = ".unsaved";
// A pending file's name ends so (the pending analysis of a copy too).
inline constexpr char kPendingSuffix[] = ".pending";

// Whether the last name of path is a kept file's: it ends in ".unsaved" or
// ".unsaved.pending". Never fails.
bool IsKeptName(std::string_view path);

// Whether something stands (a file, a folder, a link, whatever it leads to) at
// the kept name path, which a write must then leave alone; false for a name
// that is not a kept file's. A name that cannot be looked at counts as taken.
// Never fails.
bool KeptNameTaken(const std::string& path);

}  // namespace kelm::platform
