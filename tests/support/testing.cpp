// Shared test aids: temporary folders, fixture paths, the program fixture with its scripted front.
#include "testing.h"

#include <unistd.h>

#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <cstdlib>

#include "app/services.h"
#include "core/shell.h"
#include "platform/channels.h"
#include "platform/ini.h"
#include "platform/system.h"
#include "platform/vbrt.h"
#include "template/records.h"

namespace kelm::testing {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string tmpl = (fs::temp_directory_path() / "kelm-test-XXXXXX").string();
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  char* made = ::mkdtemp(buf.data());
  path_ = made ? made : tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Make read-only files removable again.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

void TempDir::Write(const std::string& name, const std::string& bytes) const { WriteFile(File(name), bytes); }
std::string TempDir::Read(const std::string& name) const { return ReadFile(File(name)); }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Checksum(const std::string& bytes) {
  return std::to_string(bytes.size()) + ":" + std::to_string(std::hash<std::string>{}(bytes));
}

std::map<std::string, std::string> FolderChecksums(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      files[entry.path().lexically_relative(folder).string()] = Checksum(ReadFile(entry.path().string()));
  return files;
}

std::string FixturePath(const std::string& relative) { return std::string(KELM_FIXTURES_DIR) + "/" + relative; }

double FixedNow() { return vb::DateSerial(2001, 6, 19) + vb::TimeSerial(15, 5, 0); }

void ProgramFixture::SetUp() {
  programDir = std::make_unique<TempDir>();
  // The program's folder holds the data files the build installs beside the program.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(KELM_DATA_DIR, ec))
    if (entry.is_regular_file()) fs::copy_file(entry.path(), programDir->File(entry.path().filename().string()), ec);
  // The language database, which the build writes into the programs' folder.
  fs::create_directories(programDir->File("odf"), ec);
  fs::copy_file(std::string(KELM_BIN_DIR) + "/odf/VBVBA.ODF", programDir->File("odf/VBVBA.ODF"), ec);
  setenv("KELM_PROGRAM_FOLDER", programDir->path().c_str(), 1);
  // The user's own registry file is never a test's: each has one of its own.
  setenv("KELM_USER_REGISTRY", programDir->File("user/HKCU.reg").c_str(), 1);
  previousFront_ = platform::SetFront(&front);
  RegisterShellWindows();
  platform::SetClockForTests(FixedNow);
  ini::ForgetAll();
  platform::CloseAllChannels();
  SettingsSchema = SettingsSchemaRec{};  // its defaults name files in the program folder
  CurrentData = TemplateData{};
  DefaultData = TemplateData{};
  CancelFlag = false;
  LoadState = 0;
  CurProjectName.clear();
  CurProjectFile.clear();
  Args = CommandLine{};
  OSVersionInfo = platform::OSVersionRecord{2, 4, 0, 1381, std::string("Service Pack 6\0junk", 19)};
  CurrentData.Settings.General[gen::ErrorLogging] = 1;
}

void ProgramFixture::TearDown() {
  EXPECT_TRUE(front.unexpected.empty()) << "unexpected question: " << front.unexpected.front();
  EXPECT_TRUE(front.queue.empty()) << "a scripted answer was not used: " << front.queue.front().textContains;
  platform::SetFront(previousFront_);
  platform::SetClockForTests(nullptr);
  platform::CloseAllChannels();
  ini::ForgetAll();
  unsetenv("KELM_PROGRAM_FOLDER");
  programDir.reset();
}

void ExpectGolden(const std::string& relative, const std::string& actual) {
  ExpectGoldenFile(FixturePath(relative), relative, actual);
}

void ExpectGoldenFile(const std::string& path, const std::string& relative, const std::string& actual) {
  const bool same = fs::exists(path) && ReadFile(path) == actual;
  if (std::getenv("KELM_UPDATE_GOLDENS")) {
    if (!same) {
      WriteFile(path, actual);
      ADD_FAILURE() << relative << " was written anew (KELM_UPDATE_GOLDENS is set): check the difference in git and "
                    << "run again without KELM_UPDATE_GOLDENS";
    }
    return;
  }
  EXPECT_TRUE(same) << relative << " differs from its golden file; run with "
                    << "KELM_UPDATE_GOLDENS=1 to see the difference in git";
}

std::string DocumentProgramPath(DocumentProgram program) {
  QStringList names;
  switch (program) {
    case DocumentProgram::Office: names = {"soffice", "libreoffice"}; break;
    case DocumentProgram::PdfToText: names = {"pdftotext"}; break;
    case DocumentProgram::PdfFonts: names = {"pdffonts"}; break;
  }
  for (const QString& name : names) {
    const QString found = QStandardPaths::findExecutable(name);
    if (!found.isEmpty()) return QFile::encodeName(found).toStdString();
  }
  return {};
}

bool LibreOfficeInstalled() {
  return !DocumentProgramPath(DocumentProgram::Office).empty() && !DocumentProgramPath(DocumentProgram::PdfToText).empty();
}

}  // namespace kelm::testing
