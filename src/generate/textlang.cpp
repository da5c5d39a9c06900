#include "generate/textlang.h"

#include <algorithm>
#include <optional>

#include "core/shell.h"
#include "generate/alias_values.h"
#include "generate/genstate.h"
#include "generate/project_view.h"
#include "generate/rtf_format.h"
#include "generate/topics.h"
#include "platform/cp1252.h"
#include "platform/vbrt.h"
#include "template/jumps.h"

namespace kelm {
namespace {

using cp1252::StartsWithNoCase;

// Does the context procedure's kind fit a PT value? nullopt for a value not known.
std::optional<bool> ProcTypeFits(const std::string& value, const EnumX& x) {
  const ProcRec* p = view::Proc(x.ProcIndex);
  const int32_t k = p ? p->Kind : 0;
  if (value == "SUB") return k >= 1 && k <= 3;
  if (value == "FUNCTION" || value == "FNC" || value == "FUNC") return k == 4 || k == 5;
  if (value == "RET" || value == "RETURN") return k == 4 || k == 5 || k == 7;
  if (value == "PROPERTY" || value == "PROP" || value == "PRP") return k >= 6 && k <= 8;
  if (value == "METHOD") return k == 2 || k == 5;
  if (value == "EVENT") return k == 1;
  return std::nullopt;
}

// The outcome of a condition; nullopt when the line's outcome follows the line
// before (an unknown keyword or value). nz is set for an NZ condition.
std::optional<bool> Condition(const std::string& condition, const EnumX& x, bool& nz) {
  struct Keyword {
    const char* shortForm;
    const char* longForm;
  };
  // The long form is tried first, so that INCLUDED is never read as INC.
  static const Keyword kKeywords[] = {{"FT", "FILETYPE"}, {"PT", "PROCTYPE"}, {"NZ", "NOTZERO"},
                                      {"DO", "DOCUMENT"}, {"HO", "HYPERTEXT"}, {"INC", "INCLUDED"}};
  nz = false;
  const std::string c = cp1252::UpperCase(vb::Trim(condition));
  for (const Keyword& kw : kKeywords) {
    size_t length = 0;
    if (c.rfind(kw.longForm, 0) == 0) length = std::string_view(kw.longForm).size();
    else if (c.rfind(kw.shortForm, 0) == 0) length = std::string_view(kw.shortForm).size();
    else continue;
    const std::string key = kw.shortForm;
    if (key == "NZ") {
      nz = true;
      return true;
    }
    if (key == "DO") return GenerationMode == kDocument;
    if (key == "HO") return GenerationMode == kHypertext;
    const std::string rest = c.substr(length);
    const bool negated = rest.empty() || rest[0] != '=';
    const std::string value = vb::Trim(negated ? (rest.size() > 2 ? rest.substr(2) : std::string()) : rest.substr(1));
    std::optional<bool> holds;
    if (key == "FT") {
      const ProjectFileRec* f = view::File(x.FileIndex);
      holds = f && ((value == "CC" && f->Kind >= 1 && f->Kind <= 4) || cp1252::UpperCase(f->File.Extension) == value);
    } else if (key == "PT") {
      holds = ProcTypeFits(value, x);
    } else {
      holds = false;
      for (int32_t s = 1; s <= SectionUpperBound(); ++s) {
        const DocSection& section = *SectionAt(s);
        if (cp1252::EqualsNoCase(section.JumpCode, value)) {
          holds = section.Include.Selected != 0;
          break;
        }
      }
    }
    if (!holds) return std::nullopt;
    return negated ? !*holds : *holds;
  }
  return std::nullopt;
}

bool NotZero(const std::string& value) {
  if (value.empty()) return false;
  return cp1252::FindNoCase(" False No None 0 0% 0.0 ", " " + value + " ") == std::string::npos;
}

// The target of a jump in the topic table (0 when none).
int32_t JumpTarget(const Jump& j, const EnumX& x) {
  if (j.Destination == 0) return FindTopic(j.Section, 0);
  for (int32_t k = 1; k <= NumHelpTopics; ++k) {
    const HelpTopic& t = *TopicAt(k);
    if (t.SectionIndex == j.Section && t.EnumKind == x.Kind && t.ItemIndex == x.ItemIndex) return k;
  }
  for (int32_t k = 1; k <= NumHelpTopics; ++k) {
    const HelpTopic& t = *TopicAt(k);
    if (t.SectionIndex != j.Section) continue;
    if (t.EnumKind == ek::Procedure && x.Kind == ek::File && t.ItemIndex == x.ProcIndex) return k;
    if (t.EnumKind == ek::File && x.Kind == ek::Procedure && t.ItemIndex == x.FileIndex) return k;
  }
  return 0;
}

}  // namespace

std::string AliasToken(const std::string& line, int32_t& pos, int32_t& start) {
  const size_t open = pos >= 1 ? static_cast<size_t>(pos) - 1 : 0;
  const size_t close = line.find('%', open + 1);
  if (close == std::string::npos) {
    start = pos + 1;
    return {};
  }
  pos = static_cast<int32_t>(open) + 2;
  start = close + 1 >= line.size() ? 0 : static_cast<int32_t>(close) + 2;
  return line.substr(open + 1, close - open - 1);
}

bool IsInsideJumpCode(const std::string& token, const std::string& line) {
  const size_t p = cp1252::FindNoCase(line, "[JMP");
  if (p == std::string::npos || token.empty()) return false;
  const size_t t = cp1252::FindNoCase(line, token);
  if (t == std::string::npos || t <= p) return false;
  const std::string between = line.substr(p + 4, t - p - 4);
  const auto opens = std::count(between.begin(), between.end(), '[');
  const auto closes = std::count(between.begin(), between.end(), ']');
  return closes == 0 || opens == closes;
}

std::string StripCommas(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != ',') out += c;
  return out;
}

std::string ExpandedText(const std::string& text, EnumX& x) {
  std::string result;
  bool anyLine = false;
  RunStep("ExpandedText", [&] {
    result.clear();
    anyLine = false;
    FillOutEnumX(x);
    bool keep = false, plural = false;
    size_t lineStart = 0;
    for (;;) {
      const size_t lineEnd = text.find("\r\n", lineStart);
      std::string line = text.substr(lineStart, lineEnd == std::string::npos ? std::string::npos : lineEnd - lineStart);
      const std::string asRead = line;
      bool nz = false;
      if (line.rfind("%'%", 0) == 0) {
        keep = false;
      } else if (StartsWithNoCase(line, "%NZ%")) {
        // The NZ token alone at the start of a line is the NZ condition: the line's aliases decide.
        nz = true;
        keep = true;
        line.erase(0, 4);
      } else if (StartsWithNoCase(line, "%IF ")) {
        const size_t close = line.find('%', 1);
        if (close == std::string::npos) {
          line.clear();  // no closing "%": the whole line is condition
        } else {
          if (std::optional<bool> holds = Condition(line.substr(4, close - 4), x, nz)) keep = *holds;
          line.erase(0, close + 1);
        }
      } else {
        keep = true;
      }
      if (keep) {
        // The expanded line is built as the scan goes: a value is never scanned again,
        // and a long line costs time in proportion to its length.
        const bool lineHasJump = cp1252::FindNoCase(asRead, "[JMP") != std::string::npos;
        std::string expanded;
        size_t from = 0;
        for (;;) {
          const size_t open = line.find('%', from);
          if (open == std::string::npos) break;
          const size_t close = line.find('%', open + 1);
          if (close == std::string::npos) break;  // a lone "%" stays as written
          const std::string token = line.substr(open + 1, close - open - 1);
          std::string value;
          if (token == "s" || token == "S") {
            value = plural ? "s" : "";
          } else {
            const int32_t saved = x.AutoJumps;
            if (lineHasJump && IsInsideJumpCode(token, asRead)) x.AutoJumps = 0;
            value = ExpandedToken(token, x);
            x.AutoJumps = saved;
            if (nz) keep = NotZero(value);
            plural = vb::Val(StripCommas(value)) > 1;
          }
          expanded.append(line, from, open - from);
          expanded += value;
          from = close + 1;
        }
        expanded.append(line, std::min(from, line.size()), std::string::npos);
        if (keep) {
          if (anyLine) result += "\r\n";
          result += expanded;
          anyLine = true;
        }
      }
      if (lineEnd == std::string::npos) break;
      lineStart = lineEnd + 2;
    }
  });
  return result;
}

std::string ResolveJumps(const std::string& input, const EnumX& x) {
  std::string text = input;
  RunStep("ResolveJumps", [&] {
    text = input;
    // Nothing before a replaced code holds "[JMP", but its last three characters may
    // make one with the replacement (a "[" before an unreadable code): the search
    // starts again three characters before the code it replaced.
    size_t from = 0;
    for (;;) {
      const size_t open = cp1252::FindNoCase(text, "[JMP", from);
      if (open == std::string::npos) break;
      const size_t close = text.find(']', open + 1);
      if (close == std::string::npos) break;
      std::string bracketed = text.substr(open, close - open + 1);
      Jump j;
      std::string replacement;
      if (GetPut_JumpToString(1, bracketed, j) == 0 || !SectionAt(j.Section)) {
        replacement = text.substr(open + 1, close - open - 1);
      } else if (GenerationMode == kHypertext) {
        replacement = std::string("{\\ul") + (j.Style == 1 ? "db" : "") + " " + j.DisplayText + "}";
        if (const HelpTopic* target = TopicAt(JumpTarget(j, x))) replacement += "{\\v " + target->ContextString + "}";
      } else if (ModeProcessing(mproc::Jumps, kDocument) != 0) {
        const Style* jump = StyleAt(ModeDefault(mdef::JumpStyle, kDocument));
        replacement = "{" + (jump ? RTF_StyleString(jump->Number, sflag::CharReset) : std::string()) +
                      j.DisplayText + "}";
      } else {
        replacement = j.DisplayText;
      }
      text.replace(open, close - open + 1, replacement);
      from = open >= 3 ? open - 3 : 0;
    }
  });
  return text;
}

std::string RTF_ConvertControlChars(const std::string& text) {
  if (text.find_first_of("\t\r") == std::string::npos) return text;
  std::string out;
  out.reserve(text.size() + 16);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\t') {
      out += "\\tab ";
    } else if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += "\\par ";
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool IsContentIncluded(const Include& include, EnumX& x) {
  const bool filter = include.Output == 0 || include.Output == GenerationMode + 1;
  if (filter && !include.Test.empty() && include.TestActive != 0)
    return !vb::Trim(ExpandedText(include.Test, x)).empty();
  return filter;
}

}  // namespace kelm
