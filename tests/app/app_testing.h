// Aids of the main-window tests: the program started in-process with its real
// main window, a copy of the sample project, and answers for the file dialogs.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analysis/records.h"
#include "platform/dialogs.h"
#include "testing.h"

namespace kelm::testing {

// The program started by its own start-up (settings file in the program
// folder, first-run help already seen), with a copy of the sample project in
// a folder of its own. The window is deleted at the end.
class AppFixture : public ProgramFixture {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Starts the program again (a fresh window), with the given arguments.
  void Restart(const std::vector<std::string>& arguments = {});
  // A file of the sample's copy.
  std::string Sample(const std::string& name) const { return sampleDir->File(name); }

  // Answers of the file dialog and of message boxes.
  void ExpectFileDialog(const std::string& titlePart, const std::string& chosen);
  void ExpectCancelledFileDialog(const std::string& titlePart);

  std::unique_ptr<TempDir> runtime;
  std::unique_ptr<TempDir> sampleDir;
};

// Presses the main window's Generate button in a generation mode: the dialog
// generates in that mode's tab and is done, the sections dialog takes the
// template's preset choice. The names of dialogs that showed unscripted.
std::vector<std::string> GenerateInMode(int32_t mode);

// Makes project refer to a type library of folder (written there as lib.txt)
// that has no object database yet: its only object reference.
void ReferToNewLibrary(VBProjectRec& project, const std::string& folder);
// Captures a small window of a desktop of its own into the bitmap file; true
// when the file was written.
bool CaptureSmallWindow(const std::string& file);

// The folder of the sample project as the sources hold it.
std::string SampleSourceFolder();
// Copies the regular files of one folder into another.
void CopyFolderFiles(const std::string& from, const std::string& to);

}  // namespace kelm::testing
