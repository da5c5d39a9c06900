// Making the bitmap files of one kind once the planning has filled
// BitmapFileTable: the capture window for run-time bitmaps and for design-time
// bitmaps taken interactively, the IDE run for automatic design-time bitmaps.
#pragma once
#include <cstdint>

namespace kelm {

// Makes the bitmaps of one kind (bmpkind); the main window is hidden meanwhile.
// Returns when the capture window has closed or the automatic run has ended.
// Schematic bitmaps are not produced: the user is told so. Under NoStop the
// capture window, which needs a user, is not opened.
void GenerateBitmaps(int32_t kind);

}  // namespace kelm
