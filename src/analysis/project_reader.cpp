// The project file reader.
#include "analysis/project_reader.h"

#include <algorithm>

#include "analysis/file_type_dialog.h"
#include "analysis/ole_refs.h"
#include "analysis/tables.h"
#include "core/errhandl.h"
#include "core/files.h"
#include "core/settings.h"
#include "core/shell.h"
#include "core/source_files.h"
#include "core/utility.h"
#include "platform/channels.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/links.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "platform/vbrt.h"

namespace kelm {

std::array<std::string, 10> FileKindNames;
std::array<std::string, 10> FileKindExtensions;
std::array<std::string, 10> FileKindPlurals;
std::array<std::string, 10> FileKindCompanionExtensions;
std::array<std::string, 71> ProjectKeyNames;
int32_t VB4Platform = 0;

void InitProjectFileTables() {
  FileKindNames = {"All", "Form", "UserControl", "PropPage", "DocObject", "Designer", "Class", "Module", "Control",
                   "Related File"};
  FileKindExtensions = {"", "frm", "ctl", "pag", "dob", "dsr", "cls", "bas", "vbx", ""};
  FileKindCompanionExtensions = {"", ".frx", ".ctx", ".pgx", ".dox", ".dsx", "", "", "", ""};
  for (size_t k = 0; k < FileKindNames.size(); ++k)
    FileKindPlurals[k] = k == 0 ? FileKindNames[k] : FileKindNames[k] + (k == 6 ? "es" : "s");
  RegisterFileTypeDialog();
}

void InitProjectKeyTable() {
  ProjectKeyNames = {"",
                     "Form",
                     "UserControl",
                     "PropertyPage",
                     "UserDocument",
                     "Designer",
                     "Module",
                     "Class",
                     "VBX",
                     "Object",
                     "Reference",
                     "RelatedDoc",
                     "AutoIncrementVer",
                     "Command",
                     "CompatibleEXE",
                     "CondComp",
                     "Description",
                     "DontShowDAOWarning",
                     "ExeName",
                     "HelpContextID",
                     "HelpFile",
                     "IconForm",
                     "MajorVer",
                     "MinorVer",
                     "Name",
                     "Path",
                     "ProjWinShow",
                     "ProjWinSize",
                     "ResFile",
                     "RevisionVer",
                     "ServerSupportFiles",
                     "StartMode",
                     "Title",
                     "VersionComments",
                     "VersionCompanyName",
                     "VersionCompatible",
                     "VersionFileDescription",
                     "VersionLegalCopyright",
                     "VersionProductName",
                     "VersionLegalTrademarks",
                     "Type",
                     "Startup",
                     "RelatedDoc",
                     "CompatibleMode",
                     "CompilationType",
                     "OptimizationType",
                     "FavorPentiumPro(tm)",
                     "CodeViewDebugInfo",
                     "NoAliasing",
                     "BoundsCheck",
                     "OverflowCheck",
                     "FlPointCheck",
                     "FDIVCheck",
                     "UnroundedFP",
                     "Unattended",
                     "ThreadPerObject",
                     "MaxNumberOfThreads",
                     "FullOptimization",
                     "DebugInfo",
                     "CompileSwitches",
                     "LinkerSwitches",
                     "MultiThreaded",
                     "NoControlUpgrade",
                     "DllRestrictions",
                     "DllBaseAddress",
                     "Retained",
                     "DebugStartupOption",
                     "DebugStartupComponent",
                     "ThreadingModel",
                     "RemoveUnusedControlInfo",
                     "OtherSpecs"};
}

namespace {

// Whether a name of path is "." or "..".
bool HasDotNames(std::string_view path) {
  for (size_t start = 0; start <= path.size();) {
    size_t end = path.find(platform::kSep, start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view name = path.substr(start, end - start);
    if (name == "." || name == "..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

void ParseFileSpec(FileSpec& spec) {
  spec.Directory.clear();
  spec.BaseName.clear();
  spec.Extension.clear();
  spec.NameExt.clear();
  spec.Date = 0;
  spec.Size = 0;
  spec.Lines = 0;
  if (spec.FullPath.empty()) return;
  // The file the system opens by a name with "." or "..": out of the folder a link leads to.
  if (HasDotNames(spec.FullPath)) spec.FullPath = platform::OpenedPath(spec.FullPath);
  const char sep = platform::kSep;
  const size_t p = spec.FullPath.find_last_of(sep);
  const size_t n = static_cast<size_t>(std::count(spec.FullPath.begin(), spec.FullPath.end(), sep));
  if (p != std::string::npos) spec.Directory = n == 1 ? spec.FullPath.substr(0, p + 1) : spec.FullPath.substr(0, p);
  spec.NameExt = p == std::string::npos ? spec.FullPath : spec.FullPath.substr(p + 1);
  spec.BaseName = spec.NameExt;
  size_t dot = spec.NameExt.rfind('.');
  if (dot != std::string::npos) {
    spec.Extension = spec.NameExt.substr(dot + 1);
    spec.BaseName = spec.NameExt.substr(0, dot);
  }
  if (FileExists(spec.FullPath)) {
    spec.Date = MyFileDateTime(spec.FullPath);
    spec.Size = static_cast<int32_t>(std::min<int64_t>(MyFileLen(spec.FullPath), INT32_MAX));
  }
}

namespace {

using cp1252::kCrLf;

// Reports a failure of the reader: a message box, or under NoStop the error log.
void ReportFailure(const std::string& message, bool logWhenLogging) {
  Settings& s = CurrentSettings();
  std::string firstLine = message.substr(0, message.find(kCrLf));
  if (s.General[gen::NoStop] != 0) {
    WriteErrorLog(firstLine + kCrLf + "Processing Aborted", -1);
    return;
  }
  if (logWhenLogging && s.General[gen::ErrorLogging] != 0) WriteErrorLog(firstLine, -1);
  if (s.General[gen::BeepBeforeMessages] != 0) platform::Beep();
  platform::MsgBox(message, platform::mb::kCritical, kWhoops);
}

// The first bytes of a file ("" when it cannot be read).
std::string FirstBytes(const std::string& path, size_t count) {
  std::string bytes;
  int f = 0;
  try {
    if (!OpenSourceFile(path, 4, f)) return bytes;
    bytes.resize(count);
    bytes.resize(platform::GetBytes(f, bytes.data(), count));
  } catch (...) {
    bytes.clear();
  }
  platform::CloseChannel(f);
  return bytes;
}

// Lines of the project file (CR LF, LF or CR).
std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < bytes.size()) {
    size_t e = bytes.find_first_of("\r\n", i);
    if (e == std::string::npos) {
      lines.push_back(bytes.substr(i));
      break;
    }
    lines.push_back(bytes.substr(i, e - i));
    i = e + ((bytes[e] == '\r' && e + 1 < bytes.size() && bytes[e + 1] == '\n') ? 2 : 1);
  }
  return lines;
}

// The key's index (1..70) and slot (1, 2).
void MatchKey(const std::string& key, int& index, int& slot) {
  for (int k = 1; k <= 69; ++k) {
    const std::string& name = ProjectKeyNames[static_cast<size_t>(k)];
    if (cp1252::EqualsNoCase(key, name) || cp1252::EqualsNoCase(key, name + "16")) {
      index = k;
      slot = 1;
      return;
    }
    if (cp1252::EqualsNoCase(key, name + "32")) {
      index = k;
      slot = 2;
      return;
    }
  }
  index = 70;
  slot = 1;
}

// The kind mapped to an extension in the settings' map, 0 when none.
int32_t MappedKind(const std::string& extension) {
  for (int32_t i = 1; i <= NumExtAssocs && i < static_cast<int32_t>(FileExtensionMap.size()); ++i) {
    std::string e = FileExtensionMap[static_cast<size_t>(i)].Extension;
    if (!e.empty() && e[0] == '.') e.erase(0, 1);
    if (!e.empty() && cp1252::EqualsNoCase(e, extension)) return FileExtensionMap[static_cast<size_t>(i)].FileKind;
  }
  return -1;
}

// Classifies one file by its extension and first bytes. False when the user
// cancelled the question about an unknown extension.
bool ClassifyFile(VBProjectRec& project, ProjectFileRec& f) {
  std::string head = FirstBytes(f.File.FullPath, 2);
  if (CancelFlag) return false;  // the read was answered Abort
  std::string ext = cp1252::LowerCase(f.File.Extension);
  for (;;) {
    bool text = true;
    if (ext == "frm") {
      f.Kind = fk::Form;
      f.IsFormLike = -1;
      if (!cp1252::EqualsNoCase(head, "VE")) {
        text = false;
      } else if (project.VBVersion == -1) {
        std::string first = FirstBytes(f.File.FullPath, 256);
        size_t blank = first.find(' ');
        std::string after = blank == std::string::npos ? std::string() : vb::Trim(first.substr(blank + 1));
        project.VBVersion = vb::CLngSat(vb::Val(after));
        if (project.VBVersion == 2 && first.find("ClientHeight") != std::string::npos) project.VBVersion = 3;
      }
    } else if (ext == "dob" || ext == "pag" || ext == "ctl") {
      f.Kind = ext == "dob" ? fk::DocObject : ext == "pag" ? fk::PropPage : fk::UserControl;
      f.IsFormLike = -1;
      project.VBVersion = 5;
    } else if (ext == "cls") {
      f.Kind = fk::Class;
      if (project.VBVersion == -1) project.VBVersion = 4;
    } else if (ext == "dsr") {
      f.Kind = fk::Designer;
      if (project.VBVersion == -1) project.VBVersion = 6;
    } else if (ext == "vbx" || ext == "dll" || ext == "ocx") {
      f.Kind = fk::Control;
      text = false;
    } else if (ext == "bas") {
      f.Kind = fk::Module;
      text = head.empty() || static_cast<unsigned char>(head[0]) != 252;
    } else {
      int32_t mapped = MappedKind(ext);
      if (mapped >= 0) {
        ext = FileKindExtensions[static_cast<size_t>(std::clamp(mapped, 0, 9))];
        if (!ext.empty()) continue;
      }
      if (CurrentSettings().General[gen::NoStop] != 0) {
        WriteErrorLog("Non-standard file extension (" + f.File.Extension + "): treated as module", -1);
        ext = "bas";
        continue;
      }
      FileTypeChoice choice = AskFileType(cp1252::LowerCase(f.File.Extension), f.File.NameExt);
      if (!choice.ok) {
        CancelFlag = true;
        return false;
      }
      if (choice.associate) {
        ExtAssocRec entry;
        entry.Extension = cp1252::LowerCase(f.File.Extension);
        entry.FileKind = choice.kind;
        FileExtensionMap.resize(static_cast<size_t>(std::max(NumExtAssocs, 0)) + 1);
        FileExtensionMap.push_back(entry);
        ++NumExtAssocs;
        GetPut_FileExtensionMap(1, CurrentSettings().FilePaths[fpath::SettingsFile]);
      }
      ext = FileKindExtensions[static_cast<size_t>(std::clamp(choice.kind, 0, 9))];
      continue;  // an empty extension asks again
    }
    f.IsText = text ? -1 : 0;
    f.TextFormat = f.IsText;
    return true;
  }
}

std::string OutputExtension(int32_t typeCode) {
  switch (typeCode) {
    case 3: return "dll";
    case 4: return "ocx";
    default: return "exe";
  }
}

struct Reader {
  VBProjectRec& project;
  std::vector<ProjectFileRec>& files;
  std::string folder;  // the project's folder
  bool keySeen = false;

  void AddFile(const std::string& text, const std::string& objectName, int32_t lineNumber) {
    ProjectFileRec f;
    f.File.FullPath = platform::ResolveVBPath(text, folder);
    f.DefTypeMap = DefaultDefTypeMap();
    ParseFileSpec(f.File);
    f.LineNumber = lineNumber;
    f.ObjectName = objectName;
    files.push_back(std::move(f));
    ++project.FileCount;
  }

  void ReadLine(const std::string& line, int32_t lineNumber) {
    size_t eq = line.find('=');
    if (eq == std::string::npos) {
      if (!keySeen && !vb::Trim(line).empty()) AddFile(vb::Trim(line), "", lineNumber);
      return;
    }
    keySeen = true;
    std::string key = line.substr(0, eq);
    std::string value = line.substr(eq + 1);
    int index = 0, slot = 1;
    MatchKey(key, index, slot);
    if (index >= 1 && index <= 8) {
      size_t semi = value.find(';');
      if (semi == std::string::npos) AddFile(vb::Trim(value), "", lineNumber);
      else AddFile(vb::Trim(value.substr(semi + 1)), vb::Trim(value.substr(0, semi)), lineNumber);
    } else if (index == 9 || index == 10) {
      OLERefRec r;
      r.RawLine = value;
      r.LineNumber = lineNumber;
      ParseReferenceLine(r);
      if (index == 9) {
        ObjectRefs.push_back(std::move(r));
        ++project.ObjectCount;
      } else {
        ReferenceRefs.push_back(std::move(r));
        ++project.ReferenceCount;
      }
    } else if (index == 11) {
      RelatedDocRec doc;
      doc.LineNumber = lineNumber;
      doc.File.FullPath = platform::ResolveVBPath(value, folder);
      ParseFileSpec(doc.File);
      RelatedDocs.push_back(std::move(doc));
      ++project.RelatedDocCount;
    } else if (index >= 12 && index <= 69) {
      project.KeyValues[static_cast<size_t>(index)][static_cast<size_t>(slot)] = value;
      project.KeyLines[static_cast<size_t>(index)][static_cast<size_t>(slot)] = lineNumber;
      if (index == pkey::CondComp) {
        std::string list = StripQuotes(value) + ":";
        size_t start = 0;
        for (size_t colon; (colon = list.find(':', start)) != std::string::npos; start = colon + 1) {
          std::string piece = list.substr(start, colon - start);
          std::string name = vb::Trim(piece.substr(0, piece.find('=')));
          if (!name.empty()) IsOnTable(ConditionTable, ConditionCount, name);
        }
      } else if (index == pkey::Startup) {
        project.Startup = StripQuotes(value);
      } else if (index == pkey::Type) {
        if (project.VBVersion == -1) project.VBVersion = 5;
        project.TypeText = value;
        int32_t p = vb::InStrText(1, " Exe OleExe OleDll Control ", " " + value + " ");
        project.TypeCode = p == 5 ? 2 : p == 12 ? 3 : p == 19 ? 4 : 1;
      }
    } else {
      std::string& other = project.KeyValues[pkey::Other][1];
      if (!other.empty()) other += "|";
      other += key + "=" + value;
    }
  }

  // Looks for a missing control file in the Windows, System and project folders.
  void FindControlFile(ProjectFileRec& f) {
    std::string nameExt = f.File.NameExt;
    std::string found;
    for (const std::string& dir : {WindowsDir, SystemDir, folder}) {
      if (dir.empty()) continue;
      std::string candidate = platform::ResolvePathNoCase(nameExt, RemoveBackslash(dir));
      if (FileExists(candidate)) {
        found = candidate;
        break;
      }
    }
    f.File.FullPath = found.empty() ? nameExt : found;
    ParseFileSpec(f.File);
  }
};

bool IsControlExtension(const std::string& ext) {
  return cp1252::EqualsNoCase(ext, "VBX") || cp1252::EqualsNoCase(ext, "DLL") || cp1252::EqualsNoCase(ext, "OCX");
}

}  // namespace

bool GetVBProject(VBProjectRec& project, std::vector<ProjectFileRec>& files) {
  // A read starts afresh: only an Abort answered in it stops it.
  CancelFlag = false;
  CurProjectName.clear();
  ParseFileSpec(project.File);
  const std::string projectPath = project.File.FullPath;
  if (const int why = platform::ReadError(projectPath); why != 0) {
    project.CodeFileCount = 0;
    ReportFailure(platform::PathInMessage(projectPath) + " " +
                      platform::UnreadableWords(projectPath, why, "doesn't exist") + ": Can't continue!",
                  false);
    return false;
  }
  std::string first = FirstBytes(projectPath, 1);
  if (CancelFlag) {
    project.CodeFileCount = 0;
    return false;
  }
  if (!first.empty() && static_cast<unsigned char>(first[0]) == 190) {
    project.CodeFileCount = 0;
    ReportFailure(platform::PathInMessage(projectPath) + " is a VB 1.0 Project." + kCrLf +
                      "You need another version to compress it.",
                  true);
    return false;
  }

  FileSpec spec = project.File;
  project = VBProjectRec{};
  project.File = spec;
  project.VBVersion = -1;
  project.File.Lines = CountFileLines(projectPath);
  project.MaxBaseNameLen = project.MaxPathLen = 8;
  project.TypeText = "Exe";
  project.TypeCode = 1;
  files.assign(1, ProjectFileRec{});
  ObjectRefs.assign(1, OLERefRec{});
  ReferenceRefs.assign(1, OLERefRec{});
  RelatedDocs.assign(1, RelatedDocRec{});
  ConditionTable.assign(11, NameTableEntry{});
  ConditionCount = 0;
  ConditionTable[0].Name = "None";
  IsOnTable(ConditionTable, ConditionCount, "Win16");
  IsOnTable(ConditionTable, ConditionCount, "Win32");
  CurProjectName = project.File.BaseName;
  CurProjectFile = projectPath;

  Reader reader{project, files, RemoveBackslash(project.File.Directory)};
  std::string bytes;
  if (!platform::ReadWholeFile(projectPath, bytes)) {
    if (!RunStep("GetVBProject", [&] { Raise(err::kPathFileAccess); })) return false;
  }
  std::vector<std::string> lines = SplitLines(bytes);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!RunStep("GetVBProject", [&] { reader.ReadLine(lines[i], static_cast<int32_t>(i + 1)); }, lines[i]))
      return false;
  }

  for (int32_t i = 1; i <= project.FileCount; ++i) {
    ProjectFileRec& f = files[static_cast<size_t>(i)];
    bool failed = false;
    bool ok = RunStep("GetVBProject", [&] {
      project.MaxBaseNameLen = std::max<int32_t>(project.MaxBaseNameLen, static_cast<int32_t>(f.File.BaseName.size()));
      project.MaxPathLen = std::max<int32_t>(project.MaxPathLen, static_cast<int32_t>(f.File.FullPath.size()));
      bool control = IsControlExtension(f.File.Extension);
      if (control && !FileExists(f.File.FullPath)) reader.FindControlFile(f);
      // A source is read; a control file is only looked for.
      if (const int why = control ? 0 : platform::ReadError(f.File.FullPath); why != 0) {
        project.CodeFileCount = 0;
        ReportFailure("Project file " + platform::PathInMessage(f.File.FullPath) + " " +
                          platform::UnreadableWords(f.File.FullPath, why, "doesn't exist") + "!",
                      true);
        failed = true;
        return;
      }
      if (control && f.File.Date == 0) {
        f.Kind = fk::Control;
        f.IsText = f.TextFormat = 0;
        return;
      }
      if (!ClassifyFile(project, f)) {
        failed = true;
        return;
      }
      if (project.VBVersion != -1 && project.VBVersion < 5 && i == 1 && f.Kind == fk::Form) {
        f.IsStartup = -1;
        project.StartupFile = 1;
      }
      if (f.IsText != 0) f.File.Lines = CountFileLines(f.File.FullPath);
      else if (f.Kind >= fk::Form && f.Kind <= fk::Module) ++project.BinaryFileCount;
    });
    // An error answered Abort while the file was read ends the read.
    if (!ok || failed || CancelFlag) return false;
  }

  // Forms, user controls, property pages, user documents, designers, classes, modules, control files.
  // The exchange sort works on the keys and the files' places; the records move once at the end.
  {
    size_t n = static_cast<size_t>(project.FileCount);
    std::vector<std::string> keys(n + 1);
    std::vector<size_t> place(n + 1);
    for (size_t i = 1; i <= n; ++i) {
      keys[i] = std::to_string(files[i].Kind) + files[i].File.BaseName;
      place[i] = i;
    }
    for (size_t a = 1; a < n; ++a)
      for (size_t b = a + 1; b <= n; ++b)
        if (cp1252::CompareNoCase(keys[a], keys[b]) > 0) {
          std::swap(keys[a], keys[b]);
          std::swap(place[a], place[b]);
        }
    std::vector<ProjectFileRec> sorted(n + 1);
    for (size_t i = 1; i <= n; ++i) sorted[i] = std::move(files[place[i]]);
    for (size_t i = 1; i <= n; ++i) files[i] = std::move(sorted[i]);
  }
  // The startup component keeps its place in the sorted list.
  if (project.StartupFile != 0)
    for (int32_t i = 1; i <= project.FileCount; ++i)
      if (files[static_cast<size_t>(i)].IsStartup != 0) project.StartupFile = i;

  ProjectFileKinds.assign(static_cast<size_t>(project.FileCount) + 1, 0);
  for (int32_t i = 1; i <= project.FileCount; ++i) {
    ProjectFileRec& f = files[static_cast<size_t>(i)];
    ProjectFileKinds[static_cast<size_t>(i)] = f.Kind;
    switch (f.Kind) {
      case fk::Form: ++project.FormCount; break;
      case fk::UserControl: ++project.UserControlCount; break;
      case fk::PropPage: ++project.PropPageCount; break;
      case fk::DocObject: ++project.DocObjectCount; break;
      case fk::Designer: ++project.DesignerCount; break;
      case fk::Class: ++project.ClassCount; break;
      case fk::Module: ++project.ModuleCount; break;
      case fk::Control: ++project.ControlCount; break;
      default: break;
    }
    f.File.CompanionExtension = FileKindCompanionExtensions[static_cast<size_t>(std::clamp(f.Kind, 0, 9))];
    project.Counts[pc::Bytes] = vb::CLngSat(static_cast<double>(project.Counts[pc::Bytes]) + f.File.Size);
    project.Counts[pc::Lines] = vb::CLngSat(static_cast<double>(project.Counts[pc::Lines]) + f.File.Lines);
  }
  project.FormLikeCount = project.FormCount + project.UserControlCount + project.PropPageCount + project.DocObjectCount;
  project.CodeFileCount = project.FormLikeCount + project.DesignerCount + project.ClassCount + project.ModuleCount;

  // Output names.
  for (size_t slot = 1; slot <= 2; ++slot) {
    std::string path = StripQuotes(project.KeyValues[pkey::Path][slot]);
    std::string name;
    if (path.empty()) {
      name = reader.folder;
      project.KeyLines[pkey::Path][slot] = -1;
    } else {
      name = platform::ResolveVBPath(path, reader.folder);  // absolute or relative to the project's folder
    }
    name = AddBackslash(name);
    // The executable's name is 1252 text of the project file.
    std::string exe = cp1252::ToUtf8(StripQuotes(project.KeyValues[pkey::ExeName][slot]));
    if (exe.empty()) {
      exe = project.File.BaseName + "." + OutputExtension(project.TypeCode);
      project.KeyLines[pkey::ExeName][slot] = -1;
    }
    project.OutputNames[slot] = name + exe;
  }
  if (project.VBVersion < 4) project.OutputNames[2].clear();
  else if (project.VBVersion > 4) project.OutputNames[1].clear();

  // The version from the keys.
  if (project.VBVersion == -1 || project.VBVersion == 5) {
    for (int k = 69; k >= 12; --k) {
      if (project.KeyLines[static_cast<size_t>(k)][1] <= 0 && project.KeyLines[static_cast<size_t>(k)][2] <= 0)
        continue;
      if (k == 13 || k == 18 || k == 20 || k == 21 || k == 25 || k == 26 || k == 27 || k == 32) continue;
      if (k >= 65) {
        project.VBVersion = 6;
        break;
      }
      if (k >= 40 && k <= 61) {
        project.VBVersion = 5;
        break;
      }
      if (project.VBVersion == -1) project.VBVersion = 4;
    }
  }

  // The version from the configured IDEs.
  const auto& ide = CurrentSettings().VBPaths;
  if (project.VBVersion == 5 && ide[3].empty() && !ide[4].empty()) project.VBVersion = 6;
  if (project.VBVersion == 4) {
    bool has16 = !ide[1].empty(), has32 = !ide[2].empty();
    if (has32 && !has16) VB4Platform = 2;
    else if (has16 && !has32) VB4Platform = 1;
    else if (project.ControlCount > 0) VB4Platform = 1;
  }
  if (project.VBVersion == -1) project.VBVersion = 3;
  if (project.VBVersion > 3 && project.BinaryFileCount > 0) {
    for (int32_t i = 1; i <= project.CodeFileCount; ++i) files[static_cast<size_t>(i)].IsText = 1;
    project.BinaryFileCount = 0;
  }

  QueryRegistryForReferences(project);
  return true;
}

}  // namespace kelm
