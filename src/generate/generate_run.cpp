// The file work around a generation run: names, old output, picker hook, tools.
#include "generate/generate_run.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "core/files.h"
#include "core/plain_names.h"
#include "generate/genstate.h"
#include "generate/helpproject.h"
#include "platform/cp1252.h"
#include "platform/errors.h"
#include "platform/file_sync.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "template/records.h"

namespace kelm {

namespace {

namespace fs = std::filesystem;

constexpr const char* kHpj = ".hpj";
constexpr const char* kRtf = ".rtf";
// The names of a staging's files beside NAME: ".~NAME.PID.N" and one of the tags.
constexpr const char* kTempPrefix = ".~";
constexpr const char* kNewTag = ".new";  // the file a run writes
constexpr const char* kOldTag = ".old";  // the file it replaces, set aside

SectionPicker& InstalledPicker() {
  static SectionPicker picker;
  return picker;
}

OutputStaging*& ActiveStaging() {
  static OutputStaging* active = nullptr;
  return active;
}

struct StagingFaultState {
  int stepsLeft = 0;
  StagingFault kind = StagingFault::Fail;
};
StagingFaultState& StagingFaultNow() {
  static StagingFaultState fault;
  return fault;
}

// Counts a step of a commit for the fault set for tests; false when the step is
// to fail. mayFail: the step is a flush or a rename (a removal cannot fail).
bool CommitStepAllowed(bool mayFail) {
  StagingFaultState& fault = StagingFaultNow();
  if (fault.stepsLeft == 0 || (!mayFail && fault.kind == StagingFault::Fail)) return true;
  if (--fault.stepsLeft > 0) return true;
  if (fault.kind == StagingFault::Kill) ::raise(SIGKILL);
  return false;
}

// A name beside path that no file holds yet: ".~name.pid.n.tag".
std::string FreeNameBeside(const std::string& path, const char* tag) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string stem = folder + kTempPrefix + GetFileNamePart(path) + "." + std::to_string(getpid()) + ".";
  std::error_code ec;
  for (int n = 0;; ++n) {
    std::string candidate = stem + std::to_string(n) + tag;
    if (!fs::exists(fs::symlink_status(platform::FsPath(candidate), ec))) return candidate;
  }
}

bool RenameStagingFile(const std::string& from, const std::string& to) {
  std::error_code ec;
  return platform::RenameFile(platform::FsPath(from), platform::FsPath(to), ec);
}

void RemoveStagingFile(const std::string& path) {
  std::error_code ec;
  fs::remove(platform::FsPath(path), ec);
}

bool IsRegularStagingFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(platform::FsPath(path), ec);
}

// A decimal number of digits only; -1 for anything else.
int64_t StagingNameNumber(const std::string& text) {
  if (text.empty() || text.size() > 9) return -1;
  int64_t v = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

// A staging file's parts: the name of the file it stands beside, the process
// that made it and whether it is a set-aside copy. False for any other name.
bool ParseStagingName(const std::string& file, std::string& name, pid_t& pid, bool& old) {
  const bool isNew = file.ends_with(kNewTag);
  old = !isNew && file.ends_with(kOldTag);
  const size_t prefix = std::string_view(kTempPrefix).size();
  const size_t affixes = prefix + std::string_view(kNewTag).size();
  if (!file.starts_with(kTempPrefix) || (!isNew && !old) || file.size() <= affixes) return false;
  const std::string middle = file.substr(prefix, file.size() - affixes);  // NAME.PID.N
  const size_t dotN = middle.rfind('.');
  if (dotN == std::string::npos || dotN == 0 || StagingNameNumber(middle.substr(dotN + 1)) < 0) return false;
  const size_t dotPid = middle.rfind('.', dotN - 1);
  if (dotPid == std::string::npos) return false;
  const int64_t number = StagingNameNumber(middle.substr(dotPid + 1, dotN - dotPid - 1));
  name = middle.substr(0, dotPid);
  pid = static_cast<pid_t>(number);
  return number > 0 && IsPlainFileName(name);
}

// Whether the process that made a staging file may still be writing: another
// process that runs. This process has no staging alive while it cleans up.
bool StagingProcessRunning(pid_t pid) {
  if (pid == getpid()) return ActiveStaging() != nullptr;
  return platform::ProcessMayBeRunning(pid);
}

}  // namespace

namespace {
// The path with its file name in its Windows form, followed by ext unless that
// form ends in it (any case).
std::string PathWithExtension(const std::string& path, const char* ext) {
  const size_t slash = path.rfind('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  const std::string named = path.substr(0, start) + WindowsFileName(std::string_view(path).substr(start));
  return cp1252::EndsWithNoCase(named, ext) ? named : named + ext;
}
}  // namespace

std::string HelpProjectPath(const std::string& path) { return PathWithExtension(path, kHpj); }

std::string DocumentOutputPath(const std::string& path) { return PathWithExtension(path, kRtf); }

std::string HelpSibling(const std::string& hpjPath, const char* ext) {
  return hpjPath.substr(0, hpjPath.size() - 3) + ext;
}

std::vector<std::string> HelpRunOwnFiles(const std::string& output) {
  const std::string hpj = HelpProjectPath(output);
  std::vector<std::string> names;
  for (const char* ext : {"hpj", "rtf", "cnt"}) names.push_back(GetFileNamePart(HelpSibling(hpj, ext)));
  return names;
}

OutputCollision FindOutputCollision(int32_t mode, const std::string& output) {
  if (mode != kHypertext) return {};
  const DocumentLayout& layout = CurrentData.Layout;
  const int32_t last = LastOutputFile();
  for (const std::string& own : HelpRunOwnFiles(output)) {
    for (int32_t i = 2; i <= last; ++i) {
      const std::string& name = layout.RTFFiles[static_cast<size_t>(i)].FileName;
      if (OutputFileNameProblem(name).empty() && SameFileOnWindows(TemplateNameOnDisk(name), own)) return {i, own};
    }
  }
  return {};
}

std::vector<std::string> StaleOutputFiles(int32_t mode, const std::string& output) {
  std::vector<std::string> stale;
  if (mode != kHypertext) return stale;
  const std::string folder = AddBackslash(GetPathPart(output, 1));
  std::vector<std::string> names{GetFileNamePart(HelpSibling(output, "rtf"))};
  const DocumentLayout& layout = CurrentData.Layout;
  const int32_t last = LastOutputFile();
  // Only the files this run writes: a name the run refused is none of them.
  for (int32_t i = 2; i <= last; ++i) {
    const std::string& name = layout.RTFFiles[static_cast<size_t>(i)].FileName;
    if (OutputFileNameProblem(name).empty() &&
        std::find(RefusedOutputFiles.begin(), RefusedOutputFiles.end(), i) == RefusedOutputFiles.end())
      names.push_back(TemplateNameOnDisk(name));
  }
  for (const std::string& listed : HelpProjectFileList(output)) {
    if (listed.size() <= folder.size() || listed.compare(0, folder.size(), folder) != 0) continue;
    const std::string name = listed.substr(folder.size());
    if (IsPlainFileName(name) && std::find(names.begin(), names.end(), name) != names.end() &&
        std::find(stale.begin(), stale.end(), listed) == stale.end())
      stale.push_back(listed);
  }
  return stale;
}

OutputStaging::OutputStaging() : previous_(ActiveStaging()) { ActiveStaging() = this; }

OutputStaging::~OutputStaging() {
  Discard();
  ActiveStaging() = previous_;
}

std::string OutputStaging::Staged(const std::string& finalPath) {
  // Two channels of one run never write one file.
  for (const auto& entry : files_)
    if (SameFileOnWindows(entry.first, finalPath))
      Raise(err::kFileAlreadyOpen, platform::PathInMessage(GetFileNamePart(finalPath)) + " names the same file as " +
                                       platform::PathInMessage(GetFileNamePart(entry.first)) +
                                       ", already an output file of this run");
  files_.emplace_back(finalPath, FreeNameBeside(finalPath, kNewTag));
  return files_.back().second;
}

void OutputStaging::Discard() {
  for (const auto& entry : files_) RemoveStagingFile(entry.second);
  files_.clear();
}

bool OutputStaging::Commit(const std::vector<std::string>& stale, std::string& failed) {
  // The new files reach the disk first. Then every file that goes away or gets
  // replaced is set aside, and the new files take their names; a step that fails
  // puts back what was done. Only files the run wrote replace or remove anything.
  std::vector<std::pair<std::string, std::string>> written;  // final path, temporary path
  for (const auto& entry : files_)
    if (IsRegularStagingFile(entry.second)) written.push_back(entry);
  for (const auto& [target, temp] : written) {
    if (!CommitStepAllowed(true) || !platform::SyncFile(temp)) {
      failed = target;
      Discard();
      return false;
    }
  }
  std::vector<std::string> aside;
  for (const auto& entry : written) aside.push_back(entry.first);
  for (const std::string& f : stale)
    if (std::find(aside.begin(), aside.end(), f) == aside.end()) aside.push_back(f);
  std::vector<std::pair<std::string, std::string>> moved;  // original, copy
  std::vector<std::string> placed;
  const auto undo = [&](const std::string& path) {
    failed = path;
    for (const std::string& f : placed) RemoveStagingFile(f);
    for (const auto& [original, copy] : moved) RenameStagingFile(copy, original);
    Discard();
    return false;
  };
  for (const std::string& f : aside) {
    if (!IsRegularStagingFile(f)) continue;
    const std::string copy = FreeNameBeside(f, kOldTag);
    if (!CommitStepAllowed(true) || !RenameStagingFile(f, copy)) return undo(f);
    moved.emplace_back(f, copy);
  }
  for (const auto& [target, temp] : written) {
    if (!CommitStepAllowed(true) || !RenameStagingFile(temp, target)) return undo(target);
    placed.push_back(target);
  }
  std::vector<std::string> folders;
  for (const std::string& f : aside)
    if (std::find(folders.begin(), folders.end(), GetPathPart(f, 1)) == folders.end())
      folders.push_back(GetPathPart(f, 1));
  for (const std::string& folder : folders) platform::SyncFolder(platform::FsPath(folder));
  for (const auto& entry : moved) {
    CommitStepAllowed(false);
    RemoveStagingFile(entry.second);
  }
  files_.clear();
  return true;
}

std::string StagedOutputPath(const std::string& finalPath) {
  OutputStaging* staging = ActiveStaging();
  return staging ? staging->Staged(finalPath) : finalPath;
}

RecoveredOutput RecoverInterruptedOutput(const std::string& folder) {
  RecoveredOutput result;
  std::vector<std::pair<std::string, std::string>> copies;  // file, copy
  std::vector<std::string> leftovers;
  std::error_code ec;
  for (fs::directory_iterator it(platform::FsPath(folder), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string file = platform::FromFsPath(it->path().filename());
    std::string name;
    pid_t pid = 0;
    bool old = false;
    if (!ParseStagingName(file, name, pid, old) || StagingProcessRunning(pid)) continue;
    const std::string path = AddBackslash(folder) + file;
    if (old)
      copies.emplace_back(AddBackslash(folder) + name, path);
    else
      leftovers.push_back(path);
  }
  // Copies first: a file set aside and never replaced comes back before anything goes.
  std::sort(copies.begin(), copies.end());
  for (const auto& [original, copy] : copies) {
    if (fs::exists(fs::symlink_status(platform::FsPath(original), ec))) {
      leftovers.push_back(copy);
    } else if (RenameStagingFile(copy, original)) {
      result.restored.push_back(original);
    } else if (result.notRestored.empty()) {
      result.notRestored = original;
      result.copy = copy;
    }
  }
  for (const std::string& f : leftovers) RemoveStagingFile(f);
  if (!copies.empty() || !leftovers.empty()) platform::SyncFolder(platform::FsPath(folder));
  return result;
}

void SetStagingFaultForTests(int n, StagingFault kind) {
  StagingFaultNow().stepsLeft = n > 0 ? n : 0;
  StagingFaultNow().kind = kind;
}

SectionPicker SetSectionPicker(SectionPicker picker) {
  SectionPicker previous = std::move(InstalledPicker());
  InstalledPicker() = std::move(picker);
  return previous;
}

bool PickSections(const std::vector<std::string>& names, std::vector<bool>& ticked) {
  const SectionPicker& picker = InstalledPicker();
  return picker ? picker(names, ticked) : true;
}

std::string ToolExecutable(const std::string& toolSetting) {
  const QStringList parts = QProcess::splitCommand(QString::fromStdString(toolSetting));
  return parts.isEmpty() ? std::string() : parts.front().toStdString();
}

std::string ToolProgram(const std::string& toolSetting) {
  // A bare program name is looked up on the PATH, as a user typing it expects.
  QString program = QString::fromStdString(ToolExecutable(toolSetting));
  if (program.isEmpty()) return {};
  if (!program.contains('/')) program = QStandardPaths::findExecutable(program);
  const QFileInfo exe(program);
  if (program.isEmpty() || !exe.isFile() || !exe.isExecutable()) return {};
  return exe.absoluteFilePath().toStdString();
}

std::vector<std::string> ToolCommand(const std::string& toolSetting, const std::string& outputFile) {
  std::vector<std::string> command;
  for (const QString& part : QProcess::splitCommand(QString::fromStdString(toolSetting)))
    command.push_back(part.toStdString());
  command.push_back(outputFile);
  return command;
}

bool StartPostProcessing(const std::string& toolSetting, const std::string& outputFile,
                         std::function<void(int exitCode, bool crashed)> finished) {
  const std::vector<std::string> command = ToolCommand(toolSetting, outputFile);
  if (command.size() < 2) return false;
  const std::string program = ToolProgram(toolSetting);
  if (program.empty()) return false;
  const QFileInfo exe(QString::fromStdString(program));
  QStringList args;
  for (size_t i = 1; i < command.size(); ++i) args << QString::fromStdString(command[i]);
  auto* process = new QProcess();
  process->setProgram(exe.absoluteFilePath());
  process->setArguments(args);
  QObject::connect(process, &QProcess::finished, process,
                   [process, finished](int code, QProcess::ExitStatus status) {
                     if (finished) finished(code, status == QProcess::CrashExit);
                     process->deleteLater();
                   });
  process->start();
  if (!process->waitForStarted()) {
    delete process;
    return false;
  }
  return true;
}

}  // namespace kelm
