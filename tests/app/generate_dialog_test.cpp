// The Generate dialog on the sample project: the overwrite prompt, the section picker run once before anything
// is written, the help-project extension, old output replaced only by a completed run and only under this run's
// names, a file the run could not open or write named on the action label, a template's output entries a run cannot write refused (a received one naming the project's own files
// beside it among them), help project names the template's output files take refused, a run whose own file is a
// file of the project refused, a user's files beside the output kept, what a killed run set aside put back by the
// next (or named with the copy it is kept under when it cannot be), refused folders, the post-processing program
// started with an argument list and its exit status shown until the next attempt, and the dialog's own keys, help
// topic, browse start and options placement.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QElapsedTimer>
#include <QListWidget>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

#include "app/dialog_base.h"
#include "app/file_commands.h"
#include "app/generate_dialog.h"
#include "app/help.h"
#include "app/mainwindow.h"
#include "app/section_picker.h"
#include "app_testing.h"
#include "core/files.h"
#include "core/shell.h"
#include "durable_writes.h"
#include "generate/generate_run.h"
#include "generate/genstate.h"
#include "generate/generation_setup.h"
#include "generate/helpproject.h"
#include "generate/topics.h"
#include "template/files.h"
#include "platform/message_text.h"
#include "platform/system.h"
#include "platform/channels.h"
#include "platform/ini.h"
#include "template/records.h"
#include "unprivileged.h"

namespace kelm {
namespace {

constexpr const char* kOld = "old output";

class GenerateDialogTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    ASSERT_EQ(LoadFile(Sample("StockKeeper.kmd")), 1);
    CurrentSettings().General[gen::ShowBMPWarning] = 0;
    CurrentData.Info.RunMode = 0;  // Nonstop: no section picker unless a test asks for it
    for (int mode = kDocument; mode <= kHypertext; ++mode) {
      SetProcessing(mproc::OverwritePrompt, mode, 0);
      SetProcessing(mproc::PostProcessing, mode, 0);
    }
    std::filesystem::create_directories(out.File("docs"));
    std::filesystem::create_directories(out.File("help"));
  }
  void TearDown() override {
    GenerationMode = kDocument;
    AppFixture::TearDown();
  }
  static void SetProcessing(int key, int mode, int32_t value) {
    CurrentData.Settings.Output.Processing[static_cast<size_t>(key * 2 + mode)] = value;
  }
  // Opens the dialog on the mode's tab with the output file and presses Generate, then Done (the scripts
  // queued before are those of the dialogs it opens); the action label after the run.
  std::string GenerateThrough(int mode, const std::string& output) {
    ScopedDialogRunner runner(&dialogs);
    std::string action;
    dialogs.queue.emplace_front("frmGenerate", [mode, &action](DialogBase& d) {
      d.SelectTab(mode);
      d.PressCommand(gencmd::Generate);
      action = platform::MessageText(static_cast<frmGenerate&>(d).ActionText());
      d.PressCommand(gencmd::Done);
    });
    std::array<std::string, 2> files{out.File("docs/unused.rtf"), out.File("help/unused.hpj")};
    files[static_cast<size_t>(mode)] = output;
    RunGenerateDialog(files);
    return action;
  }
  static bool IsRtf(const std::string& path) { return testing::ReadFile(path).rfind("{\\rtf1", 0) == 0; }
  // The names of the files in a folder, sorted.
  static std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The old output of a mode in its folder: the files a run of "Stock" writes, each holding kOld.
  std::vector<std::string> WriteOldOutput(int mode) {
    const std::vector<std::string> names =
        mode == kDocument ? std::vector<std::string>{"Stock.rtf"} : std::vector<std::string>{"Stock.cnt", "Stock.hpj", "Stock.rtf"};
    for (const std::string& name : names) testing::WriteFile(Folder(mode) + "/" + name, kOld);
    return names;
  }
  std::string Folder(int mode) const { return out.File(mode == kDocument ? "docs" : "help"); }
  std::string Output(int mode) const { return Folder(mode) + (mode == kDocument ? "/Stock.rtf" : "/Stock.hpj"); }
  // Every file listed holds kOld and the folder holds nothing else (but notes.txt).
  void ExpectOldOutputOnly(int mode, const std::vector<std::string>& old) {
    std::vector<std::string> want = old;
    want.push_back("notes.txt");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(Listing(Folder(mode)), want);
    for (const std::string& name : old) EXPECT_EQ(testing::ReadFile(Folder(mode) + "/" + name), kOld) << name;
  }

  testing::TempDir out;
  ScriptedDialogs dialogs;
};

TEST_F(GenerateDialogTest, OverwritePromptNoKeepsTheFileYesWritesIt) {
  const std::string rtf = out.File("docs/Stock.rtf");
  testing::WriteFile(rtf, kOld);
  SetProcessing(mproc::OverwritePrompt, kDocument, 1);
  front.ExpectButton("Stock.rtf already exists: Overwrite it?", platform::mb::kNo);
  GenerateThrough(kDocument, rtf);
  EXPECT_EQ(testing::ReadFile(rtf), kOld);

  front.ExpectButton("Stock.rtf already exists: Overwrite it?", platform::mb::kYes);
  GenerateThrough(kDocument, rtf);
  EXPECT_TRUE(IsRtf(rtf));
  EXPECT_TRUE(dialogs.unexpected.empty());
}

TEST_F(GenerateDialogTest, CancelInTheSectionPickerKeepsTheOldOutput) {
  CurrentData.Info.RunMode = 1;
  CurrentSettings().General[gen::NoStop] = 0;
  CurrentData.Settings.General[gen::NoStop] = 0;
  const std::string rtf = out.File("docs/Stock.rtf");
  testing::WriteFile(rtf, kOld);
  // Both the Cancel button and the close box cancel.
  dialogs.Expect("frmSections", [](DialogBase& d) { d.PressCommand(cmdidx::Cancel); });
  GenerateThrough(kDocument, rtf);
  EXPECT_EQ(testing::ReadFile(rtf), kOld);
  dialogs.Expect("frmSections", [](DialogBase& d) { d.close(); });
  GenerateThrough(kDocument, rtf);
  EXPECT_EQ(testing::ReadFile(rtf), kOld);

  // OK with one section ticked: the run goes on, once, with that choice.
  int lines = 0;
  dialogs.Expect("frmSections", [&lines](DialogBase& d) {
    d.PressCommand(pickcmd::SelectNone);
    auto* list = ctl<QListWidget>(&d, "lstSections");
    lines = list->count();
    list->item(0)->setCheckState(Qt::Checked);
    d.PressCommand(cmdidx::OK);
  });
  GenerateThrough(kDocument, rtf);
  EXPECT_TRUE(IsRtf(rtf));
  ASSERT_GT(lines, 1);
  EXPECT_NE(SectionAt(1)->Include.Selected, 0);
  EXPECT_EQ(SectionAt(2)->Include.Selected, 0);
  EXPECT_EQ(std::count(dialogs.shown.begin(), dialogs.shown.end(), "frmSections"), 3);
  EXPECT_TRUE(dialogs.unexpected.empty());
}

TEST_F(GenerateDialogTest, HelpProjectGetsItsExtensionBeforeNamesAreDerived) {
  // Without the rule, "Manual" would lose its last three letters: "Mancnt", "Manrtf".
  testing::WriteFile(out.File("help/Mancnt"), kOld);
  testing::WriteFile(out.File("help/Manual.cnt"), kOld);
  GenerateThrough(kHypertext, out.File("help/Manual"));
  EXPECT_TRUE(FileExists(out.File("help/Manual.hpj")));
  EXPECT_TRUE(IsRtf(out.File("help/Manual.rtf")));
  EXPECT_EQ(testing::ReadFile(out.File("help/Mancnt")), kOld);
  EXPECT_NE(testing::ReadFile(out.File("help/Manual.cnt")), kOld);
  EXPECT_EQ(HelpProjectPath("a/b.HPJ"), "a/b.HPJ");
  EXPECT_EQ(HelpProjectPath("a.b/help"), "a.b/help.hpj");
}

// A disk that fails during the run (full at the first write, in the middle, or
// while the last buffered bytes are flushed; a device error): the error is told
// once, naming the file and the system's reason, whatever the answer; the run
// stops, the action label says why, no output of the run is left and the old
// output and other files of the folder stay byte for byte.
TEST_F(GenerateDialogTest, AFailingDiskIsToldOnceAndLeavesTheOldOutput) {
  struct Case {
    int mode;
    int failingWrite;  // -1: the flush of a close
    int error;
    const char* file;  // the file told
  };
  const Case cases[] = {{kDocument, 1, ENOSPC, "Stock.rtf"},   {kDocument, 300, ENOSPC, "Stock.rtf"},
                        {kDocument, -1, ENOSPC, "Stock.rtf"},  {kDocument, 300, EIO, "Stock.rtf"},
                        {kHypertext, 1, ENOSPC, "Stock.rtf"},  {kHypertext, 300, ENOSPC, "Stock.rtf"},
                        {kHypertext, -1, ENOSPC, "Stock.hpj"}, {kHypertext, 300, EIO, "Stock.rtf"}};
  for (const Case& c : cases) {
    for (const int answer : {platform::mb::kAbort, platform::mb::kIgnore, platform::mb::kRetry}) {
      for (const bool withOldOutput : {false, true}) {
        SCOPED_TRACE(std::to_string(c.mode) + " write " + std::to_string(c.failingWrite) + " " + std::strerror(c.error) +
                     " answer " + std::to_string(answer) + (withOldOutput ? " over old output" : ""));
        const std::string folder = Folder(c.mode);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        testing::WriteFile(folder + "/notes.txt", kOld);
        const std::vector<std::string> old = withOldOutput ? WriteOldOutput(c.mode) : std::vector<std::string>{};
        const std::string told = folder + "/" + c.file + " could not be written: " + std::strerror(c.error);
        front.ExpectButton(told, answer);
        front.asked.clear();
        platform::SetChannelWriteFaultForTests(c.failingWrite, c.error);
        const std::string action = GenerateThrough(c.mode, Output(c.mode));
        platform::SetChannelWriteFaultForTests(0);
        EXPECT_TRUE(front.queue.empty()) << "the error was not told";
        EXPECT_EQ(front.asked.size(), 1u) << "told more than once";
        EXPECT_TRUE(front.unexpected.empty()) << front.unexpected.front();
        front.queue.clear();
        front.unexpected.clear();
        EXPECT_EQ(action, "Output cancelled: " + told);
        ExpectOldOutputOnly(c.mode, old);
      }
    }
  }
}

// An output file the run cannot open (put into the layout past the template
// reader: output file 2 naming, in another case, the file of output file 3,
// which a section before it opened) is told; the run goes on when told to but
// is not complete: nothing is put in place, and the action label says which
// file and why.
TEST_F(GenerateDialogTest, AnOutputFileTheRunCannotOpenIsNamedOnTheActionLabel) {
  DocumentLayout& layout = CurrentData.Layout;
  layout.Sections[1].RTFFile = 3;
  layout.Sections[5].RTFFile = 2;
  layout.RTFFiles[2].FileName = "CODE.rtf";
  const std::string folder = Folder(kHypertext);
  testing::WriteFile(folder + "/notes.txt", kOld);
  const std::vector<std::string> old = WriteOldOutput(kHypertext);
  const std::string refusal = "CODE.rtf names the same file as Code.rtf, already an output file of this run";
  front.ExpectButton(refusal, platform::mb::kIgnore);
  const std::string action = GenerateThrough(kHypertext, Output(kHypertext));
  EXPECT_TRUE(front.queue.empty()) << "not told";
  EXPECT_EQ(action, "Output cancelled: " + folder + "/CODE.rtf could not be opened: " + refusal);
  ExpectOldOutputOnly(kHypertext, old);
  EXPECT_TRUE(front.unexpected.empty()) << front.unexpected.front();
}

// The new output takes the place of the old one file by file; when one of those
// steps fails, every file is put back as it was.
TEST_F(GenerateDialogTest, AFailureWhilePuttingTheOutputInPlaceKeepsTheOldOutput) {
  for (const int mode : {kDocument, kHypertext}) {
    testing::WriteFile(Folder(mode) + "/notes.txt", kOld);
    const std::vector<std::string> old = WriteOldOutput(mode);
    // Each new file is flushed to the disk, each old one set aside, then each new
    // one renamed: every step may fail.
    const int steps = mode == kDocument ? 3 : 9;
    for (int failing = 1; failing <= steps; ++failing) {
      SCOPED_TRACE(std::to_string(mode) + " step " + std::to_string(failing));
      front.ExpectButton("cannot be replaced.", platform::mb::kOK);
      SetStagingFaultForTests(failing);
      GenerateThrough(mode, Output(mode));
      SetStagingFaultForTests(0);
      EXPECT_TRUE(front.queue.empty()) << "the failure was not told";
      front.queue.clear();
      ExpectOldOutputOnly(mode, old);
    }
    GenerateThrough(mode, Output(mode));
    EXPECT_TRUE(IsRtf(Folder(mode) + "/Stock.rtf"));
    EXPECT_NE(testing::ReadFile(Output(mode)), kOld);
  }
  EXPECT_TRUE(front.unexpected.empty()) << front.unexpected.front();
}

// Cancel pressed while the run goes on: the old output stays as it was.
TEST_F(GenerateDialogTest, CancelDuringTheRunKeepsTheOldOutput) {
  for (const int mode : {kDocument, kHypertext}) {
    SCOPED_TRACE(mode);
    testing::WriteFile(Folder(mode) + "/notes.txt", kOld);
    const std::vector<std::string> old = WriteOldOutput(mode);
    front.ExpectButton("Please confirm: you want to cancel document generation?", platform::mb::kYes);
    ScopedDialogRunner runner(&dialogs);
    std::string action;
    dialogs.Expect("frmGenerate", [&](DialogBase& d) {
      d.SelectTab(mode);
      // The run waits once while it sets up its progress bar: the click on Cancel comes then.
      platform::SetWaitForTests([&d](int32_t) {
        if (GenerateProgress.form) d.PressCommand(gencmd::Generate);
      });
      d.PressCommand(gencmd::Generate);
      platform::SetWaitForTests({});
      action = static_cast<frmGenerate&>(d).ActionText();
      d.PressCommand(gencmd::Done);
    });
    frmGenerate dialog;
    dialog.SetOutputFile(mode, Output(mode));
    dialog.ShowModal();
    EXPECT_TRUE(front.queue.empty()) << "Cancel was not asked about";
    front.queue.clear();
    EXPECT_EQ(action, "Output cancelled");
    ExpectOldOutputOnly(mode, old);
  }
  EXPECT_TRUE(dialogs.unexpected.empty());
}

// The label is drawn a few times a second, not at every topic: the run does not
// stop to wait for each one (the only wait is while the progress bar is set up).
TEST_F(GenerateDialogTest, TheRunDoesNotWaitAtEveryTopic) {
  int waits = 0;
  platform::SetWaitForTests([&waits](int32_t) {
    if (GenerateProgress.form) ++waits;
  });
  GenerateThrough(kHypertext, Output(kHypertext));
  platform::SetWaitForTests({});
  EXPECT_GT(NumHelpTopics, 20);
  EXPECT_LE(waits, 2);
  EXPECT_TRUE(IsRtf(Folder(kHypertext) + "/Stock.rtf"));
}

TEST_F(GenerateDialogTest, NoSectionTickedInThePickerGeneratesNothing) {
  CurrentData.Info.RunMode = 1;
  CurrentSettings().General[gen::NoStop] = 0;
  CurrentData.Settings.General[gen::NoStop] = 0;
  testing::WriteFile(Folder(kDocument) + "/notes.txt", kOld);
  const std::vector<std::string> old = WriteOldOutput(kDocument);
  dialogs.Expect("frmSections", [](DialogBase& d) {
    d.PressCommand(pickcmd::SelectNone);
    d.PressCommand(cmdidx::OK);
  });
  front.ExpectButton(kNoSectionSelected, platform::mb::kOK);
  GenerateThrough(kDocument, Output(kDocument));
  EXPECT_TRUE(front.queue.empty()) << "nothing was said";
  ExpectOldOutputOnly(kDocument, old);
  for (int32_t i = 1; i <= SectionUpperBound(); ++i) EXPECT_EQ(SectionAt(i)->Include.Selected, 0) << i;
  EXPECT_TRUE(dialogs.unexpected.empty());
}

TEST_F(GenerateDialogTest, StoredPathsOutsideTheFolderAreLeftAlone) {
  testing::TempDir elsewhere;
  const std::string stored = elsewhere.File("precious.rtf");
  testing::WriteFile(stored, kOld);
  for (RTFFile& f : CurrentData.Layout.RTFFiles) f.FullPath = stored;
  if (CurrentData.Layout.RTFFiles.size() > 2) CurrentData.Layout.RTFFiles[2].FileName = "../../precious.rtf";
  front.ExpectButton("Output file 2 names a file outside the output folder (\"../../precious.rtf\")",
                     platform::mb::kIgnore);
  GenerateThrough(kHypertext, out.File("help/Stock.hpj"));
  GenerateThrough(kDocument, out.File("docs/Stock.rtf"));
  EXPECT_EQ(testing::ReadFile(stored), kOld);
  EXPECT_TRUE(IsRtf(out.File("docs/Stock.rtf")));
}

// The topics of an RTF file, each up to its page break (the first with the file's header).
std::vector<std::string> Topics(const std::string& rtf) {
  std::vector<std::string> topics;
  size_t from = 0;
  for (size_t at; (at = rtf.find("\\page", from)) != std::string::npos; from = at + 5) topics.push_back(rtf.substr(from, at - from));
  topics.push_back(rtf.substr(from));
  return topics;
}

// A template passed on by someone else with an output file entry a run cannot
// write, and a section sent to it: a name that climbs out of the help folder onto
// the project's form, one naming the file of another entry in another case, an
// entry of blanks, a name too long for a folder entry. The entry is refused when
// the template is read (told once, naming it), its section goes to the first
// file, and the help output is a clean run's, topic by topic; the project's
// files and a user's file in the help folder stay byte for byte.
TEST_F(GenerateDialogTest, ATemplateSendsNoOutputToAFileItCannotWrite) {
  struct Case {
    std::string entry;
    const char* told;
  };
  const Case cases[] = {
      {"../../frmMain.frm,,", "RTFFile3 of [DocumentLayout] names a file outside the output folder (\"../../frmMain.frm\")"},
      {"formdef.RTF,,", "RTFFile3 of [DocumentLayout] names the file of RTFFile2 (\"formdef.RTF\", \"FormDef.rtf\")"},
      {"   ", "RTFFile3 of [DocumentLayout] holds no file name"},
      {std::string(300, 'c') + ".rtf,,", "RTFFile3 of [DocumentLayout] names a file whose name is too long"},
  };
  std::map<std::string, std::string> project;
  for (const auto& entry : std::filesystem::directory_iterator(sampleDir->File("")))
    if (entry.is_regular_file()) project[entry.path().string()] = testing::ReadFile(entry.path().string());
  ASSERT_TRUE(project.count(Sample("frmMain.frm")));
  // The clean run: a section sent to FormDef.rtf, all others to the first file.
  CurrentData.Layout.Sections[5].RTFFile = 2;
  const std::string clean = out.File("Clean.kmt");
  ASSERT_EQ(GetPut_DataToDisk(1, CurrentData, clean, kTemplateFile, 0, 0), kTemplateFile);
  CurrentData.Layout.Sections[1].RTFFile = 3;
  const std::string shared = out.File("Shared.kmt");
  ASSERT_EQ(GetPut_DataToDisk(1, CurrentData, shared, kTemplateFile, 0, 0), kTemplateFile);
  const std::string text = testing::ReadFile(shared);
  const std::string entry = "RTFFile3=Code.rtf,,";
  ASSERT_NE(text.find(entry), std::string::npos);
  // Each run writes StockKeeper.hpj two folders below the project, beside a file of the user's.
  const auto generate = [this](const std::string& folder) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    testing::WriteFile(folder + "/notes.txt", kOld);
    GenerateThrough(kHypertext, folder + "/StockKeeper.hpj");
    EXPECT_EQ(testing::ReadFile(folder + "/notes.txt"), kOld);
  };
  ASSERT_EQ(LoadTemplateFile(clean), 2);
  const std::string cleanFolder = Sample("Kelm/Clean");
  generate(cleanFolder);
  const std::vector<std::string> files = Listing(cleanFolder);
  ASSERT_EQ(files, (std::vector<std::string>{"FormDef.rtf", "StockKeeper.cnt", "StockKeeper.hpj", "StockKeeper.rtf",
                                             "notes.txt"}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.told);
    std::string edited = text;
    edited.replace(edited.find(entry), entry.size(), "RTFFile3=" + c.entry);
    testing::WriteFile(shared, edited);
    front.ExpectButton(c.told, platform::mb::kIgnore);
    ASSERT_EQ(LoadTemplateFile(shared), 2);
    EXPECT_TRUE(front.queue.empty()) << "the entry was not refused";
    front.queue.clear();
    EXPECT_EQ(CurrentData.Layout.Sections[1].RTFFile, 3);
    const std::string help = Sample("Kelm/Help");
    generate(help);
    EXPECT_EQ(Listing(help), files);
    for (const std::string& name : files) {
      std::string got = testing::ReadFile(help + "/" + name);
      if (name.ends_with(".hpj")) got = std::regex_replace(got, std::regex(help), cleanFolder);
      const std::vector<std::string> want = Topics(testing::ReadFile(cleanFolder + "/" + name)), have = Topics(got);
      ASSERT_EQ(have.size(), want.size()) << name;
      for (size_t t = 0; t < want.size(); ++t) EXPECT_EQ(have[t], want[t]) << name << ", topic " << t;
    }
    for (const auto& [path, bytes] : project) EXPECT_EQ(testing::ReadFile(path), bytes) << path;
  }
  EXPECT_TRUE(front.unexpected.empty()) << front.unexpected.front();
}

// A help project whose own ".rtf" beside it an output file of the template also
// names, as Windows takes names (in any case, trailing dots and blanks dropped):
// refused in the dialog before anything is written, naming the file; the folder
// stays byte for byte. An output file of the template named like the help
// project or the contents file is no RTF file: the run tells it, writes its
// sections to the main topic file and goes on. A document writes one file only,
// so its name shares no file with another: one called Code or FORMDEF is written
// as Code.rtf or FORMDEF.rtf without a question.
TEST_F(GenerateDialogTest, AHelpProjectNamedLikeAnOutputFileIsRefused) {
  struct Case {
    int mode;
    const char* typed;
    const char* entry3;   // the template's output file 3
    const char* refused;  // "" when the run goes on
    const char* told;     // by the run that goes on
    const char* written;  // its main file
  };
  const Case cases[] = {
      {kHypertext, "Code.hpj", "Code.rtf", "Code.rtf is also output file 3 of the template (\"Code.rtf\"). Choose another", "", ""},
      {kHypertext, "FORMDEF", "Code.rtf", "FORMDEF.rtf is also output file 2 of the template (\"FormDef.rtf\")", "", ""},
      {kHypertext, "Code.hpj.", "Code.rtf", "Code.rtf is also output file 3 of the template (\"Code.rtf\")", "", ""},
      {kHypertext, "Code.hpj", "code.RTF. ", "Code.rtf is also output file 3 of the template (\"code.RTF. \")", "", ""},
      {kHypertext, "Code.hpj", "code.CNT", "", "Output file 3 names a file that is not an RTF file (\"code.CNT\")",
       "Code.rtf"},
      {kHypertext, "Help.hpj", "help.HPJ", "", "Output file 3 names a file that is not an RTF file (\"help.HPJ\")",
       "Help.rtf"},
      {kHypertext, "Stock.hpj", "Code.rtf", "", "", "Stock.rtf"},
      {kDocument, "Code", "Code.rtf", "", "", "Code.rtf"},
      {kDocument, "FORMDEF", "Code.rtf", "", "", "FORMDEF.rtf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string folder = Folder(c.mode);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    testing::WriteFile(folder + "/notes.txt", kOld);
    const std::vector<std::string> old = WriteOldOutput(c.mode);
    CurrentData.Layout.RTFFiles[3].FileName = c.entry3;
    if (*c.refused) front.ExpectButton(c.refused, platform::mb::kOK);
    if (*c.told) front.ExpectButton(c.told, platform::mb::kIgnore);
    GenerateThrough(c.mode, folder + "/" + c.typed);
    EXPECT_TRUE(front.queue.empty()) << "not refused";
    front.queue.clear();
    if (*c.refused)
      ExpectOldOutputOnly(c.mode, old);
    else
      EXPECT_TRUE(IsRtf(folder + "/" + c.written));
  }
  EXPECT_TRUE(front.unexpected.empty()) << front.unexpected.front();
}

// The project's own folder as the help folder (%Project%) and a template passed
// on by someone else whose output files name files of the project (a module,
// the Visual Basic project file, the project file), names Windows takes for the
// file of another output file (a trailing dot or blank), a name Windows takes
// for no file of that name (a drive prefix), or a name of white space followed
// by more of the entry. Each entry is told when the template is read, naming
// it and the file, and left empty: its section goes to the main topic file,
// the help project lists the files the run wrote, once each, and every file of
// the project (sources, ".vbp", ".kmd", ".kmb", the template, a user's file)
// stays byte for byte.
TEST_F(GenerateDialogTest, AReceivedTemplateWritesNoFileOfTheProjectBesideIt) {
  CurrentSettings().Paths[path::Hypertext] = "%Project%";
  const std::string folder = Sample("");
  testing::WriteFile(Sample("notes.txt"), kOld);
  CurrentData.Layout.Sections[5].RTFFile = 2;
  CurrentData.Layout.Sections[1].RTFFile = 3;
  const std::string received = Sample("Received.kmt");
  ASSERT_EQ(GetPut_DataToDisk(1, CurrentData, received, kTemplateFile, 0, 0), kTemplateFile);
  const std::string text = testing::ReadFile(received);
  const std::string notRtf = "names a file that is not an RTF file (\"";
  const std::string fileOf2 = "names the file of RTFFile2 (\"";
  struct Case {
    std::string line;  // the edited entry
    std::string told;
    std::vector<std::string> files;  // what the help project lists beside its topic file
  };
  const Case cases[] = {
      {"RTFFile3=modStock.bas,,", "RTFFile3 of [DocumentLayout] " + notRtf + "modStock.bas\")", {"FormDef.rtf"}},
      {"RTFFile2=StockKeeper.vbp,,", "RTFFile2 of [DocumentLayout] " + notRtf + "StockKeeper.vbp\")", {"Code.rtf"}},
      {"RTFFile3=StockKeeper.kmd,,", "RTFFile3 of [DocumentLayout] " + notRtf + "StockKeeper.kmd\")", {"FormDef.rtf"}},
      {"RTFFile3=FormDef.rtf.,,", "RTFFile3 of [DocumentLayout] " + fileOf2 + "FormDef.rtf.\", \"FormDef.rtf\")",
       {"FormDef.rtf"}},
      {"RTFFile3=FormDef.rtf ,,", "RTFFile3 of [DocumentLayout] " + fileOf2 + "FormDef.rtf \", \"FormDef.rtf\")",
       {"FormDef.rtf"}},
      {"RTFFile3=C:FormDef.rtf,,", "RTFFile3 of [DocumentLayout] names no file Windows takes (\"C:FormDef.rtf\")",
       {"FormDef.rtf"}},
      {"RTFFile3=   ,,", "RTFFile3 of [DocumentLayout] holds no file name", {"FormDef.rtf"}},
      {"RTFFile3=\t\t,,", "RTFFile3 of [DocumentLayout] holds no file name", {"FormDef.rtf"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string edited = text;
    const std::string key = c.line.substr(0, c.line.find('=') + 1);
    const size_t at = edited.find(key);
    ASSERT_NE(at, std::string::npos);
    edited.replace(at, edited.find("\r\n", at) - at, c.line);
    testing::WriteFile(received, edited);
    const std::map<std::string, std::string> project = testing::FolderChecksums(folder);
    front.ExpectButton(c.told, platform::mb::kIgnore);
    ASSERT_EQ(LoadTemplateFile(received), 2);
    EXPECT_TRUE(front.queue.empty()) << "the entry was not refused";
    front.queue.clear();
    GenerateThrough(kHypertext, GenerateOutputFiles()[kHypertext]);
    std::map<std::string, std::string> now = testing::FolderChecksums(folder);
    std::vector<std::string> listed = {folder + "StockKeeper.rtf"};
    for (const std::string& name : c.files) listed.push_back(folder + name);
    for (const char* name : {"StockKeeper.hpj", "StockKeeper.cnt"}) EXPECT_EQ(now.erase(name), 1u) << name;
    for (const std::string& path : listed) {
      EXPECT_TRUE(IsRtf(path)) << path;
      now.erase(GetFileNamePart(path));
    }
    EXPECT_EQ(now, project);
    EXPECT_EQ(HelpProjectFileList(Sample("StockKeeper.hpj")), listed);
    for (const char* name : {"StockKeeper.hpj", "StockKeeper.rtf", "StockKeeper.cnt", "FormDef.rtf", "Code.rtf"})
      std::filesystem::remove(Sample(name));
  }
  EXPECT_TRUE(front.unexpected.empty()) << front.unexpected.front();
}

// A run one of whose own files is a file of the documented project (here an
// RTF file the project lists as a related document) is refused in the dialog
// before anything is written or asked (no overwrite question), naming it; a
// document named without ".rtf" gets it, so a run never writes over a project
// file by its name either.
TEST_F(GenerateDialogTest, ARunWhoseOwnFileIsAFileOfTheProjectIsRefused) {
  testing::WriteFile(Sample("StockKeeper.vbp"), testing::ReadFile(Sample("StockKeeper.vbp")) + "RelatedDoc=Manual.rtf\r\n");
  testing::WriteFile(Sample("Manual.rtf"), "{\\rtf1 the manual}");
  for (int mode = kDocument; mode <= kHypertext; ++mode) SetProcessing(mproc::OverwritePrompt, mode, 1);
  const std::map<std::string, std::string> project = testing::FolderChecksums(Sample(""));
  const std::pair<int, std::string> refused[] = {{kHypertext, "manual.HPJ"}, {kDocument, "Manual"}};
  for (const auto& [mode, typed] : refused) {
    SCOPED_TRACE(typed);
    // A name that differs from the project's in case is told with the project's too.
    front.ExpectButton(Sample(mode == kHypertext ? "manual.rtf" : "Manual.rtf") +
                           " is a file of the documented project" +
                           (mode == kHypertext ? " (" + Sample("Manual.rtf") + ")" : std::string()) +
                           ", which a run never writes over. Choose another name for the " +
                           (mode == kHypertext ? "help project." : "document."),
                       platform::mb::kOK);
    GenerateThrough(mode, Sample(typed));
    EXPECT_TRUE(front.queue.empty()) << "not refused";
    front.queue.clear();
    EXPECT_EQ(testing::FolderChecksums(Sample("")), project);
  }
  GenerateThrough(kDocument, Sample("StockKeeper.vbp"));
  std::map<std::string, std::string> now = testing::FolderChecksums(Sample(""));
  EXPECT_EQ(now.erase("StockKeeper.vbp.rtf"), 1u);
  EXPECT_EQ(now, project);
  EXPECT_TRUE(IsRtf(Sample("StockKeeper.vbp.rtf")));
  EXPECT_TRUE(front.unexpected.empty()) << front.unexpected.front();
}

// A help run beside files of the same names as the template's output files: a
// user's own file is never removed; output of an earlier run that the help
// project being replaced lists is removed when this run does not write it again.
TEST_F(GenerateDialogTest, AHelpRunRemovesOnlyWhatRunsWrote) {
  const std::string folder = Folder(kHypertext);
  const std::string mine = "{\\rtf1 my own}";
  testing::WriteFile(folder + "/Code.rtf", mine);
  testing::WriteFile(folder + "/FormDef.rtf", mine);
  GenerateThrough(kHypertext, Output(kHypertext));
  EXPECT_EQ(testing::ReadFile(folder + "/Code.rtf"), mine);
  EXPECT_EQ(testing::ReadFile(folder + "/FormDef.rtf"), mine);

  // The help project of an earlier run that wrote Code.rtf, and lists a file of
  // the user's and one in another folder besides.
  testing::TempDir elsewhere;
  testing::WriteFile(folder + "/Intro.rtf", mine);
  testing::WriteFile(elsewhere.File("Code.rtf"), mine);
  testing::WriteFile(folder + "/Code.rtf", kOld);
  testing::WriteFile(Output(kHypertext), "[OPTIONS]\r\n[FILES]\r\n" + folder + "/Stock.rtf\r\n  " + folder +
                                             "/Code.rtf\r\n" + folder + "/Intro.rtf\r\n" +
                                             elsewhere.File("Code.rtf") + "\r\n[CONFIG]\r\n");
  GenerateThrough(kHypertext, Output(kHypertext));
  EXPECT_FALSE(std::filesystem::exists(folder + "/Code.rtf"));
  for (const std::string& kept : {folder + "/FormDef.rtf", folder + "/Intro.rtf", elsewhere.File("Code.rtf")})
    EXPECT_EQ(testing::ReadFile(kept), mine) << kept;
  EXPECT_TRUE(IsRtf(folder + "/Stock.rtf"));
  EXPECT_TRUE(front.unexpected.empty()) << front.unexpected.front();
}

// A run killed while it put its output in place had set the old document aside
// (".~NAME.PID.N.old") and left a new file under its temporary name: the next
// run puts the document back first and says so, then goes on as usual (here
// its overwrite question is answered No), and no temporary file is left.
TEST_F(GenerateDialogTest, TheNextRunPutsBackWhatAKilledRunSetAside) {
  const std::string folder = Folder(kDocument);
  const std::string run = "." + std::to_string(testing::NoProcessPid()) + ".0";
  testing::WriteFile(folder + "/.~Stock.rtf" + run + ".old", kOld);
  testing::WriteFile(folder + "/.~Stock.rtf" + run + ".new", "{\\rtf1 half");
  testing::WriteFile(folder + "/notes.txt", kOld);
  SetProcessing(mproc::OverwritePrompt, kDocument, 1);
  front.ExpectButton("These files were put back as they were before it:\r\nStock.rtf", platform::mb::kOK);
  front.ExpectButton("Stock.rtf already exists: Overwrite it?", platform::mb::kNo);
  GenerateThrough(kDocument, Output(kDocument));
  EXPECT_TRUE(front.queue.empty()) << "not told, or not put back before the run";
  ExpectOldOutputOnly(kDocument, {"Stock.rtf"});
}

// A document a killed run set aside that cannot be put back (the folder refuses
// the rename to a user whom permission bits bind: as root, a child process that
// has become "nobody") is named with the copy it is kept under, and the run
// does not start: the copy stays as it was and nothing is written beside it.
TEST_F(GenerateDialogTest, ACopyThatCannotBePutBackIsNamedAndKept) {
  const std::string folder = Folder(kDocument);
  const pid_t gone = testing::ReapedProcessPid();
  ASSERT_GT(gone, 0);
  const std::string copy = testing::TemporaryOf(Output(kDocument), gone, platform::TemporaryKind::SetAside);
  testing::WriteFile(copy, kOld);
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  const std::map<std::string, std::string> before = testing::FolderChecksums(folder);
  const auto ran = testing::RunUnprivileged({programDir->path(), out.path()}, [&] {
    front.ExpectButton("Stock.rtf could not be put back; its contents are kept in " +
                           std::filesystem::path(copy).filename().string() + ".",
                       platform::mb::kOK);
    GenerateThrough(kDocument, Output(kDocument));
    EXPECT_TRUE(front.queue.empty()) << "not told";
    EXPECT_TRUE(front.unexpected.empty()) << front.unexpected.front();
  });
  if (ran == testing::Unprivileged::Unavailable) GTEST_SKIP() << "no unprivileged user to run this case as";
  EXPECT_EQ(testing::FolderChecksums(folder), before);
}

TEST_F(GenerateDialogTest, RefusedMissingFolderDeletesAndWritesNothing) {
  const std::string rtf = out.File("docs/Stock.rtf");
  testing::WriteFile(rtf, kOld);
  front.ExpectButton("", platform::mb::kNo);  // not to create the missing folder
  GenerateThrough(kDocument, out.File("missing/Stock.rtf"));
  EXPECT_FALSE(std::filesystem::exists(out.File("missing")));
  EXPECT_EQ(testing::ReadFile(rtf), kOld);
}

// A post-processing program that writes its arguments one per line and ends with exit code 3.
class PostProcessingTest : public GenerateDialogTest {
 protected:
  void SetUp() override {
    GenerateDialogTest::SetUp();
    tool = out.File("tool.sh");
    testing::WriteFile(tool, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + out.File("args.txt") + "\"\nexit 3\n");
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
  }
  // Generates in Document mode with the dialog kept open until the action label holds the text.
  static std::string RunAndWaitFor(frmGenerate& dialog, const std::string& output, const std::string& text) {
    dialog.SetOutputFile(kDocument, output);
    dialog.SelectTab(kDocument);
    dialog.PressCommand(gencmd::Generate);
    QElapsedTimer clock;
    clock.start();
    while (platform::MessageText(dialog.ActionText()).find(text) == std::string::npos && clock.elapsed() < 10000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return platform::MessageText(dialog.ActionText());
  }
  static std::string RunAndWaitFor(const std::string& output, const std::string& text) {
    frmGenerate dialog;
    return RunAndWaitFor(dialog, output, text);
  }
  std::string tool;
};

TEST_F(PostProcessingTest, ToolGetsTheOutputAsOneArgumentAndItsExitStatusIsShown) {
  CurrentSettings().FilePaths[fpath::MSWord] = tool + " --view";
  SetProcessing(mproc::PostProcessing, kDocument, postproc::WordProcessor);
  const std::string rtf = out.File("docs/My $Doc; `x` 'q\" b.rtf");
  EXPECT_NE(RunAndWaitFor(rtf, "exit code").find("tool.sh ended with exit code 3"), std::string::npos);
  EXPECT_TRUE(IsRtf(rtf));
  EXPECT_EQ(testing::ReadFile(out.File("args.txt")), "--view\n" + rtf + "\n");
}

// A refused run leaves nothing of the run before it in the action label.
TEST_F(PostProcessingTest, ARefusedRunClearsTheLastRunsOutcome) {
  CurrentSettings().FilePaths[fpath::MSWord] = tool;
  SetProcessing(mproc::PostProcessing, kDocument, postproc::WordProcessor);
  frmGenerate dialog;
  ASSERT_NE(RunAndWaitFor(dialog, out.File("docs/Stock.rtf"), "exit code").find("tool.sh ended with exit code 3"),
            std::string::npos);
  front.ExpectButton("", platform::mb::kNo);  // not to create the missing folder
  dialog.SetOutputFile(kDocument, out.File("missing/Stock.rtf"));
  dialog.PressCommand(gencmd::Generate);
  EXPECT_EQ(dialog.ActionText(), "");
  EXPECT_FALSE(dialog.Running());
}

TEST_F(PostProcessingTest, BareToolNameIsFoundOnThePath) {
  const std::string oldPath = qEnvironmentVariable("PATH").toStdString();
  qputenv("PATH", QByteArray::fromStdString(out.path() + ":" + oldPath));
  CurrentSettings().FilePaths[fpath::MSWord] = "tool.sh";
  SetProcessing(mproc::PostProcessing, kDocument, postproc::WordProcessor);
  const std::string rtf = out.File("docs/Stock.rtf");
  const std::string action = RunAndWaitFor(rtf, "exit code");
  qputenv("PATH", QByteArray::fromStdString(oldPath));
  EXPECT_NE(action.find("tool.sh ended with exit code 3"), std::string::npos) << action;
  EXPECT_EQ(testing::ReadFile(out.File("args.txt")), rtf + "\n");
}

TEST_F(PostProcessingTest, MissingToolIsReportedAndTheOutputStays) {
  CurrentSettings().FilePaths[fpath::MSWord] = tool;
  SetProcessing(mproc::PostProcessing, kDocument, postproc::WordProcessor);
  frmGenerate dialog;  // loaded while the tool exists: its option is enabled
  std::filesystem::remove(tool);
  dialog.SetOutputFile(kDocument, out.File("docs/Stock.rtf"));
  dialog.PressCommand(gencmd::Generate);
  EXPECT_EQ(platform::MessageText(dialog.ActionText()), "Could not start tool.sh");
  EXPECT_TRUE(IsRtf(out.File("docs/Stock.rtf")));
  EXPECT_FALSE(dialog.Running());
}

TEST_F(GenerateDialogTest, SilencedProjectWarningAnswersOK) {
  CurrentSettings().MsgState[5] = 1;
  ScopedDialogRunner runner(&dialogs);
  dialogs.Expect("frmGenerate", [](DialogBase& d) { d.PressCommand(gencmd::Done); });
  MainForm->CommandClick(mainbutton::Generate);
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{"frmGenerate"});
}

// A stored choice whose program is not there is shown as "Do Nothing", and is then nothing.
TEST_F(GenerateDialogTest, AStoredChoiceOfAMissingToolIsStoredAsNothing) {
  CurrentSettings().FilePaths[fpath::MSWord] = out.File("gone/wordproc");
  SetProcessing(mproc::PostProcessing, kDocument, postproc::WordProcessor);
  ScopedDialogRunner runner(&dialogs);
  dialogs.Expect("frmGenerate", [this](DialogBase& d) {
    EXPECT_TRUE(ctl<QRadioButton>(&d, "optDocPostProcess", postproc::None)->isChecked());
    EXPECT_FALSE(ctl<QRadioButton>(&d, "optDocPostProcess", postproc::WordProcessor)->isEnabled());
    d.PressCommand(gencmd::Generate);
    EXPECT_EQ(static_cast<frmGenerate&>(d).ActionText().rfind("Output complete: ", 0), 0u);
    d.PressCommand(gencmd::Done);
  });
  RunGenerateDialog({Output(kDocument), Output(kHypertext)});
  EXPECT_EQ(ModeProcessing(mproc::PostProcessing, kDocument), postproc::None);
  EXPECT_TRUE(IsRtf(Output(kDocument)));
  EXPECT_TRUE(dialogs.unexpected.empty());
}

// Help and F1 open the dialog's topic on either tab.
TEST_F(GenerateDialogTest, HelpOnEitherTabOpensTheGenerateTopic) {
  ASSERT_TRUE(FindHelpFile());
  HelpAvailable = true;
  ScopedDialogRunner runner(&dialogs);
  dialogs.Expect("frmGenerate", [](DialogBase& d) {
    for (const int tab : {kDocument, kHypertext}) {
      SCOPED_TRACE(tab);
      d.SelectTab(tab);
      d.PressCommand(gencmd::Help);
      EXPECT_EQ(HelpViewerTopic(), kGenerateHelp);
      CloseHelp();
      d.activateWindow();
      QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
      QApplication::sendEvent(&d, &f1);
      ASSERT_NE(HelpViewerWindow(), nullptr);
      EXPECT_TRUE(HelpViewerWindow()->isVisible());
      EXPECT_EQ(HelpViewerTopic(), kGenerateHelp);
      CloseHelp();
    }
    d.PressCommand(gencmd::Done);
  });
  RunGenerateDialog({Output(kDocument), Output(kHypertext)});
  const HelpFileData help = ParseHelpFile(testing::ReadFile(HelpFolder + kHelpFileName));
  EXPECT_NE(help.Find(kGenerateHelp), nullptr);
  EXPECT_TRUE(dialogs.unexpected.empty());
}

// Browse starts at the box's file; with an empty box, in the mode's output folder.
TEST_F(GenerateDialogTest, BrowseStartsAtTheFileInTheBox) {
  CurrentSettings().Paths[path::Hypertext] = out.File("help") + "/";
  ExpectFileDialog("Specify Document Output", out.File("docs/Other.rtf"));
  ExpectCancelledFileDialog("Specify Hypertext Output");
  ScopedDialogRunner runner(&dialogs);
  std::string documentBox;
  dialogs.Expect("frmGenerate", [&documentBox](DialogBase& d) {
    ctl<QToolButton>(&d, "imgFileName", kDocument)->click();
    documentBox = ctl<QLineEdit>(&d, "txtOutputFile", kDocument)->text().toStdString();
    d.SelectTab(kHypertext);
    ctl<QLineEdit>(&d, "txtOutputFile", kHypertext)->clear();
    ctl<QToolButton>(&d, "imgFileName", kHypertext)->click();
    d.PressCommand(gencmd::Done);
  });
  RunGenerateDialog({Output(kDocument), Output(kHypertext)});
  ASSERT_EQ(front.asked.size(), 2u);
  EXPECT_EQ(front.asked[0].extra.at("initDir"), Folder(kDocument));
  EXPECT_EQ(front.asked[0].defaultText, "Stock.rtf");
  EXPECT_EQ(documentBox, out.File("docs/Other.rtf"));
  EXPECT_EQ(front.asked[1].extra.at("initDir"), Folder(kHypertext));
  EXPECT_EQ(front.asked[1].defaultText, "");
  EXPECT_TRUE(front.unexpected.empty()) << front.unexpected.front();
}

// With "Retain file spec changes" on, Done keeps an output folder that is still
// what its stored form (%Project%/Kelm/Docs) stands for in that form, and stores
// another folder as it is; the project file saved after holds the alias form.
TEST_F(GenerateDialogTest, DoneKeepsTheAliasFormOfAnOutputFolderItStillNames) {
  for (int mode = kDocument; mode <= kHypertext; ++mode) SetProcessing(mproc::RetainDir, mode, 1);
  const std::string docs = CurrentSettings().Paths[path::Documents];
  const std::string help = CurrentSettings().Paths[path::Hypertext];
  ASSERT_EQ(RemoveBackslash(docs), "%Project%/Kelm/Docs");
  std::filesystem::create_directories(Sample("Kelm/Docs"));
  testing::WriteFile(Sample("Kelm/Docs/Stock.rtf"), kOld);
  testing::WriteFile(Output(kHypertext), kOld);
  ScopedDialogRunner runner(&dialogs);
  dialogs.Expect("frmGenerate", [](DialogBase& d) { d.PressCommand(gencmd::Done); });
  RunGenerateDialog({Sample("Kelm/Docs/Stock.rtf"), Output(kHypertext)});
  EXPECT_EQ(CurrentSettings().Paths[path::Documents], docs);
  EXPECT_EQ(CurrentSettings().Paths[path::Hypertext], Folder(kHypertext) + "/");
  EXPECT_NE(help, CurrentSettings().Paths[path::Hypertext]);

  CurrentData.Changed[cat::Configuration] = 1;
  FileMenuCommand(filemenu::kSaveProject);
  ini::ForgetAll();
  EXPECT_EQ(ini::ReadString(Sample("StockKeeper.kmd"), "OutputFolders", "Documents"), "%Project%/Kelm/Docs");
  EXPECT_TRUE(dialogs.unexpected.empty());
}

// Esc does nothing while no run is going on; Done closes.
TEST_F(GenerateDialogTest, EscWhileIdleKeepsTheDialogOpen) {
  ScopedDialogRunner runner(&dialogs);
  bool openAfterEsc = false;
  dialogs.Expect("frmGenerate", [&openAfterEsc](DialogBase& d) {
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(ctl<QLineEdit>(&d, "txtOutputFile", kDocument), &esc);
    QApplication::sendEvent(&d, &esc);
    openAfterEsc = d.isVisible();
    d.PressCommand(gencmd::Done);
  });
  RunGenerateDialog({Output(kDocument), Output(kHypertext)});
  EXPECT_TRUE(openAfterEsc);
  EXPECT_TRUE(dialogs.unexpected.empty());
}

// Change Options opens near the dialog wherever the options dialog was last, and
// that remembered place is kept.
TEST_F(GenerateDialogTest, ChangeOptionsOpensNearTheDialog) {
  WindowStatus far;
  far.Left = 9000;
  far.Top = 7000;
  CurrentSettings().Windows[23] = far;
  ScopedDialogRunner runner(&dialogs);
  QPoint generateAt, optionsAt;
  dialogs.Expect("frmGenerate", [&generateAt](DialogBase& d) {
    d.move(30, 40);
    generateAt = d.pos();
    d.PressCommand(gencmd::ChangeOptions);
    d.PressCommand(gencmd::Done);
  });
  dialogs.Expect("frmOptions", [&optionsAt](DialogBase& d) {
    optionsAt = d.pos();
    d.PressCommand(cmdidx::Cancel);
  });
  RunGenerateDialog({Output(kDocument), Output(kHypertext)});
  EXPECT_LE((optionsAt - generateAt).manhattanLength(), 60) << optionsAt.x() << "," << optionsAt.y();
  EXPECT_EQ(CurrentSettings().Windows[23], far);
  EXPECT_TRUE(dialogs.unexpected.empty());
}

}  // namespace
}  // namespace kelm
