#include "app/winpos.h"

#include <QEvent>
#include <QPainter>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "core/shell.h"

namespace kelm {

platform::WorkAreaRec WorkArea;
DockPointRec DockPoint;

int TwipsToPixelsX(double twips) { return static_cast<int>(std::lround(twips / platform::TwipsPerPixelX())); }
int TwipsToPixelsY(double twips) { return static_cast<int>(std::lround(twips / platform::TwipsPerPixelY())); }
int32_t PixelsToTwipsX(int pixels) { return pixels * platform::TwipsPerPixelX(); }
int32_t PixelsToTwipsY(int pixels) { return pixels * platform::TwipsPerPixelY(); }

namespace {

int32_t RoundPosition(double v) { return static_cast<int32_t>(std::lround(v)); }

// A window wholly outside the work area is moved into it.
void KeepOnScreen(int32_t& left, int32_t& top, int32_t width, int32_t height, const platform::WorkAreaRec& wa) {
  const int64_t waRight = static_cast<int64_t>(wa.Left) + wa.Width;
  const int64_t waBottom = static_cast<int64_t>(wa.Top) + wa.Height;
  const bool overlaps = left < waRight && static_cast<int64_t>(left) + width > wa.Left && top < waBottom &&
                        static_cast<int64_t>(top) + height > wa.Top;
  if (overlaps || wa.Width <= 0 || wa.Height <= 0) return;
  left = static_cast<int32_t>(std::clamp<int64_t>(left, wa.Left, std::max<int64_t>(wa.Left, waRight - width)));
  top = static_cast<int32_t>(std::clamp<int64_t>(top, wa.Top, std::max<int64_t>(wa.Top, waBottom - height)));
}

}  // namespace

RestoreResult PlaceByCode(int32_t code, int32_t w, int32_t h, const platform::WorkAreaRec& wa) {
  RestoreResult r;
  r.move = true;
  switch (code) {
    case -1:
      r.Left = RoundPosition(wa.Left + (wa.Width - w) / 2.0);
      r.Top = RoundPosition(wa.Top + (wa.Height - h) / 2.5);
      break;
    case -2:
      r.Left = wa.Left;
      r.Top = wa.Top;
      break;
    case -3:
      r.Left = wa.Left + wa.Width - w;
      r.Top = wa.Top;
      break;
    case -4:
      r.Left = wa.Left + wa.Width - w;
      r.Top = wa.Top + wa.Height - h;
      break;
    case -5:
      r.Left = wa.Left;
      r.Top = wa.Top + wa.Height - h;
      break;
    default: r.move = false; break;
  }
  return r;
}

RestoreResult RestoreWindowStatus(const WindowStatus& slot, const WindowPlacement& current, bool sizable,
                                  const platform::WorkAreaRec& wa, bool docking, DockPointRec dockPoint,
                                  bool dockable) {
  // A code places the outer rectangle; the slot's size is the inner one.
  if (slot.Left < 0) return PlaceByCode(slot.Left, current.Width, current.Height, wa);
  RestoreResult r;
  if (static_cast<int64_t>(slot.Left) + slot.Top + slot.Width + slot.Height == 0) return r;
  const int32_t w = current.Width - current.FrameWidth, h = current.Height - current.FrameHeight;
  r.Width = w;
  r.Height = h;
  if (sizable) {
    // A stored size beyond the work area (a hand-edited or damaged settings file)
    // is cut to it: a window of millions of pixels could not even be drawn.
    const int32_t width = wa.Width > 0 ? std::min(slot.Width, wa.Width) : slot.Width;
    const int32_t height = wa.Height > 0 ? std::min(slot.Height, wa.Height) : slot.Height;
    if (width > 0 && width != w) {
      r.Width = width;
      r.resize = true;
    }
    if (height > 0 && height != h) {
      r.Height = height;
      r.resize = true;
    }
  }
  r.move = true;
  if (docking && dockable && slot.Flag == 0) {
    r.Left = dockPoint.Left;
    r.Top = dockPoint.Top;
  } else {
    r.Left = slot.Left;
    r.Top = slot.Top;
  }
  KeepOnScreen(r.Left, r.Top, r.Width + current.FrameWidth, r.Height + current.FrameHeight, wa);
  // The title bar stays on the work area, where the window can be moved by it.
  if (wa.Width > 0 && wa.Height > 0 && r.Top < wa.Top) r.Top = wa.Top;
  if (slot.WindowState >= 0 && slot.WindowState <= 2) {
    r.setState = true;
    r.WindowState = slot.WindowState;
  }
  return r;
}

void SaveWindowStatus(WindowStatus& slot, const WindowPlacement& current, bool sizable) {
  if (current.WindowState == 1) return;
  if (current.WindowState == 2) {
    slot.WindowState = 2;
    return;
  }
  slot.Left = current.Left;
  slot.Top = current.Top;
  if (sizable) {
    slot.Width = current.Width - current.FrameWidth;
    slot.Height = current.Height - current.FrameHeight;
  }
  slot.WindowState = 0;
}

bool IsSizable(const QWidget* window) { return window && window->minimumSize() != window->maximumSize(); }

WindowPlacement PlacementOf(const QWidget* window) {
  WindowPlacement p;
  if (!window) return p;
  const QRect g = window->frameGeometry();
  p.Left = PixelsToTwipsX(g.left());
  p.Top = PixelsToTwipsY(g.top());
  p.Width = PixelsToTwipsX(g.width());
  p.Height = PixelsToTwipsY(g.height());
  p.WindowState = window->isMinimized() ? 1 : window->isMaximized() ? 2 : 0;
  const QSize frame = g.size() - window->geometry().size();
  p.FrameWidth = PixelsToTwipsX(frame.width());
  p.FrameHeight = PixelsToTwipsY(frame.height());
  return p;
}

void MoveWindowTwips(QWidget* window, int32_t left, int32_t top) {
  if (window) window->move(TwipsToPixelsX(left), TwipsToPixelsY(top));
}

void ResizeWindowTwips(QWidget* window, int32_t width, int32_t height) {
  if (!window) return;
  const QSize frame = window->frameGeometry().size() - window->geometry().size();
  window->resize(std::max(1, TwipsToPixelsX(width) - frame.width()), std::max(1, TwipsToPixelsY(height) - frame.height()));
}

namespace {

// Places a window by its placement code once more when the window system has
// framed it: before the first show the frame is not known, and a code places the
// outer rectangle.
class PlaceWhenFramed : public QObject {
 public:
  static constexpr const char* kName = "kelmPlaceWhenFramed";
  PlaceWhenFramed(QWidget* window, int32_t code) : QObject(window), code_(code) {
    setObjectName(kName);
    window->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Move && event->type() != QEvent::Resize) return false;
    auto* window = static_cast<QWidget*>(watched);
    const WindowPlacement p = PlacementOf(window);
    if (p.FrameWidth == 0 && p.FrameHeight == 0) return false;
    window->removeEventFilter(this);
    deleteLater();
    const RestoreResult r = PlaceByCode(code_, p.Width, p.Height, WorkArea);
    if (r.move && (r.Left != p.Left || r.Top != p.Top)) MoveWindowTwips(window, r.Left, r.Top);
    return false;
  }

 private:
  int32_t code_;
};

}  // namespace

void GetPut_WindowStatus(int action, QWidget* window, int slot) {
  if (!window || slot < 0 || slot >= kNumWindowSlots) return;
  RunStep("GetPut_WindowStatus", [&] {
    Settings& s = CurrentSettings();
    WindowStatus& ws = s.Windows[static_cast<size_t>(slot)];
    if (action == 0) {
      if (WorkArea.Width <= 0 || WorkArea.Height <= 0) GetWorkArea();
      // The size the first show would give the window, so that a code places it by its real size.
      if (!window->isVisible() && !window->testAttribute(Qt::WA_Resized)) window->adjustSize();
      const WindowPlacement current = PlacementOf(window);
      // The main window's own slot is never docked: the dock point is its own panel.
      RestoreResult r = RestoreWindowStatus(ws, current, IsSizable(window), WorkArea, s.General[gen::EditDocking] != 0,
                                            DockPoint, slot != kMainWindowSlot);
      if (r.resize) window->resize(std::max(1, TwipsToPixelsX(r.Width)), std::max(1, TwipsToPixelsY(r.Height)));
      if (r.move) MoveWindowTwips(window, r.Left, r.Top);
      if (ws.Left < 0 && r.move && current.FrameWidth == 0 && current.FrameHeight == 0 &&
          !window->findChild<QObject*>(PlaceWhenFramed::kName, Qt::FindDirectChildrenOnly))
        new PlaceWhenFramed(window, ws.Left);
      if (r.setState) {
        Qt::WindowStates st = window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
        if (r.WindowState == 1) st |= Qt::WindowMinimized;
        if (r.WindowState == 2) st |= Qt::WindowMaximized;
        window->setWindowState(st);
      }
    } else if (s.General[gen::RetainWindowPos] != 0) {
      SaveWindowStatus(ws, PlacementOf(window), IsSizable(window));
    }
  });
}

void GetWorkArea() { WorkArea = platform::ScreenWorkArea(); }

void SetDockPoint(const QWidget* panel) {
  if (!panel) return;
  const QPoint p = panel->mapToGlobal(QPoint(0, 0));
  DockPoint = {PixelsToTwipsX(p.x()), PixelsToTwipsY(p.y())};
}

void CenterFormOverForm(QWidget* dialog, const QWidget* owner) {
  if (!dialog || !owner) return;
  WindowPlacement d = PlacementOf(dialog), o = PlacementOf(owner);
  MoveWindowTwips(dialog, RoundPosition(o.Left + (o.Width - d.Width) / 2.0), RoundPosition(o.Top + (o.Height - d.Height) / 2.0));
}

void CenterFormOnScreen(QWidget* window) {
  if (!window) return;
  WindowPlacement p = PlacementOf(window);
  MoveWindowTwips(window, RoundPosition((platform::ScreenWidthTwips() - p.Width) / 2.0),
                  RoundPosition((platform::ScreenHeightTwips() - p.Height) / 2.5));
}

void PositionFormNearPoint(int32_t left, int32_t top, QWidget* window) {
  MoveWindowTwips(window, left + PixelsToTwipsX(23), top + PixelsToTwipsY(24));
}

namespace {

// Refuses the closes the window system asks for; the program's own close() passes.
class CloseGuard : public QObject {
 public:
  explicit CloseGuard(QObject* parent) : QObject(parent) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close && event->spontaneous() && watched == parent()) {
      event->ignore();
      return true;
    }
    return false;
  }
};

}  // namespace

void RemoveSysMenuItems(QWidget* window) {
  if (!window || window->property("kelmCloseGuard").toBool()) return;
  window->setProperty("kelmCloseGuard", true);
  const bool visible = window->isVisible();
  Qt::WindowFlags f = window->windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  window->setWindowFlags(f & ~Qt::WindowCloseButtonHint);
  if (visible) window->show();
  window->installEventFilter(new CloseGuard(window));
}

FrameRect FrameAroundControls(const QWidget* window, const QWidget* first, const QWidget* last, int32_t margin) {
  FrameRect r;
  if (!window || !first || !last) return r;
  const QPoint a = first->mapTo(window, QPoint(0, 0));
  const QPoint b = last->mapTo(window, QPoint(0, 0));
  r.Left = PixelsToTwipsX(a.x()) - margin;
  r.Top = PixelsToTwipsY(a.y()) - margin;
  r.Right = PixelsToTwipsX(b.x() + last->width()) + 2 * margin;
  r.Bottom = PixelsToTwipsY(b.y() + last->height()) + 2 * margin;
  return r;
}

void Draw3DFrame(QPainter& painter, QWidget* window, const FrameRect& rect, bool raised) {
  if (!window) return;
  const QPalette& pal = window->palette();
  const QColor light = pal.color(QPalette::Light), dark = pal.color(QPalette::Dark);
  const QColor topLeft = raised ? light : dark, bottomRight = raised ? dark : light;
  // One screen pixel in twips, measured as the window's inner against its outer width.
  const QWidget* top = window->window();
  const double outer = std::max(1, top->frameGeometry().width());
  const double pixel = std::max(1.0, top->width() / outer * 15.0);
  const int steps = std::max(1, static_cast<int>(platform::TwipsPerPixelX() / pixel));
  const int l = TwipsToPixelsX(rect.Left), t = TwipsToPixelsY(rect.Top);
  const int r = TwipsToPixelsX(rect.Right), b = TwipsToPixelsY(rect.Bottom);
  painter.save();
  for (int k = 1; k <= steps; ++k) {
    painter.setPen(topLeft);
    painter.drawLine(l - k, t - k, l - k, b + k);
    painter.drawLine(l - k, t - k, r + k, t - k);
    painter.setPen(bottomRight);
    painter.drawLine(r + k, t - k, r + k, b + k);
    painter.drawLine(l - k, b + k, r + k, b + k);
  }
  painter.restore();
}

void DrawFrameAroundControls(QPainter& painter, QWidget* window, const QWidget* first, const QWidget* last,
                             int32_t margin, bool box, bool raised) {
  FrameRect rect = FrameAroundControls(window, first, last, margin);
  Draw3DFrame(painter, window, rect, raised);
  if (box) {
    painter.save();
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(QPoint(TwipsToPixelsX(rect.Left), TwipsToPixelsY(rect.Top)),
                           QPoint(TwipsToPixelsX(rect.Right), TwipsToPixelsY(rect.Bottom))));
    painter.restore();
  }
}

void DrawEtchedBox(QPainter& painter, QWidget* window, const QWidget* a, const QWidget* b) {
  if (!window || !a || !b) return;
  const QRect ra(a->mapTo(window, QPoint(0, 0)), a->size());
  const QRect rb(b->mapTo(window, QPoint(0, 0)), b->size());
  const QRect u = ra.united(rb);
  const int l = u.left() - 1, t = u.top() - 1, r = u.left() + u.width(), btm = u.top() + u.height();
  painter.save();
  painter.setPen(QPen(window->palette().color(QPalette::Dark), 1));
  painter.drawLine(l, btm, l, t);
  painter.drawLine(l, t, r, t);
  painter.setPen(QPen(window->palette().color(QPalette::Light), 1));
  painter.drawLine(r, t, r, btm);
  painter.drawLine(r, btm, l, btm);
  painter.restore();
}

}  // namespace kelm
