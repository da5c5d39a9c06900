// The progress bar of dialogs and the About box.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

#include "app/about.h"
#include "core/progress.h"
#include "app/services.h"
#include "testing.h"

namespace kelm {
namespace {

class ProgressTest : public testing::ProgramFixture {
 protected:
  void TearDown() override {
    ProgBar(progbar::kDestroy, nullptr, 0, 0);
    ProgBarInfo = ProgBarInfoRec{};
    ProgramFixture::TearDown();
  }
};

TEST_F(ProgressTest, CreateSetStepDestroy) {
  QWidget form;
  form.resize(400, 300);
  EXPECT_EQ(ProgBar(progbar::kSet, &form, 100, 5), 0);  // before create: nothing
  EXPECT_EQ(ProgBar(progbar::kStep, &form, 0, 0), 0);
  EXPECT_EQ(ProgBar(progbar::kDestroy, &form, 0, 0), 0);
  EXPECT_EQ(form.findChild<QProgressBar*>(), nullptr);

  EXPECT_EQ(ProgBar(progbar::kCreate, &form, 40, 0), 0);
  auto* bar = form.findChild<QProgressBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->geometry(), QRect(40, 300 - 15, 400 - 40, 15));
  EXPECT_EQ(ProgBar(progbar::kSet, &form, 50, 20), 0);
  EXPECT_EQ(bar->maximum(), 50);
  EXPECT_EQ(bar->value(), 20);
  EXPECT_EQ(ProgBar(progbar::kSet, &form, 50, 90), 20);  // the previous position; clamped
  EXPECT_EQ(bar->value(), 50);
  EXPECT_EQ(ProgBar(progbar::kSet, &form, 50, 35), 50);
  EXPECT_EQ(ProgBar(progbar::kStep, &form, 0, 0), 35);
  EXPECT_EQ(bar->value(), 45);
  EXPECT_EQ(ProgBar(progbar::kStep, &form, 0, 0), 45);
  EXPECT_EQ(bar->value(), 0);  // past the end it starts again
  EXPECT_EQ(ProgBar(progbar::kDestroy, &form, 0, 0), 1);
  EXPECT_EQ(form.findChild<QProgressBar*>(), nullptr);
}

TEST_F(ProgressTest, CreateAtTheStoredPlaceAndOnlyOneBar) {
  QWidget form;
  form.resize(400, 300);
  ProgBarInfo.Left = 10;
  ProgBarInfo.Top = 200;
  ProgBarInfo.Width = 130;
  ProgBarInfo.Height = 22;
  ProgBar(progbar::kCreate, &form, 0, 0);
  ProgBar(progbar::kCreate, &form, -1, 0);
  ASSERT_EQ(form.findChildren<QProgressBar*>().size(), 1);
  EXPECT_EQ(form.findChild<QProgressBar*>()->geometry(), QRect(10, 200, 130, 22));
}

TEST(AboutBox, OKShowsTheSecondNoticeThenCloses) {
  QWidget* box = CreateAboutBox(nullptr, false);
  box->show();
  auto* msg = box->findChild<QLabel*>("Msg");
  auto* ok = box->findChild<QPushButton*>("OKButton");
  EXPECT_EQ(box->findChild<QLabel*>("AppName(0)")->text(), "VB Scrivane 1.03 ");
  EXPECT_EQ(msg->text(), kAboutNotice1);
  ok->click();
  EXPECT_EQ(msg->text(), kAboutNotice2);
  EXPECT_TRUE(box->isVisible());
  ok->click();
  EXPECT_FALSE(box->isVisible());
  delete box;
}

TEST(AboutBox, SplashHasNoOKAndCloses) {
  ShowSplash();
  QWidget* splash = SplashWindow();
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(splash->isVisible());
  EXPECT_TRUE(splash->findChild<QPushButton*>("OKButton")->isHidden());
  CloseSplash();
  EXPECT_EQ(SplashWindow(), nullptr);
}

}  // namespace
}  // namespace kelm
