// Entry points the main window's commands call that other parts of the program
// provide: the bitmap subsystem and the dialogs of the bitmap options and the
// document and hypertext options. Until those parts are built their stand-ins
// in pending_commands.cpp do what is said below.
#pragma once
#include <array>
#include <cstdint>

namespace kelm {

// Whether the bitmap subsystem is there: the Bitmaps menu stays disabled without
// it. Stand-in: false.
bool BitmapCommandsAvailable();
// Makes the bitmaps of one kind. Stand-in: nothing.
void GenerateBitmaps(int32_t kind);
// The bitmap options dialog, modal; OK stores the options of the template
// (app/bitmap_options.cpp).
void ShowBitmapOptions();

// The document (setup 0) or hypertext (setup 1) options dialog, modal; OK stores
// the options (editors/doc_options.cpp).
void ShowDocHypOptions(int32_t setup);

}  // namespace kelm
