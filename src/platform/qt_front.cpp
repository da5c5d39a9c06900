#include "platform/qt_front.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "platform/cp1252.h"

namespace kelm::platform {
namespace {

Answer MessageWithQt(const Question& q) {
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(cp1252::ToQString(q.title));
  box.setText(cp1252::ToQString(q.text).replace("\r\n", "\n"));
  switch (q.style & 0x70) {
    case mb::kCritical: box.setIcon(QMessageBox::Critical); break;
    case mb::kQuestion: box.setIcon(QMessageBox::Question); break;
    case mb::kExclamation: box.setIcon(QMessageBox::Warning); break;
    case mb::kInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
  }
  struct B {
    QMessageBox::StandardButton qt;
    int vb;
  };
  std::vector<B> buttons;
  switch (q.style & 7) {
    case mb::kOKCancel: buttons = {{QMessageBox::Ok, mb::kOK}, {QMessageBox::Cancel, mb::kCancel}}; break;
    case mb::kAbortRetryIgnore:
      buttons = {{QMessageBox::Abort, mb::kAbort}, {QMessageBox::Retry, mb::kRetry}, {QMessageBox::Ignore, mb::kIgnore}};
      break;
    case mb::kYesNoCancel:
      buttons = {{QMessageBox::Yes, mb::kYes}, {QMessageBox::No, mb::kNo}, {QMessageBox::Cancel, mb::kCancel}};
      break;
    case mb::kYesNo: buttons = {{QMessageBox::Yes, mb::kYes}, {QMessageBox::No, mb::kNo}}; break;
    case mb::kRetryCancel: buttons = {{QMessageBox::Retry, mb::kRetry}, {QMessageBox::Cancel, mb::kCancel}}; break;
    default: buttons = {{QMessageBox::Ok, mb::kOK}}; break;
  }
  for (const auto& b : buttons) box.addButton(b.qt);
  size_t def = static_cast<size_t>((q.style >> 8) & 3);
  if (def >= buttons.size()) def = 0;
  box.setDefaultButton(buttons[def].qt);
  // The close box answers Cancel where there is one, No for Yes/No, OK for OK only.
  int escape = EscapeAnswer(q.style);
  for (const auto& b : buttons)
    if (b.vb == escape) box.setEscapeButton(box.button(b.qt));
  int result = box.exec();
  Answer a;
  a.button = escape;
  for (const auto& b : buttons)
    if (result == b.qt) a.button = b.vb;
  return a;
}

Answer InputWithQt(const Question& q) {
  bool ok = false;
  QString text = QInputDialog::getText(QApplication::activeWindow(), cp1252::ToQString(q.title),
                                       cp1252::ToQString(q.text), QLineEdit::Normal,
                                       cp1252::ToQString(q.defaultText), &ok);
  Answer a;
  a.button = ok ? mb::kOK : mb::kCancel;
  if (ok) a.text = cp1252::FromQString(text);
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
