#include "platform/qt_front.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

#include "platform/cp1252.h"
#include "platform/message_text.h"
#include "platform/paths.h"

namespace kelm::platform {
namespace {

Answer MessageWithQt(const Question& q) {
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(MessageToQString(q.title));
  // Plain text: a name that looks like markup is shown as it is.
  box.setTextFormat(Qt::PlainText);
  box.setText(MessageToQString(q.text).replace("\r\n", "\n"));
  switch (q.style & 0x70) {
    case mb::kCritical: box.setIcon(QMessageBox::Critical); break;
    case mb::kQuestion: box.setIcon(QMessageBox::Question); break;
    case mb::kExclamation: box.setIcon(QMessageBox::Warning); break;
    case mb::kInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
  }
  // The buttons of the set, in its order. They all take one role, so that no
  // platform's button layout reorders them (its layouts keep one role's buttons
  // in the order they were added).
  struct B {
    const char* caption;
    int vb;
  };
  std::vector<B> buttons;
  switch (q.style & 7) {
    case mb::kOKCancel: buttons = {{"OK", mb::kOK}, {"Cancel", mb::kCancel}}; break;
    case mb::kAbortRetryIgnore: buttons = {{"&Abort", mb::kAbort}, {"&Retry", mb::kRetry}, {"&Ignore", mb::kIgnore}}; break;
    case mb::kYesNoCancel: buttons = {{"&Yes", mb::kYes}, {"&No", mb::kNo}, {"Cancel", mb::kCancel}}; break;
    case mb::kYesNo: buttons = {{"&Yes", mb::kYes}, {"&No", mb::kNo}}; break;
    case mb::kRetryCancel: buttons = {{"&Retry", mb::kRetry}, {"Cancel", mb::kCancel}}; break;
    default: buttons = {{"OK", mb::kOK}}; break;
  }
  std::vector<QPushButton*> pushButtons;
  for (const auto& b : buttons) pushButtons.push_back(box.addButton(QString::fromLatin1(b.caption), QMessageBox::ActionRole));
  size_t def = static_cast<size_t>((q.style >> 8) & 3);
  if (def >= buttons.size()) def = 0;
  box.setDefaultButton(pushButtons[def]);
  // The close box answers Cancel where there is one, No for Yes/No, OK for OK only.
  const int escape = EscapeAnswer(q.style);
  for (size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i].vb == escape) box.setEscapeButton(pushButtons[i]);
  box.exec();
  Answer a;
  a.button = escape;
  for (size_t i = 0; i < buttons.size(); ++i)
    if (box.clickedButton() == pushButtons[i]) a.button = buttons[i].vb;
  return a;
}

Answer InputWithQt(const Question& q) {
  // A path is typed as the file system's name; any other answer is 1252 text.
  const bool path = q.extra.count(kPathInput) != 0;
  bool ok = false;
  QString text = QInputDialog::getText(QApplication::activeWindow(), MessageToQString(q.title),
                                       MessageToQString(q.text), QLineEdit::Normal,
                                       path ? PathToQString(q.defaultText) : cp1252::ToQString(q.defaultText), &ok);
  Answer a;
  a.button = ok ? mb::kOK : mb::kCancel;
  if (ok) a.text = path ? PathFromQString(text) : cp1252::FromQString(text);
  return a;
}

}  // namespace

void QtFront::SetHandler(QuestionKind kind, Handler handler) { handlers_[kind] = std::move(handler); }

void QtFront::SetFormHandler(const std::string& form, Handler handler) { formHandlers_[form] = std::move(handler); }

Answer QtFront::Ask(const Question& q) {
  if (q.kind == QuestionKind::Custom) {
    if (auto f = q.extra.find("form"); f != q.extra.end())
      if (auto it = formHandlers_.find(f->second); it != formHandlers_.end() && it->second) return it->second(q);
  }
  if (auto it = handlers_.find(q.kind); it != handlers_.end() && it->second) return it->second(q);
  switch (q.kind) {
    case QuestionKind::Input: return InputWithQt(q);
    case QuestionKind::Message:
    case QuestionKind::MyMessage: return MessageWithQt(q);
    default: {
      Answer a;
      a.button = mb::kCancel;
      return a;
    }
  }
}

QtFront& ProgramFront() {
  static QtFront front;
  return front;
}

}  // namespace kelm::platform
