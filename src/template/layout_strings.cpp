// Converters of the document-layout records (sections, topics, content items,
// enumerations, inclusion criteria, output files).
#include "core/shell.h"
#include "core/utility.h"
#include "template/converter_io.h"
#include "template/converters.h"
#include "template/vocabulary.h"

namespace kelm {

using conv::Convert;
using conv::In;
using conv::Out;

namespace {

bool ConfirmationsOn() { return CurrentSettings().General[gen::Confirmations] != 0; }

// The label or selection i of an enumeration, "" / 0 when the list is short.
std::string LabelAt(const Enumeration& e, int32_t i) {
  return i >= 0 && static_cast<size_t>(i) < e.Labels.size() ? e.Labels[static_cast<size_t>(i)] : std::string();
}
int32_t SelectedAt(const Enumeration& e, int32_t i) {
  return i >= 0 && static_cast<size_t>(i) < e.Selected.size() ? e.Selected[static_cast<size_t>(i)] : 0;
}

bool WriteEnumeration(const Enumeration& e, std::string& text) {
  Out o("EnumerationString");
  int32_t n = e.Count;
  o.Step([&] {
    o.Num(e.Enabled);
    o.Text(e.KindName);
    o.Num(e.Kind);
    o.Text(e.UserFieldName);
    o.Num(e.UserFieldIndex);
    o.Num(e.Spare);
    n = std::max(e.Count, 0);
    o.Num(n);
    if (n != e.Count) In::ReportCount("Enumeration size", e.Count, 0, INT32_MAX);
  });
  o.Step([&] {
    for (int32_t i = 1; i <= n; ++i) {
      std::string label = LabelAt(e, i);
      if (i >= 2 && label == EnumerationValueTable(i - 1, e.Kind) && !label.empty()) label.clear();
      o.Text(label);
    }
    for (int32_t i = 1; i <= n; ++i) o.Num(SelectedAt(e, i));
  });
  return o.Finish(text);
}

bool ReadEnumeration(const std::string& text, Enumeration& e) {
  In in("EnumerationString", text);
  int32_t n = 0;
  in.Long(1, e.Enabled) && in.Text(2, e.KindName) && in.Long(3, e.Kind) && in.Text(4, e.UserFieldName) &&
      in.Long(5, e.UserFieldIndex) && in.Long(6, e.Spare) &&
      // A size is taken as far as the line holds labels and selections for it;
      // missing trailing cells read as the default labels.
      in.Count(7, n, 0, std::max(kEnumValueRows, in.NumCells() - 7), "Enumeration size");
  in.Step([&] {
    e.Count = n;
    e.Labels.assign(static_cast<size_t>(n) + 1, std::string());
    e.Selected.assign(static_cast<size_t>(n) + 1, 0);
  });
  for (int32_t i = 1; i <= n && in.ok(); ++i) {
    in.Step([&] {
      std::string label = CellText(in.Cell(7 + int64_t{i}));
      if (label.empty() && i >= 2) label = EnumerationValueTable(i - 1, e.Kind);
      e.Labels[static_cast<size_t>(i)] = label;
    });
  }
  for (int32_t i = 1; i <= n && in.ok(); ++i) in.Long(7 + int64_t{n} + i, e.Selected[static_cast<size_t>(i)]);
  in.Holds(7 + 2 * int64_t{n});
  return in.ok();
}

bool WriteInclude(const Include& inc, std::string& text) {
  Out o("IncludeString");
  o.Step([&] {
    o.Num(inc.Selected);
    o.Num(inc.Output);
    o.Num(inc.TestActive);
    o.Text(inc.Test);
    for (int i = 0; i < 5; ++i) o.Raw(std::string());
  });
  return o.Finish(text);
}

bool ReadInclude(const std::string& text, Include& inc) {
  In in("IncludeString", text);
  if (ConfirmationsOn()) in.Long(1, inc.Selected);
  in.Long(2, inc.Output) && in.Long(3, inc.TestActive) && in.Text(4, inc.Test);
  in.Holds(9);
  return in.ok();
}

bool WriteTopicContent(const TopicContent& c, std::string& text) {
  Out o("TopicContentString");
  o.Step([&] {
    o.Text(c.ItemName);
    o.Num(c.Kind);
    o.Num(c.Detail);
  });
  o.Nested([&](std::string& t) { return WriteEnumeration(c.Rows, t); });
  o.Step([&] {
    o.Num(c.Styles[0]);
    o.Num(c.Styles[1]);
    o.Text(EncodeLineBreaks(c.Texts[0], 0));
    o.Text(EncodeLineBreaks(c.Texts[1], 0));
  });
  o.Nested([&](std::string& t) { return WriteInclude(c.Include, t); });
  return o.Finish(text);
}

bool ReadTopicContent(const std::string& text, TopicContent& c) {
  In in("TopicContentString", text);
  in.Text(1, c.ItemName) && in.Long(2, c.Kind) && in.Long(3, c.Detail) &&
      in.Nested(4, [&](const std::string& t) { return ReadEnumeration(t, c.Rows); }) && in.Long(5, c.Styles[0]) &&
      in.Long(6, c.Styles[1]) && in.Step([&] { c.Texts[0] = EncodeLineBreaks(CellText(in.Cell(7)), 1); }) &&
      in.Step([&] { c.Texts[1] = EncodeLineBreaks(CellText(in.Cell(8)), 1); }) &&
      in.Nested(9, [&](const std::string& t) { return ReadInclude(t, c.Include); });
  in.Holds(9);
  return in.ok();
}

bool WriteTopicTemplate(const TopicTemplate& tp, std::string& text) {
  Out o("TopicTemplateString");
  int32_t n = tp.ContentCount;
  o.Step([&] {
    o.Text(tp.Spare);
    o.Text(tp.Title);
    o.Num(tp.TitleStyle);
    n = std::clamp(tp.ContentCount, 0, kMaxTopicContents);
    o.Num(n);
    if (n != tp.ContentCount) In::ReportCount("Content item count", tp.ContentCount, 0, kMaxTopicContents);
  });
  for (int32_t i = 1; i <= n && o.ok(); ++i)
    o.Nested([&](std::string& t) { return WriteTopicContent(tp.Contents[i], t); });
  return o.Finish(text);
}

bool ReadTopicTemplate(const std::string& text, TopicTemplate& tp) {
  In in("TopicTemplateString", text);
  in.Text(1, tp.Spare) && in.Text(2, tp.Title) && in.Long(3, tp.TitleStyle) &&
      in.Count(4, tp.ContentCount, 0, kMaxTopicContents, "Content item count");
  for (int32_t i = 1; i <= tp.ContentCount && in.ok(); ++i)
    in.Nested(4 + i, [&](const std::string& t) { return ReadTopicContent(t, tp.Contents[i]); });
  in.Holds(4 + int64_t{tp.ContentCount});
  return in.ok();
}

}  // namespace

bool WriteDocSection(const DocSection& s, std::string& text) {
  Out o("DocSectionString");
  o.Step([&] {
    o.Text(s.Name);
    o.Text(s.JumpCode);
    o.Num(s.SectionNumber);
    o.Num(s.PageLayout);
  });
  o.Nested([&](std::string& t) { return WriteEnumeration(s.Subtopics, t); });
  o.Step([&] {
    o.Num(s.RTFFile);
    o.Num(s.DefaultTarget);
  });
  o.Nested([&](std::string& t) { return WriteTopicTemplate(s.Topics[0], t); });
  o.Nested([&](std::string& t) { return WriteTopicTemplate(s.Topics[1], t); });
  o.Nested([&](std::string& t) { return WriteInclude(s.Include, t); });
  return o.Finish(text);
}

bool ReadDocSection(const std::string& text, DocSection& s) {
  In in("DocSectionString", text);
  in.Text(1, s.Name) && in.Text(2, s.JumpCode) && in.Long(3, s.SectionNumber) && in.Long(4, s.PageLayout) &&
      in.Nested(5, [&](const std::string& t) { return ReadEnumeration(t, s.Subtopics); }) && in.Long(6, s.RTFFile) &&
      in.Long(7, s.DefaultTarget) &&
      in.Nested(8, [&](const std::string& t) { return ReadTopicTemplate(t, s.Topics[0]); }) &&
      in.Nested(9, [&](const std::string& t) { return ReadTopicTemplate(t, s.Topics[1]); }) &&
      in.Nested(10, [&](const std::string& t) { return ReadInclude(t, s.Include); });
  in.Holds(10);
  return in.ok();
}

// An output file read from a file comes back closed: no file number is carried over.
bool WriteRTFFile(const RTFFile& f, std::string& text) {
  Out o("RTFFileString");
  o.Step([&] {
    o.Text(f.FileName);
    o.Text(f.FullPath);
    o.Num(f.FileNumber);
  });
  return o.Finish(text);
}

bool ReadRTFFile(const std::string& text, RTFFile& f) {
  In in("RTFFileString", text);
  in.Text(1, f.FileName) && in.Text(2, f.FullPath) && in.Step([&] { f.FileNumber = 0; });
  in.Holds(3);
  return in.ok();
}

std::string DocSectionString(int direction, DocSection& rec, const std::string& text) {
  return Convert(direction, rec, text, WriteDocSection, ReadDocSection);
}
std::string TopicTemplateString(int direction, TopicTemplate& rec, const std::string& text) {
  return Convert(direction, rec, text, WriteTopicTemplate, ReadTopicTemplate);
}
std::string TopicContentString(int direction, TopicContent& rec, const std::string& text) {
  return Convert(direction, rec, text, WriteTopicContent, ReadTopicContent);
}
std::string EnumerationString(int direction, Enumeration& rec, const std::string& text) {
  return Convert(direction, rec, text, WriteEnumeration, ReadEnumeration);
}
std::string IncludeString(int direction, Include& rec, const std::string& text) {
  return Convert(direction, rec, text, WriteInclude, ReadInclude);
}
std::string RTFFileString(int direction, RTFFile& rec, const std::string& text) {
  return Convert(direction, rec, text, WriteRTFFile, ReadRTFFile);
}

std::string TopicContentDetailName(const TopicContent& item) {
  const TemplateData& d = CurrentData;
  switch (item.Kind) {
    case 0: {
      int32_t s = item.Styles[1];
      return s >= 1 && s <= UpperBound(d.Styles) ? d.Styles[static_cast<size_t>(s)].Name : std::string();
    }
    case 1:
      return item.Detail >= 1 && item.Detail <= UpperBound(d.TableDefs)
                 ? d.TableDefs[static_cast<size_t>(item.Detail)].Name
                 : std::string();
    case 2:
      return NameAt(FilePartNames, item.Detail);
    case 3:
      return NameAt(BitmapKindNames, item.Detail);
    default:
      return {};
  }
}

std::string TopicContentDisplayString(const TopicContent& item) {
  std::string line;
  RunStep("TopicContentDisplayString", [&] {
    line = NameAt(ContentKindNames, item.Kind) + "\t" + TopicContentDetailName(item) + "\t";
    if (!item.Texts[0].empty()) line += EncodeLineBreaks(item.Texts[0], 0) + "\t";
    if (!item.Texts[1].empty()) line += EncodeLineBreaks(item.Texts[1], 0);
  });
  return line;
}

}  // namespace kelm
