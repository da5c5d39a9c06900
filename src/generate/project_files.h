// The files of the documented project, which no output of a run replaces.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kelm {

// The files of the documented project of CurrentData: its Visual Basic project
// file with the ".vbw" beside it; every file the project file lists now
// (sources, designers, resource file, related documents) and every file the
// analysis keeps, each with its companion binary file (".frx" for a ".frm",
// ".ctx" for a ".ctl", ".pgx" for a ".pag", ".dox" for a ".dob", ".dsx" for a
// ".dsr"); the project file (".kmd"), its VB data file (".kmb") and the
// template file in use. Paths as the file system's bytes, whether the files
// exist or not. Never fails (a project file that cannot be read lists nothing).
std::vector<std::string> DocumentedProjectFiles();

// The file among files that a file written at path would replace, judged by
// what the file system says each is, however it is reached: one that is the
// file at path (both exist and share device and inode, links followed: a hard
// link, a link to it, a folder reached by a link or a bind mount); or one whose
// name Windows takes for path's (SameFileOnWindows) in the same folder (device
// and inode of the folders, links followed; a folder that does not exist by its
// path resolved through its links). A file that is a link, leading to a file
// or to none, is also judged by the folder and name its last link names. ""
// when none. Never fails (what cannot be looked at is judged by its path).
std::string FileReplacedAmong(const std::vector<std::string>& files, const std::string& path);

// The run's own files of a mode into output (the help project path or the
// document, with its extension): in Hypertext mode the help project, the ".rtf"
// beside it and the ".cnt"; in Document mode the document.
std::vector<std::string> RunOwnFiles(int32_t mode, const std::string& output);

// The refusal of a run one of whose own files (RunOwnFiles) is a file of the
// documented project (DocumentedProjectFiles), naming that file (and the name
// the project gives it, when that is another); "" when none is. The run writes
// nothing then. Never fails.
std::string RunOwnFileOfProject(int32_t mode, const std::string& output);

}  // namespace kelm
