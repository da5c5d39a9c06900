/*
 * Asks the user which of nine file kinds a file with an unfamiliar extension is, and whether to
 * always treat that extension so. AskFileType sends a custom question naming the form
 * "frmFileType", with the extension as its tag. The handler that RegisterFileTypeDialog installs
 * under that form name builds FileTypeDialog from the tag and the question text, and returns what
 * Run reports. The answer travels as string extras: "tag" holds the pressed button's index, "kind"
 * the chosen kind number and "associate" "1" or "0". AskFileType turns these back into a
 * FileTypeChoice and checks them.
 */
#include "analysis/file_type_dialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/shell_windows.h"
#include "core/settings.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/message_text.h"
#include "platform/qt_front.h"
#include "platform/system.h"

namespace kelm {

namespace {

constexpr int kFileTypeHelpContext = 20800;

class FileTypeDialog : public QDialog {
 public:
  // Builds the prompt label, then a list with one row per kind 1..9 whose number is kept in the
  // row's user data, then the association check box and three buttons named cmd(0) to cmd(2).
  explicit FileTypeDialog(const std::string& extension, const std::string& label) : extension_(extension) {
    setObjectName("frmFileType");
    setWindowTitle("Unknown File Extension");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* outer = new QVBoxLayout(this);
    label_ = new QLabel(platform::MessageToQString(label), this);
    label_->setObjectName("lblFileType");
    label_->setWordWrap(true);
    outer->addWidget(label_);
    list_ = new QListWidget(this);
    list_->setObjectName("lstFileType");
    for (int kind = 1; kind <= 9; ++kind) {
      auto* item = new QListWidgetItem(cp1252::ToQString(FileKindName(kind) + " File"), list_);
      item->setData(Qt::UserRole, kind);
    }
    outer->addWidget(list_);
    check_ = new QCheckBox("&Always associate", this);
    check_->setObjectName("chkAssociate");
    outer->addWidget(check_);
    auto* buttons = new QHBoxLayout();
    const char* captions[3] = {"OK", "Cancel", "&Help"};
    for (int i = 0; i < 3; ++i) {
      cmd_[i] = new QPushButton(captions[i], this);
      cmd_[i]->setObjectName(QString("cmd(%1)").arg(i));
      buttons->addWidget(cmd_[i]);
    }
    // OK stays disabled until a row is selected, so the dialog cannot be confirmed without a kind.
    cmd_[0]->setEnabled(false);
    cmd_[0]->setDefault(true);
    outer->addLayout(buttons);
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
      // currentRowChanged reports -1 when the selection is cleared; the button state and the
      // caption are then left as they were.
      if (row < 0) return;
      cmd_[0]->setEnabled(true);
      check_->setText(cp1252::ToQString("&Always treat " + extension_ + " as a ") + list_->item(row)->text());
    });
    // A double click goes through Press(0), so it does nothing while OK is still disabled.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { Press(0); });
    connect(cmd_[0], &QPushButton::clicked, this, [this] { Press(0); });
    connect(cmd_[1], &QPushButton::clicked, this, [this] { Press(1); });
    connect(cmd_[2], &QPushButton::clicked, this, [this] { ShowHelpTopic(this, kFileTypeHelpContext); });
  }

  // Blocks in exec until Press closes the dialog; the exec result is not read, and tag_ alone
  // decides. OK is reported only for tag "0" with a current row; the check box state is reported
  // either way, and AskFileType reads it only after an OK.
  platform::Answer Run() {
    exec();
    platform::Answer a;
    a.extra["tag"] = tag_;
    bool ok = tag_ == "0" && list_->currentItem() != nullptr;
    a.button = ok ? platform::mb::kOK : platform::mb::kCancel;
    if (ok) a.extra["kind"] = std::to_string(list_->currentItem()->data(Qt::UserRole).toInt());
    a.extra["associate"] = check_->isChecked() ? "1" : "0";
    return a;
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_F1) {
      ShowHelpTopic(this, kFileTypeHelpContext);
      return;
    }
    if (e->key() == Qt::Key_Escape) return;  // no control box: only the buttons close it
    QDialog::keyPressEvent(e);
  }
  // Ignoring close requests, together with the swallowed Escape, leaves Press as the way the
  // buttons and the list end exec.
  void closeEvent(QCloseEvent* e) override { e->ignore(); }

 private:
  // The button index becomes tag_ ("0" for OK, "1" for Cancel), which Run passes back as the
  // answer's tag.
  void Press(int index) {
    if (index == 0 && !cmd_[0]->isEnabled()) return;
    tag_ = std::to_string(index);
    hide();
    done(index == 0 ? Accepted : Rejected);
  }

  std::string extension_;
  std::string tag_;
  QLabel* label_ = nullptr;
  QListWidget* list_ = nullptr;
  QCheckBox* check_ = nullptr;
  QPushButton* cmd_[3] = {};
};

}  // namespace

// Returns the default choice, with ok false, unless the answer's tag is "0" and a kind is present
// that parses into 1..9. A kind that is not a number parses as 0 through atoi and is rejected.
// associate is set only on the accepted path.
FileTypeChoice AskFileType(const std::string& extension, const std::string& nameExt) {
  platform::Question q;
  q.kind = platform::QuestionKind::Custom;
  q.title = "Unknown File Extension";
  q.text = "Non-standard file extension: what kind of file is " + platform::PathInMessage(nameExt) + "?";
  q.extra["form"] = "frmFileType";
  q.extra["tag"] = extension;
  platform::Answer a = platform::Front().Ask(q);
  platform::WaitMS(10);
  FileTypeChoice choice;
  auto tag = a.extra.find("tag");
  auto kind = a.extra.find("kind");
  if (tag == a.extra.end() || tag->second != "0" || kind == a.extra.end()) return choice;
  choice.kind = std::atoi(kind->second.c_str());
  if (choice.kind < 1 || choice.kind > 9) return choice;
  choice.ok = true;
  auto associate = a.extra.find("associate");
  choice.associate = associate != a.extra.end() && associate->second == "1";
  return choice;
}

void RegisterFileTypeDialog() {
  platform::ProgramFront().SetFormHandler("frmFileType", [](const platform::Question& q) {
    auto tag = q.extra.find("tag");
    // A question without a tag gives an empty extension in the check box caption.
    FileTypeDialog dialog(tag == q.extra.end() ? std::string() : tag->second, q.text);
    return dialog.Run();
  });
}

}  // namespace kelm
