#include "app/unattended_front.h"

#include <string>

#include "app/system_end.h"
#include "core/errhandl.h"
#include "core/shell.h"

namespace kelm {

namespace {

int personChooses = 0;  // PersonChooses scopes open

const char* UnattendedAnswerName(int button) {
  static const char* const kNames[8] = {"", "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No"};
  return button >= 1 && button <= 7 ? kNames[button] : "";
}

}  // namespace

bool Unattended() { return CurrentSettings().General[gen::NoStop] != 0; }

PersonChooses::PersonChooses() { ++personChooses; }
PersonChooses::~PersonChooses() { --personChooses; }
bool PersonChooses::Active() { return personChooses > 0; }

platform::Answer UnattendedFront::Ask(const platform::Question& q) {
  const bool ending = EndRequested();
  const bool personChoosing = q.kind == platform::QuestionKind::FileDialog && PersonChooses::Active();
  if (!ending && (!Unattended() || q.extra.count(kPersonPresent) != 0 || personChoosing))
    return attended_ ? attended_->Ask(q) : platform::Answer{};
  platform::Answer a;
  const bool box = q.kind == platform::QuestionKind::Message || q.kind == platform::QuestionKind::MyMessage;
  a.button = box ? platform::EscapeAnswer(q.style) : platform::mb::kCancel;
  a.checked = q.checked;
  a.extra.emplace("closed", "1");
  const std::string why = ending ? "Not asked while the program ends" : "Not asked while unattended (NoStop)";
  // A question its asker records is recorded once, by the asker.
  if (q.extra.count(platform::kRecordedByAsker) != 0) {
    a.extra.emplace(platform::kNotAsked, why);
    return a;
  }
  std::string line = why + ": ";
  line.append(q.title).append("\r\n").append(q.text).append("  ==> ").append(UnattendedAnswerName(a.button));
  WriteErrorLog(line, 1);
  return a;
}

}  // namespace kelm
