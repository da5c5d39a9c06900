// The dialog front of the running program: Qt's message and input dialogs, and
// whatever handlers the program's own windows register for the other kinds.
#pragma once
#include <functional>
#include <map>

#include "platform/dialogs.h"

namespace kelm::platform {

class QtFront : public DialogFront {
 public:
  using Handler = std::function<Answer(const Question&)>;
  // Registers the window that answers one kind of question (the program's message
  // box, the file chooser ...). Kinds without a handler use plain Qt dialogs.
  void SetHandler(QuestionKind kind, Handler handler);
  Answer Ask(const Question& q) override;

 private:
  std::map<QuestionKind, Handler> handlers_;
};

// The front installed by the program at start-up.
QtFront& ProgramFront();

}  // namespace kelm::platform
