// The render driver: one generation run turns the document layout of
// CurrentData and its analysis into the RTF document (Document mode) or the help
// topic files with their ".hpj" and ".cnt" (Hypertext mode).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "generate/run_stop.h"
#include "template/records.h"

namespace kelm {

// target: the output folder in Document mode, the ".hpj" path in Hypertext
// mode. True when the run ended normally; false when it was refused, cancelled
// or aborted. Every output file it opened is closed with its final brace.
bool RenderRTF(const std::string& target, const std::string& unused, bool showProgress);
// The run of RenderRTF after the section selection: the sections whose
// Include.Selected is set, as they are. stop (when given) says why a run that
// returns false did not complete: the output file that could not be opened or
// written, with the system's reason, or Cancelled. An output file that fails is
// told once through the error routine, naming it; a failed write ends the run.
bool RenderSelectedSections(const std::string& target, bool showProgress, RunStop* stop = nullptr);
// Sets Style.InUse for a run: character styles, the mode's default styles and
// the styles the sections name.
void MarkStylesInUse(std::vector<DocSection>& sections);
// Decides which sections the run includes (Include.Selected); false when the
// user cancelled the section picker or the error routine was answered Abort.
bool SetSelectedSections();

// Run state.
extern int32_t ContentsTopicNumber;
extern std::array<std::string, 3> ContentsBitmaps;  // expand, shrink, jump

}  // namespace kelm
