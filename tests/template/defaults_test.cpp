// The default template: built when "Defaults.ini" lacks a part, written back at
// exit; the initial values of new items and the name lookups.
#include "template/defaults.h"

#include <sys/stat.h>

#include <algorithm>

#include "app/mainwindow.h"
#include "core/shell.h"
#include "app/startup.h"
#include "template/fonttable.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "template/compare.h"
#include "template/converters.h"
#include "template/files.h"
#include "template_testing.h"

namespace kelm {
namespace {

// Adds one helper to the shared template fixture. It reads a key of DefaultsFile and yields
// "<missing>" when the key is absent, so a check can tell an absent key from an empty value.
class DefaultsTest : public testing::TemplateFixture {
 protected:
  std::string Value(const std::string& section, const std::string& key) {
    return ini::ReadString(DefaultsFile, section, key, "<missing>");
  }
};

// The fixture starts each test without a default file, so reading in mode 0 must build every part
// holding items and write those parts to the file. Reading also leaves every Changed flag at zero.
TEST_F(DefaultsTest, AFirstStartBuildsAndWritesTheMissingParts) {
  TemplateData d;
  GetPut_DefaultData(0, d, "");
  EXPECT_EQ(d.Counts[cat::Styles], 9);
  EXPECT_EQ(d.Counts[cat::PageLayouts], 3);
  EXPECT_EQ(d.Counts[cat::TableDefs], 5);
  EXPECT_EQ(d.Counts[cat::UserFields], 0);
  EXPECT_EQ(d.Counts[cat::DocumentLayout], 9);
  EXPECT_EQ(d.Counts[cat::Configuration], -1);
  EXPECT_EQ(AnyNonZero(d.Changed), 0);
  // Drops what the ini layer holds, so the reads below go back to the file, and the checks see
  // what was written rather than what was cached.
  ini::ForgetAll();
  EXPECT_EQ(testing::AsStrings(ini::SectionNames(DefaultsFile)),
            (testing::Strings{"StyleSheet", "PageLayouts", "TableDefs", "DocumentLayout"}));
  EXPECT_EQ(Value("StyleSheet", "NumStyles"), "9");
  EXPECT_EQ(Value("PageLayouts", "NumLayouts"), "3");
  EXPECT_EQ(Value("TableDefs", "NumTables"), "5");
  EXPECT_EQ(Value("DocumentLayout", "NumSections"), "9");
  EXPECT_EQ(Value("DocumentLayout", "NumRTFFiles"), "3");
  // The summary and the settings are read with their defaults.
  EXPECT_EQ(d.Info.Info[4], "1.03");
  EXPECT_EQ(d.Info.RunMode, 1);
  EXPECT_EQ(d.Settings.Output.AnalysisParameters[7], 5);

  // The cells easiest to get wrong.
  const Style& title = d.Styles[2];
  EXPECT_EQ(title.Name, "Topic Title (Main)");
  // The color packs three byte values, lowest first: 68 + 54*256 + 190*65536 = 68 + 13824 +
  // 12451840 = 12465732.
  EXPECT_EQ(title.Font.Color[0], 68 + 54 * 256 + 190 * 65536);
  EXPECT_EQ(title.Par.Pagination[2], -1);
  EXPECT_EQ(title.Next, 2);
  // Style 1 and style 7 are built with no based-on style and carry the kNoBasedOn marker, not a
  // style number.
  EXPECT_EQ(d.Styles[1].BasedOn, kNoBasedOn);
  EXPECT_EQ(d.Styles[1].Par.TabCount, 2);
  EXPECT_EQ(d.Styles[7].StyleType, 2);
  EXPECT_EQ(d.Styles[7].BasedOn, kNoBasedOn);
  EXPECT_EQ(d.Styles[5].Par.IndentFirst, -1800);
  const PageLayout& code = d.PageLayouts[3];
  EXPECT_EQ(code.Page.Orientation, 1);
  EXPECT_EQ(code.Page.Width, 15840);
  EXPECT_EQ(code.LineNumbering[0], -1);
  EXPECT_EQ(d.PageLayouts[1].Number, 0);
  EXPECT_EQ(d.PageLayouts[2].Number, 2);
  EXPECT_EQ(d.TableDefs[4].Columns[2].Name, "\\line Purpose");
  // The sections over code files select the kinds their labels name, modules included.
  for (int32_t s : {6, 8}) {
    // Sections 6 and 8 share one file enumeration, so both run through the same checks.
    const Enumeration& files = d.Layout.Sections[static_cast<size_t>(s)].Subtopics;
    // Index 0 is unused. Entries 2 to 5, 7 and 8 are selected (-1); entry 6 (Designer), 9 and 10
    // are not, so Form, Class and Module files are listed but Designer files are not.
    EXPECT_EQ(testing::AsInts(files.Selected), (testing::Ints{0, 0, -1, -1, -1, -1, 0, -1, -1, 0, 0})) << s;
    EXPECT_EQ(files.Labels[2], "Type=Form") << s;
    EXPECT_EQ(files.Labels[6], "Type=Designer") << s;
    EXPECT_EQ(files.Labels[7], "Type=Class") << s;
    EXPECT_EQ(files.Labels[8], "Type=Module") << s;
    EXPECT_EQ(files.Labels[9], "Type=Control") << s;  // a default label
  }
  const TopicTemplate& summaries = d.Layout.Sections[4].Topics[1];
  EXPECT_EQ(summaries.ContentCount, 4);
  EXPECT_EQ(summaries.Contents[1].Detail, 2);
  // Only the first 13 characters, tab, "File Type:", tab and the opening '%', are fixed here; the
  // placeholder name after them is left unchecked.
  EXPECT_EQ(summaries.Contents[1].Texts[1].substr(0, 13), "\tFile Type:\t%");
  EXPECT_EQ(summaries.Contents[3].Texts[1],
            "\tControl Definition (Visible Interface)\r\n\tModule Level Declarations\r\n\tSource Code");
  EXPECT_EQ(d.Layout.Sections[9].Topics[1].Contents[1].Detail, 4);
  EXPECT_EQ(d.Layout.RTFFiles[2].FileName, "FormDef.rtf");

  // What was built reads back the same from the file.
  TemplateData back;
  // The first read wrote the file, so this second read parses that file instead of building, and
  // any field lost in writing shows up as a difference.
  GetPut_DefaultData(0, back, "");
  EXPECT_EQ(testing::TemplateDifferences(d, back), testing::Strings{});
}

// The built-in tables list rows: every file of the type, every procedure of the
// file; a layout read from a file keeps the rows it stores (none here).
TEST_F(DefaultsTest, TheBuiltInTablesEnumerateTheirRowsAStoredTableKeepsItsOwn) {
  TemplateData d;
  GetPut_DefaultData(0, d, "");
  struct Case {
    int32_t section, item, tableDef, rowKind, count;
    const char* allLabel;
  };
  // Each row gives section, content item, expected table definition, row kind and row count, plus
  // the label of the "all" row at index 1.
  const Case cases[] = {
      {3, 1, 1, 1, 10, "All Files"}, {4, 4, 4, 4, 11, "All Procedures"}, {6, 1, 5, 4, 11, "All Procedures"}};
  // Uses at() on both vectors, so a case naming a section or item that does not exist throws
  // instead of reading past the end.
  const auto table = [](TemplateData& t, const Case& c) -> TopicContent& {
    return t.Layout.Sections.at(static_cast<size_t>(c.section)).Topics[1].Contents.at(static_cast<size_t>(c.item));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    TopicContent& item = table(d, c);
    EXPECT_EQ(item.Kind, 1);
    EXPECT_EQ(item.Detail, c.tableDef);
    EXPECT_EQ(item.Rows.Enabled, -1);
    EXPECT_EQ(item.Rows.Kind, c.rowKind);
    EXPECT_EQ(item.Rows.Count, c.count);
    EXPECT_EQ(item.Rows.Labels.at(1), c.allLabel);
    EXPECT_EQ(item.Rows.Selected.at(1), -1);
    // Exactly one row is selected, the "all" row checked just above, so the table lists every row
    // by default.
    EXPECT_EQ(std::count(item.Rows.Selected.begin(), item.Rows.Selected.end(), -1), 1);
    // Empties the rows before saving, so the read-back shows whether a stored layout keeps what it
    // stores or gets the built-in rows again.
    item.Rows = Enumeration{};
    item.Rows.UserFieldIndex = -1;
  }
  // Only the layout is flagged, so the write in mode 1 replaces just the DocumentLayout section of
  // the file.
  d.Changed.fill(0);
  d.Changed[cat::DocumentLayout] = -1;
  GetPut_DefaultData(1, d, "");
  ini::ForgetAll();
  TemplateData back;
  GetPut_DefaultData(0, back, "");
  // Row kind 0 after reading back means the built-in enumeration was not put back over the stored,
  // empty one.
  for (const Case& c : cases) EXPECT_EQ(table(back, c).Rows.Kind, 0) << c.section;
}

// The file holds only General and a one-style sheet: its parts must be kept as they are, and the
// parts it lacks must be built.
TEST_F(DefaultsTest, APartialFileKeepsItsPartsAndGetsTheMissingOnes) {
  Style only;
  only.Number = only.StyleType = only.Next = 1;
  only.Name = "Only";
  only.BasedOn = kNoBasedOn;
  std::string line;
  // WriteStyle fills line with the same text a saved style sheet holds, so the hand-made file is
  // in the real format.
  ASSERT_TRUE(WriteStyle(only, line));
  testing::WriteFile(DefaultsFile, "[General]\r\nName=Mine\r\n[StyleSheet]\r\nNumStyles=1\r\nStyle1=" + line + "\r\n");
  // The built sections name styles the style sheet lacks: reported and reset.
  testing::ExpectError(front, "refers to items it does not hold", platform::mb::kIgnore);
  TemplateData d;
  GetPut_DefaultData(0, d, "");
  // The file's count of 1 wins over the 9 built styles; the sheet is not topped up.
  EXPECT_EQ(d.Counts[cat::Styles], 1);
  EXPECT_EQ(d.Styles[1].Name, "Only");
  EXPECT_EQ(d.Counts[cat::PageLayouts], 3);
  EXPECT_EQ(d.Info.Info[0], "Mine");
  // A style number beyond the one style the sheet holds falls back to style 1.
  EXPECT_EQ(d.Layout.Sections[1].Topics[0].TitleStyle, 1);
  ini::ForgetAll();
  // The kept part is written back unchanged while the built part is added beside it.
  EXPECT_EQ(Value("StyleSheet", "NumStyles"), "1");
  EXPECT_EQ(Value("PageLayouts", "NumLayouts"), "3");
}

// Only flagged categories reach the file, apart from the summary in General.
TEST_F(DefaultsTest, WritingWritesTheChangedPartsOnly) {
  TemplateData d;
  GetPut_DefaultData(0, d, "");
  d.Info.Info[0] = "Edited";
  d.Styles[1].Name = "Not written";
  d.Layout.Sections[1].Name = "Written";
  d.Settings.Output.Processing[0] = 0;
  // Styles are not flagged, so the rename of style 1 must not reach the file.
  d.Changed.fill(0);
  d.Changed[cat::DocumentLayout] = -1;
  d.Changed[cat::Configuration] = -1;
  d.Changed[cat::VBProjectData] = -1;
  GetPut_DefaultData(1, d, "");
  ini::ForgetAll();
  EXPECT_EQ(Value("General", "Name"), "Edited");
  // A default template gets neither a Current key nor a VB data file key, even with the VB project
  // data flag set.
  EXPECT_EQ(Value("General", "Current"), "<missing>");
  EXPECT_EQ(Value("General", "VBDataFile"), "<missing>");
  // The processing option 0 is stored as the word "No", not as a number.
  EXPECT_EQ(Value("DocumentProcessing", "Comments"), "No");
  TemplateData back;
  GetPut_DefaultData(0, back, "");
  EXPECT_EQ(back.Styles[1].Name, "Normal");
  EXPECT_EQ(back.Layout.Sections[1].Name, "Written");
}

TEST_F(DefaultsTest, NewItemsAndNameLookups) {
  // The Init and Find functions below read CurrentData, so it is loaded with the default template
  // first.
  GetPut_DefaultData(0, CurrentData, "");
  Style s;
  InitStyle(s, 10);
  EXPECT_EQ(s.Name, "Style10");
  EXPECT_EQ(s.Number, 10);
  EXPECT_EQ(s.Next, 10);
  EXPECT_EQ(s.BasedOn, kNoBasedOn);
  EXPECT_EQ(s.Font.Name, "Times New Roman");
  PageLayout pl;
  InitPageLayout(pl, 4);
  EXPECT_EQ(pl.Name, "PageLayout4");
  // A new page layout takes styles 2, 4 and 1 in that order.
  EXPECT_EQ(testing::AsInts(pl.Styles), (testing::Ints{2, 4, 1}));
  TableFormat t;
  InitTableDef(t, 6);
  EXPECT_EQ(t.Name, "Table6");
  EXPECT_EQ(t.Style, 1);
  DocSection sec;
  InitDocSection(sec, 4);
  EXPECT_EQ(sec.Name, "Section4");
  EXPECT_EQ(sec.JumpCode, "Jump4");
  EXPECT_EQ(sec.PageLayout, 1);
  EXPECT_EQ(sec.Topics[1].TitleStyle, 2);
  // A new table item takes its Detail from this option: setting it to 5 gives Detail 5 below.
  CurrentData.Settings.Output.Defaults[18] = 5;
  TopicContent item;
  InitTopicContent(item, 1);
  EXPECT_EQ(item.ItemName, "New Table");
  EXPECT_EQ(item.Detail, 5);
  EXPECT_EQ(item.Styles[0], 4);
  EXPECT_EQ(item.Styles[1], 1);

  // After renaming style 9 the lookup still yields 4, an earlier match, not 9.
  CurrentData.Styles[9].Name = "subhead";
  EXPECT_EQ(FindStyle("SUBHEAD"), 4);
  // An unknown name falls back to style 1 instead of failing.
  EXPECT_EQ(FindStyle("no such style"), 1);
  // Even with style 8 now named "", an empty name yields 1, not 8.
  CurrentData.Styles[8].Name = "";
  EXPECT_EQ(FindStyle(""), 1);
  EXPECT_EQ(FindPageLayout("source code"), 3);
  EXPECT_EQ(FindTableDef("Procedure XRef"), 5);
}

// Runs the real startup with a private runtime folder and the fixture's font table, and removes
// the main window that startup creates.
class DefaultTemplateStartTest : public testing::TemplateFixture {
 protected:
  void SetUp() override {
    TemplateFixture::SetUp();
    runtime = std::make_unique<testing::TempDir>();
    // Runtime folders must be owner-only (0700) under the XDG base directory rules.
    chmod(runtime->path().c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime->path().c_str(), 1);
    // The fixture's font table stands in for the screen's.
    platform::AtomicWriteFile(platform::ProgramFile("Fontable.ini"),
                              testing::ReadFile(testing::FixturePath("template/Fontable.ini")));
    // Emptying the table makes startup load it from the Fontable.ini copied above.
    FontTable.clear();
  }
  void TearDown() override {
    // Main creates MainForm; deleting it here keeps one test's window from leaking into the next.
    delete MainForm;
    MainForm = nullptr;
    unsetenv("XDG_RUNTIME_DIR");
    TemplateFixture::TearDown();
  }
  std::unique_ptr<testing::TempDir> runtime;
};

TEST_F(DefaultTemplateStartTest, StartingWithoutDefaultsBuildsItAndTheExitWritesItBack) {
  const std::string defaults = platform::ProgramFile("Defaults.ini");
  // The start must find no default file, so it builds one.
  ASSERT_FALSE(platform::Stamp(defaults).exists);
  ASSERT_EQ(Main({}, 6), kKeepRunning);
  EXPECT_EQ(DefaultsFile, defaults);
  EXPECT_EQ(CurrentData.Counts[cat::Styles], 9);
  EXPECT_EQ(CurrentData.Counts[cat::DocumentLayout], 9);
  // Four fonts come from the fixture's font table, not from the screen.
  EXPECT_EQ(NumFonts, 4);
  EXPECT_TRUE(platform::Stamp(defaults).exists);
  // The user edits the default template: its summary, a section and the options.
  CurrentData.Info.Info[0] = "House style";
  CurrentData.Layout.Sections[2].Topics[0].Title = "%ProjName% at a glance";
  CurrentData.Settings.Output.Processing[2] = 1;
  CurrentData.Changed[cat::DocumentLayout] = -1;
  CurrentData.Changed[cat::Configuration] = -1;
  // The front answers the save question with Yes. The menu click below must raise exactly this
  // question.
  front.Expect(platform::QuestionKind::MyMessage, "Save changes to default template?",
               platform::Answer{platform::mb::kYes, {}, false, {}});
  MainForm->FileMenuClick(11);
  ini::ForgetAll();
  TemplateData back;
  back.Settings = DefaultData.Settings;  // the application's part is not in the file
  GetPut_DefaultData(0, back, defaults);
  // DefaultData holds the edits after the save, and the file read back equals it in every compared
  // field.
  EXPECT_EQ(testing::TemplateDifferences(DefaultData, back), testing::Strings{});
  EXPECT_EQ(back.Info.Info[0], "House style");
  EXPECT_EQ(back.Layout.Sections[2].Topics[0].Title, "%ProjName% at a glance");
}

}  // namespace
}  // namespace kelm
