#include "core/utility.h"

#include <algorithm>
#include <cmath>

#include "core/files.h"
#include "core/lexers.h"
#include "core/shell.h"
#include "core/source_files.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/system.h"
#include "platform/vbrt.h"

namespace kelm {

DataTypeNameLookup DataTypeNames;
std::function<void(bool)> StatusStepReset;

std::string BasicDataTypeName(int32_t code) {
  static const char* const kNames[] = {"Unknown", "Integer",  "Long",       "Currency", "Single",      "Double",
                                       "String",  "Date",     "Variant",    "Object",   "Boolean",     "Byte",
                                       "Collection", "UDT",   "User Object", "Nothing", "Form",        "Control",
                                       "Project", "Property", "OLE",        "Enum",     "Designer P/M", "Any"};
  if (code == -1) return std::string("Fixed Length ") + "String";
  if (code >= 0 && code <= 23) return kNames[code];
  return {};
}

std::string DataTypeName(int32_t code) {
  auto call = [](const std::function<std::string(int32_t)>& f, int32_t i) { return f ? f(i) : std::string(); };
  if (code == 13) return "Unresolved UDT";
  if (code >= 10001 && code <= 20000) return call(DataTypeNames.udtName, code - 10000) + "(" + "UDT" + ")";
  if (code >= 20001 && code <= 30000) return call(DataTypeNames.enumName, code - 20000) + "(" + "Enum" + ")";
  if (code >= 30001 && code <= 40000) {
    int32_t i = code - 30000;
    return call(DataTypeNames.componentName, i) + "(" + call(DataTypeNames.componentKind, i) + ")";
  }
  if (code >= 40001) return call(DataTypeNames.externalName, code - 40000);
  return BasicDataTypeName(code);
}

std::string ElapsedTimeString(bool longForm) {
  double elapsed = platform::Timer() - StartTime;
  if (elapsed < 0) elapsed += 86400;
  int64_t total = static_cast<int64_t>(vb::RoundHalfEven(elapsed));
  int64_t h = total / 3600, m = (total / 60) % 60, s = total % 60;
  if (longForm) {
    std::string out = "Elapsed Time = ";
    auto part = [&](int64_t v, const char* unit, bool comma) {
      if (v == 0) return;
      out += vb::FormatNumber(static_cast<double>(v), "#,0 ") + unit + (v > 1 ? "s" : "") + (comma ? ", " : "");
    };
    part(h, "hour", true);
    part(m, "minute", true);
    part(s, "second", false);
    return out;
  }
  std::string out;
  if (h > 0) out = std::to_string(h) + ":";
  out += vb::FormatNumber(static_cast<double>(m), "00") + ":" + vb::FormatNumber(static_cast<double>(s), "00");
  return out + " Elapsed";
}

std::string EncodeLineBreaks(const std::string& text, int direction) {
  if (direction == 0) return vb::Replace(vb::Replace(text, "\r\n", "|"), "\t", "\xBB");
  return vb::Replace(vb::Replace(text, "|", "\r\n"), "\xBB", "\t");
}

std::string StripQuotes(const std::string& text) {
  std::string t = text;
  if (!t.empty() && t.front() == '"') t.erase(0, 1);
  if (!t.empty() && t.back() == '"') t.pop_back();
  return t;
}

std::string StripCommandLineSwitches(const std::string& commandLine) {
  size_t p = commandLine.find('/');
  if (p == std::string::npos) p = commandLine.find(" -");
  return p == std::string::npos ? commandLine : commandLine.substr(0, p);
}

std::string ExtractBraced(const std::string& text) {
  size_t open = text.find('{');
  if (open == std::string::npos) return text;
  size_t close = text.find('}', open);
  if (close == std::string::npos) return text;
  return text.substr(open, close - open + 1);
}

int32_t VBVersionFromOption(int32_t option) {
  switch (option) {
    case 1: return 3;
    case 2:
    case 3: return 4;
    case 4: return 5;
    case 5: return 6;
    default: return 0;
  }
}

std::string IntTo2Chars(int32_t n) {
  std::string s(2, '\0');
  s[0] = static_cast<char>((n / 256) & 0xFF);
  s[1] = static_cast<char>(n % 256 & 0xFF);
  return s;
}

int32_t TwoCharsToInt(const std::string& text) {
  if (text.size() < 2) return 0;
  return 256 * static_cast<unsigned char>(text[0]) + static_cast<unsigned char>(text[1]);
}

int32_t ProgressStep(int32_t n) {
  int32_t step = n;
  if (DisplayUpdating == 1) step = n / 5;
  else if (DisplayUpdating >= 2) step = n / 10;
  if (step < 1) step = 1;
  if (DisplayUpdating != 0 && StatusStepReset) StatusStepReset(DisplayUpdating > 1);
  return step;
}

TextEdit InsertText(const TextEdit& box, const std::string& insert) {
  TextEdit out = box;
  int32_t len = static_cast<int32_t>(box.text.size());
  int32_t caret = std::clamp(box.selStart, 0, len);
  if (insert.size() >= 4 && cp1252::EqualsNoCase(std::string_view(insert).substr(0, 4), "%IF ")) {
    size_t lineStart = caret == 0 ? 0 : box.text.rfind('\n', static_cast<size_t>(caret - 1));
    size_t at = caret == 0 || lineStart == std::string::npos ? 0 : lineStart + 1;
    out.text.insert(at, insert);
    out.selStart = static_cast<int32_t>(at + insert.size());
    out.selLength = 0;
    return out;
  }
  std::string piece = insert;
  if (caret > 0 && box.text[static_cast<size_t>(caret - 1)] != ' ') piece.insert(0, " ");
  int32_t selEnd = std::clamp(caret + std::max(0, box.selLength), caret, len);
  if (caret < len) piece += " ";
  out.text = box.text.substr(0, static_cast<size_t>(caret)) + piece + box.text.substr(static_cast<size_t>(selEnd));
  out.selStart = caret + static_cast<int32_t>(piece.size());
  out.selLength = 0;
  return out;
}

int32_t GetProjectWindowTitles(const std::vector<std::string>& visualFiles, std::vector<std::string>& titles) {
  titles.assign(visualFiles.size(), std::string());
  int32_t found = 0;
  for (size_t i = 1; i < visualFiles.size(); ++i) {
    if (visualFiles[i].empty()) continue;
    int f = 0;
    if (!OpenSourceFile(visualFiles[i], 1, f)) {
      if (CancelFlag) break;
      continue;
    }
    try {
      std::string line;
      bool inForm = false;
      std::vector<std::string> words;
      while (platform::LineInput(f, line)) {
        int32_t n = SplitIntoTokens(line, words);
        if (n == 0) continue;
        if (cp1252::EqualsNoCase(words[1], "Begin")) {
          if (inForm) break;
          inForm = true;
        } else if (cp1252::EqualsNoCase(words[1], "End")) {
          break;
        } else if (inForm && n >= 2 && cp1252::EqualsNoCase(words[1], "Caption")) {
          titles[i] = StripQuotes(words[2]);
          ++found;
        }
      }
    } catch (const std::exception& e) {
      platform::CloseChannel(f);
      if (ErrHandler(ToVBError(e), {}, "GetProjectWindowTitles") == kErrAbort) {
        CancelFlag = true;
        return found;
      }
      continue;
    }
    platform::CloseChannel(f);
  }
  return found;
}

void GetWindowsDirs() {
  // There is no Windows folder here; the project reader finds nothing there.
  WindowsDir.clear();
  SystemDir.clear();
}

bool IsRunningInsideVB(bool report) {
  // The program never runs inside the Visual Basic IDE here.
  (void)report;
  return false;
}

int64_t FreeMemoryKB() { return platform::FreeMemoryKB(); }
int64_t FreeDiskSpaceKB(const std::string& path) { return platform::FreeDiskSpaceKB(path); }

}  // namespace kelm
