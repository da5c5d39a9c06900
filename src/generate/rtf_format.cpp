#include "generate/rtf_format.h"

#include <algorithm>
#include <cstdlib>

#include "core/files.h"
#include "core/shell.h"
#include "template/fonttable.h"
#include "generate/genstate.h"
#include "platform/cp1252.h"
#include "platform/syscolors.h"
#include "platform/vbrt.h"
#include "template/vocabulary.h"

namespace kelm {

std::vector<int32_t> StylesInUse;
std::vector<int32_t> FontsInUse;
std::vector<int32_t> ColorsInUse;

namespace {

using cp1252::kCrLf;


const char* FamilyWord(int32_t family) {
  switch (family) {
    case 16: return "roman";
    case 32: return "swiss";
    case 48: return "modern";
    case 64: return "script";
    case 80: return "decor";
    default: return "nil";
  }
}

void AddColor(int32_t color) {
  if (color == 0) return;
  if (std::find(ColorsInUse.begin(), ColorsInUse.end(), color) == ColorsInUse.end()) ColorsInUse.push_back(color);
}

// The red, green and blue of a colour (a system colour resolved first).
void SplitColor(int32_t color, int32_t& r, int32_t& g, int32_t& b) {
  int64_t c = platform::ResolveColor(color);
  r = static_cast<int32_t>(c % 256);
  g = static_cast<int32_t>((c / 256) % 256);
  b = static_cast<int32_t>((c / 65536) % 256);
}

}  // namespace

std::string RTF_BorderDefinition(const Border& border, bool withSpacing) {
  std::string s = NameAt(RTF_BorderStyleWords, border.Style);
  const int32_t t = std::max(border.Thickness, 0);
  if (t <= 2) s += NameAt(RTF_BorderThicknessWords, t);
  else if (t == 3) s += "\\brdrhair";
  else s += "\\brdrw" + std::to_string(t - 3);
  if (withSpacing && border.Offset != 0) s += "\\brsp" + std::to_string(border.Offset);
  if (border.Color != 0) s += "\\brdrcf" + std::to_string(RTF_ColorIndex(border.Color));
  return s;
}

namespace {

// The words of one style (steps 2 to 10), with the paragraph spacing given.
std::string StyleBodyWords(const Style& st, int32_t spaceBefore, int32_t spaceAfter, int32_t lineSpacing) {
  const ParStyle& p = st.Par;
  std::string s = NameAt(RTF_AlignWords, p.Alignment);
  if (p.IndentLeft != 0) s += "\\li" + std::to_string(p.IndentLeft);
  if (p.IndentRight != 0) s += "\\ri" + std::to_string(p.IndentRight);
  if (p.IndentFirst != 0) s += "\\fi" + std::to_string(p.IndentFirst);
  if (spaceBefore != 0) s += "\\sb" + std::to_string(spaceBefore);
  if (spaceAfter != 0) s += "\\sa" + std::to_string(spaceAfter);
  if (p.LineSpacingRule > 1) s += vb::Replace(NameAt(RTF_LineSpacingWords, p.LineSpacingRule), "%", std::to_string(lineSpacing));
  for (size_t i = 0; i < 4; ++i)
    if (p.Pagination[i] != 0) s += NameAt(RTF_PaginationWords, static_cast<int64_t>(i));
  const Border& b = p.Border;
  const bool anyEdge = b.Edges[0] != 0 || b.Edges[1] != 0 || b.Edges[2] != 0 || b.Edges[3] != 0;
  if (anyEdge) {
    std::string def = RTF_BorderDefinition(b, true);
    if (b.Edges[0] != 0 && b.Edges[1] != 0 && b.Edges[2] != 0 && b.Edges[3] != 0) {
      s += "\\box" + def;
    } else {
      for (size_t e = 0; e < 4; ++e)
        if (b.Edges[e] != 0) s += NameAt(RTF_ParBorderWords, static_cast<int64_t>(e)) + def;
    }
  }
  const int32_t tabs = std::clamp(p.TabCount, 0, kMaxTabStops);
  for (int32_t i = 1; i <= tabs; ++i) {
    const TabStop& t = p.Tabs[static_cast<size_t>(i)];
    if (t.Alignment == 4) {
      if (t.Leader != 0) s += NameAt(RTF_TabLeaderWords, t.Leader);
      s += "\\tb" + std::to_string(t.Position);
    } else {
      if (t.Alignment != 0) s += NameAt(RTF_TabAlignmentWords, t.Alignment);
      if (t.Leader != 0) s += NameAt(RTF_TabLeaderWords, t.Leader);
      s += "\\tx" + std::to_string(t.Position);
    }
  }
  const Shading& sh = p.Shading;
  if (sh.Kind != 0) {
    if (sh.Kind == 1) s += "\\shading" + std::to_string(static_cast<int64_t>(sh.Value) * 500);
    else if (sh.Kind == 2) s += NameAt(RTF_PatternWords, sh.Value);
    if (sh.ForeColor != 0) s += "\\cfpat" + std::to_string(RTF_ColorIndex(sh.ForeColor));
    if (sh.BackColor != 0) s += "\\cbpat" + std::to_string(RTF_ColorIndex(sh.BackColor));
  }
  s += RTF_FontString(st.Font);
  return s;
}

std::string Identification(const Style& st, int32_t flags, bool sheet) {
  if (st.StyleType == 2) {
    std::string s = "\\cs" + std::to_string(st.Number);
    if (sheet) return "\\*" + s;
    return (flags & sflag::CharReset) ? "\\plain" + s : s;
  }
  std::string s = "\\s" + std::to_string(st.Number);
  if (flags & sflag::PageBreak) s = "\\page" + s;
  if (flags & sflag::ParBreak) s = "\\par " + s;
  if (flags & sflag::ParReset) s = "\\pard" + s;
  if (flags & sflag::CharReset) s = "\\plain" + s;
  return s;
}

std::string OneStyle(const Style& st, int32_t flags, bool sheet) {
  std::string s = Identification(st, flags, sheet);
  s += StyleBodyWords(st, st.Par.SpaceBefore, st.Par.SpaceAfter, st.Par.LineSpacing);
  if (!sheet) return s + " ";
  if (st.BasedOn != kNoBasedOn) s += "\\sbasedon" + std::to_string(st.BasedOn);
  if (st.Next >= 0) s += "\\snext" + std::to_string(st.Next);
  return "{" + s + " " + RTF_EscapeText(st.Name) + ";}";
}

// ---- readable descriptions (style editor)

// A length in the unit of measure of the settings (twip, point, inch, centimetre).
std::string LengthText(int32_t twips) {
  int32_t unit = CurrentData.Settings.General[gen::UnitOfMeasure];
  if (unit < 0 || unit > 3) unit = 0;
  static const double kPerUnit[] = {1, 20, 1440, 567};
  static const int kDecimals[] = {0, 2, 3, 3};
  if (twips == 0) return "0";
  const double v = twips / kPerUnit[unit];
  std::string text;
  if (kDecimals[unit] == 0) {
    text = vb::CStr(v);
  } else {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", kDecimals[unit], vb::RoundHalfAway(v, kDecimals[unit]));
    text = buf;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    if (text.empty() || text == "-") text = "0";
  }
  return unit == 2 ? text + "\"" : text + " " + std::string(UnitSuffixes[static_cast<size_t>(unit)]);
}

std::string PointsText(int32_t twips) {
  if (twips == 0) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", vb::RoundHalfAway(twips / 20.0, 2));
  std::string text = buf;
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text + " pt";
}

std::string ColorText(int32_t color) {
  if (color == 0) return "<Auto>";
  int32_t r, g, b;
  SplitColor(color, r, g, b);
  return std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b);
}

// The list line of a border, with blanks where the list has tabs.
std::string BorderLine(const Border& b) {
  if (b.Style == 0) return "None";
  std::string thickness = b.Thickness >= 0 && b.Thickness <= 2 ? NameAt(BorderThicknessNames, b.Thickness)
                                                                 : PointsText(b.Thickness - 3);
  std::string edges;
  static const char kEdge[] = {'L', 'R', 'T', 'B'};
  for (size_t e = 0; e < 4; ++e)
    if (b.Edges[e] != 0) edges += kEdge[e];
  if (edges.empty()) edges = " ";
  return NameAt(BorderStyleNames, b.Style) + " " + thickness + " " + ColorText(b.Color) + " " + edges + " " +
         (b.Empty != 0 ? "Yes" : "No") + " " + PointsText(b.Offset);
}

}  // namespace

// ---------------------------------------------------------------- tables of a run

std::string RTF_FileHeaderString() {
  return BuiltText("RTF_FileHeaderString", [](std::string& s) {
    s = "{\\rtf1\\ansi\\deff" + std::to_string(FontTable.empty() ? 0 : FontTable[0].FontNumber);
    s += RTF_FontTableString();
    s += RTF_ColorTableString();
    s += RTF_StyleString(-1, 0);
  });
}

std::string RTF_FontTableString() {
  return BuiltText("RTF_FontTableString", [](std::string& s) {
    s = "{\\fonttbl";
    s += kCrLf;
    bool first = true;
    for (int32_t i : FontsInUse) {
      if (i < 0 || static_cast<size_t>(i) >= FontTable.size()) continue;
      const SFont& f = FontTable[static_cast<size_t>(i)];
      if (!first) s += kCrLf;
      first = false;
      s += "{\\f" + std::to_string(i) + "\\f" + FamilyWord(f.Family) + "\\fcharset" + std::to_string(f.Charset) + "\\fprq" + std::to_string(f.Pitch) +
           " " + RTF_EscapeText(f.Name) + ";}";
    }
    s += kCrLf;
    s += "}";
  });
}

std::string RTF_ColorTableString() {
  return BuiltText("RTF_ColorTableString", [](std::string& s) {
    s = "{\\colortbl ;";
    s += kCrLf;
    bool first = true;
    for (int32_t c : ColorsInUse) {
      if (!first) s += kCrLf;
      first = false;
      int32_t r, g, b;
      SplitColor(c, r, g, b);
      s += "\\red" + std::to_string(r) + "\\green" + std::to_string(g) + "\\blue" + std::to_string(b) + ";";
    }
    s += kCrLf;
    s += "}";
  });
}

int32_t RTF_ColorIndex(int32_t color) {
  if (color == 0) return 0;
  auto it = std::find(ColorsInUse.begin(), ColorsInUse.end(), color);
  return it == ColorsInUse.end() ? 0 : static_cast<int32_t>(it - ColorsInUse.begin()) + 1;
}

void BuildFontAndColorTables(bool allStyles) {
  RunStep("BuildFontAndColorTables", [allStyles] {
    StylesInUse.clear();
    FontsInUse.clear();
    ColorsInUse.clear();
    for (int32_t i = 1; i <= NumStyles(); ++i)
      if (allStyles || StyleAt(i)->InUse != 0) StylesInUse.push_back(i);
    // Font numbers are given afresh each run: a font no longer in the table
    // leaves its style without a font word. Styles outside the stylesheet are
    // cleared too (the contents levels and a layout's Text style still write
    // text in their font): they take the number of a font the run uses, or none.
    for (int32_t i = 1; i <= NumStyles(); ++i) StyleAt(i)->Font.FontNumber = 0;
    for (int32_t t = 1; t <= NumTableDefs(); ++t)
      for (TableRow& row : TableDefAt(t)->Rows) row.Font.FontNumber = 0;
    // The default font takes the first font of its name; a default font not in
    // the table keeps its stored number.
    bool defaultFound = false;
    const std::string defaultName = FontTable.empty() ? std::string() : FontTable[0].Name;
    const int32_t fonts = std::min<int32_t>(NumFonts, static_cast<int32_t>(FontTable.size()) - 1);
    for (int32_t i = 1; i <= fonts; ++i) {
      const std::string& name = FontTable[static_cast<size_t>(i)].Name;
      bool used = false;
      for (int32_t si : StylesInUse) {
        SFont& f = StyleAt(si)->Font;
        if (cp1252::EqualsNoCase(f.Name, name)) {
          f.FontNumber = static_cast<int16_t>(i);
          used = true;
        }
      }
      if (!defaultFound && !defaultName.empty() && cp1252::EqualsNoCase(defaultName, name)) {
        FontTable[0].FontNumber = static_cast<int16_t>(i);
        defaultFound = true;
        used = true;
      }
      for (int32_t t = 1; t <= NumTableDefs(); ++t) {
        for (TableRow& row : TableDefAt(t)->Rows) {
          if (cp1252::EqualsNoCase(row.Font.Name, name)) {
            row.Font.FontNumber = static_cast<int16_t>(i);
            used = true;
          }
        }
      }
      if (!used) continue;
      FontsInUse.push_back(i);
      for (int32_t si = 1; si <= NumStyles(); ++si) {
        SFont& f = StyleAt(si)->Font;
        if (f.FontNumber == 0 && cp1252::EqualsNoCase(f.Name, name)) f.FontNumber = static_cast<int16_t>(i);
      }
    }
    for (int32_t si : StylesInUse) {
      const Style& st = *StyleAt(si);
      AddColor(st.Font.Color[0]);
      AddColor(st.Par.Shading.ForeColor);
      AddColor(st.Font.Color[1]);
      AddColor(st.Par.Shading.BackColor);
      AddColor(st.Par.Border.Color);
    }
    for (int32_t t = 1; t <= NumTableDefs(); ++t) {
      const TableFormat& def = *TableDefAt(t);
      for (size_t r = 0; r < static_cast<size_t>(kNumTableRegions); ++r) {
        AddColor(def.Shades[r].Shading.ForeColor);
        AddColor(def.Shades[r].Shading.BackColor);
        AddColor(def.Borders[r].Border.Color);
      }
    }
  });
}

std::string RTF_StyleString(int32_t styleNumber, int32_t styleFlags) {
  return BuiltText("RTF_StyleString", [&](std::string& s) {
    const bool sheet = styleNumber == -1;
    std::string styles;
    for (int32_t i : StylesInUse) {
      const Style* st = StyleAt(i);
      if (!st || (!sheet && st->Number != styleNumber)) continue;
      if (sheet && !styles.empty()) styles += kCrLf;
      styles += OneStyle(*st, styleFlags, sheet);
    }
    s = sheet ? "{\\stylesheet" + std::string(kCrLf) + styles + kCrLf + "}" : styles;
  });
}

// The words of a style with other paragraph spacing (table rows); empty when the style is not in use.
std::string RTF_StyleStringWithSpacing(int32_t styleIndex, int32_t flags, const std::array<int32_t, 3>& spacing) {
  return BuiltText("RTF_StyleString", [&](std::string& s) {
    const Style* st = StyleAt(styleIndex);
    if (!st || std::find(StylesInUse.begin(), StylesInUse.end(), styleIndex) == StylesInUse.end()) return;
    s = Identification(*st, flags, false) + StyleBodyWords(*st, spacing[0], spacing[1], spacing[2]) + " ";
  });
}

std::string RTF_FontString(const SFont& f) {
  std::string s;
  if (f.FontNumber != 0) s += "\\f" + std::to_string(f.FontNumber);
  if (f.Size != 0) s += "\\fs" + std::to_string(f.Size);
  if (f.Bold != 0) s += "\\b";
  if (f.Italic != 0) s += "\\i";
  if (f.Underline != 0) s += NameAt(RTF_UnderlineWords, f.Underline);
  if (f.Color[0] != 0) s += "\\cf" + std::to_string(RTF_ColorIndex(f.Color[0]));
  if (f.Color[1] != 0) s += "\\cb" + std::to_string(RTF_ColorIndex(f.Color[1]));
  for (size_t e = 0; e < f.Effects.size(); ++e)
    if (f.Effects[e] != 0) s += NameAt(RTF_EffectWords, static_cast<int64_t>(e));
  return s;
}

std::string RTF_AlignFontAndTextString(int32_t alignment, const SFont& font, const std::string& text,
                                       int32_t flags) {
  std::string s = "{";
  if (flags & runflag::ParBefore) s += "\\par ";
  if (flags & runflag::CharReset) s += "\\plain";
  if (alignment != 0) s += NameAt(RTF_AlignWords, alignment);
  s += RTF_FontString(font);
  if (s.back() != ' ') s += ' ';
  s += text;
  if (flags & runflag::ParAfter) s += "\\par ";
  s += "}";
  return s;
}

std::string RTF_FontAndTextString(const SFont& font, const std::string& text, int32_t flags) {
  return RTF_AlignFontAndTextString(0, font, text, flags);
}

// ---------------------------------------------------------------- the style editor

std::string StyleDescriptionString(const Style& st) {
  return BuiltText("StyleDescriptionString", [&](std::string& out) {
    std::vector<std::string> font, par;
    const SFont& f = st.Font;
    if (!f.Name.empty()) font.push_back(f.Name);
    if (f.Size != 0) font.push_back(vb::CStr(f.Size / 2.0) + " pt");
    if (f.Bold != 0) font.push_back("Bold");
    if (f.Italic != 0) font.push_back("Italic");
    if (f.Underline != 0) font.push_back(NameAt(UnderlineKindNames, f.Underline));
    for (size_t e = 0; e < f.Effects.size(); ++e)
      if (f.Effects[e] != 0) font.push_back(NameAt(EffectNames, static_cast<int64_t>(e)));
    if (f.Color[0] != 0) font.push_back("Color: " + ColorText(f.Color[0]));
    if (!font.empty()) font.front() = "Font: " + font.front();

    const ParStyle& p = st.Par;
    const int32_t indents[] = {p.IndentLeft, p.IndentRight, p.IndentFirst, p.IndentHanging};
    std::string indent;
    for (size_t i = 0; i < 4; ++i)
      if (indents[i] != 0)
        indent += (indent.empty() ? "" : " ") + NameAt(IndentNames, static_cast<int64_t>(i)) + " " +
                  LengthText(indents[i]);
    if (!indent.empty()) par.push_back("Indent: " + indent);
    if (p.LineSpacingRule != 0) {
      std::string ls = "Line Spacing " + NameAt(LineSpacingRuleNames, p.LineSpacingRule);
      if (p.LineSpacingRule > 1) ls += " " + LengthText(p.LineSpacing);
      par.push_back(ls);
    }
    if (p.SpaceBefore != 0 || p.SpaceAfter != 0) {
      std::string sp = "Space";
      if (p.SpaceBefore != 0) sp += " Before " + LengthText(p.SpaceBefore);
      if (p.SpaceAfter != 0) sp += " After " + LengthText(p.SpaceAfter);
      par.push_back(sp);
    }
    for (size_t i = 0; i < 4; ++i)
      if (p.Pagination[i] != 0) par.push_back(NameAt(PaginationNames, static_cast<int64_t>(i)));
    const int32_t tabs = std::clamp(p.TabCount, 0, kMaxTabStops);
    if (tabs > 0) {
      std::string t = "Tabs:";
      for (int32_t i = 1; i <= tabs; ++i) {
        const TabStop& ts = p.Tabs[static_cast<size_t>(i)];
        t += " " + LengthText(ts.Position);
        if (ts.Alignment != 0) t += " (" + NameAt(TabAlignmentNames, ts.Alignment) + ")";
      }
      par.push_back(t);
    }
    if (p.Border.Style != 0) par.push_back("Border: " + BorderLine(p.Border));
    if (p.Shading.Kind == 1) par.push_back("Pattern: " + std::to_string(static_cast<int64_t>(p.Shading.Value) * 5) + "%");
    if (p.Shading.Kind == 2) par.push_back("Pattern: " + NameAt(ShadingPatternNames, p.Shading.Value));

    auto join = [](const std::vector<std::string>& pieces) {
      std::string s;
      for (const std::string& piece : pieces) s += (s.empty() ? "" : ", ") + piece;
      return s;
    };
    if (st.BasedOn != kNoBasedOn) {
      const Style* base = StyleAt(st.BasedOn);
      out = (base ? base->Name : std::string()) + " + ";
    }
    out += join(font);
    if (!font.empty() && !par.empty()) out += ", ";
    out += join(par);
    for (size_t at; (at = out.find(" ,")) != std::string::npos;) out.erase(at, 1);
  });
}

std::string StyleListString(const Style& st, int32_t form) {
  if (form != 0) return st.Name + (st.StyleType == 2 ? " (char)" : " (par)");
  std::string s = "   " + st.Name;
  s[1] = st.StyleType == 2 ? 'c' : static_cast<char>(182);
  return s;
}

std::string RTF_PreviewString(int32_t index) {
  return BuiltText("RTF_PreviewString", [index](std::string& s) {
    if (index == -1) {
      BuildFontAndColorTables(true);
    } else {
      for (int32_t i = 1; i <= NumStyles(); ++i) StyleAt(i)->InUse = i == index ? -1 : 0;
      BuildFontAndColorTables(false);
    }
    s = "{\\rtf1\\ansi\\deff" + std::to_string(FontTable.empty() ? 0 : FontTable[0].FontNumber);
    s += RTF_FontTableString() + RTF_ColorTableString() + RTF_StyleString(-1, 0);
    for (int32_t i = 1; i <= NumStyles(); ++i) {
      if (index != -1 && i != index) continue;
      const Style& st = *StyleAt(i);
      const std::string name = RTF_EscapeText(st.Name);
      s += "\\pard";
      if (st.StyleType == 2) {
        s += "{" + RTF_StyleString(st.Number, 0) + "This is " + name + "}\\par";
      } else {
        s += RTF_StyleString(st.Number, 0) + "This is " + name + ".\\par This is " + name + ".\\par \\par ";
      }
    }
    s += "}";
  });
}

// ---------------------------------------------------------------- escapes and paths

std::string RTF_EscapeText(const std::string& text) {
  if (text.find_first_of("\\{}") == std::string::npos) return text;
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\\' || c == '{' || c == '}') out += '\\';
    out += c;
  }
  return out;
}

std::string RTF_PathString(const std::string& path, int32_t bitmapKind) {
  std::string p = path;
  if (bitmapKind >= 0 && bitmapKind <= 2) {
    const size_t opt = static_cast<size_t>(7 * 3 + bitmapKind);  // UseLongNames of the kind
    const auto& bmp = CurrentData.Settings.Output.BMPOpt;
    if (opt < bmp.size() && bmp[opt] == 0) p = GetShortPath(p);
  }
  // Backslashes doubled, and braces escaped as well: a folder or file name with a
  // brace must not open or close a group of the document.
  p = RTF_EscapeText(p);
  if (p.size() >= 2 && p[1] == ':') p.erase(0, 2);
  return p;
}

}  // namespace kelm
