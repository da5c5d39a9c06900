// The record converters: every template record to its one-line text form
// (direction 0, the text is returned) and back (direction 1, the record is filled
// from text and "" is returned). A nested record is one braced cell holding its
// own text form. Failures go to the error routine under the converter's name.
#pragma once
#include <string>

#include "template/records.h"

namespace kelm {

// Format records.
std::string StyleString(int direction, Style& rec, const std::string& text);
// alwaysName false writes a name equal to the default font's as an empty cell.
std::string SFontString(int direction, SFont& rec, const std::string& text, bool alwaysName);
std::string ParStyleString(int direction, ParStyle& rec, const std::string& text);
std::string BorderString(int direction, Border& rec, const std::string& text);
std::string ShadingString(int direction, Shading& rec, const std::string& text);
std::string TabStopString(int direction, TabStop& rec, const std::string& text);
std::string PageLayoutString(int direction, PageLayout& rec, const std::string& text);
std::string PageString(int direction, Page& rec, const std::string& text);
std::string ColumnsString(int direction, Columns& rec, const std::string& text);
std::string TableFormatString(int direction, TableFormat& rec, const std::string& text);
std::string TableColumnString(int direction, TableColumn& rec, const std::string& text);
std::string TableRowString(int direction, TableRow& rec, const std::string& text);
std::string SelectShadingString(int direction, SelectShading& rec, const std::string& text);
std::string SelectBorderString(int direction, SelectBorder& rec, const std::string& text);

// Document-layout records.
std::string DocSectionString(int direction, DocSection& rec, const std::string& text);
std::string TopicTemplateString(int direction, TopicTemplate& rec, const std::string& text);
std::string TopicContentString(int direction, TopicContent& rec, const std::string& text);
std::string EnumerationString(int direction, Enumeration& rec, const std::string& text);
std::string IncludeString(int direction, Include& rec, const std::string& text);
std::string RTFFileString(int direction, RTFFile& rec, const std::string& text);

// The display line of a content item in the section editor's lists: kind, tab,
// detail, tab, then the subheading and the content when present (tab-separated).
std::string TopicContentDisplayString(const TopicContent& item);
// The detail of a content item as its display lines name it: the text style's
// name, the table definition's name, the file part or the bitmap kind; "" when
// the index names nothing.
std::string TopicContentDetailName(const TopicContent& item);

// The same conversions without the direction argument. Write* return false (and
// an empty text) after an Abort of the error routine; Read* return false after
// an Abort, the fields read so far keeping their new values.
bool WriteStyle(const Style& rec, std::string& text);
bool ReadStyle(const std::string& text, Style& rec);
bool WriteSFont(const SFont& rec, bool alwaysName, std::string& text);
bool ReadSFont(const std::string& text, SFont& rec);
bool WritePageLayout(const PageLayout& rec, std::string& text);
bool ReadPageLayout(const std::string& text, PageLayout& rec);
bool WriteTableFormat(const TableFormat& rec, std::string& text);
bool ReadTableFormat(const std::string& text, TableFormat& rec);
bool WriteDocSection(const DocSection& rec, std::string& text);
bool ReadDocSection(const std::string& text, DocSection& rec);
bool WriteRTFFile(const RTFFile& rec, std::string& text);
bool ReadRTFFile(const std::string& text, RTFFile& rec);

}  // namespace kelm
