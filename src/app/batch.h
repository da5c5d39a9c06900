// Batch runs: several Visual Basic projects analysed one after another without
// questions, from the "&Batch" menu of the main window (a menu the window keeps
// hidden and disabled).
//
// A batch list holds one entry per project: the project's path, optionally
// followed by up to two folders (blank-separated tokens; a token with blanks is
// quoted). The project loaded in the window, its analysis and its changed flags
// are the same after a batch as before it. Errors go to the common error routine
// under "mnuBatch_Click"; Abort ends the handler.
#pragma once
#include <functional>
#include <string>
#include <vector>

class QMenuBar;

namespace kelm {

// Indexes of the Batch menu (the menu array mnuBatch).
namespace batchmenu {
constexpr int kProcess = 0, kProcessDirectory = 1, kProcessListFile = 2;
}

// Adds the hidden, disabled "&Batch" menu with its entries "mnuBatch(0)" to
// "mnuBatch(2)", each running BatchMenuClick with its index.
void BuildBatchMenu(QMenuBar* bar);

// The Batch menu's handler: collects the list of its entry and runs it.
void BatchMenuClick(int index);

// The tokens of a list line: separated by blanks; a quoted token may hold blanks
// and loses its quotes.
std::vector<std::string> BatchTokens(const std::string& line);

// The entries of a list file: its lines with tabs expanded, empty lines skipped,
// and a line taken only when its first token names an existing file. A file that
// cannot be read gives no entries.
std::vector<std::string> ReadBatchListFile(const std::string& file);

// The ".vbp" and ".mak" files of a folder (any letter case), ordered by name,
// each quoted when it holds a blank.
std::vector<std::string> ProjectsInFolder(const std::string& folder);

// Analyses one project of a batch; the default reads the project and runs the
// analysis driver on it.
using BatchProjectRun = std::function<void(const std::string& projectPath)>;

// Runs a batch list; listName is what the debug log names the batch by. After a
// project that was cancelled, "Cancel batch?" decides whether the rest run
// (unattended runs go on).
void RunBatch(const std::vector<std::string>& list, const std::string& listName, const BatchProjectRun& run = {});

}  // namespace kelm
