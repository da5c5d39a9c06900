#include "analysis/odf.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "analysis/ole_tables.h"
#include "analysis/tables.h"
#include "core/errhandl.h"
#include "core/files.h"
#include "core/ini_access.h"
#include "core/settings.h"
#include "core/shell.h"
#include "core/shell_windows.h"
#include "core/status.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "platform/temporary_names.h"
#include "platform/typelib.h"
#include "platform/vbrt.h"

namespace kelm {

namespace {

namespace fs = std::filesystem;

constexpr const char* kCatalogSection = "TypeLibraries";
// The procedure that writes the catalogue into the settings file, as its errors name it.
constexpr const char* kSaveCatalogProcedure = "SaveODFCatalog";
constexpr int kLocateDatabaseMode = 8;  // the file chooser's mode for the language database
constexpr int kFirstDatabaseNumber = 1, kLastDatabaseNumber = 9999;

// A file name that can stand as a key of the catalogue section.
bool CanBeKey(const std::string& name) {
  return !name.empty() && name.find('=') == std::string::npos && name[0] != '[' && name[0] != ';' &&
         vb::Trim(name) == name;
}

// The names of the folder's ".odf" files (any letter case), in name order.
std::vector<std::string> DatabaseFiles(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(platform::FsPath(folder), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    std::string name = platform::FromFsPath(it->path().filename());
    if (name.size() < 5 || name[0] == '.' || !cp1252::EqualsNoCase(name.substr(name.size() - 4), ".odf")) continue;
    if (CanBeKey(name)) names.push_back(name);
  }
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return cp1252::CompareNoCase(a, b) < 0; });
  return names;
}

int32_t DayNumber(const std::string& mdy) { return vb::CLngSat(DateFromMDY(mdy)); }

std::string CatalogValue(const ODFCatalogRec& e) {
  return e.GUID + "#" + e.TypeLib + "#" + e.Version + "#" + MDYFromDate(e.Date) + "#" + e.Description;
}

// Reads the catalogue section; false when it must be rebuilt.
bool ReadCatalogSection(const std::string& file, const std::string& folder) {
  std::vector<std::string> keys = ini::KeyNames(file, kCatalogSection);
  if (keys.empty()) return false;
  for (const std::string& key : keys) {
    std::optional<std::string> value = ini::Read(file, kCatalogSection, key);
    if (!value || value->empty()) return false;
    // GUID#TypeLib#Version#date#Description; the description may hold "#" itself.
    std::vector<std::string> fields;
    size_t start = 0, hash = 0;
    while (fields.size() < 4 && (hash = value->find('#', start)) != std::string::npos) {
      fields.push_back(value->substr(start, hash - start));
      start = hash + 1;
    }
    fields.push_back(value->substr(start));
    fields.resize(5);
    ODFCatalogRec e;
    e.GUID = fields[0];
    e.TypeLib = fields[1];
    e.Version = fields[2];
    e.Date = DayNumber(fields[3]);
    e.Description = fields[4];
    e.FileName = folder + platform::kSep + key;
    // A database is only read for its data: a link at its name is followed.
    ini::MarkReadForData(e.FileName);
    ODFCatalog.push_back(std::move(e));
    ++NumODFs;
  }
  return true;
}

void ClearCatalog() {
  ODFCatalog.assign(1, ODFCatalogRec{});
  NumODFs = 0;
  VBVBAIndex = 0;
}

// Writes the catalogue into its section of the settings file, in one save. A
// read-only settings file is left as it stands (the catalogue is rebuilt again
// at the next start). A save that fails goes to the error routine as this
// procedure's, naming the file and why; Retry writes again.
void SaveODFCatalog(const std::string& file) {
  if (ini::ReadOnly(file)) return;
  RunStep(kSaveCatalogProcedure, [&] {
    ini::Batch batch;
    ini::DeleteSection(file, kCatalogSection);
    for (int32_t i = 1; i <= NumODFs; ++i) {
      const ODFCatalogRec& e = ODFCatalog[static_cast<size_t>(i)];
      ini::Write(file, kCatalogSection, GetFileNamePart(e.FileName), CatalogValue(e));
    }
    if (std::string failed; !batch.Commit(&failed)) Raise(err::kPathFileAccess, failed);
  });
}

// Rebuilds the catalogue from the folder's files and writes its section.
void RebuildCatalog(const std::string& file, const std::string& folder) {
  ClearCatalog();
  for (const std::string& name : DatabaseFiles(folder)) {
    ODFCatalogRec e;
    e.FileName = folder + platform::kSep + name;
    ini::MarkReadForData(e.FileName);
    try {
      e.TypeLib = GetINIString("General", "TypeLib", e.FileName);
      e.GUID = GetINIString("General", "GUID", e.FileName);
      e.Version = GetINIString("General", "Version", e.FileName);
      e.Date = DayNumber(GetINIString("General", "Date", e.FileName));
      e.Description = GetINIString("General", "Description", e.FileName);
    } catch (const VBError&) {
      // A file that cannot be read names no library.
    }
    ODFCatalog.push_back(std::move(e));
    ++NumODFs;
  }
  if (!file.empty()) SaveODFCatalog(file);
}

// Asks where the language database is; the folder chosen, or "" to end the program.
std::string AskForDatabaseFolder(const std::string& folder) {
  if (CurrentSettings().General[gen::BeepBeforeMessages] != 0) platform::Beep();
  std::string question = kProductTitle;
  // A file of its name that stands there and cannot be read is told by its name and why.
  const std::string file = platform::ResolvePathNoCase(kLanguageDatabaseName, RemoveBackslash(folder));
  if (const int why = platform::ReadError(file); why != 0 && !platform::ToldAsMissing(file, why))
    question += " cannot run without its VBVBA.ODF file " + platform::PathInMessage(file) + ", which " +
                platform::UnreadableWords(file, why, {});
  else
    question += " cannot run without its VBVBA.ODF file, which is not located in " +
                platform::PathInMessage(RemoveBackslash(folder));
  question += ". Would you like to look elsewhere for it?";
  int answer = platform::MsgBox(question, platform::mb::kYesNo | platform::mb::kQuestion, kProductTitle);
  if (answer != platform::mb::kYes) return {};
  std::string chosen = ChooseDirOrFile(kLocateDatabaseMode);
  if (chosen.empty()) return {};
  return RemoveBackslash(GetPathPart(chosen, 1));
}

// The first existing type-library file of a record ("" when none).
std::string TypeLibraryFile(const OLERefRec& r, const std::string& projectFolder) {
  std::string base = RemoveBackslash(projectFolder);
  if (base.empty() || base[0] != platform::kSep) base = AddBackslash(platform::CurrentFolder()) + base;
  for (const std::string* p : {&r.CachedTypeLib32, &r.TypeLib32, &r.CachedTypeLib16, &r.TypeLib16}) {
    if (vb::Trim(*p).empty()) continue;
    std::string path = platform::ResolveVBPath(vb::Trim(*p), base);
    if (FileExists(path)) return path;
  }
  return {};
}

// The lowest free database file name of the folder ("" when all are taken).
std::string NextDatabaseName(const std::string& folder) {
  for (int n = kFirstDatabaseNumber; n <= kLastDatabaseNumber; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "TLB%04d.odf", n);
    std::string path = folder + platform::kSep + name;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(platform::FsPath(path), ec))) return path;
  }
  return {};
}

// Makes or renews the database of one object or reference; true when a file was written.
bool MakeDatabase(const OLERefRec& r, const std::string& projectFolder, const std::string& folder,
                  std::vector<std::string>& made) {
  if (r.LIBID.empty()) return false;
  for (const std::string& libId : made)
    if (cp1252::EqualsNoCase(libId, r.LIBID)) return false;
  int32_t entry = FindCatalogEntry(r.LIBID, r.Version);
  std::string library = TypeLibraryFile(r, projectFolder);
  if (library.empty()) return false;
  int32_t libraryDay = vb::CLngSat(vb::RoundHalfEven(MyFileDateTime(library)));
  std::string target;
  if (entry != 0) {
    const ODFCatalogRec& e = ODFCatalog[static_cast<size_t>(entry)];
    if (entry == VBVBAIndex || cp1252::EqualsNoCase(e.TypeLib, kLanguageLibrary)) return false;
    if (e.Date >= libraryDay) return false;
    target = e.FileName;
  }
  StatusAction("Creating OLE Libraries");
  if (target.empty()) target = NextDatabaseName(folder);
  if (target.empty()) return false;
  // The description goes to a temporary name beside the database, made empty
  // first so that the name is this writer's (the description then replaces that
  // file; an empty one goes with created): the old database stays until its
  // successor is complete.
  const platform::TemporaryWriting writing;
  platform::TemporaryFile created(target);
  if (!created.Created()) return false;
  ::close(created.TakeFd());
  const std::string raw = created.Path();
  if (platform::CreateODF(library, raw) == 0) return false;
  std::string text;
  bool read = platform::ReadWholeFile(raw, text);
  platform::RemoveTemporary(raw);
  ODFContents contents;
  if (!read || !ReadObjectDescription(text, contents, [](const std::string& line) { StatusRoutine(line); }) ||
      contents.TypeLib.empty())
    return false;
  if (!cp1252::EqualsNoCase(contents.GUID, r.LIBID)) {
    WriteDebugLog(platform::PathText(CurProjectName) + "> " + platform::PathText(library) + " describes " +
                  contents.GUID + ", not " + r.LIBID);
    return false;
  }
  StatusRoutine("Sorting");
  StatusRoutine("Writing");
  contents.Date = MDYFromDate(libraryDay);
  std::string database = ODFText(contents);
  if (database.empty()) return false;
  std::string error;
  if (!platform::AtomicWriteFile(target, database, &error))
    Raise(err::kPathFileAccess, platform::PathInMessage(target) + " could not be written: " + error);
  WriteDebugLog(platform::PathText(CurProjectName) + "> " + platform::PathText(target) + " Created: " + contents.GUID +
                " " + contents.TypeLib + " " + contents.Version);
  made.push_back(r.LIBID);
  return true;
}

}  // namespace

std::string ObjectDatabaseFolder() {
  std::string folder = CurrentSettings().Paths[path::OLELibrary];
  if (folder.empty()) folder = platform::ProgramFile("odf");
  return RemoveBackslash(folder);
}

bool NamesLibrary(const ODFCatalogRec& library, std::string_view name) {
  if (library.Loaded == 0) return false;
  return cp1252::EqualsNoCase(library.TypeLib, name) ||
         (cp1252::EqualsNoCase(name, kLanguageLibraryInCode) && cp1252::EqualsNoCase(library.TypeLib, kLanguageLibrary));
}

int32_t FindVBVBAIndex() {
  for (int32_t i = 1; i <= NumODFs && i < static_cast<int32_t>(ODFCatalog.size()); ++i)
    if (cp1252::EqualsNoCase(ODFCatalog[static_cast<size_t>(i)].TypeLib, kLanguageLibrary)) return i;
  return 0;
}

int32_t FindCatalogEntry(const std::string& libId, const std::string& version) {
  if (libId.empty()) return 0;
  const int32_t n = std::min<int32_t>(NumODFs, static_cast<int32_t>(ODFCatalog.size()) - 1);
  for (int32_t i = 1; i <= n; ++i) {
    const ODFCatalogRec& e = ODFCatalog[static_cast<size_t>(i)];
    if (cp1252::EqualsNoCase(e.GUID, libId) && cp1252::EqualsNoCase(e.Version, version)) return i;
  }
  for (int32_t i = 1; i <= n; ++i)
    if (cp1252::EqualsNoCase(ODFCatalog[static_cast<size_t>(i)].GUID, libId)) return i;
  return 0;
}

bool LoadODFCatalog(int mode, const std::string& file) {
  std::string folder = ObjectDatabaseFolder();
  ClearCatalog();
  if (mode == 0 && !file.empty()) {
    bool kept = false;
    RunStep("LoadODFCatalog", [&] {
      ClearCatalog();  // again when the step is retried
      kept = ReadCatalogSection(file, folder);
      if (!kept) return;
      for (int32_t i = 1; i <= NumODFs && kept; ++i) kept = FileExists(ODFCatalog[static_cast<size_t>(i)].FileName);
      if (kept && FindVBVBAIndex() == 0) kept = false;
    });
    if (kept) {
      VBVBAIndex = FindVBVBAIndex();
      return true;
    }
  }
  for (;;) {
    RebuildCatalog(file, folder);
    VBVBAIndex = FindVBVBAIndex();
    if (VBVBAIndex != 0) return true;
    std::string chosen = AskForDatabaseFolder(folder);
    if (chosen.empty()) return false;
    folder = chosen;
    CurrentSettings().Paths[path::OLELibrary] = folder;
    WaitMS(10);
  }
}

void CreateMissingODFs(const VBProjectRec& project) {
  const std::string folder = ObjectDatabaseFolder();
  // What a killed analysis left there goes before new databases are written.
  platform::RemoveTemporaries(folder);
  std::vector<std::string> made;
  bool created = false;
  auto each = [&](const std::vector<OLERefRec>& refs, int32_t count) {
    const int32_t n = std::min<int32_t>(count, static_cast<int32_t>(refs.size()) - 1);
    for (int32_t i = 1; i <= n && !CancelFlag; ++i) {
      if (!RunStep("CreateMissingODFs", [&] {
            if (MakeDatabase(refs[static_cast<size_t>(i)], project.File.Directory, folder, made)) created = true;
          }))
        return false;
    }
    return !CancelFlag;
  };
  if (each(ObjectRefs, project.ObjectCount)) each(ReferenceRefs, project.ReferenceCount);
  if (!created) return;
  RunStep("CreateMissingODFs", [&] {
    ClearOLETables();
    LoadODFCatalog(1, CurrentSettings().FilePaths[fpath::SettingsFile]);
  });
}

}  // namespace kelm
