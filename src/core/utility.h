// Shared text, list and system helpers.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kelm {

// Display name of a data-type code. Names of user-defined types, enums,
// components and external types come from the analysis through this lookup.
struct DataTypeNameLookup {
  std::function<std::string(int32_t)> udtName;        // 1-based index
  std::function<std::string(int32_t)> enumName;       // 1-based index
  std::function<std::string(int32_t)> componentName;  // 1-based index; "" beyond the table
  std::function<std::string(int32_t)> componentKind;  // kind name of a component index; "" beyond the table
  std::function<std::string(int32_t)> externalName;   // external type-name id
};
extern DataTypeNameLookup DataTypeNames;
std::string DataTypeName(int32_t code);
// The fixed names of codes -1 to 23.
std::string BasicDataTypeName(int32_t code);

std::string ElapsedTimeString(bool longForm);
std::string EncodeLineBreaks(const std::string& text, int direction);
std::string StripQuotes(const std::string& text);
std::string StripCommandLineSwitches(const std::string& commandLine);
std::string ExtractBraced(const std::string& text);
int32_t VBVersionFromOption(int32_t option);
std::string IntTo2Chars(int32_t n);
int32_t TwoCharsToInt(const std::string& text);

// Number of items between two status updates of an analysis pass.
int32_t ProgressStep(int32_t n);
// The status window resets its step display through this hook (set while it is loaded).
extern std::function<void(bool clearRoutine)> StatusStepReset;

// Text boxes.
// The text and caret of a template-text editor after inserting text (pure form).
struct TextEdit {
  std::string text;
  int32_t selStart = 0;   // 0-based caret
  int32_t selLength = 0;
};
TextEdit InsertText(const TextEdit& box, const std::string& insert);

// Windows and system.
// Captions of the documented project's forms: visualFiles[i] is the path of file
// i (1-based) when it is a form or another designer file, "" otherwise.
int32_t GetProjectWindowTitles(const std::vector<std::string>& visualFiles, std::vector<std::string>& titles);
void GetWindowsDirs();
bool IsRunningInsideVB(bool report);
int64_t FreeMemoryKB();
int64_t FreeDiskSpaceKB(const std::string& path);

}  // namespace kelm
