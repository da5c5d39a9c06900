// Object database files (".odf", one per type library, in the folder of the
// setting OLELibrary) and their catalogue (ODFCatalog, mirrored in the section
// [TypeLibraries] of the settings file: one key per file name, the value
// GUID#TypeLib#Version#mm/dd/yyyy#Description).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/odf_file.h"
#include "analysis/records.h"

namespace kelm {

// The file name of the language database, which the program cannot run without.
constexpr const char* kLanguageDatabaseName = "VBVBA.ODF";
// The library name of the language database.
constexpr const char* kLanguageLibrary = "vbvba";
// The name code gives the language library (VBA.Trim$, VBA.Collection).
constexpr const char* kLanguageLibraryInCode = "VBA";

// True when code names the loaded catalogue entry by name: by its library
// name, or the language library by kLanguageLibraryInCode (case-insensitive).
bool NamesLibrary(const ODFCatalogRec& library, std::string_view name);

// The folder of the object databases: the OLE library path setting, or else the
// "odf" folder in the program's folder; no trailing separator. Never fails.
std::string ObjectDatabaseFolder();

// Fills ODFCatalog, NumODFs and VBVBAIndex. Mode 0 (start-up) reads the
// catalogue from the settings file and keeps it when every file it names
// exists and one of them is the language library; otherwise, and always for a
// non-zero mode, the catalogue is rebuilt from the folder's ".odf" files (in
// name order) and written to the settings file, unless that file is read-only
// (ini::ReadOnly): such a file is left as it stands. When the folder holds no
// database, or none of the language library, the user is asked whether to look
// elsewhere; false when the program cannot go on (No, or the file chooser
// cancelled). A catalogue that cannot be written to the settings file goes to
// the error routine as the procedure "SaveODFCatalog"'s, naming the file and
// why; the catalogue in memory stands.
bool LoadODFCatalog(int mode, const std::string& file);

// The catalogue index of the language library (case-insensitive), 0 when the
// catalogue has none. LoadODFCatalog sets VBVBAIndex with it; so must whoever
// replaces the catalogue.
int32_t FindVBVBAIndex();

// The catalogue entry of a type library: the first entry whose GUID and
// Version equal libId and version, else the first whose GUID equals libId
// (case-insensitive); 0 when none does or libId is empty.
int32_t FindCatalogEntry(const std::string& libId, const std::string& version);

// Builds or renews the database files of the project's objects and
// references, from the first existing of each one's CachedTypeLib32,
// TypeLib32, CachedTypeLib16 and TypeLib16 (a relative path counts from the
// project's folder). A database is made when the library has none, and
// renewed when it is older than the library file (by whole days): the new
// database replaces the old file only once it is complete, so a library that
// CreateODF cannot read keeps its old database, and a description whose GUID
// is not the item's LIBID gives none. The language database is never renewed.
// When any file was written, the OLE tables are emptied and the catalogue is
// rebuilt. The temporary files that an ended process left in the folder go
// first (platform::RemoveTemporaries). Errors go to the error routine; Abort
// sets CancelFlag.
void CreateMissingODFs(const VBProjectRec& project);

}  // namespace kelm
