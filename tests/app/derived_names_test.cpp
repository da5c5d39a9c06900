// Links at the names the program derives (the VB data file and its pending file,
// the recovery copies, the settings, default template, font table, reserved
// words, object database and user registry, every output of a run, the error
// log, a window bitmap): each is replaced by the file written, never written through, so the
// file of the project a link leads to stays byte for byte, and nothing the link
// leads to is read into the file written there; a project or template file a
// person opened or saved as is written through a link at its name.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "analysis/odf.h"
#include "analysis/project_state_file.h"
#include "analysis/tables.h"
#include "analysis/vocabulary.h"
#include "app/file_commands.h"
#include "app/recovery_copy.h"
#include "app_testing.h"
#include "core/errhandl.h"
#include "core/files.h"
#include "core/settings.h"
#include "core/shell.h"
#include "generate/genstate.h"
#include "generate/generation_setup.h"
#include "generate/run_stop.h"
#include "platform/ini.h"
#include "platform/user_registry.h"
#include "template/files.h"
#include "template/fonttable.h"
#include "template/records.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;
using namespace filemenu;

// The Visual Basic project's files in a folder (the project file and its
// sources), each with its bytes: what no write of the program changes.
std::map<std::string, std::string> VBFilesOf(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && !entry.is_symlink() && !name.starts_with("StockKeeper.km"))
      files[name] = testing::ReadFile(entry.path().string());
  }
  return files;
}

bool IsPlainFile(const std::string& path) { return fs::is_regular_file(fs::symlink_status(path)); }

// The file a link at a derived name leads to: a file of the project, or, at an
// output of a run, a file of the user's elsewhere (a run refuses outright to
// write at a name that leads to a file of the project).
enum class LinkTo { ProjectFile, FileElsewhere };

struct DerivedRow {
  const char* kind;
  LinkTo linkTo;
  std::function<std::string()> name;  // the derived name, where a link is planted
  std::function<void()> before;       // what comes before the link is planted
  std::function<void()> read;         // the program reading at the name, with the link there
  std::function<void()> write;        // the program writing at the name
  // A name that takes a file only where nothing stands (a recovery copy's):
  // the link stays as it is, and the program writes beside it.
  bool passedOver = false;
};

class DerivedNamesTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    setenv("KELM_USER_REGISTRY", config.File("HKCU.reg").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("KELM_USER_REGISTRY");
    AppFixture::TearDown();
  }
  void OpenSample() {
    // An earlier row's recovery copies (or a link at their names) would be told of at the open.
    for (const auto& entry : fs::directory_iterator(sampleDir->path()))
      if (entry.path().filename().string().find(kRecoverySuffix) != std::string::npos) fs::remove_all(entry.path());
    ASSERT_EQ(LoadFile(Sample("StockKeeper.kmd")), kProjectFile);
  }
  // The sample opened with an edit that is not saved.
  void OpenSampleWithAnEdit() {
    OpenSample();
    CurrentData.Info.Info[2] = "an edit";
    CurrentData.Changed[cat::Styles] = 1;
  }
  // Every name the program derives and writes, with what it reads there first
  // (the start-up's reads of its settings, default template and font table),
  // and a writer of the program that writes it.
  std::vector<DerivedRow> Rows();

  const testing::TempDir out, libs, config;
};

std::vector<DerivedRow> DerivedNamesTest::Rows() {
  const auto inSample = [this](const char* name) { return [this, name] { return Sample(name); }; };
  const auto inProgram = [this](const char* name) { return [this, name] { return programDir->File(name); }; };
  const auto inOut = [this](const char* name) { return [this, name] { return out.File(name); }; };
  const auto nothing = [] {};
  const auto open = [this] { OpenSample(); };
  const auto openWithAnEdit = [this] { OpenSampleWithAnEdit(); };
  // Ctrl+S: the pair is written and opens again.
  const auto saveProject = [this] {
    EXPECT_EQ(FileMenuCommand(kSaveProject), FileCommandOutcome::kDone);
    EXPECT_TRUE(IsPlainFile(Sample("StockKeeper.kmb")));
    EXPECT_EQ(LoadFile(Sample("StockKeeper.kmd")), kProjectFile);
    EXPECT_GT(CurrentData.Project.Project.FileCount, 0);
  };
  // The copy goes where nothing stands: beside the link.
  const auto writeRecoveryCopy = [this] { EXPECT_EQ(WriteRecoveryCopy(), Sample("StockKeeper.kmd.2.unsaved")); };
  const auto runDocument = [this] {
    RunStop stop;
    const GenerationRun run(kDocument, out.File("StockKeeper.rtf"));
    EXPECT_TRUE(run.Render(false, &stop)) << RunStopMessage(stop);
  };
  const auto runHelp = [this] {
    // The template's third output file gets a section.
    DocumentLayout& layout = CurrentData.Layout;
    layout.NumRTFFiles = layout.LastRTFOutputFile = 3;
    layout.Sections[5].RTFFile = 3;
    RunStop stop;
    const GenerationRun run(kHypertext, out.File("Help.hpj"));
    EXPECT_TRUE(run.Render(false, &stop)) << RunStopMessage(stop);
  };
  // The database of a library made, then the library changed: the database is
  // made again under its name.
  const auto makeDatabase = [this] {
    VBProjectRec project;
    testing::ReferToNewLibrary(project, libs.path());
    ASSERT_TRUE(LoadODFCatalog(1, CurrentData.IniFile));
    CreateMissingODFs(project);
  };
  const auto remakeDatabase = [this] {
    VBProjectRec project;
    testing::ReferToNewLibrary(project, libs.path());
    fs::last_write_time(libs.File("lib.txt"), fs::last_write_time(libs.File("lib.txt")) + std::chrono::hours(72));
    CreateMissingODFs(project);
  };
  const auto capture = [this] { EXPECT_TRUE(testing::CaptureSmallWindow(out.File("Form.bmp"))); };
  return {
      {"VB data file", LinkTo::ProjectFile, inSample("StockKeeper.kmb"), open, nothing, saveProject},
      {"pending VB data file", LinkTo::ProjectFile, inSample("StockKeeper.kmb.pending"), open, nothing, saveProject},
      {"recovery copy", LinkTo::ProjectFile, inSample("StockKeeper.kmd.unsaved"), openWithAnEdit, nothing,
       writeRecoveryCopy, true},
      {"recovery copy's VB data file", LinkTo::ProjectFile, inSample("StockKeeper.kmb.unsaved"), openWithAnEdit,
       nothing, writeRecoveryCopy, true},
      {"recovery copy's pending VB data file", LinkTo::ProjectFile, inSample("StockKeeper.kmb.unsaved.pending"),
       openWithAnEdit, nothing, writeRecoveryCopy, true},
      {"settings file", LinkTo::ProjectFile, inProgram("KELM.INI"), nothing,
       [] { GetPut_CFG(0, CurrentSettings(), CurrentData.IniFile); },
       [] { GetPut_CFG(1, CurrentSettings(), CurrentData.IniFile); }},
      {"default template", LinkTo::ProjectFile, inProgram("Defaults.ini"), nothing, [] { GetPut_DefaultData(0); },
       [] {
         TemplateData data = DefaultData;
         data.Changed.fill(1);
         GetPut_DefaultData(1, data, DefaultsFile);
       }},
      {"font table", LinkTo::ProjectFile, inProgram("Fontable.ini"), nothing, 
       [] {
         // As the start-up reads it: a table holding no fonts is measured anew.
         if (GetPut_FontTableToDisk(0) == 0) InitFontTable(nullptr);
       },
       [] { EXPECT_NE(GetPut_FontTableToDisk(1), 0); }},
      {"reserved-words list", LinkTo::ProjectFile, inProgram("ResWords.lst"), nothing, nothing,
       [] { EXPECT_TRUE(GetPut_Reserved(1)); }},
      {"object database", LinkTo::ProjectFile, inProgram("odf/TLB0001.odf"), makeDatabase, nothing, remakeDatabase},
      {"user registry", LinkTo::ProjectFile, [this] { return config.File("HKCU.reg"); }, nothing,
       [] { platform::userregistry::ReadValue("Software\\Kelm", "Test"); },
       [] { EXPECT_TRUE(platform::userregistry::WriteValue("Software\\Kelm", "Test", "1")); }},
      {"document", LinkTo::FileElsewhere, inOut("StockKeeper.rtf"), open, nothing, runDocument},
      {"help project", LinkTo::FileElsewhere, inOut("Help.hpj"), open, nothing, runHelp},
      {"help topic file", LinkTo::FileElsewhere, inOut("Help.rtf"), open, nothing, runHelp},
      {"help contents file", LinkTo::FileElsewhere, inOut("Help.cnt"), open, nothing, runHelp},
      {"output file of the template", LinkTo::FileElsewhere, inOut("Code.rtf"), open, nothing, runHelp},
      {"error log", LinkTo::ProjectFile, inProgram("KELMERR.LOG"), nothing, nothing,
       [] { EXPECT_TRUE(WriteErrorLog("a line of the log", 1)); }},
      {"window bitmap", LinkTo::ProjectFile, inOut("Form.bmp"), nothing, nothing, capture},
  };
}

// Plants a link at name, in place of whatever stands there.
void PlantLink(const std::string& to, const std::string& name) {
  std::error_code ec;
  fs::remove(name, ec);
  fs::create_symlink(to, name);
}

TEST_F(DerivedNamesTest, ALinkAtANameTheProgramDerivesIsReplacedNeverWrittenThrough) {
  const testing::TempDir elsewhere;
  testing::WriteFile(elsewhere.File("Letter.rtf"), "{\\rtf1 the user's letter}");
  for (const DerivedRow& row : Rows()) {
    SCOPED_TRACE(row.kind);
    row.before();
    const std::string name = row.name();
    const std::string victim = row.linkTo == LinkTo::ProjectFile ? Sample("frmMain.frm") : elsewhere.File("Letter.rtf");
    const std::string victimBytes = testing::ReadFile(victim);
    PlantLink(victim, name);
    const std::map<std::string, std::string> project = VBFilesOf(sampleDir->path());
    ASSERT_TRUE(project.contains("frmMain.frm"));

    row.write();

    EXPECT_EQ(testing::ReadFile(victim), victimBytes);
    EXPECT_EQ(VBFilesOf(sampleDir->path()), project);
    EXPECT_EQ(fs::is_symlink(fs::symlink_status(name)), row.passedOver) << name;
  }
}

// The files under a folder (links not followed) that hold text.
std::vector<std::string> FilesHolding(const std::string& folder, const std::string& text) {
  std::vector<std::string> found;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec))
    if (it->is_regular_file() && !it->is_symlink() &&
        testing::ReadFile(it->path().string()).find(text) != std::string::npos)
      found.push_back(it->path().string());
  return found;
}

// With a link at each derived name to a file of someone else's holding a
// marker (as a settings, registry or project file would hold it), the program
// reads there and writes there: the file it writes holds nothing of the
// marker's file, nor does any other file it writes, and the marker's file stays
// as it was.
TEST_F(DerivedNamesTest, NothingALinkLeadsToIsCarriedIntoWhatTheProgramWrites) {
  // The marker as each kind of file the program reads would take it in: a
  // settings value, a template's name, a font, a registry value, a reserved
  // word, and lines and sections no file of the program knows.
  const std::string m = "MARKER-7f3a91";
  const std::string secretBytes = "token=" + m + "\r\n[" + m + "]\r\n" + m + "=" + m + "\r\n[General]\r\nName=" + m +
                                  "\r\nCurrent=" + m + "\r\n[FilePaths]\r\nMSWord=" + m + "\r\n[FontTable]\r\nFont0=" + m +
                                  ",,24,,,,,,,,,,,2,16,,,,,\r\n[Software\\Kelm]\r\n\"Other\"=\"" + m + "\"\r\n" + m +
                                  " object\r\n";
  const testing::TempDir elsewhere;
  const std::string secret = elsewhere.File("secret");
  testing::WriteFile(secret, secretBytes);
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  for (const DerivedRow& row : Rows()) {
    SCOPED_TRACE(row.kind);
    row.before();
    const std::string name = row.name();
    PlantLink(secret, name);

    row.read();
    row.write();

    EXPECT_EQ(testing::ReadFile(secret), secretBytes);
    for (const std::string& folder : {sampleDir->path(), programDir->path(), out.path(), config.path(), libs.path()})
      EXPECT_EQ(FilesHolding(folder, m), std::vector<std::string>{}) << folder;
    EXPECT_EQ(fs::is_symlink(fs::symlink_status(name)), row.passedOver) << name;
  }
}

// The recovery copy of an unattended end, with links at its first names to the
// project's own pair: the copy goes beside them under the next names, the links
// and the pair stay as they were, and the log says where the work is.
TEST_F(DerivedNamesTest, ARecoveryCopyIsNeverWrittenIntoTheProjectThroughLinks) {
  OpenSampleWithAnEdit();
  CurrentSettings().General[gen::NoStop] = 1;
  fs::create_symlink("StockKeeper.kmd", Sample("StockKeeper.kmd.unsaved"));
  fs::create_symlink("StockKeeper.kmb", Sample("StockKeeper.kmb.unsaved"));
  const std::map<std::string, std::string> pair = {
      {"kmd", testing::ReadFile(Sample("StockKeeper.kmd"))}, {"kmb", testing::ReadFile(Sample("StockKeeper.kmb"))}};

  EXPECT_EQ(WriteRecoveryCopy(), Sample("StockKeeper.kmd.2.unsaved"));

  EXPECT_EQ(testing::ReadFile(Sample("StockKeeper.kmd")), pair.at("kmd"));
  EXPECT_EQ(testing::ReadFile(Sample("StockKeeper.kmb")), pair.at("kmb"));
  EXPECT_EQ(fs::read_symlink(Sample("StockKeeper.kmd.unsaved")), "StockKeeper.kmd");
  EXPECT_EQ(fs::read_symlink(Sample("StockKeeper.kmb.unsaved")), "StockKeeper.kmb");
  EXPECT_TRUE(IsPlainFile(Sample("StockKeeper.kmd.2.unsaved")));
  EXPECT_TRUE(IsPlainFile(Sample("StockKeeper.kmb.2.unsaved")));
  TemplateData read = DefaultData;
  ASSERT_EQ(GetPut_DataToDisk(0, read, Sample("StockKeeper.kmd.2.unsaved"), kProjectFile, 0, 0), kProjectFile);
  EXPECT_EQ(read.Info.Info[2], "an edit");
  const std::string log = testing::ReadFile(programDir->File("KELMERR.LOG"));
  EXPECT_NE(log.find("they are kept in the recovery copy " + Sample("StockKeeper.kmd.2.unsaved")), std::string::npos)
      << log;
}

// A recovery copy holds the work as it stands and nothing else: an earlier file
// of its name stays as it was and keeps nothing of itself in the copy.
TEST_F(DerivedNamesTest, ARecoveryCopyHoldsTheWorkAlone) {
  OpenSampleWithAnEdit();
  const std::string earlier = "[Earlier]\r\nLeftOver=yes\r\n[General]\r\nLeftOver=yes\r\n";
  testing::WriteFile(Sample("StockKeeper.kmd.unsaved"), earlier);

  EXPECT_EQ(WriteRecoveryCopy(), Sample("StockKeeper.kmd.2.unsaved"));

  EXPECT_EQ(testing::ReadFile(Sample("StockKeeper.kmd.unsaved")), earlier);
  const std::string copy = testing::ReadFile(Sample("StockKeeper.kmd.2.unsaved"));
  EXPECT_EQ(copy.find("LeftOver"), std::string::npos) << copy;
  TemplateData read = DefaultData;
  ASSERT_EQ(GetPut_DataToDisk(0, read, Sample("StockKeeper.kmd.2.unsaved"), kProjectFile, 0, 0), kProjectFile);
  EXPECT_EQ(read.Info.Info[2], "an edit");
}

// A project file opened through a link, and a template saved as a name that
// is a link, are names a person gave: their saves write the files the links
// lead to, and the links stay.
TEST_F(DerivedNamesTest, AProjectOrTemplateFileAPersonNamedIsWrittenThroughItsLink) {
  fs::create_symlink("StockKeeper.kmd", Sample("Linked.kmd"));
  ASSERT_EQ(LoadFile(Sample("Linked.kmd")), kProjectFile);
  CurrentData.Info.Info[2] = "saved through the link";
  EXPECT_EQ(FileMenuCommand(kSaveProject), FileCommandOutcome::kDone);
  EXPECT_TRUE(fs::is_symlink(Sample("Linked.kmd")));
  TemplateData read = DefaultData;
  ASSERT_EQ(GetPut_DataToDisk(0, read, Sample("StockKeeper.kmd"), kProjectFile, 0, 0), kProjectFile);
  EXPECT_EQ(read.Info.Info[2], "saved through the link");

  fs::create_directory(Sample("store"));
  testing::WriteFile(Sample("store/T.kmt"), "");
  fs::create_symlink("store/T.kmt", Sample("Linked.kmt"));
  ExpectFileDialog("Save VB Scrivane Template", Sample("Linked.kmt"));
  EXPECT_EQ(FileMenuCommand(kSaveTemplateAs), FileCommandOutcome::kDone);
  EXPECT_TRUE(fs::is_symlink(Sample("Linked.kmt")));
  ASSERT_EQ(GetPut_DataToDisk(0, read, Sample("store/T.kmt"), kTemplateFile, 0, 0), kTemplateFile);
  EXPECT_EQ(read.Info.Info[2], "saved through the link");
}

}  // namespace
}  // namespace kelm
