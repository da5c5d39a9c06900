// The template's vocabulary: the display names of every choice list of the
// records, the RTF control words that render them, the paper sizes and the
// colour depths. The index of an entry is the code stored in the records.
// All tables are constant; InitChoiceLists builds the derived table of default
// enumeration labels.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelm {

void InitChoiceLists();
void InitRTFCodeTables();
void InitPaperSizes();

using Names = std::string_view;

// ---------------------------------------------------------------- choice lists

// 0 twip, 1 point, 2 inch (a double quote), 3 centimetre, 4 plain number.
inline constexpr std::array<Names, 5> UnitSuffixes = {"twip", "pt", "\"", "cm", ""};
inline constexpr std::array<Names, 5> TabAlignmentNames = {"Left", "Center", "Right", "Decimal", "Bar"};
inline constexpr std::array<Names, 4> TabLeaderNames = {"None", "....", "----", "____"};
inline constexpr std::array<Names, 7> BorderStyleNames = {"None",         "Single Solid", "Single Dash", "Single Dot",
                                                          "Double Solid", "Double Dash",  "Double Dot"};
inline constexpr std::array<Names, 4> BorderThicknessNames = {"Hairline", "Thin", "Thick", "Specify"};
inline constexpr std::array<Names, 5> UnderlineKindNames = {"(None)", "Single", "Words only", "Double", "Dotted"};
inline constexpr std::array<Names, 5> LineSpacingRuleNames = {"Automatic", "Single", "At Least", "Exactly", "Multiple"};
inline constexpr std::array<Names, 12> ShadingPatternNames = {
    "Dk Horizontal", "Dk Vertical", "Dk Down Diag", "Dk Up Diag", "Dk Grid", "Dk Trellis",
    "Lt Horizontal", "Lt Vertical", "Lt Down Diag", "Lt Up Diag", "Lt Grid", "Lt Trellis"};
inline constexpr std::array<Names, 8> EffectNames = {"Strikethrough", "Superscript", "Subscript", "Shadow",
                                                     "Outline",       "SmallCaps",   "AllCaps",   "Hidden"};
inline constexpr std::array<Names, 4> IndentNames = {"Left", "Right", "First", "Hanging"};
inline constexpr std::array<Names, 3> SpacingNames = {"Before", "After", "Line Spacing"};
inline constexpr std::array<Names, 4> PaginationNames = {"Widow/orphan control", "Keep lines together",
                                                         "Keep with next", "Page break before"};
inline constexpr std::array<Names, 4> ParAlignmentNames = {"Left", "Centered", "Right", "Justified"};
inline constexpr std::array<Names, 3> VerticalAlignmentNames = {"Top", "Centered", "Justified"};
inline constexpr std::array<Names, 3> LineNumberRestartNames = {"Continuous", "Section", "Page"};
inline constexpr std::array<Names, 5> SectionStartNames = {"None", "New Column", "New Page", "New Even Page",
                                                           "New Odd Page"};
inline constexpr std::array<Names, 2> PageNumberVPosNames = {"Top", "Bottom"};
inline constexpr std::array<Names, 5> PageNumberHPosNames = {"Left", "Center", "Right", "Inside", "Outside"};
inline constexpr std::array<Names, 7> TableRegionNames = {
    "Entire Table", "First Column", "Odd Columns", "Even Columns", "Header Row(s)", "Odd Rows", "Even Rows"};
inline constexpr std::array<Names, 2> GenerationModeNames = {"Document", "Hypertext"};
inline constexpr std::array<Names, 4> ContentKindNames = {"Text", "Table", "File", "Bitmap"};
inline constexpr std::array<Names, 7> FilePartNames = {"Form Definition", "Declarations", "All Procedures", "All Code",
                                                       "Procedure",       "Entire File",  "Other (Specify)"};
inline constexpr std::array<Names, 4> BitmapKindNames = {"Design Mode", "Runtime", "Schematic", "Other (Specify)"};
inline constexpr std::array<Names, 17> EnumerationKindNames = {"No Enumeration",
                                                               "File",
                                                               "File Type",
                                                               "File User Field",
                                                               "Procedure",
                                                               "Procedure Type",
                                                               "Procedure Scope",
                                                               "Procedure Type+Scope",
                                                               "Procedure User Field",
                                                               "Control",
                                                               "Control Type",
                                                               "Identifier",
                                                               "Identifier Type",
                                                               "Identifier Scope",
                                                               "Identifier Type+Scope",
                                                               "Local_Identifier",
                                                               "OLE_Object"};
// Index 0 unused; 4 has no name; 9 is the product title followed by " Project".
inline constexpr std::array<Names, 10> TemplateCategoryNames = {"",
                                                                "Styles",
                                                                "Page Layouts",
                                                                "Table Definitions",
                                                                "",
                                                                "User Fields",
                                                                "Document Layout",
                                                                "VB Project Data",
                                                                "Configuration",
                                                                "VB Scrivane Project"};
inline constexpr std::array<Names, 2> RunModeNames = {"Nonstop (Include All Sections Coded for Inclusion)",
                                                      "Interactive (Query All Sections for Inclusion)"};
inline constexpr std::array<Names, 6> TemplateInfoKeys = {"Name",         "Description", "Author",
                                                          "Organization", "Version",     "RunMode"};

struct ColorDepth {
  Names Name;
  int32_t Bits;
};
inline constexpr std::array<ColorDepth, 5> ColorDepths = {
    {{"System", 0}, {"Monochrome", 1}, {"16 Colors", 4}, {"256 Colors", 8}, {"True Color", 24}}};
inline constexpr int32_t NumColorDepths = 4;  // the highest index

// The default criteria labels of an enumeration: row 0..20, EnumerationKind 0..16;
// row r is the default of label r + 1. "" outside the table.
const std::string& EnumerationValueTable(int32_t row, int32_t kind);
constexpr int kEnumValueRows = 21;
constexpr int kEnumKinds = 17;

// ---------------------------------------------------------------- RTF control words

inline constexpr std::array<Names, 4> RTF_ParWords = {"\\par ", "\\pard", "\\plain", "\\page"};
inline constexpr std::array<Names, 4> UnitOfMeasureNames = {"Twips", "Points", "Inches", "Centimeters"};
inline constexpr std::array<Names, 5> RTF_TabAlignmentWords = {"", "\\tqc", "\\tqr", "\\tqdec", "\\tb"};
inline constexpr std::array<Names, 4> RTF_TabLeaderWords = {"", "\\tldot", "\\tlhyph", "\\tlul"};
inline constexpr std::array<Names, 4> RTF_ParBorderWords = {"\\brdrl", "\\brdrr", "\\brdrt", "\\brdrb"};
inline constexpr std::array<Names, 6> RTF_RowBorderWords = {"\\trbrdrl", "\\trbrdrr", "\\trbrdrt",
                                                            "\\trbrdrb", "\\trbrdrv", "\\trbrdrh"};
inline constexpr std::array<Names, 4> RTF_CellBorderWords = {"\\clbrdrl", "\\clbrdrr", "\\clbrdrt", "\\clbrdrb"};
// 1 (single solid) has no word of its own.
inline constexpr std::array<Names, 7> RTF_BorderStyleWords = {
    "", "", "\\brdrdash", "\\brdrdot", "\\brdrdb\\brdrs", "\\brdrdb\\brdrdash", "\\brdrdb\\brdrdot"};
inline constexpr std::array<Names, 4> RTF_BorderThicknessWords = {"\\brdrhair", "\\brdrs", "\\brdrth", "\\brdrw"};
inline constexpr std::array<Names, 5> RTF_UnderlineWords = {"", "\\ul", "\\ulw", "\\uldb", "\\uld"};
// "%" stands for the value.
inline constexpr std::array<Names, 5> RTF_LineSpacingWords = {"", "", "\\sl%\\slmult0", "\\sl%\\slmult0",
                                                              "\\sl%\\slmult1"};
inline constexpr std::array<Names, 12> RTF_PatternWords = {"\\bgdkhoriz", "\\bgdkvert",   "\\bgdkfdiag", "\\bgdkbdiag",
                                                           "\\bgdkcross", "\\bgdkdcross", "\\bghoriz",   "\\bgvert",
                                                           "\\bgfdiag",   "\\bgbdiag",    "\\bgcross",   "\\bgdcross"};
inline constexpr std::array<Names, 8> RTF_EffectWords = {"\\strike", "\\super", "\\sub",  "\\shad",
                                                         "\\outl",   "\\scaps", "\\caps", "\\v"};
inline constexpr std::array<Names, 3> RTF_IndentWords = {"\\li", "\\ri", "\\fi"};
inline constexpr std::array<Names, 3> RTF_SpacingWords = {"\\sb", "\\sa", "\\sl"};
inline constexpr std::array<Names, 4> RTF_PaginationWords = {"\\widctlpar", "\\keep", "\\keepn", "\\pagebb"};
inline constexpr std::array<Names, 4> RTF_AlignWords = {"\\ql", "\\qc", "\\qr", "\\qj"};
// [level][index]: level 0 document, 1 section.
inline constexpr std::array<std::array<Names, 4>, 2> RTF_PageWords = {
    {{"\\paperw", "\\paperh", "", "\\landscape"}, {"\\pgwsxn", "\\pghsxn", "", "\\lndscpsxn"}}};
// [level][Margins index]; 7 = mirror margins.
inline constexpr std::array<std::array<Names, 8>, 2> RTF_MarginWords = {
    {{"\\margl", "\\margr", "\\margt", "\\margb", "\\gutter", "", "", "\\facingp\\margmirror"},
     {"\\marglsxn", "\\margrsxn", "\\margtsxn", "\\margbsxn", "\\guttersxn", "\\headery", "\\footery", ""}}};
// 1: line numbers restart at each section.
inline constexpr std::array<Names, 3> RTF_LineNumberRestartWords = {"\\linecont", "\\linerestart", "\\lineppage"};
inline constexpr std::array<Names, 5> RTF_SectionStartWords = {"", "\\sbkcol", "\\sbkpage", "\\sbkeven", "\\sbkodd"};

// ---------------------------------------------------------------- paper sizes

struct PaperSize {
  Names Name;
  int32_t Width;      // twips
  int32_t Height;     // twips
  int32_t PaperCode;  // RTF paper-size code
};
// Items 1..5 (0 unused).
inline constexpr std::array<PaperSize, 6> PaperSizes = {{{"", 0, 0, 0},
                                                         {"Letter", 12240, 15840, 1},
                                                         {"Legal", 12240, 20160, 5},
                                                         {"Executive", 10440, 15120, 7},
                                                         {"A4", 11909, 16834, 9},
                                                         {"Custom Size", 0, 0, 0}}};
// The paper code of a page of exactly this width and height (0 when none).
int32_t PaperCodeFor(int32_t width, int32_t height);

// The name at index i of a list, "" outside it.
template <size_t N>
std::string NameAt(const std::array<Names, N>& list, int64_t i) {
  return i >= 0 && i < static_cast<int64_t>(N) ? std::string(list[static_cast<size_t>(i)]) : std::string();
}

}  // namespace kelm
