// The output files and jump codes of the sections: replacing the file list
// keeps every section on a listed file, and jump-code duplicates ignore case
// but never match an empty code.
#include "editors/layout_refs.h"

#include <gtest/gtest.h>

namespace kelm {
namespace {

DocumentLayout Layout(const std::vector<int32_t>& sectionFiles, const std::vector<std::string>& files,
                      int32_t lastOutputFile) {
  DocumentLayout l;
  l.Sections.resize(sectionFiles.size() + 1);
  for (size_t s = 0; s < sectionFiles.size(); ++s) l.Sections[s + 1].RTFFile = sectionFiles[s];
  l.NumSections = static_cast<int32_t>(sectionFiles.size());
  l.RTFFiles.resize(files.size() + 1);
  for (size_t i = 0; i < files.size(); ++i) {
    l.RTFFiles[i + 1].FileName = files[i];
    l.RTFFiles[i + 1].FullPath = "/out/" + files[i];
  }
  l.NumRTFFiles = static_cast<int32_t>(files.size());
  l.LastRTFOutputFile = lastOutputFile;
  return l;
}

std::vector<int32_t> SectionFiles(const DocumentLayout& l) {
  std::vector<int32_t> files;
  for (int32_t s = 1; s <= l.NumSections; ++s) files.push_back(l.Sections[static_cast<size_t>(s)].RTFFile);
  return files;
}

std::vector<std::string> FileNames(const DocumentLayout& l) {
  std::vector<std::string> names;
  for (int32_t i = 1; i <= l.NumRTFFiles; ++i) names.push_back(l.RTFFiles[static_cast<size_t>(i)].FileName);
  return names;
}

TEST(LayoutRefsTest, ReplacingTheFileListRenumbersTheSections) {
  struct Case {
    const char* what;
    std::vector<OutputFileEntry> entries;
    std::vector<int32_t> sectionFiles;  // after, for sections on files 1, 2, 3, 4, 0, 9 before (a reference
                                        // to no output file is left as it is)
    std::vector<std::string> files;     // after
    int32_t last;
  };
  const Case cases[] = {
      {"unchanged", {{"Main", 1}, {"B.rtf", 2}, {"C.rtf", 3}, {"D.rtf", 4}}, {1, 2, 3, 4, 0, 9},
       {"Main", "B.rtf", "C.rtf", "D.rtf", "Help.rtf"}, 4},
      {"file 2 deleted", {{"Main", 1}, {"C.rtf", 3}, {"D.rtf", 4}}, {1, 1, 2, 3, 0, 9},
       {"Main", "C.rtf", "D.rtf", "Help.rtf"}, 3},
      {"renamed and added", {{"Main", 1}, {"Bee.rtf", 2}, {"New.rtf", 0}, {"C.rtf", 3}, {"D.rtf", 4}},
       {1, 2, 4, 5, 0, 9}, {"Main", "Bee.rtf", "New.rtf", "C.rtf", "D.rtf", "Help.rtf"}, 5},
      {"one entry twice", {{"Main", 1}, {"B.rtf", 2}, {"B2.rtf", 2}}, {1, 2, 1, 1, 0, 9},
       {"Main", "B.rtf", "B2.rtf", "Help.rtf"}, 3},
      {"only the main file", {{"Main", 1}}, {1, 1, 1, 1, 0, 9}, {"Main", "Help.rtf"}, 1},
  };
  for (const Case& c : cases) {
    // Help.rtf stands beyond the last output file: only the help project lists it.
    DocumentLayout l = Layout({1, 2, 3, 4, 0, 9}, {"Main", "B.rtf", "C.rtf", "D.rtf", "Help.rtf"}, 4);
    ReplaceOutputFiles(l, c.entries, 0);
    EXPECT_EQ(SectionFiles(l), c.sectionFiles) << c.what;
    EXPECT_EQ(FileNames(l), c.files) << c.what;
    EXPECT_EQ(l.LastRTFOutputFile, c.last) << c.what;
    EXPECT_EQ(l.RTFFiles.back().FullPath, "/out/Help.rtf") << c.what;
  }
  // A kept file keeps the path of its last output; a new one has none.
  DocumentLayout l = Layout({1, 3}, {"Main", "B.rtf", "C.rtf"}, 3);
  ReplaceOutputFiles(l, {{"Main", 1}, {"See.rtf", 3}, {"New.rtf", 0}}, 0);
  EXPECT_EQ(l.RTFFiles[2].FullPath, "/out/C.rtf");
  EXPECT_EQ(l.RTFFiles[3].FullPath, "");
  EXPECT_EQ(SectionFiles(l), (std::vector<int32_t>{1, 2}));
  // The edited section's file is the one the editor chose from the new list.
  l = Layout({3, 3}, {"Main", "B.rtf", "C.rtf"}, 3);
  ReplaceOutputFiles(l, {{"Main", 1}, {"C.rtf", 3}, {"B.rtf", 2}}, 2);
  EXPECT_EQ(SectionFiles(l), (std::vector<int32_t>{2, 3}));
  // Counts beyond the records held are taken as far as records stand.
  l = Layout({2}, {"Main", "B.rtf"}, 7);
  l.NumRTFFiles = 9;
  ReplaceOutputFiles(l, {{"Main", 1}, {"B.rtf", 2}}, 0);
  EXPECT_EQ(l.NumRTFFiles, 2);
  EXPECT_EQ(SectionFiles(l), (std::vector<int32_t>{2}));
  EXPECT_EQ(OutputFileList(l).size(), 2u);
}

TEST(LayoutRefsTest, EmptyJumpCodesAreNoDuplicates) {
  DocumentLayout l;
  l.Sections.resize(5);
  l.NumSections = 4;
  const char* codes[] = {"", "Main", "", "files", ""};
  for (int s = 1; s <= 4; ++s) l.Sections[static_cast<size_t>(s)].JumpCode = codes[s];
  struct Case {
    int32_t section;
    std::string code;
    int32_t duplicate;
  };
  const Case cases[] = {
      {1, "", 0},     {2, "", 0},      {1, "   ", 0},  {3, "MAIN", 1}, {1, "Main", 0},
      {4, "Files", 3}, {3, "Files", 0}, {0, "main", 1}, {2, "Other", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindDuplicateJumpCode(l, c.section, c.code), c.duplicate) << c.section << " " << c.code;
}

}  // namespace
}  // namespace kelm
