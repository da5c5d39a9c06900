// The Analyze command and the analysis pipeline.
#pragma once
#include <cstdint>

namespace kelm {

// The Analyze button: re-reads a project analysed before, then BooogaMaster.
void AnalyzeButton();
// Shows the Code Analysis dialog when asked for, settles the version and runs the driver.
void BooogaMaster();
// True when the user confirmed the Code Analysis dialog.
bool CheckChangeAnalysisParams();
// Resolves an automatic version slot (-1) from the loaded project and sets RunState(16).
void FigureAndSetVBVersion(int32_t& setting);
// The analysis driver: guards the temporary folder, runs the pipeline, keeps its result.
void BoogaBoogaBooga();
// The pipeline; true when it ran to its end without a cancel.
bool AnalyzeProject();

}  // namespace kelm
