// Shared by the routines of the project, template and default-template files.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
// it. The outermost report alive collects them from every part read meanwhile
// and Finish reports them together, once per load, through the error routine.
class LoadReport {
 public:
  LoadReport();
  ~LoadReport();
  LoadReport(const LoadReport&) = delete;
  LoadReport& operator=(const LoadReport&) = delete;
  // Adds a problem to the outermost report (dropped when none is alive).
  static void Add(std::string problem);
  // Reports what was collected under procName (only the outermost report does);
  // false after an Abort.
  bool Finish(const char* procName);

 private:
  bool outer_;
  std::vector<std::string> problems_;
};

// Saves the files written since the batch began; reports a failure (the files on
// disk are then unchanged). false when something could not be saved.
bool FlushBatch(ini::Batch& batch, const std::string& file, const char* procName);

}  // namespace kelm::tplfile
