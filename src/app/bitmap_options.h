// The bitmap options dialog (frmBMPOpt, "Bitmap Generation Options"): the
// template's bitmap options of each bitmap kind, one tab per kind shown (design
// mode and run time); the schematic kind has a frame of its own that is never
// shown, so its options pass through the dialog unchanged.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "app/dialog_base.h"
#include "generate/bitmap_files.h"

namespace kelm {

namespace slot {
constexpr int BitmapOptions = 0;
}
constexpr int32_t kBitmapOptionsHelp = 5100;
inline constexpr const char* kBitmapOptionsForm = "frmBMPOpt";

// The bitmap kinds the dialog holds a frame for (bmpkind); the first two have tabs.
namespace bmpkind {
constexpr int DesignMode = Design, Shown = 2;
}
// The most characters a file prefix may have.
constexpr int kMaxBitmapPrefix = 8;

class frmBMPOpt : public DialogBase {
 public:
  // The load: builds the three frames, fills the colour lists, restores window
  // slot 0 and sets up the two tabs. The options are not moved in here.
  explicit frmBMPOpt(QWidget* parent = nullptr);
};

// Moves the bitmap options of all three kinds into the dialog (action 0) or out
// of it (action 1); any other action does nothing. A Mode, Overwrite or Colors
// code no control stands for selects nothing and is kept when nothing is chosen;
// a ticked box keeps a stored non-zero value and stores 1 otherwise; a prefix
// whose box was not edited keeps its stored text (also one longer than the box
// takes). A failing step goes to the error routine as "GetPut_BMPOptToForm";
// false when the user aborted.
bool GetPut_BMPOptToForm(int32_t action, DialogBase& dialog, std::array<int32_t, 24>& options,
                         std::array<std::string, 3>& prefixes);

}  // namespace kelm
