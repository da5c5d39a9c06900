// Converters of the format records (styles, page layouts, table definitions and
// the records nested in them).
#include "template/fonttable.h"
#include "platform/cp1252.h"
#include "template/converter_io.h"
#include "template/converters.h"

namespace kelm {

using conv::Convert;
using conv::In;
using conv::Out;

namespace {

// ---------------------------------------------------------------- SFont

// A font's line: 17 cells, or 20 with the three effects of their own.
constexpr int64_t kFontCells = 17;
constexpr int64_t kFontCellsWithEffects = 20;

// Cells 18 to 20 hold Outline, SmallCaps and AllCaps; they are written only
// when one of those differs from Hidden, so every other font keeps its line of
// 17 cells. Lines of 17 cells give those three effects the value of Hidden (cell 12).
bool WriteFont(const SFont& f, bool alwaysName, std::string& text) {
  Out o("SFontString");
  o.Step([&] {
    bool isDefault = !alwaysName && cp1252::EqualsNoCase(f.Name, DefaultFont().Name);
    o.Text(isDefault ? std::string() : f.Name);
    o.Num(f.FontNumber);
    o.Num(f.Size);
    o.Num(f.Bold);
    o.Num(f.Italic);
    o.Num(f.Color[0]);
    o.Num(f.Color[1]);
    for (int e = 0; e <= 3; ++e) o.Num(f.Effects[e]);
    o.Num(f.Effects[7]);
    o.Num(f.Underline);
    o.Num(f.Pitch);
    o.Num(f.Family);
    o.Num(f.Charset);
    o.Num(f.Spare);
    if (f.Effects[4] != f.Effects[7] || f.Effects[5] != f.Effects[7] || f.Effects[6] != f.Effects[7])
      for (int e = 4; e <= 6; ++e) o.Num(f.Effects[e]);
  });
  return o.Finish(text);
}

bool ReadFont(const std::string& text, SFont& f) {
  In in("SFontString", text);
  in.Step([&] {
    f.Name = CellText(in.Cell(1));
    if (f.Name.empty()) f.Name = DefaultFont().Name;
  });
  in.Int(2, f.FontNumber) && in.Int(3, f.Size) && in.Int(4, f.Bold) && in.Int(5, f.Italic) && in.Long(6, f.Color[0]) &&
      in.Long(7, f.Color[1]);
  for (int e = 0; e <= 3 && in.ok(); ++e) in.Int(8 + e, f.Effects[e]);
  in.Step([&] {
    int16_t hidden = CellInt(in.Cell(12));
    for (int e = 4; e <= 7; ++e) f.Effects[e] = hidden;
  });
  in.Int(13, f.Underline) && in.Int(14, f.Pitch) && in.Int(15, f.Family) && in.Int(16, f.Charset) &&
      in.Int(17, f.Spare);
  for (int e = 4; e <= 6 && in.ok(); ++e)
    if (in.NumCells() >= 14 + e) in.Int(14 + e, f.Effects[e]);
  in.Holds(in.NumCells() > kFontCells ? kFontCellsWithEffects : kFontCells);
  return in.ok();
}

// ---------------------------------------------------------------- paragraph parts

bool WriteBorder(const Border& b, std::string& text) {
  Out o("BorderString");
  o.Step([&] {
    o.Num(b.Style);
    o.Num(b.Thickness);
    o.Num(b.Color);
    o.Num(b.Offset);
    o.Num(b.Empty);
    for (int32_t e : b.Edges) o.Num(e);
  });
  return o.Finish(text);
}

bool ReadBorder(const std::string& text, Border& b) {
  In in("BorderString", text);
  in.Long(1, b.Style) && in.Long(2, b.Thickness) && in.Long(3, b.Color) && in.Long(4, b.Offset) && in.Long(5, b.Empty);
  for (int e = 0; e <= 3 && in.ok(); ++e) in.Long(6 + e, b.Edges[e]);
  in.Step([&] {
    int64_t sum = 0;
    for (int32_t e : b.Edges) sum += e;
    b.EdgeCount = static_cast<int32_t>(sum);
  });
  in.Holds(9);
  return in.ok();
}

bool WriteShading(const Shading& s, std::string& text) {
  Out o("ShadingString");
  o.Step([&] {
    o.Num(s.Kind);
    o.Num(s.Value);
    o.Num(s.ForeColor);
    o.Num(s.BackColor);
    o.Num(s.Offset[0]);
    o.Num(s.Offset[1]);
  });
  return o.Finish(text);
}

bool ReadShading(const std::string& text, Shading& s) {
  In in("ShadingString", text);
  in.Long(1, s.Kind) && in.Long(2, s.Value) && in.Long(3, s.ForeColor) && in.Long(4, s.BackColor) &&
      in.Long(5, s.Offset[0]) && in.Long(6, s.Offset[1]);
  in.Holds(6);
  return in.ok();
}

bool WriteTabStop(const TabStop& t, std::string& text) {
  Out o("TabStopString");
  o.Step([&] {
    o.Num(t.Position);
    o.Num(t.Alignment);
    o.Num(t.Leader);
  });
  return o.Finish(text);
}

bool ReadTabStop(const std::string& text, TabStop& t) {
  In in("TabStopString", text);
  in.Long(1, t.Position) && in.Long(2, t.Alignment) && in.Long(3, t.Leader);
  in.Holds(3);
  return in.ok();
}

bool WriteParStyle(const ParStyle& p, std::string& text) {
  Out o("ParStyleString");
  int32_t count = p.TabCount;
  o.Step([&] {
    for (int32_t v : {p.Alignment, p.IndentLeft, p.IndentRight, p.IndentFirst, p.IndentHanging, p.SpaceBefore,
                      p.SpaceAfter, p.LineSpacing, p.LineSpacingRule})
      o.Num(v);
    for (int32_t v : p.Pagination) o.Num(v);
    o.Num(p.NoLineNumbers);
    o.Num(p.NoHyphenation);
  });
  o.Nested([&](std::string& t) { return WriteBorder(p.Border, t); });
  o.Nested([&](std::string& t) { return WriteShading(p.Shading, t); });
  o.Step([&] {
    count = std::clamp(p.TabCount, 0, kMaxTabStops);
    o.Num(count);
    if (count != p.TabCount) In::ReportCount("Tab stop count", p.TabCount, 0, kMaxTabStops);
  });
  for (int32_t i = 1; i <= count && o.ok(); ++i) o.Nested([&](std::string& t) { return WriteTabStop(p.Tabs[i], t); });
  return o.Finish(text);
}

bool ReadParStyle(const std::string& text, ParStyle& p) {
  In in("ParStyleString", text);
  int32_t* fields[] = {&p.Alignment,     &p.IndentLeft,    &p.IndentRight,   &p.IndentFirst,     &p.IndentHanging,
                       &p.SpaceBefore,   &p.SpaceAfter,    &p.LineSpacing,   &p.LineSpacingRule, &p.Pagination[0],
                       &p.Pagination[1], &p.Pagination[2], &p.Pagination[3], &p.NoLineNumbers,   &p.NoHyphenation};
  for (int i = 0; i < 15 && in.ok(); ++i) in.Long(i + 1, *fields[i]);
  in.Nested(16, [&](const std::string& t) { return ReadBorder(t, p.Border); }) &&
      in.Nested(17, [&](const std::string& t) { return ReadShading(t, p.Shading); }) &&
      in.Count(18, p.TabCount, 0, kMaxTabStops, "Tab stop count");
  for (int32_t i = 1; i <= p.TabCount && in.ok(); ++i)
    in.Nested(18 + i, [&](const std::string& t) { return ReadTabStop(t, p.Tabs[i]); });
  in.Holds(18 + int64_t{p.TabCount});
  return in.ok();
}

// ---------------------------------------------------------------- page layouts

bool WritePage(const Page& pg, std::string& text) {
  Out o("PageString");
  o.Step([&] {
    o.Num(pg.Width);
    o.Num(pg.Height);
    o.Num(pg.Orientation);
    for (int m = 0; m <= 4; ++m) o.Num(pg.Margins[m]);
    o.Num(pg.Margins[4]);
    o.Num(pg.Margins[5]);
    o.Num(pg.Margins[6]);
    for (int32_t v : {pg.MirrorMargins, pg.DifferentOddEven, pg.DifferentFirstPage, pg.VerticalAlignment,
                      pg.NumberPages, pg.PageNumberVPos, pg.PageNumberHPos, pg.StartNumber})
      o.Num(v);
  });
  return o.Finish(text);
}

bool ReadPage(const std::string& text, Page& pg) {
  In in("PageString", text);
  int32_t* fields[] = {
      &pg.Width,       &pg.Height,         &pg.Orientation,      &pg.Margins[0],         &pg.Margins[1],
      &pg.Margins[2],  &pg.Margins[3],     &pg.Margins[4],       &pg.Margins[4],         &pg.Margins[5],
      &pg.Margins[6],  &pg.MirrorMargins,  &pg.DifferentOddEven, &pg.DifferentFirstPage, &pg.VerticalAlignment,
      &pg.NumberPages, &pg.PageNumberVPos, &pg.PageNumberHPos,   &pg.StartNumber};
  for (int i = 0; i < 19 && in.ok(); ++i) in.Long(i + 1, *fields[i]);
  in.Holds(19);
  return in.ok();
}

bool WriteColumns(const Columns& c, std::string& text) {
  Out o("ColumnsString");
  o.Step([&] {
    o.Num(c.Count);
    o.Num(c.Spacing);
    o.Num(c.LineBetween);
  });
  return o.Finish(text);
}

bool ReadColumns(const std::string& text, Columns& c) {
  In in("ColumnsString", text);
  in.Long(1, c.Count) && in.Long(2, c.Spacing) && in.Long(3, c.LineBetween);
  in.Holds(3);
  return in.ok();
}

// ---------------------------------------------------------------- table definitions

bool WriteTableColumn(const TableColumn& c, std::string& text) {
  Out o("TableColumnString");
  o.Step([&] {
    o.Text(c.Name);
    o.Num(c.Width);
    o.Num(c.Spare);
    o.Num(c.Alignment);
  });
  return o.Finish(text);
}

bool ReadTableColumn(const std::string& text, TableColumn& c) {
  In in("TableColumnString", text);
  in.Text(1, c.Name) && in.Long(2, c.Width) && in.Long(3, c.Spare) && in.Long(4, c.Alignment);
  in.Holds(4);
  return in.ok();
}

bool WriteTableRow(const TableRow& r, std::string& text) {
  Out o("TableRowString");
  o.Step([&] {
    o.Num(r.Alignment);
    for (int32_t v : r.Spacing) o.Num(v);
    o.Num(r.LineSpacingRule);
    o.Num(r.BreakRow);
  });
  o.Nested([&](std::string& t) { return WriteFont(r.Font, false, t); });
  return o.Finish(text);
}

bool ReadTableRow(const std::string& text, TableRow& r) {
  In in("TableRowString", text);
  in.Long(1, r.Alignment) && in.Long(2, r.Spacing[0]) && in.Long(3, r.Spacing[1]) && in.Long(4, r.Spacing[2]) &&
      in.Long(5, r.LineSpacingRule) && in.Long(6, r.BreakRow) &&
      in.Nested(7, [&](const std::string& t) { return ReadFont(t, r.Font); });
  in.Holds(7);
  return in.ok();
}

bool WriteSelectShading(const SelectShading& s, std::string& text) {
  Out o("SelectShadingString");
  o.Step([&] { o.Num(s.Region); });
  o.Nested([&](std::string& t) { return WriteShading(s.Shading, t); });
  return o.Finish(text);
}

bool ReadSelectShading(const std::string& text, SelectShading& s) {
  In in("SelectShadingString", text);
  in.Long(1, s.Region) && in.Nested(2, [&](const std::string& t) { return ReadShading(t, s.Shading); });
  in.Holds(2);
  return in.ok();
}

bool WriteSelectBorder(const SelectBorder& b, std::string& text) {
  Out o("SelectBorderString");
  o.Step([&] { o.Num(b.Region); });
  o.Nested([&](std::string& t) { return WriteBorder(b.Border, t); });
  return o.Finish(text);
}

bool ReadSelectBorder(const std::string& text, SelectBorder& b) {
  In in("SelectBorderString", text);
  in.Long(1, b.Region) && in.Nested(2, [&](const std::string& t) { return ReadBorder(t, b.Border); });
  in.Holds(2);
  return in.ok();
}

// Shadings and borders are stored for exactly the regions that have one, each
// under its own region number, and the counts written are the numbers stored.
bool WriteTable(const TableFormat& tf, std::string& text) {
  Out o("TableFormatString");
  int32_t columns = tf.ColumnCount;
  o.Step([&] {
    o.Text(tf.Name);
    o.Num(tf.Number);
    o.Num(tf.Style);
    o.Num(tf.LeftOffset);
    o.Num(tf.ColumnGap);
    o.Num(tf.HeaderRows);
  });
  for (int r = 0; r <= 1; ++r) o.Nested([&](std::string& t) { return WriteTableRow(tf.Rows[r], t); });
  int32_t shades = 0, borders = 0;
  for (int r = 0; r < kNumTableRegions; ++r) {
    if (tf.Shades[r].Shading.Kind != 0) ++shades;
    if (tf.Borders[r].Border.Style != 0) ++borders;
  }
  o.Step([&] { o.Num(shades); });
  for (int r = 0; r < kNumTableRegions && o.ok(); ++r) {
    if (tf.Shades[r].Shading.Kind == 0) continue;
    SelectShading s = tf.Shades[r];
    s.Region = r;
    o.Nested([&](std::string& t) { return WriteSelectShading(s, t); });
  }
  o.Step([&] { o.Num(borders); });
  for (int r = 0; r < kNumTableRegions && o.ok(); ++r) {
    if (tf.Borders[r].Border.Style == 0) continue;
    SelectBorder b = tf.Borders[r];
    b.Region = r;
    o.Nested([&](std::string& t) { return WriteSelectBorder(b, t); });
  }
  o.Step([&] {
    columns = std::clamp(tf.ColumnCount, 0, kMaxTableColumns);
    o.Num(columns);
    if (columns != tf.ColumnCount) In::ReportCount("Column count", tf.ColumnCount, 0, kMaxTableColumns);
  });
  for (int32_t i = 1; i <= columns && o.ok(); ++i)
    o.Nested([&](std::string& t) { return WriteTableColumn(tf.Columns[i], t); });
  return o.Finish(text);
}

bool ReadTable(const std::string& text, TableFormat& tf) {
  In in("TableFormatString", text);
  int32_t s = 0, b = 0;
  in.Text(1, tf.Name) && in.Long(2, tf.Number) && in.Long(3, tf.Style) && in.Long(4, tf.LeftOffset) &&
      in.Long(5, tf.ColumnGap) && in.Long(6, tf.HeaderRows) &&
      in.Nested(7, [&](const std::string& t) { return ReadTableRow(t, tf.Rows[0]); }) &&
      in.Nested(8, [&](const std::string& t) { return ReadTableRow(t, tf.Rows[1]); }) &&
      in.Count(9, s, 0, std::max(0, in.NumCells() - 9), "Shading count");
  in.Step([&] {
    tf.ShadeCount = s;
    for (auto& sh : tf.Shades) sh = SelectShading{};
  });
  for (int32_t i = 1; i <= s && in.ok(); ++i) {
    SelectShading one;
    if (in.Nested(9 + i, [&](const std::string& t) { return ReadSelectShading(t, one); }) && one.Region >= 0 &&
        one.Region < kNumTableRegions)
      tf.Shades[static_cast<size_t>(one.Region)] = one;
  }
  in.Count(10 + s, b, 0, std::max(0, in.NumCells() - 10 - s), "Border count") && in.Step([&] {
    tf.BorderCount = b;
    for (auto& bo : tf.Borders) bo = SelectBorder{};
    for (int r = 0; r < kNumTableRegions; ++r) tf.Shades[r].Region = tf.Borders[r].Region = r;
  });
  for (int32_t i = 1; i <= b && in.ok(); ++i) {
    SelectBorder one;
    if (in.Nested(10 + s + i, [&](const std::string& t) { return ReadSelectBorder(t, one); }) && one.Region >= 0 &&
        one.Region < kNumTableRegions)
      tf.Borders[static_cast<size_t>(one.Region)] = one;
  }
  in.Count(11 + s + b, tf.ColumnCount, 0, kMaxTableColumns, "Column count");
  for (int32_t i = 1; i <= tf.ColumnCount && in.ok(); ++i)
    in.Nested(11 + s + b + i, [&](const std::string& t) { return ReadTableColumn(t, tf.Columns[i]); });
  in.Holds(11 + int64_t{s} + b + tf.ColumnCount);
  return in.ok();
}

}  // namespace

bool WriteStyle(const Style& s, std::string& text) {
  Out o("StyleString");
  o.Step([&] {
    o.Num(s.Number);
    o.Num(s.StyleType);
    o.Text(s.Name);
    o.Num(s.BasedOn);
    o.Num(s.Next);
  });
  o.Nested([&](std::string& t) { return WriteFont(s.Font, false, t); });
  o.Nested([&](std::string& t) { return WriteParStyle(s.Par, t); });
  o.Step([&] { o.Num(s.InUse); });
  return o.Finish(text);
}

bool ReadStyle(const std::string& text, Style& s) {
  In in("StyleString", text);
  in.Long(1, s.Number) && in.Long(2, s.StyleType) && in.Text(3, s.Name) && in.Long(4, s.BasedOn) &&
      in.Long(5, s.Next) && in.Nested(6, [&](const std::string& t) { return ReadFont(t, s.Font); }) &&
      in.Nested(7, [&](const std::string& t) { return ReadParStyle(t, s.Par); }) && in.Long(8, s.InUse);
  in.Holds(8);
  return in.ok();
}

bool WriteSFont(const SFont& rec, bool alwaysName, std::string& text) { return WriteFont(rec, alwaysName, text); }
bool ReadSFont(const std::string& text, SFont& rec) { return ReadFont(text, rec); }

bool WritePageLayout(const PageLayout& pl, std::string& text) {
  Out o("PageLayoutString");
  o.Step([&] {
    o.Text(pl.Name);
    o.Num(pl.Number);
  });
  o.Nested([&](std::string& t) { return WritePage(pl.Page, t); });
  o.Step([&] {
    o.Num(pl.SectionStart);
    for (int32_t v : pl.Styles) o.Num(v);
    for (int32_t v : pl.LineNumbering) o.Num(v);
  });
  o.Nested([&](std::string& t) { return WriteColumns(pl.Columns, t); });
  return o.Finish(text);
}

bool ReadPageLayout(const std::string& text, PageLayout& pl) {
  In in("PageLayoutString", text);
  in.Text(1, pl.Name) && in.Long(2, pl.Number) &&
      in.Nested(3, [&](const std::string& t) { return ReadPage(t, pl.Page); }) && in.Long(4, pl.SectionStart);
  for (int i = 0; i < 3 && in.ok(); ++i) in.Long(5 + i, pl.Styles[i]);
  for (int i = 0; i < 5 && in.ok(); ++i) in.Long(8 + i, pl.LineNumbering[i]);
  in.Nested(13, [&](const std::string& t) { return ReadColumns(t, pl.Columns); });
  in.Holds(13);
  return in.ok();
}

bool WriteTableFormat(const TableFormat& rec, std::string& text) { return WriteTable(rec, text); }
bool ReadTableFormat(const std::string& text, TableFormat& rec) { return ReadTable(text, rec); }

std::string StyleString(int direction, Style& rec, const std::string& text) {
  return Convert(direction, rec, text, WriteStyle, ReadStyle);
}
std::string SFontString(int direction, SFont& rec, const std::string& text, bool alwaysName) {
  return Convert(
      direction, rec, text, [alwaysName](const SFont& f, std::string& t) { return WriteFont(f, alwaysName, t); },
      ReadFont);
}
std::string ParStyleString(int direction, ParStyle& rec, const std::string& text) {
  return Convert(direction, rec, text, WriteParStyle, ReadParStyle);
}
std::string BorderString(int direction, Border& rec, const std::string& text) {
  return Convert(direction, rec, text, WriteBorder, ReadBorder);
}
std::string ShadingString(int direction, Shading& rec, const std::string& text) {
  return Convert(direction, rec, text, WriteShading, ReadShading);
}
std::string TabStopString(int direction, TabStop& rec, const std::string& text) {
  return Convert(direction, rec, text, WriteTabStop, ReadTabStop);
}
std::string PageLayoutString(int direction, PageLayout& rec, const std::string& text) {
  return Convert(direction, rec, text, WritePageLayout, ReadPageLayout);
}
std::string PageString(int direction, Page& rec, const std::string& text) {
  return Convert(direction, rec, text, WritePage, ReadPage);
}
std::string ColumnsString(int direction, Columns& rec, const std::string& text) {
  return Convert(direction, rec, text, WriteColumns, ReadColumns);
}
std::string TableFormatString(int direction, TableFormat& rec, const std::string& text) {
  return Convert(direction, rec, text, WriteTable, ReadTable);
}
std::string TableColumnString(int direction, TableColumn& rec, const std::string& text) {
  return Convert(direction, rec, text, WriteTableColumn, ReadTableColumn);
}
std::string TableRowString(int direction, TableRow& rec, const std::string& text) {
  return Convert(direction, rec, text, WriteTableRow, ReadTableRow);
}
std::string SelectShadingString(int direction, SelectShading& rec, const std::string& text) {
  return Convert(direction, rec, text, WriteSelectShading, ReadSelectShading);
}
std::string SelectBorderString(int direction, SelectBorder& rec, const std::string& text) {
  return Convert(direction, rec, text, WriteSelectBorder, ReadSelectBorder);
}

}  // namespace kelm
