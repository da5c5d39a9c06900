#include "generate/rtf_sections.h"

#include <algorithm>
#include <cmath>

#include "analysis/records.h"
#include "core/shell.h"
#include "generate/enumerations.h"
#include "generate/genstate.h"
#include "generate/project_view.h"
#include "generate/rtf_format.h"
#include "generate/topics.h"
#include "platform/vbrt.h"
#include "template/vocabulary.h"

namespace kelm {

int32_t LastOrientation = 0;
std::vector<std::vector<int32_t>> CallArray;
std::vector<std::vector<int32_t>> CalledBy;

namespace {

int64_t Half(int64_t n) { return static_cast<int64_t>(vb::RoundHalfEven(static_cast<double>(n) / 2.0)); }

// The reference values of a section-level layout: the mode's default layout,
// or the document defaults when the template names none.
Page ReferencePage(int32_t level) {
  Page ref;
  const PageLayout* def = level == 1 ? PageLayoutAt(ModeDefault(mdef::PageLayout)) : nullptr;
  if (def) return def->Page;
  ref.Width = 12240;
  ref.Height = 15840;
  ref.Margins = {1800, 1800, 1440, 1440, 0, 720, 720};
  return ref;
}

// The words of a style without its identification ("\s" and its number).
std::string WordsAfterIdentification(int32_t styleIndex) {
  const Style* st = StyleAt(styleIndex);
  if (!st) return {};
  std::string words = RTF_StyleString(st->Number, 0);
  if (words.rfind("\\s", 0) == 0) {
    size_t i = 2;
    while (i < words.size() && words[i] >= '0' && words[i] <= '9') ++i;
    return words.substr(i);
  }
  if (words.rfind("\\cs", 0) == 0) {
    size_t i = 3;
    while (i < words.size() && words[i] >= '0' && words[i] <= '9') ++i;
    return words.substr(i);
  }
  return words;
}

// The name of a procedure for a call list, qualified by its component when it
// lies in another component than the procedure the list belongs to.
std::string CallEntry(int32_t c, int32_t p, bool qualify) {
  const ProcRec* called = view::Proc(c);
  const ProcRec* owner = view::Proc(p);
  if (!called) return {};
  std::string name = called->Name;
  if (qualify && owner && called->Component != owner->Component) name = view::ObjectName(called->Component) + "." + name;
  return RTF_DefJumpString(ajump::ProcName, c, RTF_EscapeText(name));
}

}  // namespace

std::string RTF_SectionInitString(int32_t layoutIndex, int32_t level) {
  return BuiltText("RTF_SectionInitString", [&](std::string& s) {
    const PageLayout* layout = PageLayoutAt(layoutIndex);
    if (!layout) {
      if (level == 0) s = "\\widowctrl\\ftnbj";
      return;
    }
    const Page& pg = layout->Page;
    const Page ref = ReferencePage(level);
    const bool section = level == 1;
    if (section) {
      if (pg.Orientation != LastOrientation) s += "{\\sect}";
      s += "\\sectd";
      if (layout->Styles[0] >= 1) {
        if (const Style* title = StyleAt(layout->Styles[0]))
          s += "\\ds" + std::to_string(title->Number) + WordsAfterIdentification(layout->Styles[0]);
      }
      s += NameAt(RTF_SectionStartWords, layout->SectionStart);
    } else {
      s += "\\widowctrl\\ftnbj";
      if (layout->Styles[2] > 0) {
        const Style* text = StyleAt(layout->Styles[2]);
        std::string words = text ? RTF_StyleString(text->Number, 0) : std::string();
        size_t second = words.find('\\', 1);
        if (second != std::string::npos) s += words.substr(second);
      }
    }
    if (section && layout->Columns.Count > 1) {
      s += "\\cols" + std::to_string(layout->Columns.Count);
      if (layout->Columns.Spacing != 720) s += "\\colsx" + std::to_string(layout->Columns.Spacing);
      if (layout->Columns.LineBetween != 0) s += "\\linebetcol";
    }
    const auto& ln = layout->LineNumbering;
    if (ln[0] != 0) {
      if (ln[1] != 0 && ln[1] != 1) s += std::string(section ? "\\linestarts" : "\\linestart") + std::to_string(ln[1]);
      // The count-by is always written: a reader numbers a section's lines only
      // when it sees it, 1 included.
      s += "\\linemod" + std::to_string(std::max<int32_t>(ln[2], 1));
      if (ln[3] != 0 && ln[3] != 360) s += "\\linex" + std::to_string(ln[3]);
      s += NameAt(RTF_LineNumberRestartWords, ln[4]);
    }
    const auto& words = RTF_PageWords[section ? 1 : 0];
    if (pg.Width != ref.Width) s += std::string(words[0]) + std::to_string(pg.Width);
    if (pg.Height != ref.Height) s += std::string(words[1]) + std::to_string(pg.Height);
    if (int32_t code = PaperCodeFor(pg.Width, pg.Height); code > 0) s += "\\psz" + std::to_string(code);
    if (pg.Orientation != 0) s += words[3];
    const auto& margins = RTF_MarginWords[section ? 1 : 0];
    for (size_t i = 0; i < 7; ++i) {
      if (pg.Margins[i] == ref.Margins[i] || margins[i].empty()) continue;
      s += std::string(margins[i]) + std::to_string(pg.Margins[i]);
    }
    if (!section && pg.MirrorMargins != 0) s += "\\facingp\\margmirror";
    if (pg.NumberPages != 0) {
      if (pg.StartNumber >= 2) s += std::string(section ? "\\pgnstarts" : "\\pgnstart") + std::to_string(pg.StartNumber);
      if (pg.PageNumberVPos == pgnpos::Top) {
        const int32_t header = pg.Margins[5];
        s += "\\pgny" + std::to_string(header > 0 ? Half(header) : header);
      } else if (pg.PageNumberVPos == pgnpos::Bottom) {
        const int64_t height = pg.Height == 0 ? 15840 : pg.Height;
        const int64_t footer = pg.Margins[6] == 0 ? 720 : pg.Margins[6];
        s += "\\pgny" + std::to_string(height - footer);
      }
      switch (pg.PageNumberHPos) {
        case pgnpos::Left:
        case pgnpos::Inside: s += "\\pgnx" + std::to_string(static_cast<int64_t>(pg.Width) - pg.Margins[0]); break;
        case pgnpos::Center: s += "\\pgnx" + std::to_string(Half(pg.Width)); break;
        case pgnpos::Right:
        case pgnpos::Outside: s += "\\pgnx" + std::to_string(Half(pg.Margins[1])); break;
        default: break;
      }
    }
    switch (pg.VerticalAlignment) {
      case 0: s += "\\vertalt"; break;
      case 1: s += "\\vertalc"; break;
      case 2: s += "\\vertalj"; break;
      default: s += "\\vertalb"; break;
    }
    if (section) LastOrientation = pg.Orientation;
  });
}

std::string RTF_PageNumberString(int32_t layoutIndex, std::array<bool, 2>& shown) {
  return BuiltText("RTF_PageNumberString", [&](std::string& s) {
    if (GenerationMode == kHypertext) return;
    constexpr std::array<const char*, 2> kPlaces = {"\\header", "\\footer"};
    const PageLayout* layout = PageLayoutAt(layoutIndex);
    int place = -1;
    if (layout && layout->Page.NumberPages != 0) {
      if (layout->Page.PageNumberVPos == pgnpos::Top) place = 0;
      if (layout->Page.PageNumberVPos == pgnpos::Bottom) place = 1;
    }
    for (int p = 0; p < 2; ++p) {
      bool& was = shown[static_cast<size_t>(p)];
      if (p != place) {
        if (was) s += std::string("{") + kPlaces[static_cast<size_t>(p)] + "}";
        was = false;
        continue;
      }
      const int32_t h = layout->Page.PageNumberHPos;
      const char* align = h == pgnpos::Left || h == pgnpos::Inside    ? "\\ql"
                          : h == pgnpos::Right || h == pgnpos::Outside ? "\\qr"
                                                                       : "\\qc";
      s += std::string("{") + kPlaces[static_cast<size_t>(p)] + "\\pard\\plain" + align +
           "{\\field{\\*\\fldinst PAGE }{\\fldrslt }}\\par }";
      was = true;
    }
  });
}

std::string RTF_TableRowString(const TableFormat& t, int32_t row) {
  return BuiltText("RTF_TableRowString", [&](std::string& s) {
    const int32_t columns = std::clamp(t.ColumnCount, 0, kMaxTableColumns);
    if (columns < 1) return;
    const TableRow& fmt = t.Rows[row > t.HeaderRows ? 1 : 0];
    const bool hypertext = GenerationMode == kHypertext;

    std::vector<int64_t> edge(static_cast<size_t>(columns) + 1);
    edge[0] = t.LeftOffset;
    for (int32_t j = 1; j <= columns; ++j)
      edge[static_cast<size_t>(j)] = static_cast<int64_t>(vb::RoundHalfEven(
          static_cast<double>(edge[static_cast<size_t>(j) - 1]) + t.Columns[static_cast<size_t>(j)].Width +
          t.ColumnGap / 2.0));

    s = "\\trowd";
    if (t.LeftOffset != 0) s += "\\trleft" + std::to_string(t.LeftOffset);
    if (t.ColumnGap != 0) s += "\\trgaph" + std::to_string(Half(t.ColumnGap));
    if (fmt.Alignment == 1) s += "\\trqc";
    if (fmt.Alignment == 2) s += "\\trqr";
    if (fmt.BreakRow == 0) s += "\\trkeep";
    s += RTF_StyleStringWithSpacing(t.Style, sflag::ParReset, fmt.Spacing);

    // Region strings.
    std::array<std::string, kNumTableRegions> shade, cellBorder, parBorder;
    const bool entireShaded = t.Shades[0].Shading.Kind != 0;
    for (size_t r = 0; r < static_cast<size_t>(kNumTableRegions); ++r) {
      const Shading& sh = t.Shades[r].Shading;
      if (sh.Kind != 0 && (r == 0 || !entireShaded)) {
        if (sh.Kind == 1) shade[r] = "\\clshdng" + std::to_string(static_cast<int64_t>(sh.Value) * 500);
        if (sh.Kind == 2) {
          std::string w = NameAt(RTF_PatternWords, sh.Value);
          if (!w.empty()) shade[r] = "\\cl" + w.substr(1);
        }
        if (sh.ForeColor != 0) shade[r] += "\\clcfpat" + std::to_string(RTF_ColorIndex(sh.ForeColor));
        if (sh.BackColor != 0) shade[r] += "\\clcbpat" + std::to_string(RTF_ColorIndex(sh.BackColor));
      }
      const Border& b = t.Borders[r].Border;
      if (b.Style == 0) continue;
      const std::string def = RTF_BorderDefinition(b, false);
      const bool all = b.Edges[0] != 0 && b.Edges[1] != 0 && b.Edges[2] != 0 && b.Edges[3] != 0;
      if (hypertext && all) {
        parBorder[r] = "\\box" + def;
        continue;
      }
      for (size_t e = 0; e < 4; ++e) {
        if (b.Edges[e] == 0) continue;
        if (r == 0 || r >= 4) cellBorder[r] += NameAt(RTF_RowBorderWords, static_cast<int64_t>(e)) + def;
        else if (!hypertext) cellBorder[r] += NameAt(RTF_CellBorderWords, static_cast<int64_t>(e)) + def;
        else parBorder[r] += NameAt(RTF_ParBorderWords, static_cast<int64_t>(e)) + def;
      }
    }
    // The regions that apply to cell j of this row, in their order of precedence.
    auto regionsOf = [&](int32_t j) {
      std::vector<size_t> r;
      if (j == 1) r.push_back(1);
      r.push_back(j % 2 == 1 ? 2 : 3);
      if (row <= t.HeaderRows) r.push_back(4);
      r.push_back(row % 2 == 1 ? 5 : 6);
      return r;
    };
    auto applies = [&](size_t r, bool hasText) { return hasText || t.Borders[r].Border.Empty != 0; };

    for (int32_t j = 1; j <= columns; ++j) {
      const bool hasText = !t.ColumnText[static_cast<size_t>(j) - 1].empty();
      if (!cellBorder[0].empty()) {
        if (applies(0, hasText)) s += cellBorder[0];
      } else {
        for (size_t r : regionsOf(j))
          if (applies(r, hasText)) s += cellBorder[r];
      }
      if (!shade[0].empty()) {
        s += shade[0];
      } else {
        for (size_t r : regionsOf(j)) s += shade[r];
      }
      s += "\\cellx" + std::to_string(edge[static_cast<size_t>(j)]);
    }
    s += "\\intbl";
    for (int32_t j = 1; j <= columns; ++j) {
      const std::string& text = t.ColumnText[static_cast<size_t>(j) - 1];
      const bool hasText = !text.empty();
      std::string border;
      if (!parBorder[0].empty()) {
        if (applies(0, hasText)) border = parBorder[0];
      } else {
        for (size_t r : regionsOf(j))
          if (applies(r, hasText) && !parBorder[r].empty()) border = parBorder[r];
      }
      if (!border.empty()) border += " ";
      s += "{" +
           RTF_AlignFontAndTextString(t.Columns[static_cast<size_t>(j)].Alignment, fmt.Font, border + text,
                                      runflag::CharReset) +
           "\\cell }";
    }
    s += "\\row";
  });
}

std::string RTF_DefJumpString(int32_t kind, int32_t item, const std::string& text) {
  return BuiltText("RTF_DefJumpString", [&](std::string& s) {
    s = text;
    if (kind < 0 || kind > 2 || AutoJumpOption(kind) == 0) return;
    const int32_t target = FindTopic(AutoJumpTargets[static_cast<size_t>(kind)], item);
    if (target == 0 || target == CurrentTopicNumber) return;
    if (GenerationMode == kHypertext) {
      s = std::string("{\\ul") + (AutoJumpOption(kind) == 1 ? "db" : "") + " " + text + "}{\\v " +
          TopicAt(target)->ContextString + "}\\plain";
    } else if (ModeProcessing(mproc::Jumps, kDocument) != 0) {
      const Style* jump = StyleAt(ModeDefault(mdef::JumpStyle, kDocument));
      s = "{" + (jump ? RTF_StyleString(jump->Number, sflag::CharReset) : std::string()) + text + "}";
    }
  });
}

void InitCallArray() {
  RunStep("InitCallArray", [] {
    const int32_t n = view::NumProcs();
    CallArray.assign(static_cast<size_t>(n) + 1, {});
    CalledBy.assign(static_cast<size_t>(n) + 1, {});
    for (int32_t p = 1; p <= n; ++p) {
      const std::string& calls = view::Proc(p)->RefTo;
      auto& list = CallArray[static_cast<size_t>(p)];
      for (size_t i = 0; i + 2 < calls.size(); i += 3) {
        if (view::CodeKind(calls, i) != ik::Procedure) continue;
        const int32_t c = view::CodeIndex(calls, i);
        if (c < 1 || c > n || std::find(list.begin(), list.end(), c) != list.end()) continue;
        list.push_back(c);
      }
      for (int32_t c : list) CalledBy[static_cast<size_t>(c)].push_back(p);
    }
  });
}

std::string RTF_RefersToCellString(int32_t p, bool qualify) {
  return BuiltText("RTF_RefersToCellString", [&](std::string& s) {
    if (p < 1 || static_cast<size_t>(p) >= CallArray.size()) return;
    for (int32_t c : CallArray[static_cast<size_t>(p)]) s += (s.empty() ? "" : "\\line ") + CallEntry(c, p, qualify);
  });
}

std::string RTF_ReferencedByCellString(int32_t p, bool qualify) {
  return BuiltText("RTF_ReferencedByCellString", [&](std::string& s) {
    if (p < 1 || static_cast<size_t>(p) >= CalledBy.size()) return;
    for (int32_t c : CalledBy[static_cast<size_t>(p)]) s += (s.empty() ? "" : "\\line ") + CallEntry(c, p, qualify);
  });
}

std::string RTF_IDReferencesCellString(int32_t identifier) {
  return BuiltText("RTF_IDReferencesCellString", [&](std::string& s) {
    const ConsolidatedID* id = IDAt(false, identifier);
    if (!id) return;
    ProjectState& st = view::State();
    const std::string refs = IDRefBy(*id);
    for (size_t i = 0; i + 2 < refs.size(); i += 3) {
      const int kind = view::CodeKind(refs, i);
      const int32_t index = view::CodeIndex(refs, i);
      std::string name, word;
      int32_t component = 0;
      auto take = [&](const auto& table, int pcIndex, const char* kindWord) {
        if (index < 1 || index > view::Count(pcIndex, table.size())) return false;
        name = table[static_cast<size_t>(index)].Name;
        component = table[static_cast<size_t>(index)].Component;
        word = kindWord;
        return true;
      };
      bool found = false;
      switch (kind) {
        case ik::Constant: found = take(st.ConstantTable, pc::Constants, "constant"); break;
        case ik::Variable: found = take(st.VariableTable, pc::Variables, "variable"); break;
        case ik::Type: found = take(st.TypeTable, pc::Types, "type"); break;
        case ik::Enum: found = take(st.EnumTable, pc::Enums, "enum"); break;
        case ik::Declare: found = take(st.DeclareTable, pc::Declares, "declare"); break;
        case ik::Event: found = take(st.EventTable, pc::Events, "user event"); break;
        case ik::Procedure:
        case 11: found = take(st.ProcTable, pc::Procs, ""); break;
        default: break;
      }
      if (!found) continue;
      std::string entry = RTF_EscapeText(name);
      if (!word.empty()) entry += "(" + word + ")";
      if (component != id->Component) entry = RTF_EscapeText(view::ObjectName(component)) + "." + entry;
      s += (s.empty() ? "" : "\\line ") + entry;
    }
  });
}

std::string RTF_TOCInstructionsString() {
  if (GenerationMode != kDocument) return {};
  std::string s =
      "To have Word replace these instructions with a table of contents for the document:\\par "
      "1) Select the text of these instructions\\par "
      "2) Select \\b Index and Tables\\b0  from the \\b Insert\\b0  menu\\par "
      "3) Select the \\b Table of Contents\\b0  tab\\par "
      "4) Click the \\b Options\\b0  button\\par "
      "5) In the list of styles presented, assign "
      "1 as the TOC Level for all styles used for main topic titles (\\b Topic Title\\b0  is the default), and "
      "2 for all styles used for template topic titles (\\b Topic Title(Enum)\\b0  is the default)\\par "
      "6) Make sure the \\b Table Entry Fields\\b0  box is cleared\\par "
      "7) Select the TOC style desired\\par "
      "8) Click \\b OK\\b0\\par "
      "\\b Note:\\b0  To omit these instructions, select \\b Options/Document/General\\b0  on Kelm's main menu and "
      "uncheck \"Include Table of Contents Instructions\"";
  return s;
}

}  // namespace kelm
