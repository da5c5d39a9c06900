// Starting a program the way the platform layer's StartProgram does (detached:
// the caller never waits for it, and its number is the program's own), but in
// the test's session rather than a new one. On Linux a new session is a
// scheduling group of its own (autogroup), and on a busy machine the scheduler
// can leave such a group waiting for seconds while the test's group runs: a
// stand-in IDE started by the program under test then takes keys far later than
// any IDE would. Display tests that start a stand-in through the program install
// StartInTestSession with platform::SetStartProgramForTests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kelm::testing {

// Starts program with arguments (no shell), its standard input /dev/null; the
// process number of the program itself in *processId (0 when it could not
// start). False when the program could not be run (missing, not executable,
// fork failed); nothing is left running then.
bool StartInTestSession(const std::string& program, const std::vector<std::string>& arguments, int64_t* processId);

}  // namespace kelm::testing
