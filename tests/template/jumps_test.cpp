// Jump codes in template text.
#include "template/jumps.h"

#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QWidget>

#include "template_testing.h"

namespace kelm {
namespace {

// Gives the layout two sections with jump codes, so reading can turn a code name into a section
// number.
class JumpsTest : public testing::TemplateFixture {
 protected:
  void SetUp() override {
    TemplateFixture::SetUp();
    DocumentLayout& l = CurrentData.Layout;
    l.NumSections = 2;
    // Three entries for two sections: the codes sit at indexes 1 and 2, which are the section
    // numbers a jump records, as 2 for Forms below.
    l.Sections.assign(3, DocSection{});
    l.Sections[1].JumpCode = "Intro";
    l.Sections[2].JumpCode = "Forms";
  }
};

TEST_F(JumpsTest, ReadingCodes) {
  struct Case {
    std::string text;
    int32_t result;
    Jump expected;
  };
  // The -9 fields and "untouched" text show which fields a read leaves alone; the result is -1 for
  // a code that was read and 0 otherwise.
  const Jump untouched{-9, -9, -9, "untouched"};
  // Fields run section, destination, style, text: P reads as style 2 and J as style 1, a "_Main"
  // suffix in any case as destination 0 and none as 1; brackets and outer blanks are optional.
  const Case cases[] = {
      {"[JMP P Forms_Main the forms]", -1, {2, 0, 2, "the forms"}},
      {"[jmp p forms_main Text]", -1, {2, 0, 2, "Text"}},
      {"[JMP J Forms see all forms]", -1, {2, 1, 1, "see all forms"}},
      {"  [JMP J Intro_MAIN x]  ", -1, {1, 0, 1, "x"}},
      {"[JMP J Forms ]", -1, {2, 1, 1, ""}},
      {"JMP J Forms text", -1, {2, 1, 1, "text"}},
      {"JMP J Forms", 0, untouched},                    // two blanks: not a code
      {"JMP X Forms text", 0, untouched},               // rejected at the style letter
      {"[JMP P Nowhere text]", 0, {-9, 1, 2, "text"}},  // no such section: the rest is set
      {" JMP J Forms ", 0, {-9, -9, 1, "untouched"}},   // no blank after the code
      {"[JMP", 0, untouched},
      {"XYZ J Forms text", 0, untouched},
  };
  for (const Case& c : cases) {
    // Each case starts from the sentinel, so a failed read shows which fields it still set.
    Jump j = untouched;
    std::string text = c.text;
    EXPECT_EQ(GetPut_JumpToString(1, text, j), c.result) << c.text;
    EXPECT_EQ(j.Section, c.expected.Section) << c.text;
    EXPECT_EQ(j.Destination, c.expected.Destination) << c.text;
    EXPECT_EQ(j.Style, c.expected.Style) << c.text;
    EXPECT_EQ(j.DisplayText, c.expected.DisplayText) << c.text;
  }
}

// Mode 0 writes a jump into text and mode 1 reads it back; every style and destination pair
// survives the round trip.
TEST_F(JumpsTest, WritingCodesAndReadingThemBack) {
  for (int32_t style : {1, 2})
    for (int32_t dest : {0, 1}) {
      Jump j{2, dest, style, "the forms"};
      std::string text;
      ASSERT_EQ(GetPut_JumpToString(0, text, j), -1);
      Jump back;
      EXPECT_EQ(GetPut_JumpToString(1, text, back), -1) << text;
      EXPECT_EQ(back.Section, 2);
      EXPECT_EQ(back.Destination, dest);
      EXPECT_EQ(back.Style, style);
      EXPECT_EQ(back.DisplayText, "the forms");
    }
  Jump popup{2, 0, 2, "the forms"};
  std::string text;
  // Writing replaces the whole text; an empty display text still leaves the blank before the
  // closing bracket.
  GetPut_JumpToString(0, text, popup);
  EXPECT_EQ(text, "[JMP P Forms_Main the forms]");
  Jump empty{2, 1, 1, ""};
  GetPut_JumpToString(0, text, empty);
  EXPECT_EQ(text, "[JMP J Forms ]");
  // A record that names no section is an error; the text stays as it was.
  Jump bad{5, 0, 1, "x"};
  // Section 5 is past NumSections, so writing reports an error, answered with Ignore, and returns
  // 0 with the text unchanged; mode 2 with this record also returns 0.
  testing::ExpectError(front, "Jump section 5", platform::mb::kIgnore);
  EXPECT_EQ(GetPut_JumpToString(0, text, bad), 0);
  EXPECT_EQ(text, "[JMP J Forms ]");
  EXPECT_EQ(GetPut_JumpToString(2, text, bad), 0);
}

TEST_F(JumpsTest, TheJumpDialog) {
  QWidget dialog;
  auto* topics = new QListWidget(&dialog);
  topics->setObjectName("lstTopics");
  topics->addItems({"Intro", "Forms"});
  auto add = [&dialog](const char* name) {
    auto* b = new QRadioButton(&dialog);
    b->setObjectName(name);
    // Auto-exclusion is off, so a button changes only where the test sets it, and the test
    // unchecks the old choice itself.
    b->setAutoExclusive(false);
    return b;
  };
  QRadioButton *jump = add("optStyle(1)"), *popup = add("optStyle(2)"), *main = add("optDest(0)"),
               *current = add("optDest(1)");
  auto* display = new QLineEdit(&dialog);
  display->setObjectName("txtDisplay");
  // The text is held as Latin-1 bytes, shown in the line edit as the matching Unicode text, and
  // read back to the same bytes.
  Jump j{2, 1, 2, "see \xE9t\xE9"};
  GetPut_JumpToForm(0, j, &dialog);
  EXPECT_EQ(topics->currentRow(), 1);
  EXPECT_TRUE(popup->isChecked());
  EXPECT_TRUE(current->isChecked());
  EXPECT_EQ(display->text(), QString::fromUtf8("see été"));
  popup->setChecked(false);
  jump->setChecked(true);
  current->setChecked(false);
  main->setChecked(true);
  // Row 0 of the topic list reads back as section 1.
  topics->setCurrentRow(0);
  Jump back;
  GetPut_JumpToForm(1, back, &dialog);
  EXPECT_EQ(back.Section, 1);
  EXPECT_EQ(back.Style, 1);
  EXPECT_EQ(back.Destination, 0);
  EXPECT_EQ(back.DisplayText, "see \xE9t\xE9");
}

}  // namespace
}  // namespace kelm
