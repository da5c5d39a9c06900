#include "core/files.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "core/msgbox.h"
#include "core/shell.h"
#include "core/source_files.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "platform/vbrt.h"

namespace fs = std::filesystem;

namespace kelm {
namespace {

bool IsReadOnly(const std::string& path) {
  struct stat st {};
  return ::stat(platform::FsPath(path).c_str(), &st) == 0 && !(st.st_mode & S_IWUSR);
}

const char* const kAliasNames[] = {"Project", "ProjectDir", "ProjectSubDir", "ProjectName", "Temp"};

// The first "$name" that is not the beginning of a longer alias name.
size_t FindDollarForm(const std::string& text, const std::string& name) {
  std::string form = "$" + name;
  size_t from = 0;
  while (true) {
    size_t hit = cp1252::FindNoCase(text, form, from);
    if (hit == std::string::npos) return hit;
    bool longer = false;
    for (const char* other : kAliasNames) {
      std::string o = other;
      if (o.size() > name.size() && cp1252::EqualsNoCase(o.substr(0, name.size()), name) &&
          cp1252::EqualsNoCase(std::string_view(text).substr(hit + 1, o.size()), o))
        longer = true;
    }
    if (!longer) return hit;
    from = hit + 1;
  }
}

bool WildMatch(std::string_view name, std::string_view pattern) {
  // Directory-search wildcards: * and ? without regard to case; "*.*" matches names without a dot.
  if (pattern == "*.*") return true;
  size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' ||
                               cp1252::ToLower(static_cast<unsigned char>(pattern[p])) ==
                                   cp1252::ToLower(static_cast<unsigned char>(name[n])))) {
      ++p, ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

void Refuse(const std::string& message) {
  if (CurrentSettings().General[gen::NoStop] != 0) {
    WriteDebugLog(message + ".");
    return;
  }
  platform::MsgBox(message + ".", platform::mb::kExclamation | platform::mb::kOKOnly, kWhoops);
}

// Tells a file open that failed to the error routine, naming the file: true
// when the answer is Retry; Abort sets CancelFlag.
bool RetryOpen(const VBError& e, const std::string& path) {
  std::string line = "FileName=" + platform::PathInMessage(path);
  // The system's reason where it gave one ("Not a plain file" for a pipe).
  if (const auto* fileError = dynamic_cast<const platform::FileError*>(&e))
    line += " (" + platform::SystemErrorText(fileError->SystemError()) + ")";
  const int answer = ErrHandler(e, line, "MyOpen");
  if (answer == kErrAbort) CancelFlag = true;
  return answer == kErrRetry;
}

}  // namespace

bool MyOpen(const std::string& path, int mode, int access, int& fileNumber) {
  bool clearedReadOnly = false;
  for (;;) {
    try {
      if (fileNumber == 0) fileNumber = platform::FreeFile();
      platform::OpenChannel(fileNumber, path, static_cast<platform::FileMode>(mode),
                            static_cast<platform::FileAccess>(access));
      return true;
    } catch (const VBError& e) {
      if (e.Number() == err::kPathFileAccess && !clearedReadOnly && FileExists(path) && IsReadOnly(path)) {
        clearedReadOnly = true;
        std::error_code ec;
        fs::permissions(platform::FsPath(path), fs::perms::owner_write, fs::perm_options::add, ec);
        continue;
      }
      if (!RetryOpen(e, path)) return false;
    } catch (const std::exception& e) {
      if (!RetryOpen(ToVBError(e), path)) return false;
    }
  }
}

bool MyOpenTemporary(const std::string& target, platform::TemporaryFile& file, int& fileNumber) {
  for (;;) {
    try {
      if (fileNumber == 0) fileNumber = platform::FreeFile();
      platform::OpenTemporaryChannel(fileNumber, target, file);
      return true;
    } catch (const std::exception& e) {
      if (!RetryOpen(ToVBError(e), target)) return false;
    }
  }
}

bool FileExists(const std::string& path) {
  try {
    if (path.empty()) return false;
    std::string upper = cp1252::UpperCase(path);
    if (upper.size() >= 4 && upper.compare(upper.size() - 4, 4, "/NUL") == 0) {
      std::string folder = path.substr(0, path.size() - 4);
      if (folder.empty()) folder = "/";
      std::error_code ec;
      return fs::is_directory(platform::FsPath(folder), ec);
    }
    char last = path.back();
    if (last == '.' || last == '/' || last == ':') return false;
    std::string folder = GetPathPart(path, 1);
    std::string name = GetFileNamePart(path);
    if (name.empty()) return false;
    auto visible = [](const fs::directory_entry& e, const std::string& n) {
      std::error_code ec;
      return !n.empty() && n[0] != '.' && e.is_regular_file(ec);
    };
    if (name.find_first_of("*?") != std::string::npos) {
      std::error_code ec;
      std::string dir = folder.empty() ? (path[0] == '/' ? "/" : ".") : folder;
      for (fs::directory_iterator it(platform::FsPath(dir), ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = platform::FromFsPath(it->path().filename());
        if (WildMatch(entry, name) && visible(*it, entry)) return true;
      }
      return false;
    }
    std::error_code ec;
    fs::directory_entry e(platform::FsPath(path), ec);
    return !ec && visible(e, name);
  } catch (...) {
    return false;
  }
}

bool DirExists(const std::string& path) {
  if (path == "/") return true;
  if (path.empty()) return false;
  std::error_code ec;
  return fs::exists(platform::FsPath(path), ec);
}

int64_t MyFileLen(const std::string& path) {
  std::error_code ec;
  auto size = fs::file_size(platform::FsPath(path), ec);
  if (ec) Raise(err::kFileNotFound);
  return static_cast<int64_t>(size);
}

double MyFileDateTime(const std::string& path) {
  struct stat st {};
  if (::stat(platform::FsPath(path).c_str(), &st) != 0) Raise(err::kFileNotFound);
  return vb::DateFromUnixTime(st.st_mtime);
}

void MyRenameFile(const std::string& oldPath, const std::string& newPath) {
  std::error_code ec;
  if (!fs::exists(platform::FsPath(oldPath), ec)) Raise(err::kFileNotFound);
  if (fs::exists(platform::FsPath(newPath), ec)) Raise(err::kFileAlreadyExists);
  fs::rename(platform::FsPath(oldPath), platform::FsPath(newPath), ec);
  if (ec == std::errc::cross_device_link) {
    // Moving to another file system: copy, then delete.
    ec.clear();
    fs::copy(platform::FsPath(oldPath), platform::FsPath(newPath), fs::copy_options::recursive, ec);
    if (!ec) fs::remove_all(platform::FsPath(oldPath), ec);
  }
  if (ec) Raise(err::kPathFileAccess);
}

void MakeFolder(const std::string& path) {
  std::error_code ec;
  if (fs::exists(platform::FsPath(path), ec)) Raise(err::kPathFileAccess);
  if (!fs::create_directory(platform::FsPath(path), ec) || ec) Raise(ec == std::errc::no_such_file_or_directory ? err::kPathNotFound : err::kPathFileAccess);
}

void KillFile(const std::string& path) {
  std::error_code ec;
  auto p = platform::FsPath(path);
  if (!fs::is_regular_file(p, ec) && !fs::is_symlink(p, ec)) Raise(err::kFileNotFound);
  if (!fs::remove(p, ec) || ec) Raise(err::kPathFileAccess);
}

void KillFileIfExists(const std::string& path) {
  if (FileExists(path)) KillFile(path);
}

std::string GetShortPath(const std::string& path) { return path; }

int32_t CountFileLines(const std::string& path) {
  int32_t count = 0;
  int f = 0;
  try {
    if (!OpenSourceFile(path, 4, f)) return 0;
  } catch (...) {
    return 0;  // the mark could not be read: no lines
  }
  try {
    std::vector<char> block(20480);
    char last = 0;
    bool any = false;
    bool lastWasCR = false;
    for (;;) {
      size_t n = platform::GetBytes(f, block.data(), block.size());
      if (n == 0) break;
      for (size_t i = 0; i < n; ++i) {
        char c = block[i];
        if (c == '\r') {
          ++count;
        } else if (c == '\n') {
          if (!lastWasCR) ++count;
        }
        lastWasCR = c == '\r';
      }
      last = block[n - 1];
      any = true;
    }
    if (any && last != '\r' && last != '\n' && static_cast<unsigned char>(last) >= 32) ++count;
  } catch (...) {
  }
  platform::CloseChannel(f);
  return count;
}

void WaitMS(int32_t milliseconds) { platform::WaitMS(milliseconds); }

std::string MDYFromDate(double date) { return vb::FormatDate(date, "mm/dd/yyyy"); }

double DateFromMDY(const std::string& text) {
  // The parts become whole numbers as the arguments of DateSerial do; a part that
  // is no sensible number (a damaged catalogue) is held within the 16-bit range.
  int m = vb::CIntSat(vb::Val(vb::Mid(text, 1, 2)));
  int d = vb::CIntSat(vb::Val(vb::Mid(text, 4, 2)));
  int y = vb::CIntSat(vb::Val(vb::Mid(text, 7, 4)));
  return vb::DateSerial(y, m, d);
}

std::string AddBackslash(const std::string& text) {
  if (!text.empty() && text.back() == platform::kSep) return text;
  return text + platform::kSep;
}

std::string RemoveBackslash(const std::string& text) {
  if (text.size() > 1 && text.back() == platform::kSep) return text.substr(0, text.size() - 1);
  return text;
}

int32_t InStrLast(const std::string& text, const std::string& find) {
  if (find.empty() || find.size() > text.size()) return 0;
  for (size_t i = text.size() - find.size() + 1; i >= 1; --i)
    if (cp1252::EqualsNoCase(std::string_view(text).substr(i - 1, find.size()), find)) return static_cast<int32_t>(i);
  return 0;
}

int32_t CountOccurrences(const std::string& text, const std::string& find) {
  if (find.empty()) return 0;
  int32_t n = 0;
  size_t pos = 0;
  while ((pos = cp1252::FindNoCase(text, find, pos)) != std::string::npos) {
    ++n;
    pos += find.size();
  }
  return n;
}

std::string GetPathPart(const std::string& text, int n) {
  if (text.empty()) return {};
  size_t p = text.find_last_of(platform::kSep);
  if (p == std::string::npos) return {};
  int64_t keep = static_cast<int64_t>(p) + 1 - std::abs(n);
  return keep <= 0 ? std::string() : text.substr(0, static_cast<size_t>(keep));
}

std::string GetFileNamePart(const std::string& text) {
  size_t p = text.find_last_of(platform::kSep);
  return p == std::string::npos ? text : text.substr(p + 1);
}

std::string BuildFileSpec(const std::string& directory, const std::string& baseName,
                          const std::string& recordExtension, const std::string& extension) {
  std::string e = extension.empty() ? recordExtension : extension;
  if (!e.empty() && e[0] == '.') e.erase(0, 1);
  return AddBackslash(directory) + baseName + "." + e;
}

std::string DealiasedTargetDir(const std::string& projectFolder, const std::string& projectBaseName,
                               const std::string& text) {
  std::string t = text;
  try {
    t = AddBackslash(t);
    std::string folder = projectFolder;
    std::string subDir = GetFileNamePart(RemoveBackslash(folder));
    if (folder == "/") subDir.clear();
    for (const char* nameC : kAliasNames) {
      std::string name = nameC;
      std::string value;
      if (name == "Project" || name == "ProjectDir") value = folder;
      else if (name == "ProjectSubDir") value = subDir;
      else if (name == "ProjectName") value = projectBaseName;
      else value = platform::TempFolder();
      size_t hit = FindDollarForm(t, name);
      if (hit != std::string::npos) t.replace(hit, name.size() + 1, value);
      std::string pct = "%" + name + "%";
      hit = cp1252::FindNoCase(t, pct);
      if (hit != std::string::npos) t.replace(hit, pct.size(), value);
    }
    // A folder at the root followed by a separator leaves a doubled one at the start.
    if (t.rfind("//", 0) == 0) t.erase(0, 1);
    return RemoveBackslash(t);
  } catch (const std::exception& e) {
    int answer = ErrHandler(ToVBError(e), text, "DealiasedTargetDir");
    if (answer == kErrAbort) {
      CancelFlag = true;
      return {};
    }
    return RemoveBackslash(t);
  }
}

bool ContainsPathAlias(const std::string& text) {
  for (const char* name : kAliasNames) {
    if (cp1252::FindNoCase(text, std::string("$") + name) != std::string::npos) return true;
    if (cp1252::FindNoCase(text, std::string("%") + name + "%") != std::string::npos) return true;
  }
  return false;
}

std::string ExpandProjectPrefix(const std::string& projectFolder, const std::string& text) {
  for (const char* prefix : {"%Project%", "$Project"}) {
    std::string p = prefix;
    if (cp1252::StartsWithNoCase(text, p))
      return projectFolder + text.substr(p.size());
  }
  return text;
}

bool ValidatePathSpec(const std::string& specIn, bool wantFileName) {
  std::string spec = vb::Trim(specIn);
  std::string message;
  auto invalid = [&] { return platform::PathInMessage(RemoveBackslash(spec)) + " is not a valid path/file spec"; };
  if (spec.empty()) {
    Refuse(std::string("Please specify a directory") + (wantFileName ? " and file name" : ""));
    return false;
  }
  if (spec.find_first_of("*?\"<>|") != std::string::npos) {
    Refuse(platform::PathInMessage(spec) + " contains illegal characters");
    return false;
  }
  if (spec.find(platform::kSep) == std::string::npos) spec += platform::kSep;
  // Only absolute paths name a place; a doubled separator is no valid path.
  if (spec[0] != platform::kSep || spec.find("//") != std::string::npos) {
    Refuse(invalid());
    return false;
  }
  if (spec == "/") {
    if (!wantFileName) return true;
    Refuse("Please specify a file name");
    return false;
  }
  std::string folder;
  if (wantFileName) {
    std::string name = GetFileNamePart(spec);
    if (name.empty()) {
      Refuse("Please specify a file name");
      return false;
    }
    folder = spec.substr(0, spec.size() - name.size());
  } else {
    folder = spec;
  }
  folder = RemoveBackslash(folder);
  std::error_code ec;
  if (fs::is_directory(platform::FsPath(folder), ec)) return true;
  if (CurrentSettings().General[gen::NoStop] == 0) {
    int answer = MyMsgBox(platform::PathInMessage(folder) + " does not exist; attempt to create it?", 36, 1,
                          CurrentSettings().MsgState[3], platform::mb::kYes);
    if (answer == platform::mb::kNo) return false;
  }
  // Create the folder level by level from the root.
  std::string built;
  size_t pos = 1;
  while (pos <= folder.size()) {
    size_t next = folder.find(platform::kSep, pos);
    if (next == std::string::npos) next = folder.size();
    built = folder.substr(0, next);
    ec.clear();
    if (!fs::is_directory(platform::FsPath(built), ec)) {
      ec.clear();
      fs::create_directory(platform::FsPath(built), ec);
      if (!fs::is_directory(platform::FsPath(built), ec)) {
        Refuse("Error Attempting to Create " + platform::PathInMessage(folder));
        return false;
      }
    }
    pos = next + 1;
  }
  return true;
}

}  // namespace kelm
