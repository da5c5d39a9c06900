// Moving a topic content item into the content editor's controls and back.
#include <QCoreApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>
#include <array>
#include <string>

#include "core/errhandl.h"
#include "core/files.h"
#include "editors/content_editor.h"
#include "editors/form_values.h"
#include "platform/cp1252.h"
#include "platform/paths.h"
#include "template/vocabulary.h"

namespace kelm {

namespace {

using cp1252::Q;
using cp1252::S;

// The dialog property holding the column texts as they were shown, so that
// columns nobody edited leave the stored text byte for byte.
constexpr const char* kShownColumns = "shownColumns";
// Pause, in milliseconds, that ShowColumns takes after resizing the column boxes and processing
// events, before it fills them.
constexpr int kColumnWaitMS = 50;

// A multi-line box holds line breaks as "\n"; the record holds CR LF.
QString ToBox(const std::string& text) { return Q(text).replace("\r\n", "\n"); }
// The inverse of ToBox: each "\n" gets a '\r' in front of it, so "a\nb" gives "a\r\nb".
std::string FromBox(const QString& text) {
  std::string out;
  for (char c : S(text)) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Gives the column count of table definition number table, which is 1-based. It is 0 when the
// number lies outside both the stored count and the array's bound. A larger stored count is
// clamped to kMaxTableColumns.
int32_t ColumnCountOf(int32_t table) {
  const int32_t count = std::min<int32_t>(CurrentData.Counts[cat::TableDefs], UpperBound(CurrentData.TableDefs));
  if (table < 1 || table > count) return 0;
  return std::clamp(CurrentData.TableDefs[static_cast<size_t>(table)].ColumnCount, 0, kMaxTableColumns);
}

// The column lines of the boxes: name "=" content, joined with CR LF.
std::string ColumnText(const DialogBase& dialog, int32_t columns) {
  // A missing box adds an empty string. For example, columns "A"/"x" and "B"/"" give "A=x\r\nB=".
  std::string text;
  for (int32_t i = 0; i < columns; ++i) {
    auto* name = ctl<QLineEdit>(&dialog, "txtColName", i);
    auto* content = ctl<QLineEdit>(&dialog, "txtColContent", i);
    if (i > 0) text += "\r\n";
    text += (name ? S(name->text()) : std::string()) + "=" + (content ? S(content->text()) : std::string());
  }
  return text;
}

// Fills the boxes from Texts[1], one CR LF line per column. "Width=10" sets the name box to
// "Width" and the content box to "10". A line without "=" fills only the content and keeps the
// definition's column name. Surplus lines are ignored, and missing lines leave the boxes empty.
void ShowColumns(DialogBase& dialog, const TopicContent& content) {
  const int32_t columns = ColumnCountOf(content.Detail);
  SetContentColumnCount(dialog, columns);
  QCoreApplication::processEvents();
  WaitMS(kColumnWaitMS);
  // def is dereferenced only inside the loop, which runs only when columns > 0, so it is never
  // null there.
  const TableFormat* def = columns > 0 ? &CurrentData.TableDefs[static_cast<size_t>(content.Detail)] : nullptr;
  const std::string& text = content.Texts[1];
  size_t at = 0;
  bool more = !text.empty();
  for (int32_t i = 0; i < columns; ++i) {
    auto* name = ctl<QLineEdit>(&dialog, "txtColName", i);
    auto* box = ctl<QLineEdit>(&dialog, "txtColContent", i);
    if (!name || !box) continue;
    // Definition columns are 1-based, hence i + 1.
    name->setText(Q(def->Columns[static_cast<size_t>(i) + 1].Name));
    box->clear();
    if (!more) continue;
    const size_t end = text.find("\r\n", at);
    const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    more = end != std::string::npos;
    // Skips the two bytes of CR LF. After the last line, at moves to the end of the text.
    at = more ? end + 2 : text.size();
    const size_t eq = line.find('=');
    if (eq == std::string::npos) {
      box->setText(Q(line));
    } else {
      name->setText(Q(line.substr(0, eq)));
      box->setText(Q(line.substr(eq + 1)));
    }
  }
  // The text as shown is kept so that the transfer back can tell whether any column was edited.
  dialog.setProperty(kShownColumns, Q(ColumnText(dialog, columns)));
}

}  // namespace

// Kind is clamped to 0..3 before it indexes ContentKindNames. Each steps.Run block is one step,
// reported under this routine's name.
void GetPut_TopicContentToForm(int32_t action, TopicContent& content, DialogBase& dialog) {
  if (action != 0 && action != 1) return;
  const bool show = action == 0;
  const int32_t kind = std::clamp(content.Kind, contentkind::Text, contentkind::Bitmap);
  Steps steps("GetPut_TopicContentToForm");
  auto* subhead = ctl<QLineEdit>(&dialog, "txtText", 0);
  auto* text = ctl<QPlainTextEdit>(&dialog, "txtText", 1);
  auto* path = ctl<QLineEdit>(&dialog, "txtPath");
  const auto lists = std::array<QComboBox*, 2>{ctl<QComboBox>(&dialog, "dlstStyle", 0), ctl<QComboBox>(&dialog, "dlstStyle", 1)};

  steps.Run([&] {
    if (show)
      dialog.setWindowTitle(dialog.windowTitle() + ": " + Q(std::string(ContentKindNames[static_cast<size_t>(kind)])) +
                            " Item");
  });
  // A list value that matches no entry, or none chosen, keeps the stored value.
  auto listValue = [&](int32_t& field, QComboBox* list) {
    if (!list) return;
    int32_t value = field;
    GetPut_ListValue(action, value, list);
    // A -1 from GetPut_ListValue leaves the field untouched on the way back. This happens when no
    // entry matches or none is chosen.
    if (!show && value != -1) field = value;
  };
  steps.Run([&] {
    if (subhead) {
      if (show)
        subhead->setText(Q(content.Texts[0]));
      else if (S(subhead->text()) != content.Texts[0])
        content.Texts[0] = S(subhead->text());
    }
    listValue(content.Styles[0], lists[0]);
  });
  steps.Run([&] {
    if (kind == contentkind::Text) {
      listValue(content.Styles[1], lists[1]);
      if (!text) return;
      if (show)
        text->setPlainText(ToBox(content.Texts[1]));
      else if (text->toPlainText() != ToBox(content.Texts[1]))
        content.Texts[1] = FromBox(text->toPlainText());
      return;
    }
    // For Table, File and Bitmap items the second list carries Detail, not a second style. Detail
    // is the table number or the type.
    listValue(content.Detail, lists[1]);
  });
  steps.Run([&] {
    if (kind == contentkind::Table) {
      if (show) {
        if (auto* rows = ctl<QLabel>(&dialog, "lblRows")) {
          // Rows.Kind is clamped to 0..16 before it indexes EnumerationKindNames.
          const size_t k = static_cast<size_t>(std::clamp(content.Rows.Kind, 0, 16));
          rows->setText(Q(std::string(EnumerationKindNames[k])));
        }
        ShowColumns(dialog, content);
        return;
      }
      // Detail was already read back by the previous step, so the column count follows a table
      // newly chosen in the list. Texts[1] is replaced only when the result differs from the text
      // recorded at show time.
      const std::string columns = ColumnText(dialog, ColumnCountOf(content.Detail));
      if (Q(columns) != dialog.property(kShownColumns).toString()) content.Texts[1] = columns;
    } else if (kind != contentkind::Text && path) {
      if (show)
        path->setText(platform::PathToQString(content.Texts[1]));
      else if (platform::PathFromQString(path->text()) != content.Texts[1])
        content.Texts[1] = platform::PathFromQString(path->text());
    }
  });
}

}  // namespace kelm
