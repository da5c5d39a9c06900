// Naming the bitmap files of the project's forms and finding which are to be made.
#include "generate/bitmap_files.h"

#include <algorithm>
#include <cctype>

#include "core/files.h"
#include "core/plain_names.h"
#include "core/shell.h"
#include "generate/topics.h"
#include "platform/cp1252.h"
#include "template/records.h"

namespace kelm {

std::vector<std::array<BitmapFileEntry, 3>> BitmapFileTable;

namespace {

constexpr size_t kMaxPrefix = 8;
constexpr const char* kDefaultPrefixes[] = {"D_", "R_", "S_"};
// The need flags of the template pre-pass that belong to the kinds 0, 1 and 2.
constexpr size_t kFirstBitmapNeed = 4;

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool SameName(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }

// name with its last characters replaced by count (as many as count has digits).
std::string Numbered(const std::string& name, int32_t count) {
  const std::string digits = std::to_string(count);
  return name.substr(0, name.size() > digits.size() ? name.size() - digits.size() : 0) + digits;
}

std::string SourcePath(const FileSpec& f) {
  if (f.Directory.empty()) return f.FullPath;
  return AddBackslash(f.Directory) + f.NameExt;
}

// Whether any entry of the kind other than skip carries name (with or without ".bmp").
bool NameTaken(int kind, size_t skip, const std::string& name) {
  for (size_t i = 1; i < BitmapFileTable.size(); ++i) {
    if (i == skip) continue;
    const std::string& other = BitmapFileTable[i][static_cast<size_t>(kind)].FileName;
    if (SameName(other, name) || SameName(other, name + ".bmp")) return true;
  }
  return false;
}

}  // namespace

int32_t BitmapOption(int key, int kind) {
  if (kind < 0 || kind >= bmpkind::Count || key < 0) return 0;
  const size_t i = static_cast<size_t>(key * bmpkind::Count + kind);
  const auto& opt = CurrentSettings().Output.BMPOpt;
  return i < opt.size() ? opt[i] : 0;
}

std::string BitmapFilePrefix(int kind) {
  if (kind < 0 || kind >= bmpkind::Count) return {};
  const std::string& prefix = CurrentSettings().Output.FilePrefix[static_cast<size_t>(kind)];
  if (prefix.size() > kMaxPrefix || prefix.find_first_of("/\\") != std::string::npos)
    return kDefaultPrefixes[kind];
  return prefix;
}

std::string BitmapFolder() {
  const FileSpec& project = CurrentData.Project.Project.File;
  return AddBackslash(DealiasedTargetDir(project.Directory, project.BaseName,
                                         CurrentSettings().Paths[path::Bitmaps]));
}

bool GetNeededBitmapTypes(std::array<bool, 3>& needed) {
  PreprocessRTF(false);
  bool any = false;
  for (size_t k = 0; k < needed.size(); ++k) {
    needed[k] = DataNeededFlags[kFirstBitmapNeed + k] != 0;
    any = any || needed[k];
  }
  return any;
}

bool BitMapFilePrep(std::array<bool, 3>& needed) {
  const std::vector<ProjectFileRec>& files = CurrentData.Project.Files;
  BitmapFileTable.assign(std::max<size_t>(files.size(), 1), {});
  const size_t count = BitmapFileTable.size();
  for (int kind = 0; kind < bmpkind::Count; ++kind) {
    if (!needed[static_cast<size_t>(kind)]) continue;
    // The prefix is template text (1252), the start of a name (its trailing
    // blanks are kept); the base name is the form file's own name on disk. A
    // base name with a folder part (a damaged VB data file) gets no bitmap:
    // every bitmap stays in the bitmap folder.
    const std::string prefix = cp1252::ToUtf8(BitmapFilePrefix(kind));
    for (size_t i = 1; i < count; ++i)
      if (files[i].IsFormLike != 0 && IsPlainFileName(files[i].File.BaseName))
        BitmapFileTable[i][static_cast<size_t>(kind)].FileName = prefix + files[i].File.BaseName;
    for (size_t j = 1; j < count; ++j) {
      std::string& name = BitmapFileTable[j][static_cast<size_t>(kind)].FileName;
      if (name.empty()) continue;
      int32_t running = 0;
      for (size_t m = j + 1; m < count; ++m) {
        std::string& later = BitmapFileTable[m][static_cast<size_t>(kind)].FileName;
        if (!SameName(later, name)) continue;
        std::string renamed;
        do renamed = Numbered(later, ++running);
        while (SameName(renamed, name) || NameTaken(kind, m, renamed));
        later = renamed;
      }
      name += ".bmp";
    }
  }
  const std::string folder = BitmapFolder();
  bool any = false;
  for (int kind = 0; kind < bmpkind::Count; ++kind) {
    const size_t k = static_cast<size_t>(kind);
    if (!needed[k]) continue;
    const int32_t mode = BitmapOption(bmpopt::Overwrite, kind);
    bool make = false;
    for (size_t i = 1; i < count; ++i) {
      BitmapFileEntry& e = BitmapFileTable[i][k];
      if (e.FileName.empty()) continue;
      const std::string path = folder + e.FileName;
      if (!FileExists(path)) {
        e.Create = -1;
        e.Status = bmpstatus::NotFound;
      } else {
        const std::string source = SourcePath(files[i].File);
        const bool older = FileExists(source) && MyFileDateTime(source) > MyFileDateTime(path);
        e.Status = older ? bmpstatus::Older : bmpstatus::UpToDate;
        e.Create = (mode == overwrite::Always || (mode == overwrite::Older && older)) ? -1 : 0;
      }
      make = make || e.Create != 0;
    }
    needed[k] = make;
    any = any || make;
  }
  return any;
}

std::string BitmapFileName(int32_t file, int32_t kind) {
  if (file < 1 || kind < 0 || kind >= bmpkind::Count || static_cast<size_t>(file) >= BitmapFileTable.size()) return {};
  return BitmapFileTable[static_cast<size_t>(file)][static_cast<size_t>(kind)].FileName;
}

}  // namespace kelm
