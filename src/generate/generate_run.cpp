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

#include "core/files.h"
#include "core/plain_names.h"
#include "generate/genstate.h"
#include "generate/helpproject.h"
#include "platform/channels.h"
#include "platform/cp1252.h"
#include "platform/errors.h"
#include "platform/file_sync.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "platform/temporary_names.h"
#include "template/records.h"

namespace kelm {

namespace {

namespace fs = std::filesystem;

constexpr const char* kHpj = ".hpj";
constexpr const char* kRtf = ".rtf";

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

void RemoveStagingFile(const std::string& path) {
  std::error_code ec;
  fs::remove(platform::FsPath(path), ec);
}

bool IsRegularStagingFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(platform::FsPath(path), ec);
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

void OutputStaging::CheckNotStaged(const std::string& finalPath) const {
  // Two channels of one run never write one file.
  for (const StagedFile& entry : files_)
    if (SameFileOnWindows(entry.finalPath, finalPath))
      Raise(err::kFileAlreadyOpen, platform::PathInMessage(GetFileNamePart(finalPath)) + " names the same file as " +
                                       platform::PathInMessage(GetFileNamePart(entry.finalPath)) +
                                       ", already an output file of this run");
}

std::string OutputStaging::Open(int number, const std::string& finalPath) {
  CheckNotStaged(finalPath);
  platform::TemporaryFile file;
  platform::OpenTemporaryChannel(number, finalPath, file);
  files_.push_back({finalPath, std::move(file)});
  return files_.back().file.Path();
}

void OutputStaging::Discard() { files_.clear(); }

bool OutputStaging::Commit(const std::vector<std::string>& stale, std::string& failed) {
  // The new files reach the disk first. Then every file that goes away or gets
  // replaced is set aside, and the new files take their names; a step that fails
  // puts back what was done. Only files the run wrote replace or remove anything.
  std::vector<const StagedFile*> written;
  for (const StagedFile& entry : files_)
    if (entry.file.Stands()) written.push_back(&entry);
  for (const StagedFile* entry : written) {
    if (!CommitStepAllowed(true) || !platform::SyncFile(entry->file.Path())) {
      failed = entry->finalPath;
      Discard();
      return false;
    }
  }
  std::vector<std::string> aside;
  for (const StagedFile* entry : written) aside.push_back(entry->finalPath);
  for (const std::string& f : stale)
    if (std::find(aside.begin(), aside.end(), f) == aside.end()) aside.push_back(f);
  std::vector<std::pair<std::string, std::string>> moved;  // original, copy
  std::vector<std::string> placed;
  std::error_code ec;
  const auto undo = [&](const std::string& path) {
    failed = path;
    for (const std::string& f : placed) RemoveStagingFile(f);
    for (const auto& [original, copy] : moved) platform::RenameTemporary(copy, original, ec);
    Discard();
    return false;
  };
  for (const std::string& f : aside) {
    if (!IsRegularStagingFile(f)) continue;
    std::string copy;
    if (!CommitStepAllowed(true) || !platform::SetAsideFile(f, copy, ec)) return undo(f);
    moved.emplace_back(f, copy);
  }
  for (const StagedFile* entry : written) {
    if (!CommitStepAllowed(true) || !platform::RenameTemporary(entry->file.Path(), entry->finalPath, ec))
      return undo(entry->finalPath);
    placed.push_back(entry->finalPath);
  }
  std::vector<std::string> folders;
  for (const std::string& f : aside)
    if (std::find(folders.begin(), folders.end(), GetPathPart(f, 1)) == folders.end())
      folders.push_back(GetPathPart(f, 1));
  for (const std::string& folder : folders) platform::SyncFolder(platform::FsPath(folder));
  for (const auto& entry : moved) {
    CommitStepAllowed(false);
    platform::RemoveTemporary(entry.second);
  }
  files_.clear();
  return true;
}

void OpenStagedOutput(int number, const std::string& finalPath) {
  if (OutputStaging* staging = ActiveStaging())
    staging->Open(number, finalPath);
  else
    platform::OpenChannel(number, finalPath, platform::FileMode::Output);
}

void CheckStagedOutput(const std::string& finalPath) {
  if (const OutputStaging* staging = ActiveStaging()) staging->CheckNotStaged(finalPath);
}

RecoveredOutput RecoverInterruptedOutput(const std::string& folder) {
  platform::TemporaryCleanup cleanup = platform::RemoveTemporaries(folder);
  return {std::move(cleanup.restored), std::move(cleanup.notRestored), std::move(cleanup.copy)};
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
