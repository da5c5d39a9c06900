// Object database files: the layout the program writes, the reading of object
// descriptions, the name sort, the catalogue and the making of databases.
#include <gtest/gtest.h>

#include <filesystem>

#include "analysis/odf.h"
#include "analysis/odf_file.h"
#include "core/files.h"
#include "platform/vbrt.h"
#include "odf_testing.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;
using platform::QuestionKind;

using testing::kLibA;
using testing::kLibB;
constexpr const char* kLanguageGuid = "{000204EF-0000-0000-C000-000000000046}";

// The text of a line that starts at a 1-based byte offset.
std::string LineAt(const std::string& text, size_t offset) {
  return text.substr(offset - 1, text.find("\r\n", offset - 1) - (offset - 1));
}

TEST(ODFLayout, ConstantsWithoutProceduresAndNoEmptySections) {
  ODFContents c;
  ASSERT_TRUE(
      ReadObjectDescription("; skipped\r\nCoclass Before\r\n"
                            "TypeLib=demo, 1.0, Demo, with a comma\r\n"
                            "GUID = {AAAAAAAA-0000-0000-0000-000000000001}\r\n"
                            "Coclass zeta\r\nCoclass Alpha\r\nCoclass ALPHA\r\n"
                            "Enum Sizes\r\nConst szSmall = 1\r\nConst szBig = &H10\r\n"
                            "Enum Empty\r\nEnum Colours\r\nConst clrRed = 255\r\nConst szSmall = 1\r\n",
                            c));
  EXPECT_EQ(c.TypeLib, "demo");
  EXPECT_EQ(c.Version, "1.0");
  EXPECT_EQ(c.Description, "Demo, with a comma");
  EXPECT_EQ(c.GUID, kLibA);
  c.Date = "06/19/2001";
  const std::string text = ODFText(c);
  EXPECT_EQ(text,
            "[General]\r\nTypeLib=demo\r\nGUID={AAAAAAAA-0000-0000-0000-000000000001}\r\nVersion=1.0\r\n"
            "Date=06/19/2001\r\nDescription=Demo, with a comma\r\n"
            "CoClasses=2\r\nConstantGroups=2\r\nConstants=3\r\nConstantsOffset=00000290\r\n"
            "\r\n[CoClasses]\r\n1=Alpha\r\n2=zeta\r\n"
            "\r\n[ConstantGroups]\r\n1=Colours\r\n2=Sizes\r\n"
            "\r\n[Constants]\r\nclrRed 255\r\nszBig &H10\r\nszSmall 1\r\n");
  EXPECT_EQ(LineAt(text, 290), "clrRed 255");
}

TEST(ODFLayout, OffsetsPointAtTheFirstLineOfTheirSections) {
  ODFContents c;
  c.TypeLib = "procs";
  c.Dispinterfaces = {"", "IOne"};
  c.Procedures = {"", "zap", "Beep", "_under", "apple"};
  std::string text = ODFText(c);
  EXPECT_NE(text.find("Dispinterfaces=1\r\n"), std::string::npos);
  EXPECT_EQ(text.find("ConstantsOffset"), std::string::npos);
  size_t key = text.find("ProcOffset=");
  ASSERT_NE(key, std::string::npos);
  size_t offset = std::stoul(text.substr(key + 11, 8));
  EXPECT_EQ(text.substr(offset - 1), "_under\r\napple\r\nBeep\r\nzap\r\n");
  EXPECT_EQ(text.substr(offset - 15, 14), "[Procedures]\r\n");
}

TEST(ODFLayout, DescriptionLinesByTheirTokens) {
  ODFContents c;
  std::vector<std::string> seen;
  ASSERT_TRUE(
      ReadObjectDescription("TypeLib=solo\r\n"
                            "Proc Go(x)\r\nproc go\r\nDISPINTERFACE IGo\r\n"
                            "Group One\r\nConst A = 1\r\nConst A = 2\r\nGroup Two\r\nConst A = 2\r\n"
                            "Const Lone\r\nCoclass\r\nGUID\r\n",
                            c, [&](const std::string& line) { seen.push_back(line); }));
  EXPECT_EQ(c.TypeLib, "solo");
  EXPECT_EQ(c.Version, "");
  EXPECT_EQ(c.Procedures, (std::vector<std::string>{"", "Go"}));
  EXPECT_EQ(c.Dispinterfaces, (std::vector<std::string>{"", "IGo"}));
  // A repeated constant adds neither itself nor its group; a constant without a value has its name as value.
  EXPECT_EQ(c.Constants, (std::vector<std::string>{"", "A 1", "A 2", "Lone Lone"}));
  EXPECT_EQ(c.ConstantGroups, (std::vector<std::string>{"", "One", "Two"}));
  EXPECT_EQ(seen.front(), "Proc:Go");
  EXPECT_EQ(seen.size(), 9u);

  EXPECT_FALSE(ReadObjectDescription("Coclass A\r\nGUID={AAAAAAAA-0000-0000-0000-000000000001}\r\n", c));
  EXPECT_EQ(c.CoClasses.size(), 1u);
}

TEST(ODFLayout, SortIndexByNameIsStableAndCaseInsensitive) {
  const std::vector<std::string> list = {"", "beta", "Alpha", "BETA", "_x", "alpha", "Beta", "zed"};
  std::vector<int32_t> index;
  SortIndexByName(7, list, index);
  EXPECT_EQ(index, (std::vector<int32_t>{0, 4, 2, 5, 1, 3, 6, 7}));
  SortIndexByName(0, list, index);
  EXPECT_EQ(index, (std::vector<int32_t>{0}));
  SortIndexByName(99, list, index);  // a count beyond the list sorts the list
  EXPECT_EQ(index.size(), 8u);

  EXPECT_EQ(IsNotInList("ALPHA", list), 0);
  EXPECT_EQ(IsNotInList("gamma", list), -1);
  EXPECT_EQ(IsNotInList("", list), -1);  // element 0 is not in the list
}

class ODFCatalogTest : public testing::ODFFixture {};

TEST_F(ODFCatalogTest, AnEmptySectionIsRebuiltFromTheFolderInNameOrder) {
  testing::WriteFile(Odf("tlb0002.ODF"), testing::SmallDatabase("second", kLibB, {"Two"}));
  testing::WriteFile(Odf("TLB0001.odf"), testing::SmallDatabase("first", kLibA, {"One"}));
  testing::WriteFile(Odf("notes.txt"), "not a database");
  testing::WriteFile(Ini(), "[TypeLibraries]\r\n");
  ASSERT_TRUE(LoadODFCatalog(0, Ini()));
  ASSERT_EQ(NumODFs, 3);
  EXPECT_EQ(ODFCatalog[1].FileName, Odf("TLB0001.odf"));
  EXPECT_EQ(ODFCatalog[2].FileName, Odf("tlb0002.ODF"));
  EXPECT_EQ(ODFCatalog[3].TypeLib, "vbvba");
  EXPECT_EQ(VBVBAIndex, 3);
  EXPECT_EQ(ODFCatalog[1].Date, static_cast<int32_t>(DateFromMDY("06/19/2001")));
  EXPECT_EQ(Value("TLB0001.odf"), std::string(kLibA) + "#first#1.0#06/19/2001#first library");
  EXPECT_EQ(Value("tlb0002.ODF"), std::string(kLibB) + "#second#1.0#06/19/2001#second library");
  EXPECT_EQ(Value("VBVBA.ODF").substr(0, 45), std::string(kLanguageGuid) + "#vbvba#");
}

TEST_F(ODFCatalogTest, ACatalogueThatAgreesWithTheFolderIsKept) {
  testing::WriteFile(Odf("TLB0001.odf"), testing::SmallDatabase("first", kLibA, {"One"}));
  testing::WriteFile(Ini(), "[TypeLibraries]\r\nVBVBA.ODF=" + std::string(kLanguageGuid) +
                                "#VBVBA#6.0#01/02/2003#Language\r\nTLB0001.odf=" + kLibA +
                                "#kept#2.0#03/04/2005#Kept # with a hash\r\n");
  ASSERT_TRUE(LoadODFCatalog(0, Ini()));
  ASSERT_EQ(NumODFs, 2);
  EXPECT_EQ(VBVBAIndex, 1);
  EXPECT_EQ(ODFCatalog[2].TypeLib, "kept");
  EXPECT_EQ(ODFCatalog[2].Version, "2.0");
  EXPECT_EQ(ODFCatalog[2].Description, "Kept # with a hash");
  EXPECT_EQ(ODFCatalog[2].Date, static_cast<int32_t>(DateFromMDY("03/04/2005")));
  EXPECT_EQ(ODFCatalog[2].FileName, Odf("TLB0001.odf"));
}

TEST_F(ODFCatalogTest, ACatalogueThatDisagreesIsRebuiltSilently) {
  testing::WriteFile(Odf("TLB0001.odf"), testing::SmallDatabase("first", kLibA, {"One"}));
  const std::string language = "VBVBA.ODF=" + std::string(kLanguageGuid) + "#vbvba#6.0#01/02/2003#Language\r\n";
  const struct {
    const char* what;
    std::string section;
  } cases[] = {
      {"a catalogued file was deleted", language + "TLB0009.odf=" + kLibB + "#gone#1.0#01/01/2001#Gone\r\n"},
      {"no language library", "TLB0001.odf=" + std::string(kLibA) + "#first#1.0#01/01/2001#First\r\n"},
      {"a key without a value", language + "TLB0001.odf=\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::WriteFile(Ini(), "[TypeLibraries]\r\n" + c.section + "[Other]\r\nKey=1\r\n");
    ini::ForgetAll();
    ASSERT_TRUE(LoadODFCatalog(0, Ini()));
    EXPECT_EQ(NumODFs, 2);
    EXPECT_EQ(ODFCatalog[1].TypeLib, "first");
    EXPECT_EQ(VBVBAIndex, 2);
    EXPECT_EQ(Value("TLB0009.odf"), "<missing>");
    EXPECT_EQ(Value("TLB0001.odf"), std::string(kLibA) + "#first#1.0#06/19/2001#first library");
    EXPECT_EQ(ini::ReadString(Ini(), "Other", "Key"), "1");
  }
}

// A settings file without its owner's write permission is one the program reads
// and never writes: the catalogue is built in memory, nothing is told, and the
// file stays as it was, also when the catalogue it holds is out of date.
TEST_F(ODFCatalogTest, AReadOnlySettingsFileIsLeftAsItStands) {
  testing::WriteFile(Odf("TLB0001.odf"), testing::SmallDatabase("first", kLibA, {"One"}));
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"no catalogue", "[General]\r\n"},
      {"a catalogued file was deleted", "[TypeLibraries]\r\nTLB0009.odf=" + std::string(kLibB) +
                                            "#gone#1.0#01/01/2001#Gone\r\n"},
  };
  for (const auto& c : cases) {
    for (const int mode : {0, 1}) {
      SCOPED_TRACE(std::string(c.what) + ", mode " + std::to_string(mode));
      ::chmod(Ini().c_str(), 0644);  // the last case's file, when there is one
      testing::WriteFile(Ini(), c.text);
      ASSERT_EQ(::chmod(Ini().c_str(), 0444), 0);
      ini::ForgetAll();
      ASSERT_TRUE(LoadODFCatalog(mode, Ini()));
      EXPECT_EQ(NumODFs, 2);
      EXPECT_EQ(ODFCatalog[1].TypeLib, "first");
      EXPECT_EQ(VBVBAIndex, 2);
      EXPECT_EQ(testing::ReadFile(Ini()), c.text);
      EXPECT_TRUE(front.asked.empty());
    }
  }
}

// A catalogue the settings file does not take is told as the failure of its
// writing, naming the file and why; the catalogue in memory stands.
TEST_F(ODFCatalogTest, ACatalogueThatCannotBeSavedIsToldByTheProcedureThatWritesIt) {
  const std::string gone = programDir->File("gone/KELM.INI");
  front.ExpectButton("\"" + gone + " could not be written: No such file or directory\", Error Code 75",
                     platform::mb::kIgnore);
  ASSERT_TRUE(LoadODFCatalog(0, gone));
  ASSERT_EQ(front.asked.size(), 1u);
  EXPECT_NE(front.asked[0].text.find("\"SaveODFCatalog\" Procedure"), std::string::npos);
  EXPECT_EQ(NumODFs, 1);
  EXPECT_EQ(VBVBAIndex, 1);
}

TEST_F(ODFCatalogTest, WithoutTheLanguageDatabaseTheUserIsAskedForIt) {
  fs::remove(Odf("VBVBA.ODF"));
  testing::WriteFile(Odf("TLB0001.odf"), testing::SmallDatabase("first", kLibA, {"One"}));
  const std::string question = "VB Scrivane cannot run without its VBVBA.ODF file, which is not located in " +
                               Folder() + ". Would you like to look elsewhere for it?";
  // No ends the program; so does a cancelled chooser.
  front.ExpectButton(question, platform::mb::kNo);
  EXPECT_FALSE(LoadODFCatalog(0, Ini()));
  EXPECT_EQ(front.asked.back().style, platform::mb::kYesNo | platform::mb::kQuestion);
  EXPECT_EQ(front.asked.back().title, "VB Scrivane");
  front.ExpectButton(question, platform::mb::kYes);
  front.Expect(QuestionKind::FileDialog, "", platform::Answer{platform::mb::kCancel, "", false, {}});
  EXPECT_FALSE(LoadODFCatalog(1, Ini()));

  // A database chosen elsewhere makes its folder the database folder.
  testing::TempDir elsewhere;
  fs::copy_file(std::string(KELM_BIN_DIR) + "/odf/VBVBA.ODF", elsewhere.File("VBVBA.ODF"));
  front.ExpectButton(question, platform::mb::kYes);
  front.Expect(QuestionKind::FileDialog, "",
               platform::Answer{platform::mb::kOK, elsewhere.File("VBVBA.ODF"), false, {}});
  ASSERT_TRUE(LoadODFCatalog(1, Ini()));
  EXPECT_EQ(CurrentSettings().Paths[path::OLELibrary], elsewhere.path());
  EXPECT_EQ(NumODFs, 1);
  EXPECT_EQ(VBVBAIndex, 1);
  EXPECT_EQ(Value("TLB0001.odf"), "<missing>");
  EXPECT_NE(Value("VBVBA.ODF"), "<missing>");
}

class CreateODFTest : public testing::ODFFixture {
 protected:
  void SetUp() override {
    ODFFixture::SetUp();
    project.File.Directory = libs.path() + "/";
    ASSERT_TRUE(LoadODFCatalog(0, Ini()));
  }
  std::vector<std::string> FolderFiles() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Folder())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  testing::TempDir libs;
};

TEST_F(CreateODFTest, ALibraryWithoutADatabaseGetsOneAndTheCatalogueIsRebuilt) {
  libs.Write("a.txt", testing::Description("alib", kLibA, "Coclass Thing\r\nEnum E\r\nConst eOne = 1\r\n"));
  // The path is found from the project's folder, as a registry export written for tests holds it.
  Items({testing::LibraryRef(kLibA, "1.0", "A.TXT")}, {});
  OLECoClassTable.push_back(OLEMemberRec{});
  NumOLECoClasses = 1;
  CreateMissingODFs(project);
  EXPECT_EQ(FolderFiles(), (std::vector<std::string>{"TLB0001.odf", "VBVBA.ODF"}));
  std::string text = testing::ReadFile(Odf("TLB0001.odf"));
  EXPECT_NE(text.find("[CoClasses]\r\n1=Thing\r\n"), std::string::npos);
  EXPECT_NE(text.find("Date=" + MDYFromDate(static_cast<double>(vb::CLng(MyFileDateTime(libs.File("a.txt")))))),
            std::string::npos);
  EXPECT_EQ(NumODFs, 2);
  EXPECT_EQ(ODFCatalog[1].TypeLib, "alib");
  EXPECT_EQ(VBVBAIndex, 2);
  EXPECT_EQ(NumOLECoClasses, 0);  // the tables are emptied for the new catalogue
  EXPECT_NE(Value("TLB0001.odf"), "<missing>");

  // Up to date: nothing is made again, also not for a second item of the same library.
  Items({testing::LibraryRef(kLibA, "1.0", libs.File("a.txt"))},
        {testing::LibraryRef(kLibA, "9.9", libs.File("a.txt"))});
  CreateMissingODFs(project);
  EXPECT_EQ(FolderFiles(), (std::vector<std::string>{"TLB0001.odf", "VBVBA.ODF"}));
}

TEST_F(CreateODFTest, TwoItemsOfOneNewLibraryMakeOneDatabase) {
  libs.Write("a.txt", testing::Description("alib", kLibA, "Coclass Thing\r\n"));
  libs.Write("b.txt", testing::Description("blib", kLibB, "Proc Go\r\n"));
  Items({testing::LibraryRef(kLibA, "1.0", libs.File("a.txt"))},
        {testing::LibraryRef(kLibB, "1.0", libs.File("b.txt")), testing::LibraryRef(kLibA, "1.0", libs.File("a.txt"))});
  CreateMissingODFs(project);
  EXPECT_EQ(FolderFiles(), (std::vector<std::string>{"TLB0001.odf", "TLB0002.odf", "VBVBA.ODF"}));
  EXPECT_EQ(ODFCatalog[1].TypeLib, "alib");
  EXPECT_EQ(ODFCatalog[2].TypeLib, "blib");
}

TEST_F(CreateODFTest, ANewerLibraryRenewsItsDatabaseInPlace) {
  libs.Write("a.txt", testing::Description("alib", kLibA, "Coclass Old\r\n"));
  Items({}, {testing::LibraryRef(kLibA, "1.0", libs.File("a.txt"))});
  CreateMissingODFs(project);
  libs.Write("a.txt", testing::Description("alib", kLibA, "Coclass New\r\n"));
  testing::Touch(libs.File("a.txt"), 3);
  CreateMissingODFs(project);
  EXPECT_EQ(FolderFiles(), (std::vector<std::string>{"TLB0001.odf", "VBVBA.ODF"}));
  EXPECT_NE(testing::ReadFile(Odf("TLB0001.odf")).find("1=New\r\n"), std::string::npos);
}

TEST_F(CreateODFTest, ALibraryThatGivesNoDatabaseKeepsTheOldOne) {
  libs.Write("a.txt", testing::Description("alib", kLibA, "Coclass Kept\r\n"));
  Items({}, {testing::LibraryRef(kLibA, "1.0", libs.File("a.txt"))});
  CreateMissingODFs(project);
  const std::string old = testing::ReadFile(Odf("TLB0001.odf"));
  const struct {
    const char* what;
    std::string library;
  } cases[] = {
      {"a binary library", std::string("MSFT\0\0\0\0", 8)},
      {"a description without its GUID", "KELM-TYPELIB 1\r\nTypeLib=alib, 1.0, A\r\nCoclass New\r\n"},
      {"a description of another library", testing::Description("blib", kLibB, "Coclass New\r\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    libs.Write("a.txt", c.library);
    testing::Touch(libs.File("a.txt"), 3);
    CreateMissingODFs(project);
    EXPECT_EQ(testing::ReadFile(Odf("TLB0001.odf")), old);
    EXPECT_EQ(FolderFiles(), (std::vector<std::string>{"TLB0001.odf", "VBVBA.ODF"}));
  }
}

TEST_F(CreateODFTest, TheLanguageDatabaseIsNeverReplaced) {
  const std::string language = testing::ReadFile(Odf("VBVBA.ODF"));
  libs.Write("vba.txt", testing::Description("vbvba", kLanguageGuid, "Coclass Only\r\n"));
  testing::Touch(libs.File("vba.txt"), 20000);
  Items({}, {testing::LibraryRef(kLanguageGuid, "6.0", libs.File("vba.txt"))});
  CreateMissingODFs(project);
  EXPECT_EQ(testing::ReadFile(Odf("VBVBA.ODF")), language);
  EXPECT_EQ(FolderFiles(), (std::vector<std::string>{"VBVBA.ODF"}));
}

TEST_F(CreateODFTest, ItemsWithoutALibraryFileAreSkipped) {
  Items({testing::LibraryRef(kLibA, "1.0", "C:\\WINDOWS\\SYSTEM\\NONE.OCX"), testing::LibraryRef("", "", libs.path())},
        {testing::LibraryRef(kLibB, "1.0", "")});
  CreateMissingODFs(project);
  EXPECT_EQ(FolderFiles(), (std::vector<std::string>{"VBVBA.ODF"}));
  EXPECT_EQ(NumODFs, 1);
}

}  // namespace
}  // namespace kelm
