// Spin fields: a text box with a small vertical scroll bar that steps its number.
#include "editors/spin_field.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRect>
#include <QScrollBar>
#include <QVariant>

#include "app/dialog_base.h"
#include "app/utility_widgets.h"
#include "core/errhandl.h"
#include "platform/cp1252.h"
#include "platform/system.h"

namespace kelm {

namespace {

// The dynamic property that holds a box's unit parameters as text; BoxTag and SetBoxTag read and
// write it.
constexpr const char* kTagProperty = "Tag";
// The dynamic property on the box that points to its scroll bar, so SpinBar can find the bar from
// the box alone.
constexpr const char* kBarProperty = "spinBar";
constexpr int kKeyUp = 38, kKeyDown = 40;
constexpr int kArrowWaitMS = 25;
constexpr int kBarWidth = 17;

// Up and Down of a spin box go to its bar.
class SpinKeys : public QObject {
 public:
  // The filter is a child of the box, so it is deleted with it; the bar is held in a QPointer, so
  // a deleted bar turns the filter off instead of leaving a dangling pointer.
  SpinKeys(QLineEdit* box, QScrollBar* bar) : QObject(box), box_(box), bar_(bar) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != box_ || event->type() != QEvent::KeyPress || !bar_) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    int code = key->key() == Qt::Key_Up ? kKeyUp : key->key() == Qt::Key_Down ? kKeyDown : 0;
    // Alt and Ctrl combinations, and every key but Up and Down, pass through to the box.
    if (code == 0 || key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) return false;
    TextArrowsToScroll(bar_, box_, code);
    // TextArrowsToScroll sets code to 0 when it handles the key, so this returns true and the box
    // never sees the arrow.
    return code == 0;
  }

 private:
  QLineEdit* box_;
  QPointer<QScrollBar> bar_;
};

// Loads UMParams from the box's Tag (reset when it has none).
void LoadParams(const QLineEdit* box) {
  // UMParams is global, so it is loaded again before each use; otherwise a box would step by the
  // unit of the last field handled.
  std::string tag = BoxTag(box);
  if (tag.empty()) {
    UMParams = EmptyUMParams;
  } else {
    ParseUMParamString(tag);
  }
}

}  // namespace

QLineEdit* AddSpinPair(QWidget* parent, const std::string& boxName, const std::string& barName, int index,
                       const UMParam& params, const QRect& geometry) {
  // An index of 0 or more gives a control-array name through ControlName, for example boxName
  // "txtIndent" with index 0; a negative index uses the name as given.
  auto name = [index](const std::string& n) {
    return index >= 0 ? ControlName(n, index) : QString::fromStdString(n);
  };
  auto* box = new QLineEdit(parent);
  box->setObjectName(name(boxName));
  box->setGeometry(geometry);
  SetBoxTag(box, UMParamTag(params));
  SelectAllOnFocus(box);

  auto* bar = new QScrollBar(Qt::Vertical, parent);
  bar->setObjectName(name(barName));
  // The bar rests at 0. One arrow click moves it to -1 or 1, the change handler steps the number
  // and sets it back to 0, so the next click moves it again.
  bar->setRange(-1, 1);
  bar->setSingleStep(1);
  bar->setPageStep(1);
  bar->setValue(0);
  // QRect::right() is left + width - 1, so the bar starts on the first pixel past the box and has
  // the box's height.
  bar->setGeometry(geometry.right() + 1, geometry.top(), kBarWidth, geometry.height());
  // The bar never takes focus, so typing and Up/Down stay in the box.
  bar->setFocusPolicy(Qt::NoFocus);
  box->setProperty(kBarProperty, QVariant::fromValue(static_cast<QObject*>(bar)));

  box->installEventFilter(new SpinKeys(box, bar));
  // Setting the bar back to 0 inside UpdateTextFromScroll fires this again; that call sees value 0
  // and returns without changing the text.
  QObject::connect(bar, &QScrollBar::valueChanged, box, [bar, box](int) { UpdateTextFromScroll(bar, box); });
  return box;
}

QScrollBar* SpinBar(QLineEdit* box) {
  return box ? qobject_cast<QScrollBar*>(box->property(kBarProperty).value<QObject*>()) : nullptr;
}

std::string BoxTag(const QWidget* box) {
  return box ? cp1252::FromQString(box->property(kTagProperty).toString()) : std::string();
}

void SetBoxTag(QWidget* box, const std::string& tag) {
  if (box) box->setProperty(kTagProperty, cp1252::ToQString(tag));
}

void PutInitialValue(int32_t twips, QLineEdit* box) {
  Steps steps("PutInitialValue");
  // The && means the text is set only when loading the parameters succeeded. A step of 0 leaves
  // the number as it is and only passes it through IncrementNumString.
  steps.Run([&] { LoadParams(box); }) && steps.Run([&] {
    box->setText(cp1252::ToQString(IncrementNumString(0, std::to_string(twips) + " twip")));
  });
}

void TextArrowsToScroll(QScrollBar* bar, QLineEdit* box, int& keyCode) {
  if (keyCode != kKeyUp && keyCode != kKeyDown) return;
  Steps steps("TextArrowsToScroll");
  steps.Run([&] {
    // Up lowers the bar to -1. That fires valueChanged at once, and UpdateTextFromScroll turns -1
    // into one step up.
    bar->setValue(keyCode == kKeyUp ? bar->value() - bar->singleStep() : bar->value() + bar->singleStep());
  }) && steps.Run([&] { platform::WaitMS(kArrowWaitMS); }) && steps.Run([&] { SelectAllText(box); });
  // Cleared even when a step failed, so the arrow is still consumed.
  keyCode = 0;
}

void UpdateTextFromScroll(QScrollBar* bar, QLineEdit* box) {
  Steps steps("UpdateTextFromScroll");
  steps.Run([&] { LoadParams(box); }) && steps.Run([&] {
    int value = bar->value();
    if (value == 0) return;
    // The sign is flipped: bar -1 (Up) becomes +1, one step up, and bar 1 (Down) becomes -1.
    box->setText(cp1252::ToQString(IncrementNumString(-value, cp1252::FromQString(box->text()))));
    bar->setValue(0);
  });
}

}  // namespace kelm
