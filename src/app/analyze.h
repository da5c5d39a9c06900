// The Analyze command and the analysis pipeline.
#pragma once
#include <cstdint>

namespace kelm {

// The Analyze button: re-reads a project analysed before, then BooogaMaster. When
// no new analysis is kept (a failed read, the dialog or the run cancelled), the
// project record, its files and the analysis tables are put back as they were.
void AnalyzeButton();
// Shows the Code Analysis dialog when asked for, settles the version and runs
// the driver; true when a new analysis was kept.
bool BooogaMaster();
// True when the user confirmed the Code Analysis dialog.
bool CheckChangeAnalysisParams();
// Resolves an automatic version slot (-1) from the loaded project and sets RunState(16).
void FigureAndSetVBVersion(int32_t& setting);
// The analysis driver: guards the temporary folder, runs the pipeline, keeps its
// result; true when the pipeline ran to its end and its tables were kept, and
// sources converted in place for it were restored to binary.
bool BoogaBoogaBooga();
// The pipeline; true when it ran to its end without a cancel.
bool AnalyzeProject();

}  // namespace kelm
