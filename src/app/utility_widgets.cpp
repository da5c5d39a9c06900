// The helpers that act on widgets.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>

#include "core/shell.h"
#include "core/utility.h"
#include "app/utility_widgets.h"
#include "platform/cp1252.h"
#include "platform/vbrt.h"

namespace kelm {

void FillColorDepthList(QComboBox* combo) {
  if (!combo) return;
  // The list is cleared only when it already holds items.
  if (combo->count() > 0) combo->clear();
  for (const char* name : {"System", "Monochrome", "16 Colors", "256 Colors", "True Color"}) combo->addItem(name);
}

int32_t ListFindString(QListWidget* list, int32_t start, const std::string& text, bool select) {
  if (!list || list->count() == 0) return -1;
  const int n = list->count();
  // Like the list box's own search: after item start, wrapping to the top.
  for (int k = 1; k <= n; ++k) {
    // The search starts after start, and a negative start begins at item 0. For example, with 5
    // items and start 3, the order checked is 4, 0, 1, 2, 3. Matching is a case-insensitive prefix
    // match.
    int i = ((start < 0 ? -1 : start) + k) % n;
    std::string item = cp1252::FromQString(list->item(i)->text());
    if (cp1252::StartsWithNoCase(item, text)) {
      if (select) list->setCurrentRow(i);
      return i;
    }
  }
  return -1;
}

void SelectAllText(QWidget* textBox) {
  // Widgets other than the three editor kinds are left untouched.
  if (auto* l = qobject_cast<QLineEdit*>(textBox)) l->selectAll();
  else if (auto* t = qobject_cast<QTextEdit*>(textBox)) t->selectAll();
  else if (auto* p = qobject_cast<QPlainTextEdit*>(textBox)) p->selectAll();
}

void InsertTextIntoTextBox(const std::string& text, QWidget* textBox) {
  // Editors hold their text with CR LF line breaks as the template does.
  auto apply = [&](const QString& current, int selStart, int selLength, auto setResult) {
    // CR LF pairs become LF before InsertText sees the text, and the result is put back with the
    // caret at out.selStart.
    std::string model = vb::Replace(cp1252::FromQString(current), "\r\n", "\n");
    TextEdit box{model, selStart, selLength};
    TextEdit out = InsertText(box, text);
    setResult(cp1252::ToQString(out.text), out.selStart);
  };
  if (auto* l = qobject_cast<QLineEdit*>(textBox)) {
    // With no selection, the insert point is the caret and the length is 0.
    int start = l->hasSelectedText() ? l->selectionStart() : l->cursorPosition();
    int length = l->hasSelectedText() ? static_cast<int>(l->selectedText().size()) : 0;
    apply(l->text(), start, length, [&](const QString& t, int caret) {
      l->setText(t);
      l->setCursorPosition(caret);
    });
    return;
  }
  auto viaCursor = [&](auto* edit) {
    QTextCursor c = edit->textCursor();
    int start = c.selectionStart();
    int length = c.selectionEnd() - c.selectionStart();
    apply(edit->toPlainText(), start, length, [&](const QString& t, int caret) {
      edit->setPlainText(t);
      QTextCursor nc = edit->textCursor();
      // setPlainText replaces the whole text, so the caret is clamped to the new length.
      nc.setPosition(std::min<int>(caret, static_cast<int>(t.size())));
      edit->setTextCursor(nc);
    });
  };
  if (auto* t = qobject_cast<QTextEdit*>(textBox)) viaCursor(t);
  else if (auto* p = qobject_cast<QPlainTextEdit*>(textBox)) viaCursor(p);
}

QWidget* GetWinHandle(const std::string& className, const std::string& caption) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    // Class name and title are each cut to 64 characters and compared case-insensitively, and an
    // empty argument matches anything. So two empty arguments return the first top-level widget.
    std::string cls = std::string(w->metaObject()->className()).substr(0, 64);
    std::string cap = cp1252::FromQString(w->windowTitle()).substr(0, 64);
    if ((className.empty() || cp1252::EqualsNoCase(cls, className)) &&
        (caption.empty() || cp1252::EqualsNoCase(cap, caption)))
      return w;
  }
  return nullptr;
}

}  // namespace kelm
