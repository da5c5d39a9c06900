// Documents converted by LibreOffice: what a reader of the output sees, the
// fixture project's and the sample project's as the program makes it.
#include <QProcess>
#include <QStringList>
#include <QXmlStreamReader>
#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>

#include "analysis/vocabulary.h"
#include "core/shell.h"
#include "generate/generation_setup.h"
#include "generate/genstate.h"
#include "generate/render.h"
#include "generate/topics.h"
#include "generate_testing.h"
#include "generation_setup.h"

namespace kelm {
namespace {

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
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

// The pages of a converted document (pdftotext ends each page with a form feed).
std::vector<std::string> Pages(const std::string& text) {
  std::vector<std::string> pages;
  for (size_t from = 0, end; (end = text.find('\f', from)) != std::string::npos; from = end + 1)
    pages.push_back(text.substr(from, end - from));
  return pages;
}

TEST_F(LibreOfficeTest, EveryPageOfADocumentHasContent) {
  CurrentData.Info.RunMode = 0;  // the sections of each run are those its output includes
  GenerationMode = kDocument;
  auto blankPages = [](const std::vector<std::string>& pages) {
    std::string blank;
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i].find_first_not_of(" \t\r\n") == std::string::npos) blank += " " + std::to_string(i + 1);
    return blank;
  };
  // The default template: the contents instructions and one page per topic, one of them landscape.
  ASSERT_TRUE(RenderRTF(outDir, "", false));
  std::vector<std::string> pages = Pages(testing::ConvertWithLibreOffice(outDir + "/Demo.rtf", outDir));
  ASSERT_FALSE(pages.empty()) << "the conversion failed";
  EXPECT_EQ(blankPages(pages), "");
  EXPECT_EQ(pages.size(), static_cast<size_t>(NumHelpTopics) + 1);
  EXPECT_NE(pages[1].find("Demo Technical Documentation"), std::string::npos) << pages[1];
  // A landscape section alone: its first page holds its first topic.
  for (int32_t i = 1; i <= 8; ++i) CurrentData.Layout.Sections[static_cast<size_t>(i)].Include.Output = 2;
  ASSERT_TRUE(RenderRTF(outDir, "", false));
  pages = Pages(testing::ConvertWithLibreOffice(outDir + "/Demo.rtf", outDir));
  ASSERT_FALSE(pages.empty()) << "the conversion failed";
  EXPECT_EQ(blankPages(pages), "");
  EXPECT_EQ(pages.size(), static_cast<size_t>(NumHelpTopics));
  EXPECT_NE(pages[0].find("Executable Code"), std::string::npos) << pages[0];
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

// A table of a converted document: its rows, each a list of its cells' texts
// (the paragraphs of a cell joined by line breaks).
using DocumentTable = std::vector<std::vector<std::string>>;

// The tables of a flat OpenDocument text (LibreOffice's "fodt"), in the order
// they begin; a table inside a cell is a table of its own.
std::vector<DocumentTable> TablesOf(const std::string& fodt) {
  std::vector<DocumentTable> tables;
  std::vector<size_t> open;  // the tables being read, innermost last
  std::string* cell = nullptr;
  int paragraphs = 0;  // paragraph elements open inside the cell
  auto lastCell = [&]() -> std::string* {
    if (open.empty()) return nullptr;
    DocumentTable& t = tables[open.back()];
    return t.empty() || t.back().empty() ? nullptr : &t.back().back();
  };
  QXmlStreamReader xml(QByteArray::fromStdString(fodt));
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    const QStringView name = xml.qualifiedName();
    const bool paragraph = name == u"text:p" || name == u"text:h";
    const bool cellElement = name == u"table:table-cell" || name == u"table:covered-table-cell";
    if (token == QXmlStreamReader::StartElement) {
      if (name == u"table:table") {
        open.push_back(tables.size());
        tables.emplace_back();
        cell = nullptr;
      } else if (name == u"table:table-row" && !open.empty()) {
        tables[open.back()].emplace_back();
      } else if (cellElement && !open.empty() && !tables[open.back()].empty()) {
        tables[open.back()].back().emplace_back();
        cell = lastCell();
        paragraphs = 0;
      } else if (cell != nullptr && paragraph) {
        if (paragraphs++ == 0 && !cell->empty()) *cell += '\n';
      } else if (cell != nullptr && paragraphs > 0 && name == u"text:s") {
        *cell += std::string(static_cast<size_t>(std::max(1, xml.attributes().value(QLatin1String("text:c")).toInt())), ' ');
      } else if (cell != nullptr && paragraphs > 0 && name == u"text:tab") {
        *cell += '\t';
      } else if (cell != nullptr && paragraphs > 0 && name == u"text:line-break") {
        *cell += '\n';
      }
    } else if (token == QXmlStreamReader::EndElement) {
      if (name == u"table:table" && !open.empty()) {
        open.pop_back();
        cell = lastCell();
        paragraphs = 0;
      } else if (cellElement) {
        cell = nullptr;
      } else if (paragraph && paragraphs > 0) {
        --paragraphs;
      }
    } else if (token == QXmlStreamReader::Characters && cell != nullptr && paragraphs > 0) {
      *cell += xml.text().toString().toStdString();
    }
  }
  return tables;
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
bool TableCellHasLine(const std::vector<DocumentTable>& tables, const std::string& heading, const std::string& row,
                      size_t column, const std::string& line) {
  for (const DocumentTable& table : tables) {
    if (table.empty() || table[0].empty() || CellLines(table[0][0]) != CellLines(heading)) continue;
    for (const std::vector<std::string>& cells : table) {
      if (cells.size() <= column || CellLines(cells[0]).empty() || CellLines(cells[0])[0] != row) continue;
      const std::vector<std::string> lines = CellLines(cells[column]);
      if (std::find(lines.begin(), lines.end(), line) != lines.end()) return true;
    }
  }
  return false;
}

// The tables for a failure message: a row a line, its cells between bars.
std::string TablesText(const std::vector<DocumentTable>& tables) {
  std::string text;
  for (const DocumentTable& table : tables) {
    text += "table\n";
    for (const std::vector<std::string>& cells : table) {
      text += " |";
      for (const std::string& cell : cells) text += " " + testing::Join(CellLines(cell), " / ") + " |";
      text += "\n";
    }
  }
  return text;
}

// The sample project as a user gets it: the program set up as at start-up in a
// folder of its own (the font table measured from this machine's fonts), the
// sample analysed, and both runs started as the Generate command starts them.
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
  std::vector<std::string> pages;
  for (size_t from = 0, end; (end = text.find('\f', from)) != std::string::npos; from = end + 1)
    pages.push_back(text.substr(from, end - from));
  std::string blank;
  size_t listing = 0;
  for (size_t i = 0; i < pages.size(); ++i) {
    if (pages[i].find_first_not_of(" \t\r\n") == std::string::npos) blank += " " + std::to_string(i + 1);
    if (pages[i].find("modStock Declarations") != std::string::npos) listing = i + 1;
  }
  EXPECT_EQ(blank, "");
  // The tables as the word processor reads them: the files of each type, each
  // file's procedures, their callees and callers, each name in its table's row.
  const std::vector<DocumentTable> tables =
      TablesOf(testing::ConvertWithLibreOffice(outputs[0], programDir->File("doc"), "fodt"));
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

}  // namespace
}  // namespace kelm
