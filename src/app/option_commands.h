// The options dialogs the main window's Options menu opens that live with their
// own parts: the bitmap options and the document and hypertext options.
#pragma once
#include <cstdint>

namespace kelm {

// The bitmap options dialog, modal; OK stores the options of the template
// (app/bitmap_options.cpp).
void ShowBitmapOptions();

// The document (setup 0) or hypertext (setup 1) options dialog, modal; OK stores
// the options (editors/doc_options.cpp).
void ShowDocHypOptions(int32_t setup);

}  // namespace kelm
