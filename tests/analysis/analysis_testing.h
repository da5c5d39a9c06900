// Shared set-up of the analysis tests.
#pragma once
#include "analysis/project_reader.h"
#include "analysis/tables.h"
#include "analysis/vocabulary.h"
#include "platform/registry.h"

namespace kelm::testing {

// The analysis vocabulary built, its tables empty and an empty registry.
inline void FreshAnalysis() {
  InitAnalysisTables();
  InitProjectFileTables();
  InitProjectKeyTable();
  ClearAnalysisTables();
  platform::registry::Reset();
  platform::registry::LoadExportText("REGEDIT4\r\n");
}

}  // namespace kelm::testing
