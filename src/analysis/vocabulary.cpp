// The analysis vocabulary and the reserved-words list.
#include "analysis/vocabulary.h"

#include <cerrno>

#include "analysis/records.h"
#include "core/errhandl.h"
#include "core/shell_windows.h"
#include "core/files.h"
#include "core/shell.h"
#include "platform/channels.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "platform/vbrt.h"

namespace kelm {

std::array<std::string, 12> DefTypeWords;
std::array<std::string, 3> ScopeNames;
std::array<std::string, 12> IdentifierKindNames;
std::array<std::string, 7> LocalIdentifierKindNames;
std::array<std::string, 9> ProcKindNames;

std::vector<std::string> ReservedWordList;
std::vector<int32_t> ReservedWordObjectFlags;
int32_t ReservedWordCount = 0;

std::string ProcScopeName(const ProcRec& proc) {
  if (proc.Friend != 0) return "Friend";
  return ScopeNames[proc.Public != 0 ? 1 : 0];
}

void InitAnalysisTables() {
  DefTypeWords = {"",       "DefInt", "DefLng", "DefCur", "DefSng", "DefDbl",
                  "DefStr", "DefDate", "DefVar", "DefObj", "DefBool", "DefByte"};
  ScopeNames = {"Private", "Public", "Local"};
  IdentifierKindNames = {"Constants", "Variables", "Type Defs", "Enums", "Declares", "Procedures",
                         "Property Procedures", "User-Defined Events", "", "", "", "Controls"};
  IdentifierKindNames[8] = "Event " + IdentifierKindNames[5];
  IdentifierKindNames[9] = "Property " + IdentifierKindNames[5];
  IdentifierKindNames[10] = "General " + IdentifierKindNames[5];
  LocalIdentifierKindNames = {"", "", "Labels", "Arguments", "Unresolved", "String Literals", "Numeric Literals"};
  LocalIdentifierKindNames[0] = IdentifierKindNames[0];
  LocalIdentifierKindNames[1] = IdentifierKindNames[1];
  ProcKindNames = {"", "Event", "MethodSub", "Sub", "Function", "MethodFunction", "PropertySet", "PropertyGet",
                   "PropertyLet"};
}

namespace {

bool ReadReservedWords(const std::string& path) {
  int file = 0;
  if (!MyOpen(path, 1, 0, file)) return false;
  std::vector<std::string> words(1);
  std::vector<int32_t> flags(1, 0);
  std::string line;
  bool ok = true;
  try {
    while (platform::LineInput(file, line)) {
      if (vb::LTrim(line).empty()) continue;
      std::string word = cp1252::LowerCase(line);
      int32_t flag = 0;
      size_t p = word.find(" object");
      if (p != std::string::npos && p > 0) {
        flag = -1;
        word = vb::RTrim(word.substr(0, p));
      }
      words.push_back(word);
      flags.push_back(flag);
    }
  } catch (const std::exception& e) {
    ok = false;
    platform::CloseChannel(file);
    if (ErrHandler(ToVBError(e), "", "GetPut_Reserved") == kErrAbort) CancelFlag = true;
    return false;
  }
  platform::CloseChannel(file);
  ReservedWordList = std::move(words);
  ReservedWordObjectFlags = std::move(flags);
  ReservedWordCount = static_cast<int32_t>(ReservedWordList.size()) - 1;
  return ok;
}

void WriteReservedWords(const std::string& path) {
  // The backup takes the file's own name with the extension BAK, in its folder.
  std::string folder = GetPathPart(path, 0);
  std::string name = GetFileNamePart(path);
  size_t dot = name.rfind('.');
  std::string backup = (folder.empty() ? std::string() : AddBackslash(folder)) +
                       (dot == std::string::npos ? name + "." : name.substr(0, dot + 1)) + "BAK";
  KillFileIfExists(backup);
  if (FileExists(path)) MyRenameFile(path, backup);
  std::string bytes;
  for (int32_t i = 1; i <= ReservedWordCount && i < static_cast<int32_t>(ReservedWordList.size()); ++i) {
    const std::string& w = ReservedWordList[static_cast<size_t>(i)];
    if (w.empty()) continue;
    bytes += w;
    if (ReservedWordObjectFlags[static_cast<size_t>(i)] != 0) bytes += " object";
    bytes += "\r\n";
  }
  std::string error;
  if (!platform::AtomicWriteFile(path, bytes, &error))
    Raise(err::kPathFileAccess, platform::PathInMessage(path) + " could not be written: " + error);
}

}  // namespace

bool GetPut_Reserved(int mode, int list) {
  if (list != 0) return true;
  Settings& s = CurrentSettings();
  std::string& path = s.FilePaths[fpath::ReservedWords];
  if (!path.empty() && path.find('\\') == std::string::npos && path.find('/') == std::string::npos)
    path = platform::ProgramFile(path);
  if (mode == 1) return RunStep("GetPut_Reserved", [&] { WriteReservedWords(path); });
  for (;;) {
    // The list is read for its data: a link at its name is followed.
    const int why = path.empty() ? ENOENT : platform::ReadError(path);
    if (why == 0 && CountFileLines(path) >= 1) {
      return ReadReservedWords(path) || !CancelFlag;
    }
    if (why == 0 && MyFileLen(path) == 0) KillFile(path);
    if (s.General[gen::BeepBeforeMessages] != 0) platform::Beep();
    // Something there that cannot be read is told by its reason, not as missing.
    const std::string where = why == 0 || platform::ToldAsMissing(path, why)
                                  ? ", which isn't located in \"" + platform::PathInMessage(path) + "\""
                                  : " \"" + platform::PathInMessage(path) + "\", which " +
                                        platform::UnreadableWords(path, why, {});
    int answer = platform::MsgBox(std::string(kProductTitle) + " can't run without its reserved words list" + where +
                                      ". Look elsewhere for it?",
                                  platform::mb::kYesNo | platform::mb::kQuestion, kProductTitle);
    if (answer != platform::mb::kYes) return false;
    std::string chosen = ChooseDirOrFile(16);
    if (chosen.empty()) return false;
    path = chosen;
    platform::WaitMS(10);
  }
}

int32_t IsReservedWord(const std::string& word) {
  int32_t n = std::min<int32_t>(ReservedWordCount, static_cast<int32_t>(ReservedWordList.size()) - 1);
  if (n < 1) return 0;
  auto word_at = [&](int32_t i) -> const std::string& { return ReservedWordList[static_cast<size_t>(i)]; };
  if (cp1252::CompareNoCase(word, word_at(1)) < 0 || cp1252::CompareNoCase(word, word_at(n)) > 0) return 0;
  int32_t lo = 1, hi = n;
  while (lo <= hi) {
    int32_t mid = lo + (hi - lo) / 2;
    int c = cp1252::CompareNoCase(word, word_at(mid));
    if (c == 0) return mid;
    if (c < 0) {
      if (mid > 1 && cp1252::CompareNoCase(word, word_at(mid - 1)) > 0) return 0;  // between two neighbours
      hi = mid - 1;
    } else {
      if (mid < n && cp1252::CompareNoCase(word, word_at(mid + 1)) < 0) return 0;
      lo = mid + 1;
    }
  }
  return 0;
}

}  // namespace kelm
