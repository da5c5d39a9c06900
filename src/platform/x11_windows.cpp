// Placeholder until the X11 window system is written: no display is used.
#include "platform/x11_windows.h"

namespace kelm::platform {

std::unique_ptr<WindowSystem> MakeX11WindowSystem() { return nullptr; }

}  // namespace kelm::platform
