// Paths that come in from outside (the command line, a dropped file, a file
// chooser) are made absolute where they enter, so that what is derived from
// them later (output folders, the recent-file list) does not depend on the
// folder the program was started in.
#pragma once
#include <string>

namespace kelm {

// path as an absolute path against the current folder, with "." and ".."
// worked out as the system opens it (platform::OpenedPath: ".." steps out of the
// folder a link leads to); "" stays "". Never fails (a path that cannot be
// resolved is returned as given).
std::string AbsolutePath(const std::string& path);

}  // namespace kelm
