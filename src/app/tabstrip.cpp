#include "app/tabstrip.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/shell.h"
#include "app/winpos.h"
#include "platform/cp1252.h"
#include "platform/vbrt.h"

namespace kelm {

namespace {

QWidget* Frame(QWidget* dialog, int i) {
  return dialog ? dialog->findChild<QWidget*>(QString("fraTab(%1)").arg(i)) : nullptr;
}

int32_t TabWidth(const TabStruct& tabs) {
  if (tabs.TabCount <= 0) return 0;
  return static_cast<int32_t>(vb::RoundHalfEven(static_cast<double>(tabs.StripWidth) / tabs.TabCount));
}

}  // namespace

void ParseTabCaptions(TabStruct& tabs, const std::string& captionList) {
  std::string list = captionList;
  if (list.empty() || list.back() != '|') list += '|';
  tabs.TabCount = 0;
  tabs.Captions.fill(std::string());
  size_t pos = 0;
  // A strip holds at most kMaxTabs tabs; further captions are left out.
  while (tabs.TabCount < kMaxTabs) {
    size_t bar = list.find('|', pos);
    if (bar == std::string::npos) break;
    tabs.Captions[static_cast<size_t>(tabs.TabCount++)] = list.substr(pos, bar - pos);
    pos = bar + 1;
  }
}

void AssignHotkeys(TabStruct& tabs) {
  std::array<bool, 256> taken{};
  for (int i = 0; i < tabs.TabCount; ++i) {
    const std::string& c = tabs.Captions[static_cast<size_t>(i)];
    tabs.HotkeyPos[static_cast<size_t>(i)] = 0;
    for (size_t j = 0; j < c.size(); ++j) {
      unsigned char u = cp1252::ToUpper(static_cast<unsigned char>(c[j]));
      if (taken[u]) continue;
      taken[u] = true;
      tabs.HotkeyPos[static_cast<size_t>(i)] = static_cast<int32_t>(j + 1);
      break;
    }
  }
}

void ComputeTabX(TabStruct& tabs) {
  const int32_t tw = TabWidth(tabs);
  for (int i = 0; i < tabs.TabCount; ++i) tabs.TabX[static_cast<size_t>(i)] = tabs.TabLeft + i * tw;
  if (tabs.TabCount > 0) tabs.TabX[static_cast<size_t>(tabs.TabCount)] = tabs.TabLeft + tabs.StripWidth;
}

int TabAtPoint(const TabStruct& tabs, int32_t x, int32_t y) {
  if (!(tabs.TabLeft < x && x < tabs.TabLeft + tabs.StripWidth && tabs.TabTop < y && y < tabs.TabTop + tabs.TabHeight))
    return -1;
  for (int i = tabs.TabCount - 1; i >= 0; --i)
    if (tabs.TabX[static_cast<size_t>(i)] < x) return i;
  return -1;
}

void InitTabStruct(QWidget* dialog, TabStruct& tabs, const std::string& captionList, int slot) {
  Steps steps("InitTabStruct");
  steps.Run([&] {
    QWidget* frame0 = Frame(dialog, 0);
    if (tabs.TabLeft == 0) tabs.TabLeft = 15;
    if (tabs.TabTop == 0) tabs.TabTop = 30;
    if (tabs.TabHeight == 0) tabs.TabHeight = 300;
    if (tabs.StripWidth == 0 && dialog) tabs.StripWidth = PixelsToTwipsX(dialog->width()) - 30;
    if (tabs.BoxHeight == 0) tabs.BoxHeight = (frame0 ? PixelsToTwipsY(frame0->height()) : 0) + tabs.TabHeight + 180;
  }) && steps.Run([&] {
    ParseTabCaptions(tabs, captionList);
    AssignHotkeys(tabs);
  }) && steps.Run([&] {
    QWidget* frame0 = Frame(dialog, 0);
    if (!dialog || !frame0) return;
    const int left = (dialog->width() - frame0->width()) / 2;
    const int top = TwipsToPixelsY(tabs.TabTop + tabs.TabHeight + 60);
    for (int i = 0; i < tabs.TabCount; ++i) {
      if (QWidget* f = Frame(dialog, i)) {
        f->move(left, top);
        f->hide();
      }
    }
  }) && steps.Run([&] {
    int none = 0;
    CheckChangeTab(dialog, tabs, none, 0, 0, 0, 0, slot);
  });
}

int CheckChangeTab(QWidget* dialog, TabStruct& tabs, int& keyCode, int shift, int button, int32_t x, int32_t y,
                   int slot) {
  int result = -1;
  Steps steps("CheckChangeTab");
  const bool slotOK = slot >= 0 && slot < kNumWindowSlots;
  bool ok = steps.Run([&] {
    if (keyCode == 0 && shift == 0 && button == 0 && x == 0 && y == 0) {
      const Settings& s = CurrentSettings();
      int32_t last = slotOK ? s.Windows[static_cast<size_t>(slot)].LastTab : 0;
      result = (s.General[gen::RetainLastTab] != 0 && last >= 0 && last < tabs.TabCount) ? last : 0;
    } else if (x + y == 0) {
      if (shift == kAltMask) {
        for (int i = 0; i < tabs.TabCount; ++i)
          if (keyCode != 0 && tabs.HotkeyCode[static_cast<size_t>(i)] == keyCode) {
            result = i;
            keyCode = 0;
            break;
          }
      } else if (shift == kCtrlMask && keyCode == kKeyTab && tabs.TabCount > 0) {
        result = (tabs.CurrentTab + 1) % tabs.TabCount;
        keyCode = 0;
      }
    } else {
      result = TabAtPoint(tabs, x, y);
    }
  });
  if (!ok) return 0;
  if (result < 0) return -1;
  ok = steps.Run([&] {
    if (result != tabs.CurrentTab)
      if (QWidget* f = Frame(dialog, tabs.CurrentTab)) f->hide();
    tabs.CurrentTab = result;
    if (slotOK) CurrentSettings().Windows[static_cast<size_t>(slot)].LastTab = result;
    if (QWidget* f = Frame(dialog, result)) f->show();
    if (dialog && dialog->isVisible()) dialog->update();
  });
  return ok ? result : 0;
}

void DrawTabs(QWidget* dialog, TabStruct& tabs, QPainter* painter) {
  if (!dialog || tabs.TabCount <= 0) return;
  std::unique_ptr<QPainter> own;
  if (!painter) {
    own = std::make_unique<QPainter>(dialog);
    painter = own.get();
  }
  QPainter& p = *painter;
  if (tabs.TabX[static_cast<size_t>(tabs.TabCount)] == 0) ComputeTabX(tabs);
  const QPalette& pal = dialog->palette();
  const QColor face = pal.color(QPalette::Button), text = pal.color(QPalette::WindowText);
  const QColor light = pal.color(QPalette::Light), shadow = pal.color(QPalette::Dark);
  auto X = [](int32_t t) { return TwipsToPixelsX(t); };
  auto Y = [](int32_t t) { return TwipsToPixelsY(t); };
  const int32_t tw = TabWidth(tabs);
  const int left = X(tabs.TabLeft), right = X(tabs.TabLeft + tabs.StripWidth);
  const int top = Y(tabs.TabTop), body = Y(tabs.TabTop + tabs.TabHeight), bottom = Y(tabs.TabTop + tabs.BoxHeight);
  const int d = X(90), dy = Y(90);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  // The header band and the body.
  p.fillRect(QRect(left, top, right - left - 1, body - top), face);
  // The border runs on the columns left and right and the rows body and bottom
  // (a stroked rectangle reaches one pixel beyond its corner point).
  p.setPen(text);
  p.drawRect(QRect(QPoint(left, body), QPoint(right - 1, bottom - 1)));
  p.setPen(light);
  p.drawLine(left + 1, body + 1, left + 1, bottom - 1);
  p.drawLine(left + 1, body + 1, right - 1, body + 1);
  p.setPen(shadow);
  p.drawLine(right - 1, body + 1, right - 1, bottom - 1);
  p.drawLine(left + 1, bottom - 1, right - 1, bottom - 1);
  // The tabs.
  for (int i = 0; i < tabs.TabCount; ++i) {
    const int x0 = X(tabs.TabX[static_cast<size_t>(i)]);
    // The last tab ends where the strip ends, whatever the rounding of the tab width.
    const int x1 = i == tabs.TabCount - 1 ? right : X(tabs.TabX[static_cast<size_t>(i)] + tw);
    const bool current = i == tabs.CurrentTab;
    p.setPen(Qt::black);
    p.drawLine(x0, body, x0, top + dy);
    p.drawLine(x0, top + dy, x0 + d, top);
    p.drawLine(x0 + d, top, x1 - d, top);
    p.drawLine(x1 - d, top, x1, top + dy);
    if (i == tabs.TabCount - 1) p.drawLine(x1, top + dy, x1, body);
    p.setPen(light);
    for (int k = 1; k <= (current ? 2 : 1); ++k) {
      p.drawLine(x0 + k, body - 1, x0 + k, top + dy);
      p.drawLine(x0 + k, top + dy, x0 + d, top + k);
      p.drawLine(x0 + d, top + k, x1 - d, top + k);
    }
  }
  // The current tab opens into the body.
  const int cx = X(tabs.TabX[static_cast<size_t>(tabs.CurrentTab)]);
  p.fillRect(QRect(cx + 1, body - 1, std::max(0, X(tw) - 2), 3), face);
  // The captions, the current one bold, the access character underlined.
  const QFont base = dialog->font();
  for (int i = 0; i < tabs.TabCount; ++i) {
    const std::string& caption = tabs.Captions[static_cast<size_t>(i)];
    if (caption.empty()) continue;
    QFont f = base;
    f.setBold(i == tabs.CurrentTab);
    p.setFont(f);
    const QFontMetrics fm(f);
    std::vector<std::string> lines;
    for (size_t pos = 0;;) {
      size_t br = caption.find("\r\n", pos);
      lines.push_back(caption.substr(pos, br == std::string::npos ? std::string::npos : br - pos));
      if (br == std::string::npos) break;
      pos = br + 2;
    }
    const double lineHeight = 0.8 * PixelsToTwipsY(fm.height());
    double y = tabs.TabTop + (tabs.TabHeight - static_cast<double>(lines.size()) * lineHeight) / 2.0;
    const int x0 = X(tabs.TabX[static_cast<size_t>(i)]);
    size_t offset = 0;  // of the line in the caption
    const size_t hot = static_cast<size_t>(tabs.HotkeyPos[static_cast<size_t>(i)]);
    p.setPen(text);
    for (const std::string& line : lines) {
      const QString q = cp1252::ToQString(line);
      const int width = fm.horizontalAdvance(q);
      const int lx = x0 + (X(tw) - width) / 2;
      const int baseline = Y(static_cast<int32_t>(std::lround(y))) + fm.ascent();
      p.drawText(lx, baseline, q);
      if (hot > offset && hot <= offset + line.size()) {
        const size_t at = hot - offset - 1;
        const int ux = lx + fm.horizontalAdvance(cp1252::ToQString(line.substr(0, at)));
        const int uw = fm.horizontalAdvance(cp1252::ToQString(line.substr(at, 1)));
        const int uy = baseline + std::max(1, fm.underlinePos());
        p.drawLine(ux, uy, ux + uw - 1, uy);
        int32_t& code = tabs.HotkeyCode[static_cast<size_t>(i)];
        if (code == 0) code = cp1252::ToUpper(static_cast<unsigned char>(line[at]));
      }
      offset += line.size() + 2;
      y += lineHeight;
    }
  }
  p.restore();
}

int VBKeyCode(int qtKey) {
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return qtKey;
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: break;
  }
  // Letters beyond ASCII arrive as their Latin-1 upper-case codes.
  if (qtKey >= 0xC0 && qtKey <= 0xFF) return qtKey;
  return 0;
}

int VBShift(int qtModifiers) {
  int s = 0;
  if (qtModifiers & Qt::ShiftModifier) s |= kShiftMask;
  if (qtModifiers & Qt::ControlModifier) s |= kCtrlMask;
  if (qtModifiers & Qt::AltModifier) s |= kAltMask;
  return s;
}

namespace {

// Sees every key meant for a widget of the window before the widget and before
// the access keys of its controls.
class KeyPreview : public QObject {
 public:
  KeyPreview(QWidget* window, KeyDownHandler handler) : QObject(window), window_(window), handler_(std::move(handler)) {
    qApp->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !window_ || (w != window_ && !window_->isAncestorOf(w))) return false;
    auto* ke = static_cast<QKeyEvent*>(event);
    // A key event travels up the parents; it is looked at once.
    if (event == lastEvent_ && type == lastType_ && ke->timestamp() == lastStamp_) {
      if (lastConsumed_ && type == QEvent::ShortcutOverride) event->accept();
      return lastConsumed_;
    }
    bool consumed;
    if (type == QEvent::KeyPress && pendingOverride_ && overrideKey_ == ke->key()) {
      consumed = overrideConsumed_;
      pendingOverride_ = false;
    } else {
      consumed = Call(ke);
      if (type == QEvent::ShortcutOverride) {
        pendingOverride_ = true;
        overrideKey_ = ke->key();
        overrideConsumed_ = consumed;
      }
    }
    lastEvent_ = event;
    lastType_ = type;
    lastStamp_ = ke->timestamp();
    lastConsumed_ = consumed;
    if (consumed && type == QEvent::ShortcutOverride) event->accept();
    return consumed;
  }

 private:
  bool Call(QKeyEvent* ke) {
    int code = VBKeyCode(ke->key());
    if (code == 0 || !handler_) return false;
    handler_(code, VBShift(static_cast<int>(ke->modifiers())));
    return code == 0;
  }

  QPointer<QWidget> window_;
  KeyDownHandler handler_;
  QEvent* lastEvent_ = nullptr;
  QEvent::Type lastType_ = QEvent::None;
  quint64 lastStamp_ = 0;
  bool lastConsumed_ = false;
  bool pendingOverride_ = false;
  int overrideKey_ = 0;
  bool overrideConsumed_ = false;
};

}  // namespace

QObject* InstallKeyPreview(QWidget* window, KeyDownHandler handler) {
  if (!window || !qApp) return nullptr;
  return new KeyPreview(window, std::move(handler));
}

}  // namespace kelm
