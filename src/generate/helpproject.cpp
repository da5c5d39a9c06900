#include "generate/helpproject.h"

#include <algorithm>
#include <cerrno>
#include <functional>

#include "core/files.h"
#include "core/plain_names.h"
#include "core/shell.h"
#include "generate/enumerations.h"
#include "generate/genstate.h"
#include "generate/project_view.h"
#include "generate/run_stop.h"
#include "generate/textlang.h"
#include "generate/topics.h"
#include "platform/channels.h"
#include "platform/cp1252.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/syscolors.h"
#include "platform/vbrt.h"

namespace kelm {
namespace {

std::string HelpText(int index) {
  EnumX empty;
  return ExpandedText(CurrentData.Settings.Output.HPJText[static_cast<size_t>(index)], empty);
}

// "(r,g,b)" of a colour of the [Windows] line; "" for none and for a system colour.
std::string WindowColor(int32_t color) {
  if (color <= 0 || color > 16777214) return {};
  return "(" + std::to_string(color % 256) + "," + std::to_string((color / 256) % 256) + "," +
         std::to_string((color / 65536) % 256) + ")";
}

// The path up to and including the last "." of the file name; a name without
// one gets it added, so the derived names never climb into a folder name.
std::string BaseWithDot(const std::string& hpjPath) {
  const size_t slash = hpjPath.find_last_of("/\\");
  const size_t dot = hpjPath.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return hpjPath + ".";
  return hpjPath.substr(0, dot + 1);
}

// Writes the lines of a text file under the error routine; the file is closed on
// every path. False when it could not be opened, a step was aborted, or a write
// failed (then, as when its last bytes did not reach the disk, told once with
// the system's reason and the run stopped).
bool WriteLines(const char* proc, const std::string& path, const std::vector<std::function<void(int)>>& steps,
                RunStop* stop) {
  RunStop unused;
  RunStop& told = stop ? *stop : unused;
  const int f = OpenRunOutput(path, proc, told);
  if (f == 0) return false;  // told
  Steps run(proc);
  int failedWrite = 0;  // the system's reason of the write that failed
  for (const auto& step : steps) {
    const bool went = run.Run([&] {
      try {
        step(f);
      } catch (const platform::FileError& e) {
        failedWrite = e.SystemError() != 0 ? e.SystemError() : EIO;
      }
    });
    if (!went || failedWrite != 0) break;
  }
  int closeError = 0;
  const bool closed = platform::CloseChannel(f, &closeError);
  if (failedWrite != 0) {
    ReportFailedWrite(path, failedWrite, proc, told);
    return false;
  }
  if (!closed) {
    if (!run.Aborted()) ReportFailedWrite(path, closeError, proc, told);
    return false;
  }
  return !run.Aborted();
}

}  // namespace

std::vector<std::string> HelpProjectFileList(const std::string& hpjPath) {
  std::vector<std::string> files;
  std::string bytes;
  if (!platform::ReadWholeFile(hpjPath, bytes)) return files;
  bool inFiles = false;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    const std::string line = vb::Trim(std::string_view(bytes).substr(start, end - start));
    start = end + 1;
    if (!line.empty() && line.front() == '[')
      inFiles = cp1252::EqualsNoCase(line, "[Files]");
    else if (inFiles && !line.empty())
      files.push_back(line);
  }
  return files;
}

int32_t LastOutputFile() {
  const DocumentLayout& l = CurrentData.Layout;
  return std::max(1, std::min(l.LastRTFOutputFile, UpperBound(l.RTFFiles)));
}

int32_t SectionOutputFile(int32_t section) {
  const DocSection* s = SectionAt(section);
  if (GenerationMode != kHypertext || !s || s->RTFFile < 1 || s->RTFFile > LastOutputFile()) return 1;
  // A file whose name the rule for output names does not allow, or that the run
  // refused, is no output file.
  if (!OutputFileNameProblem(CurrentData.Layout.RTFFiles[static_cast<size_t>(s->RTFFile)].FileName).empty() ||
      std::find(RefusedOutputFiles.begin(), RefusedOutputFiles.end(), s->RTFFile) != RefusedOutputFiles.end())
    return 1;
  return s->RTFFile;
}

bool Write_HPJFile(const std::string& hpjPath, int32_t contentsTopic, RunStop* stop) {
  using platform::PrintLine;
  const OutputOptions& o = CurrentData.Settings.Output;
  const DocumentLayout& layout = CurrentData.Layout;
  std::vector<std::function<void(int)>> steps = {
      [](int f) { PrintLine(f, "[Options]"); },
      [](int f) { PrintLine(f, "ErrorLog=Help.Err"); },
      [contentsTopic](int f) {
        const HelpTopic* t = TopicAt(contentsTopic);
        PrintLine(f, "Contents = " + (contentsTopic != 0 && t ? t->ContextString : std::string()));
      },
      [&o](int f) {
        if (o.HPJFlags[hpj::Compression] != 0) PrintLine(f, "COMPRESS = 12 Hall Zeck");
      },
      [](int f) { PrintLine(f, "TITLE=" + HelpText(0)); },
      [](int f) {
        if (std::string v = HelpText(1); !v.empty()) PrintLine(f, "COPYRIGHT=" + v);
      },
      [](int f) {
        if (std::string v = HelpText(2); !v.empty()) PrintLine(f, "CITATION=" + v);
      },
      [](int f) {
        const std::string& setting = CurrentData.Settings.Paths[path::Bitmaps];
        if (setting.empty()) return;
        const FileSpec& project = view::State().Project.File;
        const std::string folder = DealiasedTargetDir(project.Directory, project.BaseName, setting);
        if (!folder.empty() && DirExists(folder)) PrintLine(f, "BMROOT=" + folder);
      },
      [](int f) { PrintLine(f, "[Windows]"); },
      [&o](int f) {
        PrintLine(f, "main=,,," + WindowColor(o.HPJFlags[hpj::WindowColor]) + "," +
                         WindowColor(o.HPJFlags[hpj::BannerColor]) + ",0");
      },
      [](int f) { PrintLine(f, "[Files]"); },
      [&layout](int f) {
        const int32_t last = LastOutputFile();
        const int32_t records = std::min(layout.NumRTFFiles, UpperBound(layout.RTFFiles));
        for (int32_t i = 1; i <= records; ++i) {
          const RTFFile& file = layout.RTFFiles[static_cast<size_t>(i)];
          if (!IsPlainFileName(file.FileName)) continue;  // refused: never written
          bool listed = i > last;
          // An output file is listed when a section of this run writes to it and
          // the run has it open (one that could not be opened is not written).
          for (int32_t s = 1; s <= SectionUpperBound() && !listed && file.FileNumber != 0; ++s)
            listed = SectionAt(s)->Include.Selected != 0 && SectionOutputFile(s) == i;
          if (listed) PrintLine(f, file.FullPath);
        }
      },
      [](int f) { PrintLine(f, "[CONFIG]"); },
      [](int f) { PrintLine(f, "BrowseButtons()"); },
  };
  return WriteLines("Write_HPJFile", hpjPath, steps, stop);
}

bool Write_CNTFile(const std::string& hpjPath, RunStop* stop) {
  using platform::PrintLine;
  const std::string base = BaseWithDot(hpjPath);
  const std::string helpName = GetFileNamePart(base + "hlp");
  std::vector<std::function<void(int)>> steps = {
      [&helpName](int f) { PrintLine(f, ":Base " + helpName); },
      [](int f) { PrintLine(f, ":Title " + HelpText(0)); },
      [&helpName](int f) {
        for (int32_t i = 1; i <= NumHelpTopics; ++i) {
          const HelpTopic& t = *TopicAt(i);
          if (t.Title.empty()) continue;
          const std::string line = "2 " + t.Title + "=" + t.ContextString + "@" + helpName;
          const HelpTopic* before = TopicAt(i - 1);
          if (!before || before->SectionIndex != t.SectionIndex) {
            PrintLine(f, "1 " + t.Title);
            PrintLine(f, line);
          } else if (!(t.SectionIndex == -1 && t.Title.rfind("Contents (", 0) == 0)) {
            PrintLine(f, line);
          }
        }
      },
  };
  return WriteLines("Write_CNTFile", base + "cnt", steps, stop);
}

}  // namespace kelm
