// Clock, event pump, waits and system information.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kelm::platform {

// Local date and time as a Visual Basic Date (days since 30 Dec 1899, time as fraction).
double Now();
// Seconds since midnight, with fractions (the Visual Basic Timer).
double Timer();
// Tests fix the clock: a non-empty function replaces Now (and Timer follows it).
void SetClockForTests(std::function<double()> now);

// Lets pending window messages and events run.
void PumpEvents();
// How many PumpEvents calls are running now: 0 when the code that runs was
// called from an event loop itself, not from a wait inside an operation.
int PumpDepth();
// Lets pending events run, then sleeps the given number of milliseconds.
void WaitMS(int32_t milliseconds);
// Tests replace the sleep of WaitMS (a fake clock advances instead); an empty
// function restores sleeping. Events are still pumped.
void SetWaitForTests(std::function<void(int32_t milliseconds)> wait);
// Milliseconds on the clock that WaitMS spends: the steady clock (SteadyMs), or,
// while tests replace the sleep, one that moves by each wait asked for.
int64_t WaitClockMs();
// Asks ready until it answers true, with WaitMS(pollMs) between two questions,
// for at most totalMs on WaitClockMs; ready is asked once more when the time is
// up. True as soon as it answers true, false when it never did (PollUntil).
bool WaitMSUntil(const std::function<bool()>& ready, int32_t totalMs, int32_t pollMs);
// Lets events run every stepMs (WaitMS) until totalMs have passed on WaitClockMs.
void WaitMSInSteps(int32_t totalMs, int32_t stepMs);
// For waits inside long loops whose only purpose is keeping the window alive:
// pumps events at most every ~50 ms and never sleeps. Same results, far less time.
void KeepAlive();

void Beep();

// The operating system record kept for the error log.
struct OSVersionRecord {
  int32_t platformId = 3;  // 1 Windows 9x, 2 NT family, 3 Linux; anything else is reported as unknown
  int32_t majorVersion = 0;
  int32_t minorVersion = 0;
  int32_t buildNumber = 0;
  std::string servicePack;  // may hold a NUL; only the text before it counts
};
OSVersionRecord ReadOSVersion();

// Free memory (RAM and swap) in kilobytes.
int64_t FreeMemoryKB();
// Free disk space in kilobytes of the file system holding path (0 when it cannot be told).
int64_t FreeDiskSpaceKB(const std::string& path);
// Identifies the file system holding path (0 when unknown).
uint64_t FileSystemId(const std::string& path);

// Starts another program with an argument list, never through a shell; the
// program and its arguments (paths and switches) are the file system's bytes.
// False when it could not start; processId (when given) receives the started
// process's id.
bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                  int64_t* processId = nullptr);
// Tests replace the start of programs (a fake launcher); an empty function restores it.
using StartProgramFunction =
    std::function<bool(const std::string& program, const std::vector<std::string>& arguments, int64_t* processId)>;
void SetStartProgramForTests(StartProgramFunction start);

// Single-instance detection: true when this process is the only one holding the
// named lock. The lock is held until the process ends, or until it is released.
bool AcquireInstanceLock(const std::string& name);
void ReleaseInstanceLock();

// Shows the hourglass while alive (nothing without a window system).
class BusyCursor {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  bool active_ = false;
};

}  // namespace kelm::platform
