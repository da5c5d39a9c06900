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

#include "core/files.h"
#include "generate/genstate.h"
#include "generate/helpproject.h"
#include "template/records.h"

namespace kelm {

namespace {

constexpr const char* kHpj = ".hpj";

bool EndsWithNoCase(const std::string& text, const std::string& end) {
  if (text.size() < end.size()) return false;
  return std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                    [](char e, char t) { return std::tolower(static_cast<unsigned char>(t)) == e; });
}

// A plain file name: no folder part, not "." or "..".
bool PlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos;
}

SectionPicker& InstalledPicker() {
  static SectionPicker picker;
  return picker;
}

}  // namespace

std::string HelpProjectPath(const std::string& path) {
  return EndsWithNoCase(path, kHpj) ? path : path + kHpj;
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

bool DeleteRunOutput(const std::vector<std::string>& files, std::string& failed) {
  for (const std::string& f : files) {
    std::error_code ec;
    const std::filesystem::path p(f);
    if (!std::filesystem::is_regular_file(p, ec)) continue;
    if (!std::filesystem::remove(p, ec) || ec) {
      failed = f;
      return false;
    }
  }
  return true;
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
