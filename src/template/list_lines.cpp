// List-box lines of borders, tab stops, table columns and table shadings, and
// the text forms of a colour.
#include "template/list_lines.h"

#include <vector>

#include "core/errhandl.h"
#include "platform/cp1252.h"
#include "platform/syscolors.h"
#include "platform/vbrt.h"
#include "template/units.h"
#include "template/vocabulary.h"

namespace kelm {

namespace {

constexpr int32_t kToLine = 0, kFromLine = 1;
constexpr char kTab = '\t';
constexpr int32_t kPercentPerValue = 5;
constexpr int32_t kSpecifiedThickness = 3;  // Thickness codes from 3 on: a width of code - 3 twips
constexpr char kEdgeLetters[] = "LRTB";
constexpr const char* kAutoText = "<Auto>";

// The fields of a read line: the line gets a tab appended and gives every field
// that has a tab behind it.
std::vector<std::string> ListFields(std::string line) {
  line += kTab;
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t tab = line.find(kTab); tab != std::string::npos; tab = line.find(kTab, from)) {
    out.push_back(line.substr(from, tab - from));
    from = tab + 1;
  }
  return out;
}

// The entry of names matching text without regard to case; -1 when none does.
template <size_t N>
int32_t FindName(const std::array<Names, N>& names, const std::string& text) {
  for (size_t i = 0; i < N; ++i)
    if (cp1252::EqualsNoCase(names[i], text)) return static_cast<int32_t>(i);
  return -1;
}

// The name of code in names; "" when the code has none.
template <size_t N>
std::string ListNameOf(const std::array<Names, N>& names, int32_t code) {
  return (code >= 0 && static_cast<size_t>(code) < N) ? std::string(names[static_cast<size_t>(code)]) : std::string();
}

template <size_t N>
void ReadName(const std::array<Names, N>& names, const std::string& text, int32_t& field) {
  int32_t i = FindName(names, text);
  if (i >= 0) field = i;
}

std::string ColorListText(int32_t color) {
  std::string text;
  GetPut_ColorToString(colortext::Text, text, color);
  return text;
}

void ReadColor(const std::string& text, int32_t& color) {
  std::string t = text;
  GetPut_ColorToString(colortext::Read, t, color);
}

std::string Join(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += kTab;
    line += fields[i];
  }
  return line;
}

}  // namespace

void GetPut_BorderToString(int32_t action, std::string& line, Border& border) {
  Steps steps("GetPut_BorderToString");
  if (action == kToLine) {
    if (border.Style == 0) {
      steps.Run([&] { line = std::string(BorderStyleNames[0]); });
      return;
    }
    std::vector<std::string> f;
    steps.Run([&] { f.push_back(ListNameOf(BorderStyleNames, border.Style)); }) &&
        steps.Run([&] {
          f.push_back(border.Thickness >= 0 && border.Thickness < kSpecifiedThickness
                          ? ListNameOf(BorderThicknessNames, border.Thickness)
                          : UMString(border.Thickness - kSpecifiedThickness, unit::Point));
        }) &&
        steps.Run([&] { f.push_back(ColorListText(border.Color)); }) && steps.Run([&] {
          std::string edges;
          for (size_t i = 0; i < border.Edges.size(); ++i)
            if (border.Edges[i] != 0) edges += kEdgeLetters[i];
          f.push_back(edges.empty() ? " " : edges);
        }) &&
        steps.Run([&] { f.push_back(border.Empty != 0 ? "Yes" : "No"); }) &&
        steps.Run([&] { f.push_back(UMString(border.Offset, unit::Point)); });
    line = Join(f);
  } else if (action == kFromLine) {
    std::string text = line;
    size_t colon = text.find(':');
    if (colon != std::string::npos) text = colon + 2 <= text.size() ? text.substr(colon + 2) : std::string();
    std::vector<std::string> f = ListFields(text);
    auto has = [&](size_t i) { return i < f.size(); };
    if (!has(0) || !steps.Run([&] { ReadName(BorderStyleNames, f[0], border.Style); })) return;
    if (!has(1) || !steps.Run([&] {
          int32_t t = FindName(BorderThicknessNames, f[1]);
          border.Thickness = t >= 0 ? t : UMValue(f[1], unit::kSetting) + kSpecifiedThickness;
        }))
      return;
    if (!has(2) || !steps.Run([&] { ReadColor(f[2], border.Color); })) return;
    if (!has(3) || !steps.Run([&] {
          border.EdgeCount = 0;
          for (size_t i = 0; i < border.Edges.size(); ++i) {
            border.Edges[i] = cp1252::FindNoCase(f[3], std::string(1, kEdgeLetters[i])) != std::string::npos ? 1 : 0;
            border.EdgeCount += border.Edges[i];
          }
        }))
      return;
    if (!has(4) || !steps.Run([&] { border.Empty = cp1252::EqualsNoCase(f[4], "Yes") ? 1 : 0; })) return;
    if (has(5)) steps.Run([&] { border.Offset = UMValue(f[5], unit::kSetting); });
  }
}

void GetPut_TabStopToString(int32_t action, std::string& line, TabStop& tab) {
  Steps steps("GetPut_TabStopToString");
  if (action == kToLine) {
    std::vector<std::string> f;
    steps.Run([&] {
      std::string pos = UMString(tab.Position, unit::kSetting);
      if (!pos.empty() && pos[0] == '.') pos.insert(0, "0");
      f.push_back(pos);
    }) && steps.Run([&] { f.push_back(ListNameOf(TabAlignmentNames, tab.Alignment)); }) &&
        steps.Run([&] { f.push_back(ListNameOf(TabLeaderNames, tab.Leader)); });
    line = Join(f);
  } else if (action == kFromLine) {
    std::vector<std::string> f = ListFields(line);
    if (f.size() > 0 && steps.Run([&] { tab.Position = UMValue(f[0], unit::kSetting); }) && f.size() > 1 &&
        steps.Run([&] { ReadName(TabAlignmentNames, f[1], tab.Alignment); }) && f.size() > 2)
      steps.Run([&] { ReadName(TabLeaderNames, f[2], tab.Leader); });
  }
}

void GetPut_ColumnToString(int32_t action, std::string& line, TableColumn& column) {
  Steps steps("GetPut_ColumnToString");
  if (action == kToLine) {
    std::string text;
    steps.Run([&] { text = column.Name + kTab; }) &&
        steps.Run([&] { text += UMString(column.Width, unit::kSetting) + kTab; }) &&
        steps.Run([&] { text += ListNameOf(ParAlignmentNames, column.Alignment) + kTab; });
    line = text;
  } else if (action == kFromLine) {
    std::vector<std::string> f = ListFields(line);
    // The name field is not read back: a column keeps its name.
    if (f.size() > 1 && steps.Run([&] { column.Width = UMValue(f[1], unit::kSetting); }) && f.size() > 2)
      steps.Run([&] { ReadName(ParAlignmentNames, f[2], column.Alignment); });
  }
}

void GetPut_SelectShadingToString(int32_t action, std::string& line, SelectShading& shading) {
  Steps steps("GetPut_SelectShadingToString");
  Shading& s = shading.Shading;
  if (action == kToLine) {
    std::vector<std::string> f;
    steps.Run([&] { f.push_back(ListNameOf(TableRegionNames, shading.Region)); }) && steps.Run([&] {
      if (s.Kind == 1) {
        f.push_back(vb::CStr(s.Value * kPercentPerValue) + "%");
      } else if (s.Kind == 2) {
        f.push_back(ListNameOf(ShadingPatternNames, s.Value));
      } else {
        f.push_back("None");
      }
    }) && ((s.Kind != 1 && s.Kind != 2) || (steps.Run([&] { f.push_back(ColorListText(s.ForeColor)); }) &&
                                           steps.Run([&] { f.push_back(ColorListText(s.BackColor)); })));
    line = Join(f);
  } else if (action == kFromLine) {
    std::vector<std::string> f = ListFields(line);
    if (f.empty() || !steps.Run([&] { ReadName(TableRegionNames, f[0], shading.Region); })) return;
    if (f.size() < 2 || !steps.Run([&] {
          if (cp1252::EqualsNoCase(f[1], "None")) {
            s.Kind = 0;
          } else if (double n = vb::Val(f[1]); n != 0) {
            s.Kind = 1;
            s.Value = vb::CLngSat(n / kPercentPerValue);
          } else if (int32_t p = FindName(ShadingPatternNames, f[1]); p >= 0) {
            s.Kind = 2;
            s.Value = p;
          }
        }))
      return;
    if (f.size() > 2 && steps.Run([&] { ReadColor(f[2], s.ForeColor); }) && f.size() > 3)
      steps.Run([&] { ReadColor(f[3], s.BackColor); });
  }
}

void GetPut_ColorToString(int32_t mode, std::string& text, int32_t& color) {
  if (mode == colortext::Text || mode == colortext::RtfEntry) {
    if (mode == colortext::Text && color == 0) {
      text = kAutoText;
      return;
    }
    int32_t c = platform::ResolveColor(color);
    std::string r = vb::CStr(c % 256), g = vb::CStr(c / 256 % 256), b = vb::CStr(c / 65536 % 256);
    text = mode == colortext::Text ? r + "," + g + "," + b : "\\red" + r + "\\green" + g + "\\blue" + b + ";";
  } else if (mode == colortext::Read) {
    // Failures of reading are ignored: the colour then stays as it was.
    if (cp1252::EqualsNoCase(text, kAutoText)) {
      color = 0;
      return;
    }
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t comma = text.find(','); comma != std::string::npos; comma = text.find(',', from)) {
      parts.push_back(text.substr(from, comma - from));
      from = comma + 1;
    }
    parts.push_back(text.substr(from));
    if (parts.size() < 3) return;
    int32_t rgb[3];
    for (size_t i = 0; i < 3; ++i) {
      double v = vb::Val(parts[i]);
      rgb[i] = v > 255 ? 255 : v < 0 ? 0 : vb::CLngSat(v);
    }
    color = rgb[0] + 256 * rgb[1] + 65536 * rgb[2];
  }
}

}  // namespace kelm
