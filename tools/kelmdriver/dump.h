// The headless driver of the analysis (a test aid): reads a project, runs the
// Analyze pipeline unattended and prints the project record and every table in
// a stable text form.
#pragma once
#include <string>

namespace kelm::driver {

struct Options {
  std::string project;   // the project file
  std::string registry;  // an optional registry export file (".reg")
  bool thorough = false; // the analysis parameter Thorough
  std::string debugLog;  // when set, the debug log is on and written there
};

// Sets up the program's state, reads the project and runs the pipeline under
// NoStop. False when the project could not be read or the pipeline stopped.
bool Analyze(const Options& options);

// The project record and every table of the last analysis.
std::string Dump();

// Item counts of the last analysis (one line).
std::string Stats();

}  // namespace kelm::driver
