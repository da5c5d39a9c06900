/*
 * Reads the run's template options and format records out of CurrentData, so that no lookup goes
 * out of range. The defaults and processing options are stored two slots per key, Document then
 * Hypertext, and Mode picks the slot. An index outside a table gives 0 or nullptr.
 */
#include "generate/genstate.h"

#include <algorithm>

#include "core/errhandl.h"

namespace kelm {

int32_t GenerationMode = kDocument;
int32_t CurrentTopicNumber = 0;
std::string CurrentItemName;
std::vector<int32_t> RefusedOutputFiles;
GenerateDisplay GenerateProgress;

namespace {

// Any negative mode follows GenerationMode; any non-Hypertext value takes the Document slot 0.
int32_t Mode(int32_t mode) { return mode == kHypertext || (mode < 0 && GenerationMode == kHypertext) ? 1 : 0; }

template <typename T>
T* GenItemAt(std::vector<T>& items, int32_t index) {
  // Slot 0 is never handed out; valid indexes run 1..UpperBound.
  return index >= 1 && index <= UpperBound(items) ? &items[static_cast<size_t>(index)] : nullptr;
}

}  // namespace

int32_t ModeDefault(int key, int32_t mode) {
  const auto& d = CurrentData.Settings.Output.Defaults;
  // For example, key PageLayout (8) in Hypertext mode reads slot 17; a slot past the end reads as
  // 0.
  size_t i = static_cast<size_t>(key * 2 + Mode(mode));
  return i < d.size() ? d[i] : 0;
}

int32_t ModeProcessing(int key, int32_t mode) {
  const auto& p = CurrentData.Settings.Output.Processing;
  size_t i = static_cast<size_t>(key * 2 + Mode(mode));
  return i < p.size() ? p[i] : 0;
}

int32_t ContentsOption(int key) {
  const auto& c = CurrentData.Settings.Output.Contents;
  return key >= 0 && key < static_cast<int>(c.size()) ? c[static_cast<size_t>(key)] : 0;
}

int32_t AutoJumpOption(int kind) {
  const auto& a = CurrentData.Settings.Output.AutoJumps;
  return kind >= 0 && kind < static_cast<int>(a.size()) ? a[static_cast<size_t>(kind)] : 0;
}

std::string BuiltText(const char* procedureName, const std::function<void(std::string&)>& build) {
  std::string out;
  RunStep(procedureName, [&] {
    // Cleared so that a Retry builds from empty instead of appending to the failed attempt.
    out.clear();
    build(out);
  });
  return out;
}

Style* StyleAt(int32_t index) { return GenItemAt(CurrentData.Styles, index); }
PageLayout* PageLayoutAt(int32_t index) { return GenItemAt(CurrentData.PageLayouts, index); }
TableFormat* TableDefAt(int32_t index) { return GenItemAt(CurrentData.TableDefs, index); }
int32_t NumStyles() { return UpperBound(CurrentData.Styles); }
int32_t NumPageLayouts() { return UpperBound(CurrentData.PageLayouts); }
int32_t NumTableDefs() { return UpperBound(CurrentData.TableDefs); }
DocSection* SectionAt(int32_t index) {
  return index <= SectionUpperBound() ? GenItemAt(CurrentData.Layout.Sections, index) : nullptr;
}
int32_t SectionUpperBound() {
  // NumSections 12 with an array upper bound of 9 gives 9; a negative count gives 0.
  return std::clamp(CurrentData.Layout.NumSections, 0, UpperBound(CurrentData.Layout.Sections));
}

}  // namespace kelm
