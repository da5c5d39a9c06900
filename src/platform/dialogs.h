// The one front through which the program asks the user anything: message boxes,
// input boxes, the error dialog, the program's own message box with its check box,
// file choosers. The program installs a front of Qt dialogs; tests install a
// scripted front that answers from a queue.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kelm::platform {

// Visual Basic message box styles and answers.
namespace mb {
constexpr int kOKOnly = 0, kOKCancel = 1, kAbortRetryIgnore = 2, kYesNoCancel = 3, kYesNo = 4, kRetryCancel = 5;
constexpr int kCritical = 16, kQuestion = 32, kExclamation = 48, kInformation = 64;
constexpr int kDefaultButton1 = 0, kDefaultButton2 = 256, kDefaultButton3 = 512;
constexpr int kOK = 1, kCancel = 2, kAbort = 3, kRetry = 4, kIgnore = 5, kYes = 6, kNo = 7;
}  // namespace mb

enum class QuestionKind {
  Message,     // platform message box: text, title, style
  Input,       // input box: prompt, title, default text
  MyMessage,   // the program's own message box with its suppression check box
  FileDialog,  // open, save, folder, colour or font chooser
  Custom,      // any other modal question a window asks
};

struct Question {
  QuestionKind kind = QuestionKind::Message;
  // The title and the text are messages: 1252 text, a path in them as
  // PathInMessage embeds it (platform/message_text.h).
  std::string title;
  std::string text;         // message or prompt
  int style = 0;            // message box style (buttons, icon, default button)
  std::string defaultText;  // input box default, proposed file name
  std::string checkText;    // MyMessage: the check box caption ("" for none)
  bool checked = false;     // MyMessage: the check box state shown
  std::map<std::string, std::string> extra;  // further fields of a FileDialog or Custom question
};

// The extra field of a question whose asker records it, with its answer, in
// the error log itself (the error routine's box): a front that answers it
// without showing it does not log it, and puts why in the answer's extra field
// kNotAsked ("Not asked while the program ends"), which the asker's entry
// opens with.
inline constexpr const char* kRecordedByAsker = "recordedByAsker";
inline constexpr const char* kNotAsked = "notAsked";

struct Answer {
  int button = 0;         // mb::kOK ... mb::kNo; for an input box kOK or kCancel
  std::string text;       // input text, chosen file
  bool checked = false;   // MyMessage: the check box state at the answer
  std::map<std::string, std::string> extra;
};

class DialogFront {
 public:
  virtual ~DialogFront() = default;
  virtual Answer Ask(const Question& q) = 0;
};

// The front in use. Never null: before one is installed, every question is
// answered as if its box were closed without a choice (see EscapeAnswer).
DialogFront& Front();
// Installs a front; returns the previous one (owned by the caller of the previous install).
DialogFront* SetFront(DialogFront* front);

// Convenience forms.
int MsgBox(const std::string& text, int style, const std::string& title);
// Input box: the text, or "" on Cancel.
std::string InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText);
// The extra field that marks an input box whose default text and answer are a
// path (the file system's bytes), not 1252 text.
inline constexpr const char* kPathInput = "path";
// Input box for a path: the path typed, or "" on Cancel.
std::string InputPath(const std::string& prompt, const std::string& title, const std::string& defaultPath);

// The answer of the default button of a message box style.
int DefaultAnswer(int style);
// The answer of a box that is closed without a choice: Cancel where the set has
// it, No for Yes/No, Abort for Abort/Retry/Ignore, OK for OK only.
int EscapeAnswer(int style);

// A front that answers from a queue, for tests. Every question is recorded; a
// question arriving with no answer queued is recorded as unexpected and answered
// as if its box were closed (so an unexpected error box answers Abort).
class ScriptedFront : public DialogFront {
 public:
  struct Expectation {
    QuestionKind kind;
    // Part of the text or title as 1252 text (platform::MessageText: a path in a
    // message as PathText gives it); empty: any text.
    std::string textContains;
    Answer answer;
  };
  void Expect(QuestionKind kind, std::string textContains, Answer answer);
  void ExpectButton(std::string textContains, int button);
  void ExpectInput(std::string promptContains, std::string text);
  Answer Ask(const Question& q) override;

  std::vector<Question> asked;  // as asked: a path in a text between its markers
  std::vector<std::string> unexpected;  // one line per question that did not match
  std::deque<Expectation> queue;
};

// Installs a front for the lifetime of the object and restores the previous one.
class ScopedFront {
 public:
  explicit ScopedFront(DialogFront* front) : previous_(SetFront(front)) {}
  ~ScopedFront() { SetFront(previous_); }
  ScopedFront(const ScopedFront&) = delete;
  ScopedFront& operator=(const ScopedFront&) = delete;

 private:
  DialogFront* previous_;
};

}  // namespace kelm::platform
