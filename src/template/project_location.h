// Where a project file's companions are when the project file is opened from
// another folder than the one it was saved in (a copied or moved project
// folder): the Visual Basic project and the VB data file are taken from the
// same places relative to the project file as they stood when it was saved,
// when they are there. Paths are "/"-separated; the relations are worked out on
// the text, with "." and ".." worked out as the system opens a name (a ".." after
// a symbolic link steps out of the folder it leads to), and where a folder is
// asked whether it is the same place.
#pragma once
#include <string>

#include "analysis/project_state.h"

namespace kelm::projloc {

// The folder a project file was saved in: storedFolder when the file holds one,
// else (files of older saves) the folder of the VB data file it names, when that
// name is absolute and namedAfterProject (a save named it after the project
// file, beside it, rather than the user choosing one elsewhere); "" when neither
// tells.
std::string SavedFolder(const std::string& storedFolder, const std::string& storedVBData, bool namedAfterProject);

// Whether savedIn is another place than folderNow: false when savedIn is "",
// when the two are the same text once "." and ".." are worked out, and when
// both stand and are the same folder reached by two paths. Never fails.
bool FolderMoved(const std::string& savedIn, const std::string& folderNow);

// The path that stands to folderNow as path stood to savedIn ("" when path or
// savedIn is not absolute).
std::string SamePlaceRelative(const std::string& path, const std::string& savedIn, const std::string& folderNow);

// A VB data file name as the project file in folder names it: a relative name
// is taken from that folder (never from the folder the program runs in).
std::string FromProjectFolder(const std::string& name, const std::string& folder);

// Moves the project to newProjectPath: its path and folder, and every file of
// it that stood in the old project's folder (or below it) to the same place
// below the new one.
void RebaseProject(ProjectState& state, const std::string& newProjectPath);

}  // namespace kelm::projloc
