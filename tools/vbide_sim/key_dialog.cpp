/*
 * Builds dialogs that get their keys only through HandleKey. The Add methods lay out labels, a
 * name field, check boxes and buttons, and fill two maps: one from Alt+letter mnemonics to
 * actions, one from plain letters to answers. HandleKey tries Alt mnemonics first, then Enter, Esc
 * and answer letters, and forwards any other key to the name field through the forward callback.
 * Every ending goes through Answer, so a check set with SetAnswerCheck can keep the dialog open.
 */
#include "key_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "x11_props.h"

namespace vbide_sim {
namespace {

const char* const kStaticClass = "Static";
const char* const kDialogClass = "#32770";  // the class of every dialog box on Windows

// Turns the A–Z key codes into uppercase letters, which match the uppercased keys the Add methods
// store; any other key gives a null QChar, which HandleKey tests before using a lookup.
QChar Letter(const QKeyEvent* key) {
  if (key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z) return QChar('A' + (key->key() - Qt::Key_A));
  return {};
}

}  // namespace

KeyDialog::KeyDialog(QWidget* owner, const QString& title, Forward forward)
    : QDialog(owner), body_(new QVBoxLayout(this)), buttons_(new QHBoxLayout), forward_(std::move(forward)) {
  setWindowTitle(title);
  // The button row is added first and stays last, so the Add methods insert above it at count() -
  // 1.
  body_->addLayout(buttons_);
  x11::SetWindowClass(this, kDialogClass);
}

void KeyDialog::AddStatic(const QString& text) {
  auto* label = new QLabel(text, this);
  // A native window gives the label its own X window, on which the class and caption can be set.
  label->setAttribute(Qt::WA_NativeWindow);
  body_->insertWidget(body_->count() - 1, label);
  x11::SetWindowClass(label, kStaticClass);
  x11::SetChildCaption(label, text);
}

QLineEdit* KeyDialog::AddNameField(const QString& label, const QString& initial) {
  auto* row = new QHBoxLayout;
  auto* caption = new QLabel(label, this);
  field_ = new QLineEdit(initial, this);
  field_->setMinimumWidth(360);
  caption->setBuddy(field_);
  row->addWidget(caption);
  row->addWidget(field_);
  body_->insertLayout(body_->count() - 1, row);
  // Only the character after the first '&' becomes a mnemonic: "File &name:" gives 'N', and a
  // label with no '&', or ending in one, gives none.
  const int amp = label.indexOf('&');
  QLineEdit* field = field_;
  if (amp >= 0 && amp + 1 < label.size()) {
    mnemonics_[label[amp + 1].toUpper()] = [field] {
      field->setFocus();
      field->selectAll();
    };
  }
  field_->setFocus();
  field_->selectAll();
  return field_;
}

QCheckBox* KeyDialog::AddCheckBox(const QString& text, QChar mnemonic, bool checked) {
  auto* box = new QCheckBox(text, this);
  box->setChecked(checked);
  body_->insertWidget(body_->count() - 1, box);
  // A later control with the same letter replaces the earlier one in the map.
  mnemonics_[mnemonic.toUpper()] = [box] { box->toggle(); };
  return box;
}

void KeyDialog::AddButton(const QString& text, DialogAnswer answer, QChar letter) {
  auto* button = new QPushButton(text, this);
  // Keeps a focused button from taking Enter itself; Enter is decided by enterAnswer_ in
  // HandleKey.
  button->setAutoDefault(false);
  buttons_->addWidget(button);
  connect(button, &QPushButton::clicked, this, [this, answer] { Answer(answer); });
  if (!letter.isNull()) letters_[letter.toUpper()] = answer;
}

void KeyDialog::Answer(DialogAnswer answer) {
  if (check_ && !check_(answer)) return;
  done(answer);
}

void KeyDialog::HandleKey(QKeyEvent* key) {
  // Shift is masked out, so Shift+letter counts as a plain letter, while Ctrl or Alt+Ctrl match
  // neither branch and go to the field.
  const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::AltModifier | Qt::ControlModifier);
  const QChar letter = Letter(key);
  if (mods == Qt::AltModifier) {
    const auto it = mnemonics_.find(letter);
    if (!letter.isNull() && it != mnemonics_.end()) it->second();
    // An Alt key is used up even when no mnemonic matches, so it never reaches the field.
    return;
  }
  if (mods == Qt::NoModifier) {
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      Answer(enterAnswer_);
      return;
    }
    if (key->key() == Qt::Key_Escape) {
      Answer(escapeAnswer_);
      return;
    }
    const auto it = letters_.find(letter);
    if (!letter.isNull() && it != letters_.end()) {
      Answer(it->second);
      return;
    }
  }
  // Without a name field, keys that match nothing are dropped.
  if (field_ != nullptr) forward_(field_, key);
}

}  // namespace vbide_sim
