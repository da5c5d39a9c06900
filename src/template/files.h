// Project, template and default-template files.
#pragma once

namespace kelm {

// Reads (mode 0) or writes (mode 1) the default template "Defaults.ini" (DefaultsFile).
void GetPut_DefaultData(int mode);

}  // namespace kelm
