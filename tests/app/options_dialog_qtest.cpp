// General Options driven through the scripted runner: the Settings shown on
// load, OK storing a change on every tab (browsed paths too), Cancel storing
// nothing, paths typed in letters beyond Latin stored as UTF-8, a bad folder
// refusing with nothing stored, help per tab, and the folder boxes and lists
// following each other.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>
#include <functional>

#include "app/dialog_base.h"
#include "app/help.h"
#include "app/options_dialog.h"
#include "core/shell.h"
#include "platform/dialogs.h"
#include "platform/screen.h"
#include "testing.h"

using namespace kelm;
namespace mb = kelm::platform::mb;

namespace {

QLineEdit* Box(DialogBase& d, const char* name, int index) { return ctl<QLineEdit>(&d, name, index); }
QCheckBox* Check(DialogBase& d, int setting) { return ctl<QCheckBox>(&d, "chkGO", setting); }
void SetText(DialogBase& d, const char* name, int index, const std::string& text) {
  Box(d, name, index)->setText(QString::fromStdString(text));
}

// The parts of the Settings the dialog may change.
struct Stored {
  std::array<int32_t, 30> General;
  std::array<std::string, 6> Paths;
  std::array<std::string, 9> FilePaths;
  std::array<std::string, 5> VBPaths;
  bool operator==(const Stored&) const = default;
};
Stored Of(const Settings& s) { return {s.General, s.Paths, s.FilePaths, s.VBPaths}; }

// The entries that differ, for the failure message.
std::string Diff(const Stored& a, const Stored& b) {
  std::string out;
  for (size_t i = 0; i < a.General.size(); ++i)
    if (a.General[i] != b.General[i])
      out += " General(" + std::to_string(i) + ") " + std::to_string(a.General[i]) + " vs " +
             std::to_string(b.General[i]);
  auto texts = [&out](const char* name, const auto& x, const auto& y) {
    for (size_t i = 0; i < x.size(); ++i)
      if (x[i] != y[i]) out += std::string(" ") + name + "(" + std::to_string(i) + ") " + x[i] + " vs " + y[i];
  };
  texts("Paths", a.Paths, b.Paths);
  texts("FilePaths", a.FilePaths, b.FilePaths);
  texts("VBPaths", a.VBPaths, b.VBPaths);
  return out;
}
#define COMPARE_STORED(actual, expected) QVERIFY2((actual) == (expected), Diff(actual, expected).c_str())

}  // namespace

class GeneralOptionsTest : public QObject {
  Q_OBJECT

  platform::ScriptedFront front_;
  platform::DialogFront* previousFront_ = nullptr;
  std::unique_ptr<QTemporaryDir> dir_;
  std::string root_;  // the temporary folder, for the fixture's folders
  Settings fixture_;

  std::string Folder(const std::string& name) const { return root_ + "/" + name; }

 private slots:
  void initTestCase() {
    platform::SetScreenForTests({0, 0, 15360, 11520}, 15360, 11520, 15);
    previousFront_ = platform::SetFront(&front_);
  }
  void cleanupTestCase() { platform::SetFront(previousFront_); }

  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    root_ = dir_->path().toStdString();
    for (const char* name : {"docs", "help", "bmp", "temp", "other"}) QDir(dir_->path()).mkdir(name);
    Settings s;
    s.Paths = {"/last/project/", Folder("docs/"), Folder("help/"), Folder("bmp/"), Folder("temp/"), "/odf/"};
    s.FilePaths = {"ResWords.lst", "/usr/bin/wp", "/opt/hc/hc31", "/opt/hc/hcw", "/opt/hc/hhc", "/opt/tool",
                   "debug.log", "batch.log", "KELM.INI"};
    s.VBPaths = {"/vb/vb3", "/vb/vb4-16", "/vb/vb4-32", "/vb/vb5", "/vb/vb6"};
    const int32_t general[30] = {-1, 0, 40, -1, 0, 2, 1, 0,  -1, 0,  -1, 0,  4, -1, 0,
                                 0,  0, 1, -1, 3,  0, 39, 0, -1, -1, 2, 103, 1, 0, 0};
    std::copy(std::begin(general), std::end(general), s.General.begin());
    fixture_ = s;
    CurrentSettings() = s;
  }
  void cleanup() {
    QVERIFY2(front_.unexpected.empty(), front_.unexpected.empty() ? "" : front_.unexpected.front().c_str());
    QVERIFY(front_.queue.empty());
    front_.asked.clear();
  }

  void loadShowsTheSettings() {
    ScriptedDialogs runner;
    ScopedDialogRunner scoped(&runner);
    runner.Expect("frmGenOpt", [this](DialogBase& d) {
      QCOMPARE(d.windowTitle(), QString("General Options"));
      QCOMPARE(d.CurrentTab(), 0);
      QCOMPARE(Box(d, "txtDir", 1)->text().toStdString(), Folder("docs"));  // without the trailing separator
      QCOMPARE(Box(d, "txtDir", 4)->text().toStdString(), Folder("temp"));
      QCOMPARE(Box(d, "txtPath", 5)->text(), QString("/opt/tool"));
      QCOMPARE(Box(d, "txtVBPath", 0)->text(), QString("/vb/vb3"));
      QVERIFY(Check(d, gen::PositionHelp)->isChecked());  // -1 shows as ticked
      QVERIFY(!Check(d, gen::SlideCallingWindow)->isChecked());
      QVERIFY(Check(d, gen::ErrorLogging)->isChecked());
      QVERIFY(Check(d, gen::TutorMode)->isHidden());
      QCOMPARE(ctl<QScrollBar>(&d, "scrMinHWW")->value(), 40);
      QCOMPARE(ctl<QLabel>(&d, "lblMinHWW")->text(), QString("40% of Screen"));
      QVERIFY(ctl<QRadioButton>(&d, "optRetainWin", 2)->isChecked());
      QVERIFY(ctl<QRadioButton>(&d, "optRetainTab", 1)->isChecked());
      auto* sizes = ctl<QComboBox>(&d, "cmbFLSize");
      QCOMPARE(sizes->count(), 11);
      QCOMPARE(sizes->itemText(0), QString("0 Files"));
      QCOMPARE(sizes->itemText(10), QString("10 Files"));
      QCOMPARE(sizes->currentIndex(), 4);
      auto* units = ctl<QComboBox>(&d, "cmbUnitOfMeasure");
      QCOMPARE(units->count(), 4);
      QCOMPARE(units->itemText(3), QString("Centimeters"));
      QCOMPARE(units->currentIndex(), 2);
      // The first folder box has the focus: the folder list is set for it.
      QCOMPARE(d.focusWidget(), Box(d, "txtDir", 1));
      QCOMPARE(ctl<QLabel>(&d, "lblDir", 0)->text(), QString("&Set Documents Directory"));
      QCOMPARE(static_cast<frmGenOpt&>(d).ActiveDirBox(), 1);
      QVERIFY(ctl<QLabel>(&d, "lblAV")->text().endsWith(" KB Free"));
      d.PressCommand(cmdidx::Cancel);
    });
    QVERIFY(!ShowGenOpt(nullptr));
    QVERIFY(runner.unexpected.empty());
  }

  // One change on every tab (each tab shown in turn, with its help context);
  // OK stores them all and resets the run-time options, Cancel stores nothing.
  void okStoresEveryTabCancelStoresNothing_data() {
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
  }
  void okStoresEveryTabCancelStoresNothing() {
    QFETCH(bool, ok);
    const std::string made = Folder("made/deeper");
    // The browse images ask for a file.
    platform::Answer chosen;
    chosen.button = mb::kOK;
    chosen.text = "/opt/wp/soffice";
    front_.Expect(platform::QuestionKind::FileDialog, "Locate the EXE file for RTF Word Processor", chosen);
    chosen.text = "/vb/new/vb32.exe";
    front_.Expect(platform::QuestionKind::FileDialog, "Specify VB4 32 Bit Executable File", chosen);
    if (ok) front_.ExpectButton("does not exist; attempt to create it?", mb::kYes);
    ScriptedDialogs runner;
    ScopedDialogRunner scoped(&runner);
    runner.Expect("frmGenOpt", [&](DialogBase& d) {
      const int32_t contexts[5] = {18600, 18800, 18900, 19000, 19100};
      for (int tab = 0; tab < 5; ++tab) {
        QVERIFY(d.SelectTab(tab));
        for (int other = 0; other < 5; ++other)
          QCOMPARE(ctl<QWidget>(&d, "fraTab", other)->isVisible(), other == tab);
        QCOMPARE(d.HelpContext(), contexts[tab]);
        switch (tab) {
          case genopttab::OutputDirs:
            SetText(d, "txtDir", 1, "%Project%/docs");
            SetText(d, "txtDir", 2, Folder("other"));
            SetText(d, "txtDir", 4, made);
            break;
          case genopttab::AppPaths:
            SetText(d, "txtPath", 3, "/opt/hc32/hcw");
            SetText(d, "txtVBPath", 4, "/opt/vb6/vb6.exe");
            ctl<QToolButton>(&d, "imgPath", 1)->click();
            ctl<QToolButton>(&d, "imgVBPath", 2)->click();
            QCOMPARE(Box(d, "txtPath", 1)->text(), QString("/opt/wp/soffice"));
            QCOMPARE(Box(d, "txtVBPath", 2)->text(), QString("/vb/new/vb32.exe"));
            break;
          case genopttab::HelpSystem:
            Check(d, gen::SlideCallingWindow)->click();
            ctl<QScrollBar>(&d, "scrMinHWW")->setValue(65);
            QCOMPARE(ctl<QLabel>(&d, "lblMinHWW")->text(), QString("65% of Screen"));
            break;
          case genopttab::Retain:
            ctl<QRadioButton>(&d, "optRetainWin", 0)->click();
            ctl<QRadioButton>(&d, "optRetainTab", 2)->click();
            break;
          case genopttab::Interface:
            Check(d, gen::NoStop)->click();
            Check(d, gen::ErrorLogging)->click();
            ctl<QComboBox>(&d, "cmbFLSize")->setCurrentIndex(7);
            ctl<QComboBox>(&d, "cmbUnitOfMeasure")->setCurrentIndex(3);
            break;
        }
      }
      d.PressCommand(ok ? cmdidx::OK : cmdidx::Cancel);
    });
    QCOMPARE(ShowGenOpt(nullptr), ok);
    QVERIFY(runner.unexpected.empty());

    Stored expected = Of(fixture_);
    if (ok) {
      expected.Paths[1] = "%Project%/docs/";  // an alias is stored without a check
      expected.Paths[2] = Folder("other/");
      expected.Paths[4] = made + "/";
      expected.FilePaths[1] = "/opt/wp/soffice";
      expected.FilePaths[3] = "/opt/hc32/hcw";
      expected.VBPaths[2] = "/vb/new/vb32.exe";
      expected.VBPaths[4] = "/opt/vb6/vb6.exe";
      // Check boxes store 0 or 1.
      for (int i : {0, 1, 3, 4, 7, 8, 9, 10, 11, 13, 14, 15, 16, 22, 23, 24})
        expected.General[static_cast<size_t>(i)] = fixture_.General[static_cast<size_t>(i)] != 0 ? 1 : 0;
      expected.General[gen::SlideCallingWindow] = 1;
      expected.General[gen::MinHelpWidth] = 65;
      expected.General[gen::RetainWindowPos] = 0;
      expected.General[gen::RetainLastTab] = 2;
      expected.General[gen::NoStop] = 1;
      expected.General[gen::ErrorLogging] = 0;
      expected.General[gen::NumRecentFiles] = 7;
      expected.General[gen::UnitOfMeasure] = 3;
      // The run-time options are reset.
      expected.General[gen::BeepBeforeMessages] = 0;
      expected.General[gen::Interaction] = 1;
      expected.General[gen::CreateMissingODF] = 1;
    }
    COMPARE_STORED(Of(CurrentSettings()), expected);
    QCOMPARE(QDir(QString::fromStdString(made)).exists(), ok);
  }

  // Paths typed under a folder of Cyrillic and Polish letters are stored as the
  // file system's bytes (UTF-8), in the Settings and in the settings file.
  void typedPathsKeepTheFileSystemsBytes() {
    const std::string folder = Folder("Проекты/Łódź");
    QVERIFY(QDir().mkpath(QString::fromStdString(folder)));
    const std::string tool = folder + "/narzędzie", vb = folder + "/VB6.EXE";
    ScriptedDialogs runner;
    ScopedDialogRunner scoped(&runner);
    runner.Expect("frmGenOpt", [&](DialogBase& d) {
      const std::pair<QLineEdit*, const std::string*> typed[] = {
          {Box(d, "txtDir", path::Temp), &folder}, {Box(d, "txtPath", fpath::HelpTool), &tool},
          {Box(d, "txtVBPath", 4), &vb}};
      for (const auto& [box, text] : typed) {
        box->clear();
        // Typed as a keyboard of those letters sends them: a key each, with its text.
        for (const QChar c : QString::fromStdString(*text))
          QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
      }
      d.PressCommand(cmdidx::OK);
    });
    QVERIFY(ShowGenOpt(nullptr));
    QVERIFY(runner.unexpected.empty());
    QCOMPARE(CurrentSettings().Paths[path::Temp], folder + "/");
    QCOMPARE(CurrentSettings().FilePaths[fpath::HelpTool], tool);
    QCOMPARE(CurrentSettings().VBPaths[4], vb);
    const std::string ini = Folder("KELM.INI");
    kelm::testing::WriteFile(ini, "");
    GetPut_CFG(1, CurrentSettings(), ini);
    const std::string bytes = kelm::testing::ReadFile(ini);
    for (const std::string& text : {folder, tool, vb})
      QVERIFY2(bytes.find("=" + text + "\r\n") != std::string::npos, (text + " in:\n" + bytes).c_str());
  }

  // A folder that is not valid: OK keeps the dialog open on the Output Dirs tab
  // with the stored folder back in the box and the focus on it, and nothing is
  // stored, not even a valid folder changed in an earlier box.
  void aBadFolderRefusesAndStoresNothing_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("answer");
    QTest::newRow("missing, not created") << 4 << "made/not" << "does not exist; attempt to create it?" << mb::kNo;
    QTest::newRow("relative") << 3 << "relative/folder" << "is not a valid path/file spec" << mb::kOK;
    QTest::newRow("wildcard") << 3 << "a*b" << "contains illegal characters" << mb::kOK;
    QTest::newRow("empty") << 2 << "" << "Please specify a directory" << mb::kOK;
  }
  void aBadFolderRefusesAndStoresNothing() {
    QFETCH(int, box);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(int, answer);
    // A missing folder is named in full; the others as typed.
    const std::string typed = text.startsWith("made") ? Folder(text.toStdString()) : text.toStdString();
    front_.ExpectButton(message.toStdString(), answer);
    ScriptedDialogs runner;
    ScopedDialogRunner scoped(&runner);
    runner.Expect("frmGenOpt", [&](DialogBase& d) {
      SetText(d, "txtDir", 1, Folder("other"));  // valid, and checked before the bad box
      SetText(d, "txtDir", box, typed);
      QVERIFY(d.SelectTab(genopttab::Interface));
      Check(d, gen::NoStop)->click();
      d.PressCommand(cmdidx::OK);
      QVERIFY(d.isVisible());
      QCOMPARE(d.CurrentTab(), 0);
      QCOMPARE(d.focusWidget(), Box(d, "txtDir", box));
      QCOMPARE(Box(d, "txtDir", box)->text().toStdString(), RemoveTrailing(fixture_.Paths[static_cast<size_t>(box)]));
      COMPARE_STORED(Of(CurrentSettings()), Of(fixture_));
      d.PressCommand(cmdidx::Cancel);
    });
    QVERIFY(!ShowGenOpt(nullptr));
    QVERIFY(runner.unexpected.empty());
    COMPARE_STORED(Of(CurrentSettings()), Of(fixture_));
    QVERIFY(!QDir(QString::fromStdString(Folder("made"))).exists());
  }

  // Help on each tab opens the help file's topic for that tab.
  void helpShowsTheTopicOfTheTab() {
    const HelpFileData help = ParseHelpFile(kelm::testing::ReadFile(std::string(KELM_DATA_DIR) + "/" + kHelpFileName));
    HelpAvailable = true;
    HelpFolder = std::string(KELM_DATA_DIR) + "/";
    CurrentSettings().General[gen::PositionHelp] = 0;
    ScriptedDialogs runner;
    ScopedDialogRunner scoped(&runner);
    runner.Expect("frmGenOpt", [&help](DialogBase& d) {
      const char* const titles[5] = {"General Options: Output Dirs", "General Options: App Paths",
                                     "General Options: Help System", "General Options: Retain",
                                     "General Options: Interface"};
      for (int tab = 0; tab < 5; ++tab) {
        QVERIFY(d.SelectTab(tab));
        d.PressCommand(cmdidx::Help);
        const HelpFileTopic* topic = help.Find(HelpViewerTopic());
        QVERIFY(topic);
        QCOMPARE(topic->title, std::string(titles[tab]));
      }
      d.PressCommand(cmdidx::Cancel);
    });
    ShowGenOpt(nullptr);
    CloseHelp();
    HelpAvailable = false;
    HelpFolder.clear();
    QVERIFY(runner.unexpected.empty());
  }

  // A folder box entered sets the folder list's caption and moves the lists to its
  // folder; a folder chosen in the list goes into the box; a box left with a bad
  // folder says so (and keeps the text).
  void folderBoxesAndListsFollowEachOther() {
    front_.ExpectButton("is not a valid path/file spec", mb::kOK);
    ScriptedDialogs runner;
    ScopedDialogRunner scoped(&runner);
    runner.Expect("frmGenOpt", [this](DialogBase& d) {
      auto& options = static_cast<frmGenOpt&>(d);
      auto* list = ctl<QTreeView>(&d, "dirDir");
      auto* model = static_cast<QFileSystemModel*>(list->model());
      auto* caption = ctl<QLabel>(&d, "lblDir", 0);
      Box(d, "txtDir", 2)->setFocus(Qt::TabFocusReason);
      QCOMPARE(caption->text(), QString("&Set Hypertext Directory"));
      QCOMPARE(options.ActiveDirBox(), 2);
      QCOMPARE(model->filePath(list->currentIndex()).toStdString(), Folder("help"));

      list->setCurrentIndex(model->index(QString::fromStdString(Folder("other"))));
      QCOMPARE(Box(d, "txtDir", 2)->text().toStdString(), Folder("other"));

      Box(d, "txtDir", 3)->setFocus(Qt::TabFocusReason);
      QCOMPARE(caption->text(), QString("&Set Bitmaps Directory"));
      Box(d, "txtDir", 3)->setText("relative");
      Box(d, "txtDir", 4)->setFocus(Qt::TabFocusReason);
      QCOMPARE(front_.asked.size(), size_t{1});
      QCOMPARE(Box(d, "txtDir", 3)->text(), QString("relative"));
      QCOMPARE(caption->text(), QString("&Set Temp Directory"));
      QCOMPARE(options.ActiveDirBox(), 4);
      d.PressCommand(cmdidx::Cancel);
    });
    QVERIFY(!ShowGenOpt(nullptr));
    COMPARE_STORED(Of(CurrentSettings()), Of(fixture_));
  }

 private:
  static std::string RemoveTrailing(const std::string& folder) { return folder.substr(0, folder.size() - 1); }
};

QTEST_MAIN(GeneralOptionsTest)
#include "options_dialog_qtest.moc"
