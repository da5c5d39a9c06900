/*
 * Turns the primary screen's pixel geometry into twips, with twips per pixel taken from the
 * logical DPI. Each query first checks the test overrides, then asks the Qt primary screen, and
 * falls back to 1024 x 768 pixels at 15 twips per pixel when there is no QGuiApplication or no
 * screen. The colour depth prefers the window system's reported depth over Qt's.
 */
#include "platform/screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "platform/window_system.h"

namespace kelm::platform {
namespace {

struct Fixed {
  bool active = false;
  WorkAreaRec wa;
  int32_t w = 0, h = 0, tpp = 15;
};

Fixed& Fix() {
  static Fixed f;
  return f;
}

QScreen* Primary() {
  // Without a QGuiApplication instance (none, or only a core application), primaryScreen is never
  // called.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
  return QGuiApplication::primaryScreen();
}

int32_t Tpp(bool x) {
  if (Fix().active) return Fix().tpp;
  QScreen* s = Primary();
  if (!s) return 15;
  double dpi = x ? s->logicalDotsPerInchX() : s->logicalDotsPerInchY();
  if (dpi <= 0) return 15;
  // 1440 twips per inch, rounded: 96 DPI gives 15, 120 DPI gives 12 and 144 DPI gives 10.
  return static_cast<int32_t>(std::lround(1440.0 / dpi));
}

}  // namespace

int32_t TwipsPerPixelX() { return Tpp(true); }
int32_t TwipsPerPixelY() { return Tpp(false); }

WorkAreaRec ScreenWorkArea() {
  if (Fix().active) return Fix().wa;
  WorkAreaRec r;
  QScreen* s = Primary();
  if (!s) {
    r.Width = 1024 * 15;
    r.Height = 768 * 15;
    return r;
  }
  QRect g = s->availableGeometry();
  r.Left = g.left() * TwipsPerPixelX();
  r.Top = g.top() * TwipsPerPixelY();
  r.Width = g.width() * TwipsPerPixelX();
  r.Height = g.height() * TwipsPerPixelY();
  return r;
}

int32_t ScreenWidthTwips() {
  if (Fix().active) return Fix().w;
  QScreen* s = Primary();
  return s ? s->geometry().width() * TwipsPerPixelX() : 1024 * 15;
}

int32_t ScreenHeightTwips() {
  if (Fix().active) return Fix().h;
  QScreen* s = Primary();
  return s ? s->geometry().height() * TwipsPerPixelY() : 768 * 15;
}

namespace {
int32_t& FixedDepth() {
  static int32_t bits = 0;
  return bits;
}
}  // namespace

int32_t ScreenColorDepth() {
  if (FixedDepth() > 0) return FixedDepth();
  if (const int32_t bits = Windows().ScreenDepth(); bits > 0) return bits;
  QScreen* s = Primary();
  return s ? s->depth() : 24;
}

void SetScreenDepthForTests(int32_t bits) { FixedDepth() = bits; }

void SetScreenForTests(WorkAreaRec workArea, int32_t screenWidth, int32_t screenHeight, int32_t twipsPerPixel) {
  Fixed& f = Fix();
  // A tpp of zero or less turns the override off; the other values are stored anyway but are not
  // used.
  f.active = twipsPerPixel > 0;
  f.wa = workArea;
  f.w = screenWidth;
  f.h = screenHeight;
  f.tpp = twipsPerPixel;
}

}  // namespace kelm::platform
