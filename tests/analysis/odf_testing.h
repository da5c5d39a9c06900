// Shared aids of the object-database tests: a program folder whose odf folder
// and settings file the catalogue uses, and small databases written in the
// program's layout.
#pragma once
#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <string>
#include <vector>

#include "analysis/odf.h"
#include "analysis/ole_tables.h"
#include "analysis/tables.h"
#include "core/settings.h"
#include "core/shell.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "analysis_testing.h"
#include "testing.h"

namespace kelm::testing {

// The type-library identities of two made-up libraries.
inline constexpr const char* kLibA = "{AAAAAAAA-0000-0000-0000-000000000001}";
inline constexpr const char* kLibB = "{BBBBBBBB-0000-0000-0000-000000000002}";

// The fixture's program folder with its language database in odf/, the
// catalogue's settings file KELM.INI beside it, the tables empty.
class ODFFixture : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    FreshAnalysis();
    ClearOLETables();
    ODFCatalog.assign(1, ODFCatalogRec{});
    NumODFs = 0;
    VBVBAIndex = 0;
    Settings& s = CurrentSettings();
    s.Paths[path::OLELibrary] = Folder();
    s.FilePaths[fpath::SettingsFile] = Ini();
    s.General[gen::CreateMissingODF] = 1;
  }
  void TearDown() override {
    ClearOLETables();
    ODFCatalog.assign(1, ODFCatalogRec{});
    NumODFs = 0;
    VBVBAIndex = 0;
    ObjectRefs.clear();
    ReferenceRefs.clear();
    ProgramFixture::TearDown();
  }
  std::string Folder() const { return programDir->File("odf"); }
  std::string Odf(const std::string& name) const { return Folder() + "/" + name; }
  std::string Ini() const { return programDir->File("KELM.INI"); }
  std::string Value(const std::string& key) {
    ini::ForgetAll();
    return ini::ReadString(Ini(), "TypeLibraries", key, "<missing>");
  }
  // The project's objects and references.
  void Items(std::vector<OLERefRec> objects, std::vector<OLERefRec> references) {
    project.ObjectCount = static_cast<int32_t>(objects.size());
    project.ReferenceCount = static_cast<int32_t>(references.size());
    objects.insert(objects.begin(), OLERefRec{});
    references.insert(references.begin(), OLERefRec{});
    ObjectRefs = objects;
    ReferenceRefs = references;
  }
  VBProjectRec project;
};

// A small library's names in the program's layout.
inline std::string SmallDatabase(const std::string& typeLib, const std::string& guid,
                                 const std::vector<std::string>& coclasses,
                                 const std::vector<std::string>& constants = {},
                                 const std::vector<std::string>& procedures = {}) {
  ODFContents c;
  c.TypeLib = typeLib;
  c.GUID = guid;
  c.Version = "1.0";
  c.Date = "06/19/2001";
  c.Description = typeLib + " library";
  for (const auto& n : coclasses) c.CoClasses.push_back(n);
  for (const auto& n : constants) c.Constants.push_back(n);
  for (const auto& n : procedures) c.Procedures.push_back(n);
  return ODFText(c);
}

// A type-library description of the given GUID with the given kind lines.
inline std::string Description(const std::string& typeLib, const std::string& guid, const std::string& lines) {
  return "KELM-TYPELIB 1\r\nTypeLib=" + typeLib + ", 1.0, " + typeLib + " library\r\nGUID=" + guid + "\r\n" + lines;
}

// Sets a file's modification time to now plus the given number of days.
inline void Touch(const std::string& path, int days) {
  struct utimbuf times {};
  times.actime = times.modtime = std::time(nullptr) + static_cast<std::time_t>(days) * 86400;
  ::utime(path.c_str(), &times);
}

// An object or reference record of a type library.
inline OLERefRec LibraryRef(const std::string& libId, const std::string& version, const std::string& typeLib32) {
  OLERefRec r;
  r.LIBID = libId;
  r.Version = version;
  r.TypeLib32 = typeLib32;
  r.Name = "Library " + libId;
  return r;
}

}  // namespace kelm::testing
