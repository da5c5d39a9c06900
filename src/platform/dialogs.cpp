/*
 * Routes every user question through one replaceable DialogFront. Until a front is installed,
 * DefaultFront answers each question as a closed box. The message and input helpers build a
 * Question and ask the current front. ScriptedFront answers only the expectation at the head of
 * its queue, so tests must script the questions in the order they are asked.
 */
#include "platform/dialogs.h"

#include "platform/message_text.h"

namespace kelm::platform {
namespace {

class DefaultFront : public DialogFront {
 public:
  // An input box is answered with Cancel and any other kind with its style's escape answer. The
  // check box keeps its shown state, and "closed" marks that nobody chose.
  Answer Ask(const Question& q) override {
    Answer a;
    a.button = q.kind == QuestionKind::Input ? mb::kCancel : EscapeAnswer(q.style);
    a.checked = q.checked;
    a.extra["closed"] = "1";
    return a;
  }
};

DefaultFront& Fallback() {
  static DefaultFront fallback;
  return fallback;
}

// Returns a reference to the stored pointer, so SetFront can replace it in place.
DialogFront*& Current() {
  static DialogFront* current = &Fallback();
  return current;
}

const char* KindName(QuestionKind k) {
  switch (k) {
    case QuestionKind::Message: return "Message";
    case QuestionKind::Input: return "Input";
    case QuestionKind::MyMessage: return "MyMessage";
    case QuestionKind::FileDialog: return "FileDialog";
    case QuestionKind::Custom: return "Custom";
  }
  return "?";
}

}  // namespace

DialogFront& Front() { return *Current(); }

DialogFront* SetFront(DialogFront* front) {
  DialogFront* previous = Current();
  // A null argument restores the fallback front, so Front() never dereferences null.
  Current() = front ? front : &Fallback();
  return previous;
}

// Each row repeats its last button, so a default button beyond the set's count gives the last one.
// For example, style 4 + 256 (Yes/No with button 2) gives kSets[4][1], which is No. Button codes 6
// and 7 are treated as OK only.
int DefaultAnswer(int style) {
  int buttons = style & 7;
  int def = (style >> 8) & 3;  // 0, 1, 2
  static const int kSets[6][3] = {{mb::kOK, mb::kOK, mb::kOK},
                                  {mb::kOK, mb::kCancel, mb::kCancel},
                                  {mb::kAbort, mb::kRetry, mb::kIgnore},
                                  {mb::kYes, mb::kNo, mb::kCancel},
                                  {mb::kYes, mb::kNo, mb::kNo},
                                  {mb::kRetry, mb::kCancel, mb::kCancel}};
  if (buttons > 5) buttons = 0;
  return kSets[buttons][def];
}

int EscapeAnswer(int style) {
  switch (style & 7) {
    case mb::kOKCancel:
    case mb::kYesNoCancel:
    case mb::kRetryCancel: return mb::kCancel;
    case mb::kAbortRetryIgnore: return mb::kAbort;
    case mb::kYesNo: return mb::kNo;
    default: return mb::kOK;
  }
}

int MsgBox(const std::string& text, int style, const std::string& title) {
  Question q;
  q.kind = QuestionKind::Message;
  q.text = text;
  q.style = style;
  q.title = title;
  return Front().Ask(q).button;
}

namespace {

// Only an OK answer returns text, so a Cancel and an empty OK answer both come back as "".
std::string AskInput(const std::string& prompt, const std::string& title, const std::string& defaultText, bool path) {
  Question q;
  q.kind = QuestionKind::Input;
  q.text = prompt;
  q.title = title;
  q.defaultText = defaultText;
  if (path) q.extra[kPathInput] = "1";
  Answer a = Front().Ask(q);
  return a.button == mb::kOK ? a.text : std::string();
}

}  // namespace

std::string InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) {
  return AskInput(prompt, title, defaultText, false);
}

std::string InputPath(const std::string& prompt, const std::string& title, const std::string& defaultPath) {
  return AskInput(prompt, title, defaultPath, true);
}

void ScriptedFront::Expect(QuestionKind kind, std::string textContains, Answer answer) {
  queue.push_back({kind, std::move(textContains), std::move(answer)});
}

void ScriptedFront::ExpectButton(std::string textContains, int button) {
  Answer a;
  a.button = button;
  Expect(QuestionKind::Message, std::move(textContains), a);
}

// An empty text scripts a Cancel, which matches what AskInput returns for it.
void ScriptedFront::ExpectInput(std::string promptContains, std::string text) {
  Answer a;
  a.button = text.empty() ? mb::kCancel : mb::kOK;
  a.text = std::move(text);
  Expect(QuestionKind::Input, std::move(promptContains), a);
}

Answer ScriptedFront::Ask(const Question& q) {
  asked.push_back(q);
  bool kindMatches = false;
  // Only the head of the queue is tried. A question that does not match it leaves it queued for a
  // later question.
  if (!queue.empty()) {
    const auto& e = queue.front();
    // MyMessage questions may be scripted as plain messages.
    kindMatches = e.kind == q.kind || (e.kind == QuestionKind::Message && q.kind == QuestionKind::MyMessage);
    // The texts are compared as 1252 text, with each path as PathText gives it.
    if (kindMatches && (e.textContains.empty() || MessageText(q.text).find(e.textContains) != std::string::npos ||
                        MessageText(q.title).find(e.textContains) != std::string::npos)) {
      Answer a = e.answer;
      queue.pop_front();
      return a;
    }
  }
  // An unmatched question is logged and answered exactly as DefaultFront would answer it.
  unexpected.push_back(std::string(KindName(q.kind)) + ": " + MessageText(q.title) + " | " + MessageText(q.text));
  Answer a;
  a.button = q.kind == QuestionKind::Input ? mb::kCancel : EscapeAnswer(q.style);
  a.checked = q.checked;
  a.extra["closed"] = "1";
  return a;
}

}  // namespace kelm::platform
