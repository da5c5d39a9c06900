// Project and template files: round trips, the exact keys and sections, long
// sections, incremental saves, the VB data file and bad files.
#include "template/files.h"

#include "analysis/project_state_file.h"
#include "core/shell.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "template/compare.h"
#include "template/converters.h"
#include "template/vocabulary.h"
#include "template_testing.h"

namespace kelm {
namespace {

using platform::QuestionKind;
namespace mb = platform::mb;

// Adds a key lookup that yields "<missing>" for absent keys, and a blank template to read into.
class FilesTest : public testing::TemplateFixture {
 protected:
  std::string Value(const std::string& file, const std::string& section, const std::string& key) {
    return ini::ReadString(file, section, key, "<missing>");
  }
  // Copies the application's current settings, so only the parts read from the file can differ
  // from what was written.
  TemplateData Fresh() {
    TemplateData d;
    d.Settings = CurrentData.Settings;
    return d;
  }
};

// A front that answers every error with Ignore and records the messages.
using testing::IgnoringFront;

TEST_F(FilesTest, RichTemplateRoundTripsThroughTemplateAndProjectFiles) {
  const TemplateData rich = testing::RichTemplate();
  {
    TemplateData out = rich;
    // A successful call returns the kind of file it handled, here kTemplateFile.
    ASSERT_EQ(GetPut_DataToDisk(1, out, File("Rich.kmt"), kTemplateFile, 0, 0), kTemplateFile);
    ini::ForgetAll();
    TemplateData back = Fresh();
    ASSERT_EQ(GetPut_DataToDisk(0, back, File("Rich.kmt"), kTemplateFile, 0, 0), kTemplateFile);
    EXPECT_EQ(testing::TemplateDifferences(rich, back), testing::Strings{});
    // RunMode reads back as this text, which is how the file stores it.
    EXPECT_EQ(back.Info.Info[5], "Nonstop (Include All Sections Coded for Inclusion)");
  }
  {
    TemplateData out = rich;
    ASSERT_EQ(GetPut_DataToDisk(1, out, File("Rich.kmd"), kProjectFile, 0, 0), kProjectFile);
    // Saving a project names its VB data file after the project file: Rich.kmd gives Rich.kmb.
    EXPECT_EQ(out.FileNames[3], File("Rich.kmb"));
    ini::ForgetAll();
    // Whether the VB data reads back is the analysis's business; the template part must.
    CurrentData.Settings.General[gen::NoStop] = 1;
    TemplateData back = Fresh();
    // Either result is accepted, since the VB data may not load; only the template part is
    // compared.
    EXPECT_NE(GetPut_DataToDisk(0, back, File("Rich.kmd"), kProjectFile, 0, 0), 0);
    EXPECT_EQ(testing::TemplateDifferences(rich, back), testing::Strings{});
  }
}

TEST_F(FilesTest, TheFilesHoldTheNamedSectionsAndKeys) {
  TemplateData rich = testing::RichTemplate();
  const std::string kmt = File("Rich.kmt"), kmd = File("Rich.kmd");
  ASSERT_EQ(GetPut_DataToDisk(1, rich, kmt, kTemplateFile, 0, 0), kTemplateFile);
  ASSERT_EQ(GetPut_DataToDisk(1, rich, kmd, kProjectFile, 0, 0), kProjectFile);
  ini::ForgetAll();
  // The order of the sections is checked too, not just their presence.
  EXPECT_EQ(ini::SectionNames(kmt), (testing::Strings{"General",
                                                      "StyleSheet",
                                                      "PageLayouts",
                                                      "TableDefs",
                                                      "FileUserFields",
                                                      "ProcUserFields",
                                                      "DocumentLayout",
                                                      "OutputFolders",
                                                      "DocumentProcessing",
                                                      "DocumentDefaults",
                                                      "HypertextProcessing",
                                                      "HypertextDefaults",
                                                      "AutoJumps",
                                                      "HPJ",
                                                      "Contents",
                                                      "AnalysisParameters",
                                                      "Design ModeBitmaps",
                                                      "RuntimeBitmaps",
                                                      "SchematicBitmaps",
                                                      "UserFields"}));
  EXPECT_EQ(testing::AsStrings(ini::KeyNames(kmt, "General")),
            (testing::Strings{"Name", "Description", "Author", "Organization", "Version", "RunMode", "Current"}));
  EXPECT_EQ(Value(kmt, "General", "Name"), "Rich, full template");
  // Current holds nine comma-separated values, one per category.
  EXPECT_EQ(Value(kmt, "General", "Current"), "2,0,0,0,0,3,0,0,1");
  EXPECT_EQ(Value(kmt, "General", "RunMode"), "Nonstop (Include All Sections Coded for Inclusion)");
  EXPECT_EQ(Value(kmd, "General", "VBDataFile"), File("Rich.kmb"));
  EXPECT_EQ(testing::AsStrings(ini::KeyNames(kmt, "StyleSheet")),
            (testing::Strings{"NumStyles", "Style1", "Style2", "Style3"}));
  EXPECT_EQ(Value(kmt, "StyleSheet", "NumStyles"), "3");
  EXPECT_EQ(testing::AsStrings(ini::KeyNames(kmt, "PageLayouts")),
            (testing::Strings{"NumLayouts", "Layout1", "Layout2"}));
  EXPECT_EQ(testing::AsStrings(ini::KeyNames(kmt, "TableDefs")), (testing::Strings{"NumTables", "Table1", "Table2"}));
  // A table definition over 1024 characters stays in one key.
  EXPECT_GT(Value(kmt, "TableDefs", "Table1").size(), 1024u);
  EXPECT_EQ(testing::AsStrings(ini::KeyNames(kmt, "FileUserFields")),
            (testing::Strings{"NumFields", "Field1", "Field2", "Author1", "Author2", "Purpose1"}));
  EXPECT_EQ(Value(kmt, "FileUserFields", "Field1"), "Author,5,2");
  // Text after the first '=' is part of the value, so "Bob = the builder" survives whole.
  EXPECT_EQ(Value(kmt, "FileUserFields", "Author2"), "Bob = the builder");
  EXPECT_EQ(Value(kmt, "ProcUserFields", "Field1"), "Status,0,1");
  // Section2 and Section3 are long enough to need continuation keys a and b.
  EXPECT_EQ(testing::AsStrings(ini::KeyNames(kmt, "DocumentLayout")),
            (testing::Strings{"NumSections", "Section1", "Section2", "Section2a", "Section2b", "Section3", "Section3a",
                              "Section3b", "NumRTFFiles", "RTFFile1", "RTFFile2", "RTFFile3", "LastRTFOutputFile"}));
  // Braces group a name or path holding commas, and a trailing comma ends the record.
  EXPECT_EQ(Value(kmt, "DocumentLayout", "RTFFile3"), "{Extra, file.rtf},{/tmp/extra/Extra, file.rtf},");
  EXPECT_EQ(Value(kmt, "DocumentLayout", "LastRTFOutputFile"), "2");
  EXPECT_EQ(Value(kmt, "HPJ", "Title"), "%ProjTitle%, the help");
  EXPECT_EQ(Value(kmt, "Design ModeBitmaps", "Colors"), "True Color");
  EXPECT_EQ(Value(kmt, "DocumentDefaults", "TableDef"), "Procedures");
  EXPECT_EQ(Value(kmt, "DocumentProcessing", "PostProcessing"), "3");
  EXPECT_EQ(Value(kmt, "HypertextProcessing", "PostProcessing"), "-1");
  // A template file names no VB data file.
  EXPECT_EQ(Value(kmt, "General", "VBDataFile"), "<missing>");
}

// The text of a section of exactly n characters (its name pads it).
DocSection SectionOfLength(size_t n, char fill = 'x') {
  // Writes an empty section once to measure its text, then pads the name to make up the
  // difference. n must be at least that length; for example, if the empty section writes 40
  // characters, n = 2048 gives a name of 2008 fill characters.
  DocSection s;
  std::string text;
  WriteDocSection(s, text);
  s.Name = std::string(n - text.size(), fill);
  WriteDocSection(s, text);
  EXPECT_EQ(text.size(), n);
  return s;
}

TEST_F(FilesTest, LongSectionsAreStoredInChunks) {
  struct Case {
    size_t length;
    std::vector<std::string> keys;
    size_t firstChunk;
  };
  // Each key holds up to 2048 characters of text. 2048 fits one key. 2049 splits, and the first
  // chunk is 2048 characters plus the two-character " _" marker, 2050. 4096 still fits two chunks,
  // and 4097 needs a third.
  const Case cases[] = {
      {2048, {"Section1"}, 2048},
      {2049, {"Section1", "Section1a"}, 2050},
      {4096, {"Section1", "Section1a"}, 2050},
      {4097, {"Section1", "Section1a", "Section1b"}, 2050},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const std::string file = File("chunks" + std::to_string(c.length) + ".kmt");
    DocumentLayout layout;
    layout.NumSections = 1;
    layout.Sections = {DocSection{}, SectionOfLength(c.length)};
    // A blank where a chunk begins (the name starts the text) must survive too.
    std::string& name = layout.Sections[1].Name;
    // Position 2048 is the first character of the second chunk, so a blank there tests that chunk
    // joining does not trim it.
    if (name.size() > 2048) name[2048] = ' ';
    ASSERT_EQ(GetPut_DocumentToDisk(1, layout, file), -1);
    ini::ForgetAll();
    std::vector<std::string> keys = ini::KeyNames(file, "DocumentLayout");
    // Index 0 is the NumSections key, so the section keys start at 1.
    std::vector<std::string> sectionKeys(keys.begin() + 1, keys.begin() + 1 + static_cast<long>(c.keys.size()));
    EXPECT_EQ(sectionKeys, c.keys);
    std::string first = Value(file, "DocumentLayout", "Section1");
    EXPECT_EQ(first.size(), c.firstChunk);
    // The first chunk ends in " _" exactly when text was carried into another key.
    EXPECT_EQ(first.size() > 2048, first.substr(first.size() - 2) == " _");
    DocumentLayout back;
    // Reading returns 1 where writing returned -1, so each side has its own success value.
    ASSERT_EQ(GetPut_DocumentToDisk(0, back, file), 1);
    EXPECT_EQ(back.Sections[1].Name, layout.Sections[1].Name);
  }
}

TEST_F(FilesTest, AVeryLongSectionKeepsChunksWhoseKeysDifferOnlyInCase) {
  // 100 chunks: the keys of chunks 43 and 59 differ only in the case of one letter.
  DocumentLayout layout;
  layout.NumSections = 1;
  layout.Sections = {DocSection{}, DocSection{}};
  std::string text;
  // Appends numbered phrases until the text nears 100 full chunks; the rest of the section's text
  // makes up the remainder.
  for (int i = 0; text.size() < 100 * 2048 - 200; ++i) text += "chunk text " + std::to_string(i) + ", ";
  layout.Sections[1].Topics[0].ContentCount = 1;
  layout.Sections[1].Topics[0].Contents[1].Texts[1] = text;
  ASSERT_EQ(GetPut_DocumentToDisk(1, layout, File("long.kmt")), -1);
  ini::ForgetAll();
  DocumentLayout back;
  ASSERT_EQ(GetPut_DocumentToDisk(0, back, File("long.kmt")), 1);
  // The whole text must come back; a chunk lost to a key that matches another key in all but case
  // would cut it.
  EXPECT_EQ(back.Sections[1].Topics[0].Contents[1].Texts[1], text);
}

TEST_F(FilesTest, CurrentItemsAndChangedFlagsOnReading) {
  TemplateData rich = testing::RichTemplate();
  ASSERT_EQ(GetPut_DataToDisk(1, rich, File("t.kmt"), kTemplateFile, 0, 0), kTemplateFile);
  ini::ForgetAll();
  // Without "Current": only item 1 is read (as 0) and only flag 1 cleared.
  ASSERT_TRUE(ini::DeleteKey(File("t.kmt"), "General", "Current"));
  TemplateData d = Fresh();
  // Filling with 7 and -1 shows which entries reading touches.
  d.Current.fill(7);
  d.Changed.fill(-1);
  // Current item 7 for page layouts is reported because the file holds only 2 layouts.
  testing::ExpectError(front, "Current item of Page Layouts (7)", mb::kIgnore);
  ASSERT_EQ(GetPut_DataToDisk(0, d, File("t.kmt"), kTemplateFile, 0, 0), kTemplateFile);
  EXPECT_EQ(d.Current[1], 0);
  EXPECT_EQ(d.Current[2], 0);  // beyond the 2 page layouts: reported and reset
  // Item 9 is not read without the key, so it keeps its 7.
  EXPECT_EQ(d.Current[9], 7);
  EXPECT_EQ(d.Changed[1], 0);
  EXPECT_EQ(d.Changed[2], -1);
  // With it: flags 1 to 9 are cleared, but a template leaves the VB project data's flag.
  ASSERT_TRUE(ini::Write(File("t.kmt"), "General", "Current", "1,2,1,0,0,3,0,0,1"));
  d.Changed.fill(-1);
  ASSERT_EQ(GetPut_DataToDisk(0, d, File("t.kmt"), kTemplateFile, 0, 0), kTemplateFile);
  // The sixth value of "1,2,1,0,0,3,0,0,1" is 3, so item 6 becomes current.
  EXPECT_EQ(d.Current[6], 3);
  EXPECT_EQ(d.Changed[6], 0);
  EXPECT_EQ(d.Changed[7], -1);
  // Flag 10 belongs to the VB project data, which a template file does not hold, so it stays set.
  EXPECT_EQ(d.Changed[10], -1);
}

TEST_F(FilesTest, SavingOnlyChangedCategoriesLeavesTheOthersAsTheyWere) {
  TemplateData rich = testing::RichTemplate();
  const std::string file = File("t.kmt");
  ASSERT_EQ(GetPut_DataToDisk(1, rich, file, kTemplateFile, 0, 0), kTemplateFile);
  TemplateData edited = rich;
  edited.Info.Info[0] = "Renamed";
  edited.Styles[1].Name = "Not saved";
  edited.Layout.Sections[1].Name = "Saved";
  edited.Changed.fill(0);
  edited.Changed[cat::DocumentLayout] = -1;
  // Here only the flagged categories are written, and the summary in General goes with them.
  ASSERT_EQ(GetPut_DataToDisk(1, edited, file, kTemplateFile, -1, 0), kTemplateFile);
  ini::ForgetAll();
  TemplateData back = Fresh();
  GetPut_DataToDisk(0, back, file, kTemplateFile, 0, 0);
  EXPECT_EQ(back.Info.Info[0], "Renamed");
  // Style 1 was not flagged, so the file keeps the name written by the first save.
  EXPECT_EQ(back.Styles[1].Name, "Normal");
  EXPECT_EQ(back.Layout.Sections[1].Name, "Saved");
}

TEST_F(FilesTest, AProjectGetsAVBDataFileNamedAfterItsOwnFile) {
  TemplateData d = testing::RichTemplate();
  d.Changed.fill(-1);
  ASSERT_EQ(GetPut_DataToDisk(1, d, File("Sample.kmd"), kProjectFile, -1, 0), kProjectFile);
  EXPECT_EQ(d.FileNames[3], File("Sample.kmb"));
  // Save As to a new name: a VB data file of its own.
  ASSERT_EQ(GetPut_DataToDisk(1, d, File("Other.kmd"), kProjectFile, -1, 0), kProjectFile);
  EXPECT_EQ(d.FileNames[3], File("Other.kmb"));
  EXPECT_EQ(Value(File("Sample.kmd"), "General", "VBDataFile"), File("Sample.kmb"));
  EXPECT_EQ(Value(File("Other.kmd"), "General", "VBDataFile"), File("Other.kmb"));
  // File names differ by the case of their letters: that is another project too.
  ASSERT_EQ(GetPut_DataToDisk(1, d, File("other.kmd"), kProjectFile, -1, 0), kProjectFile);
  EXPECT_EQ(d.FileNames[3], File("other.kmb"));
  EXPECT_EQ(Value(File("Other.kmd"), "General", "VBDataFile"), File("Other.kmb"));
  // A new project made from a VB data file saves one of its own: the one it was
  // made from may belong to another project file.
  TemplateData fresh = testing::RichTemplate();
  fresh.FileNames[3] = File("Chosen.kmb");
  testing::WriteFile(File("Chosen.kmb"), "chosen");
  ASSERT_EQ(GetPut_DataToDisk(1, fresh, File("New.kmd"), kProjectFile, 0, 0), kProjectFile);
  EXPECT_EQ(fresh.FileNames[3], File("New.kmb"));
  // The chosen file is left as it was, since the new project got its own.
  EXPECT_EQ(testing::ReadFile(File("Chosen.kmb")), "chosen");
}

// The VB data file is named after the project file: its project extension
// replaced, any other extension kept and the VB data extension appended, never
// a name cut short.
TEST_F(FilesTest, VBDataFileNamesNeverCutTheProjectFileName) {
  // Each pair maps a project path to its VB data name. ".kmd" is replaced in any case, ".bak" is
  // kept and ".kmb" appended, a folder named ".kmd" does not count, and a name that is only ".kmd"
  // is kept whole.
  const std::pair<const char*, const char*> rows[] = {
      {"/p/Sample.kmd", "/p/Sample.kmb"},
      {"/p/Stock Keeper v2.kmd", "/p/Stock Keeper v2.kmb"},
      {"/p/StockKeeper.bak", "/p/StockKeeper.bak.kmb"},
      {"/p/Upper.KMD", "/p/Upper.kmb"},
      {"/p/Stock Keeper v2", "/p/Stock Keeper v2.kmb"},
      {"/p.kmd/Plain", "/p.kmd/Plain.kmb"},
      {"/p/.kmd", "/p/.kmd.kmb"},
  };
  for (const auto& [project, vbData] : rows) EXPECT_EQ(VBDataNameFor(project), vbData) << project;
}

TEST_F(FilesTest, AMissingVBDataFileIsAskedAbout) {
  TemplateData d = testing::RichTemplate();
  const std::string kmd = File("P.kmd");
  ASSERT_EQ(GetPut_DataToDisk(1, d, kmd, kProjectFile, 0, 0), kProjectFile);
  // Points the project at a VB data file that does not exist, so reading must ask.
  ASSERT_TRUE(ini::Write(kmd, "General", "VBDataFile", File("gone.kmb")));
  const std::string question = "The companion binary data file (" + File("gone.kmb") +
                               ") specified in the KMD file does not exist.\r\n\r\nDo you want to look elsewhere for "
                               "it?  If you do not, the KMD file will be loaded as a template.";
  // No: loaded as a template.
  front.ExpectButton(question, mb::kNo);
  TemplateData back = Fresh();
  // Answering No loads the project file as a template and clears the VB data name.
  EXPECT_EQ(GetPut_DataToDisk(0, back, kmd, kProjectFile, 0, 0), kTemplateFile);
  EXPECT_EQ(back.FileNames[3], "");
  EXPECT_EQ(front.asked.back().style, mb::kYesNo | mb::kExclamation);
  // Yes, then a VB data file of a project with one file.
  ProjectState found;
  // A project of one file; Files gets two entries, the first unused.
  found.Project.FileCount = 1;
  found.Files.resize(2);
  ASSERT_EQ(GetPut_ProjectStateToDisk(vbdata::kWrite, found, File("found.kmb")), vbdata::kWritten);
  front.ExpectButton(question, mb::kYes);
  // After Yes, the file dialog answers with the VB data file written above.
  front.Expect(QuestionKind::FileDialog, "", platform::Answer{mb::kOK, File("found.kmb"), false, {}});
  back = Fresh();
  EXPECT_EQ(GetPut_DataToDisk(0, back, kmd, kProjectFile, 0, 0), kProjectFile);
  EXPECT_EQ(back.FileNames[3], File("found.kmb"));
  // Unattended: No without asking, and a line in the error log.
  CurrentData.Settings.General[gen::NoStop] = 1;
  back = Fresh();
  EXPECT_EQ(GetPut_DataToDisk(0, back, kmd, kProjectFile, 0, 0), kTemplateFile);
  EXPECT_NE(testing::ReadFile(platform::ProgramFile("KELMERR.LOG")).find("gone.kmb"), std::string::npos);
  // A template file never looks for one.
  ASSERT_TRUE(ini::Write(File("T.kmt"), "General", "VBDataFile", File("gone.kmb")));
  back = Fresh();
  // A template file must leave the VB data name the caller already holds.
  back.FileNames[3] = "kept";
  EXPECT_EQ(GetPut_DataToDisk(0, back, File("T.kmt"), kTemplateFile, 0, 0), kTemplateFile);
  EXPECT_EQ(back.FileNames[3], "kept");
}

// A project file of an older save (no folder stored) that names a VB data file
// the user chose elsewhere keeps using it, also when a file of that name stands
// beside the project file.
TEST_F(FilesTest, AnOlderProjectFileKeepsAVBDataFileChosenElsewhere) {
  TemplateData d = testing::RichTemplate();
  // One project file, so the VB data files written below hold a real project.
  d.Project.Project.FileCount = 1;
  d.Project.Files.resize(2);
  const std::string kmd = File("P.kmd");
  ASSERT_EQ(GetPut_DataToDisk(1, d, kmd, kProjectFile, 0, 0), kProjectFile);
  const testing::TempDir elsewhere;
  // Two VB data files of the same name, told apart by creation dates 8 and 9.
  for (const auto& [file, date] : {std::pair{elsewhere.File("Chosen.kmb"), 8.0}, {File("Chosen.kmb"), 9.0}}) {
    ProjectState state = d.Project;
    state.SaveStamp.clear();
    state.DateCreated = date;
    ASSERT_EQ(GetPut_ProjectStateToDisk(vbdata::kWrite, state, file), vbdata::kWritten);
  }
  // Naming the chosen file and removing the stamp and folder keys make the project file look like
  // an older save.
  ASSERT_TRUE(ini::Write(kmd, "General", "VBDataFile", elsewhere.File("Chosen.kmb")));
  ASSERT_TRUE(ini::DeleteKey(kmd, "General", "VBDataStamp"));
  ASSERT_TRUE(ini::DeleteKey(kmd, "General", "SavedInFolder"));
  TemplateData back = Fresh();
  ASSERT_EQ(GetPut_DataToDisk(0, back, kmd, kProjectFile, 0, 0), kProjectFile);
  EXPECT_EQ(back.FileNames[3], elsewhere.File("Chosen.kmb"));
  // Date 8 shows the file chosen elsewhere was read, not the one beside the project file.
  EXPECT_EQ(back.Project.DateCreated, 8.0);
  // No location note is made, since the file named was found where the project file says.
  EXPECT_EQ(back.LocationNote, "");
}

TEST_F(FilesTest, UserFieldNamesThatCannotBeStoredAreRefused) {
  EXPECT_TRUE(IsValidUserFieldName("Author"));
  EXPECT_TRUE(IsValidUserFieldName("FieldEnd"));
  EXPECT_TRUE(IsValidUserFieldName("Purpose (short)"));
  // Rejects names that are empty, start a Field key, hold '=', brackets, a comma, or begin with
  // ';' or a blank.
  for (const char* bad : {"", "Field", "field12", "A=B", "[x", "x]", ";note", " lead", "a,b"})
    EXPECT_FALSE(IsValidUserFieldName(bad)) << bad;

  std::array<UserField, kNumUserFieldLevels> fields;
  UserField& uf = fields[0];
  uf.Count = 4;
  // Index 0 is unused; four fields follow, the last with a name holding braces.
  uf.Names = {"", "Author", "Field2", "Status", "Size {KB}"};
  uf.Freq = {0, 1, 1, 1, 3};
  uf.NUV = {0, 1, 1, 1, 1};
  uf.Values = {{""}, {"", "Ann"}, {"", "overwrites Field2"}, {"", "done"}, {"", "12"}};
  // Values are stored under the field name plus a number (Author1), so a name like Field2 would
  // write keys of the Field series; it is reported instead.
  testing::ExpectError(front, "The user field name \"Field2\" can't be stored", mb::kIgnore);
  ASSERT_EQ(GetPut_UserFieldsToDisk(1, fields, File("u.kmt")), -1);
  ini::ForgetAll();
  std::array<UserField, kNumUserFieldLevels> back;
  // Reading returns the count of fields, 4.
  ASSERT_EQ(GetPut_UserFieldsToDisk(0, back, File("u.kmt")), 4);
  EXPECT_EQ(back[0].Names[2], "Field2");
  // The refused name is kept, but none of its values are stored, so it reads back with no values.
  EXPECT_EQ(back[0].NUV[2], 0);
  EXPECT_EQ(back[0].Names[3], "Status");
  EXPECT_EQ(back[0].Values[3][1], "done");
  EXPECT_EQ(back[0].Values[1][1], "Ann");
  // A name holding braces is written as it is: the line is read by plain commas.
  EXPECT_EQ(ini::ReadString(File("u.kmt"), "FileUserFields", "Field4"), "Size {KB},3,1");
  EXPECT_EQ(back[0].Names[4], "Size {KB}");
  EXPECT_EQ(back[0].Values[4][1], "12");
}

TEST_F(FilesTest, ABadFileLoadsWhatCanBeReadAndSaysWhatWasWrong) {
  const std::string file = File("bad.kmt");
  testing::WriteFile(
      file,
      "garbage line without a section\r\n"
      "[General]\r\nName=Bad\r\nCurrent=x,99,\r\n"
      "[StyleSheet]\r\nNumStyles=99999\r\nStyle1=1,1,Normal,222,1,{},{,,,,,,,,,,,,,,,,,70},\r\n"
      "Style2=2,1,Broken,77,1,{Arial,,24\r\n"
      "[TableDefs]\r\nNumTables=1\r\nTable1=T,,,,,,{},{},-3,,40\r\n"
      "[FileUserFields]\r\nNumFields=2\r\nField1=Author,1,1000000\r\nAuthor1=Ann\r\n"
      "[ProcUserFields]\r\nNumFields=2\r\nField1=A,0,50\r\nField2=B,0,50\r\nA1=x\r\n"
      "[DocumentLayout]\r\nNumSections=2\r\nSection1=S,J,1,9,{1,File,1,,-1,,-5},7,,{,T,1,30},{},{}\r\n"
      "Section2={unbalanced,\r\nNumRTFFiles=1\r\nRTFFile1=Main,/tmp/x.rtf,12\r\nLastRTFOutputFile=4\r\n");
  // The front ignores every error and records its text, so the whole bad file is read and the
  // messages can be searched.
  IgnoringFront ignoring;
  platform::ScopedFront scope(&ignoring);
  TemplateData d = Fresh();
  EXPECT_EQ(GetPut_DataToDisk(0, d, file, kTemplateFile, 0, 0), kTemplateFile);
  // Ignoring errors must not turn into a cancelled load.
  EXPECT_FALSE(CancelFlag);
  // What could be read is there.
  EXPECT_EQ(d.Info.Info[0], "Bad");
  ASSERT_EQ(d.Counts[1], 2);  // as many as the section holds
  EXPECT_EQ(d.Styles[1].Name, "Normal");
  // A tab count of 70 is clamped to the maximum.
  EXPECT_EQ(d.Styles[1].Par.TabCount, kMaxTabStops);
  EXPECT_EQ(d.Styles[2].Name, "Broken");
  EXPECT_EQ(d.Styles[2].BasedOn, kNoBasedOn);  // style 77 does not exist
  // A column count of 40 is clamped to the maximum.
  EXPECT_EQ(d.TableDefs[1].ColumnCount, kMaxTableColumns);
  // NumFields 2 is clamped to 1, as the section holds only one field key.
  EXPECT_EQ(d.UserFields[0].Count, 1);
  EXPECT_EQ(d.UserFields[0].Values[1][1], "Ann");
  // The fields of a level have no more values between them than their section has keys.
  EXPECT_EQ(testing::AsInts(d.UserFields[1].NUV), (testing::Ints{0, 4, 0}));
  ASSERT_EQ(d.Layout.NumSections, 2);
  const DocSection& s = d.Layout.Sections[1];
  EXPECT_EQ(s.Subtopics.Count, 0);
  EXPECT_EQ(s.Topics[0].ContentCount, kMaxTopicContents);
  EXPECT_EQ(s.PageLayout, 0);  // layout 9 does not exist; there is none
  // File number 12 and last output file 4 are out of range, and both are reset.
  EXPECT_EQ(d.Layout.RTFFiles[1].FileNumber, 0);
  EXPECT_EQ(d.Layout.LastRTFOutputFile, 1);
  // And each problem was reported.
  std::string all;
  for (const std::string& m : ignoring.messages) all += m + "\n";
  // Each expected fragment must appear somewhere in the recorded messages.
  for (const char* what :
       {"NumStyles of [StyleSheet] 99999 is out of range (0 to 2)", "Tab stop count 70", "Shading count -3",
        "Column count 40", "NumFields of [FileUserFields] 2 is out of range (0 to 1)",
        "Number of values of the user field Author", "Number of values of the user field B 50 is out of range (0 to 0)", "Enumeration size -5", "Content item count 30",
        "LastRTFOutputFile 4", "Style 2: based-on style (77)", "Section 1: page layout (9)",
        "Style2 of [StyleSheet] is cut short", "Section2 of [DocumentLayout] is cut short"})
    EXPECT_NE(all.find(what), std::string::npos) << what;
}

TEST_F(FilesTest, ACountIsBoundByTheItemKeysItsSectionHolds) {
  // Each file holds a huge count and one item key far beyond the first: only as
  // many items as the section has keys are made, and the far key is reported.
  struct Case {
    const char* section;
    const char* lines;
    const char* far;
    // Returns the vector that a huge count would have grown.
    size_t (*size)(const TemplateData&);
  };
  const Case cases[] = {
      {"StyleSheet", "NumStyles=999999999\r\nStyle999999999=1,1,Far\r\n", "Style999999999",
       [](const TemplateData& d) { return d.Styles.size(); }},
      {"PageLayouts", "NumLayouts=2147483647\r\nLayout2147483647=Far\r\n", "Layout2147483647",
       [](const TemplateData& d) { return d.PageLayouts.size(); }},
      {"TableDefs", "NumTables=5000000\r\nTable5000000=Far\r\n", "Table5000000",
       [](const TemplateData& d) { return d.TableDefs.size(); }},
      {"DocumentLayout", "NumSections=200000\r\nSection200000=Far\r\n", "Section200000",
       [](const TemplateData& d) { return d.Layout.Sections.size(); }},
      {"DocumentLayout", "NumSections=1\r\nSection1=S\r\nNumRTFFiles=99999999\r\nRTFFile99999999=Far,far.rtf,1\r\n", "RTFFile99999999",
       [](const TemplateData& d) { return d.Layout.RTFFiles.size(); }},
      {"FileUserFields", "NumFields=50000000\r\nField50000000=Far,1,1\r\nFar1=x\r\n", "Field50000000",
       [](const TemplateData& d) { return d.UserFields[0].Names.size(); }},
      {"ProcUserFields", "NumFields=50000000\r\nField50000000=Far,1,1\r\n", "Field50000000",
       [](const TemplateData& d) { return d.UserFields[1].Names.size(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.far);
    const std::string file = File("far.kmt");
    // As a template and as the default template (which writes the parts it builds).
    for (bool defaults : {false, true}) {
      // Rewritten each round, as the default reader may write the file.
      testing::WriteFile(file, std::string("[General]\r\nName=Far\r\n[") + c.section + "]\r\n" + c.lines);
      ini::ForgetAll();
      IgnoringFront ignoring;
      platform::ScopedFront scope(&ignoring);
      TemplateData d = Fresh();
      if (defaults)
        GetPut_DefaultData(0, d, file);
      else
        EXPECT_EQ(GetPut_DataToDisk(0, d, file, kTemplateFile, 0, 0), kTemplateFile);
      // The default template builds a part of which it holds no item (and, as
      // the far key was reported, leaves the file as it is).
      EXPECT_LE(c.size(d), defaults ? 10u : 2u);
      if (defaults) {
        // The far key is still in the file, so the default reader did not rewrite it.
        EXPECT_NE(testing::ReadFile(file).find(c.far), std::string::npos);
      }
      std::string all;
      for (const std::string& m : ignoring.messages) all += m + "\n";
      EXPECT_NE(all.find(c.far), std::string::npos) << all;
    }
  }
  // Counts inside a record are bound by the record's own limit or by the cells its line holds.
  testing::WriteFile(File("inner.kmt"), "[DocumentLayout]\r\nNumSections=1\r\n"
                                        "Section1=S,J,1,1,{1,File,1,,-1,,999999999,A,B},1,,{,T,1,999999999},{},{}\r\n");
  IgnoringFront ignoring;
  platform::ScopedFront scope(&ignoring);
  TemplateData d = Fresh();
  ASSERT_EQ(GetPut_DataToDisk(0, d, File("inner.kmt"), kTemplateFile, 0, 0), kTemplateFile);
  // Labels are bound by the record's own row limit plus the unused index 0.
  EXPECT_LE(d.Layout.Sections[1].Subtopics.Labels.size(), static_cast<size_t>(kEnumValueRows) + 1);
  // A content count of 999999999 is clamped to the maximum.
  EXPECT_EQ(d.Layout.Sections[1].Topics[0].ContentCount, kMaxTopicContents);
}

TEST_F(FilesTest, FilesThatAreNotTemplatesAreRefused) {
  // The same text in UTF-16 with a byte-order mark; it must not be taken as a template.
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string("[General]\r\nName=Wide\r\n[StyleSheet]\r\nNumStyles=0\r\n")) {
    utf16 += c;
    utf16 += '\0';
  }
  std::string noise;
  // A fixed linear congruential sequence, so the noise bytes are the same on every run.
  uint32_t x = 2001;
  for (int i = 0; i < 4096; ++i) {
    x = x * 1103515245u + 12345u;
    noise += static_cast<char>(x >> 16);
  }
  const std::pair<const char*, std::string> files[] = {
      {"wide.kmt", utf16}, {"noise.kmt", noise}, {"other.ini", "[Window]\r\nLeft=10\r\n"}};
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    testing::WriteFile(File(name), bytes);
    TemplateData d = Fresh();
    d.Info.Info[0] = "Loaded before";
    testing::ExpectError(front, "is not a project or template file", mb::kIgnore);
    // A refused file returns 0, leaves the data already loaded as it was, and leaves the file
    // unchanged.
    EXPECT_EQ(GetPut_DataToDisk(0, d, File(name), kTemplateFile, 0, 0), 0);
    EXPECT_EQ(d.Info.Info[0], "Loaded before");
    EXPECT_EQ(testing::ReadFile(File(name)), bytes);
  }
  // Every queued error was raised, one for each refused file.
  EXPECT_TRUE(front.queue.empty());

  // An item key missing inside a count is reported, once for the whole file.
  testing::WriteFile(File("holes.kmt"),
                     "[StyleSheet]\r\nNumStyles=2\r\nStyle1=1,1,A\r\nStyle3=3,1,C\r\n"
                     "[PageLayouts]\r\nNumLayouts=2\r\nLayout2=P\r\nLayout3=Q\r\n");
  testing::ExpectError(front, "Style2 of [StyleSheet] is missing", mb::kIgnore);
  TemplateData d = Fresh();
  EXPECT_EQ(GetPut_DataToDisk(0, d, File("holes.kmt"), kTemplateFile, 0, 0), kTemplateFile);
  // Three messages come from the refused files above and one from this file, so both holes share a
  // single message.
  ASSERT_EQ(front.asked.size(), 4u);
  EXPECT_NE(front.asked.back().text.find("Layout1 of [PageLayouts] is missing"), std::string::npos);
  EXPECT_EQ(d.Styles[1].Name, "A");
  // The missing Style2 leaves an empty style, not a shifted one.
  EXPECT_EQ(d.Styles[2].Name, "");
  // Layout2 is read even though Layout1 is missing.
  EXPECT_EQ(d.PageLayouts[2].Name, "P");
}

TEST_F(FilesTest, AFailedSaveIsReportedAndGivesNoResult) {
  TemplateData d = testing::RichTemplate();
  testing::ExpectError(front, "could not be written", mb::kIgnore);
  // A file in a folder that does not exist cannot be written; the error is reported and the result
  // is 0.
  EXPECT_EQ(GetPut_DataToDisk(1, d, File("no such folder/t.kmt"), kTemplateFile, 0, 0), 0);
}

}  // namespace
}  // namespace kelm
