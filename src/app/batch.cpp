// The Batch menu: collecting a list of projects and analysing them in turn.
#include "app/batch.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <optional>

#include "analysis/project_reader.h"
#include "analysis/project_state.h"
#include "analysis/tables.h"
#include "app/analyze.h"
#include "app/filechooser.h"
#include "app/mainwindow.h"
#include "app/status_window.h"
#include "app/system_end.h"
#include "core/files.h"
#include "core/lexers.h"
#include "core/shell.h"
#include "platform/channels.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "platform/vbrt.h"
#include "template/records.h"

namespace kelm {

namespace {

using namespace batchmenu;

constexpr const char* kBatchProc = "mnuBatch_Click";
constexpr int kTabWidth = 8;

struct BatchMenuItem {
  int index;
  const char* caption;
  const char* shortcut;
};
constexpr BatchMenuItem kBatchItems[] = {
    {kProcess, "&Process ", "Ctrl+Z"},
    {kProcessDirectory, "Process All in &Directory...", ""},
    {kProcessListFile, "Process All in &List File...", "Ctrl+I"},
};


std::string QuotedPath(const std::string& path) {
  return path.find(' ') == std::string::npos ? path : "\"" + path + "\"";
}

// "19-Jun-01 03:05 PM": the date and time of the debug log's batch lines.
std::string DateAndTime(double now) {
  return vb::FormatDate(now, "Medium Date") + " " + vb::FormatDate(now, "Medium Time");
}

bool IsProjectFileName(const std::string& name) {
  if (name.size() < 4) return false;
  const std::string_view last4 = std::string_view(name).substr(name.size() - 4);
  return cp1252::EqualsNoCase(last4, ".vbp") || cp1252::EqualsNoCase(last4, ".mak");
}

// Reads the project and runs the analysis driver on it.
void AnalyseProject(const std::string& path) {
  VBProjectRec& project = CurrentData.Project.Project;
  project.File.FullPath = path;
  ProcessingProject.File.FullPath = path;
  if (!GetVBProject(project, CurrentData.Project.Files)) return;
  BoogaBoogaBooga();
  if (CurrentSettings().General[gen::DebugMode] > 1) WriteDebugLog("");
}

QPushButton* GenerateButton() { return MainForm ? MainForm->findChild<QPushButton*>("cmd(1)") : nullptr; }

}  // namespace

void BuildBatchMenu(QMenuBar* bar) {
  if (!bar) return;
  QMenu* menu = bar->addMenu("&Batch");
  menu->setObjectName("mnuBatchMenu");
  for (const BatchMenuItem& item : kBatchItems) {
    QAction* a = menu->addAction(QString::fromLatin1(item.caption));
    a->setObjectName(QString("mnuBatch(%1)").arg(item.index));
    if (*item.shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
    const int index = item.index;
    QObject::connect(a, &QAction::triggered, menu, [index] { BatchMenuClick(index); });
  }
  // Nothing in the program shows or enables the menu.
  menu->setEnabled(false);
  menu->menuAction()->setVisible(false);
  menu->menuAction()->setEnabled(false);
}

std::vector<std::string> BatchTokens(const std::string& line) {
  std::vector<std::string> tokens;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ') {
      ++i;
      continue;
    }
    std::string token;
    if (line[i] == '"') {
      size_t end = line.find('"', i + 1);
      if (end == std::string::npos) end = line.size();
      token = line.substr(i + 1, end - i - 1);
      i = end + 1;
    } else {
      size_t end = line.find(' ', i);
      if (end == std::string::npos) end = line.size();
      token = line.substr(i, end - i);
      i = end;
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

std::vector<std::string> ReadBatchListFile(const std::string& file) {
  std::vector<std::string> list;
  std::string bytes;
  if (!platform::ReadWholeFile(file, bytes)) return list;
  size_t from = 0;
  while (from < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", from);
    if (end == std::string::npos) end = bytes.size();
    const std::string line = vb::Trim(ExpandTabs(bytes.substr(from, end - from), kTabWidth));
    from = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    if (line.empty()) continue;
    const std::vector<std::string> tokens = BatchTokens(line);
    if (!tokens.empty() && FileExists(tokens[0])) list.push_back(line);
  }
  return list;
}

std::vector<std::string> ProjectsInFolder(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(platform::FsPath(folder), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    const std::string name = platform::FromFsPath(it->path().filename());
    if (it->is_regular_file(typeError) && IsProjectFileName(name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return cp1252::CompareNoCase(a, b) < 0; });
  std::vector<std::string> list;
  for (const std::string& name : names) list.push_back(QuotedPath(AddBackslash(RemoveBackslash(folder)) + name));
  return list;
}

void RunBatch(const std::vector<std::string>& list, const std::string& listName, const BatchProjectRun& runArg) {
  const BatchProjectRun run = runArg ? runArg : BatchProjectRun(AnalyseProject);
  Steps steps(kBatchProc);
  // The loaded project stays as it is: the batch analyses into the data in use.
  const TemplateData kept = CurrentData;
  const std::optional<AnalysisBackup> tables = BackUpAnalysis(CurrentData.Project.Project, CurrentData.Project.Files);
  const bool generateWasOn = GenerateButton() && GenerateButton()->isEnabled();
  steps.Run([&] {
    BatchRunning = true;
    if (MainForm) MainForm->hide();
  }) && steps.Run([&] {
    if (CurrentSettings().General[gen::DebugMode] != 0)
      WriteDebugLog("Begin batch " + listName + " @ " + DateAndTime(platform::Now()));
  });
  for (const std::string& entry : list) {
    if (steps.Aborted()) break;
    bool stop = false;
    steps.Run([&] {
      if (CurrentSettings().General[gen::DebugMode] > 1)
        WriteDebugLog("Begin " + BatchTokens(entry).front() + " @ " + vb::FormatDate(platform::Now(), "Medium Time"));
    }) && steps.Run([&] {
      const std::vector<std::string> tokens = BatchTokens(entry);
      for (size_t t = 1; t < tokens.size() && t <= 2; ++t)
        if (cp1252::FindNoCase(tokens[t], "%Project%") == std::string::npos) ValidatePathSpec(tokens[t], false);
    }) && steps.Run([&] { run(BatchTokens(entry).front()); }) && steps.Run([&] {
      WaitMS(10);
      if (!CancelFlag) return;
      // The program asked to end stops the batch.
      if (EndRequested()) {
        stop = true;
        return;
      }
      if (CurrentSettings().General[gen::NoStop] != 0) {
        CancelFlag = false;
        return;
      }
      if (platform::MsgBox("Cancel batch?", platform::mb::kYesNo | platform::mb::kQuestion, kProductTitle) ==
          platform::mb::kYes)
        stop = true;
      else
        CancelFlag = false;
    });
    if (stop) break;
  }
  RunStep(kBatchProc, [&] {
    if (CurrentSettings().General[gen::DebugMode] != 0) WriteDebugLog("End batch " + listName + " @ " + DateAndTime(platform::Now()));
  });
  BatchRunning = false;
  CancelFlag = false;
  CurrentData = kept;
  if (tables) RestoreAnalysis(*tables, CurrentData.Project.Project, CurrentData.Project.Files);
  RunStep(kBatchProc, [&] {
    UnloadStatusWindow();
    if (!MainForm) return;
    MainForm->EnableGenerate(generateWasOn);
    if (MainForm->isMinimized())
      MainForm->showNormal();
    else
      MainForm->show();
  });
}

void BatchMenuClick(int index) {
  std::vector<std::string> list;
  std::string listName;
  bool go = false;
  RunStep(kBatchProc, [&] {
    switch (index) {
      case kProcess: {
        const std::string& project = CurrentData.Project.Project.File.FullPath;
        if (LoadState != loadstate::kProject || project.empty()) return;
        list.push_back(QuotedPath(project));
        listName = project;
        break;
      }
      case kProcessListFile: {
        const std::string file = Kelm_GetDirOrFile(-6);
        if (file.empty()) return;
        {
          platform::BusyCursor busy;
          list = ReadBatchListFile(file);
        }
        listName = file;
        if (list.empty()) {
          platform::MsgBox(platform::PathInMessage(file) + " contains no valid VB projects.", platform::mb::kCritical,
                           kProductTitle);
          return;
        }
        break;
      }
      case kProcessDirectory: {
        // Any file of the folder, or the folder itself, names it.
        std::string chosen = Kelm_GetDirOrFile(6);
        if (chosen.empty()) return;
        const std::string folder = DirExists(chosen) && !FileExists(chosen) ? chosen : GetPathPart(chosen, 1);
        list = ProjectsInFolder(folder);
        listName = folder;
        if (list.empty()) {
          platform::MsgBox(platform::PathInMessage(folder) + " contains no valid VB projects.", platform::mb::kCritical,
                           kProductTitle);
          return;
        }
        break;
      }
      default: return;
    }
    go = true;
  });
  if (go) RunBatch(list, listName);
}

}  // namespace kelm
