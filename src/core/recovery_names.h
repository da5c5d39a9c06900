// The names of the recovery copies kept beside a file: the work a person has
// not yet taken back, written when the program had to end without asking about
// unsaved changes. One file may have many: each end writes a copy of its own
// under a number of its own, and the program never writes over, moves or
// removes a copy once it stands (only a person renames or removes one).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/kept_names.h"

namespace kelm {

// Every recovery copy's name ends so.
using platform::kRecoverySuffix;
// The highest number a recovery copy's name carries.
inline constexpr int kMostRecoveryNumber = 999'999'999;

// The name of recovery copy number n (1, 2, ...) of file, beside it: file's
// name followed by ".unsaved" for the first, by ".N.unsaved" for the later
// ones ("Stock.kmd.unsaved", "Stock.kmd.2.unsaved"), shortened where the file
// system takes no name that long, as every name kept beside a file is
// (platform::SuffixedPath). A number below 1 counts as 1. Never fails.
std::string RecoveryCopyPath(const std::string& file, int n);

// Whether path names a recovery copy (of a project, its analysis or a
// template): its name ends in ".unsaved". Never fails.
bool IsRecoveryCopyName(std::string_view path);

// The numbers of the recovery copies of any of files (paths in one folder) that
// entries of that folder are named after, ascending and each once: an entry
// that is RecoveryCopyPath of one of them, or such a name followed by
// ".pending" (what a copy's write left), numbered up to kMostRecoveryNumber.
// Whatever stands at the name counts (a link, a folder). An empty list when
// the folder cannot be read. Never fails.
std::vector<int> RecoveryNumbersNamed(const std::vector<std::string>& files);

}  // namespace kelm
