// Spin fields in a box, list values of sorted and unsorted lists, colour swatches
// and the colour chooser, and fonts carried by sample labels.
#include "editors/form_values.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRect>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

#include "app/dialog_base.h"
#include "core/settings.h"
#include "core/shell.h"
#include "editors/spin_field.h"
#include "editors_testing.h"
#include "platform/dialogs.h"
#include "template/compare.h"
#include "template/fonttable.h"

namespace kelm {
namespace {

class FormValuesTest : public testing::EditorsFixture {};

std::string Text(const QLineEdit* box) { return box->text().toStdString(); }

TEST_F(FormValuesTest, SpinPairStepsWithinLimits) {
  QWidget parent;
  const UMParam params{unit::Point + 1, 0, 15, 400};  // points, default step, 0.75 pt .. 20 pt
  QLineEdit* box = AddSpinPair(&parent, "txtIndent", "scrIndent", 1, params, QRect(10, 10, 80, 20));
  QScrollBar* bar = SpinBar(box);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(box, ctl<QLineEdit>(&parent, "txtIndent", 1));
  EXPECT_EQ(bar, ctl<QScrollBar>(&parent, "scrIndent", 1));
  EXPECT_EQ(BoxTag(box), UMParamTag(params));
  EXPECT_EQ(bar->minimum(), -1);
  EXPECT_EQ(bar->maximum(), 1);

  PutInitialValue(240, box);
  EXPECT_EQ(Text(box), "12 pt");
  QTest::keyClick(box, Qt::Key_Up);
  EXPECT_EQ(Text(box), "12.5 pt");
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(box->selectedText(), box->text());
  QTest::keyClick(box, Qt::Key_Down);
  QTest::keyClick(box, Qt::Key_Down);
  EXPECT_EQ(Text(box), "11.5 pt");
  bar->setValue(-1);  // the bar's upper arrow
  EXPECT_EQ(Text(box), "12 pt");
  EXPECT_EQ(bar->value(), 0);

  struct Case {
    int32_t twips;
    std::string shown;
  };
  const Case cases[] = {{10, "0.75 pt"}, {1000, "20 pt"}, {0, "0.75 pt"}, {30, "1.5 pt"}};
  for (const Case& c : cases) {
    PutInitialValue(c.twips, box);
    EXPECT_EQ(Text(box), c.shown) << c.twips;
  }
  PutInitialValue(20, box);
  QTest::keyClick(box, Qt::Key_Down);  // stops at the minimum
  EXPECT_EQ(Text(box), "0.75 pt");
  box->setText("1\"");
  QTest::keyClick(box, Qt::Key_Up);  // typed in inches, capped at the maximum
  EXPECT_EQ(Text(box), "20 pt");
  QTest::keyClick(box, Qt::Key_A);  // other keys reach the box
  EXPECT_EQ(Text(box), "a");
}

TEST_F(FormValuesTest, ListValues) {
  QComboBox unsorted;
  unsorted.addItems({"Normal", "Heading 1", "Heading 2"});
  int32_t v = 2;
  GetPut_ListValue(0, v, &unsorted);
  EXPECT_EQ(unsorted.currentIndex(), 1);
  v = -1;
  GetPut_ListValue(0, v, &unsorted);  // leaves the selection
  GetPut_ListValue(1, v, &unsorted);
  EXPECT_EQ(v, 2);
  v = 0;
  GetPut_ListValue(0, v, &unsorted);
  GetPut_ListValue(1, v, &unsorted);
  EXPECT_EQ(v, 0);

  QListWidget sorted;
  for (auto [name, index] : {std::pair{"Body", 7}, {"Caption", 3}, {"Heading", 5}}) {
    auto* item = new QListWidgetItem(name, &sorted);
    item->setData(Qt::UserRole, index);
  }
  v = 5;
  GetPut_ListValue(0, v, &sorted);
  EXPECT_EQ(sorted.currentRow(), 2);
  v = 9;  // no entry carries it: the selection stays
  GetPut_ListValue(0, v, &sorted);
  EXPECT_EQ(sorted.currentRow(), 2);
  GetPut_ListValue(1, v, &sorted);
  EXPECT_EQ(v, 5);
  sorted.setCurrentRow(-1);
  GetPut_ListValue(1, v, &sorted);
  EXPECT_EQ(v, -1);
}

TEST_F(FormValuesTest, ColourSwatchesAndChooser) {
  QLabel swatch;
  struct Case {
    int32_t colour;
    std::string caption;
    int32_t back;
  };
  const Case cases[] = {{0x123456, "", 0x123456}, {0, "Auto", 0}, {-5, "Auto", 0}, {0x1000000, "Auto", 0}};
  for (const Case& c : cases) {
    int32_t colour = c.colour;
    GetPut_ColorToLabel(0, &swatch, colour);
    EXPECT_EQ(swatch.text().toStdString(), c.caption) << c.colour;
    GetPut_ColorToLabel(1, &swatch, colour);
    EXPECT_EQ(colour, c.back) << c.colour;
  }

  platform::Answer chosen;
  chosen.button = platform::mb::kOK;
  chosen.extra["color"] = std::to_string(0x00FF00);
  for (int32_t allowCustom : {0, 1}) {
    CurrentSettings().General[gen::AllowCustomColors] = allowCustom;
    int32_t start = 0x0000FF;
    GetPut_ColorToLabel(0, &swatch, start);
    front.Expect(platform::QuestionKind::FileDialog, "", chosen);
    EXPECT_EQ(PickLabelColor(&swatch, 1), 0x00FF00);
    ASSERT_FALSE(front.asked.empty());
    EXPECT_EQ(front.asked.back().extra.at("color"), std::to_string(0x0000FF));
    EXPECT_EQ(front.asked.back().extra.at("flags"), allowCustom ? "3" : "5");
    int32_t shown = 0;
    GetPut_ColorToLabel(1, &swatch, shown);
    EXPECT_EQ(shown, 0x00FF00);
  }
  platform::Answer cancel;
  cancel.button = platform::mb::kCancel;
  front.Expect(platform::QuestionKind::FileDialog, "", cancel);
  EXPECT_EQ(PickLabelColor(&swatch, 1), 0);
  int32_t kept = 0;
  GetPut_ColorToLabel(1, &swatch, kept);
  EXPECT_EQ(kept, 0x00FF00);

  QLabel sample("x");
  front.Expect(platform::QuestionKind::FileDialog, "", chosen);
  EXPECT_EQ(PickLabelColor(&sample, 0), 0x00FF00);  // a sample label: its text colour
  EXPECT_EQ(sample.text(), "x");
  EXPECT_EQ(sample.palette().color(QPalette::WindowText), QColor(0, 255, 0));
}

TEST_F(FormValuesTest, FontLabelRoundTrip) {
  SFont f;
  f.Name = "Arial";
  f.Size = 21;
  f.Bold = -1;
  f.Italic = -1;
  f.Underline = 3;
  f.Effects = {-1, -1, 0, 0, 0, 0, -1, -1};
  f.Color = {0x0000FF, 0x00FF00};
  f.FontNumber = 4;
  f.Charset = 2;
  QLabel label;
  GetPut_FontToLabel(0, f, &label);
  EXPECT_EQ(label.text(), "ARIAL");
  EXPECT_EQ(label.property("Tag").toString(), " Hidden AllCaps Superscript underline=3");
  SFont back;
  back.FontNumber = 4;
  back.Charset = 2;
  back.Color[1] = 0x00FF00;
  GetPut_FontToLabel(1, back, &label);
  EXPECT_EQ(SFontDiffers(back, f), 0);
  EXPECT_EQ(back.Underline, 3);

  struct Case {
    int16_t underline;
    const char* tag;
  };
  for (const Case& c : {Case{1, ""}, Case{0, ""}, Case{2, " underline=2"}, Case{4, " underline=4"}}) {
    SFont u;
    u.Name = "Courier New";
    u.Size = 20;
    u.Underline = c.underline;
    GetPut_FontToLabel(0, u, &label);
    EXPECT_EQ(label.property("Tag").toString().toStdString(), c.tag);
    SFont read = u;
    read.Underline = 9;
    GetPut_FontToLabel(1, read, &label);
    EXPECT_EQ(read.Underline, c.underline);
    EXPECT_EQ(SFontDiffers(read, u), 0) << c.underline;
  }

  SFont unnamed;  // an empty name: the default font, in the caller's record too
  GetPut_FontToLabel(0, unnamed, &label);
  EXPECT_EQ(SFontDiffers(unnamed, DefaultFont()), 0);
  EXPECT_EQ(label.text().toStdString(), DefaultFont().Name);
}

}  // namespace
}  // namespace kelm
