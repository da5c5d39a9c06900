// Documents converted by LibreOffice: what a reader of the output sees.
#include <algorithm>
#include <filesystem>

#include "generate/genstate.h"
#include "generate/render.h"
#include "generate/topics.h"
#include "generate_testing.h"

namespace kelm {
namespace {

class LibreOfficeTest : public testing::GenerateFixture {
 protected:
  void SetUp() override {
    GenerateFixture::SetUp();
    if (!std::filesystem::exists("/usr/bin/soffice") || !std::filesystem::exists("/usr/bin/pdftotext"))
      GTEST_SKIP() << "LibreOffice or pdftotext is not installed";
    CurrentData.Layout.RTFFiles[1].FileName = "Demo.rtf";
  }
  static size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
  }
};

TEST_F(LibreOfficeTest, DocumentShowsTitlesNamesAndCode) {
  GenerationMode = kDocument;
  ASSERT_TRUE(RenderRTF(outDir, "", false));
  const std::string text = testing::ConvertWithLibreOffice(outDir + "/Demo.rtf", outDir);
  ASSERT_FALSE(text.empty()) << "the conversion failed";
  for (const char* expected :
       {"Demo Technical Documentation", "Contents", "To have Word replace these instructions", "File Summaries",
        "frmMain", "CCounter", "Purpose: Entry point and shared helpers", "863 Bytes in 41 Lines",
        "Checks the name typed by the user", "ValidateInput Summary", "Private Function ValidateInput(ByVal s As "
        "String) As Boolean", "' shows {3}", "Begin VB.Label lblInfo", "Public Sub Main()"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  // Escaped braces and tabs reach the reader as text, never as RTF words.
  EXPECT_EQ(text.find("\\tab"), std::string::npos);
  EXPECT_EQ(text.find("\\{"), std::string::npos);
}

// The default template's tables hold only their heading rows; once their rows
// enumerate the files and procedures (as a user sets them), a reader finds each
// name in them, a file's table listing only that file's procedures.
TEST_F(LibreOfficeTest, TablesWithRowsListTheNames) {
  GenerationMode = kDocument;
  const auto rows = [](int32_t kind, int32_t count) {
    Enumeration e;
    e.Enabled = -1;
    e.Kind = kind;
    e.Count = count;
    e.Labels.assign(static_cast<size_t>(count) + 1, std::string());
    e.Selected.assign(static_cast<size_t>(count) + 1, 0);
    e.Selected[1] = -1;
    return e;
  };
  ASSERT_TRUE(RenderRTF(outDir, "", false));
  const std::string before = testing::ConvertWithLibreOffice(outDir + "/Demo.rtf", outDir);
  auto& sections = CurrentData.Layout.Sections;
  sections[3].Topics[1].Contents[1].Rows = rows(1, 10);  // the files of each type
  sections[4].Topics[1].Contents[4].Rows = rows(4, 11);  // the procedures of each file
  ASSERT_TRUE(RenderRTF(outDir, "", false));
  const std::string after = testing::ConvertWithLibreOffice(outDir + "/Demo.rtf", outDir);
  ASSERT_FALSE(after.empty()) << "the conversion failed";
  for (const char* name : {"frmMain", "CCounter", "ValidateInput", "Main"})
    EXPECT_GT(Count(after, name), Count(before, name)) << name << "\n" << after;
  EXPECT_GT(Count(after, "Private Function"), Count(before, "Private Function"));
}

// The pages of a converted document (pdftotext ends each page with a form feed).
std::vector<std::string> Pages(const std::string& text) {
  std::vector<std::string> pages;
  for (size_t from = 0, end; (end = text.find('\f', from)) != std::string::npos; from = end + 1)
    pages.push_back(text.substr(from, end - from));
  return pages;
}

TEST_F(LibreOfficeTest, EveryPageOfADocumentHasContent) {
  CurrentData.Info.RunMode = 0;  // the sections of each run are those its output includes
  GenerationMode = kDocument;
  auto blankPages = [](const std::vector<std::string>& pages) {
    std::string blank;
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i].find_first_not_of(" \t\r\n") == std::string::npos) blank += " " + std::to_string(i + 1);
    return blank;
  };
  // The default template: the contents instructions and one page per topic, one of them landscape.
  ASSERT_TRUE(RenderRTF(outDir, "", false));
  std::vector<std::string> pages = Pages(testing::ConvertWithLibreOffice(outDir + "/Demo.rtf", outDir));
  ASSERT_FALSE(pages.empty()) << "the conversion failed";
  EXPECT_EQ(blankPages(pages), "");
  EXPECT_EQ(pages.size(), static_cast<size_t>(NumHelpTopics) + 1);
  EXPECT_NE(pages[1].find("Demo Technical Documentation"), std::string::npos) << pages[1];
  // A landscape section alone: its first page holds its first topic.
  for (int32_t i = 1; i <= 8; ++i) CurrentData.Layout.Sections[static_cast<size_t>(i)].Include.Output = 2;
  ASSERT_TRUE(RenderRTF(outDir, "", false));
  pages = Pages(testing::ConvertWithLibreOffice(outDir + "/Demo.rtf", outDir));
  ASSERT_FALSE(pages.empty()) << "the conversion failed";
  EXPECT_EQ(blankPages(pages), "");
  EXPECT_EQ(pages.size(), static_cast<size_t>(NumHelpTopics));
  EXPECT_NE(pages[0].find("Executable Code"), std::string::npos) << pages[0];
}

TEST_F(LibreOfficeTest, HelpTopicsHideTheirJumpTargets) {
  GenerationMode = kHypertext;
  DocumentLayout& l = CurrentData.Layout;
  l.Sections.resize(2);
  l.NumSections = 1;
  DocSection& s = l.Sections[1];
  s.JumpCode = "Files";
  s.Subtopics.Enabled = -1;
  s.Subtopics.Kind = 1;
  s.Subtopics.Count = 1;
  s.Subtopics.Labels = {"", "All"};
  s.Subtopics.Selected = {0, -1};
  s.Topics[1].Title = "%FileClass%";
  s.Topics[1].TitleStyle = 3;
  TopicContent& c = s.Topics[1].Contents[1];
  s.Topics[1].ContentCount = 1;
  c.Styles = {4, 1};
  c.Texts[1] = "Back to [JMP J Files_Main every file].";
  ASSERT_TRUE(RenderRTF(outDir + "/Demo.hpj", "", false));
  const std::string text = testing::ConvertWithLibreOffice(outDir + "/Demo.rtf", outDir);
  ASSERT_FALSE(text.empty()) << "the conversion failed";
  EXPECT_NE(text.find("Back to every file."), std::string::npos) << text;
  EXPECT_NE(text.find("modMain"), std::string::npos);
  // The main topic's context string stands in its own footnote only: the four jumps to it stay hidden.
  EXPECT_EQ(Count(testing::ReadFile(outDir + "/Demo.rtf"), "C0001_"), 5u);
  EXPECT_EQ(Count(text, "C0001_"), 1u) << text;
}

}  // namespace
}  // namespace kelm
