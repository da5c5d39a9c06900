// The help project file and the contents file, and a write to them that fails.
#include "generate/helpproject.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/shell.h"
#include "generate/generate_run.h"
#include "generate/genstate.h"
#include "generate/run_stop.h"
#include "generate/topics.h"
#include "generate_testing.h"
#include "platform/channels.h"
#include "platform/message_text.h"

namespace kelm {
namespace {

class HelpProjectTest : public testing::GenerateFixture {
 protected:
  void SetUp() override {
    GenerateFixture::SetUp();
    GenerationMode = kHypertext;
    hpj = outDir + "/My Help.hpj";
    for (DocSection& s : CurrentData.Layout.Sections) s.Include.Selected = -1;
    CurrentData.Settings.Output.HPJText = {"%ProjName% Help", "(c) me", ""};
    CurrentData.Settings.Paths[path::Bitmaps] = "%Project%/Bmps";
  }
  std::string Project() { return testing::ReadFile(hpj); }
  std::string hpj;
};

TEST_F(HelpProjectTest, OptionsWindowsFilesAndConfig) {
  DocumentLayout& l = CurrentData.Layout;
  l.RTFFiles[1].FullPath = outDir + "/Demo.rtf";
  l.RTFFiles[1].FileNumber = 1;  // the run has it open
  Write_HPJFile(hpj, 0);
  l.RTFFiles[1].FileNumber = 0;
  EXPECT_EQ(Project(),
            "[Options]\r\n"
            "ErrorLog=Help.Err\r\n"
            "Contents = \r\n"
            "TITLE=Demo Help\r\n"
            "COPYRIGHT=(c) me\r\n"
            "[Windows]\r\n"
            "main=,,,,(0,255,255),0\r\n"
            "[Files]\r\n" +
                outDir + "/Demo.rtf\r\n" +
                "[CONFIG]\r\n"
                "BrowseButtons()\r\n");
}

TEST_F(HelpProjectTest, ContentsCompressionBitmapsAndColours) {
  HelpTopics.assign(3, HelpTopic{});
  HelpTopics[2].ContextString = "Contents0";
  NumHelpTopics = 2;
  OutputOptions& o = CurrentData.Settings.Output;
  o.HPJFlags[hpj::Compression] = 1;
  o.HPJFlags[hpj::FTS] = 1;
  o.HPJFlags[hpj::SaveTextChanges] = 1;
  o.HPJFlags[hpj::WindowColor] = 255;
  o.HPJFlags[hpj::BannerColor] = 65536 * 128;
  std::filesystem::create_directories(projectDir + "/Bmps");
  Write_HPJFile(hpj, 2);
  const std::string text = Project();
  EXPECT_NE(text.find("Contents = Contents0\r\nCOMPRESS = 12 Hall Zeck\r\nTITLE=Demo Help\r\n"), std::string::npos);
  EXPECT_NE(text.find("BMROOT=" + projectDir + "/Bmps\r\n[Windows]\r\nmain=,,,(255,0,0),(0,0,128),0\r\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("FTS"), std::string::npos);
  // A system colour is no colour for the help window.
  o.HPJFlags[hpj::WindowColor] = static_cast<int32_t>(0x80000005u);
  o.HPJFlags[hpj::BannerColor] = 0;
  Write_HPJFile(hpj, 2);
  EXPECT_NE(Project().find("main=,,,,,0\r\n"), std::string::npos);
}

TEST_F(HelpProjectTest, FilesOfTheRun) {
  DocumentLayout& l = CurrentData.Layout;
  l.NumRTFFiles = 4;
  l.LastRTFOutputFile = 3;
  l.RTFFiles.resize(5);
  l.RTFFiles[4].FileName = "Extra.rtf";
  l.RTFFiles[4].FullPath = "/elsewhere/Extra.rtf";
  for (int i = 1; i <= 3; ++i) {
    l.RTFFiles[static_cast<size_t>(i)].FullPath = outDir + "/F" + std::to_string(i);
    l.RTFFiles[static_cast<size_t>(i)].FileNumber = static_cast<int16_t>(i);  // the run has them open
  }
  for (DocSection& s : l.Sections) s.RTFFile = 1;
  l.Sections[7].RTFFile = 3;
  l.Sections[8].RTFFile = 2;
  l.Sections[8].Include.Selected = 0;  // file 2 is named only by a section not in the run
  const auto files = [this] {
    Write_HPJFile(hpj, 0);
    const std::string text = Project();
    const size_t at = text.find("[Files]\r\n");
    return at == std::string::npos ? text : text.substr(at, text.find("[CONFIG]") - at);
  };
  EXPECT_EQ(files(), "[Files]\r\n" + outDir + "/F1\r\n" + outDir + "/F3\r\n/elsewhere/Extra.rtf\r\n");
  // A file the run could not open is not written, and not listed.
  l.RTFFiles[3].FileNumber = 0;
  EXPECT_EQ(files(), "[Files]\r\n" + outDir + "/F1\r\n/elsewhere/Extra.rtf\r\n");
  // Records beyond the files a run may write are listed as stored; one without a name is not.
  l.RTFFiles[3].FileNumber = 3;
  l.LastRTFOutputFile = 2;
  l.RTFFiles[3].FileName.clear();
  EXPECT_EQ(files(), "[Files]\r\n" + outDir + "/F1\r\n/elsewhere/Extra.rtf\r\n");
  for (RTFFile& f : l.RTFFiles) f.FileNumber = 0;
}

TEST_F(HelpProjectTest, ContentsFile) {
  HelpTopics.assign(8, HelpTopic{});
  auto topic = [](int k, int32_t section, const char* title, const char* ctx) {
    HelpTopics[k].SectionIndex = section;
    HelpTopics[k].Title = title;
    HelpTopics[k].ContextString = ctx;
  };
  topic(1, -1, "Contents", "Contents0");
  topic(2, -1, "Contents (1)", "Contents4");
  topic(3, 4, "Files", "C0003_Files");
  topic(4, 4, "frmMain", "C0004_frmMain");
  topic(5, 4, "modMain", "C0005_modMain");
  topic(6, 5, "", "C0006_");
  topic(7, 6, "Code", "C0007_Code");
  NumHelpTopics = 7;
  Write_CNTFile(hpj);
  EXPECT_EQ(testing::ReadFile(outDir + "/My Help.cnt"),
            ":Base My Help.hlp\r\n"
            ":Title Demo Help\r\n"
            "1 Contents\r\n"
            "2 Contents=Contents0@My Help.hlp\r\n"
            "1 Files\r\n"
            "2 Files=C0003_Files@My Help.hlp\r\n"
            "2 frmMain=C0004_frmMain@My Help.hlp\r\n"
            "2 modMain=C0005_modMain@My Help.hlp\r\n"
            "1 Code\r\n"
            "2 Code=C0007_Code@My Help.hlp\r\n");
  // A project path without an extension keeps its folder's name out of the derived names.
  std::filesystem::create_directories(outDir + "/v1.2");
  Write_CNTFile(outDir + "/v1.2/Help");
  EXPECT_EQ(testing::ReadFile(outDir + "/v1.2/Help.cnt").substr(0, 21), ":Base Help.hlp\r\n:Titl");
}

// A write that fails while the help project or the contents file is written (a
// full disk, a device error; in a line, or in the flush of the close) is told
// once whatever the answer, naming the file and the system's reason: the writer
// stops there and stops the run, says which file and why, and under the run's
// staging leaves no file behind.
TEST_F(HelpProjectTest, AFailedWriteIsToldOnceAndStopsTheRun) {
  struct Case {
    const char* writer;
    int failingWrite;  // -1: the flush of the close
    int error;
  };
  const Case cases[] = {{"hpj", 3, ENOSPC}, {"hpj", 12, EIO}, {"hpj", -1, ENOSPC}, {"cnt", 3, ENOSPC}, {"cnt", -1, EIO}};
  for (const Case& c : cases) {
    for (const int answer : {platform::mb::kAbort, platform::mb::kRetry, platform::mb::kIgnore}) {
      SCOPED_TRACE(std::string(c.writer) + " write " + std::to_string(c.failingWrite) + " answer " +
                   std::to_string(answer));
      const bool hpjWriter = std::string(c.writer) == "hpj";
      const std::string file = outDir + (hpjWriter ? "/My Help.hpj" : "/My Help.cnt");
      const std::string told = file + " could not be written: " + std::strerror(c.error);
      CancelFlag = false;
      front.asked.clear();
      front.ExpectButton(told, answer);
      RunStop stop;
      {
        OutputStaging staging;
        platform::SetChannelWriteFaultForTests(c.failingWrite, c.error);
        EXPECT_FALSE(hpjWriter ? Write_HPJFile(hpj, 0, &stop) : Write_CNTFile(hpj, &stop));
        platform::SetChannelWriteFaultForTests(0);
      }
      EXPECT_TRUE(front.queue.empty()) << "not told by name and reason";
      front.queue.clear();
      EXPECT_EQ(front.asked.size(), 1u) << "told more than once";
      EXPECT_TRUE(CancelFlag);
      EXPECT_EQ(stop.kind, RunStopKind::NotWritten);
      EXPECT_EQ(platform::MessageText(RunStopMessage(stop)), told);
      EXPECT_TRUE(std::filesystem::is_empty(outDir));
    }
  }
  EXPECT_TRUE(front.unexpected.empty()) << front.unexpected.front();
}

}  // namespace
}  // namespace kelm
