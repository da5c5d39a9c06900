// The send-keys notation, parsed into the key events a sender performs in order.
//   "+" Shift, "^" Ctrl, "%" Alt: held for the next key, or for every key of the
//       parenthesised group "( )" that follows;
//   "~" Enter; "{NAME}" a named key (case-insensitive, see KeyName), "{NAME n}"
//       the key n times (n up to kMaxRepeat);
//   "{c}" the character c typed as it is, also a character with a meaning here:
//       {+} {^} {%} {~} {(} {)} {{} {}} {[} {]}; "{c n}" it n times;
//   any other character is typed as it is (Windows-1252 bytes).
// A malformed text gives no events at all: an unclosed brace or group, a ")" or
// "}" without its opening, empty braces, an unknown name, a bad or too large
// count, a modifier followed by nothing.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelm::platform::sendkeys {

// The largest count of "{NAME n}".
inline constexpr int kMaxRepeat = 1000;

enum class Modifier : uint8_t { Shift, Ctrl, Alt };

// Keys that have a name in braces (several names may give one key).
enum class KeyName : uint8_t {
  Enter, Escape, Tab, Backspace, Delete, Insert, Home, End, Up, Down, Left, Right, PageUp, PageDown,
  Break, CapsLock, NumLock, ScrollLock, PrintScreen, Help, Add, Subtract, Multiply, Divide,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, F13, F14, F15, F16,
};

enum class KeyEventKind : uint8_t {
  ModifierDown,  // press and hold Modifier
  ModifierUp,    // release Modifier
  Named,         // press and release the named key Name
  Character,     // type the character Char (with whatever shift the layout needs)
};

struct KeyEvent {
  KeyEventKind Kind = KeyEventKind::Character;
  Modifier Mod = Modifier::Shift;   // ModifierDown / ModifierUp
  KeyName Name = KeyName::Enter;    // Named
  unsigned char Char = 0;           // Character (a Windows-1252 byte)

  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// Parses keys into events: every ModifierDown is matched by its ModifierUp after
// the key or group it applies to; a modifier already held by an enclosing group
// is not pressed again. False (and no events) when the text is malformed.
bool ParseSendKeys(std::string_view keys, std::vector<KeyEvent>& events);

// The key of a name in braces ("ENTER", "bs", "F12"), ignoring case; false when unknown.
bool KeyNameOf(std::string_view name, KeyName& key);
// The canonical name of a key ("ENTER", "F12").
std::string NameOfKey(KeyName key);

}  // namespace kelm::platform::sendkeys
