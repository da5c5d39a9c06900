// Typing parsed send-keys events on an X11 display through the XTest extension,
// into whatever window has the keyboard focus.
//
// Every key goes through its keycode in the display's keymap: a keysym found
// only at the shifted level is typed with Shift held (unless a modifier of the
// notation already holds it), except for a letter while Ctrl or Alt is held:
// that is a shortcut or a menu mnemonic, where case does not count but Shift
// would ("%F" is Alt+F, as it opens the File menu on Windows). Characters the keymap lacks (accented letters on
// a US layout) are typed through spare keycodes (ones without keysyms and not
// bound to a modifier) that are mapped to them for the time of typing and
// restored afterwards. When there are fewer spare keycodes than such
// characters, the keys are sent in batches, each remapping the spares anew.
#pragma once
#include <functional>
#include <vector>

#include "platform/send_keys.h"

typedef struct _XDisplay Display;  // Xlib's, without its macros

namespace kelm::platform::x11 {

// Called after each batch has been sent and synced with the server, before the
// spare keycodes it used are restored: presses is the number of key presses
// (modifiers and added Shifts included) sent so far by the call, remapped
// whether the batch used spare keycodes. It is the place to wait until the
// target program has processed them (it must have read the key with the
// remapped keymap before that is restored). It answers false to have the
// later batches not sent (the modifiers still held are released).
using BatchSent = std::function<bool(int presses, bool remapped)>;

// Types the events; true when all were sent, or those up to the batch after
// which batchSent answered false. False, with nothing sent, when the display
// lacks the XTest extension, a character cannot be typed (a control character,
// a byte Windows-1252 leaves undefined) or a key has neither a keycode nor a
// spare keycode to map it to. Does not catch X errors itself.
bool TypeKeys(Display* display, const std::vector<sendkeys::KeyEvent>& events, const BatchSent& batchSent);

}  // namespace kelm::platform::x11
