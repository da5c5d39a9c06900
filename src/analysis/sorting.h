// Name-ordered indexes of the declaration tables and the marking of names
// declared more than once.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysis/records.h"

namespace kelm {

// Fills index (1..n; element 0 unused) with the positions 1..n ordered by
// name (case-insensitive); equal names go directly after the first equal
// name the insertion search meets. progress (may be empty) is called once per entry.
void IndexSort(int32_t n, const std::function<const std::string&(int32_t)>& nameOf, std::vector<int32_t>& index,
               const std::function<void()>& progress = {});
// For each run of k > 1 equal names in index order, setDup(entry, k - 1).
void MarkDuplicates(int32_t n, const std::function<const std::string&(int32_t)>& nameOf,
                    const std::vector<int32_t>& index, const std::function<void(int32_t, int32_t)>& setDup,
                    const std::function<void()>& progress = {});

// Fills ComponentNameTable, SortedComponents and Counts(0).
void SortComponentNames(VBProjectRec& project, const std::vector<ProjectFileRec>& files);
// Sorts controls, procedures, variables, constants, Declares, types and enums,
// sets their DupCount and NamesSorted.
void SortNameTables(VBProjectRec& project);

}  // namespace kelm
