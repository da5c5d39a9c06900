// The font table file, the measured table, the font of a style, and the style
// helpers of the editor dialogs.
#include "template/fonttable.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QWidget>

#include "app/utility_styles.h"
#include "platform/font_list.h"
#include "platform/ini.h"
#include "platform/screen.h"
#include "template_testing.h"

namespace kelm {
namespace {

// Each test starts from the template fixture. The first test's asserts expect a five-entry
// FontTable there, and the tests change FontTable and CurrentData freely.
class FontTableTest : public testing::TemplateFixture {};

TEST_F(FontTableTest, TheFixtureReadsAndWritesBackByteForByte) {
  // NumFonts counts the entries after index 0, so five entries hold four fonts plus the default
  // entry 0.
  ASSERT_EQ(NumFonts, 4);
  ASSERT_EQ(FontTable.size(), 5u);
  EXPECT_EQ(FontTable[0].Name, "Times New Roman");
  EXPECT_EQ(FontTable[0].Size, 24);
  EXPECT_EQ(FontTable[2].Name, "Courier New");
  EXPECT_EQ(FontTable[2].FontNumber, 2);
  EXPECT_EQ(FontTable[2].Pitch, 1);
  EXPECT_EQ(FontTable[2].Family, 48);
  EXPECT_EQ(FontTable[4].Charset, 2);
  const std::string copy = File("Fontable.ini");
  // Mode 1 writes the whole table and returns -1. The copy must then equal the fixture file byte
  // for byte.
  EXPECT_EQ(GetPut_FontTableToDisk(1, FontTable, copy), -1);
  EXPECT_EQ(testing::ReadFile(copy), testing::ReadFile(testing::FixturePath("template/Fontable.ini")));
  // Mode 3 writes entry 0 alone.
  FontTable[0].Name = "Arial";
  // Mode 3 leaves this change out, so the read-back shows entry 1 as the file already held it.
  FontTable[1].Name = "changed, not written";
  EXPECT_EQ(GetPut_FontTableToDisk(3, FontTable, copy), -1);
  // This is called between each write and its read-back, so that the read goes to the file.
  ini::ForgetAll();
  std::vector<SFont> back;
  EXPECT_EQ(GetPut_FontTableToDisk(0, back, copy), 4);
  EXPECT_EQ(back[0].Name, "Arial");
  EXPECT_EQ(back[1].Name, "Arial");
  EXPECT_EQ(GetPut_FontTableToDisk(2, back, copy), 0);
}

TEST_F(FontTableTest, MissingEmptyOrBadTablesGiveNoFonts) {
  std::vector<SFont> t;
  EXPECT_EQ(GetPut_FontTableToDisk(0, t, File("none.ini")), 0);
  testing::WriteFile(File("zero.ini"), "[FontTable]\r\nNumFonts=0\r\nFont0=Verdana,,20\r\n");
  // A count of 0 still reads entry 0. The default font stays at index 0, and the result is 0
  // fonts.
  EXPECT_EQ(GetPut_FontTableToDisk(0, t, File("zero.ini")), 0);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].Name, "Verdana");
  testing::WriteFile(File("huge.ini"), "[FontTable]\r\nNumFonts=2000000000\r\nFont0=Arial\r\n");
  // A count far beyond the keys present reads as 0 fonts, as a negative count does below.
  EXPECT_EQ(GetPut_FontTableToDisk(0, t, File("huge.ini")), 0);
  testing::WriteFile(File("negative.ini"), "[FontTable]\r\nNumFonts=-3\r\n");
  EXPECT_EQ(GetPut_FontTableToDisk(0, t, File("negative.ini")), 0);
  // Writing an empty table only removes the section.
  std::vector<SFont> empty;
  // An empty table returns 0. The check at 65 shows that its section is removed.
  EXPECT_EQ(GetPut_FontTableToDisk(1, empty, File("zero.ini")), 0);
  ini::ForgetAll();
  EXPECT_FALSE(ini::HasSection(File("zero.ini"), "FontTable"));
}

TEST_F(FontTableTest, MeasuringKeepsTheDefaultFontAndNumbersTheEntries) {
  QWidget splash;
  auto* msg = new QLabel(&splash);
  msg->setObjectName("Msg");
  FontTable[0].Name = "Verdana";
  // Progress goes to the child label named "Msg". The count returned also becomes NumFonts.
  const int32_t n = InitFontTable(&splash);
  EXPECT_EQ(msg->text(), "Initializing Font Table...");
  EXPECT_EQ(n, NumFonts);
  EXPECT_EQ(FontTable[0].Name, "Verdana");
  // Measured entries are numbered by position, from 1 to NumFonts. Each one has a name and a Pitch
  // of 1 or 2.
  for (int32_t i = 1; i <= NumFonts; ++i) {
    EXPECT_EQ(FontTable[i].FontNumber, i);
    EXPECT_FALSE(FontTable[i].Name.empty());
    EXPECT_TRUE(FontTable[i].Pitch == 1 || FontTable[i].Pitch == 2);
  }
  ini::ForgetAll();
  std::vector<SFont> back;
  // Measuring also stores the table in FontTableFile(), so reading that file gives the same count.
  EXPECT_EQ(GetPut_FontTableToDisk(0, back, FontTableFile()), NumFonts);
  // The program's table as start-up reads it: a measured table stands; one that
  // lacks a standard font the font list names (measured before it named them) is
  // measured again.
  const int32_t measured = NumFonts;
  EXPECT_EQ(GetPut_FontTableToDisk(0), measured);
  testing::WriteFile(FontTableFile(), "[FontTable]\r\nNumFonts=1\r\nFont0=Verdana,,20\r\nFont1=Nimbus Sans,1\r\n");
  ini::ForgetAll();
  // This part runs only where the font list resolves Arial. The one-font table is then not taken:
  // the read gives 0 and keeps only the default entry.
  if (!platform::ResolvedCoreFace("Arial").empty()) {
    EXPECT_EQ(GetPut_FontTableToDisk(0), 0);
    EXPECT_EQ(NumFonts, 0);
    ASSERT_EQ(FontTable.size(), 1u);
    EXPECT_EQ(FontTable[0].Name, "Verdana");
  }
}

TEST_F(FontTableTest, TheFontAStyleShows) {
  // In the cases below, the font falls back to the default font (Times New Roman here) when there
  // is no font and no base, a self-loop, or an index past the list.
  CurrentData.Styles.assign(5, Style{});
  auto& s = CurrentData.Styles;
  s[1].Font.Name = "Arial";
  s[1].BasedOn = kNoBasedOn;
  s[2].BasedOn = 1;           // no font: Arial through style 1
  s[3].BasedOn = kNoBasedOn;  // no font, no base: the default font
  // A style based on itself must end the walk rather than loop.
  s[4].BasedOn = 4;           // a loop
  SFont f;
  GetStyleFont(2, f);
  EXPECT_EQ(f.Name, "Arial");
  GetStyleFont(3, f);
  EXPECT_EQ(f.Name, "Times New Roman");
  GetStyleFont(4, f);
  EXPECT_EQ(f.Name, "Times New Roman");
  GetStyleFont(99, f);
  EXPECT_EQ(f.Name, "Times New Roman");
}

TEST_F(FontTableTest, ApplyingAFontToAControl) {
  QLabel label;
  const QFont before = label.font();
  SFont unknown;
  unknown.Name = "No Such Face 123";
  unknown.Size = 40;
  // A face unknown to the font database leaves the control's font untouched.
  ApplyFontToControl(unknown, &label);
  EXPECT_EQ(label.font(), before);
  const QStringList families = QFontDatabase::families();
  if (families.isEmpty()) GTEST_SKIP() << "no fonts on this machine";
  SFont known;
  known.Name = families.front().toStdString();
  known.Size = 28;
  known.Bold = -1;
  known.Effects[0] = 1;
  known.Color[0] = 255;
  ApplyFontToControl(known, &label);
  // The expected point size is half of Size: 28 gives 14. Bold of -1 counts as bold, Effects[0] of
  // 1 gives strike-out, and Color[0] of 255 gives red.
  EXPECT_DOUBLE_EQ(label.font().pointSizeF(), 14.0);
  EXPECT_TRUE(label.font().bold());
  EXPECT_TRUE(label.font().strikeOut());
  EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

TEST_F(FontTableTest, StyleListsAndTabStops) {
  CurrentData = testing::RichTemplate();
  QComboBox combo;
  combo.addItem("old");
  // The old item is cleared. With 2 as the first argument, only style 3 is listed, and its index
  // is the item data.
  FillStyleList(2, &combo);
  ASSERT_EQ(combo.count(), 1);
  EXPECT_EQ(combo.itemText(0), "Odd}{brace");
  EXPECT_EQ(combo.itemData(0).toInt(), 3);
  QListWidget list;
  FillStyleList(3, &list);
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(list.item(1)->data(Qt::UserRole).toInt(), 2);

  // With this screen, tab positions are divided by 15: 360 becomes 24 and 1800 becomes 120.
  platform::SetScreenForTests({0, 0, 15360, 11520}, 15360, 11520, 15);
  Style s;
  s.Par.TabCount = 2;
  // Tabs are numbered from 1, so a TabCount of 2 uses Tabs[1] and Tabs[2].
  s.Par.Tabs[1].Position = 360;
  s.Par.Tabs[2].Position = 1800;
  QPlainTextEdit text;
  SetTabStops(s, &text);
  const QList<QTextOption::Tab> tabs = text.document()->defaultTextOption().tabs();
  ASSERT_EQ(tabs.size(), 2);
  EXPECT_DOUBLE_EQ(tabs[0].position, 24.0);
  EXPECT_DOUBLE_EQ(tabs[1].position, 120.0);
  // A list widget keeps the stops in its "tabStops" property.
  SetTabStops(s, &list);
  EXPECT_EQ(list.property("tabStops").toList().size(), 2);
  list.addItem("a\tb\tc");
  list.grab();  // paints through the tab-stop delegate

  QWidget window;
  auto* box = new QPlainTextEdit(&window);
  box->setGeometry(30, 40, 200, 100);
  ShowTabStops(&window, s, box);
  ShowTabStops(&window, s, box);  // replaces the earlier marks
  const auto marks = window.findChildren<QWidget*>("tabStopMark");
  ASSERT_EQ(marks.size(), 2);
  // Each mark is a 1 by 4 widget. It sits at the box's left plus the stop (30 + 120) and 4 above
  // the box's top (40 - 4 = 36).
  EXPECT_EQ(marks[1]->geometry(), QRect(30 + 120, 36, 1, 4));
  // Clears the test screen setting, so later tests are not affected.
  platform::SetScreenForTests({}, 0, 0, 0);
}

}  // namespace
}  // namespace kelm
