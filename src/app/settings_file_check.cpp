#include "app/settings_file_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/file_kinds.h"
#include "core/files.h"
#include "core/shell.h"
#include "platform/ini.h"
#include "platform/kept_names.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "template/files.h"
#include "template/fonttable.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;

// Where a name leads: for a symbolic link, the file it points to (every link on
// the way followed), else the name itself.
struct Target {
  bool link = false;
  std::string file;
  std::string nowhere;  // a link that leads to no file: why it is refused
};

Target Follow(const std::string& path) {
  Target t;
  t.file = path;
  const fs::path fsPath = platform::FsPath(path);
  struct stat own {};
  if (::lstat(fsPath.c_str(), &own) != 0 || !S_ISLNK(own.st_mode)) return t;
  t.link = true;
  struct stat st {};
  if (::stat(fsPath.c_str(), &st) != 0) {
    if (errno == ELOOP) {
      t.nowhere = "it is a symbolic link in a loop of links";
    } else {
      std::error_code ec;
      const std::string to = platform::FromFsPath(fs::read_symlink(fsPath, ec));
      t.nowhere = "it is a symbolic link to " + platform::PathInMessage(to) + ", which leads to no file";
    }
    return t;
  }
  std::error_code ec;
  const fs::path file = fs::canonical(fsPath, ec);
  if (!ec) t.file = platform::FromFsPath(file);
  return t;
}

// Whether two names stand for one file: the same file on disk (device and
// inode), or, for a name not made yet, the same place once links are followed.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (fs::equivalent(platform::FsPath(a), platform::FsPath(b), ec)) return true;
  std::error_code ecA, ecB;
  const fs::path placeA = fs::weakly_canonical(platform::FsPath(a), ecA);
  const fs::path placeB = fs::weakly_canonical(platform::FsPath(b), ecB);
  return !ecA && !ecB && placeA == placeB;
}

// Whether the file (standing or not) is one in that folder.
bool InFolder(const std::string& file, const std::string& folder) {
  std::error_code ec;
  const fs::path place = fs::weakly_canonical(platform::FsPath(file), ec);
  return !ec && SameFile(platform::FromFsPath(place.parent_path()), folder);
}

// The program's own data file that the file is, "" when it is none of them.
std::string ProgramDataFile(const std::string& file) {
  const std::string dataFiles[] = {platform::ProgramFile(kDefaultsFileName), FontTableFile(),
                                   platform::ProgramFile(kReservedWordsFileName), platform::ProgramFile(kHelpFileName),
                                   platform::ProgramFile(kErrorLogName),
                                   platform::ProgramFile(platform::registry::kExportFileName)};
  for (const std::string& dataFile : dataFiles)
    if (SameFile(file, dataFile)) return GetFileNamePart(dataFile);
  return {};
}

// The folder of the object databases the file is in, "" when it is in none: the
// program's "odf" folder, or the OLELibrary folder that the settings in parts
// (the file's own, when it stands) name. The program's usual settings file stays
// allowed wherever its databases are.
std::string DatabaseFolderHolding(const std::string& file, const std::vector<ini::TextPart>& parts) {
  if (SameFile(file, platform::ProgramFile(kSettingsFileName))) return {};
  std::vector<std::string> folders = {platform::ProgramFile(kDatabaseFolderName)};
  if (const auto named = ini::ReadIn(parts, "OutputFolders", "OLELibrary"); named && !named->empty()) {
    const std::string folder = RemoveBackslash(platform::StoredPath(*named));
    if (DirExists(folder)) folders.push_back(folder);
  }
  for (const std::string& folder : folders)
    if (InFolder(file, folder)) return folder;
  return {};
}

// A blank line (the end-of-file mark of old editors counts as blank), or a
// comment line (";" or "#" first).
bool IsBlankOrComment(std::string_view line) {
  const size_t first = line.find_first_not_of(" \t\x1A");
  return first == std::string_view::npos || line[first] == ';' || line[first] == '#';
}

// Why text read as INI parts is not a settings file's, "" when it is one.
std::string ForeignContent(const std::vector<ini::TextPart>& parts) {
  for (const std::string& line : parts[0].otherLines)
    if (!IsBlankOrComment(line)) return "it holds text before its first section, which a settings file never does";
  for (size_t i = 1; i < parts.size(); ++i)
    if (IsProjectOrTemplateSection(parts[i].name)) return "it is a project or template file";
  for (size_t i = 1; i < parts.size(); ++i)
    if (!IsSettingsFileSection(parts[i].name))
      return "it holds a section a settings file never holds ([" + parts[i].name + "])";
  for (size_t i = 1; i < parts.size(); ++i)
    for (const std::string& line : parts[i].otherLines)
      if (!IsBlankOrComment(line))
        return "it holds text in its section [" + parts[i].name + "] that is neither a key nor a comment";
  return {};
}

// Why the file (a link's target already followed) cannot be the settings file, "" when it can.
std::string Reason(const std::string& path, const Target& target) {
  if (!target.nowhere.empty()) return target.nowhere;
  const std::string& file = target.file;
  struct stat st {};
  const bool stands = ::stat(platform::FsPath(file).c_str(), &st) == 0;
  if (stands && S_ISDIR(st.st_mode)) return "it is a folder";
  if (const std::string own = ProgramDataFile(file); !own.empty())
    return "it is one of the program's own data files (" + own + ")";
  for (const std::string& name : {path, file})
    if (platform::IsKeptName(name))
      return "it is a name the program keeps for a recovery copy (one ending in .unsaved or .unsaved.pending)";
  for (const std::string& name : {path, file})
    if (HasProgramFileExtension(name))
      return "its extension (" + FileExtension(name) + ") is that of another kind of file the program uses";
  std::string bytes;
  if (stands && !platform::ReadWholeFile(file, bytes)) return "it is not a file that can be read";
  // The bytes are read once; every judgement of the content is made on them.
  const std::vector<ini::TextPart> parts = ini::PartsOf(bytes);
  if (const std::string folder = DatabaseFolderHolding(file, parts); !folder.empty())
    return "it is in the folder of the program's object databases (" + platform::PathInMessage(folder) + ")";
  if (!stands) return {};
  switch (KindOfText(bytes)) {
    case TextKind::kBinary: return "it holds binary data, not the text of a settings file";
    case TextKind::kVBSource: return "it is a Visual Basic source file";
    case TextKind::kVBProject: return "it is a Visual Basic project file";
    case TextKind::kOutsideSections: return "it holds text before its first section, which a settings file never does";
    case TextKind::kIniText: break;
  }
  return ForeignContent(parts);
}

// Why what stands at the program's own settings file's name cannot be used, ""
// when it can: nothing, a plain file that opens as every read opens it, or a
// link (no file at a name the program derives; the first save replaces it).
std::string ProgramSettingsReason(const std::string& path) {
  const int error = platform::ReadError(path, platform::LinkAtName::Replace);
  if (error == 0 || platform::NothingAtName(error)) return {};
  if (error == EISDIR) return "it is a folder";
  if (error == platform::kNotAPlainFile) return "it is not a plain file";
  return "it cannot be read (" + platform::FileErrorText(error) + ")";
}

// The message that refuses a file as the settings file, naming it as shown.
std::string Refusal(const std::string& shown, const std::string& why) {
  return shown + " can't be used as the settings file: " + why;
}

}  // namespace

std::string NotASettingsFile(const std::string& path) {
  const Target target = Follow(path);
  const std::string why = Reason(path, target);
  if (why.empty()) return {};
  std::string shown = platform::PathInMessage(path);
  if (target.link && target.nowhere.empty()) shown += " (a symbolic link to " + platform::PathInMessage(target.file) + ")";
  return Refusal(shown, why);
}

std::string NotAProgramSettingsFile(const std::string& path) {
  const std::string why = ProgramSettingsReason(path);
  return why.empty() ? std::string() : Refusal(platform::PathInMessage(path), why);
}

}  // namespace kelm
