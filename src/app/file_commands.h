// The File menu of the main window and the loading of projects: New Project
// from a Visual Basic project or a VB data file, Open and Save of project files
// (".kmd" with their ".kmb") and of template files (".kmt"), the recent files,
// a file dropped on the window, and the protection of unsaved work that runs
// before the commands that would lose it.
//
// A load that fails (a file that cannot be read as a project, a Visual Basic
// project that cannot be read, a cancelled question) leaves CurrentData, its file
// names, the analysis tables and the tree as they were: every load reads into a
// copy and keeps it only on success. A save that fails leaves the file on disk as
// it was and the data, its file names and its changed flags as before the save.
// Errors go to the common error routine under the procedure names of each
// command ("frmKelm.mnuFile_Click", "frmKelm.NewProject", "LoadFile",
// "PostFileLoadTasks", "SetNewestFile").
#pragma once
#include <cstdint>
#include <string>

class QMenu;

namespace kelm {

// Indexes of the File menu (the menu array mnuFile); 2, 5, 10 and 12 are separators.
namespace filemenu {
constexpr int kNewProject = 0, kOpenProject = 1, kSaveProject = 3, kSaveProjectAs = 4, kLoadTemplate = 6,
              kSaveTemplate = 7, kSaveTemplateAs = 8, kPrintTemplate = 9, kExit = 11, kRecentBase = 12,
              kFirstRecent = 13, kLastRecent = 22;
}

// What NewProject read, and the source of PostFileLoadTasks.
namespace loaded {
constexpr int32_t kNothing = 0, kVBProject = 1, kVBData = 2;
}

// The newest code file of the loaded project, shown in the project-information
// panel: NewestFileDate 0 means not yet determined (or the Visual Basic project
// file is missing).
extern double NewestFileDate;
extern std::string NewestFileName;

// Adds the items "mnuFile(0)" to "mnuFile(11)" to the File menu; each runs the
// main window's File command of its index. The recent files follow them (recent.h).
void BuildFileMenu(QMenu* menu);

// What the File command leaves to the window.
enum class FileCommandOutcome { kDone, kExit };

// Who asked for a command.
enum class Requester {
  kPerson,   // a person: a menu, a key, a button, the close box, a drop
  kSession,  // the desktop session ending, where it lets the program ask a person
  kSystem,   // the system asking the program to end now (SIGTERM, system_end.h)
};

// Whether an Exit asked for by requester asks nobody anything: the system ends
// the program now, or the session ends an unattended run (NoStop). Unsaved work
// then goes into a recovery copy (recovery_copy.h) instead of a question.
bool ExitAsksNobody(Requester by);

// The File menu's handler: protects unsaved work, then runs the command of
// index. kExit: the protection let Exit through and the window unloads itself.
// The question about unsaved changes is asked whenever a person asked for the
// command, also in an unattended run (NoStop), and when an attended run's session
// ends. An Exit that asks nobody (ExitAsksNobody) keeps unsaved work in a
// recovery copy and goes on, also when the copy could not be written.
FileCommandOutcome FileMenuCommand(int index, Requester by = Requester::kPerson);

// A file dropped on the main window or its tree: a project or template file is
// opened, a ".vbp" or ".mak" starts a new project, after the same protection of
// unsaved work as the File menu's Open and New Project; anything else is ignored.
void DropFile(const std::string& path);

// Starts a project from a Visual Basic project file (".vbp", ".mak") or a binary
// VB data file; an empty name asks for one. Returns loaded::kNothing (nothing
// changed), kVBProject or kVBData. A file of another kind, or one that names no
// form, module or class, is refused with a message (kNothing). A new project starts from the default template
// when a project was loaded before, else from the template in use.
int32_t NewProject(const std::string& fileName);

// The project file name of a project's FileNames[1]: a project never saved
// carries the name it proposes behind a "%", which is taken off. Never fails.
std::string ProjectFileName(const std::string& name);

// Opens a project file (1 when it was read as a project; 0 when it was not, and
// then nothing changed). A template file is read as Load Template reads it (2).
int32_t LoadFile(const std::string& fileName);

// Reads a template file into the data in use, as the Load Template command does:
// 2 when read; 0 leaves everything as it was.
int32_t LoadTemplateFile(const std::string& fileName);

// Brings the window in line with a newly loaded project; source loaded::kVBData
// copies the stored analysis into the live analysis tables.
void PostFileLoadTasks(int32_t source);

// Finds the newest code file of the project (once per loaded project) and sets
// AnalysisParameters(32) when it is newer than the last analysis.
void SetNewestFile();

}  // namespace kelm
