// The content-type chooser (frmContentType, "Content Type"): which kind a new
// content item of a topic shall have. The list lstContentType holds the kinds in
// their order, so its selected row is the kind.
#pragma once
#include <cstdint>

#include "app/dialog_base.h"

class QWidget;

namespace kelm {

constexpr int32_t kContentTypeHelp = 6000;

// Creates the dialog, loaded, with its first entry selected. OK without a
// selected entry beeps and keeps it open; a double click acts as OK.
DialogBase* LoadContentType(QWidget* parent);

}  // namespace kelm
