/*
 * Reads the project analysis held in CurrentData through checked indexes, all via State(), so
 * every accessor sees the same ProjectState. Counts are cut to what their tables hold, 1-based
 * record lookups give nullptr outside their range, and per-file maps, item codes and the
 * three-dimensional user field array give 0 at any position they do not cover.
 */
#include "generate/project_view.h"

#include <algorithm>

#include "template/records.h"

namespace kelm::view {

ProjectState& State() { return CurrentData.Project; }

int32_t Count(int pcIndex, size_t tableSize) {
  const auto& counts = State().Project.Counts;
  int32_t n = pcIndex >= 0 && pcIndex < static_cast<int>(counts.size()) ? counts[static_cast<size_t>(pcIndex)] : 0;
  // Records sit at 1..size-1, as the lookups begin at 1, so a table of size 5 holds at most 4: a
  // stored count of 7 gives 4, and -2 gives 0.
  int32_t held = tableSize > 0 ? static_cast<int32_t>(std::min<size_t>(tableSize - 1, INT32_MAX)) : 0;
  return std::clamp(n, 0, held);
}

int32_t NumFiles() {
  const ProjectState& s = State();
  // Files follows the same rule: a stored FileCount above size-1 is cut down, and an empty list
  // gives 0.
  int32_t held = s.Files.empty() ? 0 : static_cast<int32_t>(s.Files.size()) - 1;
  return std::clamp(s.Project.FileCount, 0, held);
}

int32_t NumCodeFiles() { return std::clamp(State().Project.CodeFileCount, 0, NumFiles()); }
int32_t NumProcs() { return Count(pc::Procs, State().ProcTable.size()); }
int32_t NumControls() { return Count(pc::Controls, State().ControlTable.size()); }
int32_t NumControlClasses() { return Count(pc::ControlClasses, State().ControlClassTable.size()); }

const ProjectFileRec* File(int32_t index) { return index >= 1 && index <= NumFiles() ? &State().Files[index] : nullptr; }
const ProcRec* Proc(int32_t index) { return index >= 1 && index <= NumProcs() ? &State().ProcTable[index] : nullptr; }
const ProcIndexRec* ProcIndex(int32_t index) {
  return index >= 1 && index <= NumProcs() ? At(State().ProcIndexTable, index) : nullptr;
}
const ControlRec* Control(int32_t index) {
  return index >= 1 && index <= NumControls() ? &State().ControlTable[index] : nullptr;
}
// These two are bounded only by their table's size, not by any count in Counts.
const ParamRec* ProcParam(int32_t index) { return At(State().ProcParamTable, index); }
const ParamRec* DeclareParam(int32_t index) { return At(State().DeclareParamTable, index); }

int32_t MapEntry(const FileMap& map, int32_t file, int32_t n) {
  // Row 0 is accepted, but entries count from 1.
  if (file < 0 || n < 1 || static_cast<size_t>(file) >= map.size()) return 0;
  const auto& row = map[static_cast<size_t>(file)];
  return static_cast<size_t>(n) < row.size() ? row[static_cast<size_t>(n)] : 0;
}

int32_t FileCount(int32_t file, int pcIndex) {
  const ProjectFileRec* f = File(file);
  // A negative stored count reads as 0.
  if (!f || pcIndex < 1 || pcIndex >= static_cast<int>(f->Counts.size())) return 0;
  return std::max(f->Counts[static_cast<size_t>(pcIndex)], 0);
}

std::string ObjectName(int32_t file) {
  const ProjectFileRec* f = File(file);
  return f ? f->ObjectName : std::string();
}

std::string NameOf(const NameTable& table, int64_t id) {
  return id >= 0 && id < static_cast<int64_t>(table.size()) ? table[static_cast<size_t>(id)].Name : std::string();
}

int32_t CodeIndex(const std::string& list, size_t pos) {
  if (pos + 2 >= list.size()) return 0;
  // Needs both bytes after pos, high byte first: bytes 1 and 2 give 1*256+2 = 258.
  return static_cast<unsigned char>(list[pos + 1]) * 256 + static_cast<unsigned char>(list[pos + 2]);
}

int CodeKind(const std::string& list, size_t pos) {
  return pos < list.size() ? static_cast<unsigned char>(list[pos]) : 0;
}

int32_t UserFieldValue(int32_t level, int32_t item, int32_t field) {
  const LongArray3& a = State().UserFieldValueIndex;
  if (a.Empty()) return 0;
  const int32_t sub[3] = {level, item, field};
  int64_t offset = 0, stride = 1;
  // The first subscript varies fastest: with bounds 1..2 on each dimension, (2,1,2) gives offset
  // 1*1 + 0*2 + 1*4 = 5.
  for (int d = 0; d < 3; ++d) {
    int64_t n = static_cast<int64_t>(a.UBound[d]) - a.LBound[d] + 1;
    if (n <= 0 || sub[d] < a.LBound[d] || sub[d] > a.UBound[d]) return 0;
    offset += (sub[d] - a.LBound[d]) * stride;
    stride *= n;
  }
  return offset < static_cast<int64_t>(a.Data.size()) ? a.Data[static_cast<size_t>(offset)] : 0;
}

}  // namespace kelm::view
