#include "core/msgbox.h"

#include "core/errhandl.h"
#include "core/shell.h"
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
  int answer = 0;
  platform::Question q;
  Steps steps("MyMsgBox");
  steps.Run([&] {
    q.title = title.empty() ? std::string(kProductTitle) : title;
    q.text = message;
    q.style = buttons;
  });
  if (mode == 0) {
    steps.Run([&] {
      q.kind = platform::QuestionKind::Message;
      if (!helpFile.empty()) {
        q.extra["helpFile"] = helpFile;
        q.extra["helpContext"] = std::to_string(helpContext);
      }
      answer = platform::Front().Ask(q).button;
    });
    return answer;
  }
  steps.Run([&] {
    q.kind = platform::QuestionKind::MyMessage;
    q.checkText = MsgBoxCheckCaption(mode);
    q.checked = false;
    q.extra["defaultAnswer"] = std::to_string(defaultAnswer);
    platform::Answer a = platform::Front().Ask(q);
    answer = a.button;
    // A question is silenced only when the box is ticked and the default answer
    // given, so a silenced question always answers what the user answered. A close
    // by the close box leaves the flag as it was.
    if (a.extra.count("closed") == 0) flag = (a.checked && a.button == defaultAnswer) ? 1 : 0;
  });
  return answer;
}

}  // namespace kelm
