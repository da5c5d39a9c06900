#include "template/jumps.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QWidget>
#include <algorithm>

#include "core/errhandl.h"
#include "platform/cp1252.h"
#include "platform/vbrt.h"
#include "template/records.h"

namespace kelm {

namespace {

int32_t ReadJump(const std::string& text, Jump& jump) {
  std::string s = vb::Trim(text);
  if (!s.empty() && s.front() == '[') s.erase(0, 1);
  if (!s.empty() && s.back() == ']') s.pop_back();
  if (std::count(text.begin(), text.end(), ' ') < 3) return 0;
  if (s.size() < 4 || !cp1252::EqualsNoCase(s.substr(0, 3), "JMP")) return 0;
  s.erase(0, 4);
  if (s.empty()) return 0;
  const unsigned char letter = cp1252::ToUpper(static_cast<unsigned char>(s[0]));
  if (letter != 'J' && letter != 'P') return 0;
  jump.Style = letter == 'J' ? 1 : 2;
  // Text that is not a whole jump code (no blank after the code) is simply not one.
  size_t blank = s.find(' ');
  if (blank == std::string::npos) return 0;
  std::string rest = s.substr(blank + 1);
  size_t end = rest.find(' ');
  if (end == std::string::npos) return 0;
  std::string code = rest.substr(0, end);
  jump.DisplayText = rest.substr(end + 1);
  jump.Destination = 1;
  if (code.size() >= 5 && cp1252::EqualsNoCase(code.substr(code.size() - 5), "_Main")) {
    jump.Destination = 0;
    code.erase(code.size() - 5);
  }
  const DocumentLayout& l = CurrentData.Layout;
  for (int32_t i = 1; i <= std::min(l.NumSections, UpperBound(l.Sections)); ++i) {
    if (cp1252::EqualsNoCase(l.Sections[static_cast<size_t>(i)].JumpCode, code)) {
      jump.Section = i;
      return -1;
    }
  }
  return 0;
}

template <typename W>
W* Control(QWidget* dialog, const char* name) {
  return dialog ? dialog->findChild<W*>(QString::fromLatin1(name)) : nullptr;
}

}  // namespace

int32_t GetPut_JumpToString(int32_t action, std::string& text, Jump& jump) {
  int32_t result = 0;
  if (action == 1) {
    RunStep("GetPut_JumpToString", [&] { result = ReadJump(text, jump); });
  } else if (action == 0) {
    RunStep("GetPut_JumpToString", [&] {
      const DocumentLayout& l = CurrentData.Layout;
      if (jump.Style < 1 || jump.Style > 2)
        Raise(err::kSubscriptOutOfRange, "Jump style " + std::to_string(jump.Style));
      if (jump.Section < 1 || jump.Section > std::min(l.NumSections, UpperBound(l.Sections)))
        Raise(err::kSubscriptOutOfRange, "Jump section " + std::to_string(jump.Section));
      text = std::string("[JMP ") + "JP"[jump.Style - 1] + " " +
             l.Sections[static_cast<size_t>(jump.Section)].JumpCode + (jump.Destination == 0 ? "_Main" : "") + " " +
             jump.DisplayText + "]";
      result = -1;
    });
  }
  return result;
}

void GetPut_JumpToForm(int32_t action, Jump& jump, QWidget* dialog) {
  auto* topics = Control<QListWidget>(dialog, "lstTopics");
  auto* display = Control<QLineEdit>(dialog, "txtDisplay");
  auto option = [dialog](const char* base, int index) {
    return Control<QAbstractButton>(dialog, (std::string(base) + "(" + std::to_string(index) + ")").c_str());
  };
  if (action == 0) {
    if (topics) topics->setCurrentRow(jump.Section - 1);
    if (auto* b = option("optStyle", jump.Style)) b->setChecked(true);
    if (auto* b = option("optDest", jump.Destination)) b->setChecked(true);
    if (display) display->setText(cp1252::ToQString(jump.DisplayText));
  } else if (action == 1) {
    if (topics) jump.Section = topics->currentRow() + 1;
    auto* jumpStyle = option("optStyle", 1);
    jump.Style = jumpStyle && jumpStyle->isChecked() ? 1 : 2;
    auto* current = option("optDest", 1);
    jump.Destination = current && current->isChecked() ? 1 : 0;
    if (display) jump.DisplayText = cp1252::FromQString(display->text());
  }
}

}  // namespace kelm
