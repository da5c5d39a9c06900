// Unsaved work when the program ends: a person who starts Exit, New, Open, a
// recent file or a drop (menu, keys, button, close box) is asked about it, also
// in an unattended run (NoStop); when the system asks the program to end,
// attended or not, the work goes into a recovery copy beside its file (never
// over it), the error log says where, and the program ends, also when the copy
// cannot be written or a person's question is waiting; the next open tells of
// the copy.
#include <gtest/gtest.h>
#include <sys/stat.h>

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
#include "platform/message_text.h"
#include "platform/paths.h"
#include "template/compare.h"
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
    for (const auto& entry : fs::directory_iterator(sampleDir->path()))
      if (entry.path().filename().string().find(kRecoverySuffix) != std::string::npos) fs::remove_all(entry.path());
    KillFileIfExists(programDir->File("KELMERR.LOG"));
  }
  // A new run, unattended, with no error log yet.
  void RestartUnattended() {
    Restart();
    KillFileIfExists(programDir->File("KELMERR.LOG"));
    Unattended(true);
  }
  // A new run with no copy standing, the sample opened with unsaved work, unattended.
  void StartAfreshWithUnsavedWork() {
    Restart();
    RemoveCopiesAndLog();
    OpenProjectWithUnsavedWork();
    Unattended(true);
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
  const char* analysis;  // the analysis of its first recovery copy ("" for a template)
};

// Two ends of one file's work, each with changes of its own: the first leaves
// a recovery copy beside the file, the second a copy of its own beside the
// first, which stays byte for byte; the files of the work stay as they were;
// the next open (or New Project of the same Visual Basic project) tells of
// both copies, the newest first.
TEST_F(RecoveryCopyTest, EachEndTheSystemAsksForKeepsItsWorkInACopyOfItsOwn) {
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
  // Opens the work as the row says, telling of the copies standing (attended in
  // a box, which the test answers; else in the log), and changes it.
  const auto openWork = [this](const RecoveryRow& row, bool unattended, const std::string& told, const char* edit) {
    Restart();
    front.asked.clear();
    KillFileIfExists(programDir->File("KELMERR.LOG"));
    Unattended(unattended);
    if (!told.empty() && !unattended) front.ExpectButton(told, mb::kOK);
    switch (row.work) {
      case WorkKind::kProject: ASSERT_EQ(LoadFile(Sample(row.file)), kProjectFile); break;
      case WorkKind::kNewProject:
        ASSERT_EQ(NewProject(Sample("StockKeeper.vbp")), loaded::kVBProject);
        PostFileLoadTasks(loaded::kVBProject);
        ASSERT_EQ(CurrentData.FileNames[1], "%" + Sample("StockKeeper.kmd"));
        break;
      case WorkKind::kTemplate: ASSERT_EQ(LoadTemplateFile(Sample(row.file)), kTemplateFile); break;
    }
    EXPECT_TRUE(front.queue.empty()) << "the copies were not told of";
    front.queue.clear();
    if (!told.empty() && unattended) {
      EXPECT_NE(Log().find(told), std::string::npos) << Log();
    }
    if (told.empty()) {
      EXPECT_EQ(Log().find("recovery cop"), std::string::npos) << Log();
    }
    Unattended(unattended);
    CurrentData.Info.Info[2] = edit;
    CurrentData.Changed[cat::Styles] = 1;
  };
  // Ends the work; the copy and its analysis are the only files new or changed.
  const auto endWork = [this](const RecoveryRow& row, Requester by, const std::string& copy,
                              const std::string& analysis) {
    const TemplateData work = CurrentData;
    AgeFolder(sampleDir->path());
    const FolderState before = StateOfFolder(sampleDir->path());
    KillFileIfExists(programDir->File("KELMERR.LOG"));
    front.asked.clear();

    MainForm->CloseOnRequest(by);

    ExpectNoQuestion();
    EXPECT_TRUE(MainForm->Unloaded());
    FolderState after = StateOfFolder(sampleDir->path());
    EXPECT_EQ(after.erase(copy), 1u) << copy << " was not written";
    if (*row.analysis) {
      EXPECT_EQ(after.erase(analysis), 1u) << analysis << " was not written";
      EXPECT_NE(Log().find("its analysis in " + Sample(analysis)), std::string::npos) << Log();
    }
    EXPECT_TRUE(after == before) << "a file that stood was changed";
    EXPECT_NE(Log().find("they are kept in the recovery copy " + Sample(copy)), std::string::npos) << Log();
    // The copy holds the work, and names its own analysis file.
    TemplateData read = DefaultData;
    const int32_t kind = row.work == WorkKind::kTemplate ? kTemplateFile : kProjectFile;
    ASSERT_EQ(GetPut_DataToDisk(0, read, Sample(copy), kind, 0, 0), kind);
    EXPECT_EQ(read.Info.Info[2], work.Info.Info[2]);
    if (*row.analysis) {
      EXPECT_EQ(read.FileNames[3], Sample(analysis));
      // The copy's analysis carries the stamp of its own save.
      read.Project.SaveStamp = work.Project.SaveStamp;
      EXPECT_EQ(EncodeProjectState(read.Project), EncodeProjectState(work.Project));
    }
  };
  for (const Ender& ender : enders) {
    for (const RecoveryRow& row : rows) {
      SCOPED_TRACE(std::string(row.name) + ", " + ender.name);
      Restart();
      RemoveCopiesAndLog();
      if (row.work == WorkKind::kTemplate) {
        TemplateData copy = CurrentData;
        ASSERT_EQ(GetPut_DataToDisk(1, copy, Sample("T.kmt"), kTemplateFile, 0, 0), kTemplateFile);
      }
      const std::string first = std::string(row.file) + kRecoverySuffix;
      const std::string firstAnalysis = row.analysis;
      const std::string second = std::string(row.file) + ".2" + kRecoverySuffix;
      const std::string secondAnalysis = *row.analysis ? "StockKeeper.kmb.2.unsaved" : "";

      openWork(row, ender.unattended, "", kUnsavedEdit);
      endWork(row, ender.by, first, firstAnalysis);
      const FolderState afterFirst = StateOfFolder(sampleDir->path());

      openWork(row, ender.unattended,
               "A recovery copy of " + std::string(row.file) + " stands beside it: " + first + ", of ", "Edited again");
      endWork(row, ender.by, second, secondAnalysis);
      // The first copy and its analysis are as the first end left them.
      const FolderState afterSecond = StateOfFolder(sampleDir->path());
      for (const std::string& kept : {first, firstAnalysis})
        if (!kept.empty()) {
          EXPECT_EQ(afterSecond.at(kept).first, afterFirst.at(kept).first) << kept << " was written over";
        }
      TemplateData read = DefaultData;
      const int32_t kind = row.work == WorkKind::kTemplate ? kTemplateFile : kProjectFile;
      ASSERT_EQ(GetPut_DataToDisk(0, read, Sample(first), kind, 0, 0), kind);
      EXPECT_EQ(read.Info.Info[2], kUnsavedEdit);
      if (*row.analysis) {
        EXPECT_EQ(read.FileNames[3], Sample(firstAnalysis));
      }

      // Both are told of, the newest first (the first is made an hour older).
      fs::last_write_time(Sample(first), fs::last_write_time(Sample(first)) - std::chrono::hours(1));
      openWork(row, ender.unattended,
               "2 recovery copies of " + std::string(row.file) + " stand beside it, the newest first:\r\n\r\n    " +
                   second + ", of ",
               "Edited a third time");
      const std::string told =
          ender.unattended ? Log() : front.asked.empty() ? std::string() : platform::MessageText(front.asked.back().text);
      EXPECT_NE(told.find("\r\n    " + first + ", of "), std::string::npos) << told;
    }
  }
}

// The default template edited while nothing is loaded: the system's end keeps
// it in a recovery copy beside Defaults.ini when attended, asking nothing, and
// Defaults.ini stays as it was; a later such end keeps its own copy beside the
// first. Unattended, the end saves it as the question's default answer says. A
// person's Exit still asks.
TEST_F(RecoveryCopyTest, AnEndTheSystemAsksForKeepsAnEditedDefaultTemplate) {
  const std::string defaults = DefaultsFile.empty() ? platform::ProgramFile(kDefaultsFileName) : DefaultsFile;
  const std::string first = defaults + kRecoverySuffix, second = defaults + ".2" + kRecoverySuffix;
  const std::string before = testing::ReadFile(defaults);
  ASSERT_EQ(LoadState, loadstate::kNothing);
  Edit();
  front.ExpectButton("Save changes to default template?", mb::kCancel);
  MainForm->ExitAction()->trigger();
  EXPECT_TRUE(front.queue.empty()) << "a person's Exit did not ask";
  front.asked.clear();
  EXPECT_FALSE(MainForm->Unloaded());

  // The start-up that follows each end tells of the copies standing.
  const std::string told[] = {"A recovery copy of Defaults.ini stands beside it: Defaults.ini.unsaved, of ",
                              "2 recovery copies of Defaults.ini stand beside it, the newest first:"};
  for (int end = 0; end < 2; ++end) {
    const std::string& copy = end == 0 ? first : second;
    SCOPED_TRACE(copy);
    MainForm->CloseOnRequest(Requester::kSystem);

    ExpectNoQuestion();
    EXPECT_TRUE(MainForm->Unloaded());
    EXPECT_EQ(testing::ReadFile(defaults), before);
    EXPECT_NE(Log().find("the default template: they are kept in the recovery copy " + copy), std::string::npos)
        << Log();
    TemplateData read = DefaultData;
    ASSERT_EQ(GetPut_DataToDisk(0, read, copy, kTemplateFile, 0, 0), kTemplateFile);
    EXPECT_EQ(read.Info.Info[2], kUnsavedEdit);
    front.ExpectButton(told[end], mb::kOK);
    Restart();
    EXPECT_TRUE(front.queue.empty()) << "the start-up did not tell of the copies";
    EXPECT_NE(front.asked.back().text.find("ending in .kmt and open it"), std::string::npos) << front.asked.back().text;
    front.queue.clear();
    front.asked.clear();
    Edit();
  }
  const std::string firstCopy = testing::ReadFile(first), secondCopy = testing::ReadFile(second);

  // Unattended: saved, no copy.
  Unattended(true);
  CurrentData.Info.Info[2] = "Saved by the unattended end";
  CurrentData.Changed[cat::DocumentLayout] = 1;  // where the description is kept
  MainForm->CloseOnRequest(Requester::kSystem);
  ExpectNoQuestion();
  EXPECT_TRUE(MainForm->Unloaded());
  TemplateData read = DefaultData;
  ASSERT_EQ(GetPut_DataToDisk(0, read, defaults, kTemplateFile, 0, 0), kTemplateFile);
  EXPECT_EQ(read.Info.Info[2], "Saved by the unattended end");
  EXPECT_FALSE(FileExists(defaults + ".3" + kRecoverySuffix));
  EXPECT_EQ(testing::ReadFile(first), firstCopy);
  EXPECT_EQ(testing::ReadFile(second), secondCopy);

  // The next start-up, unattended by the option the end stored, tells of the copies in the log.
  KillFileIfExists(programDir->File("KELMERR.LOG"));
  Restart();
  ExpectNoQuestion();
  EXPECT_NE(Log().find("2 recovery copies of Defaults.ini stand beside it"), std::string::npos) << Log();
  testing::WriteFile(defaults, before);
  for (const std::string& copy : {first, second}) KillFileIfExists(copy);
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

// The line of text that names name; "" when none does.
std::string LineNaming(const std::string& text, const std::string& name) {
  const size_t at = text.find(name);
  if (at == std::string::npos) return {};
  const size_t start = text.rfind('\n', at) + 1;
  return text.substr(start, text.find('\r', at) - start);
}

// The note marks a project's copy whose analysis stands neither at its name
// nor under its pending name (where opening the copy finds it) as one
// "without its analysis", and only that one; a template's copy, which has no
// analysis, is never so marked. It lists plain files only: whatever else
// stands at a copy's name (a pipe, a folder, a link to nothing or to a file)
// is not mentioned, and stays as it is.
TEST_F(RecoveryCopyTest, TheNoteMarksACopyWithoutItsAnalysis) {
  OpenProjectWithUnsavedWork();
  Unattended(true);
  ASSERT_EQ(WriteRecoveryCopy(), Sample("StockKeeper.kmd.unsaved"));
  SetPairedSaveHookForTests([](PairedSaveStep step, const std::string&) { return step != PairedSaveStep::WritePending; });
  ASSERT_EQ(WriteRecoveryCopy(), Sample("StockKeeper.kmd.2.unsaved"));
  SetPairedSaveHookForTests([](PairedSaveStep step, const std::string&) { return step != PairedSaveStep::Commit; });
  ASSERT_EQ(WriteRecoveryCopy(), Sample("StockKeeper.kmd.3.unsaved"));
  SetPairedSaveHookForTests(nullptr);
  EXPECT_TRUE(fs::exists(Sample("StockKeeper.kmb.3.unsaved.pending")));
  EXPECT_NE(Log().find(", but its analysis could not be written to " + Sample("StockKeeper.kmb.2.unsaved")),
            std::string::npos)
      << Log();
  for (const int n : {1, 2, 3}) {
    const std::string copy = RecoveryCopyPath(Sample("StockKeeper.kmd"), n);
    fs::last_write_time(copy, fs::last_write_time(copy) - std::chrono::hours(4 - n));
  }

  RestartUnattended();
  ASSERT_EQ(LoadFile(Sample("StockKeeper.kmd")), kProjectFile);
  const std::string note = Log();
  const std::string marked = ", without its analysis";
  EXPECT_EQ(LineNaming(note, "StockKeeper.kmd.unsaved, of ").find(marked), std::string::npos) << note;
  EXPECT_NE(LineNaming(note, "StockKeeper.kmd.2.unsaved, of ").find(marked), std::string::npos) << note;
  EXPECT_EQ(LineNaming(note, "StockKeeper.kmd.3.unsaved, of ").find(marked), std::string::npos) << note;
  EXPECT_LT(note.find("StockKeeper.kmd.3.unsaved, of "), note.find("StockKeeper.kmd.2.unsaved, of ")) << note;
  EXPECT_NE(note.find("A copy without its analysis holds the template and settings of the work alone."),
            std::string::npos)
      << note;

  struct NoCopyRow {
    const char* name;
    std::function<void(const std::string&)> plant;
  };
  const NoCopyRow noCopies[] = {
      {"a pipe", [](const std::string& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
      {"a folder", [](const std::string& at) { fs::create_directory(at); }},
      {"a link to nothing", [](const std::string& at) { fs::create_symlink("gone.kmd", at); }},
      {"a link to a copy", [](const std::string& at) { fs::create_symlink("StockKeeper.kmd.unsaved", at); }},
  };
  for (const NoCopyRow& row : noCopies) {
    SCOPED_TRACE(row.name);
    const std::string at = Sample("StockKeeper.kmd.4.unsaved");
    row.plant(at);
    const fs::file_type standing = fs::symlink_status(at).type();
    RestartUnattended();
    ASSERT_EQ(LoadFile(Sample("StockKeeper.kmd")), kProjectFile);
    EXPECT_NE(Log().find("3 recovery copies of StockKeeper.kmd"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("StockKeeper.kmd.4.unsaved"), std::string::npos) << Log();
    EXPECT_EQ(fs::symlink_status(at).type(), standing);
    fs::remove(at);
  }

  // A template's copy: no mark, no word of an analysis.
  Restart();
  OpenTemplateWithUnsavedWork();
  Unattended(true);
  ASSERT_EQ(WriteRecoveryCopy(), Sample("T.kmt.unsaved"));
  RestartUnattended();
  ASSERT_EQ(LoadTemplateFile(Sample("T.kmt")), kTemplateFile);
  EXPECT_NE(Log().find("A recovery copy of T.kmt stands beside it: T.kmt.unsaved, of "), std::string::npos) << Log();
  EXPECT_EQ(Log().find("analysis"), std::string::npos) << Log();
}

// A new copy takes its names only where nothing stands, whatever stands there
// (an earlier copy, a folder, a link to a file or to nothing, a pending analysis
// a killed write left): it takes the next number instead, and what stood stays
// as it was.
TEST_F(RecoveryCopyTest, ACopyIsWrittenOnlyWhereNothingStands) {
  struct StandingRow {
    const char* name;
    const char* at;  // the name something stands at before the end
    std::function<void(const std::string&)> plant;
    int number = 2;            // of the copy written
    bool pastHighest = false;  // a copy of the highest number stands too: the numbers start again from the first
  };
  const std::string highest = Sample("StockKeeper.kmd.999999999.unsaved");
  const std::string elsewhere = programDir->File("elsewhere.kmd");
  testing::WriteFile(elsewhere, "the file a link leads to");
  const StandingRow rows[] = {
      {"a file at the copy's name", "StockKeeper.kmd.unsaved",
       [](const std::string& at) { testing::WriteFile(at, "an earlier copy"); }},
      {"a folder at the copy's name", "StockKeeper.kmd.unsaved",
       [](const std::string& at) { fs::create_directory(at); }},
      {"a link to a file at the copy's name", "StockKeeper.kmd.unsaved",
       [&](const std::string& at) { fs::create_symlink(elsewhere, at); }},
      {"a link to nothing at the analysis's name", "StockKeeper.kmb.unsaved",
       [](const std::string& at) { fs::create_symlink("gone.kmb", at); }},
      {"a file at the analysis's name", "StockKeeper.kmb.unsaved",
       [](const std::string& at) { testing::WriteFile(at, "an earlier analysis"); }},
      {"a pending analysis", "StockKeeper.kmb.unsaved.pending",
       [](const std::string& at) { testing::WriteFile(at, "a killed write's analysis"); }},
      {"a copy of the highest number", "StockKeeper.kmd.999999999.unsaved",
       [](const std::string& at) { testing::WriteFile(at, "a copy a person numbered"); }, 1},
      {"a link to nothing at the first copy's name, past the highest number", "StockKeeper.kmd.unsaved",
       [](const std::string& at) { fs::create_symlink("gone.kmd", at); }, 2, true},
      {"a file at the first analysis's name, past the highest number", "StockKeeper.kmb.unsaved",
       [](const std::string& at) { testing::WriteFile(at, "another run's analysis"); }, 2, true},
      {"a pending analysis at the first number, past the highest number", "StockKeeper.kmb.unsaved.pending",
       [](const std::string& at) { testing::WriteFile(at, "a killed write's analysis"); }, 2, true},
  };
  for (const StandingRow& row : rows) {
    SCOPED_TRACE(row.name);
    StartAfreshWithUnsavedWork();
    const std::string at = Sample(row.at);
    row.plant(at);
    if (row.pastHighest) testing::WriteFile(highest, "a copy a person numbered");
    AgeFolder(sampleDir->path());
    const FolderState before = StateOfFolder(sampleDir->path());
    const fs::file_status standing = fs::symlink_status(at);

    const std::string copy = GetFileNamePart(RecoveryCopyPath(Sample("StockKeeper.kmd"), row.number));
    const std::string analysis = GetFileNamePart(RecoveryCopyPath(Sample("StockKeeper.kmb"), row.number));

    EXPECT_EQ(WriteRecoveryCopy(), Sample(copy));

    FolderState after = StateOfFolder(sampleDir->path());
    EXPECT_EQ(after.erase(copy), 1u);
    EXPECT_EQ(after.erase(analysis), 1u);
    EXPECT_TRUE(after == before);
    EXPECT_EQ(fs::symlink_status(at).type(), standing.type());
    EXPECT_EQ(testing::ReadFile(elsewhere), "the file a link leads to");
    EXPECT_EQ(Log().find("lost"), std::string::npos) << Log();
    fs::remove_all(at);
    fs::remove(highest);
    for (const std::string& left : {copy, analysis}) KillFileIfExists(Sample(left));
  }
}

// What comes to stand at a copy's names while it is written: another
// program's copy written, or a file made, in a pause between choosing the
// number and taking the names (or once its analysis stands under its pending
// name). Each name is claimed, not assumed free: the whole copy moves on to
// the next free number, its analysis written once and never removed, so that
// both programs keep their work whole; only where the analysis's own name
// alone was taken does the copy stay, with its analysis under its pending
// name. Nothing that stood is changed, and the log says neither "lost" nor
// tells an error.
TEST_F(RecoveryCopyTest, ProgramsThatEndTogetherEachKeepTheirWork) {
  enum class Work { kProject, kTemplate, kDefaultTemplate };
  struct RaceRow {
    const char* name;
    Work work;
    RecoveryStep step;  // where the other comes in
    // What comes in: another program's copy (written by the same writer),
    // or a file made at a name of number 1 (relative to the file's folder).
    const char* plantedAt;
    int number;                 // of the copy this program writes
    bool analysisPending;       // its analysis stays under its pending name
  };
  const std::string defaults = DefaultsFile.empty() ? platform::ProgramFile(kDefaultsFileName) : DefaultsFile;
  const RaceRow rows[] = {
      {"another program's copy, with its analysis", Work::kProject, RecoveryStep::kNumberChosen, "", 2, false},
      {"another program's pending analysis", Work::kProject, RecoveryStep::kNumberChosen,
       "StockKeeper.kmb.unsaved.pending", 2, false},
      {"a copy without its analysis, while this one's analysis is pending", Work::kProject,
       RecoveryStep::kAnalysisPending, "StockKeeper.kmd.unsaved", 2, false},
      {"a file at the analysis's own name", Work::kProject, RecoveryStep::kAnalysisPending,
       "StockKeeper.kmb.unsaved", 1, true},
      {"another program's template copy", Work::kTemplate, RecoveryStep::kNumberChosen, "", 2, false},
      {"a file at the template copy's name", Work::kTemplate, RecoveryStep::kNumberChosen, "T.kmt.unsaved", 2,
       false},
      {"another program's copy of the default template", Work::kDefaultTemplate, RecoveryStep::kNumberChosen, "", 2,
       false},
  };
  const auto write = [](Work work) {
    return work == Work::kDefaultTemplate ? WriteDefaultTemplateRecoveryCopy() : WriteRecoveryCopy();
  };
  for (const RaceRow& row : rows) {
    SCOPED_TRACE(row.name);
    StartAfreshWithUnsavedWork();
    std::string file = Sample("StockKeeper.kmd"), analysis = Sample("StockKeeper.kmb");
    if (row.work == Work::kTemplate) {
      Restart();
      OpenTemplateWithUnsavedWork();
      Unattended(true);
      file = Sample("T.kmt");
      analysis.clear();
    } else if (row.work == Work::kDefaultTemplate) {
      Restart();
      DefaultData.Info.Info[2] = kUnsavedEdit;
      DefaultData.Changed[cat::Styles] = 1;
      file = defaults;
      analysis.clear();
    }
    const std::string folder = GetPathPart(file, 1);
    const std::string planted = *row.plantedAt ? folder + "/" + row.plantedAt : std::string();
    const std::string otherEdit = "Another program's edit";
    std::string otherCopy;
    SetRecoveryPauseForTests([&](RecoveryStep step, const std::string& copy) {
      if (step != row.step) return;
      SetRecoveryPauseForTests(nullptr);
      EXPECT_EQ(copy, RecoveryCopyPath(file, 1));
      if (!planted.empty()) {
        testing::WriteFile(planted, "came after the number was chosen");
        return;
      }
      // The other program, with work of its own, ends now.
      TemplateData& work = row.work == Work::kDefaultTemplate ? DefaultData : CurrentData;
      const std::string own = work.Info.Info[2];
      work.Info.Info[2] = otherEdit;
      otherCopy = write(row.work);
      work.Info.Info[2] = own;
    });
    const std::string copy = write(row.work);
    SetRecoveryPauseForTests(nullptr);

    EXPECT_EQ(copy, RecoveryCopyPath(file, row.number));
    const std::string log = Log();
    EXPECT_EQ(log.find("lost"), std::string::npos) << log;
    EXPECT_EQ(log.find("Error trapped"), std::string::npos) << log;
    if (!planted.empty()) {
      EXPECT_EQ(testing::ReadFile(planted), "came after the number was chosen");
    } else {
      EXPECT_EQ(otherCopy, RecoveryCopyPath(file, 1));
    }
    // Each copy loads with its own work, a project's with its whole analysis.
    struct Kept {
      std::string copy, edit;
    };
    std::vector<Kept> kept = {{copy, kUnsavedEdit}};
    if (!otherCopy.empty()) kept.push_back({otherCopy, otherEdit});
    for (const Kept& k : kept) {
      SCOPED_TRACE(k.copy);
      TemplateData read = DefaultData;
      const int32_t kind = analysis.empty() ? kTemplateFile : kProjectFile;
      ASSERT_EQ(GetPut_DataToDisk(0, read, k.copy, kind, 0, 0), kind);
      EXPECT_EQ(read.Info.Info[2], k.edit);
      if (kind == kProjectFile) {
        EXPECT_GT(read.Project.DateAnalysed, 0);
      }
    }
    if (!analysis.empty()) {
      const std::string copyAnalysis = RecoveryCopyPath(analysis, row.number);
      const std::string pending = PendingVBDataName(copyAnalysis);
      EXPECT_NE(log.find("they are kept in the recovery copy " + copy + ", its analysis in " +
                         (row.analysisPending ? pending : copyAnalysis)),
                std::string::npos)
          << log;
      // Nothing of this copy's analysis stands under another number's pending name.
      for (const int n : {1, 2})
        if (n != row.number || !row.analysisPending) {
          EXPECT_FALSE(fs::exists(PendingVBDataName(RecoveryCopyPath(analysis, n))) &&
                       PendingVBDataName(RecoveryCopyPath(analysis, n)) != planted)
              << n;
        }
    } else {
      EXPECT_NE(log.find("they are kept in the recovery copy " + copy + ";"), std::string::npos) << log;
    }
    if (row.work == Work::kDefaultTemplate) {
      for (const int n : {1, 2}) KillFileIfExists(RecoveryCopyPath(file, n));
      DefaultData.Changed[cat::Styles] = 0;
    }
  }
}

// A project of the longest name the file system takes: its recovery copies and
// their analysis take shortened names beside it, which the log names, a second
// copy beside the first, and each loads with its analysis.
TEST_F(RecoveryCopyTest, AProjectOfTheLongestNameKeepsItsWorkInACopyOfAShortenedName) {
  ASSERT_EQ(LoadFile(Sample("StockKeeper.kmd")), kProjectFile);
  const std::string kmd = Sample(testing::NameOfLength(255, ".kmd"));
  ASSERT_EQ(GetPut_DataToDisk(1, CurrentData, kmd, kProjectFile, 0, 0), kProjectFile);
  for (const int n : {1, 2}) {
    SCOPED_TRACE(n);
    Restart();
    KillFileIfExists(programDir->File("KELMERR.LOG"));
    if (n == 2) front.ExpectButton("A recovery copy of " + GetFileNamePart(kmd), mb::kOK);
    ASSERT_EQ(LoadFile(kmd), kProjectFile);
    EXPECT_TRUE(front.queue.empty());
    front.asked.clear();
    Edit();
    const TemplateData work = CurrentData;
    const std::string copy = RecoveryCopyPath(kmd, n);
    EXPECT_NE(copy, kmd + kRecoverySuffix);
    EXPECT_EQ(GetFileNamePart(copy).size(), 255u);

    EXPECT_EQ(WriteRecoveryCopy(), copy);

    EXPECT_NE(Log().find("they are kept in the recovery copy " + copy), std::string::npos) << Log();
    TemplateData read = DefaultData;
    ASSERT_EQ(GetPut_DataToDisk(0, read, copy, kProjectFile, 0, 0), kProjectFile);
    EXPECT_EQ(read.Info.Info[2], kUnsavedEdit);
    EXPECT_EQ(GetPathPart(read.FileNames[3], 1), sampleDir->path());
    read.Project.SaveStamp = work.Project.SaveStamp;
    EXPECT_EQ(EncodeProjectState(read.Project), EncodeProjectState(work.Project));
  }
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

  // Its analysis cannot be written: the copy keeps the template part, and says so in the log.
  Restart();
  OpenProjectWithUnsavedWork();
  Unattended(true);
  SetPairedSaveHookForTests([](PairedSaveStep step, const std::string&) { return step != PairedSaveStep::WritePending; });
  MainForm->CloseOnRequest(Requester::kSystem);
  SetPairedSaveHookForTests(nullptr);
  ExpectNoQuestion();
  EXPECT_TRUE(MainForm->Unloaded());
  EXPECT_TRUE(FileExists(copy));
  EXPECT_FALSE(FileExists(Sample("StockKeeper.kmb.unsaved")));
  EXPECT_NE(Log().find(", but its analysis could not be written to " + Sample("StockKeeper.kmb.unsaved") + ";"),
            std::string::npos)
      << Log();
  EXPECT_TRUE(StateOfFolder(sampleDir->path()).at("StockKeeper.kmd") == before.at("StockKeeper.kmd"));
  EXPECT_TRUE(StateOfFolder(sampleDir->path()).at("StockKeeper.kmb") == before.at("StockKeeper.kmb"));
}

// A recovery copy taken into use as the README says (renamed to a project file
// of its own, or opened through a link or chain of links a person made to it)
// and saved is saved at the name opened: the copy and its analysis stay byte
// for byte as they were written, a link there is replaced by the project file,
// and the analysis goes to a file of its own named after it, which the project
// names. It opens with its analysis once every copy is removed and after the
// original project ended again with unsaved work.
TEST_F(RecoveryCopyTest, ACopyTakenIntoUseKeepsItsAnalysis) {
  struct IntoUse {
    const char* name;
    std::vector<const char*> links;  // Recovered.kmd and the links after it, the last leading to the copy
  };
  const IntoUse rows[] = {{"renamed", {}},
                          {"through a link", {"StockKeeper.kmd.unsaved"}},
                          {"through a chain of links", {"Middle.kmd", "StockKeeper.kmd.unsaved"}}};
  for (const IntoUse& row : rows) {
    SCOPED_TRACE(row.name);
    Restart();
    RemoveCopiesAndLog();
    for (const char* left : {"Recovered.kmd", "Recovered.kmb", "Middle.kmd", "StockKeeper.kmd.unsaved.kmb"})
      KillFileIfExists(Sample(left));
    OpenProjectWithUnsavedWork();
    ASSERT_EQ(WriteRecoveryCopy(), Sample("StockKeeper.kmd.unsaved"));
    const std::string copy = testing::ReadFile(Sample("StockKeeper.kmd.unsaved"));
    const std::string copyAnalysis = testing::ReadFile(Sample("StockKeeper.kmb.unsaved"));
    std::string at = Sample("Recovered.kmd");
    for (const char* next : row.links) {
      fs::create_symlink(next, at);
      at = Sample(next);
    }
    if (row.links.empty()) fs::rename(Sample("StockKeeper.kmd.unsaved"), Sample("Recovered.kmd"));

    Restart();
    ASSERT_EQ(LoadFile(Sample("Recovered.kmd")), kProjectFile);
    EXPECT_EQ(CurrentData.Info.Info[2], kUnsavedEdit);
    // Not the project's own until saved: the person is asked at the exit.
    EXPECT_EQ(CurrentData.Changed[cat::VBProjectData], 1);
    ASSERT_EQ(FileMenuCommand(kSaveProject), FileCommandOutcome::kDone);
    ExpectNoQuestion();
    EXPECT_FALSE(AnyNonZero(CurrentData.Changed));

    EXPECT_EQ(testing::ReadFile(Sample("StockKeeper.kmb.unsaved")), copyAnalysis);
    if (!row.links.empty()) {
      EXPECT_EQ(testing::ReadFile(Sample("StockKeeper.kmd.unsaved")), copy) << "the copy was written over";
      EXPECT_FALSE(fs::is_symlink(Sample("Recovered.kmd")));
      EXPECT_FALSE(fs::exists(Sample("StockKeeper.kmd.unsaved.kmb")));
    }
    ini::ForgetAll();
    EXPECT_EQ(ini::ReadString(Sample("Recovered.kmd"), "General", "VBDataFile"), Sample("Recovered.kmb"));
    EXPECT_TRUE(FileExists(Sample("Recovered.kmb")));

    // The original ends again with unsaved work: a copy of its own, beside the first.
    Restart();
    if (!row.links.empty()) front.ExpectButton("A recovery copy of StockKeeper.kmd", mb::kOK);
    OpenProjectWithUnsavedWork();
    front.queue.clear();
    front.asked.clear();
    EXPECT_EQ(WriteRecoveryCopy(), Sample("StockKeeper.kmd.2.unsaved"));
    EXPECT_EQ(testing::ReadFile(Sample("StockKeeper.kmb.unsaved")), copyAnalysis);

    // Every copy of the original's removed, as a person may once one is taken into use.
    RemoveCopiesAndLog();
    KillFileIfExists(Sample("Middle.kmd"));
    for (int open = 1; open <= 2; ++open) {
      Restart();
      ASSERT_EQ(LoadFile(Sample("Recovered.kmd")), kProjectFile) << "opened as a template";
      EXPECT_GT(CurrentData.Project.DateAnalysed, 0);
      EXPECT_EQ(CurrentData.FileNames[3], Sample("Recovered.kmb"));
      EXPECT_EQ(CurrentData.Changed[cat::VBProjectData], 0);
      EXPECT_EQ(CurrentData.Info.Info[2], kUnsavedEdit);
      ExpectNoQuestion();
    }
    KillFileIfExists(Sample("Recovered.kmd"));
    KillFileIfExists(Sample("Recovered.kmb"));
  }
}

// A template's recovery copy opened through a link a person made is saved at
// the link's name, which the template file replaces; a copy opened by its own
// name, project or template, is never saved there: Save tells so and asks for
// a name of its own, and Save As refuses a copy's name and asks again. Each
// copy stays byte for byte as it was written.
TEST_F(RecoveryCopyTest, NoSaveWritesIntoACopy) {
  OpenTemplateWithUnsavedWork();
  ASSERT_EQ(WriteRecoveryCopy(), Sample("T.kmt.unsaved"));
  const std::string templateCopy = testing::ReadFile(Sample("T.kmt.unsaved"));
  fs::create_symlink("T.kmt.unsaved", Sample("Mine.kmt"));
  Restart();
  ASSERT_EQ(LoadTemplateFile(Sample("Mine.kmt")), kTemplateFile);
  EXPECT_EQ(CurrentData.Info.Info[2], kUnsavedEdit);
  ASSERT_EQ(FileMenuCommand(kSaveTemplate), FileCommandOutcome::kDone);
  ExpectNoQuestion();
  EXPECT_EQ(testing::ReadFile(Sample("T.kmt.unsaved")), templateCopy) << "the copy was written over";
  EXPECT_FALSE(fs::is_symlink(Sample("Mine.kmt")));
  TemplateData read = DefaultData;
  ASSERT_EQ(GetPut_DataToDisk(0, read, Sample("Mine.kmt"), kTemplateFile, 0, 0), kTemplateFile);
  EXPECT_EQ(read.Info.Info[2], kUnsavedEdit);

  Restart();
  OpenProjectWithUnsavedWork();
  ASSERT_EQ(WriteRecoveryCopy(), Sample("StockKeeper.kmd.unsaved"));
  const std::string projectCopy = testing::ReadFile(Sample("StockKeeper.kmd.unsaved"));
  const std::string copyAnalysis = testing::ReadFile(Sample("StockKeeper.kmb.unsaved"));
  const std::string kept = "is a name the program keeps for a recovery copy, which stays as it was written";
  struct OwnName {
    const char* name;
    int command;
    const char* opened;
    const char* savedAs;
  };
  const OwnName rows[] = {{"project, Save", kSaveProject, "StockKeeper.kmd.unsaved", "Own.kmd"},
                          {"project, Save As", kSaveProjectAs, "StockKeeper.kmd.unsaved", "Own.kmd"},
                          {"template, Save", kSaveTemplate, "T.kmt.unsaved", "Own.kmt"},
                          {"template, Save As", kSaveTemplateAs, "T.kmt.unsaved", "Own.kmt"}};
  for (const OwnName& row : rows) {
    SCOPED_TRACE(row.name);
    Restart();
    const bool project = row.command == kSaveProject || row.command == kSaveProjectAs;
    if (project) {
      ASSERT_EQ(LoadFile(Sample(row.opened)), kProjectFile);
    } else {
      ASSERT_EQ(LoadTemplateFile(Sample(row.opened)), kTemplateFile);
    }
    front.asked.clear();
    const char* dialog = project ? " Project" : " Template";
    const bool plainSave = row.command == kSaveProject || row.command == kSaveTemplate;
    // Save tells first why it asks; Save As is refused the copy's name, then takes another.
    if (plainSave) front.ExpectButton(kept, mb::kOK);
    if (!plainSave) {
      ExpectFileDialog(dialog, Sample(row.opened));
      front.ExpectButton(kept, mb::kOK);
    }
    ExpectFileDialog(dialog, Sample(row.savedAs));
    ASSERT_EQ(FileMenuCommand(row.command), FileCommandOutcome::kDone);
    EXPECT_TRUE(front.queue.empty()) << "not asked as expected";
    front.queue.clear();
    EXPECT_EQ(CurrentData.FileNames[project ? 1 : 2], Sample(row.savedAs));
    EXPECT_TRUE(FileExists(Sample(row.savedAs)));
    EXPECT_EQ(testing::ReadFile(Sample("StockKeeper.kmd.unsaved")), projectCopy);
    EXPECT_EQ(testing::ReadFile(Sample("StockKeeper.kmb.unsaved")), copyAnalysis);
    EXPECT_EQ(testing::ReadFile(Sample("T.kmt.unsaved")), templateCopy);
    for (const char* left : {"Own.kmd", "Own.kmb", "Own.kmt"}) KillFileIfExists(Sample(left));
  }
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
