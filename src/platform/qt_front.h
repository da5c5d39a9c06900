// The dialog front of the running program: Qt's message and input dialogs, and
// whatever handlers the program's own windows register for the other kinds.
#pragma once
#include <functional>
#include <map>
#include <string>

#include "platform/dialogs.h"

namespace kelm::platform {

class QtFront : public DialogFront {
 public:
  using Handler = std::function<Answer(const Question&)>;
  // Registers the window that answers one kind of question (the program's message
  // box, the file chooser ...). Kinds without a handler use plain Qt dialogs.
  void SetHandler(QuestionKind kind, Handler handler);
  // Registers the window that answers Custom questions whose extra field "form"
  // names it; it takes precedence over the handler of the Custom kind.
  void SetFormHandler(const std::string& form, Handler handler);
  Answer Ask(const Question& q) override;

 private:
  std::map<QuestionKind, Handler> handlers_;
  std::map<std::string, Handler> formHandlers_;
};

// The front installed by the program at start-up.
QtFront& ProgramFront();

}  // namespace kelm::platform
