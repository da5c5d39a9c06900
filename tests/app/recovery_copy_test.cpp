// Unsaved work when the program ends: a person who starts Exit, New, Open, a
// recent file or a drop (menu, keys, button, close box) is asked about it, also
// in an unattended run (NoStop); when the system asks the program to end,
// attended or not, the work goes into a recovery copy beside its file (never
// over it), the error log says where, and the program ends, also when the copy
// cannot be written or a person's question is waiting; the next open tells of
// the copy.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <map>

#include "analysis/project_state_file.h"
#include "app/file_commands.h"
#include "app/filechooser.h"
#include "app/mainwindow.h"
#include "app/recovery_copy.h"
#include "app/unattended_front.h"
#include "app_testing.h"
#include "core/files.h"
#include "core/shell.h"
#include "durable_writes.h"
#include "main_window_testing.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "template/files.h"
#include "template/records.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;
namespace mb = platform::mb;
using namespace filemenu;

constexpr const char* kUnsavedQuestion = "You have made changes to ";
constexpr const char* kUnsavedEdit = "Edited before the end";

// What a folder holds: each file's bytes and modification time.
using FolderState = std::map<std::string, std::pair<std::string, int64_t>>;

FolderState StateOfFolder(const std::string& folder) {
  FolderState files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file())
      files[entry.path().filename().string()] = {testing::ReadFile(entry.path().string()),
                                                 platform::Stamp(entry.path().string()).mtimeNs};
  return files;
}

// Sets every file of the folder an hour back, so that a write shows in its time.
void AgeFolder(const std::string& folder) {
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file())
      fs::last_write_time(entry.path(), fs::last_write_time(entry.path()) - std::chrono::hours(1));
}

void DropOnMainWindow(const std::string& file) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(MainForm, &enter);
  QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(MainForm, &event);
}

class RecoveryCopyTest : public testing::AppFixture {
 protected:
  // The program's questions pass the unattended front first, as in the program.
  void SetUp() override {
    AppFixture::SetUp();
    previousFront_ = platform::SetFront(&unattended_);
  }
  void TearDown() override {
    ini::SetWriteFaultHook(nullptr);
    platform::SetFront(previousFront_);
    AppFixture::TearDown();
  }
  static void Unattended(bool on) { CurrentSettings().General[gen::NoStop] = on ? 1 : 0; }
  // The sample project opened from its file, or a template alone, with an edit not saved.
  void OpenProjectWithUnsavedWork() {
    ASSERT_EQ(LoadFile(Sample("StockKeeper.kmd")), kProjectFile);
    Edit();
  }
  void OpenTemplateWithUnsavedWork() {
    TemplateData copy = CurrentData;
    ASSERT_EQ(GetPut_DataToDisk(1, copy, Sample("T.kmt"), kTemplateFile, 0, 0), kTemplateFile);
    ASSERT_EQ(LoadTemplateFile(Sample("T.kmt")), kTemplateFile);
    Edit();
  }
  static void Edit() {
    CurrentData.Info.Info[2] = kUnsavedEdit;
    CurrentData.Changed[cat::Styles] = 1;
  }
  std::string Log() const { return testing::ReadFile(programDir->File("KELMERR.LOG")); }
  // The recovery copies of an earlier end, and the error log.
  void RemoveCopiesAndLog() {
    for (const char* left : {"StockKeeper.kmd.unsaved", "StockKeeper.kmb.unsaved", "T.kmt.unsaved"})
      KillFileIfExists(Sample(left));
    KillFileIfExists(programDir->File("KELMERR.LOG"));
  }
  void ExpectNoQuestion() {
    EXPECT_TRUE(front.asked.empty()) << front.asked.front().text;
    front.asked.clear();
  }

 private:
  UnattendedFront unattended_{&front};
  platform::DialogFront* previousFront_ = nullptr;
};

// ---------------------------------------------------------------- a person is asked

struct PersonRow {
  const char* name;
  std::function<void()> act;
};

TEST_F(RecoveryCopyTest, APersonWhoStartsACommandIsAskedAlsoWhileUnattended) {
  const std::vector<PersonRow> rows = {
      {"File > Exit", [] { MainForm->ExitAction()->trigger(); }},
      {"Ctrl+X",
       [] {
         QApplication::setActiveWindow(MainForm);
         QTest::keyClick(MainForm, Qt::Key_X, Qt::ControlModifier);
       }},
      {"Exit button", [] { MainForm->Command(mainbutton::Exit)->click(); }},
      {"close box", [] { MainForm->close(); }},
      {"New Project", [] { testing::NamedAction(MainForm, "mnuFile(0)")->trigger(); }},
      {"Open Project", [] { testing::NamedAction(MainForm, "mnuFile(1)")->trigger(); }},
      {"recent file", [] { MainForm->FileMenuClick(kFirstRecent); }},
      {"drop", [this] { DropOnMainWindow(Sample("StockKeeper.vbp")); }},
  };
  OpenProjectWithUnsavedWork();
  Unattended(true);
  for (const PersonRow& row : rows) {
    SCOPED_TRACE(row.name);
    front.ExpectButton(std::string(kUnsavedQuestion) + "StockKeeper.kmd", mb::kCancel);
    row.act();
    EXPECT_TRUE(front.queue.empty()) << "the question was not asked";
    front.queue.clear();
    EXPECT_TRUE(front.unexpected.empty()) << front.unexpected.front();
    front.unexpected.clear();
    // Cancel keeps everything as it was.
    EXPECT_FALSE(MainForm->Ending());
    EXPECT_TRUE(MainForm->isVisible());
    EXPECT_EQ(LoadState, loadstate::kProject);
    EXPECT_EQ(CurrentData.Changed[cat::Styles], 1);
    EXPECT_EQ(CurrentData.Info.Info[2], kUnsavedEdit);
  }
  EXPECT_FALSE(FileExists(Sample("StockKeeper.kmd.unsaved")));

  // Attended, the end of the desktop session asks as well, where it lets the
  // program ask a person.
  Unattended(false);
  front.ExpectButton(kUnsavedQuestion, mb::kCancel);
  EXPECT_FALSE(MainForm->CloseOnRequest(Requester::kSession));
  EXPECT_TRUE(front.queue.empty());
  EXPECT_FALSE(MainForm->Ending());
  EXPECT_EQ(CurrentData.Changed[cat::Styles], 1);
}

// The chooser of a command a person started is the command itself: it is shown
// also while unattended, and what is chosen is opened; one the program opens of
// its own accord is still answered Cancel and logged, and so is an error box
// within a person's command.
TEST_F(RecoveryCopyTest, APersonsCommandShowsItsChooserAlsoWhileUnattended) {
  Unattended(true);
  ExpectFileDialog("Open", Sample("StockKeeper.kmd"));
  testing::NamedAction(MainForm, "mnuFile(1)")->trigger();
  EXPECT_TRUE(front.queue.empty()) << "the chooser was not shown";
  front.queue.clear();
  EXPECT_EQ(LoadState, loadstate::kProject);
  EXPECT_EQ(CurrentData.FileNames[1], Sample("StockKeeper.kmd"));

  RemoveCopiesAndLog();
  front.asked.clear();
  EXPECT_EQ(Kelm_GetDirOrFile(-1), "");
  ExpectNoQuestion();
  EXPECT_NE(Log().find("Not asked while unattended (NoStop): Open"), std::string::npos) << Log();
  {
    const PersonChooses person;
    platform::Question box;
    box.title = "Box";
    box.text = "An error within a person's command";
    box.style = mb::kAbortRetryIgnore;
    EXPECT_EQ(platform::Front().Ask(box).button, mb::kAbort);  // as its close box answers
    ExpectNoQuestion();
  }
}

// ---------------------------------------------------------------- the system asks the program to end

enum class WorkKind { kProject, kNewProject, kTemplate };

struct RecoveryRow {
  const char* name;
  WorkKind work;
  const char* file;      // the file of the work, in the sample's folder
  const char* analysis;  // the recovery copy's analysis file ("" for a template)
};

TEST_F(RecoveryCopyTest, AnEndTheSystemAsksForKeepsTheWorkInARecoveryCopy) {
  const RecoveryRow rows[] = {
      {"project", WorkKind::kProject, "StockKeeper.kmd", "StockKeeper.kmb.unsaved"},
      {"project never saved", WorkKind::kNewProject, "StockKeeper.kmd", "StockKeeper.kmb.unsaved"},
      {"template alone", WorkKind::kTemplate, "T.kmt", ""},
  };
  // The system's end asks nobody, attended or not; the session's end asks
  // nobody in an unattended run.
  struct Ender {
    const char* name;
    Requester by;
    bool unattended;
  };
  const Ender enders[] = {{"SIGTERM, unattended", Requester::kSystem, true},
                          {"SIGTERM, attended", Requester::kSystem, false},
                          {"the session's end, unattended", Requester::kSession, true}};
  // One end of the work, and a later end of it after it was opened again.
  const auto endOfWork = [this](const RecoveryRow& row, Requester by, bool unattended) {
    Restart();
    RemoveCopiesAndLog();
    switch (row.work) {
      case WorkKind::kProject: OpenProjectWithUnsavedWork(); break;
      case WorkKind::kNewProject:
        ASSERT_TRUE(FileExists(Sample("StockKeeper.kmd")));
        ASSERT_EQ(NewProject(Sample("StockKeeper.vbp")), loaded::kVBProject);
        PostFileLoadTasks(loaded::kVBProject);
        ASSERT_EQ(CurrentData.FileNames[1], "%" + Sample("StockKeeper.kmd"));
        Edit();
        break;
      case WorkKind::kTemplate: OpenTemplateWithUnsavedWork(); break;
    }
    const TemplateData work = CurrentData;
    Unattended(unattended);
    AgeFolder(sampleDir->path());
    const FolderState before = StateOfFolder(sampleDir->path());
    const std::string copy = Sample(std::string(row.file) + kRecoverySuffix);

    MainForm->CloseOnRequest(by);

    ExpectNoQuestion();
    EXPECT_TRUE(MainForm->Unloaded());
    // The files of the work are as they were; the copy and its analysis are new.
    FolderState after = StateOfFolder(sampleDir->path());
    ASSERT_EQ(after.erase(GetFileNamePart(copy)), 1u);
    if (*row.analysis) {
      ASSERT_EQ(after.erase(row.analysis), 1u);
      EXPECT_NE(Log().find("its analysis in " + Sample(row.analysis)), std::string::npos);
    }
    EXPECT_TRUE(after == before);
    EXPECT_NE(Log().find("they are kept in the recovery copy " + copy), std::string::npos) << Log();

    // The copy holds the work, and names its own analysis file.
    TemplateData read = DefaultData;
    const int32_t kind = row.work == WorkKind::kTemplate ? kTemplateFile : kProjectFile;
    ASSERT_EQ(GetPut_DataToDisk(0, read, copy, kind, 0, 0), kind);
    EXPECT_EQ(read.Info.Info[2], kUnsavedEdit);
    if (*row.analysis) {
      EXPECT_EQ(read.FileNames[3], Sample(row.analysis));
      // The copy's analysis carries the stamp of its own save.
      read.Project.SaveStamp = work.Project.SaveStamp;
      EXPECT_EQ(EncodeProjectState(read.Project), EncodeProjectState(work.Project));
    }
    // A later end writes the copy again, over the earlier copy only.
    if (row.work == WorkKind::kNewProject) return;
    Restart();
    // Opened again, the file tells of its copy (attended in a box, else in the log).
    if (!unattended) front.ExpectButton("A recovery copy of " + std::string(row.file), mb::kOK);
    ASSERT_NE(row.work == WorkKind::kTemplate ? LoadTemplateFile(Sample(row.file)) : LoadFile(Sample(row.file)), 0);
    EXPECT_TRUE(front.queue.empty());
    front.asked.clear();
    CurrentData.Changed[cat::Styles] = 1;
    CurrentData.Info.Info[2] = "Edited again";
    Unattended(unattended);
    MainForm->CloseOnRequest(by);
    ASSERT_EQ(GetPut_DataToDisk(0, read, copy, kind, 0, 0), kind);
    EXPECT_EQ(read.Info.Info[2], "Edited again");
    EXPECT_TRUE(StateOfFolder(sampleDir->path()).at(row.file) == before.at(row.file));
  };
  for (const Ender& ender : enders) {
    for (const RecoveryRow& row : rows) {
      SCOPED_TRACE(std::string(row.name) + ", " + ender.name);
      endOfWork(row, ender.by, ender.unattended);
    }
  }
}

// The default template edited while nothing is loaded: the system's end keeps
// it in a recovery copy beside Defaults.ini, asking nothing, and Defaults.ini
// stays as it was; a person's Exit still asks.
TEST_F(RecoveryCopyTest, AnEndTheSystemAsksForKeepsAnEditedDefaultTemplateInARecoveryCopy) {
  const std::string defaults = DefaultsFile.empty() ? platform::ProgramFile(kDefaultsFileName) : DefaultsFile;
  const std::string copy = defaults + kRecoverySuffix;
  const std::string before = testing::ReadFile(defaults);
  ASSERT_EQ(LoadState, loadstate::kNothing);
  Edit();
  front.ExpectButton("Save changes to default template?", mb::kCancel);
  MainForm->ExitAction()->trigger();
  EXPECT_TRUE(front.queue.empty()) << "a person's Exit did not ask";
  front.asked.clear();
  EXPECT_FALSE(MainForm->Unloaded());

  MainForm->CloseOnRequest(Requester::kSystem);

  ExpectNoQuestion();
  EXPECT_TRUE(MainForm->Unloaded());
  EXPECT_EQ(testing::ReadFile(defaults), before);
  EXPECT_NE(Log().find("the default template: they are kept in the recovery copy " + copy), std::string::npos)
      << Log();
  TemplateData read = DefaultData;
  ASSERT_EQ(GetPut_DataToDisk(0, read, copy, kTemplateFile, 0, 0), kTemplateFile);
  EXPECT_EQ(read.Info.Info[2], kUnsavedEdit);
  KillFileIfExists(copy);
}

// A recovery copy beside a file is told each time the file is opened, with its
// name and how to use it, until it is renamed: in a box, or in the error log of
// an unattended run. A link at a copy's name is no copy.
TEST_F(RecoveryCopyTest, TheNextOpenTellsOfTheCopyUntilItIsRenamed) {
  OpenProjectWithUnsavedWork();
  MainForm->CloseOnRequest(Requester::kSystem);
  const std::string copy = Sample("StockKeeper.kmd.unsaved");
  ASSERT_TRUE(FileExists(copy));
  for (int time = 1; time <= 2; ++time) {
    Restart();
    front.ExpectButton("A recovery copy of StockKeeper.kmd stands beside it: StockKeeper.kmd.unsaved, of ",
                       mb::kOK);
    ASSERT_EQ(LoadFile(Sample("StockKeeper.kmd")), kProjectFile);
    ASSERT_TRUE(front.queue.empty()) << "not told the " << time << ". time";
    EXPECT_NE(front.asked.back().text.find("rename it to a name of its own ending in .kmd and open it"),
              std::string::npos);
    front.asked.clear();
  }
  Restart();
  Unattended(true);
  KillFileIfExists(programDir->File("KELMERR.LOG"));
  ASSERT_EQ(LoadFile(Sample("StockKeeper.kmd")), kProjectFile);
  ExpectNoQuestion();
  EXPECT_NE(Log().find("A recovery copy of StockKeeper.kmd stands beside it: StockKeeper.kmd.unsaved"),
            std::string::npos)
      << Log();

  fs::rename(copy, Sample("Recovered.kmd"));
  fs::create_symlink("StockKeeper.kmd", copy);
  for (const bool unattended : {true, false}) {
    Restart();
    Unattended(unattended);
    KillFileIfExists(programDir->File("KELMERR.LOG"));
    ASSERT_EQ(LoadFile(Sample("StockKeeper.kmd")), kProjectFile);
    ExpectNoQuestion();
    EXPECT_EQ(Log().find("A recovery copy"), std::string::npos) << Log();
  }
}

// A project of the longest name the file system takes: its recovery copy and
// the copy's analysis take shortened names beside it, which the log names, and
// the copy loads with its analysis.
TEST_F(RecoveryCopyTest, AProjectOfTheLongestNameKeepsItsWorkInACopyOfAShortenedName) {
  ASSERT_EQ(LoadFile(Sample("StockKeeper.kmd")), kProjectFile);
  const std::string kmd = Sample(testing::NameOfLength(255, ".kmd"));
  ASSERT_EQ(GetPut_DataToDisk(1, CurrentData, kmd, kProjectFile, 0, 0), kProjectFile);
  Restart();
  RemoveCopiesAndLog();
  ASSERT_EQ(LoadFile(kmd), kProjectFile);
  Edit();
  const TemplateData work = CurrentData;
  const std::string copy = RecoveryCopyName(kmd);
  EXPECT_NE(copy, kmd + kRecoverySuffix);

  EXPECT_EQ(WriteRecoveryCopy(), copy);

  EXPECT_NE(Log().find("they are kept in the recovery copy " + copy), std::string::npos) << Log();
  TemplateData read = DefaultData;
  ASSERT_EQ(GetPut_DataToDisk(0, read, copy, kProjectFile, 0, 0), kProjectFile);
  EXPECT_EQ(read.Info.Info[2], kUnsavedEdit);
  EXPECT_EQ(GetPathPart(read.FileNames[3], 1), sampleDir->path());
  read.Project.SaveStamp = work.Project.SaveStamp;
  EXPECT_EQ(EncodeProjectState(read.Project), EncodeProjectState(work.Project));
}

TEST_F(RecoveryCopyTest, ACopyThatCannotBeWrittenIsLoggedAndTheProgramEndsAllTheSame) {
  // The copy: its save fails, and nothing is written.
  OpenProjectWithUnsavedWork();
  Unattended(true);
  AgeFolder(sampleDir->path());
  const FolderState before = StateOfFolder(sampleDir->path());
  const std::string copy = Sample("StockKeeper.kmd.unsaved");
  ini::SetWriteFaultHook([&](ini::WriteStep step, const std::string& file) {
    return step != ini::WriteStep::Save || file != copy;
  });
  MainForm->CloseOnRequest(Requester::kSystem);
  ini::SetWriteFaultHook(nullptr);
  ExpectNoQuestion();
  EXPECT_TRUE(MainForm->Unloaded());
  EXPECT_TRUE(StateOfFolder(sampleDir->path()) == before);
  EXPECT_NE(Log().find("the recovery copy " + copy + " could not be written; the changes are lost"),
            std::string::npos)
      << Log();

  // Its analysis: a folder stands where it would go. The copy says so in the log.
  Restart();
  OpenProjectWithUnsavedWork();
  Unattended(true);
  fs::create_directory(Sample("StockKeeper.kmb.unsaved"));
  MainForm->CloseOnRequest(Requester::kSystem);
  ExpectNoQuestion();
  EXPECT_TRUE(MainForm->Unloaded());
  EXPECT_TRUE(FileExists(copy));
  EXPECT_NE(Log().find(", but its analysis could not be written to " + Sample("StockKeeper.kmb.unsaved") + ";"),
            std::string::npos)
      << Log();
  EXPECT_TRUE(StateOfFolder(sampleDir->path()).at("StockKeeper.kmd") == before.at("StockKeeper.kmd"));
  EXPECT_TRUE(StateOfFolder(sampleDir->path()).at("StockKeeper.kmb") == before.at("StockKeeper.kmb"));
}

// The system asks the program to end while a person's question waits: the
// program ends, and the answer that comes afterwards does nothing.
class AnswerAfterTheEnd : public platform::DialogFront {
 public:
  platform::Answer Ask(const platform::Question& q) override {
    platform::Answer a;
    a.button = mb::kYes;
    if (q.text.find(kUnsavedQuestion) != std::string::npos) MainForm->CloseOnRequest(Requester::kSystem);
    asked.push_back(q.text);
    return a;
  }
  std::vector<std::string> asked;
};

TEST_F(RecoveryCopyTest, AnEndWhileAPersonIsAskedEndsAndTheLateAnswerDoesNothing) {
  const PersonRow rows[] = {
      {"File > Exit", [] { MainForm->ExitAction()->trigger(); }},
      {"close box", [] { MainForm->close(); }},
      {"New Project", [] { testing::NamedAction(MainForm, "mnuFile(0)")->trigger(); }},
  };
  for (const PersonRow& row : rows) {
    SCOPED_TRACE(row.name);
    Restart();
    RemoveCopiesAndLog();
    OpenProjectWithUnsavedWork();
    Unattended(true);
    AgeFolder(sampleDir->path());
    const FolderState before = StateOfFolder(sampleDir->path());
    AnswerAfterTheEnd late;
    {
      UnattendedFront unattended(&late);
      platform::ScopedFront scoped(&unattended);
      row.act();
    }
    ASSERT_EQ(late.asked.size(), 1u);
    EXPECT_TRUE(MainForm->Unloaded());
    FolderState after = StateOfFolder(sampleDir->path());
    EXPECT_EQ(after.erase("StockKeeper.kmd.unsaved"), 1u);
    EXPECT_EQ(after.erase("StockKeeper.kmb.unsaved"), 1u);
    EXPECT_TRUE(after == before);
  }
}

}  // namespace
}  // namespace kelm
