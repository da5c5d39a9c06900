// Reading .vbp and .mak projects: keys, files, versions, sorting, control and binary files, components
// that are links, and an Abort that ends the read.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "analysis/project_reader.h"
#include "analysis/tables.h"
#include "analysis/vocabulary.h"
#include "core/settings.h"
#include "core/shell.h"
#include "platform/channels.h"
#include "platform/ini.h"
#include "platform/registry.h"
#include "analysis_testing.h"
#include "testing.h"

namespace kelm {
namespace {

using platform::QuestionKind;

class ProjectReaderTest : public testing::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    testing::FreshAnalysis();
    FileExtensionMap.assign(1, ExtAssocRec{});
    NumExtAssocs = 0;
    WindowsDir.clear();
    SystemDir.clear();
    VB4Platform = 0;
  }
  void TearDown() override {
    SystemDir.clear();
    platform::registry::Reset();
    ProgramFixture::TearDown();
  }
  // Writes the project file and its components into a fresh folder, then reads it.
  bool Read(const std::string& projectName, const std::string& text, const std::map<std::string, std::string>& files) {
    for (const auto& [name, bytes] : files) dir.Write(name, bytes);
    dir.Write(projectName, text);
    project = VBProjectRec{};
    project.File.FullPath = dir.File(projectName);
    return GetVBProject(project, list);
  }
  const ProjectFileRec& File(int i) const { return list.at(static_cast<size_t>(i)); }

  testing::TempDir dir;
  VBProjectRec project;
  std::vector<ProjectFileRec> list;
};

const std::string kForm5 = "VERSION 5.00\r\nBegin VB.Form F\r\nEnd\r\n";
const std::string kModule = "Attribute VB_Name = \"M\"\r\n";

TEST(ParseFileSpecTest, PathParts) {
  struct Case {
    std::string path, directory, base, extension, nameExt, fullAfter;
  } cases[] = {
      {"/p/sub/Form1.frm", "/p/sub", "Form1", "frm", "Form1.frm", "/p/sub/Form1.frm"},
      {"/Form1.frm", "/", "Form1", "frm", "Form1.frm", "/Form1.frm"},
      {"/p/Sub/../Form1.frm", "/p", "Form1", "frm", "Form1.frm", "/p/Form1.frm"},
      {"/p/a.b.c", "/p", "a.b", "c", "a.b.c", "/p/a.b.c"},
      {"README", "", "README", "", "README", "README"},
      {"", "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    FileSpec f;
    f.FullPath = c.path;
    f.CompanionExtension = ".keep";
    ParseFileSpec(f);
    EXPECT_EQ(f.Directory, c.directory) << c.path;
    EXPECT_EQ(f.BaseName, c.base) << c.path;
    EXPECT_EQ(f.Extension, c.extension) << c.path;
    EXPECT_EQ(f.NameExt, c.nameExt) << c.path;
    EXPECT_EQ(f.FullPath, c.fullAfter) << c.path;
    EXPECT_EQ(f.CompanionExtension, ".keep");
    EXPECT_EQ(f.Date, 0);
  }
}

// A name with ".." after a link to a folder is the file the system opens by it.
TEST(ParseFileSpecTest, DotsAfterALinkStepOutOfTheFolderItLeadsTo) {
  testing::TempDir dir;
  dir.Write("real/common/Mod.bas", kModule);
  std::filesystem::create_directories(dir.File("real/proj"));
  std::filesystem::create_symlink("real/proj", dir.File("proj"));
  FileSpec f;
  f.FullPath = dir.File("proj/../common/Mod.bas");
  ParseFileSpec(f);
  EXPECT_EQ(f.FullPath, dir.File("real/common/Mod.bas"));
  EXPECT_EQ(f.Directory, dir.File("real/common"));
  EXPECT_EQ(f.Size, static_cast<int32_t>(kModule.size()));
}

TEST_F(ProjectReaderTest, KeysSlotsAndUnknownKeys) {
  ASSERT_TRUE(Read("P.vbp",
                   "Type=OleDll\r\nModule=Helpers; sub\\..\\Mod.bas\r\nExeName32=\"Big32.dll\"\r\nTitle16=\"Sixteen\"\r\n"
                   "Foo=1\r\nBar=two\r\nCondComp=\"A = 1 : B = 0\"\r\nDescription=\"has = sign\"\r\n",
                   {{"Mod.bas", kModule}}));
  EXPECT_EQ(project.TypeCode, 3);
  EXPECT_EQ(project.TypeText, "OleDll");
  EXPECT_EQ(project.KeyValues[pkey::ExeName][2], "\"Big32.dll\"");
  EXPECT_EQ(project.KeyValues[pkey::Title][1], "\"Sixteen\"");
  EXPECT_EQ(project.KeyValues[pkey::Description][1], "\"has = sign\"");
  EXPECT_EQ(project.KeyValues[pkey::Other][1], "Foo=1|Bar=two");
  EXPECT_EQ(project.KeyLines[pkey::ExeName][1], -1);
  EXPECT_EQ(project.KeyLines[pkey::ExeName][2], 3);
  ASSERT_EQ(project.FileCount, 1);
  EXPECT_EQ(File(1).ObjectName, "Helpers");
  EXPECT_EQ(File(1).File.FullPath, dir.File("Mod.bas"));
  EXPECT_EQ(File(1).LineNumber, 2);
  ASSERT_EQ(ConditionCount, 4);
  EXPECT_EQ(ConditionTable[3].Name, "A");
  EXPECT_EQ(ConditionTable[4].Name, "B");
  // Version 5 from the Type key; above 4 only the 32-bit output name is kept.
  EXPECT_EQ(project.VBVersion, 5);
  EXPECT_EQ(project.OutputNames[1], "");
  EXPECT_EQ(project.OutputNames[2], dir.path() + "/Big32.dll");

  ASSERT_TRUE(Read("Q.vbp", "Type=Control\r\nModule=Mod.bas\r\n", {}));
  EXPECT_EQ(project.TypeCode, 4);
  EXPECT_EQ(project.OutputNames[2], dir.path() + "/Q.ocx");
  EXPECT_EQ(project.KeyLines[pkey::Path][2], -1);
}

TEST_F(ProjectReaderTest, MakeFilesListTheirFilesBeforeTheKeys) {
  std::string form3 = "VERSION 2.00\r\nBegin Form Form1\r\n   ClientHeight = 100\r\nEnd\r\n";
  ASSERT_TRUE(Read("OLD.MAK", "FORM1.FRM\r\nMOD.BAS\r\n\r\nProjWinShow=2\r\nLATE.BAS\r\n",
                   {{"Form1.frm", form3}, {"Mod.bas", "Sub Main ()\r\nEnd Sub\r\n"}}));
  EXPECT_EQ(project.FileCount, 2);
  EXPECT_EQ(project.VBVersion, 3);
  EXPECT_EQ(project.StartupFile, 1);
  EXPECT_EQ(File(1).IsStartup, -1);
  EXPECT_EQ(File(1).File.FullPath, dir.File("Form1.frm"));  // found without regard to case
  EXPECT_EQ(project.OutputNames[1], dir.path() + "/OLD.exe");
  EXPECT_EQ(project.OutputNames[2], "");
}

TEST_F(ProjectReaderTest, VersionFromFormsKeysAndIdePaths) {
  std::string form2 = "VERSION 2.00\r\nBegin Form Form1\r\nEnd\r\n";  // no ClientHeight: version 2
  ASSERT_TRUE(Read("A.vbp", "Form=F.frm\r\n", {{"F.frm", form2}}));
  EXPECT_EQ(project.VBVersion, 2);
  ASSERT_TRUE(Read("B.vbp", "Form=F.frm\r\n", {{"F.frm", kForm5}}));
  EXPECT_EQ(project.VBVersion, 5);
  ASSERT_TRUE(Read("C.vbp", "Form=F.frm\r\nDebugStartupComponent=F\r\n", {{"F.frm", kForm5}}));
  EXPECT_EQ(project.VBVersion, 6);
  ASSERT_TRUE(Read("D.vbp", "Module=M.bas\r\nTitle=\"x\"\r\nIconForm=\"y\"\r\n", {{"M.bas", kModule}}));
  EXPECT_EQ(project.VBVersion, 3);  // keys that tell nothing
  ASSERT_TRUE(Read("E.vbp", "Module=M.bas\r\nHelpContextID=\"0\"\r\n", {{"M.bas", kModule}}));
  EXPECT_EQ(project.VBVersion, 4);
  EXPECT_EQ(VB4Platform, 0);
  CurrentSettings().VBPaths[2] = "/opt/vb32.exe";
  ASSERT_TRUE(Read("E.vbp", "Module=M.bas\r\nHelpContextID=\"0\"\r\n", {{"M.bas", kModule}}));
  EXPECT_EQ(VB4Platform, 2);
  CurrentSettings().VBPaths[4] = "/opt/vb6.exe";
  ASSERT_TRUE(Read("B.vbp", "Form=F.frm\r\n", {{"F.frm", kForm5}}));
  EXPECT_EQ(project.VBVersion, 6);  // only the VB6 IDE is configured
}

TEST_F(ProjectReaderTest, FilesAreSortedByKindThenName) {
  ASSERT_TRUE(Read("S.vbp",
                   "Module=b.bas\r\nClass=C; c.cls\r\nModule=A.bas\r\nForm=z.frm\r\nUserControl=u.ctl\r\n"
                   "Designer=d.dsr\r\nVBX=grid.vbx\r\n",
                   {{"b.bas", kModule},
                    {"A.bas", kModule},
                    {"c.cls", "x"},
                    {"z.frm", kForm5},
                    {"u.ctl", kForm5},
                    {"d.dsr", "x"}}));
  std::vector<std::string> order;
  for (int i = 1; i <= project.FileCount; ++i) order.push_back(File(i).File.NameExt);
  EXPECT_EQ(order, (std::vector<std::string>{"z.frm", "u.ctl", "d.dsr", "c.cls", "A.bas", "b.bas", "grid.vbx"}));
  EXPECT_EQ(project.FormLikeCount, 2);
  EXPECT_EQ(project.CodeFileCount, 6);
  EXPECT_EQ(project.ControlCount, 1);
  EXPECT_EQ(File(7).Kind, fk::Control);
  EXPECT_EQ(File(7).File.FullPath, "grid.vbx");  // found nowhere: the bare name
  EXPECT_EQ(File(2).File.CompanionExtension, ".ctx");
  EXPECT_EQ(ProjectFileKinds, (std::vector<int32_t>{0, 1, 2, 5, 6, 7, 7, 8}));
  int32_t bytes = 0, lines = 0;
  for (int i = 1; i <= project.FileCount; ++i) {
    bytes += File(i).File.Size;
    lines += File(i).File.Lines;
  }
  EXPECT_EQ(project.Counts[pc::Bytes], bytes);
  EXPECT_EQ(project.Counts[pc::Lines], lines);
  EXPECT_EQ(File(1).File.Size, static_cast<int32_t>(kForm5.size()));
  EXPECT_EQ(File(1).File.Lines, 3);

  // Equal keys are not kept in their order: the exchange sort swaps the first
  // one past the second.
  dir.Write("one/Same.bas", kModule);
  dir.Write("two/Same.bas", kModule);
  ASSERT_TRUE(Read("T.vbp", "Module=one\\Same.bas\r\nModule=two\\SAME.bas\r\nModule=A.bas\r\n", {}));
  order.clear();
  for (int i = 1; i <= project.FileCount; ++i) order.push_back(File(i).File.FullPath.substr(dir.path().size()));
  EXPECT_EQ(order, (std::vector<std::string>{"/A.bas", "/two/Same.bas", "/one/Same.bas"}));
  EXPECT_EQ(File(3).LineNumber, 1);
}

TEST_F(ProjectReaderTest, ControlFilesAreLookedForInTheSystemFolder) {
  testing::TempDir system;
  system.Write("Grid.VBX", "binary");
  SystemDir = system.path() + "/";
  ASSERT_TRUE(Read("G.vbp", "Module=M.bas\r\nVBX=C:\\WINDOWS\\SYSTEM\\GRID.VBX\r\n", {{"M.bas", kModule}}));
  EXPECT_EQ(File(2).Kind, fk::Control);
  EXPECT_EQ(File(2).File.FullPath, system.File("Grid.VBX"));
  EXPECT_EQ(File(2).IsText, 0);
}

TEST_F(ProjectReaderTest, BinaryFilesAreCounted) {
  std::string binaryModule = std::string(1, static_cast<char>(252)) + "xyz";
  ASSERT_TRUE(Read("V.mak", "FORM1.FRM\r\nM.BAS\r\n",
                   {{"FORM1.FRM", "\x01\x02 binary form"}, {"M.BAS", binaryModule}}));
  EXPECT_EQ(project.BinaryFileCount, 2);
  EXPECT_EQ(File(1).IsText, 0);
  EXPECT_EQ(File(1).File.Lines, 0);
  // Later versions count every code file as text.
  ASSERT_TRUE(Read("W.vbp", "Class=K.cls\r\nModule=M.bas\r\n", {{"K.cls", "x"}, {"M.bas", binaryModule}}));
  EXPECT_EQ(project.VBVersion, 4);
  EXPECT_EQ(project.BinaryFileCount, 0);
  EXPECT_EQ(File(2).IsText, 1);
  EXPECT_EQ(File(2).TextFormat, 0);
}

TEST_F(ProjectReaderTest, UnknownExtensions) {
  // Unattended: logged and read as a module.
  CurrentSettings().General[gen::NoStop] = 1;
  ASSERT_TRUE(Read("U.vbp", "Module=odd.xyz\r\n", {{"odd.xyz", "Public X\r\n"}}));
  EXPECT_EQ(File(1).Kind, fk::Module);
  EXPECT_NE(testing::ReadFile(programDir->File("KELMERR.LOG")).find("Non-standard file extension (xyz): treated as module"),
            std::string::npos);

  // Asked: the chosen kind, kept in the map when asked to.
  CurrentSettings().General[gen::NoStop] = 0;
  std::string ini = programDir->File("KELM.INI");
  CurrentSettings().FilePaths[fpath::SettingsFile] = ini;
  platform::Answer related{platform::mb::kOK, {}, false, {{"tag", "0"}, {"kind", "9"}, {"associate", "0"}}};
  platform::Answer asClass{platform::mb::kOK, {}, false, {{"tag", "0"}, {"kind", "6"}, {"associate", "1"}}};
  front.Expect(QuestionKind::Custom, "what kind of file is odd.xyz?", related);  // no standard extension: asked again
  front.Expect(QuestionKind::Custom, "odd.xyz", asClass);
  ASSERT_TRUE(Read("U.vbp", "Module=odd.xyz\r\n", {{"odd.xyz", "Public X\r\n"}}));
  EXPECT_EQ(front.asked.back().extra.at("form"), "frmFileType");
  EXPECT_EQ(front.asked.back().extra.at("tag"), "xyz");
  EXPECT_EQ(File(1).Kind, fk::Class);
  ASSERT_EQ(NumExtAssocs, 1);
  EXPECT_EQ(FileExtensionMap[1].Extension, "xyz");
  ini::ForgetAll();
  EXPECT_EQ(ini::ReadString(ini, "FileExtensionMap", "xyz", ""), "Class");
  // The map answers from now on.
  ASSERT_TRUE(Read("U.vbp", "Module=odd.XYZ\r\n", {{"odd.XYZ", "Public X\r\n"}}));
  EXPECT_EQ(File(1).Kind, fk::Class);

  // Cancel stops the reading.
  front.Expect(QuestionKind::Custom, "what kind", platform::Answer{platform::mb::kCancel, {}, false, {{"tag", "1"}}});
  EXPECT_FALSE(Read("V.vbp", "Module=odd.abc\r\n", {{"odd.abc", "x"}}));
  EXPECT_TRUE(CancelFlag);
}

TEST_F(ProjectReaderTest, FailuresAreReported) {
  project.File.FullPath = dir.File("none.vbp");
  front.ExpectButton(dir.File("none.vbp") + " doesn't exist: Can't continue!", platform::mb::kOK);
  EXPECT_FALSE(GetVBProject(project, list));
  EXPECT_EQ(front.asked.back().title, "Whoops!");
  EXPECT_EQ(front.asked.back().style, platform::mb::kCritical);

  front.ExpectButton("is a VB 1.0 Project.\r\nYou need another version to compress it.", platform::mb::kOK);
  EXPECT_FALSE(Read("One.mak", std::string(1, static_cast<char>(190)) + "binary", {}));

  project.CodeFileCount = 5;
  front.ExpectButton("Project file " + dir.File("Gone.bas") + " doesn't exist!", platform::mb::kOK);
  EXPECT_FALSE(Read("M.vbp", "Module=M.bas\r\nModule=Gone.bas\r\n", {{"M.bas", kModule}}));
  EXPECT_EQ(project.CodeFileCount, 0);
  EXPECT_NE(testing::ReadFile(programDir->File("KELMERR.LOG")).find("Gone.bas doesn't exist!"), std::string::npos);

  // Unattended: the first line goes to the error log instead.
  CurrentSettings().General[gen::NoStop] = 1;
  EXPECT_FALSE(Read("M.vbp", "Module=M.bas\r\nModule=Gone.bas\r\n", {{"M.bas", kModule}}));
  std::string log = testing::ReadFile(programDir->File("KELMERR.LOG"));
  EXPECT_NE(log.find("Gone.bas doesn't exist!\r\nProcessing Aborted"), std::string::npos);
}

// A component that is a symbolic link to a shared source is read where the
// link leads: its kind, format and lines are those of the shared file.
TEST_F(ProjectReaderTest, AComponentThatIsALinkIsReadWhereItLeads) {
  testing::TempDir shared;
  shared.Write("Util.bas", "Attribute VB_Name = \"Util\"\r\nPublic Count As Long\r\n");
  shared.Write("Main.frm", kForm5);
  ASSERT_EQ(::symlink(shared.File("Util.bas").c_str(), dir.File("Util.bas").c_str()), 0);
  ASSERT_EQ(::symlink(shared.File("Main.frm").c_str(), dir.File("Main.frm").c_str()), 0);
  ASSERT_TRUE(Read("L.vbp", "Form=Main.frm\r\nModule=Util.bas\r\n", {}));
  EXPECT_TRUE(front.asked.empty());
  EXPECT_EQ(project.VBVersion, 5);
  EXPECT_EQ(File(1).Kind, fk::Form);
  EXPECT_EQ(File(1).IsText, -1);
  EXPECT_EQ(File(1).File.Lines, 3);
  EXPECT_EQ(File(2).Kind, fk::Module);
  EXPECT_EQ(File(2).File.Lines, 2);
  EXPECT_EQ(project.Counts[pc::Lines], 5);
}

// An error in reading the project file or a component that is answered Abort
// (asked, or unattended, where the error routine answers Abort itself) ends the
// read there: nothing more is read or asked, and the caller stops with
// CancelFlag set. The next read starts afresh.
TEST_F(ProjectReaderTest, AnAbortWhileAFileIsReadStopsTheRead) {
  dir.Write("A.vbp", "Module=M.bas\r\nModule=N.bas\r\n");
  dir.Write("M.bas", kModule);
  dir.Write("N.bas", kModule);
  for (const char* failing : {"A.vbp", "M.bas"}) {
    for (const bool unattended : {false, true}) {
      SCOPED_TRACE(std::string(failing) + (unattended ? ", unattended" : ", attended"));
      // The file is there and can be opened; its read fails as on a failing disk.
      platform::SetChannelReadFaultForTests(dir.File(failing), EIO);
      CurrentSettings().General[gen::NoStop] = unattended ? 1 : 0;
      front.asked.clear();
      testing::WriteFile(programDir->File("KELMERR.LOG"), "");
      if (!unattended) front.ExpectButton(std::string(failing) + " (Input/output error)", platform::mb::kAbort);
      project = VBProjectRec{};
      project.File.FullPath = dir.File("A.vbp");
      EXPECT_FALSE(GetVBProject(project, list));
      EXPECT_TRUE(CancelFlag);
      EXPECT_EQ(front.asked.size(), unattended ? 0u : 1u);
      const std::string log = testing::ReadFile(programDir->File("KELMERR.LOG"));
      EXPECT_NE(log.find("  ==> Abort"), std::string::npos) << log;
      EXPECT_EQ(log.find("  ==> Abort"), log.rfind("  ==> Abort")) << log;

      platform::SetChannelReadFaultForTests({});
      project = VBProjectRec{};
      project.File.FullPath = dir.File("A.vbp");
      EXPECT_TRUE(GetVBProject(project, list));
      EXPECT_FALSE(CancelFlag);
      EXPECT_EQ(project.FileCount, 2);
    }
  }
}

TEST_F(ProjectReaderTest, ReferencesWithoutARegistry) {
  ASSERT_TRUE(Read("R.vbp",
                   "Object={AAAAAAAA-0000-0000-0000-000000000000}#1.0#0; THING.OCX\r\n"
                   "Reference=*\\G{BBBBBBBB-0000-0000-0000-000000000000}#1.0#0#x.dll#Some Library\r\n"
                   "Reference=*\\G{CCCCCCCC-0000-0000-0000-000000000000}#1.0#0#x.dll#Remote Data Object 2.0\r\n"
                   "Module=M.bas\r\n",
                   {{"M.bas", kModule}}));
  ASSERT_EQ(project.ObjectCount, 1);
  ASSERT_EQ(project.ReferenceCount, 2);
  EXPECT_EQ(ObjectRefs[1].Name, "Unresolved: \"THING.OCX\"");
  EXPECT_EQ(ObjectRefs[1].LineNumber, 1);
  EXPECT_EQ(ReferenceRefs[1].Name, "Unresolved: \"Some Library\"");
  EXPECT_EQ(ReferenceRefs[2].Name, "Remote Data Object");
  EXPECT_EQ(ReferenceRefs[2].ProgID, "RDO.*");
}

}  // namespace
}  // namespace kelm
