// Placeholder: the capture is written separately.
#include "generate/bmp_capture.h"

namespace kelm {

std::string EncodeBmp(const platform::WindowPixels&, int32_t, const std::vector<uint32_t>&) { return {}; }
bool WinBMPToFile(platform::WindowHandle, int32_t&, const std::string&) { return false; }

}  // namespace kelm
