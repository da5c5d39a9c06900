// Shared by the routines of the project, template and default-template files.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/errhandl.h"
#include "platform/ini.h"
#include "template/records.h"

namespace kelm::tplfile {

// Results of the part routines: the count read (or -1 written), nullopt after an
// Abort of the error routine.
using Result = std::optional<int32_t>;

Result ReadInfo(TemplateInfo& info, const std::string& file);
Result WriteInfo(TemplateInfo& info, const std::string& file);
Result Styles(int mode, std::vector<Style>& styles, const std::string& file);
Result Layouts(int mode, std::vector<PageLayout>& layouts, const std::string& file);
Result Tables(int mode, std::vector<TableFormat>& tables, const std::string& file);
Result UserFields(int mode, std::array<UserField, kNumUserFieldLevels>& fields, const std::string& file);
Result Document(int mode, DocumentLayout& layout, const std::string& file);
// Whether name is one of the thirteen settings sections (without regard to case).
bool IsSettingsSection(const std::string& name);
// false after an Abort.
bool SettingsPart(int mode, kelm::Settings& settings, const TemplateData& formats, const std::string& file);

// Resets references to styles, page layouts, table definitions, output files and
// current items that the data does not hold, and reports them through the error
// routine under procName. false after an Abort.
bool CheckReferences(TemplateData& data, const char* procName);

// Problems of a file's structure met while reading it: counts beyond the item
// keys their section holds, item keys missing inside a count, item keys beyond
// it, item lines cut short, bytes after the end of a VB data file. The outermost report alive collects them from every part read meanwhile
// and Finish reports them together, once per load, through the error routine.
class LoadReport {
 public:
  LoadReport();
  ~LoadReport();
  LoadReport(const LoadReport&) = delete;
  LoadReport& operator=(const LoadReport&) = delete;
  // Adds a problem to the outermost report (dropped when none is alive).
  static void Add(std::string problem);
  // Whether the outermost report holds a problem.
  static bool HasProblems();
  // Reports what was collected under procName (only the outermost report does);
  // false after an Abort.
  bool Finish(const char* procName);

 private:
  bool outer_;
  std::vector<std::string> problems_;
};

// A list's item keys are the key word followed by the item's number (Style1,
// Style2 ...). An item number from FarItemNumber on lies beyond any count the
// section's size could hold: its key line and the lines of all items before it
// would need more bytes than the section's key lines have.
int64_t FarItemNumber(const std::string& file, const std::string& section, const std::string& itemKey);
// Whether the section holds an item key numbered below FarItemNumber.
bool HoldsItemKeys(const std::string& file, const std::string& section, const std::string& itemKey);

// Reads a list's count key. Items keep their numbers: n is the count held to the
// highest item number present, or that number when the count key is missing or
// holds no count; a missing item key leaves its item empty, and keys beyond n or
// far (see above) are ignored. Every disagreement goes to the load report.
// present (when given) gets, for item i of 0..n, whether its key exists. false
// after an Abort.
bool ReadCount(Steps& steps, const std::string& file, const std::string& section, const std::string& key,
               const std::string& itemKey, int32_t& n, std::vector<bool>* present = nullptr);

// Saves the files written since the batch began; reports a failure (the files on
// disk are then unchanged). false when something could not be saved.
bool FlushBatch(ini::Batch& batch, const std::string& file, const char* procName);

}  // namespace kelm::tplfile
