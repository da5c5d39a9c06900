// The OLE library tables: the names of the loaded object databases in five
// tables (coclasses, dispinterfaces, constant groups, constants, procedures),
// each 1-based with its count and a name-order index. LoadOLELibraries (in
// passes.h) fills them; they outlive one analysis.
#pragma once
#include <cstdint>

namespace kelm {

// Empties the five tables and their indexes.
void ClearOLETables();

// Adds the names of catalogue entry catalogIndex's database to the tables
// (ODFIndex = catalogIndex): the counts and offsets of its [General] section,
// the numbered keys of [CoClasses], [Dispinterfaces] and [ConstantGroups]
// (only those from 1 to the count that hold a name), and up to the count of
// lines from ConstantsOffset and ProcOffset, a list ending early at the end
// of the file, an empty line or a section header. A missing or damaged file
// adds fewer names or none; nothing is sized by a count the file states.
// Leaves the indexes and the entry's Loaded alone. Returns the number of names
// added. Raises 75 for a file that stands but cannot be read; the tables are
// then unchanged.
int32_t LoadODFNames(int32_t catalogIndex);

// Rebuilds the name-order index of every table (stable, case-insensitive).
void RebuildOLEIndexes();

}  // namespace kelm
