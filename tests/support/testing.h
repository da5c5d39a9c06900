// Aids shared by the tests: temporary folders, a scripted dialog front, a fixed
// clock and OS record, and a clean global state.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "platform/dialogs.h"

namespace kelm::testing {

// A fresh folder under the temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
std::string FixturePath(const std::string& relative);
// A short checksum of bytes (their length and a hash), to compare files by
// without printing them.
std::string Checksum(const std::string& bytes);
// The checksum of every file in a folder and below it, by its path relative to the folder.
std::map<std::string, std::string> FolderChecksums(const std::string& folder);

// A test environment: the program folder points at a temporary folder holding
// a copy of the program's data files (data/, and the language database the
// build writes in odf/), the
// dialog front is scripted, the clock and OS record are fixed, and the global
// state (CurrentData, flags, INI cache) starts clean. The destructor fails the
// test when a question arrived that was not scripted.
class ProgramFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<TempDir> programDir;
  platform::ScriptedFront front;

 private:
  platform::DialogFront* previousFront_ = nullptr;
};

// 19 June 2001 15:05:00 as a Visual Basic date (a Tuesday).
double FixedNow();

// Compares actual with the golden file tests/fixtures/<relative>. With
// KELM_UPDATE_GOLDENS set a golden that differs is written anew and the check
// fails all the same, saying so: an update run never passes on what it wrote.
void ExpectGolden(const std::string& relative, const std::string& actual);
// The same for a golden file at any path (named in messages as name).
void ExpectGoldenFile(const std::string& path, const std::string& name, const std::string& actual);

// The outside programs of the document checks: LibreOffice ("soffice", else
// "libreoffice") and poppler-utils' pdftotext and pdffonts.
enum class DocumentProgram { Office, PdfToText, PdfFonts };
// The program's path, found on the PATH; "" when it is not installed.
std::string DocumentProgramPath(DocumentProgram program);
// True when LibreOffice and pdftotext are on the PATH (the document checks that
// convert a generated document need them; without them they are skipped).
bool LibreOfficeInstalled();

}  // namespace kelm::testing
