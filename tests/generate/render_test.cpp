// The render driver end to end: the default template over the fixture project
// (golden outputs in both modes), topic breaks, code listings, bitmaps,
// contents topics, several output files, output files a run cannot open (told
// by name and reason) or refuses (files of the documented project among them,
// also where a link leads to them), a full disk under NoStop, a disk that does
// not take an output, a cancelled run, bad templates and the open files of a
// project of 2,000 files.
#include "generate/render.h"

#include <QWidget>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "analysis/vocabulary.h"
#include "core/errhandl.h"
#include "core/progress.h"
#include "core/settings.h"
#include "core/shell.h"
#include "generate/bmp_picture.h"
#include "generate/generation_setup.h"
#include "generate/genstate.h"
#include "generate/run_stop.h"
#include "generate/topics.h"
#include "generate_testing.h"
#include "platform/channels.h"
#include "platform/file_sync.h"
#include "platform/message_text.h"
#include "template/defaults.h"
#include "unprivileged.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;

class RenderTest : public testing::GenerateFixture {
 protected:
  // Listings set the delivered reserved words in the keyword style.
  void SetUp() override {
    GenerateFixture::SetUp();
    CurrentData.Layout.RTFFiles[1].FileName = "Demo.rtf";
    CurrentSettings().FilePaths[fpath::ReservedWords] = std::string(KELM_DATA_DIR) + "/ResWords.lst";
    ASSERT_TRUE(GetPut_Reserved(0));
  }
  void TearDown() override {
    ReservedWordList.assign(1, std::string());
    ReservedWordObjectFlags.assign(1, 0);
    ReservedWordCount = 0;
    GenerateFixture::TearDown();
  }
  // Renders in mode; the outputs by name ("Demo.rtf", "Demo.hpj" ...).
  bool Render(int32_t mode) {
    GenerationMode = mode;
    return RenderRTF(mode == kHypertext ? outDir + "/Demo.hpj" : outDir, "", false);
  }
  std::string Out(const std::string& name) { return testing::ReadFile(outDir + "/" + name); }
  // A staged run of mode into output with its progress shown: whether it
  // completed, and the last text it gave the Generate dialog's action line.
  std::pair<bool, std::string> RenderShowingActions(int32_t mode, const std::string& output, RunStop* stop = nullptr) {
    std::string action;
    GenerateProgress.setAction = [&action](const std::string& text) { action = text; };
    const GenerationRun run(mode, output);
    const bool completed = run.Render(true, stop);
    GenerateProgress.setAction = nullptr;
    return {completed, action};
  }
  // The output folder holds the files named (sorted), each still reading "old NAME".
  void ExpectOnlyOldOutputs(const std::vector<std::string>& old) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(outDir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, old);
    for (const std::string& name : old) EXPECT_EQ(Out(name), "old " + name) << name;
  }
  // The text with the output folder written as <out>.
  std::string Portable(std::string text) {
    for (size_t p; (p = text.find(outDir)) != std::string::npos;) text.replace(p, outDir.size(), "<out>");
    return text;
  }
  void ExpectGolden(const std::string& name, const std::string& actual) {
    testing::ExpectGolden("generate/" + name, actual);
  }
  // A template of its own: sections without contents, all writing to file 1.
  DocSection& NewSection(const std::string& name, const std::string& title, int32_t layout = 1) {
    DocumentLayout& l = CurrentData.Layout;
    DocSection s;
    s.Name = name;
    s.JumpCode = name;
    s.PageLayout = layout;
    s.RTFFile = 1;
    s.Subtopics.UserFieldIndex = -1;
    s.Topics[0].Title = title;
    s.Topics[0].TitleStyle = 2;
    s.Topics[1].TitleStyle = 3;
    l.Sections.push_back(s);
    l.NumSections = static_cast<int32_t>(l.Sections.size()) - 1;
    return l.Sections.back();
  }
  void ClearSections() {
    CurrentData.Layout.Sections.assign(1, DocSection{});
    CurrentData.Layout.NumSections = 0;
  }
  static TopicContent& AddItem(TopicTemplate& t, int32_t kind, int32_t detail, const std::string& text,
                               int32_t style = 1) {
    TopicContent& c = t.Contents[static_cast<size_t>(++t.ContentCount)];
    c.Kind = kind;
    c.Detail = detail;
    c.Styles = {4, style};
    c.Texts[1] = text;
    return c;
  }
  static void Enumerate(DocSection& s, int32_t kind, const std::string& title) {
    s.Subtopics.Enabled = -1;
    s.Subtopics.Kind = kind;
    s.Subtopics.Count = 1;
    s.Subtopics.Labels = {"", "All"};
    s.Subtopics.Selected = {0, -1};
    s.Topics[1].Title = title;
  }
};

TEST_F(RenderTest, DefaultTemplateAsADocument) {
  ASSERT_TRUE(Render(kDocument));
  const std::string rtf = Out("Demo.rtf");
  testing::RtfReport r = testing::CheckRtf(rtf, false);
  EXPECT_TRUE(r.problems.empty()) << testing::Join(r.problems);
  // No stray alias names, and each file-type topic titled after its type.
  for (const char* stray : {"NZ\\tab", "FileClassName", "Exe Files"})
    EXPECT_EQ(rtf.find(stray), std::string::npos) << stray;
  EXPECT_NE(rtf.find("Module Files"), std::string::npos);
  ExpectGolden("Document.rtf", rtf);
  EXPECT_EQ(CurrentData.Layout.RTFFiles[1].FullPath, outDir + "/Demo.rtf");
  EXPECT_EQ(CurrentData.Layout.RTFFiles[1].FileNumber, 0);
}

TEST_F(RenderTest, DefaultTemplateAsHelpSources) {
  ASSERT_TRUE(Render(kHypertext));
  const std::vector<std::string> problems = testing::CheckHelpProject(outDir + "/Demo.hpj", true);
  EXPECT_TRUE(problems.empty()) << testing::Join(problems);
  ExpectGolden("Hypertext.rtf", Out("Demo.rtf"));
  ExpectGolden("Hypertext.hpj", Portable(Out("Demo.hpj")));
  ExpectGolden("Hypertext.cnt", Out("Demo.cnt"));
}

using Strings = std::vector<std::string>;

// The cells of the table rows of a document topic, each without its font words
// and outer blanks ("\line" kept).
std::vector<std::vector<std::string>> TopicTableRows(const std::string& rtf, const std::string& title) {
  std::vector<std::vector<std::string>> rows;
  const std::string head = "\\b\\cf1 " + title + "\\par }";
  const size_t start = rtf.find(head);
  if (start == std::string::npos) return rows;
  const size_t end = rtf.find("\\b\\cf1 ", start + head.size());
  const std::string topic = rtf.substr(start, end == std::string::npos ? std::string::npos : end - start);
  for (size_t from = 0, row; (row = topic.find("\\row", from)) != std::string::npos; from = row + 4) {
    std::vector<std::string> cells;
    const std::string text = topic.substr(from, row - from);
    for (size_t c = 0; (c = text.find("{{\\plain", c)) != std::string::npos;) {
      size_t t = c + 8;
      while (t < text.size() && text[t] == '\\' && std::isalpha(static_cast<unsigned char>(text[t + 1])))
        for (++t; t < text.size() && std::isalnum(static_cast<unsigned char>(text[t])); ++t) {
        }
      const size_t close = text.find("}\\cell }", t);
      std::string cell = text.substr(t, close - t);
      cell.erase(0, cell.find_first_not_of(' '));
      cell.erase(cell.find_last_not_of(' ') + 1);
      cells.push_back(cell);
      c = close;
    }
    rows.push_back(cells);
  }
  return rows;
}

// The default template's tables list every file of each type, every procedure
// of each file with its scope and type, and each procedure's callees and
// callers; in help topics the names in the cells are jumps to their topics.
TEST_F(RenderTest, DefaultTablesListFilesProceduresAndCrossReferences) {
  ASSERT_TRUE(Render(kDocument));
  const std::string rtf = Out("Demo.rtf");
  const auto column = [&](const std::string& title, size_t c) {
    Strings cells;
    for (const auto& row : TopicTableRows(rtf, title)) cells.push_back(c < row.size() ? row[c] : "<none>");
    return cells;
  };
  EXPECT_EQ(column("Form Files", 0), (Strings{"Name\\line (ClassName)", "frmMain.frm \\line frmMain",
                                                       "frmAbout.frm \\line frmAbout"}));
  EXPECT_EQ(column("Class Files", 0), (Strings{"Name\\line (ClassName)", "CCounter.cls \\line CCounter"}));
  EXPECT_EQ(column("Module Files", 0), (Strings{"Name\\line (ClassName)", "modMain.bas \\line modMain"}));
  EXPECT_EQ(column("Module Files", 2), (Strings{"Purpose", "Entry point and shared helpers"}));
  const auto names = [&](const std::string& title) {
    Strings first;
    for (const std::string& cell : column(title, 0)) first.push_back(cell.substr(0, cell.find("\\line")));
    return first;
  };
  EXPECT_EQ(names("frmMain"), (Strings{"Name", "Form_Load", "cmdOK_Click", "ValidateInput"}));
  EXPECT_EQ(names("frmAbout"), (Strings{"Name", "cmdClose_Click"}));
  EXPECT_EQ(names("modMain"), (Strings{"Name", "Main", "Add", "Helper"}));
  EXPECT_EQ(column("frmMain", 1).at(3), "Checks the name typed by the user");
  // Procedure, Refers To, Referenced By.
  const auto rows = TopicTableRows(rtf, "modMain Crossreference");
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1], (Strings{"Main", "Add\\line Helper", ""}));
  EXPECT_EQ(rows[2], (Strings{"Add", "", "frmMain.cmdOK_Click\\line Main"}));
  EXPECT_EQ(rows[3], (Strings{"Helper", "Helper", "Main\\line Helper"}));
  EXPECT_EQ(TopicTableRows(rtf, "frmMain Crossreference").at(2),
            (Strings{"cmdOK_Click", "ValidateInput\\line modMain.Add", ""}));

  ASSERT_TRUE(Render(kHypertext));
  const std::string help = Out("Demo.rtf");
  testing::RtfReport r = testing::CheckRtf(help, true);
  EXPECT_TRUE(r.problems.empty()) << testing::Join(r.problems);
  EXPECT_EQ(testing::CheckJumps({r}), Strings{});
  const size_t xref = help.find("modMain Crossreference\\par }");
  ASSERT_NE(xref, std::string::npos);
  EXPECT_NE(help.find("{\\uldb Add}{\\v ", xref), std::string::npos) << help.substr(xref, 2000);
}

// A page break after a table or a listing follows its last row or line at once:
// an empty paragraph between would be carried to a page of its own whenever the
// table or listing fills its page. In a document the paragraph after a table
// takes the break as its "page break before"; help topics keep the break
// character after the table's closing paragraph.
TEST_F(RenderTest, NoEmptyParagraphBeforeAPageBreak) {
  const auto count = [](const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
  };
  ASSERT_TRUE(Render(kDocument));
  std::string rtf = Out("Demo.rtf");
  // The paragraph of a page-number footer is the footer's, not the body's.
  const std::string footer = "{\\footer\\pard\\plain\\qc{\\field{\\*\\fldinst PAGE }{\\fldrslt }}\\par }";
  for (size_t p = rtf.find(footer); p != std::string::npos; p = rtf.find(footer, p)) rtf.erase(p, footer.size());
  const size_t tables = count(rtf, "\\row}");
  EXPECT_EQ(tables, 11u);  // three file types, four file summaries, four files' cross references
  for (size_t p = rtf.find("\\row}"); p != std::string::npos; p = rtf.find("\\row}", p + 1))
    EXPECT_LT(rtf.find("\\pard\\pagebb\\s", p), rtf.find("\\par ", p)) << rtf.substr(p, 300);
  EXPECT_EQ(count(rtf, "\\row\\pard\\plain\\par "), 0u);
  EXPECT_EQ(count(rtf, "\\par  \r\n\\par  \\pard\\page"), 0u);
  ASSERT_TRUE(Render(kHypertext));
  rtf = Out("Demo.rtf");
  EXPECT_EQ(count(rtf, "\\row}\r\n\\pard\\plain\\par \r\n"), tables);
  // The break before a title ends with the title's paragraph: the next paragraph,
  // in the title's style here, resets it.
  TopicTemplate& file = CurrentData.Layout.Sections[4].Topics[1];
  file.Contents[1].Styles[0] = file.TitleStyle;
  ASSERT_TRUE(Render(kDocument));
  rtf = Out("Demo.rtf");
  size_t breaks = 0;
  for (size_t p = rtf.find("\\pagebb"); p != std::string::npos; p = rtf.find("\\pagebb", p + 1), ++breaks) {
    const size_t next = rtf.find("\\par }\r\n", p) + 8;
    EXPECT_NE(rtf.substr(next, rtf.find("\r\n", next) - next).find("\\pard"), std::string::npos)
        << rtf.substr(p, 400);
  }
  EXPECT_EQ(breaks, tables);
}

// A document shows its page numbers in the footers its page layouts ask for, after
// the words of each layout; help topics have no pages.
TEST_F(RenderTest, PageNumbersInDocumentsOnly) {
  CurrentData.Info.RunMode = 0;
  ASSERT_TRUE(Render(kDocument));
  const std::string doc = Out("Demo.rtf");
  const std::string footer = "\\pgny15120\\pgnx6120\\vertalt\r\n{\\footer\\pard\\plain\\qc{\\field{\\*\\fldinst PAGE }";
  const std::string landscape = "\\pgny11520\\pgnx7920\\vertalt\r\n{\\footer\\pard\\plain\\qc{\\field{\\*\\fldinst PAGE }";
  size_t portrait = 0;
  for (size_t p = doc.find(footer); p != std::string::npos; p = doc.find(footer, p + 1)) ++portrait;
  EXPECT_EQ(portrait, 3u);  // the document's default layout, Normal and Form Definition
  EXPECT_NE(doc.find(landscape), std::string::npos);
  EXPECT_EQ(doc.find("{\\header"), std::string::npos);
  ASSERT_TRUE(Render(kHypertext));
  EXPECT_EQ(Out("Demo.rtf").find("fldinst"), std::string::npos);
}

// A document names its writer after its style sheet, so that a word processor
// does not take it for Word's and widen its runs of blanks (the listings'
// columns); help topics, for the help compiler, do not.
TEST_F(RenderTest, ADocumentNamesItsWriter) {
  ASSERT_TRUE(Render(kDocument));
  EXPECT_NE(Out("Demo.rtf").find("Jump;}\r\n}\r\n{\\*\\generator VB Scrivane;}\r\n\\widowctrl"), std::string::npos);
  ASSERT_TRUE(Render(kHypertext));
  EXPECT_EQ(Out("Demo.rtf").find("generator"), std::string::npos);
}

TEST_F(RenderTest, TheSameInputGivesTheSameOutput) {
  ASSERT_TRUE(Render(kDocument));
  const std::string first = Out("Demo.rtf");
  ASSERT_TRUE(Render(kDocument));
  EXPECT_TRUE(first == Out("Demo.rtf"));
}

TEST_F(RenderTest, TopicBreaks) {
  CurrentData.Info.RunMode = 0;
  ClearSections();
  DocSection& a = NewSection("A", "First");
  Enumerate(a, 1, "%FileName%");
  NewSection("B", "Second");
  CurrentData.Settings.Output.Contents[cnt::Instructions] = 0;
  // The words before the style number of each topic title.
  auto titles = [&] {
    std::string s;
    const std::string rtf = Out("Demo.rtf");
    for (size_t p = 0; (p = rtf.find("\r\n\\pard", p)) != std::string::npos; p += 2) {
      const size_t style = rtf.find("\\s", p + 2);
      const std::string line = rtf.substr(p + 2, rtf.find("\r\n", p + 2) - p - 2);
      if (line.find("\\fs48") != std::string::npos) s += rtf.substr(p + 2, style - p - 2) + "|";
    }
    return s;
  };
  // A document without page breaks separates enumerated topics by an empty paragraph.
  CurrentData.Settings.Output.Processing[mproc::PageBreaks * 2] = 0;
  ASSERT_TRUE(Render(kDocument));
  // Style words are written again only when the style changes.
  EXPECT_EQ(titles(), "\\pard|\\pard\\par |\\pard\\page|");
  CurrentData.Settings.Output.Processing[mproc::PageBreaks * 2] = 1;
  ASSERT_TRUE(Render(kDocument));
  EXPECT_EQ(titles(), "\\pard|\\pard\\page|\\pard\\page|\\pard\\page|\\pard\\page|\\pard\\page|");
  // The first topic of a file starts without a break, whichever section it belongs to.
  CurrentData.Layout.Sections[1].Include.Output = 2;
  ASSERT_TRUE(Render(kDocument));
  EXPECT_EQ(titles(), "\\pard|");
}

// Every topic of a document after the first starts one new page: by its own page
// break, or by the section break of a change of orientation just before it.
TEST_F(RenderTest, DocumentTopicsStartOnePageEach) {
  auto pageStarts = [](const std::string& rtf) {
    int32_t n = 0;
    // A break character, or a paragraph's page break before it ("\pagebb").
    for (size_t p = 0; (p = rtf.find("\\page", p)) != std::string::npos; p += 5) {
      const bool escaped = p > 0 && rtf[p - 1] == '\\';
      const size_t end = rtf.compare(p + 5, 2, "bb") == 0 ? p + 7 : p + 5;
      const bool longer = end < rtf.size() && std::islower(static_cast<unsigned char>(rtf[end]));
      if (!escaped && !longer) ++n;
    }
    for (size_t p = 0; (p = rtf.find("{\\sect}", p)) != std::string::npos; p += 7) ++n;
    return n;
  };
  CurrentData.Info.RunMode = 0;  // the sections of each run are those its output includes
  // The default template: the contents instructions, then the sections; section 8 turns landscape.
  ASSERT_TRUE(Render(kDocument));
  std::string rtf = Out("Demo.rtf");
  ASSERT_NE(rtf.find("{\\sect}"), std::string::npos);
  EXPECT_EQ(pageStarts(rtf), NumHelpTopics);  // the topics and the instructions, less the first
  // A section that starts in a new column leaves the page break to its first topic.
  CurrentData.PageLayouts[3].SectionStart = 1;
  ASSERT_TRUE(Render(kDocument));
  rtf = Out("Demo.rtf");
  EXPECT_NE(rtf.find("\\sbkcol"), std::string::npos);
  EXPECT_EQ(pageStarts(rtf), NumHelpTopics + 1);
  CurrentData.PageLayouts[3].SectionStart = 4;
  // A landscape first section sets the first page: no section ends before any content.
  for (int32_t i = 1; i <= 8; ++i) CurrentData.Layout.Sections[static_cast<size_t>(i)].Include.Output = 2;
  ASSERT_TRUE(Render(kDocument));
  rtf = Out("Demo.rtf");
  EXPECT_EQ(rtf.find("{\\sect}"), std::string::npos);
  EXPECT_NE(rtf.find("\\lndscpsxn"), std::string::npos);
  EXPECT_EQ(pageStarts(rtf), NumHelpTopics - 1);
}

TEST_F(RenderTest, WorkedExampleOfAnEnumeratedHelpTopic) {
  ClearSections();
  DocSection& s = NewSection("Files", "All files");
  Enumerate(s, 1, "%FileClass%");
  AddItem(s.Topics[1], 0, 0, "Name:\t%FileName%\r\nSee [JMP J Files_Main all files].", 5);
  ASSERT_TRUE(Render(kHypertext));
  const std::string rtf = Out("Demo.rtf");
  const std::string expected =
      "\\pard\\page\\s3\\ql\\sb60\\sa120\\f1\\fs48\\b\\cf1 \r\n"
      "{\\up $}{\\footnote $ <0003> frmAbout}\r\n"
      "{\\up #}{\\footnote # C0003_frmAbout}\r\n"
      "{\\up K}{\\footnote K frmAbout;Files;frmAbout.frm;Forms}\r\n"
      "{\\up +}{\\footnote + KELM:0003}\r\n"
      "{\\plain\\f1\\fs48\\b\\cf1 frmAbout\\par }\r\n"
      "\\plain\\pard\\s5\\ql\\li1800\\fi-1800\\sa60\\tx360\\tx1800\\f4 \r\n"
      "{\\plain\\f4 Name:\\tab frmAbout.frm\\par See {\\uldb all files}{\\v C0001_All_files}.\\par }\r\n";
  EXPECT_NE(rtf.find(expected), std::string::npos) << rtf;
  EXPECT_EQ(rtf.substr(rtf.size() - 3), "}\r\n");
}

TEST_F(RenderTest, CodeListings) {
  ClearSections();
  DocSection& s = NewSection("Code", "Code");
  Enumerate(s, 4, "%ProcName%");
  AddItem(s.Topics[1], 2, 4, "");
  s.Subtopics.Count = 11;
  s.Subtopics.Labels.resize(12);
  s.Subtopics.Selected.assign(12, 0);
  s.Subtopics.Selected[3] = s.Subtopics.Selected[2] = -1;  // every scope
  s.Subtopics.Selected[6] = -1;                            // Subs: Main and Helper
  ASSERT_TRUE(Render(kDocument));
  const std::string rtf = Out("Demo.rtf");
  testing::RtfReport r = testing::CheckRtf(rtf, false);
  EXPECT_TRUE(r.problems.empty()) << testing::Join(r.problems);
  // Reserved words in the keyword style, neighbouring ones in one group.
  const auto kw = [](const std::string& words) { return "{\\plain\\cs8\\ql\\f2\\fs20\\cf3 " + words + "}"; };
  const std::string helper =
      "\\plain\\pard\\s6\\ql\\keep\\f2\\fs20 \r\n" + kw("Private Sub") + " Helper(items() " + kw("As String") +
      ")\r\n\\par     " + kw("Const") + " MAX_ITEMS = 5\r\n\\par     " + kw("Dim") + " i " + kw("As Integer") +
      "\r\n\\par     " + kw("On Error GoTo") + " ErrHandler\r\n\\par     " + kw("For") + " i = 0 " + kw("To") +
      " MAX_ITEMS\r\n\\par             " + kw("If") + " i > 2 " + kw("Then") + " Helper items\r\n\\par     " +
      kw("Next") + "\r\n\\par     " + kw("Exit Sub") + "\r\n\\par ErrHandler:\r\n\\par " + kw("End Sub") +
      "\r\n\\par }";
  EXPECT_NE(rtf.find(helper), std::string::npos) << rtf;
  // Main's listing ends with its End line: the next procedure's comment is not in it.
  const size_t main = rtf.find(kw("Public Sub") + " Main()");
  ASSERT_NE(main, std::string::npos);
  EXPECT_EQ(rtf.substr(main, rtf.find("\\pard\\page", main) - main).find("Adds two numbers"), std::string::npos);
  EXPECT_NE(rtf.find("{\\plain\\cs7\\ql\\f2\\fs20\\cf2 ' Purpose: Starts the program}"), std::string::npos);

  // The other parts of a file, from the file topic's component. Blank lines that
  // end a part are left out: the listing ends with its last line's paragraph.
  struct Part {
    int32_t filePart;
    std::string first;
    std::string last;
  };
  // The form definition (part 0) is never highlighted.
  const Part parts[] = {
      {0, "VERSION 5.00\r\n", "Attribute VB_Name = \"frmMain\"\r\n\\par "},
      {1, kw("Option Explicit") + "\r\n", kw("As Boolean") + "\r\n\\par "},
      {2, kw("Private Sub") + " Form_Load()\r\n", kw("End Function") + "\r\n\\par "},
      {3, kw("Option Explicit") + "\r\n", kw("End Function") + "\r\n\\par "},
      {5, "VERSION 5.00\r\n", kw("End Function") + "\r\n\\par "},
  };
  for (const Part& p : parts) {
    ClearSections();
    DocSection& f = NewSection("Files", "Files");
    Enumerate(f, 1, "%FileName%");
    f.Subtopics.Selected = {0, 0};
    f.Subtopics.Count = 2;
    f.Subtopics.Labels = {"", "", ""};
    f.Subtopics.Selected = {0, 0, -1};  // forms: frmMain and frmAbout
    AddItem(f.Topics[1], 2, p.filePart, "");
    ASSERT_TRUE(Render(kDocument));
    const std::string out = Out("Demo.rtf");
    const size_t at = out.find("{\\plain\\f1\\fs48\\b\\cf1 frmMain.frm\\par }");
    ASSERT_NE(at, std::string::npos);
    const size_t body = out.find("\\fs20 \r\n", at) + 8;
    const std::string listing = out.substr(body, out.find("\\pard\\page", body) - body);
    EXPECT_EQ(listing.substr(0, p.first.size()), p.first) << p.filePart;
    EXPECT_EQ(listing.substr(listing.size() - p.last.size()), p.last) << p.filePart << listing;
  }
}

TEST_F(RenderTest, ListingsWithoutComments) {
  CurrentData.Settings.Output.Processing[mproc::Comments * 2] = 0;
  ClearSections();
  DocSection& s = NewSection("Code", "Code");
  Enumerate(s, 4, "%ProcName%");
  AddItem(s.Topics[1], 2, 4, "");
  ASSERT_TRUE(Render(kDocument));
  // The whole line is code: the words after the apostrophe stay plain.
  EXPECT_NE(Out("Demo.rtf").find("            {\\plain\\cs8\\ql\\f2\\fs20\\cf3 MsgBox} \"Sum: \" & Add(1, 2) ' shows \\{3\\}\r\n"),
            std::string::npos);
}

TEST_F(RenderTest, IncludedFilesAndBitmaps) {
  const std::string bmp = projectDir + "/Form1.bmp";
  testing::WriteFile(bmp, "BM");
  testing::WriteFile(projectDir + "/Form1_1.bmp", "BM");
  testing::WriteFile(projectDir + "/Form1_2.bmp", "BM");
  testing::WriteFile(projectDir + "/part.rtf", "{\\b bold words}");
  ClearSections();
  DocSection& s = NewSection("Pictures", "Pictures");
  AddItem(s.Topics[0], 3, 3, bmp);
  AddItem(s.Topics[0], 3, 3, projectDir + "/Missing.bmp");
  AddItem(s.Topics[0], 2, 6, projectDir + "/part.rtf");
  AddItem(s.Topics[0], 2, 6, projectDir + "/none.rtf");
  // Something that stands there and cannot be read is no missing file.
  fs::create_directory(projectDir + "/Folder.bmp");
  fs::create_directory(projectDir + "/folder.rtf");
  AddItem(s.Topics[0], 3, 3, projectDir + "/Folder.bmp");
  AddItem(s.Topics[0], 2, 6, projectDir + "/folder.rtf");
  ASSERT_TRUE(Render(kHypertext));
  std::string rtf = Out("Demo.rtf");
  // Paths keep their letter case, so that they name the files that exist.
  const std::string& dir = projectDir;
  const std::string refs = "\\{bmc " + dir + "/Form1.bmp\\}\\par \\par\\{bmc " + dir +
                           "/Form1_1.bmp\\}\\par \\par\\{bmc " + dir + "/Form1_2.bmp\\}\\par \\par }";
  EXPECT_NE(rtf.find(refs), std::string::npos) << rtf;
  EXPECT_NE(rtf.find(dir + "/Missing.bmp doesn't exist.\\par \\par }"), std::string::npos);
  EXPECT_NE(rtf.find("{\\b bold words}\\par }"), std::string::npos);
  EXPECT_NE(rtf.find(dir + "/none.rtf doesn't exist.\\par \\par }"), std::string::npos);
  EXPECT_NE(rtf.find(dir + "/Folder.bmp can't be read (Is a directory).\\par \\par }"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find(dir + "/folder.rtf can't be read (Is a directory).\\par \\par }"), std::string::npos) << rtf;
  // Without the first sibling only the file itself is taken.
  fs::remove(projectDir + "/Form1_1.bmp");
  ASSERT_TRUE(Render(kHypertext));
  rtf = Out("Demo.rtf");
  EXPECT_NE(rtf.find("/Form1.bmp\\}\\par \\par }"), std::string::npos);
  EXPECT_EQ(rtf.find("Form1_2"), std::string::npos);
}

// A picture or a file a section includes is a file read for its data: named
// through a symbolic link, it is read through it, and the picture's data is
// in the document. A link to nothing there is told as one, naming where it
// leads, and the run is done.
TEST_F(RenderTest, PicturesAndFilesAreReadThroughLinks) {
  // A bitmap of one pixel at 24 bits (blue 01, green 02, red 03).
  const std::string pixel("BM\x3A\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\x18\0\0\0\0\0"
                          "\x04\0\0\0\x13\x0B\0\0\x13\x0B\0\0\0\0\0\0\0\0\0\0\x01\x02\x03\0",
                          58);
  const std::string& dir = projectDir;
  fs::create_directory(dir + "/pictures");
  testing::WriteFile(dir + "/pictures/Real.bmp", pixel);
  testing::WriteFile(dir + "/pictures/part.rtf", "{\\b linked words}");
  fs::create_symlink("pictures/Real.bmp", dir + "/Linked.bmp");
  fs::create_symlink("pictures/part.rtf", dir + "/linked.rtf");
  fs::create_symlink("Gone.bmp", dir + "/Nowhere.bmp");
  fs::create_symlink("gone.rtf", dir + "/nowhere.rtf");
  std::vector<std::string> picture;
  std::vector<int32_t> flags;
  ASSERT_GT(RTFStringFromBitmap(dir + "/pictures/Real.bmp", picture, flags, 0), 1);
  ClearSections();
  DocSection& s = NewSection("Pictures", "Pictures");
  AddItem(s.Topics[0], 3, 3, dir + "/Linked.bmp");
  AddItem(s.Topics[0], 2, 6, dir + "/linked.rtf");
  AddItem(s.Topics[0], 3, 3, dir + "/Nowhere.bmp");
  AddItem(s.Topics[0], 2, 6, dir + "/nowhere.rtf");
  ASSERT_TRUE(Render(kDocument));
  const std::string rtf = Out("Demo.rtf");
  size_t at = 0;
  for (const std::string& line : picture) {
    at = rtf.find(line, at);
    ASSERT_NE(at, std::string::npos) << "the picture is not in the document at: " << line << "\n" << rtf;
  }
  EXPECT_NE(rtf.find("{\\b linked words}"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find(dir + "/Nowhere.bmp is a link to nothing (it leads to " + dir + "/Gone.bmp).\\par "),
            std::string::npos)
      << rtf;
  EXPECT_NE(rtf.find(dir + "/nowhere.rtf is a link to nothing (it leads to " + dir + "/gone.rtf).\\par "),
            std::string::npos)
      << rtf;
  EXPECT_EQ(rtf.find("exist"), std::string::npos) << rtf;
}

TEST_F(RenderTest, ContentsTopicsOfHelpSources) {
  CurrentData.Settings.Output.Contents[cnt::ContentsTopic] = 1;
  CurrentData.Settings.Output.Contents[cnt::InsertBefore] = 4;
  ClearSections();
  NewSection("Intro", "Introduction");
  DocSection& files = NewSection("Files", "Files");
  Enumerate(files, 1, "%FileName%");
  AddItem(files.Topics[0], 0, 0, "%EnumerationContents%");
  NewSection("End", "The End");
  NewSection("Procs", "Procedures");
  ASSERT_TRUE(Render(kHypertext));
  std::string rtf = Out("Demo.rtf");
  const std::vector<std::string> problems = testing::CheckHelpProject(outDir + "/Demo.hpj", true);
  EXPECT_TRUE(problems.empty()) << testing::Join(problems);
  // The files section lists its topics; the contents topic lists every section.
  EXPECT_NE(rtf.find("{\\plain\\f4\\fs24 \\tab {\\uldb frmMain.frm}{\\v C0003_frmMain_frm}\\plain\\par }"),
            std::string::npos)
      << rtf;
  EXPECT_NE(rtf.find("{\\plain\\f4\\fs24 {\\uldb Files}{\\v C0002_Files}\\plain\\par }"), std::string::npos);
  EXPECT_EQ(Out("Demo.hpj").find("Contents = Contents0"), 30u);

  // Expanded contents with bitmaps: one top topic and one per enumerating section.
  for (const char* name : {"Expand.bmp", "Shrink.bmp", "Jump.bmp"}) testing::WriteFile(outDir + "/" + name, "BM");
  CurrentData.Settings.Output.Contents[cnt::ContentsTopic] = 2;
  CurrentData.Settings.Output.ContentsBMP = {outDir + "/Expand.bmp", outDir + "/Shrink.bmp", outDir + "/Jump.bmp"};
  ASSERT_TRUE(Render(kHypertext));
  rtf = Portable(Out("Demo.rtf"));
  EXPECT_NE(rtf.find("{\\uldb \\{bmc <out>/Expand.bmp\\}}{\\v Contents2}  Files\\plain \\par }"), std::string::npos)
      << rtf;
  EXPECT_NE(rtf.find("{\\uldb \\{bmc <out>/Shrink.bmp\\}}{\\v Contents0}  Files\\plain \\par }"), std::string::npos);
  EXPECT_NE(rtf.find("\\tab {\\uldb \\{bmc <out>/Jump.bmp\\}}{\\v C0003_frmMain_frm}  frmMain.frm\\plain\\par }"),
            std::string::npos);
  EXPECT_NE(Out("Demo.cnt").find("2 The End=C0007_The_End@Demo.hlp\r\n1 Contents\r\n2 Contents=Contents0@Demo.hlp\r\n1 Procedures"),
            std::string::npos);
  const std::vector<std::string> again = testing::CheckHelpProject(outDir + "/Demo.hpj", true);
  EXPECT_TRUE(again.empty()) << testing::Join(again);
}

TEST_F(RenderTest, DocumentContentsAndEnumerationContents) {
  ClearSections();
  DocSection& files = NewSection("Files", "Files");
  Enumerate(files, 1, "%FileName%");
  AddItem(files.Topics[0], 0, 0, " %enumerationcontents% ");
  ASSERT_TRUE(Render(kDocument));
  const std::string rtf = Out("Demo.rtf");
  EXPECT_EQ(rtf.find("EnumerationContents"), std::string::npos);
  EXPECT_NE(rtf.find("\r\n\\pard\\s2\\ql\\sb60\\sa120\\keepn\\f1\\fs48\\b\\cf1 \r\n{\\plain\\f1\\fs48\\b\\cf1 Contents\\par }"),
            std::string::npos)
      << rtf;
  CurrentData.Settings.Output.Contents[cnt::Instructions] = 0;
  ASSERT_TRUE(Render(kDocument));
  EXPECT_EQ(Out("Demo.rtf").find("Contents\\par }"), std::string::npos);
}

TEST_F(RenderTest, SeveralOutputFilesAndPageLayouts) {
  DocumentLayout& l = CurrentData.Layout;
  l.NumRTFFiles = l.LastRTFOutputFile = 3;
  for (DocSection& s : l.Sections) s.RTFFile = 1;
  l.Sections[5].RTFFile = 2;
  l.Sections[9].RTFFile = 3;
  ASSERT_TRUE(Render(kHypertext));
  const std::vector<std::string> problems = testing::CheckHelpProject(outDir + "/Demo.hpj", true);
  EXPECT_TRUE(problems.empty()) << testing::Join(problems);
  for (const char* name : {"FormDef.rtf", "Code.rtf"}) {
    const std::string rtf = Out(name);
    EXPECT_EQ(rtf.substr(0, 17), "{\\rtf1\\ansi\\deff4") << name;
    // Each file starts its own first section.
    EXPECT_NE(rtf.find("}\r\n\\widowctrl\\ftnbj"), std::string::npos) << name;
    EXPECT_NE(rtf.find("\\sectd"), std::string::npos) << name;
  }
  // No orientation is carried over: the landscape section is the file's first, with no section before it.
  const std::string code = Out("Code.rtf");
  EXPECT_EQ(code.find("{\\sect}"), std::string::npos);
  EXPECT_NE(code.find("\\lndscpsxn"), std::string::npos);
  EXPECT_NE(Out("Demo.hpj").find("/FormDef.rtf\r\n"), std::string::npos);

  // A layout change is judged against the last section written to the same file.
  for (DocSection& s : l.Sections) s.RTFFile = 1;
  for (int i = 1; i <= 9; ++i) l.Sections[static_cast<size_t>(i)].Include.Output = i == 7 ? 2 : 0;
  l.Sections[7].PageLayout = 3;  // landscape, but not in a document
  l.Sections[8].PageLayout = 3;
  ASSERT_TRUE(Render(kDocument));
  const std::string rtf = Out("Demo.rtf");
  const size_t declarations = rtf.find("{\\plain\\f1\\fs48\\b\\cf1 General Declarations\\par }");
  const size_t landscape = rtf.rfind("\\lndscpsxn", declarations);
  EXPECT_NE(landscape, std::string::npos);
  EXPECT_GT(landscape, rtf.find("{\\plain\\f1\\fs48\\b\\cf1 Procedure Crossreference\\par }"));
}

// Output names that would leave the output folder, put into the layout past the
// template reader: a section sent to such a file goes to the first file, which
// itself under such a name is refused (told once) and not written. The project's
// form beside the output folder stays as it was.
TEST_F(RenderTest, OutputNamesNeverLeaveTheOutputFolder) {
  const std::string form = projectDir + "/frmMain.frm";
  const std::string before = testing::ReadFile(form);
  ASSERT_FALSE(before.empty());
  DocumentLayout& l = CurrentData.Layout;
  l.NumRTFFiles = l.LastRTFOutputFile = 3;
  for (DocSection& s : l.Sections) s.RTFFile = 1;
  l.Sections[5].RTFFile = 2;
  for (const std::string& name : {std::string("../Demo/frmMain.frm"), form, std::string("..\\Demo\\frmMain.frm"),
                                  std::string(".."), std::string()}) {
    SCOPED_TRACE(name);
    l.RTFFiles[2].FileName = name;
    ASSERT_TRUE(Render(kHypertext));
    EXPECT_EQ(testing::ReadFile(form), before);
    EXPECT_NE(Out("Demo.rtf").find("Procedure Summaries"), std::string::npos);
    const std::string hpj = Out("Demo.hpj");
    const size_t files = hpj.find("[Files]\r\n");
    EXPECT_EQ(hpj.substr(files, hpj.find("[CONFIG]") - files), "[Files]\r\n" + outDir + "/Demo.rtf\r\n");
  }
  l.RTFFiles[1].FileName = "../Demo/frmMain.frm";
  front.ExpectButton("Output file 1 (\"../Demo/frmMain.frm\") is not a plain file name", platform::mb::kIgnore);
  Render(kDocument);
  EXPECT_EQ(testing::ReadFile(form), before);
  EXPECT_TRUE(front.queue.empty()) << "the refusal was not told";
}

// Output files put into the layout past the template reader that the run cannot
// write: the file of another output file of the run (in any case, or with a
// trailing dot: where the help is compiled they are one file) or the main topic
// file. The open is told, the run is not complete and says so on its action
// line, and no file of the folder changes (not one byte) nor is any temporary
// file left.
TEST_F(RenderTest, AnOutputFileTheRunCannotOpenStopsTheRun) {
  struct Case {
    int32_t entry;
    std::string name;
    const char* told;
  };
  const Case cases[] = {{3, "formdef.RTF", "formdef.RTF names the same file as FormDef.rtf, already an output"},
                        {3, "FormDef.rtf", "FormDef.rtf names the same file as FormDef.rtf, already an output"},
                        {3, "Formdef.rtf.", "Formdef.rtf names the same file as FormDef.rtf, already an output"},
                        {2, "DEMO.rtf", "DEMO.rtf names the same file as Demo.rtf, already an output"}};
  DocumentLayout& l = CurrentData.Layout;
  l.NumRTFFiles = l.LastRTFOutputFile = 3;
  for (DocSection& s : l.Sections) s.RTFFile = 1;
  l.Sections[5].RTFFile = 2;
  l.Sections[9].RTFFile = 3;
  const std::vector<std::string> old = {"Code.rtf", "Demo.cnt", "Demo.hpj", "Demo.rtf", "FormDef.rtf", "notes.txt"};
  for (const std::string& name : old) testing::WriteFile(outDir + "/" + name, "old " + name);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    l.RTFFiles[2].FileName = "FormDef.rtf";
    l.RTFFiles[3].FileName = "Code.rtf";
    l.RTFFiles[static_cast<size_t>(c.entry)].FileName = c.name;
    front.ExpectButton(c.told, platform::mb::kIgnore);
    const auto [completed, action] = RenderShowingActions(kHypertext, outDir + "/Demo.hpj");
    EXPECT_FALSE(completed);
    // Told to go on, the run still says on the action line that it did not complete.
    EXPECT_EQ(action, "Output cancelled");
    EXPECT_TRUE(front.queue.empty()) << "not told";
    front.queue.clear();
    ExpectOnlyOldOutputs(old);
  }
  EXPECT_TRUE(front.unexpected.empty()) << front.unexpected.front();
}

// An output file the run cannot open (its folder is missing; its folder is
// read-only) is told once through the error routine by the name it takes, not
// the temporary one it is written under, with the system's reason; the run says
// the same, its action line says it did not complete (also when told to go on),
// and the folder keeps what it held.
TEST_F(RenderTest, AnOutputFileThatCannotBeOpenedIsToldByNameAndReason) {
  const auto expectToldOnce = [this](int32_t mode, const std::string& output, const std::string& file,
                                     const std::string& reason, int answer) {
    const std::string told = file + " could not be opened: " + reason;
    front.asked.clear();
    front.ExpectButton(told, answer);
    RunStop stop;
    const auto [completed, action] = RenderShowingActions(mode, output, &stop);
    EXPECT_FALSE(completed);
    EXPECT_EQ(action, "Output cancelled");
    EXPECT_TRUE(front.queue.empty()) << "not told by name: " << front.asked.at(0).text;
    front.queue.clear();
    EXPECT_EQ(front.asked.size(), 1u);
    EXPECT_TRUE(front.unexpected.empty()) << front.unexpected.front();
    EXPECT_EQ(stop.kind, RunStopKind::NotOpened);
    EXPECT_EQ(stop.file, file);
    EXPECT_EQ(platform::MessageText(RunStopMessage(stop)), told);
  };
  expectToldOnce(kDocument, outDir + "/gone/Demo.rtf", outDir + "/gone/Demo.rtf", "No such file or directory",
                 platform::mb::kIgnore);
  EXPECT_FALSE(fs::exists(outDir + "/gone"));

  testing::WriteFile(outDir + "/Demo.hpj", "old Demo.hpj");
  // Permission bits bind only a user who is not root: as root this part runs as "nobody".
  const auto ran = testing::RunUnprivileged({programDir->path()}, [&] {
    fs::permissions(outDir, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    expectToldOnce(kHypertext, outDir + "/Demo.hpj", outDir + "/Demo.rtf", "Permission denied", platform::mb::kAbort);
    fs::permissions(outDir, fs::perms::owner_write, fs::perm_options::add);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(outDir)) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Demo.hpj"});
    EXPECT_EQ(Out("Demo.hpj"), "old Demo.hpj");
  });
  if (ran == testing::Unprivileged::Unavailable) GTEST_SKIP() << "no unprivileged user to run the read-only case as";
}

// Under NoStop a disk that fills during the run (in a topic file, or while the
// last bytes of every file are flushed, the help project's first) is told once,
// in the error log, naming the file and the reason; the run ends there, says
// the same, and leaves no file behind.
TEST_F(RenderTest, UnderNoStopAFullDiskIsLoggedOnce) {
  CurrentSettings().General[gen::NoStop] = 1;
  const std::pair<int, std::string> cases[] = {{200, "Demo.rtf"}, {-1, "Demo.hpj"}};
  for (const auto& [failingWrite, file] : cases) {
    SCOPED_TRACE(failingWrite);
    fs::remove(ErrorLogPath());
    RunStop stop;
    platform::SetChannelWriteFaultForTests(failingWrite);
    {
      const GenerationRun run(kHypertext, outDir + "/Demo.hpj");
      EXPECT_FALSE(run.Render(false, &stop));
    }
    platform::SetChannelWriteFaultForTests(0);
    EXPECT_TRUE(front.asked.empty());
    const std::string told = outDir + "/" + file + " could not be written: No space left on device";
    const std::string log = testing::ReadFile(ErrorLogPath());
    size_t entries = 0;
    for (size_t at = 0; (at = log.find("Error trapped in error handler", at)) != std::string::npos; ++at) ++entries;
    EXPECT_EQ(entries, 1u) << log;
    EXPECT_NE(log.find("\"" + told + "\", Error Code 61"), std::string::npos) << log;
    EXPECT_EQ(stop.kind, RunStopKind::NotWritten);
    EXPECT_EQ(platform::MessageText(RunStopMessage(stop)), told);
    EXPECT_TRUE(fs::is_empty(outDir));
  }
}

// The disk fails to take an output file (its flush fails: the first file's, or
// a later one's after others were taken): the run stops and names the file that
// cannot be replaced; the old output stays byte for byte and no temporary file
// is left.
TEST_F(RenderTest, AnOutputTheDiskDoesNotTakeStopsTheRunAndLeavesTheOldOutput) {
  const std::vector<std::string> old = {"Demo.cnt", "Demo.hpj", "Demo.rtf"};
  for (const std::string& name : old) testing::WriteFile(outDir + "/" + name, "old " + name);
  for (const int failingFlush : {1, 2}) {
    SCOPED_TRACE(failingFlush);
    RunStop stop;
    platform::SetSyncFaultForTests(failingFlush);
    {
      const GenerationRun run(kHypertext, outDir + "/Demo.hpj");
      EXPECT_FALSE(run.Render(false, &stop));
    }
    platform::SetSyncFaultForTests(0);
    EXPECT_EQ(stop.kind, RunStopKind::NotReplaced);
    EXPECT_EQ(stop.file.rfind(outDir + "/Demo.", 0), 0u) << stop.file;
    ExpectOnlyOldOutputs(old);
  }
  EXPECT_TRUE(front.unexpected.empty()) << front.unexpected.front();
}

// A Hypertext run into the documented project's own folder, with output files
// put into the layout past the template reader: a name that is no RTF file (a
// source of the project, a name like the run's own help project or contents
// file), one too long for a folder entry while the run writes it, and the name
// of an RTF file the project lists as a related document (in another case, with
// a trailing dot that Windows drops). Each is told once,
// naming the entry and the file; its sections go to the main topic file, the
// help project lists none of them, an earlier help project listing the related
// document does not make it stale output, and every file of the project (sources,
// project file, VB data file, template, related document, a user's file) stays
// byte for byte. A run whose own file is a file of the project is refused before
// anything is written; a document gets ".rtf" when it lacks it.
TEST_F(RenderTest, ARunWritesNoFileOfTheDocumentedProject) {
  testing::WriteFile(projectDir + "/Demo.vbp", testing::ReadFile(projectDir + "/Demo.vbp") + "RelatedDoc=Notes.rtf\r\n");
  testing::WriteFile(projectDir + "/Notes.rtf", "{\\rtf1 the user's notes}");
  testing::WriteFile(projectDir + "/notes.txt", "a file of the user's");
  for (const char* file : {"Demo.kmd", "Demo.kmb", "Demo.kmt"}) testing::WriteFile(projectDir + "/" + file, file);
  CurrentData.FileNames = {"", projectDir + "/Demo.kmd", projectDir + "/Demo.kmt", projectDir + "/Demo.kmb"};
  const std::map<std::string, std::string> project = testing::FolderChecksums(projectDir);
  DocumentLayout& l = CurrentData.Layout;
  l.NumRTFFiles = l.LastRTFOutputFile = 3;
  for (DocSection& s : l.Sections) s.RTFFile = 1;
  l.Sections[5].RTFFile = 2;
  l.Sections[9].RTFFile = 3;
  const std::string notRtf = "names a file that is not an RTF file (\"";
  const std::string ofProject = "names a file of the documented project (\"";
  const std::string going = "; it is not written, and its sections go to the main topic file";
  struct Case {
    std::string entry2, entry3;
    std::vector<std::string> told;
  };
  const Case cases[] = {
      {"frmMain.frm", "NOTES.RTF",
       {"Output file 2 " + notRtf + "frmMain.frm\"): a run writes its topics only to RTF files",
        "Output file 3 " + ofProject + "NOTES.RTF\", " + projectDir + "/Notes.rtf)" + going}},
      {"Notes.rtf.", "modMain.bas",
       {"Output file 2 " + ofProject + "Notes.rtf.\", " + projectDir + "/Notes.rtf)" + going,
        "Output file 3 " + notRtf + "modMain.bas\")"}},
      {"Demo.hpj", "demo.cnt", {"Output file 2 " + notRtf + "Demo.hpj\")", "Output file 3 " + notRtf + "demo.cnt\")"}},
      {std::string(300, 'x') + ".rtf", "",
       {"Output file 2 names a file whose name is too long (304 bytes; at most 255)" + going}},
  };
  const std::vector<std::string> written = {"Demo.cnt", "Demo.hpj", "Demo.rtf"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry2 + ", " + c.entry3);
    l.RTFFiles[2].FileName = c.entry2;
    l.RTFFiles[3].FileName = c.entry3;
    // An earlier help project there that lists the related document: never stale output of a run.
    testing::WriteFile(projectDir + "/Demo.hpj", "[FILES]\r\n" + projectDir + "/Notes.rtf\r\n");
    for (const std::string& told : c.told) front.ExpectButton(told, platform::mb::kIgnore);
    {
      const GenerationRun run(kHypertext, projectDir + "/Demo.hpj");
      EXPECT_TRUE(run.Render(false));
    }
    EXPECT_TRUE(front.queue.empty()) << "not told";
    front.queue.clear();
    std::map<std::string, std::string> now = testing::FolderChecksums(projectDir);
    for (const std::string& name : written) EXPECT_EQ(now.erase(name), 1u) << name;
    EXPECT_EQ(now, project);
    const std::string hpj = testing::ReadFile(projectDir + "/Demo.hpj");
    const size_t files = hpj.find("[Files]\r\n");
    EXPECT_EQ(hpj.substr(files, hpj.find("[CONFIG]") - files), "[Files]\r\n" + projectDir + "/Demo.rtf\r\n");
    EXPECT_NE(testing::ReadFile(projectDir + "/Demo.rtf").find("Procedure Summaries"), std::string::npos);
    for (const std::string& name : written) fs::remove(projectDir + "/" + name);
  }

  // The run's own files: the ".rtf" beside the help project, the document.
  l.RTFFiles[2].FileName = "FormDef.rtf";
  l.RTFFiles[3].FileName = "Code.rtf";
  const std::pair<int32_t, std::string> refused[] = {{kHypertext, "Notes.hpj"}, {kDocument, "notes"}};
  for (const auto& [mode, output] : refused) {
    SCOPED_TRACE(output);
    front.ExpectButton((mode == kHypertext ? projectDir + "/Notes.rtf" : projectDir + "/notes.rtf") +
                           " is a file of the documented project" +
                           (mode == kHypertext ? std::string() : " (" + projectDir + "/Notes.rtf)") +
                           ", which a run never writes over. Choose another name for the " +
                           (mode == kHypertext ? "help project." : "document."),
                       platform::mb::kOK);
    {
      const GenerationRun run(mode, projectDir + "/" + output);
      EXPECT_FALSE(run.Render(false));
    }
    EXPECT_TRUE(front.queue.empty()) << "not refused";
    front.queue.clear();
    EXPECT_EQ(testing::FolderChecksums(projectDir), project);
  }
  {
    const GenerationRun run(kDocument, projectDir + "/frmMain.frm");
    EXPECT_EQ(run.Output(), projectDir + "/frmMain.frm.rtf");
    EXPECT_TRUE(run.Render(false));
  }
  std::map<std::string, std::string> now = testing::FolderChecksums(projectDir);
  EXPECT_EQ(now.erase("frmMain.frm.rtf"), 1u);
  EXPECT_EQ(now, project);
  EXPECT_TRUE(front.unexpected.empty()) << front.unexpected.front();
}

// A file of the project is known by what it is, however it is reached: a
// related document that is a link into the output folder keeps the file it
// leads to (standing or not) from an output file of the template and from the
// run's own topic file, and a link in the output folder to a file of the
// project is that file, as an output file or as the document.
TEST_F(RenderTest, ARunWritesNoFileOfTheProjectThatALinkLeadsTo) {
  const std::string vbp = testing::ReadFile(projectDir + "/Demo.vbp") + "RelatedDoc=Notes.rtf\r\nRelatedDoc=Linked.rtf\r\n";
  testing::WriteFile(projectDir + "/Demo.vbp", vbp);
  testing::WriteFile(projectDir + "/Notes.rtf", "{\\rtf1 the user's notes}");
  DocumentLayout& l = CurrentData.Layout;
  l.NumRTFFiles = l.LastRTFOutputFile = 2;
  for (DocSection& s : l.Sections) s.RTFFile = 1;
  l.Sections[5].RTFFile = 2;
  const auto toldEntry = [this](const std::string& entry, const std::string& file) {
    return "Output file 2 names a file of the documented project (\"" + entry + "\", " + projectDir + "/" + file +
           "); it is not written, and its sections go to the main topic file";
  };
  // The run's own file, told with the name the project gives it.
  const auto refusal = [this](const std::string& own, const std::string& file, int32_t mode) {
    return outDir + "/" + own + " is a file of the documented project (" + projectDir + "/" + file +
           "), which a run never writes over. Choose another name for the " +
           (mode == kHypertext ? "help project." : "document.");
  };
  struct Case {
    std::string link, leadsTo;  // a link (below the program's folder) and what it names
    bool leadsToAFile;          // a file of the user's stands where it leads
    int32_t mode;
    std::string output, entry2;
    std::string told;
    bool refused;  // the whole run, in a box of its own; else output file 2, with the run going on
  };
  const Case cases[] = {
      {"Demo/Linked.rtf", "../out/Real.rtf", true, kHypertext, "Demo", "Real.rtf", toldEntry("Real.rtf", "Linked.rtf"),
       false},
      {"Demo/Linked.rtf", "../out/Real.rtf", false, kHypertext, "Demo", "real.rtf", toldEntry("real.rtf", "Linked.rtf"),
       false},
      {"Demo/Linked.rtf", "../out/Demo.rtf", true, kHypertext, "Demo", "FormDef.rtf",
       refusal("Demo.rtf", "Linked.rtf", kHypertext), true},
      {"Demo/Linked.rtf", "../out/Demo.rtf", false, kHypertext, "Demo", "FormDef.rtf",
       refusal("Demo.rtf", "Linked.rtf", kHypertext), true},
      {"out/Mine.rtf", "../Demo/Notes.rtf", true, kHypertext, "Demo", "Mine.rtf", toldEntry("Mine.rtf", "Notes.rtf"),
       false},
      {"out/Mine.rtf", "../Demo/Notes.rtf", true, kDocument, "Mine", "FormDef.rtf",
       refusal("Mine.rtf", "Notes.rtf", kDocument), true},
  };
  const std::vector<std::string> written = {"Demo.cnt", "Demo.hpj", "Demo.rtf"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link + " -> " + c.leadsTo + ", " + c.output + ", " + c.entry2);
    fs::remove_all(outDir);
    fs::create_directories(outDir);
    fs::remove(projectDir + "/Linked.rtf");
    const std::string link = programDir->File(c.link);
    fs::create_symlink(c.leadsTo, link);
    const std::string target = (fs::path(link).parent_path() / c.leadsTo).lexically_normal().string();
    if (c.leadsToAFile && !fs::exists(target)) testing::WriteFile(target, "{\\rtf1 the user's manual}");
    const std::map<std::string, std::string> project = testing::FolderChecksums(projectDir);
    const std::map<std::string, std::string> out = testing::FolderChecksums(outDir);
    l.RTFFiles[2].FileName = c.entry2;
    front.ExpectButton(c.told, c.refused ? platform::mb::kOK : platform::mb::kIgnore);
    {
      const GenerationRun run(c.mode, outDir + "/" + c.output);
      EXPECT_EQ(run.Render(false), !c.refused);
    }
    EXPECT_TRUE(front.queue.empty()) << "not told";
    front.queue.clear();
    EXPECT_EQ(testing::FolderChecksums(projectDir), project);
    EXPECT_TRUE(fs::is_symlink(link));
    std::map<std::string, std::string> now = testing::FolderChecksums(outDir);
    if (!c.refused) {
      for (const std::string& name : written) EXPECT_EQ(now.erase(name), 1u) << name;
      const std::string hpj = Out("Demo.hpj");
      const size_t files = hpj.find("[Files]\r\n");
      EXPECT_EQ(hpj.substr(files, hpj.find("[CONFIG]") - files), "[Files]\r\n" + outDir + "/Demo.rtf\r\n");
      EXPECT_NE(Out("Demo.rtf").find("Procedure Summaries"), std::string::npos);
    }
    EXPECT_EQ(now, out);
  }
  EXPECT_TRUE(front.unexpected.empty()) << front.unexpected.front();
}

// A template names its files in 1252 text; the file system names them in UTF-8.
TEST_F(RenderTest, TemplateFileNamesAreWrittenAsTheFileSystemNamesThem) {
  DocumentLayout& l = CurrentData.Layout;
  l.NumRTFFiles = l.LastRTFOutputFile = 2;
  for (DocSection& s : l.Sections) s.RTFFile = 1;
  l.Sections[5].RTFFile = 2;
  l.RTFFiles[2].FileName = "\xDC" "bersicht.rtf";
  ASSERT_TRUE(Render(kHypertext));
  EXPECT_TRUE(fs::exists(fs::path(outDir) / "\xC3\x9C" "bersicht.rtf"));
  EXPECT_FALSE(fs::exists(fs::path(outDir) / "\xDC" "bersicht.rtf"));
  EXPECT_NE(Out("Demo.hpj").find(outDir + "/\xC3\x9C" "bersicht.rtf\r\n"), std::string::npos);
}

TEST_F(RenderTest, ACancelledRunClosesEveryFile) {
  DocumentLayout& l = CurrentData.Layout;
  l.NumRTFFiles = l.LastRTFOutputFile = 3;
  for (DocSection& s : l.Sections) s.RTFFile = 1;
  l.Sections[7].RTFFile = 2;
  l.Sections[9].RTFFile = 3;
  std::vector<std::string> actions;
  GenerateProgress.setAction = [&actions](const std::string& text) {
    actions.push_back(text);
    // The Cancel button during the last section.
    if (text == "Subtopic 2 of 9" && std::find(actions.begin(), actions.end(), "Main Topic 9 of 9") != actions.end())
      CancelFlag = true;
  };
  GenerationMode = kHypertext;
  EXPECT_FALSE(RenderRTF(outDir + "/Demo.hpj", "", true));
  EXPECT_EQ(actions.back(), "Output cancelled");
  EXPECT_NE(std::find(actions.begin(), actions.end(), "Main Topic 9 of 9"), actions.end());
  for (int i = 1; i <= 3; ++i) {
    const RTFFile& f = l.RTFFiles[static_cast<size_t>(i)];
    EXPECT_EQ(f.FileNumber, 0);
    const std::string rtf = testing::ReadFile(f.FullPath);
    EXPECT_EQ(rtf.substr(rtf.size() - 3), "}\r\n") << f.FullPath;
    testing::RtfReport r = testing::CheckRtf(rtf, true);
    EXPECT_TRUE(r.problems.empty()) << f.FullPath << ": " << testing::Join(r.problems);
  }
  for (int n = 1; n <= platform::kMaxChannels; ++n) EXPECT_FALSE(platform::IsChannelOpen(n)) << n;
  EXPECT_FALSE(fs::exists(outDir + "/Demo.hpj"));
  // A finished run reports its time.
  actions.clear();
  GenerateProgress.setAction = [&actions](const std::string& text) { actions.push_back(text); };
  EXPECT_TRUE(RenderRTF(outDir + "/Demo.hpj", "", true));
  EXPECT_EQ(actions.front(), "Generating Documentation");
  EXPECT_EQ(actions.back().substr(0, 17), "Output complete: ");
}

// The files the process has open.
int OpenFileCount() {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// A project of far more files than there are file numbers: each listing opens
// its source only while it is written, so the run keeps a few files open
// whatever the project's size, in both modes.
TEST_F(RenderTest, AProjectOfAnySizeKeepsFewFilesOpen) {
  constexpr int kFiles = 2000;
  testing::ProjectBuilder b(programDir->File("Big"), "Big");
  for (int i = 1; i <= kFiles; ++i) {
    const std::string name = "mod" + std::to_string(i);
    b.Body(b.AddProc(b.AddFile(7, name, name + ".bas"), "Work" + std::to_string(i), 1, true, {}), {"Beep"});
  }
  b.Finish(CurrentData.Project);
  const int before = OpenFileCount();
  int listings = 0, most = 0;
  GenerateProgress.setAction = [&](const std::string& text) {
    if (text.rfind("Inserting from ", 0) != 0) return;
    ++listings;
    most = std::max(most, OpenFileCount());
  };
  for (const int32_t mode : {kDocument, kHypertext}) {
    SCOPED_TRACE(mode);
    listings = most = 0;
    GenerationMode = mode;
    ASSERT_TRUE(RenderRTF(mode == kHypertext ? outDir + "/Big.hpj" : outDir, "", true));
    EXPECT_GE(listings, kFiles);
    EXPECT_LE(most, before + 4);  // the source and the output files
    EXPECT_EQ(OpenFileCount(), before);
  }
}

TEST_F(RenderTest, ProgressOnTheGenerateDialog) {
  QWidget dialog;
  dialog.resize(400, 300);
  GenerateProgress.form = &dialog;
  int32_t positions = 0, maximum = 0;
  GenerateProgress.setAction = [&](const std::string& text) {
    if (ProgBarInfo.Handle) {
      ++positions;
      maximum = ProgBarInfo.Max;
    }
    (void)text;
  };
  GenerationMode = kDocument;
  ASSERT_TRUE(RenderRTF(outDir, "", true));
  EXPECT_EQ(maximum, 44);  // one step per topic
  EXPECT_GT(positions, 40);
  EXPECT_EQ(ProgBarInfo.Handle, nullptr);  // removed at the end
  EXPECT_EQ(dialog.findChild<QWidget*>("ProgBar"), nullptr);
}

TEST_F(RenderTest, BadTemplatesStillGiveWellFormedOutput) {
  ClearSections();
  DocSection& odd = NewSection("Odd", "100% sure %IF FT=CC %unknown% [JMP J Odd a]b] %");
  odd.PageLayout = 99;
  odd.Topics[0].TitleStyle = 99;
  odd.RTFFile = 42;
  AddItem(odd.Topics[0], 0, 0, "%IF FT=CC no closing\r\n%IF NZ%\r\n[JMP J\r\n%Nothing.Here% 50%", 77);
  AddItem(odd.Topics[0], 1, 99, "Column=%FileName%");
  AddItem(odd.Topics[0], 2, 9, "");
  AddItem(odd.Topics[0], 3, 17, "");
  AddItem(odd.Topics[0], 42, 0, "an unknown kind");
  AddItem(odd.Topics[0], 2, 6, projectDir + "/missing{x}.rtf");  // a brace in a path
  AddItem(odd.Topics[0], 3, 3, projectDir + "/missing}.bmp");
  odd.Topics[0].Contents[1].Styles[0] = -5;
  odd.Topics[0].Contents[1].Texts[0] = "%IF INC=";
  DocSection& empty = NewSection("Empty", "");
  empty.Topics[0].TitleStyle = 0;
  DocSection& big = NewSection("Big", "Big");
  std::string text;
  while (text.size() < 100 * 1024) text += "A long line of words with %ProjName% and [JMP J Big_Main a jump]\r\n";
  AddItem(big.Topics[0], 0, 0, text);
  Enumerate(big, 16, "%OLE_Name%");
  DocSection& strange = NewSection("Strange", "Strange");
  Enumerate(strange, 42, "never");
  strange.Subtopics.Count = 900;
  DocSection& ids = NewSection("Ids", "Ids");
  Enumerate(ids, 12, "%IDName%");
  // Titles in a character style still start topics of their own.
  DocSection& character = NewSection("Character", "Character");
  character.Topics[0].TitleStyle = 7;
  Enumerate(character, 1, "%FileName%");
  character.Topics[1].TitleStyle = 9;
  for (int32_t mode : {kDocument, kHypertext}) {
    ASSERT_TRUE(Render(mode)) << mode;
    testing::RtfReport r = testing::CheckRtf(Out("Demo.rtf"), mode == kHypertext);
    EXPECT_TRUE(r.problems.empty()) << mode << ": " << testing::Join(r.problems);
  }
  const std::vector<std::string> problems = testing::CheckHelpProject(outDir + "/Demo.hpj", true);
  EXPECT_TRUE(problems.empty()) << testing::Join(problems);
}

TEST_F(RenderTest, SectionSelection) {
  DocumentLayout& l = CurrentData.Layout;
  // Nonstop: the inclusion rules decide on every run, whatever was stored.
  CurrentData.Info.RunMode = 0;
  l.Sections[2].Include.Selected = -1;
  l.Sections[3].Include.Output = 2;
  EXPECT_TRUE(SetSelectedSections());
  EXPECT_EQ(l.Sections[2].Include.Selected, -1);
  EXPECT_EQ(l.Sections[3].Include.Selected, 0);
  EXPECT_EQ(l.Sections[4].Include.Selected, -1);
  // Interactive without the picker (NoStop): the stored selection stays.
  CurrentData.Info.RunMode = 1;
  CurrentData.Settings.General[gen::NoStop] = 1;
  for (DocSection& s : l.Sections) s.Include.Selected = 0;
  l.Sections[5].Include.Selected = -1;
  EXPECT_TRUE(SetSelectedSections());
  EXPECT_EQ(l.Sections[4].Include.Selected, 0);
  EXPECT_EQ(l.Sections[5].Include.Selected, -1);
  ASSERT_TRUE(Render(kDocument));
  EXPECT_EQ(Out("Demo.rtf").find("File Summaries"), std::string::npos);
  EXPECT_NE(Out("Demo.rtf").find("Procedure Summaries"), std::string::npos);
  // No sections: nothing to do, and no output file is opened.
  ClearSections();
  fs::remove(outDir + "/Demo.rtf");
  EXPECT_TRUE(Render(kDocument));
  EXPECT_FALSE(fs::exists(outDir + "/Demo.rtf"));
}

}  // namespace
}  // namespace kelm
