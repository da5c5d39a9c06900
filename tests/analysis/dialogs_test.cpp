// The project reader's question about an unknown extension, in its window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "analysis/file_type_dialog.h"
#include "analysis/scanner.h"
#include "analysis_testing.h"
#include "core/status.h"
#include "platform/message_text.h"
#include "platform/qt_front.h"
#include "testing.h"

namespace kelm {
namespace {

class FileTypeDialogTest : public testing::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    RegisterFileTypeDialog();
    platform::SetFront(&platform::ProgramFront());
  }
  void TearDown() override {
    platform::SetFront(&front);
    ProgramFixture::TearDown();
  }
  template <class Act>
  FileTypeChoice AskWith(Act act) {
    QTimer::singleShot(0, [act] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      act(dialog);
    });
    return AskFileType("xyz", "odd.xyz");
  }
};

TEST_F(FileTypeDialogTest, TheChosenKindAndTheAssociation) {
  FileTypeChoice choice = AskWith([](QWidget* d) {
    EXPECT_EQ(d->objectName(), "frmFileType");
    EXPECT_EQ(d->windowTitle(), "Unknown File Extension");
    auto* list = d->findChild<QListWidget*>("lstFileType");
    auto* ok = d->findChild<QPushButton*>("cmd(0)");
    auto* check = d->findChild<QCheckBox*>("chkAssociate");
    ASSERT_EQ(list->count(), 9);
    EXPECT_EQ(list->item(5)->text(), "Class File");
    EXPECT_EQ(list->item(8)->text(), "Related File File");
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(check->text(), "&Always associate");
    list->setCurrentRow(5);
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(check->text(), "&Always treat xyz as a Class File");
    check->setChecked(true);
    ok->click();
  });
  EXPECT_TRUE(choice.ok);
  EXPECT_EQ(choice.kind, 6);
  EXPECT_TRUE(choice.associate);

  choice = AskWith([](QWidget* d) { d->findChild<QPushButton*>("cmd(1)")->click(); });
  EXPECT_FALSE(choice.ok);
}

class StatusTextsTest : public testing::ProgramFixture {};

TEST_F(StatusTextsTest, TheScanReportsItsStepsAndFiles) {
  std::vector<std::string> actions, files;
  std::string overall;
  SetStatusListener([&](StatusField f) {
    if (f == StatusField::Action && (actions.empty() || actions.back() != StatusText(f))) actions.push_back(StatusText(f));
    if (f == StatusField::File && !StatusText(f).empty()) files.push_back(platform::MessageText(StatusText(f)));
    if (f == StatusField::Overall) overall = StatusText(f);
  });
  testing::FreshAnalysis();
  VBProjectRec project;
  std::vector<ProjectFileRec> list;
  project.File.FullPath = testing::FixturePath("projects/vb3/PROJECT.MAK");
  ASSERT_TRUE(GetVBProject(project, list));
  ReadProject(project, list);
  SetStatusListener(nullptr);
  std::vector<std::string> expected = {"Extracting Controls & Procedures", "Extracting Controls", "Extracting Declarations",
                                       "Extracting Procedures", "Extracting Controls", "Extracting Declarations",
                                       "Extracting Procedures", "Sorting Name Tables", "Finding Matched Names"};
  ASSERT_GE(actions.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(actions.begin(), actions.begin() + static_cast<long>(expected.size())), expected);
  ASSERT_GE(files.size(), 3u);
  EXPECT_EQ(files[0], "Form1.frm (32 lines)");
  EXPECT_EQ(files[2], "Module1.Bas (19 lines)");
  EXPECT_EQ(overall, "20%");
}

}  // namespace
}  // namespace kelm
