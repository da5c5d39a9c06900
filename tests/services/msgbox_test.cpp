// The program's message box: the button sets, the layout, the suppression flags
// and the desktop sound of each icon.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/msgbox.h"
#include "core/shell.h"
#include "platform/sound.h"
#include "testing.h"

namespace kelm {
namespace {

namespace mb = platform::mb;
using platform::QuestionKind;

struct SetupCase {
  int buttons;
  std::array<const char*, 3> captions;
  std::array<int, 3> answers;
  int visible, cancelIndex, icon;
  const char* sound;
  int closeAnswer;
};

TEST(MsgBoxSetup, ButtonSetsIconsAndSounds) {
  const SetupCase cases[] = {
      {0, {"&OK", "", ""}, {1, 0, 0}, 1, -1, 0, "", mb::kOK},
      {1, {"&OK", "Cancel", ""}, {1, 2, 0}, 2, 1, 0, "", mb::kCancel},
      {2, {"&Abort", "&Retry", "&Ignore"}, {3, 4, 5}, 3, -1, 0, "", 0},
      {3, {"&Yes", "&No", "Cancel"}, {6, 7, 2}, 3, 2, 0, "", mb::kCancel},
      {4, {"&Yes", "&No", ""}, {6, 7, 0}, 2, -1, 0, "", mb::kNo},
      {5, {"&Retry", "Cancel", ""}, {4, 2, 0}, 2, 1, 0, "", mb::kCancel},
      {16, {"&OK", "", ""}, {1, 0, 0}, 1, -1, 1, "SystemHand", mb::kOK},
      {35, {"&Yes", "&No", "Cancel"}, {6, 7, 2}, 3, 2, 2, "SystemQuestion", mb::kCancel},
      {36, {"&Yes", "&No", ""}, {6, 7, 0}, 2, -1, 2, "SystemQuestion", mb::kNo},
      {49, {"&OK", "Cancel", ""}, {1, 2, 0}, 2, 1, 3, "SystemExclamation", mb::kCancel},
      {68, {"&Yes", "&No", ""}, {6, 7, 0}, 2, -1, 4, "SystemAsterisk", mb::kNo},
      // A default-button flag in the icon part shows no icon.
      {288, {"&OK", "", ""}, {1, 0, 0}, 1, -1, 0, "", mb::kOK},
      {256 + 36, {"&Yes", "&No", ""}, {6, 7, 0}, 2, -1, 0, "", mb::kNo},
      // A set beyond 5 has OK only and no icon.
      {6 + 32, {"&OK", "", ""}, {1, 0, 0}, 1, -1, 0, "", mb::kOK},
  };
  for (const SetupCase& c : cases) {
    SCOPED_TRACE(c.buttons);
    MsgBoxSetup s = SetUpMsgBox(c.buttons);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(s.captions[i], c.captions[i]) << i;
      if (*c.captions[i]) {
        EXPECT_EQ(s.answers[i], c.answers[i]) << i;
      }
    }
    EXPECT_EQ(s.visible, c.visible);
    EXPECT_EQ(s.cancelIndex, c.cancelIndex);
    EXPECT_EQ(s.icon, c.icon);
    EXPECT_EQ(s.sound, c.sound);
    EXPECT_EQ(s.closeAnswer, c.closeAnswer);
  }
}

MsgBoxLayoutInput Input(int buttons, bool icon, int32_t textWidth, int32_t breaks, bool check) {
  MsgBoxLayoutInput in;
  in.visibleButtons = buttons;
  in.icon = icon;
  in.textWidth = textWidth;
  in.textHeightOf1 = 200;  // line height 240
  in.lineBreaks = breaks;
  in.screenWidth = 15360;  // 1024 pixels
  in.screenHeight = 11520;
  in.checkBox = check;
  return in;
}

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

// A desktop whose sound theme has three of the four sounds: each of those icons
// plays its own sound through the player; the fourth, no icon, and a desktop
// without a player ring the bell (an empty program).
TEST(MsgBoxSound, EachIconPlaysTheDesktopsOwnSoundWhereThereIsOne) {
  testing::TempDir dir;
  const std::string stereo = dir.File("share/sounds/freedesktop/stereo");
  std::filesystem::create_directories(stereo);
  std::filesystem::create_directories(dir.File("bin"));
  std::filesystem::create_directories(dir.File("none"));
  for (const char* name : {"dialog-error", "dialog-warning", "dialog-information"})
    testing::WriteFile(stereo + "/" + name + ".oga", "OggS");
  testing::WriteFile(dir.File("bin/paplay"), "#!/bin/sh\n");
  std::filesystem::permissions(dir.File("bin/paplay"), std::filesystem::perms::owner_all);
  ScopedEnv data("XDG_DATA_DIRS", dir.File("share"));
  ScopedEnv home("XDG_DATA_HOME", dir.File("none"));
  {
    ScopedEnv path("PATH", dir.File("bin"));
    const struct {
      int buttons;
      const char* file;  // "" the bell
    } cases[] = {{mb::kCritical, "dialog-error.oga"},
                 {mb::kQuestion, ""},
                 {mb::kExclamation, "dialog-warning.oga"},
                 {mb::kInformation, "dialog-information.oga"},
                 {mb::kOKOnly, ""}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.buttons);
      platform::SoundCommand command = platform::SystemSoundCommand(SetUpMsgBox(c.buttons).sound);
      if (*c.file == 0) {
        EXPECT_EQ(command.program, "");
        continue;
      }
      EXPECT_EQ(command.program, dir.File("bin/paplay"));
      EXPECT_EQ(command.arguments, std::vector<std::string>{stereo + "/" + c.file});
    }
  }
  ScopedEnv path("PATH", dir.File("none"));
  EXPECT_EQ(platform::SystemSoundCommand("SystemHand").program, "");
}

TEST(MsgBoxLayout, ShortTextWithoutIconIsCentredOverTheButtons) {
  // Two buttons: minimum width 2 * 675 + 300 + 90 = 1740; the text needs 600 + 300.
  MsgBoxLayout l = LayOutMsgBox(Input(2, false, 600, 0, false));
  EXPECT_EQ(l.innerWidth, 1740);
  EXPECT_EQ(l.labelWidth, 600);
  EXPECT_EQ(l.labelLeft, (1740 - 600) / 2);
  EXPECT_EQ(l.labelTop, 300);
  EXPECT_EQ(l.labelHeight, 240);
  EXPECT_EQ(l.buttonTop, 240 + 450);
  EXPECT_EQ(l.buttonLeft[0], 150);
  EXPECT_EQ(l.buttonLeft[1], 150 + 675 + 90);
  EXPECT_EQ(l.innerHeight, 690 + 330 + 150);
  EXPECT_EQ(l.windowLeft, (15360 - 1740) / 2);
  EXPECT_EQ(l.windowTop, (11520 - 1170) / 2);
  EXPECT_FALSE(l.wraps);
}

TEST(MsgBoxLayout, OneLineBesideAnIconTakesTheIconsHeight) {
  // Text left = 150 + 540 + 150 = 840; needed 2000 + 840 + 150 = 2990.
  MsgBoxLayout l = LayOutMsgBox(Input(1, true, 2000, 0, false));
  EXPECT_EQ(l.innerWidth, 2990);
  EXPECT_EQ(l.labelLeft, 840);
  EXPECT_EQ(l.labelWidth, 2000);
  EXPECT_EQ(l.labelHeight, 540);
  EXPECT_EQ(l.buttonTop, 540 + 450);
  EXPECT_EQ(l.buttonLeft[0], 1158);  // (2990 - 675) / 2, rounded
  // Two lines keep their own height.
  EXPECT_EQ(LayOutMsgBox(Input(1, true, 2000, 1, false)).labelHeight, 480);
}

TEST(MsgBoxLayout, TextWiderThanTheLimitWrapsInTheWidestLabel) {
  // Maximum width 0.59 * 15360 = 9062.4; label 9062.4 - 150 - 150.
  MsgBoxLayout l = LayOutMsgBox(Input(3, false, 20000, 2, false));
  EXPECT_TRUE(l.wraps);
  EXPECT_EQ(l.innerWidth, 9062);
  EXPECT_EQ(l.labelWidth, 8762);
  // 20000 / 8762.4 as a whole number is 2, plus 2, plus two line breaks: 6 lines.
  EXPECT_EQ(l.labelHeight, 6 * 240);
  // Measured at the label's width, the wrapped text's own height is taken.
  MsgBoxLayoutInput measured = Input(3, false, 20000, 2, false);
  measured.wrappedHeight = [](int32_t width) { return width == 8762 ? 11 * 240 : 0; };
  l = LayOutMsgBox(measured);
  EXPECT_EQ(l.labelHeight, 11 * 240);
  EXPECT_EQ(l.buttonTop, 11 * 240 + 450);
}

TEST(MsgBoxLayout, CheckBoxSitsUnderTheButtonsAndFits) {
  MsgBoxLayoutInput in = Input(2, true, 1500, 0, true);
  in.checkNeededWidth = 3300;
  MsgBoxLayout l = LayOutMsgBox(in);
  const int32_t height = l.buttonTop + 330 + 150 + 255;
  EXPECT_EQ(l.innerHeight, height);
  EXPECT_EQ(l.checkTop, height - 75 - 255);
  // Without the check box the box would be 1500 + 840 + 150 wide, which cuts its caption.
  EXPECT_EQ(l.innerWidth, 120 + 3300 + 150);
  // A frame widens the outer size and moves the buttons by half of it.
  in.frameWidth = 60;
  in.frameHeight = 300;
  MsgBoxLayout framed = LayOutMsgBox(in);
  EXPECT_EQ(framed.outerWidth, framed.innerWidth + 60);
  EXPECT_EQ(framed.outerHeight, framed.innerHeight + 300);
  EXPECT_EQ(framed.buttonLeft[0], l.buttonLeft[0] + 30);
}

class MyMsgBoxTest : public testing::ProgramFixture {};

TEST_F(MyMsgBoxTest, NoStopAnswersTheDefaultInEveryMode) {
  CurrentSettings().General[gen::NoStop] = 1;
  for (int mode = 0; mode <= 2; ++mode) {
    int32_t flag = 0;
    EXPECT_EQ(MyMsgBox("Generate Needed Bitmaps?", 35, mode, flag, mb::kNo), mb::kNo);
    EXPECT_EQ(flag, 0);
  }
  EXPECT_TRUE(front.asked.empty());
}

TEST_F(MyMsgBoxTest, ASilencedQuestionAnswersItsDefaultWithoutAsking) {
  int32_t flag = 1;
  EXPECT_EQ(MyMsgBox("Generate Needed Bitmaps?", 35, 2, flag, mb::kNo), mb::kNo);
  EXPECT_EQ(flag, 1);
  EXPECT_TRUE(front.asked.empty());
}

TEST_F(MyMsgBoxTest, TickingTheBoxWithTheDefaultAnswerSilencesTheQuestion) {
  platform::Answer yes;
  yes.button = mb::kYes;
  yes.checked = true;
  front.Expect(QuestionKind::MyMessage, "default template", yes);
  int32_t flag = 0;
  EXPECT_EQ(MyMsgBox("Save changes to default template?", 35, 1, flag, mb::kYes), mb::kYes);
  EXPECT_EQ(flag, 1);
  ASSERT_EQ(front.asked.size(), 1u);
  const platform::Question& q = front.asked[0];
  EXPECT_EQ(q.title, "VB Scrivane");
  EXPECT_EQ(q.checkText, "Don't ask me this question again");
  EXPECT_FALSE(q.checked);
  EXPECT_EQ(q.style, 35);
  EXPECT_EQ(q.extra.at("defaultAnswer"), "6");
  // The next call shows nothing.
  EXPECT_EQ(MyMsgBox("Save changes to default template?", 35, 1, flag, mb::kYes), mb::kYes);
  EXPECT_EQ(front.asked.size(), 1u);
}

TEST_F(MyMsgBoxTest, TickingTheBoxWithAnotherAnswerAsksAgainNextTime) {
  platform::Answer no;
  no.button = mb::kNo;
  no.checked = true;
  front.Expect(QuestionKind::MyMessage, "default template", no);
  int32_t flag = 0;
  EXPECT_EQ(MyMsgBox("Save changes to default template?", 35, 1, flag, mb::kYes), mb::kNo);
  EXPECT_EQ(flag, 0);
}

TEST_F(MyMsgBoxTest, ClosingTheBoxLeavesTheFlag) {
  platform::Answer closed;
  closed.button = mb::kCancel;
  closed.checked = true;
  closed.extra["closed"] = "1";
  front.Expect(QuestionKind::MyMessage, "changed", closed);
  int32_t flag = 0;
  EXPECT_EQ(MyMsgBox("The parent VB project has changed", 49, 2, flag, mb::kCancel, "Title"), mb::kCancel);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(front.asked[0].title, "Title");
  EXPECT_EQ(front.asked[0].checkText, "Don't show me this message again");
}

TEST_F(MyMsgBoxTest, ModeZeroUsesThePlatformBoxWithItsHelp) {
  front.ExpectButton("Continue?", mb::kNo);
  int32_t flag = 1;  // not looked at in mode 0
  EXPECT_EQ(MyMsgBox("Continue?", 36, 0, flag, mb::kYes, "", "KELM.HLP", 1200), mb::kNo);
  ASSERT_EQ(front.asked.size(), 1u);
  EXPECT_EQ(front.asked[0].kind, QuestionKind::Message);
  EXPECT_EQ(front.asked[0].extra.at("helpContext"), "1200");
  EXPECT_EQ(flag, 1);
}

}  // namespace
}  // namespace kelm
