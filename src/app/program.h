// The program's run from its arguments to its exit status: kelm5 and kelm6 are
// this call and nothing more.
#pragma once
#include <functional>

namespace kelm {

// Creates the application, installs the program's dialog front behind the
// unattended front (so that no box is shown under NoStop at any time of the
// run), the service and editor dialogs and the shut-down handlers, runs the
// start-up and then the event loop. whenUp, when given, runs once the main
// window is up (a test aid uses it to set up the state it needs); beforeStartup,
// when given, runs once the shut-down handlers are in place, before the start-up
// (a test aid signals the program there). Returns the exit status.
int RunProgram(int argc, char** argv, int variant, const std::function<void()>& whenUp = {},
               const std::function<void()>& beforeStartup = {});

}  // namespace kelm
