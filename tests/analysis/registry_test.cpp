// The registry stand-in read from an export file, and the lookups of the analysis.
#include <gtest/gtest.h>

#include "analysis/ole_refs.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "testing.h"

namespace kelm {
namespace {

namespace reg = platform::registry;

class RegistryTest : public testing::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    reg::Reset();
  }
  void TearDown() override {
    reg::Reset();
    ProgramFixture::TearDown();
  }
};

TEST_F(RegistryTest, BothExportFormatsGiveTheSameTree) {
  for (const char* file : {"projects/registry/HKCR.reg", "projects/registry/HKCR5.reg"}) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(reg::LoadExportFile(testing::FixturePath(file)));
    EXPECT_EQ(reg::QueryDefault("TypeLib\\{00020430-0000-0000-C000-000000000046}\\2.0"), "OLE Automation");
    EXPECT_EQ(reg::QueryDefault("typelib\\{00020430-0000-0000-c000-000000000046}\\2.0\\0\\WIN32"),
              "..\\..\\typelibs\\stdole2.txt");
    // An expandable string continued over two lines.
    EXPECT_EQ(reg::QueryDefault("CLSID\\{BDD1F04B-858B-11D1-B16A-00C0F0283628}\\InprocServer32"),
              "C:\\WINDOWS\\System32\\MSCOMCTL.OCX");
    EXPECT_EQ(reg::QueryValue("CLSID\\{0BE35203-8F91-11CE-9DE3-00AA004BB851}\\InprocServer32", "threadingmodel"), "Both");
    EXPECT_EQ(reg::QueryDefault("CLSID\\{4AF9A8B0-3C39-11D1-A8E3-00A0C9054CAB}"), "DERecordset Caf\xE9");
    EXPECT_EQ(reg::QueryValue("CLSID\\{4AF9A8B0-3C39-11D1-A8E3-00A0C9054CAB}", "Size"), std::nullopt);  // a dword
    EXPECT_TRUE(reg::KeyExists("TypeLib\\{00020430-0000-0000-C000-000000000046}"));  // no values of its own
    EXPECT_EQ(reg::QueryDefault("TypeLib\\{00020430-0000-0000-C000-000000000046}"), std::nullopt);
    EXPECT_FALSE(reg::KeyExists("CLSID\\{DEADBEEF-0000-0000-0000-000000000000}"));
    EXPECT_FALSE(reg::KeyExists("Software"));  // other roots are not read
    std::vector<std::string> classes = reg::SubKeys("CLSID");
    ASSERT_EQ(classes.size(), 5u);
    EXPECT_EQ(classes.front(), "{0BE35203-8F91-11CE-9DE3-00AA004BB851}");
    EXPECT_EQ(classes.back(), "{C0E45035-5775-11D0-B388-00A0C9055D8E}");
  }
}

TEST_F(RegistryTest, WithoutAnExportEveryLookupMisses) {
  EXPECT_FALSE(reg::KeyExists("CLSID"));
  EXPECT_TRUE(reg::SubKeys("CLSID").empty());
  std::string error;
  EXPECT_FALSE(reg::LoadExportText("not a registry file\r\n[HKEY_CLASSES_ROOT\\x]\r\n@=\"y\"\r\n", &error));
  EXPECT_FALSE(reg::KeyExists("x"));
  EXPECT_FALSE(reg::LoadExportFile(programDir->File("none.reg")));
}

TEST_F(RegistryTest, DeeplyNestedKeysLoadAndGoWithoutExhaustingTheStack) {
  std::string path;
  for (int i = 0; i < 200000; ++i) path += "\\k";
  ASSERT_TRUE(reg::LoadExportText("REGEDIT4\r\n[HKEY_CLASSES_ROOT" + path + "]\r\n@=\"deep\"\r\n"));
  EXPECT_EQ(reg::QueryDefault(path.substr(1)), "deep");
  reg::Reset();  // frees the whole tree
  EXPECT_FALSE(reg::KeyExists("k"));
}

TEST_F(RegistryTest, TheExportInTheProgramFolderIsReadOnFirstUse) {
  programDir->Write(reg::kExportFileName, "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\A\\B]\r\n@=\"v \\\"q\\\" \\\\\"\r\n");
  EXPECT_EQ(reg::QueryDefault("a\\b"), "v \"q\" \\");
}

TEST_F(RegistryTest, ValueQueriesOfTheAnalysis) {
  std::string long255(255, 'x'), long254(254, 'y');
  reg::LoadExportText("REGEDIT4\r\n[HKEY_CLASSES_ROOT\\K]\r\n@=\"  padded  \"\r\n[HKEY_CLASSES_ROOT\\L255]\r\n@=\"" +
                      long255 + "\"\r\n[HKEY_CLASSES_ROOT\\L254]\r\n@=\"" + long254 +
                      "\"\r\n[HKEY_CLASSES_ROOT\\NoDefault]\r\n\"x\"=\"1\"\r\n");
  std::string value = "unchanged";
  EXPECT_TRUE(RegQueryValueString("k", value));
  EXPECT_EQ(value, "padded");
  value = "unchanged";
  EXPECT_FALSE(RegQueryValueString("L255", value));
  EXPECT_EQ(value, "unchanged");
  EXPECT_TRUE(RegQueryValueString("L254", value));
  EXPECT_EQ(value, long254);
  value = "unchanged";
  EXPECT_FALSE(RegQueryValueString("NoDefault", value));  // a failed query is "not found", never blanks
  EXPECT_EQ(value, "unchanged");
  EXPECT_FALSE(RegQueryValueString("Missing", value));
}

TEST_F(RegistryTest, ReferenceLinesFindTheirLibraryByProbingVersions) {
  reg::LoadExportFile(testing::FixturePath("projects/registry/HKCR.reg"));
  OLERefRec r;
  r.RawLine = "*\\G{00025E01-0000-0000-C000-000000000046}#4.0#0#dao.dll#DAO 3.6";
  ParseReferenceLine(r);
  EXPECT_EQ(r.LIBID, "{00025E01-0000-0000-C000-000000000046}");
  EXPECT_EQ(r.Version, "5.0");
  EXPECT_EQ(r.Language, "0");
  EXPECT_EQ(r.Name, "Microsoft DAO 3.6 Object Library");
  EXPECT_EQ(r.TypeLib32, "C:\\Program Files\\Common Files\\Microsoft Shared\\DAO\\dao360.dll");

  OLERefRec unknown;
  unknown.RawLine = "{11111111-2222-3333-4444-555555555555}#1.0#0; NOPE.OCX";
  ParseReferenceLine(unknown);
  EXPECT_EQ(unknown.Version, "");
  EXPECT_EQ(unknown.Name, "");
  OLERefRec noBraces;
  noBraces.RawLine = "Some.Control; X.OCX";
  ParseReferenceLine(noBraces);
  EXPECT_EQ(noBraces.LIBID, "");

  // A braced text longer than a key name can be is not looked up.
  std::string longId = "{" + std::string(300, 'A') + "}";
  reg::LoadExportText("REGEDIT4\r\n[HKEY_CLASSES_ROOT\\TypeLib\\" + longId + "\\1.0]\r\n@=\"Too long\"\r\n");
  OLERefRec tooLong;
  tooLong.RawLine = "*\\G" + longId + "#1.0#9#x.tlb#Lib";
  ParseReferenceLine(tooLong);
  EXPECT_EQ(tooLong.LIBID, longId);
  EXPECT_EQ(tooLong.Language, "9");
  EXPECT_EQ(tooLong.Name, "");
  EXPECT_EQ(tooLong.Version, "");
}

}  // namespace
}  // namespace kelm
