// Reading Visual Basic project files.
#pragma once

namespace kelm {

// The file-type and project-file keyword tables, built at start-up.
void InitProjectFileTables();
void InitProjectKeyTable();

}  // namespace kelm
