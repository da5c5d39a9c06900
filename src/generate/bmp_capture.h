// Window to bitmap file: the picture of one window, frame and caption included,
// written as an uncompressed Windows bitmap (".bmp") in a chosen colour depth.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window_system.h"

namespace kelm {

// The bytes of a ".bmp" file for the given pixels at depth bits per pixel (1, 4,
// 8 or 24; anything else is taken as 8): 14-byte file header, 40-byte information
// header, colour table for depths up to 8, rows bottom-up padded to 4 bytes.
// Colours are reduced to the depth's fixed table (black and white by luminance,
// the 16 standard colours, or 256 system colours; see bmp_capture.cpp) or, when
// palette is not empty (a screen that works with a palette), to its first 2^depth
// entries (black where it has fewer), each pixel taking the nearest entry (least
// squared distance). Resolutions and important colours are 0. Never fails;
// pixels missing from Rgb are taken as black.
std::string EncodeBmp(const platform::WindowPixels& pixels, int32_t depth,
                      const std::vector<uint32_t>& palette = {});

// Captures window (0: the foreground window) into fileName at depth bits per
// pixel; a depth below 1 (System) is taken as 8 and written back. The file is
// written under a temporary name in the same folder (platform/temporary_names.h)
// and renamed when complete, so a failed write leaves no short file and an
// existing file stays as it was; the temporary files that ended processes left
// in the folder go first.
// False when the window is gone, its pixels cannot be read or the file cannot be
// written (write errors go to the error routine as "WinBMPToFile"; on Abort
// CancelFlag is set).
bool WinBMPToFile(platform::WindowHandle window, int32_t& depth, const std::string& fileName);

}  // namespace kelm
