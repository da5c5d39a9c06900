// The analysis of one documented project as it is kept with the project: the
// project record, its files, the dates and copies of the analysis tables.
#pragma once

namespace kelm {

struct ProjectState {};

}  // namespace kelm
