// Reading Visual Basic project files (".vbp" of versions 4 to 6, ".mak" of
// version 3) into the project record and its file list.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/records.h"

namespace kelm {

// File kinds 0..9: names, standard extensions (without dot), plurals and the
// extensions of their binary companion files (with dot).
extern std::array<std::string, 10> FileKindNames;
extern std::array<std::string, 10> FileKindExtensions;
extern std::array<std::string, 10> FileKindPlurals;
extern std::array<std::string, 10> FileKindCompanionExtensions;
// The project-file keys the reader recognises (1..70).
extern std::array<std::string, 71> ProjectKeyNames;
// The VB4 platform of the run: 1 16-bit, 2 32-bit, 0 not settled.
extern int32_t VB4Platform;

// The file-type and project-file keyword tables, built at start-up.
void InitProjectFileTables();
void InitProjectKeyTable();

// Fills every field of spec but CompanionExtension from its FullPath.
void ParseFileSpec(FileSpec& spec);

// Reads the project file named by project.File.FullPath into project and files
// (1-based, files[0] unused). False when the project cannot be read; the
// reasons are reported as the program's messages, once: the project file or a
// source at whose name nothing stands "doesn't exist", one that stands but
// cannot be read (a folder, a pipe, a device, no permission) "can't be read"
// with the system's reason. False too, with CancelFlag set, when an error in
// reading the project file or one of its files was answered Abort (the read
// stops there; CancelFlag is cleared when it starts).
bool GetVBProject(VBProjectRec& project, std::vector<ProjectFileRec>& files);

}  // namespace kelm
