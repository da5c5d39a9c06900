// The status window's drawing as laid out: the letters of the squeeze graphic sit
// in the middle of the bar, and each of the two frames holds every control of
// its group, inside the window, apart from the other frame and the buttons.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <vector>

#include "app/status_window.h"
#include "app/winpos.h"
#include "core/shell.h"
#include "testing.h"

namespace kelm {
namespace {

class StatusWindowLayoutTest : public testing::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    DisplayUpdating = 2;
  }
  void TearDown() override {
    UnloadStatusWindow();
    ProgramFixture::TearDown();
  }
  static QRect PixelRect(const FrameRect& f) {
    return QRect(QPoint(TwipsToPixelsX(f.Left), TwipsToPixelsY(f.Top)),
                 QPoint(TwipsToPixelsX(f.Right), TwipsToPixelsY(f.Bottom)));
  }
  static QRect Place(const QWidget* w, const QWidget* window) {
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
  }
};

// The rows of a bar's image that hold white ink (the letters).
std::pair<int, int> InkRows(const QImage& image) {
  int first = -1, last = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // The letters are white on the bar's dark grey and red; the clamps are grey.
      if (c.red() > 150 && c.green() > 150 && c.blue() > 150 && c.red() == c.green() && c.green() == c.blue() &&
          c != QColor(192, 192, 192)) {
        if (first < 0) first = y;
        last = y;
        break;
      }
    }
  return {first, last};
}

TEST_F(StatusWindowLayoutTest, TheBarLettersAreCentredInTheBarsAsShown) {
  StatusWindow* w = StatusForm();
  ASSERT_NE(w, nullptr);
  w->show();
  for (bool overall : {true, false}) {
    SCOPED_TRACE(overall ? "overall bar" : "step bar");
    StatusBar* bar = overall ? w->OverallBar() : w->ProgressBar();
    // Bars of the full height of a line of "|": the ink spans the text's height.
    w->DrawProgressBar(overall, "||||||||", 0);
    const QImage& image = bar->Image();
    ASSERT_EQ(image.height(), bar->height());
    const auto [first, last] = InkRows(image);
    int brightest = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) brightest = std::max(brightest, image.pixelColor(x, y).green());
    ASSERT_GE(first, 0) << "no letters drawn; brightest green " << brightest << " in " << image.width() << "x"
                        << image.height();
    const int above = first, below = image.height() - 1 - last;
    EXPECT_GT(below, 0) << "the letters are cut off at the bottom";
    EXPECT_LE(std::abs(above - below), 3) << "ink from row " << first << " to " << last << " of "
                                           << image.height();
  }
}

TEST_F(StatusWindowLayoutTest, EachFrameHoldsItsGroupApartFromTheOtherAndTheButtons) {
  StatusWindow* w = StatusForm();
  ASSERT_NE(w, nullptr);
  w->show();
  auto named = [w](const char* name) { return w->findChild<QWidget*>(name); };
  const std::vector<std::vector<QWidget*>> groups = {
      {w->Lab(0), w->Lab(1), w->Lab(2), named("Action"), named("File"), named("Routine"), w->ProgressBar(),
       w->OverallBar(), named("Complete"), named("AComplete")},
      {w->Lab(3), w->Lab(4), w->Lab(5), w->Lab(6), w->Lab(7), w->Lab(8), w->Lab(9), w->Lab(10)},
  };
  const QRect window(QPoint(0, 0), w->size());
  std::vector<QRect> frames;
  for (int g = 0; g < 2; ++g) {
    SCOPED_TRACE(g);
    // The frame and its 3-D lines, one pixel outside it.
    const QRect frame = PixelRect(w->GroupFrame(g));
    frames.push_back(frame);
    EXPECT_TRUE(window.contains(frame.adjusted(-1, -1, 1, 1))) << "the frame leaves the window";
    for (QWidget* control : groups[static_cast<size_t>(g)]) {
      ASSERT_NE(control, nullptr);
      EXPECT_TRUE(frame.adjusted(1, 1, -1, -1).contains(Place(control, w)))
          << control->objectName().toStdString() << " is not inside the frame of its group";
    }
    for (int b = 0; b < 3; ++b) EXPECT_FALSE(frame.adjusted(-1, -1, 1, 1).intersects(Place(w->Com(b), w)));
  }
  EXPECT_FALSE(frames[0].adjusted(-1, -1, 1, 1).intersects(frames[1].adjusted(-1, -1, 1, 1)));
}

}  // namespace
}  // namespace kelm
