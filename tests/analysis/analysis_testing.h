// Shared set-up of the analysis tests.
#pragma once
#include <cstdint>

#include "analysis/project_reader.h"
#include "analysis/tables.h"
#include "analysis/vocabulary.h"
#include "platform/registry.h"

namespace kelm::testing {

// The conditions of the hand-built condition tables (Win16 and Win32 entered in
// that order) and the scope numbers of public and private declarations.
inline constexpr int16_t kWin16 = 1, kWin32 = 2;
inline constexpr int32_t kPublic = -1, kPrivate = 0;

// The analysis vocabulary built, its tables empty and an empty registry.
inline void FreshAnalysis() {
  InitAnalysisTables();
  InitProjectFileTables();
  InitProjectKeyTable();
  ClearAnalysisTables();
  ProjectFileKinds.clear();  // every component a standard module until a test says otherwise
  platform::registry::Reset();
  platform::registry::LoadExportText("REGEDIT4\r\n");
}

}  // namespace kelm::testing
