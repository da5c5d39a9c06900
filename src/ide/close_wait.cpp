#include "ide/close_wait.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "app/dialog_base.h"
#include "app/winpos.h"
#include "core/shell.h"
#include "platform/cp1252.h"
#include "platform/system.h"

namespace kelm {

namespace {
namespace closewaitcmd {
constexpr int Cancel = 1;
}
}  // namespace

class IDECloseWaitWindow : public DialogBase {
 public:
  explicit IDECloseWaitWindow(const std::string& text) : DialogBase(nullptr, kIDECloseForm, -1, 0) {
    setWindowTitle(kShortName);
    UseFixedBorder();
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    auto* label = new QLabel(cp1252::ToQString(text), this);
    label->setObjectName("lblWait");
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(10, 8, 340, 48);
    AddCommand(closewaitcmd::Cancel, "Cancel")->setGeometry(256, 62, 94, 28);
    setFixedSize(360, 98);
    CenterFormOnScreen(this);
  }
  bool Cancelled() const { return cancelled_; }

 protected:
  void cmd_Click(int index) override {
    if (index == closewaitcmd::Cancel) cancelled_ = true;
  }
  void reject() override { cancelled_ = true; }

 private:
  bool cancelled_ = false;
};

IDECloseWait::IDECloseWait(const std::string& text) {
  if (QApplication::instance() == nullptr) return;
  window_ = std::make_unique<IDECloseWaitWindow>(text);
  window_->show();
  platform::PumpEvents();
}

IDECloseWait::~IDECloseWait() {
  if (!window_) return;
  window_->hide();
  window_->Unload();
}

bool IDECloseWait::Cancelled() const { return window_ && window_->Cancelled(); }

}  // namespace kelm
