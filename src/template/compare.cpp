#include "template/compare.h"

#include "core/shell.h"
#include "platform/cp1252.h"

namespace kelm {

namespace {

constexpr int32_t kDiffer = -1;

int32_t D(bool differs) { return differs ? kDiffer : 0; }

bool NoCaseDiffers(const std::string& a, const std::string& b) { return !cp1252::EqualsNoCase(a, b); }

// Element i of a 1-based list, or nullptr when the list is too short.
template <typename T>
const T* RecAt(const std::vector<T>& v, int32_t i) {
  return i >= 0 && static_cast<size_t>(i) < v.size() ? &v[static_cast<size_t>(i)] : nullptr;
}

}  // namespace

int32_t SFontDiffers(const SFont& a, const SFont& b) {
  return D(a.Name != b.Name || a.FontNumber != b.FontNumber || a.Size != b.Size || a.Bold != b.Bold ||
           a.Italic != b.Italic || a.Color != b.Color || a.Effects != b.Effects || a.Underline != b.Underline ||
           a.Pitch != b.Pitch || a.Family != b.Family || a.Charset != b.Charset || a.Spare != b.Spare);
}

int32_t BorderDiffers(const Border& a, const Border& b) {
  return D(a.Style != b.Style || a.Thickness != b.Thickness || a.Color != b.Color || a.Offset != b.Offset ||
           a.Empty != b.Empty || a.Edges != b.Edges);
}

int32_t ShadingDiffers(const Shading& a, const Shading& b) {
  return D(a.Kind != b.Kind || a.Value != b.Value || a.ForeColor != b.ForeColor || a.BackColor != b.BackColor ||
           a.Offset != b.Offset);
}

int32_t TabStopDiffers(const TabStop& a, const TabStop& b) {
  return D(a.Position != b.Position || a.Alignment != b.Alignment || a.Leader != b.Leader);
}

int32_t ParStyleDiffers(const ParStyle& a, const ParStyle& b) {
  if (a.Alignment != b.Alignment || a.IndentLeft != b.IndentLeft || a.IndentRight != b.IndentRight ||
      a.IndentFirst != b.IndentFirst || a.IndentHanging != b.IndentHanging || a.SpaceBefore != b.SpaceBefore ||
      a.SpaceAfter != b.SpaceAfter || a.LineSpacing != b.LineSpacing || a.LineSpacingRule != b.LineSpacingRule ||
      a.Pagination != b.Pagination || a.NoLineNumbers != b.NoLineNumbers || a.NoHyphenation != b.NoHyphenation)
    return kDiffer;
  if (BorderDiffers(a.Border, b.Border) || ShadingDiffers(a.Shading, b.Shading)) return kDiffer;
  if (a.TabCount != b.TabCount) return kDiffer;
  for (int32_t i = 1; i <= std::min(a.TabCount, kMaxTabStops); ++i)
    if (TabStopDiffers(a.Tabs[static_cast<size_t>(i)], b.Tabs[static_cast<size_t>(i)])) return kDiffer;
  return 0;
}

int32_t StyleDiffers(const Style& a, const Style& b) {
  return D(a.Number != b.Number || a.StyleType != b.StyleType || a.Name != b.Name || a.BasedOn != b.BasedOn ||
           a.Next != b.Next || SFontDiffers(a.Font, b.Font) || ParStyleDiffers(a.Par, b.Par) || a.InUse != b.InUse);
}

int32_t PageDiffers(const Page& a, const Page& b) {
  return D(a.Width != b.Width || a.Height != b.Height || a.Spare != b.Spare || a.Orientation != b.Orientation ||
           a.Margins != b.Margins || a.MirrorMargins != b.MirrorMargins || a.DifferentOddEven != b.DifferentOddEven ||
           a.DifferentFirstPage != b.DifferentFirstPage || a.VerticalAlignment != b.VerticalAlignment ||
           a.NumberPages != b.NumberPages || a.PageNumberVPos != b.PageNumberVPos ||
           a.PageNumberHPos != b.PageNumberHPos || a.StartNumber != b.StartNumber);
}

int32_t ColumnsDiffer(const Columns& a, const Columns& b) {
  return D(a.Count != b.Count || a.Spacing != b.Spacing || a.LineBetween != b.LineBetween);
}

int32_t PageLayoutDiffers(const PageLayout& a, const PageLayout& b) {
  return D(a.Name != b.Name || a.Number != b.Number || PageDiffers(a.Page, b.Page) ||
           a.SectionStart != b.SectionStart || a.Styles != b.Styles || a.LineNumbering != b.LineNumbering ||
           ColumnsDiffer(a.Columns, b.Columns));
}

int32_t TableColumnDiffers(const TableColumn& a, const TableColumn& b) {
  return D(a.Name != b.Name || a.Width != b.Width || a.Spare != b.Spare || a.Alignment != b.Alignment);
}

int32_t TableRowDiffers(const TableRow& a, const TableRow& b) {
  return D(a.Alignment != b.Alignment || a.Spacing != b.Spacing || a.LineSpacingRule != b.LineSpacingRule ||
           a.BreakRow != b.BreakRow || SFontDiffers(a.Font, b.Font));
}

int32_t SelectShadingDiffers(const SelectShading& a, const SelectShading& b) {
  return D(a.Region != b.Region || ShadingDiffers(a.Shading, b.Shading));
}

int32_t SelectBorderDiffers(const SelectBorder& a, const SelectBorder& b) {
  return D(a.Region != b.Region || BorderDiffers(a.Border, b.Border));
}

int32_t TableDiffers(const TableFormat& a, const TableFormat& b) {
  if (a.Name != b.Name || a.Number != b.Number || a.Style != b.Style || a.LeftOffset != b.LeftOffset ||
      a.ColumnGap != b.ColumnGap || a.ColumnCount != b.ColumnCount)
    return kDiffer;
  for (int32_t i = 1; i <= std::min(a.ColumnCount, kMaxTableColumns); ++i)
    if (TableColumnDiffers(a.Columns[static_cast<size_t>(i)], b.Columns[static_cast<size_t>(i)])) return kDiffer;
  if (a.HeaderRows != b.HeaderRows || TableRowDiffers(a.Rows[0], b.Rows[0]) || TableRowDiffers(a.Rows[1], b.Rows[1]))
    return kDiffer;
  for (int r = 0; r < kNumTableRegions; ++r)
    if (SelectShadingDiffers(a.Shades[r], b.Shades[r]) || SelectBorderDiffers(a.Borders[r], b.Borders[r]))
      return kDiffer;
  return 0;
}

int32_t IncludeDiffers(const Include& a, const Include& b) {
  if (a.Output != b.Output || a.TestActive != b.TestActive || NoCaseDiffers(a.Test, b.Test)) return kDiffer;
  if (CurrentSettings().General[gen::Confirmations] != 0 && a.Selected != b.Selected) return kDiffer;
  return 0;
}

int32_t EnumerationDiffers(const Enumeration& a, const Enumeration& b) {
  if (a.Enabled != b.Enabled || a.KindName != b.KindName || a.Kind != b.Kind || a.UserFieldName != b.UserFieldName ||
      a.UserFieldIndex != b.UserFieldIndex || a.Count != b.Count)
    return kDiffer;
  for (int32_t i = 1; i <= a.Count; ++i) {
    const std::string *la = RecAt(a.Labels, i), *lb = RecAt(b.Labels, i);
    const int32_t *sa = RecAt(a.Selected, i), *sb = RecAt(b.Selected, i);
    if (!la || !lb || !sa || !sb || *la != *lb || *sa != *sb) return kDiffer;
  }
  return D(a.Spare != b.Spare);
}

int32_t TopicContentDiffers(const TopicContent& a, const TopicContent& b) {
  return D(a.ItemName != b.ItemName || a.Kind != b.Kind || a.Detail != b.Detail || EnumerationDiffers(a.Rows, b.Rows) ||
           a.Texts[0] != b.Texts[0] || a.Texts[1] != b.Texts[1] || a.Styles[0] != b.Styles[0] ||
           a.Styles[1] != b.Styles[1] || IncludeDiffers(a.Include, b.Include));
}

int32_t TopicTemplateDiffers(const TopicTemplate& a, const TopicTemplate& b) {
  if (a.Spare != b.Spare || a.TitleStyle != b.TitleStyle || a.Title != b.Title || a.ContentCount != b.ContentCount)
    return kDiffer;
  for (int32_t i = 1; i <= std::min(a.ContentCount, kMaxTopicContents); ++i)
    if (TopicContentDiffers(a.Contents[static_cast<size_t>(i)], b.Contents[static_cast<size_t>(i)])) return kDiffer;
  return 0;
}

int32_t DocSectionDiffers(const DocSection& a, const DocSection& b) {
  return D(a.Name != b.Name || a.JumpCode != b.JumpCode || a.SectionNumber != b.SectionNumber ||
           IncludeDiffers(a.Include, b.Include) || a.PageLayout != b.PageLayout ||
           EnumerationDiffers(a.Subtopics, b.Subtopics) || a.RTFFile != b.RTFFile ||
           a.DefaultTarget != b.DefaultTarget || TopicTemplateDiffers(a.Topics[0], b.Topics[0]) ||
           TopicTemplateDiffers(a.Topics[1], b.Topics[1]));
}

// A list too short for what its counts say counts as a difference.
int32_t UserFieldListDiffers(const UserField& a, const UserField& b) {
  if (a.Count != b.Count) return kDiffer;
  for (int32_t j = 1; j <= a.Count; ++j) {
    const std::string *na = RecAt(a.Names, j), *nb = RecAt(b.Names, j);
    const int32_t *fa = RecAt(a.Freq, j), *fb = RecAt(b.Freq, j), *ua = RecAt(a.NUV, j), *ub = RecAt(b.NUV, j);
    const auto *va = RecAt(a.Values, j), *vb = RecAt(b.Values, j);
    if (!na || !nb || !fa || !fb || !ua || !ub || *na != *nb || *fa != *fb || *ua != *ub) return kDiffer;
    for (int32_t i = 1; i <= *ua; ++i) {
      const std::string* xa = va ? RecAt(*va, i) : nullptr;
      const std::string* xb = vb ? RecAt(*vb, i) : nullptr;
      if (!xa || !xb || *xa != *xb) return kDiffer;
    }
  }
  return 0;
}

int32_t UserFieldOptionsDiffer(const UserFieldOptions& a, const UserFieldOptions& b) {
  return D(a.UseBlock != b.UseBlock || a.BlockPlacement != b.BlockPlacement || a.InsertMode != b.InsertMode ||
           a.BlockTags != b.BlockTags || a.LookIn != b.LookIn || a.FieldEnd != b.FieldEnd ||
           a.MinFrequency != b.MinFrequency || a.CaptureComments != b.CaptureComments || a.SearchMode != b.SearchMode ||
           a.FieldEndSymbol != b.FieldEndSymbol || a.FieldNameDelimiters != b.FieldNameDelimiters ||
           a.SkipPrefixes != b.SkipPrefixes || a.PatternMatching != b.PatternMatching);
}

int32_t OptionsDiffer(const Settings& a, const Settings& b) {
  const OutputOptions &x = a.Output, &y = b.Output;
  if (x.Defaults != y.Defaults || x.Processing != y.Processing || x.AutoJumps != y.AutoJumps ||
      x.AnalysisParameters != y.AnalysisParameters || a.RunState[runstate::VBVersionSlot] != b.RunState[runstate::VBVersionSlot])
    return kDiffer;
  if (x.HPJFlags != y.HPJFlags || x.HPJText != y.HPJText || x.Contents != y.Contents) return kDiffer;
  // Bitmap file names and prefixes name files, which differ by the case of a letter.
  if (x.ContentsBMP != y.ContentsBMP) return kDiffer;
  for (size_t k = 0; k < 3; ++k) {
    for (size_t key = 0; key <= 7; ++key)
      if (x.BMPOpt[key * 3 + k] != y.BMPOpt[key * 3 + k]) return kDiffer;
    if (x.FilePrefix[k] != y.FilePrefix[k]) return kDiffer;
  }
  const UserFieldOptions &u = a.UserFieldOpts, &v = b.UserFieldOpts;
  if (u.UseBlock != v.UseBlock || u.BlockPlacement != v.BlockPlacement || u.InsertMode != v.InsertMode ||
      u.BlockTags != v.BlockTags || u.LookIn != v.LookIn || u.FieldEnd != v.FieldEnd ||
      u.MinFrequency != v.MinFrequency || u.CaptureComments != v.CaptureComments || u.SearchMode != v.SearchMode ||
      u.FieldEndSymbol != v.FieldEndSymbol || u.FieldNameDelimiters != v.FieldNameDelimiters)
    return kDiffer;
  for (size_t i = 0; i <= 3; ++i)
    if (a.Paths[i] != b.Paths[i]) return kDiffer;
  return 0;
}

}  // namespace kelm
