// The OLE library tables: loading the language database and the databases of
// a project's objects and references, their name-order indexes, damaged
// database files, and the fixture projects' libraries end to end.
#include <gtest/gtest.h>

#include <QProcess>
#include <algorithm>
#include <filesystem>

#include "analysis/ole_tables.h"
#include "analysis/passes.h"
#include "core/errhandl.h"
#include "dump.h"
#include "platform/cp1252.h"
#include "odf_testing.h"
#include "template/records.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;

using testing::kLibA;
using testing::kLibB;

// Lists the table's names in the order an index gives, starting at position 1 because position 0
// of these 1-based vectors is a blank entry; each index entry is a position in the table, so a
// sorted index yields the names alphabetically.
std::vector<std::string> Names(const std::vector<OLEMemberRec>& table, const std::vector<int32_t>& index) {
  std::vector<std::string> names;
  for (size_t k = 1; k < index.size(); ++k) names.push_back(table[static_cast<size_t>(index[k])].Name);
  return names;
}

// Every test here loads for a version 6 project; AVersion3ProjectLoadsNothing shows that a version
// 3 project gets no libraries at all.
class OLETablesTest : public testing::ODFFixture {
 protected:
  void SetUp() override {
    ODFFixture::SetUp();
    project.VBVersion = 6;
  }
  // The project's objects and references; a rebuilt catalogue of the folder.
  void Project(std::vector<OLERefRec> objects, std::vector<OLERefRec> references) {
    // Items keeps the counts and puts a blank record first, so ObjectRefs[1] and ReferenceRefs[1]
    // are the first ones given; the catalogue is then rebuilt from the databases already in the
    // odf folder, which is why tests write their files before calling this.
    Items(std::move(objects), std::move(references));
    ASSERT_TRUE(LoadODFCatalog(1, Ini()));
  }
  // Returns the catalogue slot whose type-library name matches, searching slots 1 to NumODFs, or 0
  // (the blank first slot) when none does.
  int32_t Entry(const std::string& typeLib) {
    for (int32_t i = 1; i <= NumODFs; ++i)
      if (ODFCatalog[static_cast<size_t>(i)].TypeLib == typeLib) return i;
    return 0;
  }
};

TEST_F(OLETablesTest, TheLanguageLibraryAndTheLinkedLibrariesAreLoadedOnce) {
  // alib and blib are named by the project's items below; the third database is named by none, so
  // it must stay unloaded.
  testing::WriteFile(Odf("TLB0001.odf"),
                     testing::SmallDatabase("alib", kLibA, {"Zebra", "Apple"}, {"aConst 1"}, {"Run"}));
  testing::WriteFile(Odf("TLB0002.odf"), testing::SmallDatabase("blib", kLibB, {"Banana"}));
  testing::WriteFile(Odf("TLB0003.odf"),
                     testing::SmallDatabase("unused", "{CCCCCCCC-0000-0000-0000-000000000003}", {"Never"}));
  CurrentSettings().General[gen::DebugMode] = 1;
  // A reference whose GUID has no database in the folder; it comes back marked as not referenced,
  // with (NoTlb) added to its name.
  OLERefRec noLibrary = testing::LibraryRef("{DDDDDDDD-0000-0000-0000-000000000004}", "1.0", "");
  noLibrary.Name = "Unregistered";
  // blib is an object and alib a reference, so blib's names are loaded before alib's; blib is
  // asked for at 7.7 though its database says 1.0, and it is still loaded.
  Project({testing::LibraryRef(kLibB, "7.7", "")}, {noLibrary, testing::LibraryRef(kLibA, "1.0", "")});
  LoadOLELibraries(project);

  const int32_t a = Entry("alib"), b = Entry("blib"), language = Entry("vbvba");
  EXPECT_EQ(ODFCatalog[static_cast<size_t>(a)].Link, -2);
  EXPECT_EQ(ODFCatalog[static_cast<size_t>(b)].Link, 1);
  for (int32_t e : {a, b, language}) EXPECT_EQ(ODFCatalog[static_cast<size_t>(e)].Loaded, -1);
  EXPECT_EQ(ODFCatalog[static_cast<size_t>(Entry("unused"))].Loaded, 0);
  EXPECT_EQ(ReferenceRefs[1].Referenced, -1);
  EXPECT_EQ(ReferenceRefs[1].Name, "Unregistered(NoTlb)");
  EXPECT_EQ(ReferenceRefs[2].Referenced, 0);

  // The language library comes first, then the libraries in the order of their items.
  ASSERT_EQ(NumOLECoClasses, 8 + 1 + 2);
  // With the language library's 8 coclasses in positions 1 to 8, blib's one name takes 9 and
  // alib's two take 10 and 11; Apple is at 10 even though SmallDatabase was given Zebra first.
  EXPECT_EQ(OLECoClassTable[9].Name, "Banana");
  EXPECT_EQ(OLECoClassTable[9].ODFIndex, b);
  EXPECT_EQ(OLECoClassTable[10].Name, "Apple");
  EXPECT_EQ(OLECoClassTable[11].ODFIndex, a);
  // The index puts all 11 names in case-blind 1252 order, whichever library they came from.
  std::vector<std::string> coclasses = Names(OLECoClassTable, OLECoClassIndex);
  EXPECT_TRUE(std::is_sorted(coclasses.begin(), coclasses.end(),
                             [](const auto& x, const auto& y) { return cp1252::CompareNoCase(x, y) < 0; }));
  // alib is loaded last, so its constant and its procedure are the last entries; the value after
  // the constant's space is not part of its name.
  EXPECT_EQ(OLEConstantTable[static_cast<size_t>(NumOLEConstants)].Name, "aConst");
  EXPECT_EQ(OLEProcedureTable[static_cast<size_t>(NumOLEProcedures)].Name, "Run");
  // One index slot for each procedure, plus the blank slot 0.
  EXPECT_EQ(static_cast<int32_t>(OLEProcedureIndex.size()), NumOLEProcedures + 1);

  // Again: nothing more is loaded and the mark is not repeated.
  const int32_t constants = NumOLEConstants;
  // A second load finds each library already marked as loaded: the counts stay at 11 coclasses and
  // the same number of constants, and the name gains no second (NoTlb).
  LoadOLELibraries(project);
  EXPECT_EQ(NumOLECoClasses, 11);
  EXPECT_EQ(NumOLEConstants, constants);
  EXPECT_EQ(ReferenceRefs[1].Name, "Unregistered(NoTlb)");
}

TEST_F(OLETablesTest, AVersion3ProjectLoadsNothing) {
  // The catalogue is built first and the version is lowered afterwards, so only LoadOLELibraries
  // sees 3; even the language library stays unloaded.
  Project({}, {});
  project.VBVersion = 3;
  LoadOLELibraries(project);
  EXPECT_EQ(NumOLECoClasses, 0);
  EXPECT_EQ(ODFCatalog[static_cast<size_t>(VBVBAIndex)].Loaded, 0);
}

TEST_F(OLETablesTest, EqualNamesOfTwoLibrariesStandTogetherInLoadOrder) {
  testing::WriteFile(Odf("TLB0001.odf"), testing::SmallDatabase("alib", kLibA, {}, {"vbRed 1", "Shared 1"}));
  testing::WriteFile(Odf("TLB0002.odf"), testing::SmallDatabase("blib", kLibB, {}, {"SHARED 2"}));
  Project({testing::LibraryRef(kLibB, "1.0", "")}, {testing::LibraryRef(kLibA, "1.0", "")});
  LoadOLELibraries(project);
  // Collects, in index order, the catalogue slot of each constant named shared in any case; blib's
  // comes first because objects load before references, not because of the names' case.
  std::vector<int32_t> run;
  for (size_t k = 1; k < OLEConstantIndex.size(); ++k) {
    const OLEMemberRec& m = OLEConstantTable[static_cast<size_t>(OLEConstantIndex[k])];
    if (cp1252::EqualsNoCase(m.Name, "shared")) run.push_back(m.ODFIndex);
  }
  EXPECT_EQ(run, (std::vector<int32_t>{Entry("blib"), Entry("alib")}));
}

// A catalogue index of the language library that no longer names it (a
// catalogue replaced by a project's saved one) is found again before loading.
TEST_F(OLETablesTest, AStaleLanguageIndexIsFoundAgain) {
  // alib takes catalogue slot 1, which puts the language library at 2; the stale value 1 names
  // another library and 9 lies past NumODFs.
  testing::WriteFile(Odf("TLB0001.odf"), testing::SmallDatabase("alib", kLibA, {"Apple"}));
  for (int32_t stale : {1, 9}) {
    SCOPED_TRACE(stale);
    // Cleared each round, so the counts checked below come from that round alone.
    ClearOLETables();
    Project({}, {});
    ASSERT_EQ(VBVBAIndex, 2);
    VBVBAIndex = stale;
    LoadOLELibraries(project);
    EXPECT_EQ(VBVBAIndex, 2);
    // Only the language library is loaded: no item names alib, and the 8 coclasses are the
    // language library's own.
    EXPECT_EQ(ODFCatalog[2].Loaded, -1);
    EXPECT_EQ(ODFCatalog[1].Loaded, 0);
    EXPECT_EQ(NumOLECoClasses, 8);
  }
}

// Damaged database files give fewer names or none, whatever their counts say.
TEST_F(OLETablesTest, DamagedDatabasesGiveFewerNames) {
  // In these cases a count only limits reading. Keys are taken only as plain 1 to the count, so
  // 01, x and an empty 2= give nothing. A list goes no further than the blank line before the next
  // section. Names are trimmed and cut at the first space. A negative count, a missing offset, or
  // an offset outside the file gives no names.
  const struct {
    const char* what;
    std::string text;
    std::vector<std::string> coclasses, constants, procedures;
  } cases[] = {
      {"zero-length file", "", {}, {}, {}},
      {"garbage", std::string("\x00\xff[General\r\n=\x01\x02", 14), {}, {}, {}},
      {"huge counts",
       "[General]\r\nCoClasses=2147483647\r\nConstants=99999999999\r\nConstantsOffset=00000144\r\n"
       "[CoClasses]\r\n1=One\r\n3=Three\r\n01=Zero\r\nx=Ex\r\n2=\r\n[Constants]\r\nc1 1\r\nc2 2",
       {"One", "Three"},
       {"c1", "c2"},
       {}},
      {"counts below the keys",
       "[General]\r\nCoClasses=1\r\nProcedures=1\r\nProcOffset=95\r\n[CoClasses]\r\n2=Two\r\n1=One\r\n"
       "[Procedures]\r\n  p1  \r\np2\r\n",
       {"One"},
       {},
       {"p1"}},
      {"negative counts", "[General]\r\nCoClasses=-5\r\nConstants=-1\r\n[CoClasses]\r\n1=One\r\n", {}, {}, {}},
      {"a list running into the next section",
       "[General]\r\nConstants=9\r\nConstantsOffset=60\r\n\r\n[Constants]\r\nk1 1\r\n\r\n[Procedures]\r\nP\r\n",
       {},
       {"k1"},
       {}},
      {"no offset: the list would start at the header",
       "[General]\r\nProcedures=5\r\n[Procedures]\r\nP\r\n",
       {},
       {},
       {}},
      {"offsets beyond the file",
       "[General]\r\nConstants=1\r\nConstantsOffset=99999999\r\nProcedures=1\r\nProcOffset=-4\r\n",
       {},
       {},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearOLETables();
    testing::WriteFile(Odf("TLB0001.odf"), c.text);
    // A catalogue holding just this file at slot 1, set by hand rather than built by
    // LoadODFCatalog.
    ODFCatalog.assign(2, ODFCatalogRec{});
    ODFCatalog[1].FileName = Odf("TLB0001.odf");
    NumODFs = 1;
    // Drops settings-file reads kept from the previous case, as the fixture's Value does before
    // reading, since every case rewrites the same file name.
    ini::ForgetAll();
    LoadODFNames(1);
    // Names from position 1 on, in table order; position 0 is the blank entry.
    auto names = [](const std::vector<OLEMemberRec>& t) {
      std::vector<std::string> n;
      for (size_t i = 1; i < t.size(); ++i) n.push_back(t[i].Name);
      return n;
    };
    EXPECT_EQ(names(OLECoClassTable), c.coclasses);
    EXPECT_EQ(names(OLEConstantTable), c.constants);
    EXPECT_EQ(names(OLEProcedureTable), c.procedures);
    EXPECT_EQ(NumOLECoClasses, static_cast<int32_t>(c.coclasses.size()));
  }
  // A catalogued file that is gone adds nothing.
  fs::remove(Odf("TLB0001.odf"));
  // Gives 0 both for a catalogued file that no longer exists and for slot 7, which lies past
  // NumODFs of 1.
  EXPECT_EQ(LoadODFNames(1), 0);
  EXPECT_EQ(LoadODFNames(7), 0);
}

// The fixture project's registry export names text descriptions of its
// libraries: a thorough analysis makes and loads their databases, and a
// second analysis finds them up to date.
class FixtureLibrariesTest : public testing::ProgramFixture {};

TEST_F(FixtureLibrariesTest, TheFixtureProjectsLibrariesGetTheirDatabases) {
  // A thorough analysis of the vb6 fixture with its registry export, with NoStop set so that no
  // question is waited on.
  driver::Options options;
  options.project = testing::FixturePath("projects/vb6/Full.vbp");
  options.registry = testing::FixturePath("projects/registry/HKCR.reg");
  options.thorough = true;
  CurrentSettings().General[gen::NoStop] = 1;
  ASSERT_TRUE(driver::Analyze(options));
  std::string dump = driver::Dump();
  // The catalogue holds the two databases made from the registry's descriptions and the language
  // database at slot 3; Link is 1 for the first library and -1 for stdole, and all are loaded.
  EXPECT_NE(dump.find("ODFCatalog (3) VBVBAIndex=3\n"
                      "  1 File=\"TLB0001.odf\" TypeLib=\"MSComctlLib\" Version=\"2.0\" "
                      "GUID=\"{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}\""),
            std::string::npos)
      << dump;
  EXPECT_NE(dump.find("Description=\"Microsoft Windows Common Controls 6.0 (SP6)\" Loaded=-1 Link=1\n"
                      "  2 File=\"TLB0002.odf\" TypeLib=\"stdole\""),
            std::string::npos);
  EXPECT_NE(dump.find("Description=\"OLE Automation\" Loaded=-1 Link=-1\n"), std::string::npos);
  EXPECT_NE(dump.find("Name=\"TreeView\""), std::string::npos);
  EXPECT_NE(dump.find("Name=\"lvwReport\""), std::string::npos);
  EXPECT_NE(dump.find("Name=\"LoadPicture\""), std::string::npos);
  EXPECT_EQ(dump.find("DOES NOT order"), std::string::npos);
  // The database made for stdole lists its coclasses under numbered keys from 1, in the layout
  // that LoadODFNames reads.
  const std::string made = testing::ReadFile(programDir->File("odf/TLB0002.odf"));
  EXPECT_NE(made.find("[CoClasses]\r\n1=StdFont\r\n2=StdPicture\r\n"), std::string::npos);

  // A second analysis finds the databases up to date: the dump is unchanged and no third database
  // file is made.
  ASSERT_TRUE(driver::Analyze(options));
  EXPECT_EQ(driver::Dump(), dump);
  EXPECT_FALSE(fs::exists(programDir->File("odf/TLB0003.odf")));
}

// The driver program brings the build's language database into the program
// folder it runs in, where the libraries' databases are then made.
TEST_F(FixtureLibrariesTest, TheDriverProgramMakesTheDatabasesInItsProgramFolder) {
  testing::TempDir folder;
  QProcess run;
  // The driver runs as its own process on a new temporary program folder, with up to 60 seconds
  // allowed; the folder must then hold the language database and both made databases.
  run.start(KELMDRIVER_PROGRAM, {"--thorough", "--program-folder", QString::fromStdString(folder.path()), "--registry",
                                 QString::fromStdString(testing::FixturePath("projects/registry/HKCR.reg")),
                                 QString::fromStdString(testing::FixturePath("projects/vb6/Full.vbp"))});
  ASSERT_TRUE(run.waitForFinished(60000));
  EXPECT_EQ(run.exitCode(), 0);
  for (const char* name : {"odf/VBVBA.ODF", "odf/TLB0001.odf", "odf/TLB0002.odf"})
    EXPECT_TRUE(fs::exists(folder.File(name))) << name;
  EXPECT_NE(run.readAllStandardOutput().indexOf("ODFCatalog (3) VBVBAIndex=3\n"), -1);
}

}  // namespace
}  // namespace kelm
