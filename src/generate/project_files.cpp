// The files of the documented project that a run's output never replaces.
#include "generate/project_files.h"

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "core/plain_names.h"
#include "generate/generate_run.h"
#include "generate/genstate.h"
#include "platform/cp1252.h"
#include "platform/links.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "platform/vbrt.h"
#include "template/records.h"

namespace kelm {

namespace {

namespace fs = std::filesystem;

// The companion binary file of each kind of Visual Basic source, by extension.
constexpr std::pair<const char*, const char*> kCompanions[] = {
    {"frm", ".frx"}, {"ctl", ".ctx"}, {"pag", ".pgx"}, {"dob", ".dox"}, {"dsr", ".dsx"}};

// The keys of a Visual Basic project file whose values name a file of the
// project (any case, with "16" or "32" after them as a platform's).
constexpr std::string_view kListingKeys[] = {"Form",   "UserControl", "PropertyPage", "UserDocument", "Designer",
                                             "Module", "Class",       "VBX",          "RelatedDoc",   "ResFile"};

// The path with the extension of its name replaced by ext.
std::string WithExtension(const std::string& path, const std::string& ext) {
  return platform::FromFsPath(platform::FsPath(path).replace_extension(platform::FsPath(ext)));
}

// A file with its companion binary file when its kind has one (by its
// extension, or the companion extension the analysis gave it).
void AddWithCompanion(std::vector<std::string>& files, const std::string& path,
                      const std::string& companionExtension = {}) {
  if (path.empty()) return;
  files.push_back(path);
  const std::string ext = platform::FromFsPath(platform::FsPath(path).extension());
  for (const auto& [source, companion] : kCompanions)
    if (ext.size() > 1 && cp1252::EqualsNoCase(std::string_view(ext).substr(1), source))
      files.push_back(WithExtension(path, companion));
  if (!companionExtension.empty()) files.push_back(WithExtension(path, companionExtension));
}

bool IsListingKey(std::string_view key) {
  for (const std::string_view name : kListingKeys) {
    if (!cp1252::StartsWithNoCase(key, name)) continue;
    const std::string_view rest = key.substr(name.size());
    if (rest.empty() || rest == "16" || rest == "32") return true;
  }
  return false;
}

// The files a Visual Basic project file lists as it stands now: the values of
// its file keys ("Module=Name; path" by the path, quotes removed) and, in a
// ".mak" file, the file names before its first key; each resolved as the
// project reader resolves it.
void AddListedFiles(std::vector<std::string>& files, const std::string& projectPath) {
  std::string bytes;
  if (projectPath.empty() || !platform::ReadWholeFile(projectPath, bytes)) return;
  const std::string folder = platform::FromFsPath(platform::FsPath(projectPath).parent_path());
  bool keySeen = false;
  for (size_t start = 0; start < bytes.size();) {
    size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    const std::string line = bytes.substr(start, end - start);
    start = end + 1;
    const size_t eq = line.find('=');
    std::string named;
    if (eq == std::string::npos) {
      if (!keySeen) named = vb::Trim(line);
    } else {
      keySeen = true;
      if (!IsListingKey(vb::Trim(line.substr(0, eq)))) continue;
      std::string value = line.substr(eq + 1);
      if (const size_t semi = value.find(';'); semi != std::string::npos) value = value.substr(semi + 1);
      named = vb::Trim(value);
      if (named.size() >= 2 && named.front() == '"' && named.back() == '"') named = named.substr(1, named.size() - 2);
    }
    if (!named.empty()) AddWithCompanion(files, platform::ResolveVBPath(named, folder));
  }
}

// The most links followed from one name, as the system follows them.
constexpr int kMostLinks = 40;

// What the file system says a file or folder is: its device and inode.
struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const Identity&) const = default;
};

// The identity of what path leads to through its links; none when nothing is there.
std::optional<Identity> IdentityOf(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return Identity{st.st_dev, st.st_ino};
}

// The folder of a path: what it is when it exists, and its path resolved
// through its links as far as they exist.
struct Folder {
  std::optional<Identity> identity;
  fs::path resolved;
  bool operator==(const Folder& other) const {
    return identity && other.identity ? *identity == *other.identity : resolved == other.resolved;
  }
};

Folder FolderOf(const fs::path& path) {
  std::error_code ec;
  const fs::path folder = fs::absolute(path, ec).parent_path();
  const fs::path resolved = fs::weakly_canonical(folder, ec);
  return {IdentityOf(folder), ec ? platform::FsPath(platform::OpenedPath(platform::FromFsPath(folder))) : resolved};
}

// Where the links of path lead at last, whether a file is there or not; none
// when path is no link or its links go round in a loop.
std::optional<fs::path> FinalLinkTarget(fs::path path) {
  std::error_code ec;
  for (int hop = 0; hop <= kMostLinks; ++hop) {
    if (!fs::is_symlink(fs::symlink_status(path, ec))) return hop == 0 ? std::nullopt : std::optional(path);
    const fs::path target = fs::read_symlink(path, ec);
    if (ec) return std::nullopt;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return std::nullopt;
}

std::string FileNameOf(const std::string& path) { return platform::FromFsPath(platform::FsPath(path).filename()); }

}  // namespace

std::vector<std::string> DocumentedProjectFiles() {
  std::vector<std::string> files;
  const ProjectState& state = CurrentData.Project;
  const std::string& project = state.Project.File.FullPath;
  if (!project.empty()) {
    AddWithCompanion(files, project);
    files.push_back(WithExtension(project, ".vbw"));
    AddListedFiles(files, project);
  }
  for (size_t i = 1; i < state.Files.size(); ++i)
    AddWithCompanion(files, state.Files[i].File.FullPath, state.Files[i].File.CompanionExtension);
  for (size_t i = 1; i < CurrentData.FileNames.size(); ++i)
    if (!CurrentData.FileNames[i].empty()) files.push_back(CurrentData.FileNames[i]);
  return files;
}

std::string FileReplacedAmong(const std::vector<std::string>& files, const std::string& path) {
  const fs::path written = platform::FsPath(path);
  const std::string name = FileNameOf(path);
  const std::optional<Identity> writtenFile = IdentityOf(written);
  std::optional<Folder> folder;  // found on the first name that matches
  const auto samePlace = [&](const fs::path& file) {
    if (!SameFileOnWindows(platform::FromFsPath(file.filename()), name)) return false;
    if (!folder) folder = FolderOf(written);
    return FolderOf(file) == *folder;
  };
  for (const std::string& file : files) {
    const fs::path known = platform::FsPath(file);
    if (writtenFile && IdentityOf(known) == writtenFile) return file;
    if (samePlace(known)) return file;
    if (const std::optional<fs::path> target = FinalLinkTarget(known); target && samePlace(*target)) return file;
  }
  return {};
}

std::vector<std::string> RunOwnFiles(int32_t mode, const std::string& output) {
  if (mode != kHypertext) return {output};
  return {output, HelpSibling(output, "rtf"), HelpSibling(output, "cnt")};
}

std::string RunOwnFileOfProject(int32_t mode, const std::string& output) {
  const std::vector<std::string> project = DocumentedProjectFiles();
  for (const std::string& own : RunOwnFiles(mode, output)) {
    const std::string file = FileReplacedAmong(project, own);
    if (file.empty()) continue;
    // A file reached by another name is told by the name the project gives it too.
    const std::string named = file == own ? std::string() : " (" + platform::PathInMessage(file) + ")";
    return platform::PathInMessage(own) + " is a file of the documented project" + named +
           ", which a run never writes over. Choose another name for the " +
           (mode == kHypertext ? "help project." : "document.");
  }
  return {};
}

}  // namespace kelm
