/*
 * Shows a note on a source file in the status window and then logs it, builds the texts of the
 * cut-short and binary-data notes, and decides from its bytes whether a text is binary. The log
 * chosen depends on the ErrorLogging and NoStop settings.
 */
#include "analysis/source_notes.h"

#include "core/errhandl.h"
#include "core/settings.h"
#include "core/shell.h"
#include "core/status.h"

namespace kelm {

void NoteSourceFile(const std::string& note) {
  StatusFile(note);
  const Settings& s = CurrentSettings();
  // The error log passes its entries on to the debug log.
  if (s.General[gen::ErrorLogging] != 0 || s.General[gen::NoStop] != 0) WriteErrorLog(note, -1);
  else WriteDebugLog(note);
}

std::string CutShortNote(const std::string& name, const std::string& block) {
  return name + " ends inside " + block + ": the file may be cut short";
}

std::string BinaryDataNote(const std::string& name) {
  return name + " is not a Visual Basic source: it holds binary data; it was not read";
}

// Any NUL byte anywhere decides at once. Otherwise only the first 4096 bytes are counted, and the
// text is binary when controls * 16 > bytes looked at. With 4096 bytes, 257 controls are binary
// and 256 are not. Empty text gives 0 > 0, which is false.
bool HoldsBinaryData(std::string_view text) {
  constexpr size_t kLooked = 4096;
  constexpr size_t kShare = 16;
  if (text.find('\0') != std::string_view::npos) return true;
  const std::string_view head = text.substr(0, kLooked);
  size_t controls = 0;
  for (char c : head) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 && u != '\t' && u != '\n' && u != '\f' && u != '\r' && u != 0x1A) ++controls;
  }
  return controls * kShare > head.size();
}

}  // namespace kelm
