// Helpers of the editor dialogs that work with the template's styles: the style
// lists and the tab stops of a paragraph style in list and text boxes.
#pragma once
#include <cstdint>
#include <vector>

class QWidget;

namespace kelm {

struct Style;

// Clears the list (a list box or a combo box) and adds the name of every style of
// CurrentData whose type bits share a bit with mask, in style order, with the
// style's 1-based index as the item's data.
void FillStyleList(int32_t mask, QWidget* list);
// The masks of the paragraph and the character styles.
constexpr int32_t kParagraphStyles = 1, kCharacterStyles = 2;

// Applies a paragraph style's tab stops to a list box or text box: tab characters
// in its lines then align at the stops' positions.
void SetTabStops(const Style& style, QWidget* control);
// Sets tab stops given in dialog units (a quarter of the control's average
// character width each) on a list box or text box.
void SetTabStopsDialogUnits(QWidget* control, const std::vector<int>& dialogUnits);

// Marks each tab stop of the style above a text box of window with a short
// vertical black line (4 pixels high, ending at the text box's top).
void ShowTabStops(QWidget* window, const Style& style, QWidget* textBox);

}  // namespace kelm
