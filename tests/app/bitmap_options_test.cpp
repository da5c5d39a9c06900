// The bitmap options dialog from the Options menu: its tabs and controls, OK
// without edits, each option stored (and the configuration marked changed),
// Cancel, and a hand-edited record with codes no control stands for.
#include "app/bitmap_options.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <functional>
#include <string>

#include "app/main_menus.h"
#include "app/mainwindow.h"
#include "core/settings.h"
#include "core/shell.h"
#include "template/records.h"
#include "testing.h"

namespace kelm {
namespace {

using Script = std::function<void(DialogBase&)>;

class BitmapOptionsTest : public testing::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    CurrentData.Changed.fill(0);
    OutputOptions& o = Output();
    // Every key of every kind set apart, flags both as -1 and as 1.
    for (int k = 0; k < 8; ++k)
      for (int b = 0; b < 3; ++b) o.BMPOpt[At(k, b)] = (k + b) % 3;
    o.BMPOpt[At(bmpopt::Topmost, bmpkind::DesignMode)] = -1;
    o.BMPOpt[At(bmpopt::Mode, bmpkind::Runtime)] = 0;
    o.BMPOpt[At(bmpopt::Colors, bmpkind::Runtime)] = 4;
    o.FilePrefix = {"D_", "Run_", "S_"};
  }
  void TearDown() override {
    EXPECT_TRUE(dialogs.unexpected.empty()) << dialogs.unexpected.front();
    EXPECT_TRUE(dialogs.queue.empty()) << "the dialog was not shown";
    ProgramFixture::TearDown();
  }
  static size_t At(int key, int kind) { return static_cast<size_t>(key * 3 + kind); }
  static OutputOptions& Output() { return CurrentSettings().Output; }
  // Chooses Bitmaps from the Options menu; script runs on the dialog, then command closes it.
  void Show(const Script& script, int command = cmdidx::OK) {
    dialogs.Expect(kBitmapOptionsForm, [&](DialogBase& d) {
      script(d);
      d.PressCommand(command);
    });
    window.OptionsMenuClick(optionsmenu::Bitmaps);
  }
  int32_t Changed() const { return CurrentData.Changed[cat::Configuration]; }

  ScriptedDialogs dialogs;
  ScopedDialogRunner runner{&dialogs};
  MainWindow window;
};

TEST_F(BitmapOptionsTest, OKWithoutEditsShowsTheOptionsAndKeepsThemUnmarked) {
  const OutputOptions before = Output();
  Show([](DialogBase& d) {
    EXPECT_EQ(d.windowTitle(), "Bitmap Generation Options");
    EXPECT_EQ(d.Slot(), 0);
    EXPECT_EQ(d.Tabs().TabCount, 2);
    EXPECT_EQ(d.HelpContext(), 5100);
    EXPECT_FALSE(ctl<QWidget>(&d, "fraTab", 2)->isVisible());
    // Run-time bitmaps are taken interactively only.
    EXPECT_TRUE(ctl<QRadioButton>(&d, "optMode", 3)->isEnabled());
    EXPECT_FALSE(ctl<QRadioButton>(&d, "optMode", 4)->isEnabled());
    EXPECT_FALSE(ctl<QRadioButton>(&d, "optMode", 5)->isEnabled());
    EXPECT_TRUE(ctl<QRadioButton>(&d, "optMode", 3 * 2 + 2)->isChecked());  // schematic Mode 2
    EXPECT_TRUE(ctl<QCheckBox>(&d, "chkInteractive", 3)->isChecked());      // design Topmost -1
    EXPECT_EQ(ctl<QComboBox>(&d, "cmbColors", 1)->currentText(), "True Color");
    EXPECT_EQ(ctl<QComboBox>(&d, "cmbColors", 1)->count(), 5);
    EXPECT_TRUE(ctl<QRadioButton>(&d, "optOverwrite", 3 * 1 + 1)->isChecked());  // runtime Overwrite (6+1)%3
    EXPECT_EQ(ctl<QLineEdit>(&d, "txtPrefix", 1)->text(), "Run_");
    ASSERT_TRUE(d.SelectTab(1));
    EXPECT_EQ(d.HelpContext(), 5100 + 200);
  });
  EXPECT_TRUE(Output() == before);
  EXPECT_EQ(Changed(), 0);
}

TEST_F(BitmapOptionsTest, OKStoresEachOptionAndMarksTheConfigurationChanged) {
  const struct {
    const char* what;
    Script edit;
    int key;
    int kind;
    int32_t value;
  } cases[] = {
      {"mode", [](DialogBase& d) { ctl<QRadioButton>(&d, "optMode", 1)->click(); }, bmpopt::Mode, 0, 1},
      {"show missing untick", [](DialogBase& d) { ctl<QCheckBox>(&d, "chkInteractive", 4)->setChecked(false); },
       bmpopt::ShowMissing, 1, 0},
      {"auto-capture tick", [](DialogBase& d) { ctl<QCheckBox>(&d, "chkInteractive", 5)->setChecked(true); },
       bmpopt::AutoCapture, 1, 1},
      {"remove on capture", [](DialogBase& d) { ctl<QCheckBox>(&d, "chkInteractive", 2)->setChecked(true); },
       bmpopt::RemoveOnCapture, 0, 1},
      {"topmost", [](DialogBase& d) { ctl<QCheckBox>(&d, "chkInteractive", 3)->setChecked(false); },
       bmpopt::Topmost, 0, 0},
      {"colours", [](DialogBase& d) { ctl<QComboBox>(&d, "cmbColors", 0)->setCurrentIndex(1); }, bmpopt::Colors,
       0, 1},
      {"overwrite", [](DialogBase& d) { ctl<QRadioButton>(&d, "optOverwrite", 3 + 2)->click(); },
       bmpopt::Overwrite, 1, 2},
      {"long names", [](DialogBase& d) { ctl<QCheckBox>(&d, "chkLongNames", 0)->setChecked(false); },
       bmpopt::UseLongNames, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    OutputOptions expected = Output();
    ASSERT_NE(expected.BMPOpt[At(c.key, c.kind)], c.value);
    expected.BMPOpt[At(c.key, c.kind)] = c.value;
    Show(c.edit);
    EXPECT_TRUE(Output() == expected);
    EXPECT_EQ(Changed(), 1);
  }
  SetUp();
  Show([](DialogBase& d) {
    auto* box = ctl<QLineEdit>(&d, "txtPrefix", 0);
    box->selectAll();
    box->insert("PictureOfForm");  // no more than 8 characters go in
  });
  EXPECT_EQ(Output().FilePrefix[0], "PictureO");
  EXPECT_EQ(Output().FilePrefix[1], "Run_");
  EXPECT_EQ(Changed(), 1);
}

TEST_F(BitmapOptionsTest, CancelKeepsEveryOptionAfterEditsOnBothTabs) {
  const OutputOptions before = Output();
  Show(
      [](DialogBase& d) {
        for (int b = 0; b < 2; ++b) {
          d.SelectTab(b);
          ctl<QRadioButton>(&d, "optOverwrite", 3 * b)->click();
          ctl<QCheckBox>(&d, "chkInteractive", 4 * b)->toggle();
          ctl<QComboBox>(&d, "cmbColors", b)->setCurrentIndex(3);
          ctl<QLineEdit>(&d, "txtPrefix", b)->insert("X");
        }
      },
      cmdidx::Cancel);
  EXPECT_TRUE(Output() == before);
  EXPECT_EQ(Changed(), 0);
}

TEST_F(BitmapOptionsTest, AHandEditedRecordShowsFarCodesAsNothingAndKeepsThem) {
  OutputOptions& o = Output();
  o.BMPOpt[At(bmpopt::Colors, 0)] = 99;
  o.BMPOpt[At(bmpopt::Mode, 0)] = -4;
  o.BMPOpt[At(bmpopt::Overwrite, 1)] = 0x7FFFFFFF;
  o.BMPOpt[At(bmpopt::Colors, 2)] = -32768;
  o.FilePrefix[0] = std::string(40, 'P');
  const OutputOptions before = o;
  Show([](DialogBase& d) {
    EXPECT_EQ(ctl<QComboBox>(&d, "cmbColors", 0)->currentIndex(), -1);
    for (int i = 0; i < 3; ++i) {
      EXPECT_FALSE(ctl<QRadioButton>(&d, "optMode", i)->isChecked()) << i;
      EXPECT_FALSE(ctl<QRadioButton>(&d, "optOverwrite", 3 + i)->isChecked()) << i;
    }
    EXPECT_EQ(ctl<QLineEdit>(&d, "txtPrefix", 0)->text(), "PPPPPPPP");
  });
  EXPECT_TRUE(Output() == before);
  EXPECT_EQ(Changed(), 0);
  // A code chosen over a far one is stored.
  Show([](DialogBase& d) {
    ctl<QRadioButton>(&d, "optMode", 2)->click();
    ctl<QComboBox>(&d, "cmbColors", 0)->setCurrentIndex(2);
  });
  EXPECT_EQ(Output().BMPOpt[At(bmpopt::Mode, 0)], 2);
  EXPECT_EQ(Output().BMPOpt[At(bmpopt::Colors, 0)], 2);
  EXPECT_EQ(Output().FilePrefix[0], before.FilePrefix[0]);
  EXPECT_EQ(Changed(), 1);
}

}  // namespace
}  // namespace kelm
