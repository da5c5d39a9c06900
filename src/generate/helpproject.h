// The help project file (".hpj") and the contents file (".cnt") of a Hypertext run.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "generate/run_stop.h"

namespace kelm {

// contentsTopic: the topic number of the first contents topic, 0 when none.
// The help project lists, under [Files], the run's output files that a section
// of the run writes to and that the run has open (a FileNumber), and the records
// beyond LastRTFOutputFile as stored.
// Both are written as the run's other output files (under the run's staging),
// report their failures through the error routine and return false when the
// file could not be opened or completely written, or a step was aborted. A file
// that cannot be opened or written is told once, naming it with the system's
// reason, and recorded in stop (when given); a failed write sets CancelFlag.
bool Write_HPJFile(const std::string& hpjPath, int32_t contentsTopic, RunStop* stop = nullptr);
bool Write_CNTFile(const std::string& hpjPath, RunStop* stop = nullptr);
// The lines of the [Files] section of an existing help project, blanks around
// them trimmed; empty when the file cannot be read or has no such section.
std::vector<std::string> HelpProjectFileList(const std::string& hpjPath);

// The RTF output file a section writes to in Hypertext mode: its RTFFile index
// when that names an output file of the run (1..LastRTFOutputFile; 2 and up with
// a name OutputFileNameProblem allows that the run did not refuse,
// RefusedOutputFiles), else file 1.
int32_t SectionOutputFile(int32_t section);
// The number of output files a run may open: LastRTFOutputFile, at least 1 and
// at most the number of RTFFile records.
int32_t LastOutputFile();

}  // namespace kelm
