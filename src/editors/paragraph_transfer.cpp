// Moving a paragraph format and its border between the record and the paragraph
// editor's controls.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <string>

#include "core/errhandl.h"
#include "editors/form_values.h"
#include "editors/paragraph_editor.h"
#include "editors/paragraph_form.h"
#include "editors/spin_field.h"
#include "platform/cp1252.h"
#include "platform/errors.h"
#include "template/list_lines.h"
#include "template/units.h"

namespace kelm {

namespace paraform {

namespace {
// These are the property names under which ShowLength keeps, on the box, the text it showed and
// the twips that text stands for.
constexpr const char* kShownText = "shownText";
constexpr const char* kShownTwips = "shownTwips";
}  // namespace

// Each line's position is found by parsing a copy, because GetPut_TabStopToString takes the string
// by non-const reference. The scan passes every line whose position is at or below the new one:
// with positions 720, 1440, 1440 and 2160, a new 1440 lands at row 3.
int InsertTabStopLine(QListWidget* list, const std::string& line) {
  const auto positionOf = [](const std::string& text) {
    TabStop tab;
    std::string copy = text;
    GetPut_TabStopToString(1, copy, tab);
    return tab.Position;
  };
  const int32_t position = positionOf(line);
  int row = 0;
  while (row < list->count() && positionOf(cp1252::FromQString(list->item(row)->text())) <= position) ++row;
  list->insertItem(row, cp1252::ToQString(line));
  return row;
}

// The text is recorded after it is set, so the comparison in ReadLength is against exactly what
// the box showed.
void ShowLength(QLineEdit* box, int32_t twips, bool spin) {
  if (spin)
    PutInitialValue(twips, box);
  else
    box->setText(cp1252::ToQString(UMString(twips, unit::kSetting)));
  box->setProperty(kShownText, box->text());
  box->setProperty(kShownTwips, twips);
}

// A box never passed through ShowLength has no shown text, so its text is always parsed. An edited
// box is parsed too, even if the edit gives the same length.
int32_t ReadLength(const QLineEdit* box, int32_t unit) {
  const QVariant shown = box->property(kShownText);
  if (shown.isValid() && shown.toString() == box->text()) return box->property(kShownTwips).toInt();
  return UMValue(cp1252::FromQString(box->text()), unit);
}

// The shared UMParams is reset first, so a field missing from this box's Tag cannot keep a value
// left over from an earlier parse. A Unit of Point + 1 reads in points; a Unit of 0 reads in the
// unit of the setting.
int32_t ReadSpinLength(const QLineEdit* box) {
  UMParams = EmptyUMParams;
  ParseUMParamString(BoxTag(box));
  const int32_t unit = UMParams.Unit > 0 ? UMParams.Unit - 1 : unit::kSetting;
  return ReadLength(box, unit);
}

}  // namespace paraform

namespace {

// A tab-stop line keeps the line and the tab stop it was shown with.
constexpr int kShownTabLine = Qt::UserRole;
// These roles store the three fields of the tab stop shown with a line, beside the line's text
// stored under kShownTabLine.
constexpr int kShownTabPosition = Qt::UserRole + 1;
constexpr int kShownTabAlignment = Qt::UserRole + 2;
constexpr int kShownTabLeader = Qt::UserRole + 3;

// A code shown as the selected index of a drop-down list; a code with no entry
// selects none.
void PutIndex(QComboBox* list, int32_t code) {
  // A code outside 0..count-1 selects nothing: code 5 in a four-entry list shows no entry.
  list->setCurrentIndex(code >= 0 && code < list->count() ? code : -1);
}
// The selected index back into the code; with nothing selected the code stays.
void GetIndex(const QComboBox* list, int32_t& code) {
  // Because an unchosen list leaves the code as it was, a code that had no entry survives a round
  // trip with no choice made.
  if (list->currentIndex() >= 0) code = list->currentIndex();
}

void GetPutFlag(int32_t action, QCheckBox* box, int32_t& flag) { GetPut_CheckFlag(action, flag, box); }

// Action 0 shows the value; any other action reads it back. Both public callers only pass 0 or 1.
void GetPutIndex(int32_t action, QComboBox* list, int32_t& code) {
  if (action == 0)
    PutIndex(list, code);
  else
    GetIndex(list, code);
}

// Spin boxes read text without a unit in their Tag's unit. Other boxes read text in the unit of
// the setting.
void GetPutLength(int32_t action, QLineEdit* box, int32_t& twips, bool spin) {
  if (action == 0)
    paraform::ShowLength(box, twips, spin);
  else
    twips = spin ? paraform::ReadSpinLength(box) : paraform::ReadLength(box, unit::kSetting);
}

// The found control, or a failure of the step that needs it.
template <class T>
T* NeedParagraphControl(const DialogBase& dialog, const std::string& name, int index = -1) {
  // A negative index looks the control up by name alone; any other index looks up the control
  // array element. A missing control throws out of the step that asked for it.
  T* control = index < 0 ? ctl<T>(&dialog, name) : ctl<T>(&dialog, name, index);
  if (!control) throw VBError(err::kInvalidCall, "The dialog has no control " + name);
  return control;
}

}  // namespace

void GetPut_BorderToForm(int32_t action, Border& border, DialogBase& dialog) {
  if (action != 0 && action != 1) return;
  Steps steps("GetPut_BorderToForm");
  steps.Run([&] { GetPutIndex(action, NeedParagraphControl<QComboBox>(dialog, "dlstBorderStyle"), border.Style); });
  steps.Run([&] {
    auto* list = NeedParagraphControl<QComboBox>(dialog, "dlstLineThickness");
    auto* box = NeedParagraphControl<QLineEdit>(dialog, "txtBorderThickness");
    if (action == 0) {
      // A Thickness of 3 or more is a width plus 3 twips: a stored 63 selects entry 3 and shows
      // 60. A smaller code selects its own entry and shows 0.
      const bool specified = border.Thickness >= paraform::kSpecifyThickness;
      PutIndex(list, specified ? paraform::kSpecifyThickness : border.Thickness);
      paraform::ShowLength(box, specified ? border.Thickness - paraform::kSpecifyThickness : 0, true);
    } else {
      // GetIndex first stores the entry index, then the specify entry replaces it. Text without a
      // unit is read as points, and untouched text gives back the width shown, so 60 twips returns
      // 63.
      GetIndex(list, border.Thickness);
      if (list->currentIndex() == paraform::kSpecifyThickness)
        border.Thickness = paraform::ReadLength(box, unit::Point) + paraform::kSpecifyThickness;
    }
  });
  steps.Run([&] {
    for (int i = 0; i < 4; ++i)
      GetPutFlag(action, NeedParagraphControl<QCheckBox>(dialog, "chkEdge", i), border.Edges[static_cast<size_t>(i)]);
    // EdgeCount is recomputed only on read, as the number of ticked edges: Left and Bottom ticked
    // gives 2.
    if (action == 1)
      border.EdgeCount = static_cast<int32_t>(std::count_if(border.Edges.begin(), border.Edges.end(),
                                                            [](int32_t edge) { return edge != 0; }));
  });
  steps.Run([&] { GetPut_ColorToLabel(action, NeedParagraphControl<QLabel>(dialog, "lblBorderColor"), border.Color); });
  steps.Run([&] { GetPutFlag(action, NeedParagraphControl<QCheckBox>(dialog, "chkBorderEmpty"), border.Empty); });
  // A failure while moving the offset is ignored.
  try {
    // This box is looked up without NeedParagraphControl, so a missing box is skipped. It is moved
    // as text in the unit of the setting.
    if (auto* box = ctl<QLineEdit>(&dialog, "txtBorderOffset")) GetPutLength(action, box, border.Offset, false);
  } catch (...) {
  }
}

void GetPut_ParStyleToForm(int32_t action, ParStyle& par, DialogBase& dialog) {
  if (action != 0 && action != 1) return;
  Steps steps("GetPut_ParStyleToForm");
  steps.Run([&] { GetPutIndex(action, NeedParagraphControl<QComboBox>(dialog, "dlstAlignment"), par.Alignment); });
  steps.Run([&] {
    // Indent box i moves the field at position i of this array; the spacing boxes below follow the
    // same order.
    int32_t* const indents[3] = {&par.IndentLeft, &par.IndentRight, &par.IndentFirst};
    for (int i = 0; i < 3; ++i) GetPutLength(action, NeedParagraphControl<QLineEdit>(dialog, "txtIndent", i), *indents[i], true);
  });
  steps.Run([&] {
    int32_t* const spacings[3] = {&par.SpaceBefore, &par.SpaceAfter, &par.LineSpacing};
    for (int i = 0; i < 3; ++i) GetPutLength(action, NeedParagraphControl<QLineEdit>(dialog, "txtSpacing", i), *spacings[i], true);
  });
  steps.Run([&] { GetPutIndex(action, NeedParagraphControl<QComboBox>(dialog, "dlstLineSpacing"), par.LineSpacingRule); });
  steps.Run([&] {
    for (int i = 0; i < 4; ++i)
      GetPutFlag(action, NeedParagraphControl<QCheckBox>(dialog, "chkPaginate", i), par.Pagination[static_cast<size_t>(i)]);
  });
  steps.Run([&] { GetPutFlag(action, NeedParagraphControl<QCheckBox>(dialog, "chkNoLineNumbers"), par.NoLineNumbers); });
  steps.Run([&] { GetPutFlag(action, NeedParagraphControl<QCheckBox>(dialog, "chkNoHyphenate"), par.NoHyphenation); });
  // The border runs as one step here, with its own inner steps.
  steps.Run([&] { GetPut_BorderToForm(action, par.Border, dialog); });
  steps.Run([&] {
    Shading& shading = par.Shading;
    if (action == 0) {
      // The buttons are set the same way as CheckOnly does it: an unknown Kind leaves all three
      // unchecked.
      for (int k = paraform::shade::None; k <= paraform::shade::Pattern; ++k) {
        auto* option = NeedParagraphControl<QRadioButton>(dialog, "optShading", k);
        option->setAutoExclusive(false);
        option->setChecked(k == shading.Kind);
        option->setAutoExclusive(true);
      }
      // Only Percent and Pattern move a Value. With None, the stored Value stays as it was.
      if (shading.Kind == paraform::shade::Percent || shading.Kind == paraform::shade::Pattern)
        PutIndex(NeedParagraphControl<QComboBox>(dialog, "dlstPattern", shading.Kind), shading.Value);
    } else {
      // On read, the last checked button wins; with none checked, Kind keeps its stored code.
      for (int k = paraform::shade::None; k <= paraform::shade::Pattern; ++k)
        if (NeedParagraphControl<QRadioButton>(dialog, "optShading", k)->isChecked()) shading.Kind = k;
      if (shading.Kind == paraform::shade::Percent || shading.Kind == paraform::shade::Pattern)
        GetIndex(NeedParagraphControl<QComboBox>(dialog, "dlstPattern", shading.Kind), shading.Value);
    }
  });
  steps.Run([&] {
    GetPut_ColorToLabel(action, NeedParagraphControl<QLabel>(dialog, "lblShadeColor", 0), par.Shading.ForeColor);
    GetPut_ColorToLabel(action, NeedParagraphControl<QLabel>(dialog, "lblShadeColor", 1), par.Shading.BackColor);
  });
  steps.Run([&] {
    for (int i = 0; i < 2; ++i)
      GetPutLength(action, NeedParagraphControl<QLineEdit>(dialog, "txtShadeOffset", i), par.Shading.Offset[static_cast<size_t>(i)],
                   true);
  });
  steps.Run([&] {
    auto* list = NeedParagraphControl<QListWidget>(dialog, "lstTabstops");
    if (action == 0) {
      list->clear();
      // The count is clamped to 0..kMaxTabStops, so a negative TabCount shows no lines. The stored
      // tab stops are counted from 1 and appended in stored order, not re-sorted.
      const int32_t count = std::clamp(par.TabCount, 0, kMaxTabStops);
      for (int32_t i = 1; i <= count; ++i) {
        TabStop tab = par.Tabs[static_cast<size_t>(i)];
        std::string line;
        GetPut_TabStopToString(0, line, tab);
        auto* item = new QListWidgetItem(cp1252::ToQString(line), list);
        item->setData(kShownTabLine, item->text());
        item->setData(kShownTabPosition, tab.Position);
        item->setData(kShownTabAlignment, tab.Alignment);
        item->setData(kShownTabLeader, tab.Leader);
      }
      // Clear starts disabled because a freshly filled list has no selection; Clear All is enabled
      // only when a line was added.
      NeedParagraphControl<QPushButton>(dialog, "cmdTabs", paraform::tabcmd::Clear)->setEnabled(false);
      NeedParagraphControl<QPushButton>(dialog, "cmdTabs", paraform::tabcmd::ClearAll)->setEnabled(count > 0);
    } else {
      // At most kMaxTabStops lines are read, in list order, with row r going into Tabs[r + 1].
      // Entries past the new TabCount keep their old contents.
      const int32_t count = std::min(static_cast<int32_t>(list->count()), kMaxTabStops);
      par.TabCount = count;
      for (int32_t i = 1; i <= count; ++i) {
        const QListWidgetItem* item = list->item(i - 1);
        TabStop& tab = par.Tabs[static_cast<size_t>(i)];
        // A line as it was shown gives back the tab stop shown, which its text
        // may not hold exactly (a position the unit rounds).
        if (item->data(kShownTabLine).toString() == item->text()) {
          tab = {item->data(kShownTabPosition).toInt(), item->data(kShownTabAlignment).toInt(),
                 item->data(kShownTabLeader).toInt()};
          continue;
        }
        // Lines edited since they were shown, or added by Set, are parsed from their text.
        std::string line = cp1252::FromQString(item->text());
        GetPut_TabStopToString(1, line, tab);
      }
    }
  });
}

}  // namespace kelm
