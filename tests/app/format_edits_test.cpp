// Formats edited through their dialogs from the tree reach the generated document:
// a style's font and paragraph format, a table definition and a page layout.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "app/dialog_base.h"
#include "app/file_commands.h"
#include "app_testing.h"
#include "core/shell.h"
#include "editors/edit_ops.h"
#include "editors/editor_dialogs.h"
#include "editors/style_editor.h"
#include "editors/tree.h"
#include "generate/genstate.h"
#include "generate/render.h"
#include "template/records.h"

namespace kelm {
namespace {

class FormatEditsTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    saved = Editors();
    InstallEditorDialogs();
  }
  void TearDown() override {
    Editors() = saved;
    AppFixture::TearDown();
  }
  // Edits one format item from the tree with the scripts queued for its dialogs.
  bool Edit(int32_t kind, int32_t item) {
    CTI cti;
    cti.Kind = kind;
    cti.Item = item;
    ScopedDialogRunner runner(&dialogs);
    const bool changed = EditFormatFromTV(edit::Edit, cti);
    EXPECT_TRUE(dialogs.queue.empty()) << "a dialog did not open";
    EXPECT_TRUE(dialogs.unexpected.empty()) << dialogs.unexpected.front();
    return changed;
  }
  // The definition of a style in the document's style sheet.
  static std::string StyleEntry(const std::string& rtf, const std::string& name) {
    const size_t end = rtf.find(" " + name + ";}");
    if (end == std::string::npos) return {};
    return rtf.substr(rtf.rfind('{', end), end - rtf.rfind('{', end));
  }
  EditorDialogs saved;
  ScriptedDialogs dialogs;
};

TEST_F(FormatEditsTest, EditsThroughTheDialogsReachTheDocument) {
  ASSERT_EQ(LoadFile(Sample("StockKeeper.kmd")), 1);
  constexpr int32_t kSubhead = 4, kProceduresTable = 4, kNormalLayout = 1;
  ASSERT_EQ(CurrentData.Styles[kSubhead].Name, "Subhead");

  // The style: 18 pt through Character, centred through Paragraph.
  dialogs.Expect("frmEditStyle", [this](DialogBase& d) {
    dialogs.Expect("frmEditFont", [](DialogBase& f) {
      ctl<QLineEdit>(&f, "txtFont", 2)->setText("18");
      f.PressCommand(cmdidx::OK);
    });
    d.PressCommand(stylecmd::Character);
    dialogs.Expect("frmEditParagraph", [](DialogBase& p) {
      ctl<QComboBox>(&p, "dlstAlignment")->setCurrentIndex(1);
      p.PressCommand(cmdidx::OK);
    });
    d.PressCommand(stylecmd::Paragraph);
    d.PressCommand(cmdidx::OK);
  });
  EXPECT_TRUE(Edit(node::Style, kSubhead));
  // The table definition: half an inch from the left margin.
  dialogs.Expect("frmEditTable", [](DialogBase& d) {
    ctl<QLineEdit>(&d, "txtDim", 0)->setText("0.5\"");
    d.PressCommand(cmdidx::OK);
  });
  EXPECT_TRUE(Edit(node::TableDef, kProceduresTable));
  // The page layout: a left margin of two inches.
  dialogs.Expect("frmEditPageLayout", [](DialogBase& d) {
    ctl<QLineEdit>(&d, "txtMargin", 0)->setText("2\"");
    d.PressCommand(cmdidx::OK);
  });
  EXPECT_TRUE(Edit(node::PageLayout, kNormalLayout));

  const testing::TempDir out;
  CurrentData.Layout.RTFFiles[1].FileName = "Stock.rtf";
  GenerationMode = kDocument;
  ASSERT_TRUE(RenderRTF(out.path(), "", false));
  const std::string rtf = testing::ReadFile(out.File("Stock.rtf"));
  const std::string subhead = StyleEntry(rtf, "Subhead");
  EXPECT_NE(subhead.find("\\qc"), std::string::npos) << subhead;
  EXPECT_NE(subhead.find("\\fs36"), std::string::npos) << subhead;
  EXPECT_NE(rtf.find("\\trleft720"), std::string::npos);
  EXPECT_NE(rtf.find("\\margl2880"), std::string::npos);
}

}  // namespace
}  // namespace kelm
