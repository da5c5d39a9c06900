// Parser of the send-keys notation: recursive over groups, with the modifiers
// held by the enclosing groups passed down so that none is pressed twice.
#include "platform/send_keys.h"

#include <array>
#include <utility>

namespace kelm::platform::sendkeys {
namespace {

// Groups nest at most this deep; deeper is malformed (and keeps the recursion small).
constexpr int kMaxGroupDepth = 16;
// A count has at most this many digits (kMaxRepeat has four).
constexpr size_t kMaxCountDigits = 6;

struct Named {
  const char* Name;
  KeyName Key;
};

// The first name of each key is its canonical one.
constexpr std::array<Named, 45> kNames{{
    {"ENTER", KeyName::Enter},         {"ESC", KeyName::Escape},         {"ESCAPE", KeyName::Escape},
    {"TAB", KeyName::Tab},             {"BACKSPACE", KeyName::Backspace}, {"BS", KeyName::Backspace},
    {"BKSP", KeyName::Backspace},      {"DELETE", KeyName::Delete},      {"DEL", KeyName::Delete},
    {"INSERT", KeyName::Insert},       {"INS", KeyName::Insert},         {"HOME", KeyName::Home},
    {"END", KeyName::End},             {"UP", KeyName::Up},              {"DOWN", KeyName::Down},
    {"LEFT", KeyName::Left},           {"RIGHT", KeyName::Right},        {"PGUP", KeyName::PageUp},
    {"PGDN", KeyName::PageDown},       {"BREAK", KeyName::Break},        {"CAPSLOCK", KeyName::CapsLock},
    {"NUMLOCK", KeyName::NumLock},     {"SCROLLLOCK", KeyName::ScrollLock}, {"PRTSC", KeyName::PrintScreen},
    {"HELP", KeyName::Help},           {"ADD", KeyName::Add},            {"SUBTRACT", KeyName::Subtract},
    {"MULTIPLY", KeyName::Multiply},   {"DIVIDE", KeyName::Divide},      {"F1", KeyName::F1},
    {"F2", KeyName::F2},               {"F3", KeyName::F3},              {"F4", KeyName::F4},
    {"F5", KeyName::F5},               {"F6", KeyName::F6},              {"F7", KeyName::F7},
    {"F8", KeyName::F8},               {"F9", KeyName::F9},              {"F10", KeyName::F10},
    {"F11", KeyName::F11},             {"F12", KeyName::F12},            {"F13", KeyName::F13},
    {"F14", KeyName::F14},             {"F15", KeyName::F15},            {"F16", KeyName::F16},
}};

// Uppercases ASCII only, so Windows-1252 letters above 127 never match a key name.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Compares name to an already uppercase string; the upper[i] check stops at its end, so "bs"
// matches "BS" but "BSX" and "B" do not.
bool EqualsUpper(std::string_view name, const char* upper) {
  size_t i = 0;
  for (; i < name.size(); ++i)
    if (upper[i] == '\0' || AsciiUpper(name[i]) != upper[i]) return false;
  return upper[i] == '\0';
}

bool IsModifierChar(char c) { return c == '+' || c == '^' || c == '%'; }

// Any character other than '+' or '^' gives Alt; callers pass only modifier characters.
Modifier ModifierOf(char c) {
  if (c == '+') return Modifier::Shift;
  if (c == '^') return Modifier::Ctrl;
  return Modifier::Alt;
}

// Shift is 1, Ctrl 2 and Alt 4.
uint8_t Bit(Modifier m) { return static_cast<uint8_t>(1u << static_cast<unsigned>(m)); }

class Parser {
 public:
  explicit Parser(std::string_view keys) : keys_(keys) {}

  // Succeeds only when the whole text was used; a stray ")" at depth 0 already fails inside
  // Sequence.
  bool Run(std::vector<KeyEvent>& out) { return Sequence(0, 0, out) && pos_ == keys_.size(); }

 private:
  // Items up to the end of the text (depth 0) or the ")" that closes the group.
  bool Sequence(int depth, uint8_t held, std::vector<KeyEvent>& out) {
    while (pos_ < keys_.size()) {
      // The ")" is left for Atom to consume; at depth 0 it is unmatched.
      if (keys_[pos_] == ')') return depth > 0;
      if (!Item(depth, held, out)) return false;
    }
    return depth == 0;
  }

  // Modifiers, then the key or group they apply to.
  bool Item(int depth, uint8_t held, std::vector<KeyEvent>& out) {
    uint8_t pending = 0;
    while (pos_ < keys_.size() && IsModifierChar(keys_[pos_])) pending |= Bit(ModifierOf(keys_[pos_++]));
    if (pos_ >= keys_.size() || keys_[pos_] == ')') return false;  // a modifier with nothing to apply to
    std::vector<Modifier> pressed;
    // Modifiers go down in the fixed order Shift, Ctrl, Alt and come up in reverse. For "%^a" this
    // gives Ctrl down, Alt down, 'a', Alt up, Ctrl up, and in "+(+a)" the inner Shift is not
    // pressed again.
    for (Modifier m : {Modifier::Shift, Modifier::Ctrl, Modifier::Alt})
      if ((pending & Bit(m)) && !(held & Bit(m))) {
        pressed.push_back(m);
        out.push_back({KeyEventKind::ModifierDown, m, KeyName::Enter, 0});
      }
    if (!Atom(depth, static_cast<uint8_t>(held | pending), out)) return false;
    for (auto it = pressed.rbegin(); it != pressed.rend(); ++it)
      out.push_back({KeyEventKind::ModifierUp, *it, KeyName::Enter, 0});
    return true;
  }

  bool Atom(int depth, uint8_t held, std::vector<KeyEvent>& out) {
    const char c = keys_[pos_];
    if (c == '(') {
      if (depth + 1 > kMaxGroupDepth) return false;
      ++pos_;
      // On success Sequence leaves pos_ on the closing ")".
      if (!Sequence(depth + 1, held, out) || pos_ >= keys_.size()) return false;
      ++pos_;  // the closing ")"
      return true;
    }
    if (c == '{') return Braced(out);
    if (c == '}') return false;
    ++pos_;
    if (c == '~') {
      // "~" is Enter, because a Named event's Name defaults to Enter.
      out.push_back({KeyEventKind::Named, Modifier::Shift, KeyName::Enter, 0});
    } else {
      out.push_back({KeyEventKind::Character, Modifier::Shift, KeyName::Enter, static_cast<unsigned char>(c)});
    }
    return true;
  }

  // "{NAME}", "{NAME n}", "{c}", "{c n}"; the first character inside may be "}".
  bool Braced(std::vector<KeyEvent>& out) {
    if (pos_ + 1 >= keys_.size()) return false;
    // The search starts two places on, so the first character inside may itself be '}' ("{}}"
    // gives "}"); "{}" finds no close and fails.
    const size_t close = keys_.find('}', pos_ + 2);
    if (close == std::string_view::npos) return false;
    std::string_view content = keys_.substr(pos_ + 1, close - pos_ - 1);
    pos_ = close + 1;
    int count = 1;
    const size_t space = content.rfind(' ');
    // A count needs text both before and after the last space: "{LEFT 3}" repeats LEFT three
    // times, while "{a b}" keeps "a b" as the name and fails as unknown.
    if (space != std::string_view::npos && space > 0 && space + 1 < content.size()) {
      std::string_view digits = content.substr(space + 1);
      bool allDigits = true;
      for (char d : digits) allDigits = allDigits && d >= '0' && d <= '9';
      if (allDigits) {
        // The digit limit is checked before summing, so the int cannot overflow; "{a 0}" gives no
        // events yet succeeds.
        if (digits.size() > kMaxCountDigits) return false;
        count = 0;
        for (char d : digits) count = count * 10 + (d - '0');
        if (count > kMaxRepeat) return false;
        content = content.substr(0, space);
      }
    }
    KeyEvent e;
    // A single character is always typed literally, even a letter, so "{+}" types '+'.
    if (content.size() == 1) {
      e.Kind = KeyEventKind::Character;
      e.Char = static_cast<unsigned char>(content[0]);
    } else if (!content.empty() && KeyNameOf(content, e.Name)) {
      e.Kind = KeyEventKind::Named;
    } else {
      return false;
    }
    for (int i = 0; i < count; ++i) out.push_back(e);
    return true;
  }

  std::string_view keys_;
  size_t pos_ = 0;
};

}  // namespace

bool ParseSendKeys(std::string_view keys, std::vector<KeyEvent>& events) {
  std::vector<KeyEvent> out;
  // Events are built in a local vector, so the caller's vector is cleared on failure and replaced
  // only on success.
  if (!Parser(keys).Run(out)) {
    events.clear();
    return false;
  }
  events = std::move(out);
  return true;
}

bool KeyNameOf(std::string_view name, KeyName& key) {
  for (const Named& n : kNames)
    if (EqualsUpper(name, n.Name)) {
      key = n.Key;
      return true;
    }
  return false;
}

std::string NameOfKey(KeyName key) {
  // The first table entry for a key wins, so Escape gives "ESC" and Backspace gives "BACKSPACE".
  for (const Named& n : kNames)
    if (n.Key == key) return n.Name;
  return {};
}

}  // namespace kelm::platform::sendkeys
