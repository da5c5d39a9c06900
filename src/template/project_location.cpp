#include "template/project_location.h"

#include <filesystem>

#include "core/files.h"
#include "platform/links.h"
#include "platform/paths.h"

namespace kelm::projloc {

namespace {

namespace fs = std::filesystem;

// A path with "." and ".." worked out as the system opens it (out of the folder
// a link leads to) and no separator at its end (but at the root). Nothing is
// converted.
std::string NormalPath(const std::string& path) { return platform::OpenedPath(path); }

bool Absolute(const std::string& path) { return !path.empty() && path[0] == platform::kSep; }

}  // namespace

std::string SavedFolder(const std::string& storedFolder, const std::string& storedVBData, bool namedAfterProject) {
  if (Absolute(storedFolder)) return NormalPath(storedFolder);
  if (!namedAfterProject || !Absolute(storedVBData)) return {};
  return NormalPath(fs::path(storedVBData).parent_path().string());
}

bool FolderMoved(const std::string& savedIn, const std::string& folderNow) {
  if (savedIn.empty() || folderNow.empty() || NormalPath(savedIn) == NormalPath(folderNow)) return false;
  std::error_code ec;
  return !fs::equivalent(platform::FsPath(savedIn), platform::FsPath(folderNow), ec) || ec;
}

std::string SamePlaceRelative(const std::string& path, const std::string& savedIn, const std::string& folderNow) {
  if (!Absolute(path) || !Absolute(savedIn) || !Absolute(folderNow)) return {};
  const fs::path relative = fs::path(NormalPath(path)).lexically_relative(NormalPath(savedIn));
  if (relative.empty()) return {};
  return NormalPath((fs::path(folderNow) / relative).string());
}

std::string FromProjectFolder(const std::string& name, const std::string& folder) {
  if (name.empty() || Absolute(name) || folder.empty()) return name;
  return NormalPath(AddBackslash(folder) + name);
}

void RebaseProject(ProjectState& state, const std::string& newProjectPath) {
  FileSpec& spec = state.Project.File;
  const std::string oldFolder = AddBackslash(GetPathPart(spec.FullPath, 1));
  const std::string newFolder = AddBackslash(GetPathPart(newProjectPath, 1));
  // A project that stood at the root would take every file along: only its own path moves.
  if (oldFolder.size() > 1) {
    for (size_t i = 1; i < state.Files.size(); ++i) {
      FileSpec& f = state.Files[i].File;
      if (f.FullPath.compare(0, oldFolder.size(), oldFolder) != 0) continue;
      f.FullPath = newFolder + f.FullPath.substr(oldFolder.size());
      if (AddBackslash(f.Directory).compare(0, oldFolder.size(), oldFolder) == 0)
        f.Directory = RemoveBackslash(newFolder + AddBackslash(f.Directory).substr(oldFolder.size()));
    }
  }
  spec.FullPath = newProjectPath;
  spec.Directory = RemoveBackslash(newFolder);
}

}  // namespace kelm::projloc
