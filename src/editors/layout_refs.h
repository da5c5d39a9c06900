// The references between the sections of a document layout and its output
// files and jump codes, kept valid while the section editor changes them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "template/records.h"

namespace kelm {

// One entry of the section editor's list of output files: the file name and the
// index the file had when the list was filled (0 for a file added since).
struct OutputFileEntry {
  std::string FileName;
  int32_t Origin = 0;
};

// The output files 1..LastRTFOutputFile as the section editor lists them.
std::vector<OutputFileEntry> OutputFileList(const DocumentLayout& layout);

// Makes entries the output files 1..n (LastRTFOutputFile = n): a file keeps its
// record (and so the path of its last output) under its new name; the records
// beyond the old LastRTFOutputFile, which only the help project lists, stay after
// them. Every section but editedSection is renumbered to follow its file; a
// section whose file is no longer listed writes to file 1; a section that named
// no output file (0, or beyond the old list) keeps its reference as it was.
// editedSection's file is the one the editor set from the new list.
void ReplaceOutputFiles(DocumentLayout& layout, const std::vector<OutputFileEntry>& entries, int32_t editedSection);

// The first section other than section whose jump code equals code without
// regard to case; 0 when none. An empty code (or one of blanks) is no jump code
// and duplicates nothing.
int32_t FindDuplicateJumpCode(const DocumentLayout& layout, int32_t section, const std::string& code);

}  // namespace kelm
