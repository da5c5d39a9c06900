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
  int debugLevel = 1;    // the debug mode while the debug log is on
  bool noInference = false;  // as the program's switch /IR=0
  std::string saveVBData;  // where to save the VB data file after the analysis
  std::string loadVBData;  // a VB data file to load instead of analysing (with thorough: dumped as thorough)
  std::string templateFile;  // a template whose settings and user-field lists the run starts from
};

// What a dump shows: everything, or only what the VB data file keeps (the
// designer objects, collections, related documents and pages are the scanner's
// run-time lists and are not kept).
enum class DumpScope { All, Kept };

// Sets up the program's state, reads the project and runs the pipeline under
// NoStop. False when the project could not be read or the pipeline stopped.
// Raises a VBError (53) that names the reserved words list when it cannot be
// read (so does LoadVBData).
bool Analyze(const Options& options);

// Sets up the program's state as Analyze does, reads the VB data file
// options.loadVBData and copies its tables back into the live ones, as opening
// a saved project does. False when the file was not read or holds no analysis.
bool LoadVBData(const Options& options);

// Saves the analysis to the VB data file. False when it was not written.
bool SaveVBData(const std::string& file);

// The project record and every table of the last analysis (or of the loaded VB
// data file).
std::string Dump(DumpScope scope = DumpScope::All);

// Item counts of the last analysis (one line).
std::string Stats();

}  // namespace kelm::driver
