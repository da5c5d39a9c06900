// The template: one whole template or project held in memory, with its format
// records (styles, page layouts, table definitions), its document layout and its
// user fields.
//
// Conventions: lengths are whole twips, colours RGB values (0 automatic), flags
// non-zero for on. Arrays that the file format numbers from 1 are held with an
// unused element 0 (Tabs, Columns, Contents, Labels, the item arrays ...).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/project_state.h"
#include "analysis/user_fields.h"  // UserField: the search fills the records
#include "core/settings.h"

namespace kelm {

// TemplateCategory: the parts of a template; indexes Counts, Current and Changed.
namespace cat {
constexpr int Styles = 1, PageLayouts = 2, TableDefs = 3, UserFields = 5, DocumentLayout = 6, VBProjectData = 7,
              Configuration = 8, Project = 9;
}

constexpr int kMaxTabStops = 65;
constexpr int kMaxTableColumns = 17;
constexpr int kNumTableRegions = 7;
constexpr int kMaxTopicContents = 17;
constexpr int kNumUserFieldLevels = 8;
// Style.BasedOn of a style based on no other.
constexpr int32_t kNoBasedOn = 222;

// ---------------------------------------------------------------- formats

// Character format (in a Style, in a TableRow, and the entries of the font table).
struct SFont {
  std::string Name;  // empty: the default font (font table entry 0)
  int16_t FontNumber = 0;
  int16_t Size = 0;  // half-points
  int16_t Bold = 0;
  int16_t Italic = 0;
  std::array<int32_t, 2> Color{};  // 0 foreground, 1 background
  std::array<int16_t, 8>
      Effects{};          // Strikethrough, Superscript, Subscript, Shadow, Outline, SmallCaps, AllCaps, Hidden
  int16_t Underline = 0;  // 0 none, 1 single, 2 words only, 3 double, 4 dotted
  int16_t Pitch = 0;
  int16_t Family = 0;
  int16_t Charset = 0;
  int16_t Spare = 0;
};

struct TabStop {
  int32_t Position = 0;
  int32_t Alignment = 0;  // 0 left, 1 center, 2 right, 3 decimal, 4 bar
  int32_t Leader = 0;     // 0 none, 1 dots, 2 hyphens, 3 underline
};

struct Border {
  std::array<int32_t, 4> Edges{};  // left, right, top, bottom
  int32_t EdgeCount = 0;           // sum of the edge flags
  int32_t Style = 0;               // 0 none .. 6 double dot
  int32_t Thickness = 0;           // 0 hairline, 1 thin, 2 thick, v >= 3: v - 3 twips
  int32_t Color = 0;
  int32_t Offset = 0;
  int32_t Empty = 0;
};

struct Shading {
  int32_t Kind = 0;   // 0 none, 1 percentage, 2 pattern
  int32_t Value = 0;  // percentage / 5, or the pattern 0..11
  int32_t ForeColor = 0;
  int32_t BackColor = 0;
  std::array<int32_t, 2> Offset{};  // 0 left and right, 1 top and bottom
};

struct ParStyle {
  int32_t Alignment = 0;  // 0 left, 1 centred, 2 right, 3 justified
  int32_t IndentLeft = 0;
  int32_t IndentRight = 0;
  int32_t IndentFirst = 0;
  int32_t IndentHanging = 0;
  int32_t SpaceBefore = 0;
  int32_t SpaceAfter = 0;
  int32_t LineSpacing = 0;
  int32_t LineSpacingRule = 0;          // 0 automatic, 1 single, 2 at least, 3 exactly, 4 multiple
  std::array<int32_t, 4> Pagination{};  // widow/orphan, keep together, keep with next, page break before
  int32_t NoLineNumbers = 0;
  int32_t NoHyphenation = 0;
  kelm::Border Border;
  kelm::Shading Shading;
  int32_t TabCount = 0;                          // 0..65
  std::array<TabStop, kMaxTabStops + 1> Tabs{};  // 1..TabCount
};

struct Style {
  int32_t Number = 0;
  int32_t StyleType = 0;  // 1 paragraph, 2 character
  std::string Name;
  int32_t BasedOn = 0;  // style index; kNoBasedOn for none
  int32_t Next = 0;
  SFont Font;
  ParStyle Par;
  int32_t InUse = 0;
};

// Page.PageNumberVPos and Page.PageNumberHPos.
namespace pgnpos {
constexpr int32_t Top = 0, Bottom = 1;
constexpr int32_t Left = 0, Center = 1, Right = 2, Inside = 3, Outside = 4;
}  // namespace pgnpos

// The nineteen Longs of a page.
struct Page {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Spare = 0;
  int32_t Orientation = 0;           // 0 portrait, 1 landscape
  std::array<int32_t, 7> Margins{};  // left, right, top, bottom, gutter, header, footer
  int32_t MirrorMargins = 0;
  int32_t DifferentOddEven = 0;
  int32_t DifferentFirstPage = 0;
  int32_t VerticalAlignment = 0;
  int32_t NumberPages = 0;
  int32_t PageNumberVPos = 0;
  int32_t PageNumberHPos = 0;
  int32_t StartNumber = 0;
};

struct Columns {
  int32_t Count = 0;
  int32_t Spacing = 0;
  int32_t LineBetween = 0;
};

struct PageLayout {
  std::string Name;
  int32_t Number = 0;
  kelm::Page Page;
  int32_t SectionStart = 0;                // 0 none, 1 column, 2 page, 3 even page, 4 odd page
  std::array<int32_t, 3> Styles{};         // title, subheading, text
  std::array<int32_t, 5> LineNumbering{};  // on, first, count by, distance, restart
  kelm::Columns Columns;
};

struct TableColumn {
  std::string Name;
  int32_t Width = 0;
  int32_t Spare = 0;
  int32_t Alignment = 0;
};

struct TableRow {
  int32_t Alignment = 0;
  std::array<int32_t, 3> Spacing{};  // before, after, line spacing
  int32_t LineSpacingRule = 0;
  int32_t BreakRow = 0;
  SFont Font;
};

// TableRegion: 0 entire table, 1 first column, 2 odd columns, 3 even columns,
// 4 header rows, 5 odd rows, 6 even rows.
struct SelectShading {
  int32_t Region = 0;
  kelm::Shading Shading;
};

struct SelectBorder {
  int32_t Region = 0;
  kelm::Border Border;
};

struct TableFormat {
  std::string Name;
  int32_t Number = 0;
  int32_t Style = 0;
  int32_t LeftOffset = 0;
  int32_t ColumnGap = 0;
  int32_t ColumnCount = 0;                                  // 0..17
  std::array<TableColumn, kMaxTableColumns + 1> Columns{};  // 1..ColumnCount
  int32_t HeaderRows = 0;
  std::array<TableRow, 2> Rows{};  // header, body
  int32_t ShadeCount = 0;
  std::array<SelectShading, kNumTableRegions> Shades{};  // slot i has Region i
  int32_t BorderCount = 0;
  std::array<SelectBorder, kNumTableRegions> Borders{};
  std::array<std::string, kMaxTableColumns + 1> ColumnText;  // working texts of a run; never stored
};

// ---------------------------------------------------------------- document layout

struct Enumeration {
  int32_t Enabled = 0;
  std::string KindName;
  int32_t Kind = 0;  // EnumerationKind 0..16
  std::string UserFieldName;
  int32_t UserFieldIndex = 0;  // 1-based; -1 none
  int32_t Count = 0;
  std::vector<std::string> Labels;  // 1..Count (element 0 unused)
  std::vector<int32_t> Selected;    // 1..Count
  int32_t Spare = 0;
};

struct Include {
  int32_t Output = 0;  // 0 all, 1 Document only, 2 Hypertext only
  std::string Test;
  int32_t TestActive = 0;
  int32_t Selected = 0;
};

struct TopicContent {
  std::string ItemName;
  int32_t Kind = 0;  // 0 Text, 1 Table, 2 File, 3 Bitmap
  int32_t Detail = 0;
  Enumeration Rows;
  std::array<int32_t, 8> Styles{};   // 0 subheading, 1 text
  std::array<std::string, 8> Texts;  // 0 subheading, 1 content
  kelm::Include Include;
};

struct TopicTemplate {
  std::string Spare;
  std::string Title;
  int32_t TitleStyle = 0;
  int32_t ContentCount = 0;                                    // 0..17
  std::array<TopicContent, kMaxTopicContents + 1> Contents{};  // 1..ContentCount
};

struct DocSection {
  std::string Name;
  std::string JumpCode;
  int32_t SectionNumber = 0;
  int32_t PageLayout = 0;
  Enumeration Subtopics;
  int32_t DefaultTarget = 0;
  int32_t RTFFile = 0;                    // 1-based output file
  std::array<TopicTemplate, 2> Topics{};  // 0 main topic, 1 enumerated topic
  kelm::Include Include;
};

struct RTFFile {
  std::string FileName;
  std::string FullPath;
  int16_t FileNumber = 0;  // open file number during a run
};

struct DocumentLayout {
  int32_t NumSections = 0;
  std::vector<DocSection> Sections;  // 1..NumSections
  int32_t NumRTFFiles = 0;
  int32_t LastRTFOutputFile = 0;
  std::vector<RTFFile> RTFFiles;  // 1..NumRTFFiles
};

// ---------------------------------------------------------------- the template

struct TemplateInfo {
  std::array<std::string, 6> Info;  // Name, Description, Author, Organization, Version, run mode name
  int16_t RunMode = 0;              // 0 Nonstop, 1 Interactive
};

constexpr int kNumCategories = 32;

struct TemplateData {
  TemplateInfo Info;
  std::string IniFile;                   // the settings file in use; never stored
  std::array<std::string, 4> FileNames;  // 1 project, 2 template, 3 VB data
  std::array<int32_t, kNumCategories + 1> Counts{};
  std::array<int32_t, kNumCategories + 1> Current{};
  std::array<int32_t, kNumCategories + 1> Changed{};
  std::vector<Style> Styles;                              // 1..Counts(1)
  std::vector<PageLayout> PageLayouts;                    // 1..Counts(2)
  std::vector<TableFormat> TableDefs;                     // 1..Counts(3)
  std::array<UserField, kNumUserFieldLevels> UserFields;  // 0 file level, 1 procedure level
  DocumentLayout Layout;
  ProjectState Project;
  kelm::Settings Settings;
  // The project file that FileNames(3) belongs to (never stored): saving a
  // project under another name, or a project whose VB data file belongs to no
  // project file yet or to another one, gives it a VB data file of its own.
  std::string VBDataProjectFile;
  // Set when a project file was read in another folder than the one it was
  // saved in and took companions from the same places relative to itself: which
  // files it uses (never stored; empty otherwise). A message: its paths as
  // platform::PathInMessage embeds them.
  std::string LocationNote;
};

extern TemplateData CurrentData;
extern TemplateData DefaultData;

// The project record and the file table of the current data.
inline VBProjectRec& CurrentProject() { return CurrentData.Project.Project; }
inline std::vector<ProjectFileRec>& CurrentFiles() { return CurrentData.Project.Files; }

// Upper bound of a 1-based item array held with element 0 (0 when empty).
template <typename T>
int32_t UpperBound(const std::vector<T>& items) {
  return items.empty() ? 0 : static_cast<int32_t>(items.size()) - 1;
}

}  // namespace kelm
