// The table editor (frmEditTable, "Edit Table Definition"): one table definition
// on six tabs — its name, base style and offsets; its columns (at most 17) as list
// lines with Add, Delete, Move Up and Move Down; the header and body row formats
// with their fonts (edited through the font editor); and the borders and shadings
// of the seven table regions as list lines edited through shared controls.
//
// Failures of the column buttons and of showing a list entry go to the error
// routine under "frmEditTable.<handler>"; an Abort ends that handler.
#pragma once
#include <cstdint>

#include "app/dialog_base.h"
#include "template/records.h"

class QWidget;

namespace kelm {

constexpr int kEditTableSlot = 8;
constexpr int32_t kEditTableHelp = 1400;
inline constexpr const char* kEditTableTabs = "Table|Columns|Headers|Rows|Borders|Shading";

// The tabs of the dialog.
namespace tabletab {
constexpr int Table = 0, Columns = 1, Headers = 2, Rows = 3, Borders = 4, Shading = 5;
}
// The column buttons cmdCol(0..3).
namespace colcmd {
constexpr int Add = 0, Delete = 1, MoveUp = 2, MoveDown = 3;
}
// The two row formats: r in dlstAlignment(r), txtSpacing(3r + i), cmdRowFont(r), ...
namespace tablerow {
constexpr int Header = 0, Body = 1;
}
// The shading options optShading(0..2) (the same codes as Shading.Kind).
namespace shadeopt {
constexpr int None = 0, Percent = 1, Pattern = 2;
}

// The property of a row font label that is true once a font was chosen for it.
inline constexpr const char* kRowFontChosen = "fontChosen";

// The message shown when Add Col would make an 18th column.
inline constexpr const char* kTooManyColumns = "A table definition holds at most 17 columns.";

// Creates the dialog, loaded (lists filled, window slot restored, tab strip set up).
DialogBase* LoadEditTable(QWidget* parent);

// Moves a table definition into the loaded dialog (action 0) or back (action 1);
// any other action does nothing. Out-of-range codes and counts of a hand-edited
// record are shown as the first entry of their list, and at most 17 columns are
// shown or read back. A failing step goes to the error routine as
// "GetPut_TableToForm"; Abort ends the transfer with the fields moved so far.
void GetPut_TableToForm(int32_t action, TableFormat& table, DialogBase& dialog);

}  // namespace kelm
