// Spin fields of the format editors: a text box ("txtIndent(0)") with a small
// vertical scroll bar beside it ("scrIndent(0)", range -1..1). The box's Tag (the
// dynamic property "Tag") holds its unit parameters as UMParamString text. Up and
// Down in the box and the bar's arrows step the number by one step of the field's
// unit within its limits.
#pragma once
#include <cstdint>
#include <string>

#include "template/units.h"

class QLineEdit;
class QRect;
class QScrollBar;
class QWidget;

namespace kelm {

// Builds the pair on parent: the box named boxName (index >= 0 makes it an
// element of a control array) at geometry, the bar just right of it, the Tag set
// from params, both wired (focus selects the box's text; Up/Down; bar changes).
// Returns the box; the bar is its buddy, found with SpinBar.
QLineEdit* AddSpinPair(QWidget* parent, const std::string& boxName, const std::string& barName, int index,
                       const UMParam& params, const QRect& geometry);
QScrollBar* SpinBar(QLineEdit* box);

// The Tag text of a box ("" when it has none), and setting it.
std::string BoxTag(const QWidget* box);
void SetBoxTag(QWidget* box, const std::string& tag);

// Shows a twips value in a spin field's box: converted into its unit, limited, formatted.
void PutInitialValue(int32_t twips, QLineEdit* box);
// The key handler of a spin box: Up (38) and Down (40) move the bar and are
// consumed (keyCode set to 0); other keys pass unchanged.
void TextArrowsToScroll(QScrollBar* bar, QLineEdit* box, int& keyCode);
// The change handler of a spin bar: steps the box's number (value -1 up, 1 down)
// and sets the bar back to 0.
void UpdateTextFromScroll(QScrollBar* bar, QLineEdit* box);

}  // namespace kelm
