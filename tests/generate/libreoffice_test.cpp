// Documents converted by LibreOffice: what a reader of the output sees, the
// fixture project's and the sample project's as the program makes it.
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "analysis/vocabulary.h"
#include "core/shell.h"
#include "generate/generation_setup.h"
#include "generate/genstate.h"
#include "generate/render.h"
#include "generate/topics.h"
#include "generate_testing.h"
#include "generation_setup.h"
#include "platform/cp1252.h"
#include "template/files.h"

namespace kelm {
namespace {

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// A line of a converted page without the number LibreOffice sets before it.
// Its line numbering is one setting of the whole document: once a section asks
// for line numbers, every line of every page gets one (its header and footer
// lines too), set at the left edge two or more blanks before the line's text.
std::string WithoutLineNumber(const std::string& line) {
  static const std::regex number(R"(^ *\d+ {2,}(?=\S))");
  return std::regex_replace(line, number, "", std::regex_constants::format_first_only);
}

// The pages of a converted document (pdftotext ends each page with a form feed),
// each line without the number LibreOffice sets before it.
std::vector<std::string> Pages(const std::string& text) {
  std::vector<std::string> pages;
  for (size_t from = 0, end; (end = text.find('\f', from)) != std::string::npos; from = end + 1) {
    std::istringstream in(text.substr(from, end - from));
    std::string page;
    for (std::string line; std::getline(in, line);) page += WithoutLineNumber(line) + "\n";
    pages.push_back(page);
  }
  return pages;
}

// The lines of a text that are not blank, without their line ends and trailing blanks.
std::vector<std::string> FilledLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const size_t end = line.find_last_not_of(" \t\r");
    if (end != std::string::npos) lines.push_back(line.substr(0, end + 1));
  }
  return lines;
}

std::string Trimmed(const std::string& line) {
  const size_t from = line.find_first_not_of(' ');
  return from == std::string::npos ? std::string() : line.substr(from);
}

// The lines of page number (1-based) without the page number that its header or footer shows.
std::vector<std::string> PageBody(const std::string& page, size_t number) {
  std::vector<std::string> lines = FilledLines(page);
  const std::string shown = std::to_string(number);
  if (!lines.empty() && Trimmed(lines.back()) == shown) lines.pop_back();
  if (!lines.empty() && Trimmed(lines.front()) == shown) lines.erase(lines.begin());
  return lines;
}

// The blank pages of a converted document (a page number alone leaves a page blank), as " 3 7".
std::string BlankPages(const std::vector<std::string>& pages) {
  std::string blank;
  for (size_t i = 0; i < pages.size(); ++i)
    if (PageBody(pages[i], i + 1).empty()) blank += " " + std::to_string(i + 1);
  return blank;
}

// The pages that do not show their number in the line given (the first or last line), as " 3 7".
std::string PagesWithoutTheirNumber(const std::vector<std::string>& pages, size_t from, size_t to, bool top) {
  std::string missing;
  for (size_t i = from; i < to && i < pages.size(); ++i) {
    const std::vector<std::string> lines = FilledLines(pages[i]);
    if (lines.empty() || Trimmed(top ? lines.front() : lines.back()) != std::to_string(i + 1))
      missing += " " + std::to_string(i + 1);
  }
  return missing;
}

// The lines of the Windows source files, tabs set as eight blanks as listings
// set them, without line ends and trailing blanks; blank lines left out.
std::vector<std::string> SourceLines(const std::vector<std::string>& sources) {
  std::vector<std::string> lines;
  for (const std::string& file : sources) {
    std::istringstream in(cp1252::ToUtf8(testing::ReadFile(file)));
    for (std::string line; std::getline(in, line);) {
      std::string expanded;
      for (char c : line)
        if (c == '\t') expanded += std::string(8, ' ');
        else if (c != '\r') expanded += c;
      expanded.erase(expanded.find_last_not_of(' ') + 1);
      if (!expanded.empty()) lines.push_back(expanded);
    }
  }
  return lines;
}

// The lines of a document's text (LibreOffice's text export) that stand at
// another column than in the sources: a line that starts with blanks and whose
// text without them is that of a line of one of the Windows source files must be
// such a line as it stands (a line without blanks in front may be a table cell
// that names a procedure). indented counts the lines compared. A blank that
// LibreOffice lays out wider (a six-per-em space before it) is not the blank of
// the source.
std::vector<std::string> MisplacedListingLines(const std::string& text, const std::vector<std::string>& sources,
                                               size_t& indented) {
  std::set<std::string> lines, trimmed;
  for (const std::string& line : SourceLines(sources)) {
    lines.insert(line);
    trimmed.insert(Trimmed(line));
  }
  std::vector<std::string> misplaced;
  indented = 0;
  for (const std::string& line : FilledLines(text)) {
    if (line.front() != ' ' || !trimmed.count(Trimmed(line))) continue;
    ++indented;
    if (!lines.count(line)) misplaced.push_back("[" + line + "]");
  }
  return misplaced;
}

// A word of a PDF page as pdftotext places it: its left and right edge, its top.
struct PdfWord {
  double left = 0, right = 0, top = 0;
  std::string text;
};

// The words of each page of a PDF (pdftotext -bbox); none when it cannot be read.
std::vector<std::vector<PdfWord>> PdfPageWords(const std::string& pdf) {
  QProcess p;
  p.start(QString::fromStdString(testing::DocumentProgramPath(testing::DocumentProgram::PdfToText)),
          {"-bbox", QString::fromStdString(pdf), "-"});
  if (!p.waitForFinished(120000)) return {};
  std::vector<std::vector<PdfWord>> pages;
  std::istringstream in(p.readAllStandardOutput().toStdString());
  const std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">(.*)</word>)re");
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (line.find("<page ") != std::string::npos) pages.emplace_back();
    if (pages.empty() || !std::regex_search(line, m, word)) continue;
    std::string text = m[4].str();
    for (const auto& [entity, c] : std::initializer_list<std::pair<const char*, const char*>>{
             {"&quot;", "\""}, {"&apos;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}})
      for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
        text.replace(at, std::string(entity).size(), c);
    pages.back().push_back({std::stod(m[1].str()), std::stod(m[3].str()), std::stod(m[2].str()), text});
  }
  return pages;
}

// The listing lines of the pages of a PDF from the first whose first line ends
// with "Control Definition" (where the listings start) whose words stand at
// other places than the columns of the source line they show: a line of a page
// whose words, joined by one blank, are those of a source line is that line,
// and each word must start where its column puts it, counted in the width of
// the listing's characters from the left edge of the page's listing (the column
// 0 of the line nearest to the left). compared counts the lines compared.
std::vector<std::string> MisplacedListingWords(const std::string& pdf, const std::vector<std::string>& sources,
                                               size_t& compared) {
  // The characters of UTF-8 text: its bytes but those that continue a character.
  const auto length = [](const std::string& s, size_t end = std::string::npos) {
    const auto last = end == std::string::npos ? s.end() : s.begin() + static_cast<std::ptrdiff_t>(end);
    return static_cast<size_t>(std::count_if(s.begin(), last, [](char c) { return (c & 0xC0) != 0x80; }));
  };
  std::map<std::string, std::vector<std::vector<size_t>>> columns;  // words joined by a blank: their columns
  for (const std::string& line : SourceLines(sources)) {
    std::string words;
    std::vector<size_t> starts;
    for (size_t at = line.find_first_not_of(' '); at != std::string::npos; at = line.find_first_not_of(' ', at)) {
      const size_t end = std::min(line.find(' ', at), line.size());
      words += (words.empty() ? "" : " ") + line.substr(at, end - at);
      starts.push_back(length(line, at));
      at = end;
    }
    columns[words].push_back(starts);
  }
  std::vector<std::string> misplaced;
  compared = 0;
  bool listings = false;
  for (const std::vector<PdfWord>& words : PdfPageWords(pdf)) {
    // The page's lines: words of one top, left to right.
    std::map<long, std::vector<PdfWord>> rows;
    for (const PdfWord& w : words) rows[std::lround(w.top * 10)].push_back(w);
    struct Row {
      std::vector<PdfWord> words;
      const std::vector<std::vector<size_t>>* columns;
    };
    std::vector<Row> shown;
    for (auto& [top, row] : rows) {
      std::sort(row.begin(), row.end(), [](const PdfWord& a, const PdfWord& b) { return a.left < b.left; });
      std::string text;
      for (const PdfWord& w : row) text += (text.empty() ? "" : " ") + w.text;
      if (!listings && &row == &rows.begin()->second && text.size() > 18 &&
          text.compare(text.size() - 18, 18, "Control Definition") == 0)
        listings = true;
      const auto found = columns.find(text);
      if (found != columns.end()) shown.push_back({row, &found->second});
    }
    if (!listings || shown.empty()) continue;
    double width = 0, characters = 0, edge = 1e9;
    for (const Row& r : shown)
      for (const PdfWord& w : r.words) width += w.right - w.left, characters += static_cast<double>(length(w.text));
    width /= characters;
    // The edge is taken from the lines whose first column is sure (a line of
    // the sources that stands at one column wherever it is).
    for (const Row& r : shown) {
      const size_t first = r.columns->front()[0];
      if (std::all_of(r.columns->begin(), r.columns->end(), [&](const auto& starts) { return starts[0] == first; }))
        edge = std::min(edge, r.words[0].left - static_cast<double>(first) * width);
    }
    if (edge == 1e9) continue;
    for (const Row& r : shown) {
      ++compared;
      const bool placed = std::any_of(r.columns->begin(), r.columns->end(), [&](const std::vector<size_t>& starts) {
        for (size_t i = 0; i < starts.size(); ++i)
          if (std::abs(r.words[i].left - (edge + static_cast<double>(starts[i]) * width)) > width / 3) return false;
        return true;
      });
      if (placed) continue;
      std::ostringstream at;  // each word with the column it stands at
      at << std::fixed << std::setprecision(1);
      for (const PdfWord& w : r.words) at << (&w == &r.words[0] ? "[" : " ") << w.text << "@" << (w.left - edge) / width;
      misplaced.push_back(at.str() + "]");
    }
  }
  return misplaced;
}

// The lines of the listings in a PDF that the reader does not number: from the
// first page whose first line ends with "Declarations" (where the listings of
// the sections whose page layout numbers their lines start), a line of a page
// whose words are those of a source line must have a number in the margin
// beside it (at its height, left of the text), greater than that of the listing
// line above it on the page. numbered counts the lines that have their number.
std::vector<std::string> UnnumberedListingLines(const std::string& pdf, const std::vector<std::string>& sources,
                                                size_t& numbered) {
  std::set<std::string> lines;
  for (const std::string& line : SourceLines(sources)) {
    std::string words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words += (words.empty() ? "" : " ") + w;
    lines.insert(words);
  }
  const auto isNumber = [](const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  std::vector<std::string> unnumbered;
  numbered = 0;
  bool listings = false;
  for (const std::vector<PdfWord>& words : PdfPageWords(pdf)) {
    // The text's left edge, and the numbers in the margin left of it.
    double textLeft = 1e9;
    for (const PdfWord& w : words)
      if (!isNumber(w.text)) textLeft = std::min(textLeft, w.left);
    std::vector<PdfWord> margin;
    std::map<long, std::vector<PdfWord>> rows;  // the text's lines: words of one top
    for (const PdfWord& w : words) {
      if (isNumber(w.text) && w.right < textLeft - 4) margin.push_back(w);
      else rows[std::lround(w.top * 10)].push_back(w);
    }
    long last = 0;  // the number of the listing line above
    bool first = true;
    for (auto& [top, row] : rows) {
      std::sort(row.begin(), row.end(), [](const PdfWord& a, const PdfWord& b) { return a.left < b.left; });
      std::string text;
      for (const PdfWord& w : row) text += (text.empty() ? "" : " ") + w.text;
      if (first && text.size() > 12 && text.compare(text.size() - 12, 12, "Declarations") == 0) listings = true;
      first = false;
      if (!listings || !lines.count(text)) continue;
      const auto beside = std::find_if(margin.begin(), margin.end(),
                                       [&](const PdfWord& n) { return std::abs(n.top - row[0].top) < 4; });
      const long number = beside == margin.end() ? 0 : std::stol(beside->text);
      if (number <= last) {
        unnumbered.push_back("[" + (number > 0 ? beside->text + " " : std::string()) + text + "]");
      } else {
        ++numbered;
        last = number;
      }
    }
  }
  return unnumbered;
}

class LibreOfficeTest : public testing::GenerateFixture {
 protected:
  void SetUp() override {
    GenerateFixture::SetUp();
    if (!testing::LibreOfficeInstalled()) GTEST_SKIP() << "LibreOffice or pdftotext is not installed";
    CurrentData.Layout.RTFFiles[1].FileName = "Demo.rtf";
  }
};

TEST_F(LibreOfficeTest, DocumentShowsTitlesNamesAndCode) {
  GenerationMode = kDocument;
  ASSERT_TRUE(RenderRTF(outDir, "", false));
  const std::string text = testing::ConvertWithLibreOffice(outDir + "/Demo.rtf", outDir);
  ASSERT_FALSE(text.empty()) << "the conversion failed";
  for (const char* expected :
       {"Demo Technical Documentation", "Contents", "To have Word replace these instructions", "File Summaries",
        "frmMain", "CCounter", "Purpose: Entry point and shared helpers", "863 Bytes in 41 Lines",
        "Checks the name typed by the user", "ValidateInput Summary", "Private Function ValidateInput(ByVal s As "
        "String) As Boolean", "' shows {3}", "Begin VB.Label lblInfo", "Public Sub Main()"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  // Escaped braces and tabs reach the reader as text, never as RTF words.
  EXPECT_EQ(text.find("\\tab"), std::string::npos);
  EXPECT_EQ(text.find("\\{"), std::string::npos);
}

// The default template's tables list the files of each type and the procedures
// of each file: a reader finds each name more often than in the same document
// with rows left out of its tables.
TEST_F(LibreOfficeTest, DefaultTablesListTheNames) {
  GenerationMode = kDocument;
  ASSERT_TRUE(RenderRTF(outDir, "", false));
  const std::string filled = testing::ConvertWithLibreOffice(outDir + "/Demo.rtf", outDir);
  ASSERT_FALSE(filled.empty()) << "the conversion failed";
  auto& sections = CurrentData.Layout.Sections;
  for (TopicContent* table : {&sections[3].Topics[1].Contents[1], &sections[4].Topics[1].Contents[4],
                              &sections[6].Topics[1].Contents[1]})
    table->Rows = Enumeration{};
  ASSERT_TRUE(RenderRTF(outDir, "", false));
  const std::string headingsOnly = testing::ConvertWithLibreOffice(outDir + "/Demo.rtf", outDir);
  ASSERT_FALSE(headingsOnly.empty()) << "the conversion failed";
  for (const char* name : {"frmMain", "CCounter", "ValidateInput", "Main", "cmdOK_Click"})
    EXPECT_GT(Count(filled, name), Count(headingsOnly, name)) << name << "\n" << filled;
  EXPECT_GT(Count(filled, "Private Function"), Count(headingsOnly, "Private Function"));
}

TEST_F(LibreOfficeTest, EveryPageOfADocumentHasContent) {
  CurrentData.Info.RunMode = 0;  // the sections of each run are those its output includes
  GenerationMode = kDocument;
  // The default template: the contents instructions and one page per topic, one of them landscape.
  ASSERT_TRUE(RenderRTF(outDir, "", false));
  std::vector<std::string> pages = Pages(testing::ConvertWithLibreOffice(outDir + "/Demo.rtf", outDir));
  ASSERT_FALSE(pages.empty()) << "the conversion failed";
  EXPECT_EQ(BlankPages(pages), "");
  EXPECT_EQ(pages.size(), static_cast<size_t>(NumHelpTopics) + 1);
  EXPECT_NE(pages[1].find("Demo Technical Documentation"), std::string::npos) << pages[1];
  // A landscape section alone: its first page holds its first topic.
  for (int32_t i = 1; i <= 8; ++i) CurrentData.Layout.Sections[static_cast<size_t>(i)].Include.Output = 2;
  ASSERT_TRUE(RenderRTF(outDir, "", false));
  pages = Pages(testing::ConvertWithLibreOffice(outDir + "/Demo.rtf", outDir));
  ASSERT_FALSE(pages.empty()) << "the conversion failed";
  EXPECT_EQ(BlankPages(pages), "");
  EXPECT_EQ(pages.size(), static_cast<size_t>(NumHelpTopics));
  EXPECT_NE(pages[0].find("Executable Code"), std::string::npos) << pages[0];
}

// A page break after a table starts one page: the title after the table has it,
// and the paragraph after the title, here a subheading in the title's own style,
// stays on the title's page.
TEST_F(LibreOfficeTest, APageBreakAfterATableStartsOnePage) {
  CurrentData.Info.RunMode = 0;
  GenerationMode = kDocument;
  TopicTemplate& file = CurrentData.Layout.Sections[4].Topics[1];  // each file's topic ends with a table
  ASSERT_EQ(file.Contents[1].Texts[0], "Summary");
  file.Contents[1].Styles[0] = file.TitleStyle;
  ASSERT_TRUE(RenderRTF(outDir, "", false));
  const std::vector<std::string> pages = Pages(testing::ConvertWithLibreOffice(outDir + "/Demo.rtf", outDir));
  ASSERT_FALSE(pages.empty()) << "the conversion failed";
  // Only the declarations topic of frmAbout, which declares nothing, holds its title alone.
  std::string titleOnly;
  for (size_t i = 0; i < pages.size(); ++i) {
    const std::vector<std::string> body = PageBody(pages[i], i + 1);
    if (body.size() == 1) titleOnly += Trimmed(body.front()) + "|";
  }
  EXPECT_EQ(titleOnly, "frmAbout Declarations|");
  EXPECT_EQ(pages.size(), static_cast<size_t>(NumHelpTopics) + 1);
}

// Each line of a listing starts at the column it has in the source.
TEST_F(LibreOfficeTest, ListingLinesKeepTheirColumns) {
  CurrentData.Info.RunMode = 0;
  GenerationMode = kDocument;
  ASSERT_TRUE(RenderRTF(outDir, "", false));
  const std::string text = testing::ConvertToTextWithLibreOffice(outDir + "/Demo.rtf", outDir);
  ASSERT_FALSE(text.empty()) << "the conversion failed";
  std::vector<std::string> sources;
  for (const char* name : {"frmMain.frm", "frmAbout.frm", "CCounter.cls", "modMain.bas"})
    sources.push_back(projectDir + "/" + name);
  size_t indented = 0;
  EXPECT_EQ(MisplacedListingLines(text, sources, indented), std::vector<std::string>{}) << text;
  EXPECT_GT(indented, 10u);  // the bodies of the procedures, the controls of the forms
  // On the page: each word of a listing line, a form's definition or code, at its column.
  ASSERT_FALSE(testing::ConvertWithLibreOffice(outDir + "/Demo.rtf", outDir).empty()) << "the conversion failed";
  size_t compared = 0;
  EXPECT_EQ(MisplacedListingWords(outDir + "/Demo.pdf", sources, compared), std::vector<std::string>{});
  EXPECT_GT(compared, 60u);
}

// Where the page layout numbers pages, every page shows its number where the
// layout puts it: the default layout at the bottom, the landscape layout of the
// listings, set here to number at the top, at the top.
TEST_F(LibreOfficeTest, PagesShowTheirNumbers) {
  CurrentData.Info.RunMode = 0;
  GenerationMode = kDocument;
  Page& landscape = CurrentData.PageLayouts[3].Page;
  ASSERT_EQ(landscape.Orientation, 1);
  landscape.PageNumberVPos = 0;
  landscape.PageNumberHPos = 2;
  ASSERT_TRUE(RenderRTF(outDir, "", false));
  const std::vector<std::string> pages = Pages(testing::ConvertWithLibreOffice(outDir + "/Demo.rtf", outDir));
  ASSERT_FALSE(pages.empty()) << "the conversion failed";
  size_t firstLandscape = 0;
  while (firstLandscape < pages.size() && pages[firstLandscape].find("General Declarations") == std::string::npos)
    ++firstLandscape;
  ASSERT_LT(firstLandscape, pages.size() - 1);
  EXPECT_EQ(PagesWithoutTheirNumber(pages, 0, firstLandscape, false), "");
  EXPECT_EQ(PagesWithoutTheirNumber(pages, firstLandscape, pages.size(), true), "");
}

TEST_F(LibreOfficeTest, HelpTopicsHideTheirJumpTargets) {
  GenerationMode = kHypertext;
  DocumentLayout& l = CurrentData.Layout;
  l.Sections.resize(2);
  l.NumSections = 1;
  DocSection& s = l.Sections[1];
  s.JumpCode = "Files";
  s.Subtopics.Enabled = -1;
  s.Subtopics.Kind = 1;
  s.Subtopics.Count = 1;
  s.Subtopics.Labels = {"", "All"};
  s.Subtopics.Selected = {0, -1};
  s.Topics[1].Title = "%FileClass%";
  s.Topics[1].TitleStyle = 3;
  TopicContent& c = s.Topics[1].Contents[1];
  s.Topics[1].ContentCount = 1;
  c.Styles = {4, 1};
  c.Texts[1] = "Back to [JMP J Files_Main every file].";
  ASSERT_TRUE(RenderRTF(outDir + "/Demo.hpj", "", false));
  const std::string text = testing::ConvertWithLibreOffice(outDir + "/Demo.rtf", outDir);
  ASSERT_FALSE(text.empty()) << "the conversion failed";
  EXPECT_NE(text.find("Back to every file."), std::string::npos) << text;
  EXPECT_NE(text.find("modMain"), std::string::npos);
  // The main topic's context string stands in its own footnote only: the four jumps to it stay hidden.
  EXPECT_EQ(Count(testing::ReadFile(outDir + "/Demo.rtf"), "C0001_"), 5u);
  EXPECT_EQ(Count(text, "C0001_"), 1u) << text;
}

// The fonts of one page of a PDF as pdffonts lists them (its output's lines).
std::string PageFonts(const std::string& pdf, size_t page) {
  QProcess p;
  const QString n = QString::number(page);
  p.start(QString::fromStdString(testing::DocumentProgramPath(testing::DocumentProgram::PdfFonts)),
          {"-f", n, "-l", n, QString::fromStdString(pdf)});
  if (!p.waitForFinished(60000)) return {};
  return p.readAllStandardOutput().toStdString();
}

// The lines of a cell, each without the blanks around it.
std::vector<std::string> CellLines(const std::string& cell) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(cell);
  while (std::getline(in, line)) {
    const size_t first = line.find_first_not_of(" \t");
    lines.push_back(first == std::string::npos ? std::string() : line.substr(first, line.find_last_not_of(" \t") - first + 1));
  }
  return lines;
}

// Whether a table whose first cell is heading has a row whose first cell begins
// with the line row and whose cell in column holds the line.
bool TableCellHasLine(const std::vector<testing::DocumentTable>& tables, const std::string& heading, const std::string& row,
                      size_t column, const std::string& line) {
  for (const testing::DocumentTable& table : tables) {
    if (table.rows.empty() || table.rows[0].empty() || CellLines(table.rows[0][0]) != CellLines(heading)) continue;
    for (const std::vector<std::string>& cells : table.rows) {
      if (cells.size() <= column || CellLines(cells[0]).empty() || CellLines(cells[0])[0] != row) continue;
      const std::vector<std::string> lines = CellLines(cells[column]);
      if (std::find(lines.begin(), lines.end(), line) != lines.end()) return true;
    }
  }
  return false;
}

// The tables for a failure message: a row a line, its cells between bars.
std::string TablesText(const std::vector<testing::DocumentTable>& tables) {
  std::string text;
  for (const testing::DocumentTable& table : tables) {
    text += "table\n";
    for (const std::vector<std::string>& cells : table.rows) {
      text += " |";
      for (const std::string& cell : cells) text += " " + testing::Join(CellLines(cell), " / ") + " |";
      text += "\n";
    }
  }
  return text;
}

// The sample project as a user gets it: the program set up as at start-up in a
// folder of its own (the font table measured from this machine's fonts), the
// template of the sample's project file read, the sample analysed, and both runs
// started as the Generate command starts them.
class SampleDocumentTest : public testing::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    if (!testing::LibreOfficeInstalled() || testing::DocumentProgramPath(testing::DocumentProgram::PdfFonts).empty())
      GTEST_SKIP() << "LibreOffice or poppler-utils is not installed";
    namespace fs = std::filesystem;
    sample = programDir->File("Sample");
    fs::create_directories(sample);
    for (const auto& e : fs::directory_iterator(std::string(KELM_DATA_DIR) + "/Sample"))
      if (e.path().extension() != ".kmd" && e.path().extension() != ".kmb")
        fs::copy_file(e.path(), sample + "/" + e.path().filename().string());
    fs::create_directories(programDir->File("temp"));
    ASSERT_TRUE(tools::InitForGeneration(programDir->File("Defaults.ini")));
    ASSERT_EQ(GetPut_DataToDisk(0, CurrentData, std::string(KELM_DATA_DIR) + "/Sample/StockKeeper.kmd", kTemplateFile,
                                0, 0),
              kTemplateFile);
    CurrentSettings().General[gen::NoStop] = 1;
    ASSERT_TRUE(tools::AnalyseProject(sample + "/StockKeeper.vbp", programDir->File("temp")));
    CurrentSettings().General[gen::NoStop] = 0;
    CurrentSettings().Paths[path::Documents] = programDir->File("doc");
    CurrentSettings().Paths[path::Hypertext] = programDir->File("help");
    fs::create_directories(programDir->File("doc"));
    fs::create_directories(programDir->File("help"));
  }
  void TearDown() override {
    ReservedWordList.assign(1, std::string());
    ReservedWordObjectFlags.assign(1, 0);
    ReservedWordCount = 0;
    ProgramFixture::TearDown();
  }
  std::string sample;
};

TEST_F(SampleDocumentTest, FilledTablesTheStylesFontsAndNoEmptyPage) {
  const std::array<std::string, 2> outputs = GenerateOutputFiles();
  ASSERT_EQ(outputs[0], programDir->File("doc/StockKeeper.rtf"));
  {
    const GenerationRun run(kDocument, outputs[0]);
    ASSERT_TRUE(run.Render(false));
  }
  const std::string rtf = testing::ReadFile(outputs[0]);
  const testing::RtfReport report = testing::CheckRtf(rtf, false);
  EXPECT_TRUE(report.problems.empty()) << testing::Join(report.problems);
  // The standard fonts the styles name are in the font table with their family and pitch,
  // and every style of the style sheet sets one of the table's fonts.
  const std::string table = rtf.substr(0, rtf.find("{\\colortbl"));
  for (const char* font : {"\\fswiss\\fcharset0\\fprq2 Arial;", "\\froman\\fcharset0\\fprq2 Times New Roman;",
                           "\\fmodern\\fcharset0\\fprq1 Courier New;"})
    EXPECT_NE(table.find(font), std::string::npos) << font << "\n" << table;
  const size_t sheet = rtf.find("{\\stylesheet");
  const std::string styles = rtf.substr(sheet, rtf.find("\r\n}", sheet) - sheet);
  const std::regex styleFont(R"(\\f(\d+)\\)");
  int32_t styleCount = 0;
  for (size_t p = styles.find("\r\n{"); p != std::string::npos; p = styles.find("\r\n{", p + 1)) {
    const std::string style = styles.substr(p + 2, styles.find("\r\n", p + 2) - p - 2);
    std::smatch m;
    ++styleCount;
    ASSERT_TRUE(std::regex_search(style, m, styleFont)) << style;
    EXPECT_NE(table.find("{\\f" + m[1].str() + "\\f"), std::string::npos) << style;
  }
  EXPECT_EQ(styleCount, 9);

  const std::string text = testing::ConvertWithLibreOffice(outputs[0], programDir->File("doc"));
  ASSERT_FALSE(text.empty()) << "the conversion failed";
  const std::vector<std::string> pages = Pages(text);
  size_t listing = 0;
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i].find("modStock Declarations") != std::string::npos) listing = i + 1;
  EXPECT_EQ(BlankPages(pages), "");
  // Every page shows its number at the bottom, as the sample's page layouts ask.
  EXPECT_EQ(PagesWithoutTheirNumber(pages, 0, pages.size(), false), "");
  // The tables as the word processor reads them: the files of each type, each
  // file's procedures, their callees and callers, each name in its table's row.
  const std::vector<testing::DocumentTable> tables =
      testing::DocumentTablesByLibreOffice(outputs[0], programDir->File("doc"));
  ASSERT_FALSE(tables.empty()) << "the conversion failed";
  const struct {
    const char* heading;  // the table's first cell
    const char* row;      // the first line of the row's first cell
    size_t column;
    const char* line;  // a line of that row's cell in the column
  } cells[] = {
      {"Name\n(ClassName)", "frmMain.frm", 1, "Form"},
      {"Name\n(ClassName)", "dlgOptions.frm", 1, "Form"},
      {"Name\n(ClassName)", "CStock.cls", 1, "Class"},
      {"Name\n(ClassName)", "modStock.bas", 1, "Module"},
      {"Name\n(Scope/Type)", "FormatItem", 0, "Public Function"},
      {"Procedure", "Form_Load", 1, "CStock.Add"},
      {"Procedure", "LevelText", 2, "frmMain.mStock_LevelChanged"},
  };
  for (const auto& c : cells)
    EXPECT_TRUE(TableCellHasLine(tables, c.heading, c.row, c.column, c.line))
        << c.row << " / " << c.line << "\n" << TablesText(tables);
  // The listing is set in a face of fixed pitch.
  ASSERT_GT(listing, 0u);
  const std::string fonts = PageFonts(programDir->File("doc/StockKeeper.pdf"), listing);
  EXPECT_TRUE(std::regex_search(fonts, std::regex("Mono|Courier|Cousine", std::regex::icase))) << fonts;

  // The help sources: jumps in the tables, each to a topic the files define.
  {
    const GenerationRun run(kHypertext, outputs[1]);
    ASSERT_TRUE(run.Render(false));
  }
  EXPECT_EQ(testing::CheckHelpProject(outputs[1], true), std::vector<std::string>{});
  const std::string help = testing::ReadFile(programDir->File("help/StockKeeper.rtf"));
  EXPECT_GT(Count(help, "{\\uldb "), 20u);
}

// The sample's document as text: each file's and procedure's purpose, as its
// comments give it, stands in its table cell, and the listings keep the columns
// of the sources.
TEST_F(SampleDocumentTest, PurposesInTheTablesAndListingsAsTheSources) {
  const std::array<std::string, 2> outputs = GenerateOutputFiles();
  {
    const GenerationRun run(kDocument, outputs[0]);
    ASSERT_TRUE(run.Render(false));
  }
  const std::string text = testing::ConvertToTextWithLibreOffice(outputs[0], programDir->File("doc"));
  ASSERT_FALSE(text.empty()) << "the conversion failed";
  std::set<std::string> cells;
  for (const std::string& line : FilledLines(text)) cells.insert(Trimmed(line));
  std::vector<std::string> sources, missing;
  size_t purposes = 0;
  for (const char* name : {"frmMain.frm", "dlgOptions.frm", "modStock.bas", "CStock.cls"}) {
    sources.push_back(sample + "/" + name);
    std::istringstream in(cp1252::ToUtf8(testing::ReadFile(sources.back())));
    const std::string marker = "' Purpose: ";
    for (std::string line; std::getline(in, line);) {
      if (line.rfind(marker, 0) != 0) continue;
      ++purposes;
      const std::string purpose = line.substr(marker.size(), line.find_last_not_of("\r") + 1 - marker.size());
      if (!cells.count(purpose)) missing.push_back(purpose);
    }
  }
  EXPECT_GT(purposes, 15u);
  EXPECT_EQ(missing, std::vector<std::string>{}) << text;
  size_t indented = 0;
  EXPECT_EQ(MisplacedListingLines(text, sources, indented), std::vector<std::string>{});
  EXPECT_GT(indented, 50u);
  // On the page: each word of a listing line at its column, as the "=" of the
  // properties in the forms' definitions, which the sources set in one column.
  ASSERT_FALSE(testing::ConvertWithLibreOffice(outputs[0], programDir->File("doc")).empty()) << "the conversion failed";
  size_t compared = 0;
  EXPECT_EQ(MisplacedListingWords(programDir->File("doc/StockKeeper.pdf"), sources, compared),
            std::vector<std::string>{});
  EXPECT_GT(compared, 300u);
  // The listings of the declarations and the code, whose page layout numbers
  // its lines, show a number beside each line, counting by one.
  size_t numbered = 0;
  EXPECT_EQ(UnnumberedListingLines(programDir->File("doc/StockKeeper.pdf"), sources, numbered),
            std::vector<std::string>{});
  EXPECT_GT(numbered, 200u);
}

}  // namespace
}  // namespace kelm
