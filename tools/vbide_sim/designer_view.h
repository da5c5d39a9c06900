// A form under design: its client area painted with the designer pattern of
// tools/runtime_sim/pattern.h for the form's place among the project's forms.
#pragma once
#include <QWidget>
#include <functional>

namespace vbide_sim {

class DesignerView : public QWidget {
 public:
  // closed runs when the window is asked to close (its close box).
  DesignerView(int formIndex, QWidget* parent, std::function<void()> closed);
  int FormIndex() const { return formIndex_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  int formIndex_;
  std::function<void()> closed_;
};

}  // namespace vbide_sim
