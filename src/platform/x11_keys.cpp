// XTest key typing: events are first resolved to keycodes (so that nothing is
// sent when one cannot be typed), then sent batch by batch.
#include "platform/x11_keys.h"

#include <map>
#include <set>

#include "platform/cp1252.h"

// Xlib's macros clash with Qt's names (cp1252.h brings Qt): after Qt.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace kelm::platform::x11 {
namespace {

using sendkeys::KeyEvent;
using sendkeys::KeyEventKind;
using sendkeys::KeyName;
using sendkeys::Modifier;

constexpr KeySym kUnicodeKeysymBase = 0x01000000;  // keysym of a code point above Latin-1

// One key as it will be pressed: a keycode of the keymap (or a spare one given per batch).
struct Stroke {
  KeyEventKind Kind = KeyEventKind::Character;
  Modifier Mod = Modifier::Shift;
  KeySym Sym = NoSymbol;
  KeyCode Code = 0;     // 0 until a spare keycode is mapped to Sym
  bool Shifted = false; // Sym sits at the shifted level
  bool Letter = false;  // Sym has an upper and a lower case
};

KeySym NamedKeysym(KeyName key) {
  switch (key) {
    case KeyName::Enter: return XK_Return;
    case KeyName::Escape: return XK_Escape;
    case KeyName::Tab: return XK_Tab;
    case KeyName::Backspace: return XK_BackSpace;
    case KeyName::Delete: return XK_Delete;
    case KeyName::Insert: return XK_Insert;
    case KeyName::Home: return XK_Home;
    case KeyName::End: return XK_End;
    case KeyName::Up: return XK_Up;
    case KeyName::Down: return XK_Down;
    case KeyName::Left: return XK_Left;
    case KeyName::Right: return XK_Right;
    case KeyName::PageUp: return XK_Page_Up;
    case KeyName::PageDown: return XK_Page_Down;
    case KeyName::Break: return XK_Break;
    case KeyName::CapsLock: return XK_Caps_Lock;
    case KeyName::NumLock: return XK_Num_Lock;
    case KeyName::ScrollLock: return XK_Scroll_Lock;
    case KeyName::PrintScreen: return XK_Print;
    case KeyName::Help: return XK_Help;
    case KeyName::Add: return XK_KP_Add;
    case KeyName::Subtract: return XK_KP_Subtract;
    case KeyName::Multiply: return XK_KP_Multiply;
    case KeyName::Divide: return XK_KP_Divide;
    default: break;
  }
  return XK_F1 + (static_cast<KeySym>(key) - static_cast<KeySym>(KeyName::F1));
}

KeySym ModifierKeysym(Modifier m) {
  switch (m) {
    case Modifier::Shift: return XK_Shift_L;
    case Modifier::Ctrl: return XK_Control_L;
    case Modifier::Alt: return XK_Alt_L;
  }
  return NoSymbol;
}

// The keysym of a Windows-1252 byte; NoSymbol for control characters and undefined bytes.
KeySym CharacterKeysym(unsigned char c) {
  if (c == '\t') return XK_Tab;
  if (c == '\r' || c == '\n') return XK_Return;
  if (c < 0x20 || c == 0x7F) return NoSymbol;
  const char32_t cp = cp1252::ToUnicode(c);
  if (cp < 0xA0 && cp >= 0x7F) return NoSymbol;  // the bytes Windows-1252 leaves undefined
  if (cp < 0x100) return static_cast<KeySym>(cp);  // ASCII and Latin-1 keysyms are their code points
  if (cp == 0x20AC) return XK_EuroSign;
  return kUnicodeKeysymBase | static_cast<KeySym>(cp);
}

// The core keymap (group 1: unshifted and shifted level) and its free keycodes.
class Keymap {
 public:
  explicit Keymap(Display* display) : display_(display) {
    XDisplayKeycodes(display, &min_, &max_);
    int per = 0;
    KeySym* syms = XGetKeyboardMapping(display, static_cast<KeyCode>(min_), max_ - min_ + 1, &per);
    if (syms) {
      per_ = per;
      table_.assign(syms, syms + static_cast<size_t>(max_ - min_ + 1) * static_cast<size_t>(per));
      XFree(syms);
    }
    std::set<KeyCode> modifierKeys;
    if (XModifierKeymap* mods = XGetModifierMapping(display)) {
      for (int i = 0; i < 8 * mods->max_keypermod; ++i)
        if (mods->modifiermap[i] != 0) modifierKeys.insert(mods->modifiermap[i]);
      XFreeModifiermap(mods);
    }
    for (int code = min_; code <= max_; ++code) {
      bool empty = true;
      for (int col = 0; col < per_; ++col) empty = empty && At(code, col) == NoSymbol;
      if (empty && !modifierKeys.count(static_cast<KeyCode>(code))) spare_.push_back(static_cast<KeyCode>(code));
    }
  }

  // The keycode typing sym, preferring one at the unshifted level; false when none.
  bool Find(KeySym sym, KeyCode& code, bool& shifted) const {
    for (int level = 0; level < 2; ++level)
      for (int c = min_; c <= max_; ++c)
        if (Level(c, level) == sym) {
          code = static_cast<KeyCode>(c);
          shifted = level == 1;
          return true;
        }
    return false;
  }

  const std::vector<KeyCode>& Spare() const { return spare_; }

  // Maps a spare keycode to sym at both levels (so that no Shift is needed), or back to nothing.
  void MapSpare(KeyCode code, KeySym sym) {
    if (per_ <= 0) return;
    std::vector<KeySym> row(static_cast<size_t>(per_), NoSymbol);
    if (sym != NoSymbol) {
      row[0] = sym;
      if (per_ > 1) row[1] = sym;
    }
    XChangeKeyboardMapping(display_, code, per_, row.data(), 1);
  }

 private:
  KeySym At(int code, int col) const {
    if (code < min_ || code > max_ || col >= per_) return NoSymbol;
    return table_[static_cast<size_t>(code - min_) * static_cast<size_t>(per_) + static_cast<size_t>(col)];
  }

  // The keysym a level of group 1 gives, with the core rule for an empty shifted
  // column (the same keysym, or the upper case of a letter).
  KeySym Level(int code, int level) const {
    const KeySym base = At(code, 0);
    if (level == 0) {
      if (At(code, 1) != NoSymbol) return base;
      KeySym lower = NoSymbol, upper = NoSymbol;
      XConvertCase(base, &lower, &upper);
      return lower;
    }
    const KeySym shifted = At(code, 1);
    if (shifted != NoSymbol) return shifted;
    KeySym lower = NoSymbol, upper = NoSymbol;
    XConvertCase(base, &lower, &upper);
    return upper != lower ? upper : NoSymbol;
  }

  Display* display_;
  int min_ = 8, max_ = 7, per_ = 0;
  std::vector<KeySym> table_;
  std::vector<KeyCode> spare_;
};

class Typer {
 public:
  Typer(Display* display, const BatchSent& batchSent) : display_(display), batchSent_(batchSent) {}

  // Sends strokes[from, to) with the spare keycodes given to the keysyms that need
  // them; false when batchSent asks for no more batches.
  bool Batch(std::vector<Stroke>& strokes, size_t from, size_t to, Keymap& keymap,
             const std::map<KeySym, KeyCode>& spares) {
    for (const auto& [sym, code] : spares) keymap.MapSpare(code, sym);
    if (!spares.empty()) XSync(display_, False);
    for (size_t i = from; i < to; ++i) {
      Stroke& s = strokes[i];
      if (s.Code == 0) s.Code = spares.at(s.Sym);
      switch (s.Kind) {
        case KeyEventKind::ModifierDown:
          Press(s.Code);
          held_[static_cast<size_t>(s.Mod)] = s.Code;
          break;
        case KeyEventKind::ModifierUp:
          Release(s.Code);
          held_[static_cast<size_t>(s.Mod)] = 0;
          break;
        default: {
          // A letter under Ctrl or Alt is a shortcut or a menu mnemonic, where case
          // does not count (as on Windows) but an added Shift would: none is added.
          const bool shortcut = held_[static_cast<size_t>(Modifier::Ctrl)] != 0 ||
                                held_[static_cast<size_t>(Modifier::Alt)] != 0;
          const bool addShift =
              s.Shifted && held_[static_cast<size_t>(Modifier::Shift)] == 0 && !(s.Letter && shortcut);
          if (addShift) Press(shiftCode_);
          Press(s.Code);
          Release(s.Code);
          if (addShift) Release(shiftCode_);
          break;
        }
      }
    }
    XSync(display_, False);
    const bool more = !batchSent_ || batchSent_(presses_, !spares.empty());
    for (const auto& [sym, code] : spares) keymap.MapSpare(code, NoSymbol);
    if (!spares.empty()) XSync(display_, False);
    return more;
  }

  // Releases whatever a batch left held (a balanced list leaves nothing).
  void ReleaseHeld() {
    for (KeyCode& code : held_)
      if (code != 0) {
        Release(code);
        code = 0;
      }
    XSync(display_, False);
  }

  KeyCode shiftCode_ = 0;

 private:
  void Press(KeyCode code) {
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    ++presses_;
  }
  void Release(KeyCode code) { XTestFakeKeyEvent(display_, code, False, CurrentTime); }

  Display* display_;
  const BatchSent& batchSent_;
  int presses_ = 0;
  KeyCode held_[3] = {0, 0, 0};
};

}  // namespace

bool TypeKeys(Display* display, const std::vector<KeyEvent>& events, const BatchSent& batchSent) {
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  if (!display || !XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) return false;
  Keymap keymap(display);

  // Resolve every event before anything is sent.
  std::vector<Stroke> strokes;
  strokes.reserve(events.size());
  for (const KeyEvent& e : events) {
    Stroke s;
    s.Kind = e.Kind;
    s.Mod = e.Mod;
    switch (e.Kind) {
      case KeyEventKind::ModifierDown:
      case KeyEventKind::ModifierUp: s.Sym = ModifierKeysym(e.Mod); break;
      case KeyEventKind::Named: s.Sym = NamedKeysym(e.Name); break;
      case KeyEventKind::Character: s.Sym = CharacterKeysym(e.Char); break;
    }
    if (s.Sym == NoSymbol) return false;
    KeySym lower = NoSymbol, upper = NoSymbol;
    XConvertCase(s.Sym, &lower, &upper);
    s.Letter = lower != upper;
    if (!keymap.Find(s.Sym, s.Code, s.Shifted)) {
      if (e.Kind == KeyEventKind::ModifierDown || e.Kind == KeyEventKind::ModifierUp) return false;
      if (keymap.Spare().empty()) return false;
      s.Code = 0;
      s.Shifted = false;
    }
    strokes.push_back(s);
  }
  Typer typer(display, batchSent);
  bool shifted = false;
  if (!keymap.Find(XK_Shift_L, typer.shiftCode_, shifted) || shifted) return false;

  // Batches: as many strokes as the spare keycodes cover.
  size_t from = 0;
  while (from < strokes.size()) {
    std::map<KeySym, KeyCode> spares;
    size_t to = from;
    for (; to < strokes.size(); ++to) {
      const Stroke& s = strokes[to];
      if (s.Code != 0 || spares.count(s.Sym)) continue;
      if (spares.size() == keymap.Spare().size()) break;
      spares[s.Sym] = keymap.Spare()[spares.size()];
    }
    if (!typer.Batch(strokes, from, to, keymap, spares)) break;
    from = to;
  }
  typer.ReleaseHeld();
  return true;
}

}  // namespace kelm::platform::x11
