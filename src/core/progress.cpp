#include "core/progress.h"

#include <QPointer>
#include <QProgressBar>
#include <algorithm>

#include "core/shell.h"

namespace kelm {

ProgBarInfoRec ProgBarInfo;

namespace {

QPointer<QProgressBar>& Bar() {
  static QPointer<QProgressBar> bar;
  return bar;
}

}  // namespace

int32_t ProgBar(int action, QWidget* form, int32_t a, int32_t b) {
  ProgBarInfoRec& info = ProgBarInfo;
  QPointer<QProgressBar>& bar = Bar();
  int32_t result = 0;
  RunStep(
      "ProgBar",
      [&] {
        info.ControlsReady = true;
        if (!bar) info.Handle = nullptr;
        switch (action) {
          case progbar::kCreate: {
            if (!form) return;
            delete bar.data();
            int32_t left, top, width, height;
            if (a > 0) {
              left = a;
              height = b == 0 ? 15 : b;
              width = form->width() - a;
              top = form->height() - height;
            } else {
              left = info.Left;
              top = info.Top;
              width = info.Width;
              height = info.Height;
            }
            auto* p = new QProgressBar(form);
            p->setObjectName("ProgBar");
            p->setTextVisible(false);
            p->setRange(0, 100);
            p->setValue(0);
            p->setGeometry(left, top, std::max(0, width), std::max(0, height));
            p->show();
            bar = p;
            info.Handle = p;
            info.Max = 100;
            info.Position = 0;
            break;
          }
          case progbar::kSet: {
            if (!bar) return;
            result = info.Position;
            info.Max = std::max(0, a);
            info.Position = std::clamp(b, 0, info.Max);
            bar->setRange(0, info.Max);
            bar->setValue(info.Position);
            break;
          }
          case progbar::kStep: {
            if (!bar) return;
            result = info.Position;
            // Past the end the bar starts again from the beginning.
            int64_t next = static_cast<int64_t>(info.Position) + info.Step;
            info.Position = next > info.Max ? 0 : static_cast<int32_t>(next);
            bar->setValue(info.Position);
            break;
          }
          case progbar::kDestroy: {
            if (!bar) return;
            delete bar.data();
            info.Handle = nullptr;
            result = 1;
            break;
          }
          default: break;
        }
      },
      std::to_string(action) + " " + std::to_string(a) + " " + std::to_string(b));
  return result;
}

}  // namespace kelm
