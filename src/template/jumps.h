// Jumps held in template text as bracketed codes: "[JMP J Code_Main text]" (a
// jump to the main topic of the section whose jump code is Code) or
// "[JMP P Code text]" (a pop-up to the topic of the current enumerated item).
#pragma once
#include <cstdint>
#include <string>

class QWidget;

namespace kelm {

struct Jump {
  int32_t Section = 0;      // 1-based document section of CurrentData
  int32_t Destination = 0;  // 0 the main topic, 1 the current item's topic
  int32_t Style = 0;        // 1 jump, 2 pop-up
  std::string DisplayText;
};

// action 0 writes jump into text and returns -1; action 1 reads text into jump
// and returns -1 when it is a jump code naming an existing section, else 0 (the
// fields set before the failure keep their new values). Other actions return 0.
int32_t GetPut_JumpToString(int32_t action, std::string& text, Jump& jump);

// action 0 fills the jump dialog (lstTopics, optStyle(1..2), optDest(0..1),
// txtDisplay) from jump; action 1 reads it back.
void GetPut_JumpToForm(int32_t action, Jump& jump, QWidget* dialog);

}  // namespace kelm
