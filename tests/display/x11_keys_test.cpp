// Keys typed into another program through the X server, the wait for them to be processed, keys typed again when none arrived (and never when some did, nor into another program that took the front), and the list boxes and tree views other programs publish.
#include <gtest/gtest.h>

#include <QProcess>
#include <QThread>
#include <memory>
#include <string>

#include "platform/cp1252.h"
#include "platform/kelm_x11_protocol.h"
#include "platform/window_system.h"
#include "platform/x11_windows.h"
#include "x11_testing.h"

namespace kelm::platform {
namespace {

namespace proto = x11protocol;
using testing::x11::GetCardinal;
using testing::x11::GetUtf8;
using testing::x11::SetCardinal;
using testing::x11::SetUtf8;
using testing::x11::WaitUntil;

constexpr unsigned long kEacuteKeysym = 0xE9;
constexpr const char* kMarker = "_KELM_TEST_MARKER";
constexpr const char* kDelay = "_KELM_TEST_DELAY";
constexpr const char* kDrop = "_KELM_TEST_DROP";
// A shorter wait for the keys to be handled, for the cases that wait it out.
constexpr int kShortKeysWaitMs = 3000;

// The bytes of a literal, NULs inside included.
template <size_t N>
std::string Bytes(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

// The key target program (tests/display/key_target), one for all the tests.
class X11Keys : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    process_ = new QProcess;
    process_->start(QStringLiteral(KELM_KEY_TARGET), {});
    ASSERT_TRUE(process_->waitForStarted(5000));
    const auto pid = static_cast<int64_t>(process_->processId());
    // Both windows, before any key: a window that maps later takes the focus.
    const bool shown = WaitUntil([&] {
      for (WindowHandle w : Windows().TopLevelWindows()) {
        if (Windows().ProcessId(w) != pid || !Windows().IsVisible(w)) continue;
        if (Windows().ClassName(w) == "KelmKeyTarget") top_ = w;
        if (Windows().ClassName(w) == "KelmKeyTargetSecond") second_ = w;
      }
      return top_ != 0 && second_ != 0;
    }, 30000);
    ASSERT_TRUE(shown) << "the key target did not show both its windows";
    for (WindowHandle c : Windows().ChildWindows(top_))
      if (Windows().ClassName(c) == "KelmTestTree") tree_ = c;
  }

  static void TearDownTestSuite() {
    process_->kill();
    process_->waitForFinished(5000);
    delete process_;
    process_ = nullptr;
    top_ = tree_ = second_ = 0;
  }

  void SetUp() override {
    ASSERT_NE(top_, 0u) << "the key target did not show its window";
    ASSERT_TRUE(Windows().Activate(top_));
    SetCardinal(top_, kDelay, 0);
    SetCardinal(top_, kDrop, 0);
    ASSERT_TRUE(Windows().SendKeys("^a{DEL}", true));
    SetUtf8(top_, kMarker, "");
    ASSERT_EQ(Text(), "");
  }

  void TearDown() override { SetKeysWaitForTests(0); }

  static std::string Text() { return GetUtf8(top_, proto::kText); }
  static unsigned long Seen() { return GetCardinal(top_, proto::kKeysSeen); }

  // Clears the line edit, sends keys with the wait and answers the text they left.
  static std::string Typed(const std::string& keys) {
    EXPECT_TRUE(Windows().SendKeys("^a{DEL}", true));
    EXPECT_TRUE(Windows().SendKeys(keys, true)) << keys;
    return Text();
  }

  static QProcess* process_;
  static WindowHandle top_, tree_, second_;
};

QProcess* X11Keys::process_ = nullptr;
WindowHandle X11Keys::top_ = 0;
WindowHandle X11Keys::tree_ = 0;
WindowHandle X11Keys::second_ = 0;

TEST_F(X11Keys, TextUpperCaseSymbolsNamedKeysAndBracedLiterals) {
  struct Case {
    const char* keys;
    const char* text;
  } cases[] = {
      {"hello world", "hello world"},
      {"Hello, World! 1{+}1=2?", "Hello, World! 1+1=2?"},
      {"@#$&*_:\"<>|/\\'`;-", "@#$&*_:\"<>|/\\'`;-"},
      {"{~}{+}{^}{%}{(}{)}{{}{}}{[}{]}", "~+^%(){}[]"},
      {"ab{LEFT}{BS}X{HOME}Y{END}Z", "YXbZ"},
      {"{a 3}{LEFT 2}{DELETE}", "aa"},
      {"+(abc)d", "ABCd"},
  };
  for (const Case& c : cases) EXPECT_EQ(Typed(c.keys), c.text) << c.keys;
}

TEST_F(X11Keys, EnterReachesTheFocusedWidget) {
  EXPECT_EQ(Typed("x~"), "x");
  EXPECT_EQ(GetUtf8(top_, kMarker), "Enter");
}

TEST_F(X11Keys, AltLetterOpensTheMenuByItsMnemonic) {
  ASSERT_TRUE(Windows().SendKeys("%FO", true));
  EXPECT_TRUE(WaitUntil([] { return GetUtf8(top_, kMarker) == "Open"; }, 2000));
  ASSERT_TRUE(Windows().SendKeys("%ft", true));
  EXPECT_TRUE(WaitUntil([] { return GetUtf8(top_, kMarker) == "Other"; }, 2000));
  EXPECT_EQ(Text(), "") << "no letter reached the line edit";
}

// A window that carries no counters (a new one, or one going) is counted by
// its program's other windows: keys lost there are typed again. (Placed before
// the tests that remap many keycodes: the window manager takes a while over
// each remapping, and activates nothing meanwhile.)
TEST_F(X11Keys, KeysToAWindowWithoutCountersAreCountedOnItsProgramsOtherWindows) {
  ASSERT_NE(second_, 0u) << "the key target did not show its second window";
  ASSERT_TRUE(WaitUntil([] { return Windows().Activate(second_); }, 60000));
  SetKeysWaitForTests(kShortKeysWaitMs);
  const unsigned long before = Seen();
  SetCardinal(top_, kDrop, 3);
  EXPECT_TRUE(Windows().SendKeys("abc", true));
  EXPECT_EQ(GetUtf8(second_, proto::kText), "abc");
  EXPECT_EQ(Seen() - before, 3u);
}

// Another program (tests/display/key_witness) that takes the front once the key
// target has thrown the given number of key presses away; it counts the key
// presses it receives. Ended with the object.
class KeyWitness {
 public:
  explicit KeyWitness(WindowHandle target) {
    process_.start(QStringLiteral(KELM_KEY_WITNESS), {QString::number(target)});
    if (!process_.waitForStarted(5000)) return;
    const auto pid = static_cast<int64_t>(process_.processId());
    WaitUntil([&] {
      for (WindowHandle w : Windows().TopLevelWindows())
        if (Windows().ClassName(w) == "KelmKeyWitness" && Windows().ProcessId(w) == pid && Windows().IsVisible(w))
          window_ = w;
      return window_ != 0;
    }, 30000);
  }
  ~KeyWitness() {
    process_.kill();
    process_.waitForFinished(5000);
  }
  WindowHandle Handle() const { return window_; }
  void TakeTheFrontAfterDrops(unsigned long presses) const { SetCardinal(window_, "_KELM_TEST_ARMED", presses); }
  // The key presses received, once the witness has handled every event sent to
  // it before this call (keys typed before included); ~0 when it does not answer.
  unsigned long KeysReceived() {
    SetCardinal(window_, "_KELM_TEST_PING", ++pings_);
    if (!WaitUntil([&] { return GetCardinal(window_, "_KELM_TEST_PONG") == pings_; }, 30000)) return ~0ul;
    return GetCardinal(window_, proto::kKeysReceived);
  }

 private:
  QProcess process_;
  WindowHandle window_ = 0;
  unsigned long pings_ = 0;
};

// Keys of which none arrived are never typed again into another program's
// window that took the front meanwhile: the call fails and that program
// receives nothing. (The target goes on throwing keys away, so that keys typed
// again into it before the other program is in front are lost as well.)
TEST_F(X11Keys, LostKeysAreNeverTypedIntoAnotherProgramThatTookTheFront) {
  KeyWitness witness(top_);
  ASSERT_NE(witness.Handle(), 0u) << "the other program did not show its window";
  ASSERT_TRUE(WaitUntil([] { return Windows().Activate(top_); }, 60000));
  const unsigned long seen = Seen();
  SetCardinal(top_, kDrop, 100);
  witness.TakeTheFrontAfterDrops(3);
  EXPECT_FALSE(Windows().SendKeys("abc", true));
  ASSERT_EQ(Windows().Foreground(), witness.Handle()) << "the other program did not take the front";
  EXPECT_EQ(witness.KeysReceived(), 0u);
  EXPECT_EQ(Seen(), seen);
  EXPECT_EQ(Text(), "");
  SetCardinal(top_, kDrop, 0);
}

TEST_F(X11Keys, CharactersMissingFromTheKeymapGoThroughASpareKeycode) {
  ASSERT_FALSE(testing::x11::KeysymMapped(kEacuteKeysym)) << "the test needs a keymap without \xc3\xa9";
  EXPECT_EQ(Typed("Caf\xE9 \xC0\x80\x9C \xE9t\xE9"), "Caf\xC3\xA9 \xC3\x80\xE2\x82\xAC\xC5\x93 \xC3\xA9t\xC3\xA9");
  EXPECT_FALSE(testing::x11::KeysymMapped(kEacuteKeysym)) << "the spare keycode is restored";
}

TEST_F(X11Keys, EveryPrintableWindows1252CharacterArrives) {
  // More characters missing from the keymap than there are spare keycodes: sent in batches.
  std::string keys;
  for (int c = 0x80; c <= 0xFF; ++c)
    if (c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D && c != 0xAD) keys += static_cast<char>(c);
  EXPECT_EQ(cp1252::FromUtf8(Typed(keys)), keys);
  EXPECT_FALSE(testing::x11::KeysymMapped(kEacuteKeysym));
}

TEST_F(X11Keys, WaitReturnsOnlyOnceTheProgramHasCaughtUp) {
  SetCardinal(top_, kDelay, 40);  // the program takes 40 ms over each key press
  const unsigned long before = Seen();
  ASSERT_TRUE(Windows().SendKeys("abcdefgh", true));
  EXPECT_EQ(Text(), "abcdefgh");
  EXPECT_GE(Seen() - before, 8u);
  SetCardinal(top_, kDelay, 0);
}

TEST_F(X11Keys, KeysOfWhichNoneArrivedAreTypedAgainABoundedNumberOfTimes) {
  SetKeysWaitForTests(kShortKeysWaitMs);
  // The first typing goes astray as a whole: typed again, the keys arrive once.
  unsigned long before = Seen();
  SetCardinal(top_, kDrop, 3);
  EXPECT_TRUE(Windows().SendKeys("abc", true));
  EXPECT_EQ(Text(), "abc");
  EXPECT_EQ(Seen() - before, 3u);
  EXPECT_EQ(GetCardinal(top_, kDrop), 0u);
  // Keys that never arrive: three typings in all, then the call fails.
  SetKeysWaitForTests(300);
  ASSERT_TRUE(Windows().SendKeys("^a{DEL}", true));
  before = Seen();
  SetCardinal(top_, kDrop, 100);
  EXPECT_FALSE(Windows().SendKeys("xyz", true));
  EXPECT_EQ(GetCardinal(top_, kDrop), 100u - 9u);
  EXPECT_EQ(Seen(), before);
}

TEST_F(X11Keys, KeysOfWhichSomeArrivedAreNeverTypedAgain) {
  SetKeysWaitForTests(kShortKeysWaitMs);
  // The first of three keys goes astray: the call fails, the others stay single.
  unsigned long before = Seen();
  SetCardinal(top_, kDrop, 1);
  EXPECT_FALSE(Windows().SendKeys("abc", true));
  EXPECT_EQ(Text(), "bc");
  EXPECT_EQ(Seen() - before, 2u);
  // A key that arrived but is handled after the wait has ended fails the call;
  // it is not typed again.
  before = Seen();
  SetCardinal(top_, kDelay, kShortKeysWaitMs + 1000);
  EXPECT_FALSE(Windows().SendKeys("d", true));
  SetCardinal(top_, kDelay, 0);
  EXPECT_TRUE(WaitUntil([&] { return Seen() != before; }, 30000));
  EXPECT_EQ(Text(), "bcd");
  ASSERT_TRUE(Windows().SendKeys("e", true));
  EXPECT_EQ(Text(), "bcde");
}

TEST_F(X11Keys, MalformedOrUntypableKeysSendNothing) {
  const unsigned long before = Seen();
  for (const char* keys : {"ab{", "ab{NOSUCH}", "(ab", "ab\x01", "ab\x81"})
    EXPECT_FALSE(Windows().SendKeys(keys, true)) << keys;
  // One good key, waited for: anything sent before it has arrived by then.
  ASSERT_TRUE(Windows().SendKeys("z", true));
  EXPECT_EQ(Seen(), before + 1);
  EXPECT_EQ(Text(), "z");
}

TEST_F(X11Keys, TreeOfAnotherProgramIsReadAndItsCaretMoved) {
  ASSERT_NE(tree_, 0u);
  const std::vector<TreeItem> items = Windows().TreeItems(tree_);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].Handle, 1u);
  EXPECT_EQ(items[0].Parent, 0u);
  EXPECT_EQ(items[0].Text, "Forms");
  EXPECT_EQ(items[2].Handle, 3u);
  EXPECT_EQ(items[2].Parent, 1u);
  EXPECT_EQ(items[2].Text, "Form2");
  EXPECT_TRUE(Windows().SelectTreeItem(tree_, 3));
  EXPECT_EQ(GetCardinal(tree_, proto::kTreeCaret), 3u);
  EXPECT_TRUE(Windows().SelectTreeItem(tree_, 4));
  EXPECT_EQ(GetCardinal(tree_, proto::kTreeCaret), 4u);
  EXPECT_FALSE(Windows().SelectTreeItem(tree_, 99)) << "not an item of the tree";
  EXPECT_FALSE(Windows().SelectTreeItem(tree_, 0));
  EXPECT_EQ(GetCardinal(tree_, proto::kTreeCaret), 4u);
}

// Carriers written by the test on a window of its own.
class X11Carriers : public ::testing::Test {
 protected:
  void SetUp() override {
    // The properties are read from a window of ours that need not be shown.
    window_ = std::make_unique<QWidget>();
    window_->setAttribute(Qt::WA_NativeWindow);
    testing::x11::SetWindowClass(window_.get(), "KelmTestCarrier");
    handle_ = static_cast<WindowHandle>(window_->winId());
    ASSERT_NE(handle_, 0u);
  }
  void Set(const char* name, const std::string& bytes) { SetUtf8(handle_, name, bytes); }

  std::unique_ptr<QWidget> window_;
  WindowHandle handle_ = 0;
};

TEST_F(X11Carriers, ListItemsAreTheNulTerminatedEntries) {
  EXPECT_TRUE(Windows().ListItems(handle_).empty()) << "no property";
  Set(proto::kListItems, Bytes("Form1.frm\0Caf\xC3\xA9.bas\0\0Last without NUL"));
  EXPECT_EQ(Windows().ListItems(handle_), (std::vector<std::string>{"Form1.frm", "Caf\xE9.bas", ""}));
  Set(proto::kListItems, "no NUL at all");
  EXPECT_TRUE(Windows().ListItems(handle_).empty());
  Set(proto::kListItems, std::string(5u << 20, '\0'));  // larger than any list box
  EXPECT_TRUE(Windows().ListItems(handle_).empty());
  SetCardinal(handle_, proto::kListItems, 7);  // not text
  EXPECT_TRUE(Windows().ListItems(handle_).empty());
}

TEST_F(X11Carriers, MalformedTreeRecordsAreSkippedWithTheirSubtrees) {
  const std::string records[] = {
      "1\t0\tForms",     "2\t1\tForm1",  "x\t0\tbad handle", "3\t-1\tbad parent", "0\t0\tzero handle",
      "4\t9\torphan",    "5\t4\tchild of the orphan", "2\t1\tduplicate", "99999999999\t0\ttoo large",
      "6\t0",            "7\t0\tTabs\tin text", "8\t7\tM\xC3\xBC" "ller",
  };
  std::string bytes;
  for (const std::string& r : records) bytes += r + '\0';
  bytes += "9\t0\tno NUL";
  Set(proto::kTreeItems, bytes);
  const std::vector<TreeItem> items = Windows().TreeItems(handle_);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].Text, "Forms");
  EXPECT_EQ(items[1].Handle, 2u);
  EXPECT_EQ(items[1].Text, "Form1");
  EXPECT_EQ(items[2].Handle, 7u);
  EXPECT_EQ(items[2].Text, "Tabs\tin text");
  EXPECT_EQ(items[3].Parent, 7u);
  EXPECT_EQ(items[3].Text, "M\xFCller");
  // Nobody answers the select message on this window: the caret never shows the item.
  EXPECT_FALSE(Windows().SelectTreeItem(handle_, 2));
}

TEST_F(X11Carriers, GoneWindowsHaveNoItems) {
  Set(proto::kListItems, Bytes("a\0"));
  Set(proto::kTreeItems, Bytes("1\t0\ta\0"));
  const WindowHandle gone = handle_;
  window_.reset();
  ASSERT_TRUE(WaitUntil([&] { return !Windows().Exists(gone); }, 10000));
  EXPECT_TRUE(Windows().ListItems(gone).empty());
  EXPECT_TRUE(Windows().TreeItems(gone).empty());
  EXPECT_FALSE(Windows().SelectTreeItem(gone, 1));
}

}  // namespace
}  // namespace kelm::platform
