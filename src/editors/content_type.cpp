/*
 * Builds the fixed-size Content Type chooser: a prompt, a list of ContentKindNames in their order,
 * and OK, Cancel and Help buttons. A double click on an entry presses OK. OK reaches the base
 * handling only when a row is selected; otherwise it beeps.
 */
#include "editors/content_type.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <string>

#include "editors/editor_dialogs.h"
#include "platform/cp1252.h"
#include "platform/system.h"
#include "template/vocabulary.h"

namespace kelm {

namespace {

class frmContentType : public DialogBase {
 public:
  explicit frmContentType(QWidget* parent) : DialogBase(parent, form::ContentType, -1, kContentTypeHelp) {
    setWindowTitle("Content Type");
    UseFixedBorder();
    setFixedSize(330, 210);
    auto* prompt = new QLabel("Please select the type of content you wish to add to this section of the document:", this);
    prompt->setWordWrap(true);
    prompt->setGeometry(12, 10, 306, 40);
    list_ = new QListWidget(this);
    list_->setObjectName("lstContentType");
    list_->setGeometry(12, 56, 200, 142);
    for (const auto& name : ContentKindNames) list_->addItem(cp1252::ToQString(std::string(name)));
    list_->setCurrentRow(0);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { PressCommand(cmdidx::OK); });
    const char* const captions[3] = {"OK", "Cancel", "Help"};
    // captions is indexed by the command index itself. The buttons stack 34 pixels apart from y
    // 56, so the third button sits at y 124.
    for (int i = cmdidx::OK; i <= cmdidx::Help; ++i) AddCommand(i, captions[i])->setGeometry(228, 56 + 34 * i, 90, 28);
  }

 protected:
  void cmd_Click(int index) override {
    // currentRow is -1 when nothing is selected. In that case OK only beeps and the dialog stays
    // open.
    if (index == cmdidx::OK && list_->currentRow() < 0) {
      platform::Beep();
      return;
    }
    DialogBase::cmd_Click(index);
  }

 private:
  QListWidget* list_ = nullptr;
};

}  // namespace

DialogBase* LoadContentType(QWidget* parent) { return new frmContentType(parent); }

}  // namespace kelm
