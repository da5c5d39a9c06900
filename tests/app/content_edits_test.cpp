// A scripted editing session through the content dialogs reaches the generated
// help topics: a section's title and jump code, a topic's text with an inserted
// alias and jump, and the criteria of a section's enumeration.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextCursor>

#include "app/dialog_base.h"
#include "app/file_commands.h"
#include "app_testing.h"
#include "core/shell.h"
#include "editors/content_editor.h"
#include "editors/edit_ops.h"
#include "editors/editor_dialogs.h"
#include "editors/tree.h"
#include "generate/genstate.h"
#include "generate/render.h"
#include "template/records.h"

namespace kelm {
namespace {

class ContentEditsTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    saved = Editors();
    InstallEditorDialogs();
  }
  void TearDown() override {
    Editors() = saved;
    GenerationMode = kDocument;
    AppFixture::TearDown();
  }
  void ExpectAllShown() {
    EXPECT_TRUE(dialogs.queue.empty()) << "a dialog did not open: " << dialogs.queue.front().first;
    EXPECT_TRUE(dialogs.unexpected.empty()) << dialogs.unexpected.front();
    dialogs.queue.clear();
    dialogs.unexpected.clear();
  }
  // Clicks the entry of a list whose text is text.
  static void ClickEntry(QListWidget* list, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    list->scrollToItem(found.front());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(found.front()).center());
  }
  // The box focused as a click would (the editor inserts into the focused box).
  static void CaretToEnd(QPlainTextEdit* box) {
    box->window()->activateWindow();
    box->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QTextCursor c = box->textCursor();
    c.movePosition(QTextCursor::End);
    box->setTextCursor(c);
  }
  EditorDialogs saved;
  ScriptedDialogs dialogs;
};

TEST_F(ContentEditsTest, SectionContentAndEnumerationEditsReachTheHelpTopics) {
  ASSERT_EQ(LoadFile(Sample("StockKeeper.kmd")), 1);
  constexpr int32_t kOverview = 2, kFilesByType = 3, kFileSummaries = 4;
  ScopedDialogRunner runner(&dialogs);

  // The section: a new title and a jump code.
  dialogs.Expect(form::EditDocSection, [](DialogBase& d) {
    ctl<QLineEdit>(&d, "txtJumpCode")->setText("Glance");
    ctl<QLineEdit>(&d, "txtTitle", 0)->setText("Stock Keeper at a Glance");
    d.PressCommand(cmdidx::OK);
  });
  CTI cti{node::Section, kOverview, -1, -1};
  CurrentCTI = cti;
  EXPECT_TRUE(EditSectionFromTV(edit::Edit, cti, 0));
  ExpectAllShown();
  CurrentData.Layout.Sections[kFileSummaries].JumpCode = "Summaries";

  // The topic's text: an alias and a jump inserted at its end.
  dialogs.Expect(form::EditTopicContent, [this](DialogBase& d) {
    auto* text = ctl<QPlainTextEdit>(&d, "txtText", 1);
    text->setPlainText("Lines of code:");
    CaretToEnd(text);
    dialogs.Expect("frmInsertAlias", [](DialogBase& a) {
      a.SelectTab(0);
      ClickEntry(ctl<QListWidget>(&a, "lstAlias", 0), "Lines");
      a.PressCommand(cmdidx::OK);
    });
    ctl<QAction>(&d, "mnuEdit", editmenu::InsertAlias)->trigger();
    CaretToEnd(text);
    text->insertPlainText(" See");
    dialogs.Expect("frmJump", [](DialogBase& j) {
      auto* topics = ctl<QListWidget>(&j, "lstTopics");
      topics->setCurrentRow(kFileSummaries - 1);
      ctl<QRadioButton>(&j, "optDest", 0)->click();  // the section's main topic
      ctl<QLineEdit>(&j, "txtDisplay")->setText("the file summaries");
      j.PressCommand(cmdidx::OK);
    });
    ctl<QAction>(&d, "mnuEdit", editmenu::InsertJump)->trigger();
    d.PressCommand(cmdidx::OK);
  });
  cti = CTI{node::Content, kOverview, 0, 1};
  CurrentCTI = cti;
  EXPECT_TRUE(EditContentFromTV(edit::Edit, cti, 0));
  ExpectAllShown();
  const std::string text = CurrentData.Layout.Sections[kOverview].Topics[0].Contents[1].Texts[1];
  EXPECT_NE(text.find("%ProjLines%"), std::string::npos) << text;
  EXPECT_NE(text.find("[JMP J Summaries_Main the file summaries]"), std::string::npos) << text;

  // The enumeration: class files only.
  dialogs.Expect(form::EditDocSection, [this](DialogBase& d) {
    dialogs.Expect("frmEditEnumerate", [](DialogBase& e) {
      auto* values = ctl<QListWidget>(&e, "lstValue");
      values->clearSelection();
      const QList<QListWidgetItem*> classes = values->findItems("Class", Qt::MatchExactly);
      ASSERT_FALSE(classes.isEmpty());
      classes.front()->setSelected(true);
      e.PressCommand(cmdidx::OK);
    });
    ctl<QPushButton>(&d, "cmdSubtopics")->click();
    d.PressCommand(cmdidx::OK);
  });
  cti = CTI{node::Section, kFilesByType, -1, -1};
  CurrentCTI = cti;
  EXPECT_TRUE(EditSectionFromTV(edit::Edit, cti, 0));
  ExpectAllShown();

  const testing::TempDir out;
  GenerationMode = kHypertext;
  CurrentData.Layout.RTFFiles[1].FileName = "Stock.rtf";
  ASSERT_TRUE(RenderRTF(out.File("Stock.hpj"), "", false));
  const std::string rtf = testing::ReadFile(out.File("Stock.rtf"));
  EXPECT_NE(rtf.find("Stock Keeper at a Glance"), std::string::npos);
  // The jump code is a keyword of the section's main topic.
  EXPECT_NE(rtf.find("{\\footnote K Stock Keeper at a Glance;Glance}"), std::string::npos);
  const size_t lines = rtf.find("Lines of code: ");
  ASSERT_NE(lines, std::string::npos);
  EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(rtf[lines + 15]))) << rtf.substr(lines, 80);
  // The jump goes to the context string of the summaries' main topic.
  const std::string jump = "{\\uldb the file summaries}{\\v ";
  const size_t at = rtf.find(jump, lines);
  ASSERT_NE(at, std::string::npos) << rtf.substr(lines, 200);
  const std::string target = rtf.substr(at + jump.size(), rtf.find('}', at + jump.size()) - at - jump.size());
  EXPECT_NE(target.find("File_Summaries"), std::string::npos) << target;
  EXPECT_NE(rtf.find("{\\footnote # " + target + "}"), std::string::npos) << target;
  EXPECT_NE(rtf.find("Class Files"), std::string::npos);
  EXPECT_EQ(rtf.find("Form Files"), std::string::npos);
}

}  // namespace
}  // namespace kelm
