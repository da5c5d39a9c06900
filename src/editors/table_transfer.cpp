// Moving a table definition into the table editor's controls and back.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <algorithm>

#include "core/errhandl.h"
#include "editors/form_values.h"
#include "editors/list_codes.h"
#include "editors/paragraph_form.h"
#include "editors/spin_field.h"
#include "editors/table_editor.h"
#include "editors/table_lines.h"
#include "platform/cp1252.h"
#include "template/list_lines.h"
#include "template/units.h"

namespace kelm {

namespace {

constexpr int kSpacingFields = 3;

using cp1252::Q;
using cp1252::S;

// A column line keeps the line and the width it was shown with, so that a width
// its unit cannot show exactly survives while the line is not rewritten.
constexpr int kShownLine = Qt::UserRole;
constexpr int kShownWidth = Qt::UserRole + 1;

// A list line still as the transfer showed it.
bool ShownAsItIs(const QListWidgetItem* item) { return item && item->data(kShownLine).toString() == item->text(); }

std::vector<std::string> LinesOf(const QListWidget* list) {
  std::vector<std::string> lines;
  if (list)
    for (int i = 0; i < list->count(); ++i) lines.push_back(S(list->item(i)->text()));
  return lines;
}

}  // namespace

void GetPut_TableToForm(int32_t action, TableFormat& table, DialogBase& dialog) {
  if (action != 0 && action != 1) return;
  const bool show = action == 0;
  Steps steps("GetPut_TableToForm");
  auto* name = ctl<QLineEdit>(&dialog, "txtName");
  auto* style = ctl<QComboBox>(&dialog, "dlstStyle");
  auto* columns = ctl<QListWidget>(&dialog, "lstColumns");
  auto* borders = ctl<QListWidget>(&dialog, "lstBorders");
  auto* shades = ctl<QListWidget>(&dialog, "lstShades");

  steps.Run([&] {
    if (!name) return;
    if (show) {
      name->setText(Q(table.Name));
      dialog.setWindowTitle(dialog.windowTitle() + ": " + Q(table.Name));
    } else {
      table.Name = S(name->text());
    }
  });
  steps.Run([&] {
    for (int i = 0; i < 2; ++i) {
      auto* box = ctl<QLineEdit>(&dialog, "txtDim", i);
      if (!box) continue;
      int32_t& field = i == 0 ? table.LeftOffset : table.ColumnGap;
      if (show)
        paraform::ShowLength(box, field, false);
      else
        field = paraform::ReadLength(box, unit::kSetting);
    }
  });
  steps.Run([&] {
    // A definition on no base style (or one the list lacks) shows no entry and keeps its value.
    if (show || (style && style->currentIndex() >= 0)) GetPut_ListValue(action, table.Style, style);
  });
  steps.Run([&] {
    if (!columns) return;
    if (show) {
      const int32_t count = std::clamp(table.ColumnCount, 0, kMaxTableColumns);
      if (count == 0) return;
      columns->clear();
      for (int32_t i = 1; i <= count; ++i) {
        std::string line;
        GetPut_ColumnToString(0, line, table.Columns[static_cast<size_t>(i)]);
        auto* item = new QListWidgetItem(Q(line), columns);
        item->setData(kShownLine, item->text());
        item->setData(kShownWidth, table.Columns[static_cast<size_t>(i)].Width);
      }
      columns->setCurrentRow(0);
    } else {
      const std::vector<std::string> lines = LinesOf(columns);
      const int32_t count = std::min(static_cast<int32_t>(lines.size()), kMaxTableColumns);
      for (int32_t i = 1; i <= count; ++i) {
        TableColumn& column = table.Columns[static_cast<size_t>(i)];
        const TableColumn read = ColumnFromLine(lines[static_cast<size_t>(i - 1)]);
        const QListWidgetItem* item = columns->item(i - 1);
        const bool asShown = ShownAsItIs(item);
        column.Name = read.Name;
        column.Width = asShown ? item->data(kShownWidth).toInt() : read.Width;
        column.Alignment = read.Alignment;
      }
      table.ColumnCount = count;
    }
  });
  steps.Run([&] {
    auto* total = ctl<QLabel>(&dialog, "lblTotalWidth");
    if (!show || !total) return;
    total->setText(Q(TotalWidthText(LinesOf(columns), table.ColumnGap)));
  });
  steps.Run([&] {
    auto* rows = ctl<QLineEdit>(&dialog, "txtHeaderRows");
    if (!rows) return;
    if (show)
      paraform::ShowLength(rows, table.HeaderRows, true);
    else
      table.HeaderRows = paraform::ReadSpinLength(rows);
  });
  for (int r = tablerow::Header; r <= tablerow::Body; ++r) {
    TableRow& row = table.Rows[static_cast<size_t>(r)];
    steps.Run([&] {
      auto* rule = ctl<QComboBox>(&dialog, "dlstLineSpacing", r);
      auto* align = ctl<QComboBox>(&dialog, "dlstAlignment", r);
      auto* breakRow = ctl<QCheckBox>(&dialog, "chkBreakRow", r);
      if (show) {
        ShowStoredCode(rule, row.LineSpacingRule);
        ShowStoredCode(align, row.Alignment);
        if (breakRow) GetPut_CheckFlag(0, row.BreakRow, breakRow);
      } else {
        ReadCode(rule, row.LineSpacingRule);
        ReadCode(align, row.Alignment);
        if (breakRow) GetPut_CheckFlag(1, row.BreakRow, breakRow);
      }
    });
    steps.Run([&] {
      // The label shows a copy, and only a font chosen in the font editor is read
      // back: a label cannot carry every field of a font exactly (a size of 0).
      auto* font = ctl<QLabel>(&dialog, "lblRFont", r);
      if (!font) return;
      if (show) {
        SFont shown = row.Font;
        GetPut_FontToLabel(0, shown, font);
        font->setProperty(kRowFontChosen, false);
      } else if (font->property(kRowFontChosen).toBool()) {
        GetPut_FontToLabel(1, row.Font, font);
      }
    });
    steps.Run([&] {
      for (int i = 0; i < kSpacingFields; ++i) {
        auto* box = ctl<QLineEdit>(&dialog, "txtSpacing", kSpacingFields * r + i);
        if (!box) continue;
        if (show)
          paraform::ShowLength(box, row.Spacing[static_cast<size_t>(i)], true);
        else
          row.Spacing[static_cast<size_t>(i)] = paraform::ReadSpinLength(box);
      }
    });
  }
  steps.Run([&] {
    if (!borders) return;
    if (show) {
      borders->clear();
      for (int32_t i = 0; i < kNumTableRegions; ++i) {
        auto* item = new QListWidgetItem(Q(RegionBorderLine(i, table.Borders[static_cast<size_t>(i)].Border)), borders);
        item->setData(kShownLine, item->text());
      }
      return;
    }
    const std::vector<std::string> lines = LinesOf(borders);
    table.BorderCount = 0;
    for (int32_t i = 0; i < kNumTableRegions; ++i) {
      SelectBorder& region = table.Borders[static_cast<size_t>(i)];
      // A region's line as it was shown leaves its border as it is (flags stored
      // as -1 included).
      if (static_cast<size_t>(i) < lines.size() && !ShownAsItIs(borders->item(i))) {
        std::string line = lines[static_cast<size_t>(i)];
        GetPut_BorderToString(1, line, region.Border);
        if (region.Border.EdgeCount == 0) region.Border.Style = 0;
      }
      region.Region = i;
      if (region.Border.Style != 0) ++table.BorderCount;
    }
  });
  steps.Run([&] {
    if (!shades) return;
    if (show) {
      shades->clear();
      for (int32_t i = 0; i < kNumTableRegions; ++i) {
        SelectShading& region = table.Shades[static_cast<size_t>(i)];
        region.Region = i;
        std::string line;
        GetPut_SelectShadingToString(0, line, region);
        auto* item = new QListWidgetItem(Q(line), shades);
        item->setData(kShownLine, item->text());
      }
      return;
    }
    const std::vector<std::string> lines = LinesOf(shades);
    table.ShadeCount = 0;
    for (int32_t i = 0; i < kNumTableRegions; ++i) {
      SelectShading& region = table.Shades[static_cast<size_t>(i)];
      if (static_cast<size_t>(i) < lines.size() && !ShownAsItIs(shades->item(i))) {
        std::string line = lines[static_cast<size_t>(i)];
        GetPut_SelectShadingToString(1, line, region);
      }
      region.Region = i;
      if (region.Shading.Kind != 0) ++table.ShadeCount;
    }
  });
}

}  // namespace kelm
