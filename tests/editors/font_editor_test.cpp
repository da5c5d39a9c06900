// The font editor: its transfer both ways, the font list's type-ahead, the style
// list of bold-only and italic-only fonts, the sample with small caps, Set Default.
#include "editors/font_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <fstream>
#include <iterator>
#include <memory>

#include "editors_testing.h"
#include "template/fonttable.h"

namespace kelm {
namespace {

SFont MakeFont(const std::string& name, int16_t size, int16_t bold, int16_t italic) {
  SFont f;
  f.Name = name;
  f.Size = size;
  f.Bold = bold;
  f.Italic = italic;
  return f;
}

class FontEditorTest : public testing::EditorsFixture {
 protected:
  void SetUp() override {
    EditorsFixture::SetUp();
    savedTable = FontTable;
    savedCount = NumFonts;
    FontTable = {MakeFont("Times New Roman", 24, 0, 0), MakeFont("Times New Roman", 0, 0, 0),
                 MakeFont("Arial", 0, 0, 0),           MakeFont("Arial Narrow", 0, 0, 0),
                 MakeFont("Wide Latin", 0, -1, 0),     MakeFont("Script Slant", 0, 0, -1),
                 MakeFont("Courier New", 0, 0, 0)};
    NumFonts = 6;
    dialog.reset(LoadEditFont(nullptr));
  }
  void TearDown() override {
    dialog.reset();
    FontTable = savedTable;
    NumFonts = savedCount;
    EditorsFixture::TearDown();
  }
  QLineEdit* Box(int i) const { return ctl<QLineEdit>(dialog.get(), "txtFont", i); }
  QListWidget* List(int i) const { return ctl<QListWidget>(dialog.get(), "lstFont", i); }
  QStringList Entries(int i) const {
    QStringList out;
    for (int r = 0; r < List(i)->count(); ++r) out << List(i)->item(r)->text();
    return out;
  }

  std::vector<SFont> savedTable;
  int32_t savedCount = 0;
  std::unique_ptr<DialogBase> dialog;
};

TEST_F(FontEditorTest, LoadsSortedFontsWithTableIndexesAndTheSizeList) {
  EXPECT_EQ(dialog->windowTitle(), "Edit Font");
  EXPECT_EQ(Entries(0), QStringList({"Arial", "Arial Narrow", "Courier New", "Script Slant", "Times New Roman",
                                     "Wide Latin"}));
  EXPECT_EQ(List(0)->item(5)->data(Qt::UserRole).toInt(), 4);
  const QStringList sizes = Entries(2);
  EXPECT_EQ(sizes.mid(0, 3), QStringList({"6", "6.5", "7"}));
  EXPECT_TRUE(sizes.contains("11.5"));
  EXPECT_EQ(sizes.mid(sizes.indexOf("12"), 3), QStringList({"12", "14", "16"}));
  EXPECT_EQ(sizes.mid(sizes.size() - 5), QStringList({"28", "36", "48", "60", "72"}));
  EXPECT_EQ(ctl<QComboBox>(dialog.get(), "dlstUnderline")->count(), 5);
}

TEST_F(FontEditorTest, TransferRoundTripsEveryFieldItShows) {
  struct Case {
    SFont font;
    int underline;
    std::vector<int> effects;
    int32_t color;
    const char* styleText;
  };
  const Case cases[] = {
      {MakeFont("Arial", 20, -1, 0), 0, {}, 0, "Bold"},
      {MakeFont("Times New Roman", 21, 0, -1), 4, {0, 5}, 0x0000FF, "Italic"},
      {MakeFont("Courier New", 25, -1, -1), 1, {1, 2, 3, 4, 6, 7}, 0x123456, "Bold Italic"},  // 12.5 pt: not listed
      {MakeFont("Wide Latin", 24, 0, 0), 3, {}, 0, "Regular"},  // not offered by a bold-only font
      {MakeFont("No Such Font", 144, 0, 0), 2, {}, 0, "Regular"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font.Name);
    SFont in = c.font;
    in.Underline = static_cast<int16_t>(c.underline);
    for (int e : c.effects) in.Effects[static_cast<size_t>(e)] = -1;
    in.Color = {c.color, 0x00FF00};
    in.FontNumber = 7;
    in.Pitch = 2;
    in.Charset = 161;
    GetPut_FontToForm(0, in, *dialog);
    EXPECT_EQ(Box(1)->text(), c.styleText);
    SFont out = in;
    out.Name.clear();
    out.Size = out.Bold = out.Italic = out.Underline = 0;
    out.Effects.fill(0);
    out.Color[0] = 0;
    GetPut_FontToForm(1, out, *dialog);
    EXPECT_EQ(out.Name, in.Name);
    EXPECT_EQ(out.Size, in.Size);
    EXPECT_EQ(out.Bold, in.Bold);
    EXPECT_EQ(out.Italic, in.Italic);
    EXPECT_EQ(out.Underline, in.Underline);
    EXPECT_EQ(out.Effects, in.Effects);
    EXPECT_EQ(out.Color, in.Color);
    EXPECT_EQ(out.FontNumber, 7);
    EXPECT_EQ(out.Charset, 161);
  }
}

TEST_F(FontEditorTest, SizeTextReadsCommaAndRoundsHalvesToEven) {
  const std::pair<const char*, int16_t> cases[] = {{"10,5", 21}, {"11.25", 22}, {"11.75", 24}, {"9 pt", 18}, {"", 0}};
  for (const auto& [text, half] : cases) {
    SFont f;
    Box(2)->setText(text);
    GetPut_FontToForm(1, f, *dialog);
    EXPECT_EQ(f.Size, half) << text;
  }
}

TEST_F(FontEditorTest, TypingScrollsToAPrefixAndSelectsAWholeName) {
  List(0)->setCurrentRow(-1);
  Box(0)->setText("ari");
  EXPECT_EQ(List(0)->currentRow(), -1);
  EXPECT_EQ(Box(0)->text(), "ari");
  Box(0)->setText("courier new");
  ASSERT_NE(List(0)->currentItem(), nullptr);
  EXPECT_EQ(List(0)->currentItem()->text(), "Courier New");
  EXPECT_EQ(Box(0)->text(), "Courier New");
  Box(0)->setText("zzz");  // no entry: nothing changes
  EXPECT_EQ(List(0)->currentItem()->text(), "Courier New");
}

TEST_F(FontEditorTest, StyleListFollowsTheFontsBoldAndItalicOnlyFlags) {
  const std::pair<const char*, QStringList> cases[] = {
      {"Wide Latin", {"Bold", "Bold Italic"}},
      {"Script Slant", {"Italic", "Bold Italic"}},
      {"Arial", {"Regular", "Italic", "Bold", "Bold Italic"}},
  };
  for (const auto& [font, styles] : cases) {
    Box(0)->setText(font);
    EXPECT_EQ(Entries(1), styles) << font;
    EXPECT_EQ(Box(1)->text(), styles.front()) << font;
  }
  // A font of the same kind keeps the list and the chosen style.
  List(1)->setCurrentRow(2);
  Box(0)->setText("Courier New");
  EXPECT_EQ(Box(1)->text(), "Bold");
}

TEST_F(FontEditorTest, SmallCapsShowsCapitalsAtTwoThirdsOfTheSize) {
  Box(0)->setText("Arial");
  Box(2)->setText("12");
  auto* sample = ctl<QLabel>(dialog.get(), "lblSample");
  EXPECT_EQ(sample->text(), "Sample");
  EXPECT_DOUBLE_EQ(sample->font().pointSizeF(), 12.0);
  ctl<QCheckBox>(dialog.get(), "chkEffects", 5)->click();
  EXPECT_EQ(sample->text(), "SAMPLE");
  EXPECT_NEAR(sample->font().pointSizeF(), 12 * 0.66, 0.01);
  ctl<QCheckBox>(dialog.get(), "chkEffects", 0)->click();
  EXPECT_TRUE(sample->font().strikeOut());
}

TEST_F(FontEditorTest, SetDefaultStoresTheDialogsFontOnlyOnYes) {
  SFont f = MakeFont("Arial", 22, -1, 0);
  GetPut_FontToForm(0, f, *dialog);
  auto* setDefault = dialog->findChild<QAction*>("mnuFile(0)");
  ASSERT_NE(setDefault, nullptr);
  front.ExpectButton("Set Arial Bold 11 as default?", platform::mb::kNo);
  setDefault->trigger();
  EXPECT_EQ(FontTable[0].Name, "Times New Roman");
  front.ExpectButton("Set Arial Bold 11 as default?", platform::mb::kYes);
  setDefault->trigger();
  EXPECT_EQ(FontTable[0].Name, "Arial");
  EXPECT_EQ(FontTable[0].Size, 22);
  std::ifstream file(FontTableFile(), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Font0=Arial"), std::string::npos) << text;
  EXPECT_TRUE(front.unexpected.empty());
}

TEST_F(FontEditorTest, OutOfRangeCodesShowAsNone) {
  SFont f = MakeFont("Arial", -4, 0, 0);
  f.Underline = 9;
  GetPut_FontToForm(0, f, *dialog);
  EXPECT_EQ(ctl<QComboBox>(dialog.get(), "dlstUnderline")->currentIndex(), 0);
  GetPut_FontToForm(1, f, *dialog);
  EXPECT_EQ(f.Underline, 0);
  EXPECT_EQ(f.Size, -4);
}

}  // namespace
}  // namespace kelm
