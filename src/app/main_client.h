// The client area of the main window: it hands its size changes, its painting
// and the mouse (the splitter) to the window, which lays out the tree, the
// panel and the buttons on it.
#pragma once
#include <QWidget>

namespace kelm {

class MainWindow;

class MainClientArea : public QWidget {
 public:
  explicit MainClientArea(MainWindow* window);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  MainWindow* window_;
};

}  // namespace kelm
