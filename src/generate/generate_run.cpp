// The file work around a generation run: names, old output, picker hook, tools.
#include "generate/generate_run.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "core/files.h"
#include "generate/genstate.h"
#include "platform/cp1252.h"
#include "generate/helpproject.h"
#include "template/records.h"

namespace kelm {

namespace {

constexpr const char* kHpj = ".hpj";


// A plain file name: no folder part, not "." or "..".
bool PlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos;
}

SectionPicker& InstalledPicker() {
  static SectionPicker picker;
  return picker;
}

OutputStaging*& ActiveStaging() {
  static OutputStaging* active = nullptr;
  return active;
}

int& RenamesBeforeFault() {
  static int n = 0;
  return n;
}

// A name beside path that no file holds yet: ".~name.pid.n.tag".
std::string FreeNameBeside(const std::string& path, const char* tag) {
  const std::filesystem::path p(path);
  std::error_code ec;
  for (int n = 0;; ++n) {
    std::filesystem::path candidate = p.parent_path() / (".~" + p.filename().string() + "." +
                                                         std::to_string(getpid()) + "." + std::to_string(n) + tag);
    if (!std::filesystem::exists(candidate, ec)) return candidate.string();
  }
}

bool RenameForStaging(const std::string& from, const std::string& to, bool counted) {
  if (counted && RenamesBeforeFault() > 0 && --RenamesBeforeFault() == 0) return false;
  std::error_code ec;
  std::filesystem::rename(from, to, ec);
  return !ec;
}

void RemoveStagingFile(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

}  // namespace

std::string HelpProjectPath(const std::string& path) {
  return cp1252::EndsWithNoCase(path, kHpj) ? path : path + kHpj;
}

std::string HelpSibling(const std::string& hpjPath, const char* ext) {
  return hpjPath.substr(0, hpjPath.size() - 3) + ext;
}

std::vector<std::string> FilesThisRunWrites(int32_t mode, const std::string& output) {
  std::vector<std::string> files;
  const std::string folder = AddBackslash(GetPathPart(output, 1));
  const std::string first = GetFileNamePart(output);
  if (mode == kHypertext) {
    files.push_back(output);
    files.push_back(HelpSibling(output, "cnt"));
    files.push_back(HelpSibling(output, "rtf"));
    const DocumentLayout& layout = CurrentData.Layout;
    const int32_t last = LastOutputFile();
    for (int32_t i = 2; i <= last && i < static_cast<int32_t>(layout.RTFFiles.size()); ++i) {
      const std::string& name = layout.RTFFiles[static_cast<size_t>(i)].FileName;
      if (PlainName(name)) files.push_back(folder + name);
    }
  } else if (PlainName(first)) {
    files.push_back(output);
  }
  return files;
}

OutputStaging::OutputStaging() : previous_(ActiveStaging()) { ActiveStaging() = this; }

OutputStaging::~OutputStaging() {
  Discard();
  ActiveStaging() = previous_;
}

std::string OutputStaging::Staged(const std::string& finalPath) {
  for (const auto& [target, temp] : files_)
    if (target == finalPath) return temp;
  files_.emplace_back(finalPath, FreeNameBeside(finalPath, ".new"));
  return files_.back().second;
}

void OutputStaging::Discard() {
  for (const auto& entry : files_) RemoveStagingFile(entry.second);
  files_.clear();
}

bool OutputStaging::Commit(const std::vector<std::string>& previous, std::string& failed) {
  // First every file that goes away or gets replaced is set aside, then the new
  // files take their names; a step that fails puts back what was done.
  std::vector<std::string> aside;
  for (const auto& entry : files_) aside.push_back(entry.first);
  for (const std::string& f : previous)
    if (std::find(aside.begin(), aside.end(), f) == aside.end()) aside.push_back(f);
  std::vector<std::pair<std::string, std::string>> moved;  // original, backup
  std::vector<std::string> placed;
  const auto undo = [&](const std::string& path) {
    failed = path;
    for (const std::string& f : placed) RemoveStagingFile(f);
    for (const auto& [original, backup] : moved) RenameForStaging(backup, original, false);
    Discard();
    return false;
  };
  std::error_code ec;
  for (const std::string& f : aside) {
    if (!std::filesystem::is_regular_file(f, ec)) continue;
    const std::string backup = FreeNameBeside(f, ".old");
    if (!RenameForStaging(f, backup, true)) return undo(f);
    moved.emplace_back(f, backup);
  }
  for (const auto& [target, temp] : files_) {
    if (!std::filesystem::is_regular_file(temp, ec)) continue;
    if (!RenameForStaging(temp, target, true)) return undo(target);
    placed.push_back(target);
  }
  for (const auto& entry : moved) RemoveStagingFile(entry.second);
  files_.clear();
  return true;
}

std::string StagedOutputPath(const std::string& finalPath) {
  OutputStaging* staging = ActiveStaging();
  return staging ? staging->Staged(finalPath) : finalPath;
}

void SetStagingRenameFaultForTests(int n) { RenamesBeforeFault() = n > 0 ? n : 0; }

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
