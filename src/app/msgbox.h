// The window of the program's message box: its buttons, layout and dialog.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/msgbox.h"
#include "platform/dialogs.h"

class QFont;
class QPainter;
class QString;

namespace kelm {

// What the buttons argument makes of frmMsgBox: captions of Cmd(0) to Cmd(2)
// ("" hidden; "&" marks the access key), the answer of each button, the number of
// visible buttons, the button Esc presses, the icon and the sound.
struct MsgBoxSetup {
  std::array<std::string, 3> captions;
  std::array<int, 3> answers{};
  int visible = 0;
  int cancelIndex = -1;    // -1: Esc presses nothing
  int icon = 0;            // 0 none, 1 critical, 2 question, 3 exclamation, 4 information
  std::string sound;       // the system sound's alias
  int closeAnswer = 0;     // the answer of the close box; 0: the close box does nothing
};
MsgBoxSetup SetUpMsgBox(int buttons);

// Everything the layout of frmMsgBox depends on, in twips.
struct MsgBoxLayoutInput {
  int visibleButtons = 1;
  int32_t buttonWidth = 675, buttonHeight = 330;
  bool icon = false;
  int32_t iconLeft = 150, iconTop = 150, iconWidth = 540, iconHeight = 540;
  int32_t textWidth = 0;        // width of the message's widest line
  int32_t textHeightOf1 = 0;    // height of the text "1"
  int32_t lineBreaks = 0;       // CR LF pairs in the message
  int32_t screenWidth = 0, screenHeight = 0;
  int32_t frameWidth = 0, frameHeight = 0;  // outer size minus inner size
  bool checkBox = false;        // modes 1 and 2
  int32_t checkLeft = 120, checkWidth = 4635, checkHeight = 255;
  int32_t checkNeededWidth = 0;  // what the check box caption needs (0: fits anyway)
  // The height of the message wrapped in a label of the given width (twips);
  // unset, the height is estimated from the widest line.
  std::function<int32_t(int32_t labelWidth)> wrappedHeight;
};

struct MsgBoxLayout {
  int32_t innerWidth = 0, innerHeight = 0, outerWidth = 0, outerHeight = 0;
  int32_t labelLeft = 0, labelTop = 0, labelWidth = 0, labelHeight = 0;
  std::array<int32_t, 3> buttonLeft{};
  int32_t buttonTop = 0;
  int32_t checkTop = 0;
  int32_t windowLeft = 0, windowTop = 0;
  bool wraps = false;  // the label is narrower than the text
};
MsgBoxLayout LayOutMsgBox(const MsgBoxLayoutInput& in);

// Lays a message ("\n" between its lines) out in lines of at most width pixels,
// breaking at blanks where it can and anywhere inside a word longer than a line,
// and draws it when a painter is given. Returns the height the lines take (pixels).
int LayOutWrappedText(const QString& text, const QFont& font, int width, QPainter* painter);

// Shows frmMsgBox for a MyMessage question (the handler the program registers).
// The answer's extra "closed" is set when the box was closed without a choice (by
// its close box, or by the program's end); it then answers what its close box
// answers, and a box whose close box does nothing (Abort/Retry/Ignore) answers
// as platform::EscapeAnswer says.
platform::Answer ShowMsgBoxDialog(const platform::Question& q);

}  // namespace kelm
