// The cleanup at start-up of what killed runs of the program left in the
// folders that hold its own files.
#pragma once

namespace kelm {

// Removes the temporary files that processes which no longer run left
// (platform::RemoveTemporaries) in the folders of the program's own files: the
// program's folder (the default template, the font table), the settings
// file's, the reserved-words list's and the object databases'. Runs once the
// settings are read, which name those files. Never fails.
void RemoveStartUpTemporaries();

}  // namespace kelm
