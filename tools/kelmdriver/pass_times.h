// The time each pass of an analysis takes, told apart by the action texts the
// passes write to the status window: the scan, the evaluation, call finding,
// routine reading and reference resolution; the rest (reading the project
// file, the OLE libraries, user fields) counts as "other". Nothing here fails.
#pragma once
#include <string>

namespace kelm::driver {

// Starts listening to the status texts (replacing any listener) and the clock.
void StartPassClock();
// Stops listening; the one line of the times since StartPassClock.
std::string StopPassClock();

}  // namespace kelm::driver
