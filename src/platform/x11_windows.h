// The window system of an X11 display (Xlib, EWMH window manager).
#pragma once
#include <memory>

#include "platform/window_system.h"

namespace kelm::platform {

// Opens its own connection to the display named by DISPLAY; nullptr when none
// opens. Calls on windows that are gone answer 0, "" or false.
std::unique_ptr<WindowSystem> MakeX11WindowSystem();

// Tests shorten how long SendKeys waits for a program that counts keys to have
// handled them (each time it types them); 0 restores the program's bound.
void SetKeysWaitForTests(int milliseconds);
// How many times SendKeys has typed keys on this display (every typing of a
// call counted), for tests that tell a call that typed from one that refused.
int KeyTypingsForTests();

}  // namespace kelm::platform
