// The send-keys notation: the IDE's default key strings, groups, named keys, counts, braced literals and malformed texts.
#include "platform/send_keys.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace kelm::platform::sendkeys {
namespace {

const char* ModName(Modifier m) {
  switch (m) {
    case Modifier::Shift: return "shift";
    case Modifier::Ctrl: return "ctrl";
    case Modifier::Alt: return "alt";
  }
  return "?";
}

// Events as words: "alt+" / "alt-" for a modifier pressed / released, "{ENTER}"
// for a named key, the character itself otherwise ("SP" for a space, "\xNN" above 127).
std::string Render(const std::vector<KeyEvent>& events) {
  std::string s;
  for (const KeyEvent& e : events) {
    if (!s.empty()) s += ' ';
    switch (e.Kind) {
      case KeyEventKind::ModifierDown: s += std::string(ModName(e.Mod)) + "+"; break;
      case KeyEventKind::ModifierUp: s += std::string(ModName(e.Mod)) + "-"; break;
      case KeyEventKind::Named: s += "{" + NameOfKey(e.Name) + "}"; break;
      case KeyEventKind::Character:
        if (e.Char == ' ') {
          s += "SP";
        } else if (e.Char >= 0x80) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02X", e.Char);
          s += hex;
        } else {
          s += static_cast<char>(e.Char);
        }
        break;
    }
  }
  return s;
}

std::string Parsed(const std::string& keys) {
  std::vector<KeyEvent> events;
  if (!ParseSendKeys(keys, events)) return "<malformed>";
  return Render(events);
}

struct Case {
  const char* keys;
  const char* events;
};

TEST(SendKeys, DefaultIdeKeyStrings) {
  const Case cases[] = {
      {"%FO%N", "alt+ F alt- O alt+ N alt-"},
      {"%FA%N", "alt+ F alt- A alt+ N alt-"},
      {"%S", "alt+ S alt-"},
      {"% R", "alt+ SP alt- R"},
      {"%WR{HOME}", "alt+ W alt- R {HOME}"},
      {"%-C", "alt+ - alt- C"},
      {"%FX", "alt+ F alt- X"},
      {"% N", "alt+ SP alt- N"},
      {"Y", "Y"},
      {"N", "N"},
      {"^r", "ctrl+ r ctrl-"},
      {"{ESC}", "{ESC}"},
      {"~", "{ENTER}"},
      {"{DOWN}", "{DOWN}"},
      {"{~}", "~"},
      {"{F7}", "{F7}"},
  };
  for (const Case& c : cases) EXPECT_EQ(Parsed(c.keys), c.events) << c.keys;
}

TEST(SendKeys, ModifiersGroupsAndCounts) {
  const Case cases[] = {
      {"+(ec)", "shift+ e c shift-"},
      {"^+a", "shift+ ctrl+ a ctrl- shift-"},
      {"%(fo)x", "alt+ f o alt- x"},
      {"+(a^b)c", "shift+ a ctrl+ b ctrl- shift- c"},
      {"+(a+b)", "shift+ a b shift-"},  // Shift already held by the group: not pressed twice
      {"(ab)", "a b"},
      {"+~", "shift+ {ENTER} shift-"},
      {"^{F4}", "ctrl+ {F4} ctrl-"},
      {"{LEFT 3}", "{LEFT} {LEFT} {LEFT}"},
      {"+{right 2}", "shift+ {RIGHT} {RIGHT} shift-"},
      {"{x 0}", ""},
      {"{a 2}", "a a"},
      {"{  2}", "SP SP"},
      {"{enter}{Esc}{escape}{bs}{BKSP}{BackSpace}", "{ENTER} {ESC} {ESC} {BACKSPACE} {BACKSPACE} {BACKSPACE}"},
      {"{DEL}{Delete}{INS}{insert}{TAB}{END}", "{DELETE} {DELETE} {INSERT} {INSERT} {TAB} {END}"},
      {"{UP}{PGUP}{PGDN}{F1}{F16}", "{UP} {PGUP} {PGDN} {F1} {F16}"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Parsed(c.keys), c.events) << c.keys;
}

TEST(SendKeys, BracedLiteralsAndEscapedPaths) {
  const Case cases[] = {
      {"{+}{^}{%}{~}{(}{)}{{}{}}{[}{]}", "+ ^ % ~ ( ) { } [ ]"},
      {"{} 3}", "} } }"},
      {"[a]", "[ a ]"},
      // A path as the driver types it, every special character braced.
      {"C:\\Work{~}1\\A{+}B {(}x{)}.vbp", "C : \\ W o r k ~ 1 \\ A + B SP ( x ) . v b p"},
      {"{%}20{^}", "% 2 0 ^"},
      {"Caf\xE9\x80", "C a f \\xE9 \\x80"},
      {"{\xE9}", "\\xE9"},
  };
  for (const Case& c : cases) EXPECT_EQ(Parsed(c.keys), c.events) << c.keys;
}

TEST(SendKeys, MalformedTextsGiveNoEvents) {
  const char* cases[] = {
      "{ENTER",     // unclosed brace
      "{",          //
      "a{}",        // empty braces
      "{}x",        //
      "{NOSUCH}",   // unknown name
      "{F17}",      //
      "{ab c}",     // a name with a blank that is no count
      "(ab",        // unclosed group
      "+(a(b)",     //
      "a)",         // a ")" without its "("
      "}",          // a "}" without its "{"
      "%",          // a modifier with nothing to apply to
      "ab+",        //
      "+(a+)",      //
      "{LEFT 1001}",       // too many
      "{LEFT 99999999999}",  // far too many
      "((((((((((((((((((a))))))))))))))))))",  // groups nested too deep
  };
  for (const char* keys : cases) {
    std::vector<KeyEvent> events{KeyEvent{}};
    EXPECT_FALSE(ParseSendKeys(keys, events)) << keys;
    EXPECT_TRUE(events.empty()) << keys;
  }
  EXPECT_EQ(Parsed("{LEFT 1000}").size(), std::string("{LEFT}").size() * 1000 + 999);
}

TEST(SendKeys, KeyNamesIgnoreCase) {
  KeyName k{};
  ASSERT_TRUE(KeyNameOf("pgdn", k));
  EXPECT_EQ(k, KeyName::PageDown);
  ASSERT_TRUE(KeyNameOf("F12", k));
  EXPECT_EQ(k, KeyName::F12);
  EXPECT_FALSE(KeyNameOf("F", k));
  EXPECT_FALSE(KeyNameOf("ENTERX", k));
  EXPECT_FALSE(KeyNameOf("", k));
}

}  // namespace
}  // namespace kelm::platform::sendkeys
