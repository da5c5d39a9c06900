// Checked access to the analysis copies in CurrentData's ProjectState, as
// generation reads them. Every index comes from a stored analysis or a template
// and is checked here: an index that names no record gives nullptr or 0.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/project_state.h"

namespace kelm::view {

ProjectState& State();

// The number of records of a table: its count in the project's Counts (pc::),
// cut to what the table holds.
int32_t Count(int pcIndex, size_t tableSize);

int32_t NumFiles();
int32_t NumCodeFiles();
int32_t NumProcs();
int32_t NumControls();
int32_t NumControlClasses();

const ProjectFileRec* File(int32_t index);
const ProcRec* Proc(int32_t index);
const ProcIndexRec* ProcIndex(int32_t index);
const ControlRec* Control(int32_t index);
const ParamRec* ProcParam(int32_t index);
const ParamRec* DeclareParam(int32_t index);

template <typename T>
const T* At(const std::vector<T>& table, int64_t index) {
  return index >= 1 && index < static_cast<int64_t>(table.size()) ? &table[static_cast<size_t>(index)] : nullptr;
}

// The n-th entry (1-based) of a component's row of a per-file map; 0 when none.
int32_t MapEntry(const FileMap& map, int32_t file, int32_t n);
// A component's count of its kind (pc:: index 1..17); 0 for a file that is not listed.
int32_t FileCount(int32_t file, int pcIndex);
// The object name of a component ("" for none).
std::string ObjectName(int32_t file);
// The name of an entry of a name table ("" for none).
std::string NameOf(const NameTable& table, int64_t id);

// The decoded index of a three-character item code at position pos of list.
int32_t CodeIndex(const std::string& list, size_t pos);
int CodeKind(const std::string& list, size_t pos);

// UserFieldValueIndex(level, item, field); 0 outside its bounds.
int32_t UserFieldValue(int32_t level, int32_t item, int32_t field);

}  // namespace kelm::view
