// What the tests that play an IDE on the fake desktop share.
#pragma once
#include <cstdint>
#include <string>

#include "fake_windows.h"

namespace kelm::testing {

inline const std::string kPlayedAppName = "Microsoft Visual Basic";

// A window of the played IDE's process pid.
inline FakeWindow IDEWindowOf(int64_t pid, const std::string& cls, const std::string& title,
                              platform::WindowHandle owner, platform::WindowHandle parent, bool visible) {
  FakeWindow w;
  w.ClassName = cls;
  w.Title = title;
  w.ProcessId = pid;
  w.Owner = owner;
  w.Parent = parent;
  w.Visible = visible;
  return w;
}

}  // namespace kelm::testing
