// The program's message box, whose questions the user can silence one by one.
// The question goes through the dialog front; the shell shows it.
#pragma once
#include <cstdint>
#include <string>

namespace kelm {

// mode 0: the platform box; 1: own box with "Don't ask me this question again";
// 2: own box with "Don't show me this message again". flag is one MsgState entry.
int MyMsgBox(const std::string& message, int buttons, int mode, int32_t& flag, int defaultAnswer,
             const std::string& title = {}, const std::string& helpFile = {}, int32_t helpContext = 0);

// The check box captions of modes 1 and 2.
const char* MsgBoxCheckCaption(int mode);

}  // namespace kelm
