#include "app/msgbox.h"

#include "app/shell.h"
#include "platform/dialogs.h"

namespace kelm {

const char* MsgBoxCheckCaption(int mode) {
  if (mode == 1) return "Don't ask me this question again";
  if (mode == 2) return "Don't show me this message again";
  return "";
}

int MyMsgBox(const std::string& message, int buttons, int mode, int32_t& flag, int defaultAnswer,
             const std::string& title, const std::string& helpFile, int32_t helpContext) {
  if (CurrentSettings().General[gen::NoStop] != 0 || ((mode == 1 || mode == 2) && flag != 0)) return defaultAnswer;
  std::string caption = title.empty() ? std::string(kProductTitle) : title;
  platform::Question q;
  q.title = caption;
  q.text = message;
  q.style = buttons;
  if (mode == 0) {
    q.kind = platform::QuestionKind::Message;
    if (!helpFile.empty()) {
      q.extra["helpFile"] = helpFile;
      q.extra["helpContext"] = std::to_string(helpContext);
    }
    return platform::Front().Ask(q).button;
  }
  q.kind = platform::QuestionKind::MyMessage;
  q.checkText = MsgBoxCheckCaption(mode);
  q.checked = false;
  platform::Answer a = platform::Front().Ask(q);
  // A question is silenced only when the box is ticked and the default answer given,
  // so a silenced question always answers what the user answered.
  if (a.extra.count("closed") == 0) flag = (a.checked && a.button == defaultAnswer) ? 1 : 0;
  return a.button;
}

}  // namespace kelm
