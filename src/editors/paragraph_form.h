// What the paragraph editor's dialog and its record transfer share: the tab
// indexes, the codes its choice controls stand for, and the ordered insertion of a
// tab-stop line.
#pragma once
#include <cstdint>
#include <string>

class QListWidget;
class QLineEdit;

namespace kelm::paraform {

// The tabs of the dialog.
namespace tab {
constexpr int Spacing = 0, Pagination = 1, Borders = 2, Shading = 3, Tabs = 4;
}
// Shading kinds (optShading indexes; dlstPattern(1) and (2) belong to the last two).
namespace shade {
constexpr int None = 0, Percent = 1, Pattern = 2;
}
// The entry of dlstLineThickness that takes a width from txtBorderThickness; a
// stored Thickness of this value or more is that width + Specify twips.
constexpr int kSpecifyThickness = 3;
// The tab-stop buttons cmdTabs(0..2).
namespace tabcmd {
constexpr int Set = 0, Clear = 1, ClearAll = 2;
}

// Inserts a tab-stop line into the list in the order of the positions (twips),
// after the lines of the same position; returns its row.
int InsertTabStopLine(QListWidget* list, const std::string& line);

// A length shown in a box (spin: through its unit parameters, else as text in the
// unit of the setting), and read back: a box whose text is still the one shown
// gives the value shown, so that a length the unit cannot show exactly survives an
// OK without edits; any other text is read in unit (a suffix of its own wins).
void ShowLength(QLineEdit* box, int32_t twips, bool spin);
int32_t ReadLength(const QLineEdit* box, int32_t unit);
// A spin field's length: as ReadLength, a text without a unit of its own read in
// the unit the field shows (its Tag's unit; the unit of the setting when it has none).
int32_t ReadSpinLength(const QLineEdit* box);

}  // namespace kelm::paraform
