// The IDE stand-in's dialogs. Keys never reach them through Qt's own focus and
// shortcut handling: the program's key dispatcher hands every key to the dialog
// in front (KeyDialog::HandleKey), as Windows hands type-ahead to a newly opened
// dialog. A dialog answers Alt+letter for its mnemonics, Enter, Esc and plain
// letters for question answers; other keys go to its focus field.
#pragma once
#include <QDialog>
#include <QString>
#include <functional>
#include <map>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QCheckBox;
class QHBoxLayout;
class QVBoxLayout;

namespace vbide_sim {

// How a dialog ended (the values of QDialog::done).
enum DialogAnswer { kCancel = 0, kOk = 1, kYes = 2, kNo = 3 };

class KeyDialog : public QDialog {
 public:
  // Sends a key to a widget of the dialog (the dispatcher lets it through).
  using Forward = std::function<void(QWidget* target, QKeyEvent* key)>;

  KeyDialog(QWidget* owner, const QString& title, Forward forward);

  // Handles a key the dispatcher hands over.
  void HandleKey(QKeyEvent* key);

  // Building: a text shown in a native child of class "Static".
  void AddStatic(const QString& text);
  // A "File &name:" field; Alt+N focuses it with its text selected.
  QLineEdit* AddNameField(const QString& label, const QString& initial);
  // A check box toggled by Alt+letter.
  QCheckBox* AddCheckBox(const QString& text, QChar mnemonic, bool checked);
  // A button answering the dialog; letter (when not null) answers it as a plain key.
  void AddButton(const QString& text, DialogAnswer answer, QChar letter = QChar());
  // What Enter and Esc answer.
  void SetEnterAnswer(DialogAnswer answer) { enterAnswer_ = answer; }
  void SetEscapeAnswer(DialogAnswer answer) { escapeAnswer_ = answer; }
  // Checks an answer before it ends the dialog (false keeps it open).
  void SetAnswerCheck(std::function<bool(DialogAnswer)> check) { check_ = std::move(check); }

  // Ends the dialog with the answer when the check allows it.
  void Answer(DialogAnswer answer);

 private:
  QVBoxLayout* body_;
  QHBoxLayout* buttons_;
  Forward forward_;
  QLineEdit* field_ = nullptr;
  std::map<QChar, std::function<void()>> mnemonics_;
  std::map<QChar, DialogAnswer> letters_;
  DialogAnswer enterAnswer_ = kOk;
  DialogAnswer escapeAnswer_ = kCancel;
  std::function<bool(DialogAnswer)> check_;
};

}  // namespace vbide_sim
