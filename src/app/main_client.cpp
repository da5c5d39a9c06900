// The main window's client area: the layout of the tree, panel and buttons, the
// splitter, the drawing of the project-information panel, and the help window
// that follows the main window's state.
#include "app/main_client.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QWindowStateChangeEvent>
#include <algorithm>

#include "app/help.h"
#include "app/info_panel.h"
#include "app/mainwindow.h"
#include "app/winpos.h"
#include "core/shell.h"
#include "platform/cp1252.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "platform/vbrt.h"

namespace kelm {

namespace {

// Window states as the layout keeps them.
constexpr int kStateNormal = 0, kStateMinimized = 1, kStateMaximized = 2;

int StateOf(const QWidget* w) {
  if (w->isMinimized()) return kStateMinimized;
  if (w->isMaximized()) return kStateMaximized;
  return kStateNormal;
}

}  // namespace

MainClientArea::MainClientArea(MainWindow* window) : QWidget(window), window_(window) {
  setObjectName("frmKelmClient");
  setMouseTracking(true);
}

void MainClientArea::resizeEvent(QResizeEvent*) { window_->LayOut(); }

void MainClientArea::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  window_->PaintPanel(painter);
}

void MainClientArea::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) window_->ClientMousePress(event->position().toPoint().x(), event->position().toPoint().y());
}

void MainClientArea::mouseMoveEvent(QMouseEvent* event) {
  window_->ClientMouseMove(event->position().toPoint().x(), event->position().toPoint().y());
}

void MainClientArea::mouseReleaseEvent(QMouseEvent*) { window_->ClientMouseRelease(); }

void MainWindow::LayOut() {
  if (resizeBusy_ || isMinimized() || !client_) return;
  resizeBusy_ = true;
  MainLayoutInput in;
  in.scaleWidth = client_->width();
  in.scaleHeight = client_->height();
  in.margin = layoutMargin_;
  in.treeFraction = treeFraction_;
  in.buttonWidth = cmd_[mainbutton::Analyze]->width();
  in.buttonHeight = cmd_[mainbutton::Analyze]->height();
  layout_ = LayOutMainWindow(in);
  const LayoutRect& t = layout_.tree;
  tree_->setGeometry(t.Left, t.Top, std::max(t.Width, 0), std::max(t.Height, 0));
  const LayoutRect& b = layout_.border;
  border_->setGeometry(b.Left, b.Top, std::max(b.Width, 0), std::max(b.Height, 0));
  for (size_t i = 0; i < cmd_.size(); ++i) cmd_[i]->move(layout_.buttonLeft[i], layout_.buttonTop);
  SetDockPoint(border_);
  resizeBusy_ = false;
  client_->update();
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  SetDockPoint(border_);
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Back from a dialog (an editor, the options): the panel shows the state it left.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) client_->update();
  if (event->type() != QEvent::WindowStateChange) return;
  if (!isMinimized()) LayOut();
  FollowWithHelpWindow();
  lastWindowState_ = StateOf(this);
}

void MainWindow::FollowWithHelpWindow() {
  const int state = StateOf(this);
  if (CurrentSettings().General[gen::HelpMinOnMin] == 0 || state == lastWindowState_ || state == kStateMaximized)
    return;
  QWidget* help = HelpViewerWindow();
  if (!help || !help->isVisible()) return;
  if (state == kStateNormal) help->showNormal();
  else help->showMinimized();
}

void MainWindow::ClientMousePress(int x, int y) {
  if (!InSplitterZone(layout_.splitter, x, y)) return;
  dragging_ = true;
  client_->setCursor(Qt::SplitHCursor);
}

void MainWindow::ClientMouseMove(int x, int y) {
  if (dragging_) {
    const double f = DraggedTreeFraction(x, client_->width(), treeFraction_);
    if (f != treeFraction_) {
      treeFraction_ = static_cast<float>(f);
      LayOut();
    }
    return;
  }
  const bool over = OverSplitter(layout_.splitter, x, y);
  const Qt::CursorShape shape = client_->cursor().shape();
  if (over && shape == Qt::ArrowCursor) client_->setCursor(Qt::SplitHCursor);
  else if (!over && shape == Qt::SplitHCursor) client_->setCursor(Qt::ArrowCursor);
}

void MainWindow::ClientMouseRelease() {
  dragging_ = false;
  client_->setCursor(Qt::ArrowCursor);
}

void MainWindow::ShowProjectInfo() {
  panelNotice_.clear();
  border_->show();
  client_->update();
}

void MainWindow::ShowPanelNotice(const std::string& text) {
  panelNotice_ = text;
  client_->repaint();
}

void MainWindow::PaintPanel(QPainter& painter) {
  QFont font = client_->font();
  font.setBold(false);
  painter.setFont(font);
  painter.setPen(client_->palette().color(QPalette::WindowText));
  const QFontMetrics fm(font);
  // A text is a message: 1252 text, a path in it shown whole.
  const auto width = [&](const std::string& text) {
    return static_cast<int32_t>(fm.horizontalAdvance(platform::MessageToQString(text)));
  };
  const auto print = [&](int32_t x, int32_t y, const std::string& text) {
    painter.drawText(x, y + fm.ascent(), platform::MessageToQString(text));
  };
  // A path is shown as the file system's name, not as 1252 text.
  const auto pathWidth = [&](const std::string& text) {
    return static_cast<int32_t>(fm.horizontalAdvance(platform::PathToQString(text)));
  };
  const auto printPath = [&](int32_t x, int32_t y, const std::string& text) {
    painter.drawText(x, y + fm.ascent(), platform::PathToQString(text));
  };
  // A message shortened as it is shown: its UTF-8 form.
  const auto utf8 = [](const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  };
  const auto utf8Width = [&](const std::string& text) {
    return static_cast<int32_t>(fm.horizontalAdvance(utf8(text)));
  };
  const LayoutRect& b = layout_.border;
  const int32_t textLeft = vb::CLngSat(b.Left + layoutMargin_);
  if (!panelNotice_.empty()) {
    print(textLeft, layout_.panelLineY[1], panelNotice_);
    return;
  }
  PanelContent c = ProjectInfoContent();
  if (LoadState == loadstate::kNothing) c.labels[1] = c.lines[1].label = FitTextEnd(c.labels[1], vb::CLngSat(b.Width * 0.97), width);
  int32_t widest = 0;
  for (const std::string& label : c.labels) widest = std::max(widest, width(label));
  const int32_t valueLeft = vb::CLngSat(textLeft + 1.05 * widest);
  const int32_t valueWidth = vb::CLngSat((b.Left + b.Width - valueLeft) * 0.9);
  DrawEtchedBox(painter, client_, border_, border_);
  for (const PanelLine& line : c.lines) {
    const int32_t y = layout_.panelLineY[static_cast<size_t>(line.line)];
    print(textLeft, y, line.label);
    if (line.value.empty()) continue;
    if (line.path) {
      printPath(valueLeft, y, FitValueStart(line.value, valueWidth, pathWidth, true));
    } else if (line.sentence) {
      print(valueLeft, y, FitTextEnd(line.value, valueWidth, width));
    } else {
      // Shortened as it is shown (UTF-8, whole characters), so a cut never
      // falls inside a path's marked bytes.
      const std::string shown = platform::MessageToQString(line.value).toUtf8().toStdString();
      painter.drawText(valueLeft, y + fm.ascent(), utf8(FitValueStart(shown, valueWidth, utf8Width, true)));
    }
  }
  if (c.separators) {
    painter.setPen(client_->palette().color(QPalette::Dark));
    for (int upper : {5, 9}) {
      const int32_t y = (layout_.panelLineY[static_cast<size_t>(upper)] + layout_.panelLineY[static_cast<size_t>(upper + 1)] +
                         fm.height()) / 2;
      painter.drawLine(b.Left, y, b.Left + b.Width - 1, y);
    }
  }
}

}  // namespace kelm
