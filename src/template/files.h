// Project files (".kmd"), template files (".kmt") and the default template
// "Defaults.ini": one INI layout in which every template record is one key whose
// value is the record's text form.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/project_state_file.h"
#include "template/records.h"

namespace kelm {

// kind of GetPut_DataToDisk.
constexpr int32_t kProjectFile = 1;
constexpr int32_t kTemplateFile = 2;

// Whether a section of that name is one that a project or template file holds
// and a settings file never does (formats, document layout, user fields,
// document and help options): a file holding one must never be written as a
// settings file. Never fails.
bool IsProjectOrTemplateSection(const std::string& name);

// Mode 0 reads file into data, 1 writes data to file (only the changed
// categories when onlyChanged is non-zero); fillDefaults (reading) builds missing
// parts from the built-in defaults. Returns kind, 2 when a project's VB data was
// not read or written (the data then stands as a template), 0 after an Abort or a
// failed save (the file on disk is then unchanged), and 0 for a file that holds
// none of the sections of a project or template file (reported through the error
// routine; data is untouched). A project's write that saved its project file
// leaves in data.Project.SaveStamp the new stamp that file and its VB data
// carry (the VB data perhaps still under their pending name, when the step
// that names them failed). Items keep their numbers: a list has as many
// items as its count key says, held to the highest item key present; a missing
// item key leaves its item empty, and a key far beyond what the file could hold
// is ignored. An item line cut short (braces that do not close, fewer fields
// than its record holds) is read as far as it goes. Such problems, and bytes
// after the end of a project's VB data file, are reported once per load. A section whose text
// would be too long to save is not read (and reported). Reading and writing
// first remove the temporary files that ended processes left in the file's
// folder (RemoveKilledSaveLeftovers).
int32_t GetPut_DataToDisk(int mode, TemplateData& data, const std::string& file, int32_t kind, int32_t onlyChanged,
                          int32_t fillDefaults);
// Writes data as the project file file, as GetPut_DataToDisk(1, data, file,
// kProjectFile, 0, 0) does, for VB data already written: they stand under the
// pending name of the VB data file the save names (VBDataFileFor) and carry
// stamp, which the project file names; they are not written again, and take
// their name once the project file is written. A project file that cannot be
// written leaves them under their pending name (the caller's to keep or
// remove). Returns as GetPut_DataToDisk does.
int32_t PutProjectFileNamingPendingData(TemplateData& data, const std::string& file, const std::string& stamp);

// A project file's companions. The project file is where the symbolic links at
// its name lead (ini::WrittenAt, for a name a person gave): a save writes it there, names the VB data
// file after it and writes that beside it, and stores that folder as the one it
// was saved in, so that the project opens with its VB data by the link and by
// the file's own name. Reading a project file opened from another
// folder than the one it was saved in takes its Visual Basic project and its VB
// data file from the same places relative to it when they are there (and says
// which in data.LocationNote); a relative VB data file name is taken from the
// project file's folder. The VB data file must carry the project file's save
// stamp (files of older saves carry none): one that does not belong is asked
// about as a missing one is. Writing a project names its VB data file with
// VBDataFileFor and writes it so that a save cut short at any point leaves a
// pair that loads together; VB data that cannot be written leave both files as
// they were (the result is then 2).
//
// The VB data file a save of data as projectFile writes: the one data uses when
// it belongs to that project file, else VBDataNameFor of the file the links at
// projectFile lead to.
std::string VBDataFileFor(const TemplateData& data, const std::string& projectFile);
// The project file's name with its project extension (the Data extension
// setting, any letter case) replaced by the VB data extension, or the VB data
// extension appended when it has another one or none (a copy "P.bak" gets
// "P.bak.kmb", never the original's "P.kmb").
std::string VBDataNameFor(const std::string& projectFile);

// The save stamp a project file names for its VB data file: "" when it names
// none, or when the file is missing or cannot be read. Never fails.
std::string SavedVBDataStamp(const std::string& projectFile);

// Where the VB data file that the project file projectFile names stands with
// the project file's save stamp (looked for where a load of the project file
// looks for it): at its name, under its pending name, or nowhere (also when
// the project file names none, carries no stamp or cannot be read). Never
// fails.
PairedDataAt WhereNamedVBDataStand(const std::string& projectFile);

// The part routines: on reading they return the number of items read, on writing
// -1; 0 after an Abort.
void GetPut_TemplateInfoToDisk(int mode, TemplateInfo& info, const std::string& file);
int32_t GetPut_StyleSheetToDisk(int mode, std::vector<Style>& styles, const std::string& file);
int32_t GetPut_PageLayoutsToDisk(int mode, std::vector<PageLayout>& layouts, const std::string& file);
int32_t GetPut_TablesToDisk(int mode, std::vector<TableFormat>& tables, const std::string& file);
// Both levels ([FileUserFields] and [ProcUserFields]); the result is the sum of
// the two counts. An empty file means the default template.
int32_t GetPut_UserFieldsToDisk(int mode, std::array<UserField, kNumUserFieldLevels>& fields, const std::string& file);
int32_t GetPut_DocumentToDisk(int mode, DocumentLayout& layout, const std::string& file);

// The thirteen template settings sections. Style, page-layout and table-definition
// names are turned into indexes of formats (CurrentData in the first form).
void GetPut_SettingsToDisk(int mode, Settings& settings, const std::string& file);
void GetPut_SettingsToDisk(int mode, Settings& settings, const TemplateData& formats, const std::string& file);

// The default template: mode 0 reads it into data, building every part of which
// the file holds no item and saving those into it (only when the file read
// without a problem: a damaged file is left as it is); 1 writes data's changed
// parts. An empty file means DefaultsFile. The first form reads into CurrentData
// and writes DefaultData.
void GetPut_DefaultData(int mode);
void GetPut_DefaultData(int mode, TemplateData& data, const std::string& file);

// Whether a user field may bear this name: not empty, no ",", "=", "[", "]" or
// line break, not starting with ";" or a blank, and not "Field" followed only by
// digits (whose value keys would be the file's own keys "Field1", "Field2" ...).
bool IsValidUserFieldName(const std::string& name);

}  // namespace kelm
