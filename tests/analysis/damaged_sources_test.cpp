// Damaged or foreign Visual Basic sources: a form, designer or module cut short,
// a file of random bytes, and sources saved with a byte-order mark (UTF-8,
// UTF-16), read as their 1252 text; what the analysis reads and what it reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <regex>
#include <utility>
#include <vector>

#include "analysis/source_notes.h"
#include "analysis/tables.h"
#include "core/settings.h"
#include "core/shell.h"
#include "core/status.h"
#include "dump.h"
#include "platform/cp1252.h"
#include "testing.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCutShort = ": the file may be cut short";

class DamagedSourcesTest : public testing::ProgramFixture {
 protected:
  // Analyses a project of one file (its key in the project file, its name and
  // bytes); false when the analysis stopped.
  bool Analyse(const std::string& key, const std::string& name, const std::string& bytes) {
    dir.Write(name, bytes);
    dir.Write("P.vbp", key + "=" + name + "\r\nRetained=0\r\n");
    testing::WriteFile(programDir->File("KELMERR.LOG"), "");
    driver::Options options;
    options.project = dir.File("P.vbp");
    return driver::Analyze(options);
  }
  std::string ErrorLog() const { return testing::ReadFile(programDir->File("KELMERR.LOG")); }
  // How often the error log told text.
  size_t Logged(const std::string& text) const {
    const std::string log = ErrorLog();
    size_t n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }
  const ProjectState& S() const { return CurrentData.Project; }

  testing::TempDir dir;
};

const std::string kForm =
    "VERSION 5.00\r\n"
    "Begin VB.Form frmMain\r\n"
    "   Caption         =   \"Main\"\r\n"
    "   Begin VB.Frame fraBox\r\n"
    "      Begin VB.CommandButton cmdOK\r\n"
    "         BeginProperty Font\r\n"
    "            Name            =   \"Arial\"\r\n"
    "         EndProperty\r\n"
    "      End\r\n"
    "   End\r\n"
    "End\r\n"
    "Attribute VB_Name = \"frmMain\"\r\n"
    "Private Sub cmdOK_Click()\r\n"
    "    Unload Me\r\n"
    "End Sub\r\n";

const std::string kModule =
    "Attribute VB_Name = \"modMain\"\r\n"
    "Private Type Point\r\n"
    "    X As Long\r\n"
    "End Type\r\n"
    "Public Enum Colors\r\n"
    "    Red\r\n"
    "End Enum\r\n"
    "Public Property Get Caption() As String\r\n"
    "    Caption = \"x\"\r\n"
    "End Property\r\n"
    "Sub Main()\r\n"
    "    x = 1\r\n"
    "End Sub\r\n";

const std::string kDesigner =
    "VERSION 5.00\r\n"
    "Begin {C0E45035-5775-11D0-B388-00A0C9055D8E} deData\r\n"
    "   BeginProperty Connection\r\n"
    "      Name            =   \"cnMain\"\r\n"
    "   EndProperty\r\n"
    "End\r\n"
    "Attribute VB_Name = \"deData\"\r\n";

// text up to (not including) the first occurrence of what.
std::string Before(const std::string& text, const std::string& what) { return text.substr(0, text.find(what)); }

TEST_F(DamagedSourcesTest, ASourceCutShortIsReportedAndReadAsFarAsItGoes) {
  struct Case {
    const char* key;
    const char* name;
    std::string bytes;
    std::string inside;  // "" for a whole file
  } cases[] = {
      {"Form", "F.frm", kForm, ""},
      {"Form", "F.frm", Before(kForm, "   Begin VB.Frame"), "Begin VB.Form frmMain"},
      {"Form", "F.frm", Before(kForm, "      End\r\n"), "Begin VB.CommandButton cmdOK"},
      {"Form", "F.frm", Before(kForm, "         EndProperty"), "BeginProperty Font"},
      {"Form", "F.frm", Before(kForm, "    Unload"), "Sub cmdOK_Click"},
      {"Module", "M.bas", kModule, ""},
      {"Module", "M.bas", Before(kModule, "End Type"), "Type Point"},
      {"Module", "M.bas", Before(kModule, "End Enum"), "Enum Colors"},
      {"Module", "M.bas", Before(kModule, "End Property"), "Property Get Caption"},
      {"Module", "M.bas", Before(kModule, "End Sub"), "Sub Main"},
      {"Designer", "D.dsr", kDesigner, ""},
      {"Designer", "D.dsr", Before(kDesigner, "   EndProperty"), "BeginProperty Connection"},
      {"Designer", "D.dsr", Before(kDesigner, "End\r\nAttribute"), "Begin {C0E45035-5775-11D0-B388-00A0C9055D8E} deData"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " ends inside " + c.inside);
    ASSERT_TRUE(Analyse(c.key, c.name, c.bytes));
    if (c.inside.empty()) {
      EXPECT_EQ(ErrorLog().find(kCutShort), std::string::npos) << ErrorLog();
      continue;
    }
    EXPECT_EQ(Logged(std::string(c.name) + " ends inside " + c.inside + kCutShort), 1u) << ErrorLog();
  }
  // What the file holds is read: a procedure left open ends with the file.
  ASSERT_TRUE(Analyse("Module", "M.bas", Before(kModule, "End Sub")));
  ASSERT_EQ(S().ProcTable.size(), 3u);
  const ProcRec& main = S().ProcTable[2];
  EXPECT_EQ(main.Name, "Main");
  const std::string cut = Before(kModule, "End Sub");
  EXPECT_EQ(cut.substr(static_cast<size_t>(main.StartOffset) - 1, static_cast<size_t>(main.Length)),
            "Sub Main()\r\n    x = 1\r\n");
  EXPECT_EQ(S().TypeTable.size(), 2u);
  ASSERT_TRUE(Analyse("Form", "F.frm", Before(kForm, "      End\r\n")));
  EXPECT_EQ(S().Files[1].Counts[pc::Controls], 2);
}

// A note is shown in the status window on the line of the file being read, and
// logged: in the error log when errors are logged or the run is unattended (the
// error log passes it on to the debug log), else in the debug log alone.
TEST_F(DamagedSourcesTest, ANoteGoesToTheStatusWindowAndTheLogs) {
  const std::string debugLog = dir.File("debug.log");
  struct Case {
    int errorLogging, noStop, debugMode;
    bool inErrorLog, inDebugLog;
  } cases[] = {
      {1, 0, 0, true, false}, {0, 1, 0, true, false}, {0, 0, 0, false, false},
      {1, 0, 1, true, true},  {0, 0, 1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.errorLogging) + std::to_string(c.noStop) + std::to_string(c.debugMode));
    Settings& s = CurrentSettings();
    s.General[gen::ErrorLogging] = c.errorLogging;
    s.General[gen::NoStop] = c.noStop;
    s.General[gen::DebugMode] = c.debugMode;
    s.FilePaths[fpath::DebugLog] = debugLog;
    testing::WriteFile(programDir->File("KELMERR.LOG"), "");
    testing::WriteFile(debugLog, "");
    NoteSourceFile(CutShortNote("M.bas", "Sub Main"));
    const std::string note = "M.bas ends inside Sub Main: the file may be cut short";
    EXPECT_EQ(StatusText(StatusField::File), note);
    EXPECT_EQ(Logged(note), c.inErrorLog ? 1u : 0u);
    EXPECT_EQ(testing::ReadFile(debugLog).find(note) != std::string::npos, c.inDebugLog);
  }
}

// Random bytes never stop the analysis; a file that plainly holds binary data is
// reported and not read, and the project's other files are.
TEST_F(DamagedSourcesTest, AFileOfRandomBytesIsNoSource) {
  std::mt19937 random(20270101);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    std::string bytes(1 + random() % 3000, '\0');
    for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
    // Some with the words a form or module is read by.
    if (round % 2 == 1) bytes.insert(bytes.size() / 2, "\r\nBegin VB.Form X\r\nSub Main()\r\n");
    const bool form = round % 4 < 2;
    const std::string name = form ? "R.frm" : "R.bas";
    dir.Write("modOK.bas", kModule);
    dir.Write(name, bytes);
    dir.Write("P.vbp", std::string(form ? "Form=" : "Module=") + name + "\r\nModule=modOK; modOK.bas\r\nRetained=0\r\n");
    testing::WriteFile(programDir->File("KELMERR.LOG"), "");
    driver::Options options;
    options.project = dir.File("P.vbp");
    ASSERT_TRUE(driver::Analyze(options));
    const size_t reported = Logged(name + " is not a Visual Basic source: it holds binary data; it was not read");
    if (bytes.find('\0') != std::string::npos) {
      EXPECT_EQ(reported, 1u);
    }
    if (reported == 1) {
      for (size_t p = 1; p < S().ProcTable.size(); ++p) {
        const size_t file = static_cast<size_t>(S().ProcTable[p].Component);
        EXPECT_EQ(S().Files.at(file).File.NameExt, "modOK.bas");
      }
      EXPECT_EQ(S().Project.Counts[pc::Controls], 0);
    }
    EXPECT_GE(S().Project.Counts[pc::Procs], 2);
  }
}

// The bytes of text in 1252 saved as UTF-16 (either byte order) or UTF-8, with the mark.
std::string Saved(const std::string& text, const std::string& as) {
  std::string out = as == "UTF-8" ? "\xEF\xBB\xBF" : as == "UTF-16LE" ? "\xFF\xFE" : "\xFE\xFF";
  for (char c : text) {
    const char32_t cp = cp1252::ToUnicode(static_cast<unsigned char>(c));
    if (as == "UTF-8") {
      out += cp1252::ToUtf8(std::string(1, c));
    } else {
      const char low = static_cast<char>(cp & 0xFF), high = static_cast<char>(cp >> 8);
      out += as == "UTF-16LE" ? std::string{low, high} : std::string{high, low};
    }
  }
  return out;
}

// The dump without what depends on a file's bytes on disk (its size), so that a
// source saved in another form compares with its 1252 original.
std::string WithoutSizes(std::string dump) {
  dump = std::regex_replace(dump, std::regex("Size=[0-9]+"), "Size=?");
  return std::regex_replace(dump, std::regex(" 26=[0-9]+"), " 26=?");
}

// A project whose sources were saved with a byte-order mark analyses as the one
// saved in 1252: every pass reads the same text at the same positions. The
// fixture project of every component kind, thoroughly, and the project of user
// fields and comments, searched with a template.
TEST_F(DamagedSourcesTest, SourcesWithAByteOrderMarkReadAsTheir1252Text) {
  struct Case {
    const char* folder;
    const char* project;
    std::vector<std::pair<const char*, const char*>> saved;  // file, as
  } cases[] = {
      {"vb6", "Full.vbp",
       {{"modGlobals.bas", "UTF-16LE"}, {"frmMain.frm", "UTF-8"}, {"CWidget.cls", "UTF-16BE"}, {"deData.Dsr", "UTF-8"}}},
      {"ufields", "UFields.vbp", {{"modProcs.bas", "UTF-16LE"}, {"CNote.cls", "UTF-8"}, {"modHeader.bas", "UTF-16BE"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::string copy = dir.File(c.folder);
    fs::copy(testing::FixturePath(std::string("projects/") + c.folder), copy, fs::copy_options::recursive);
    driver::Options options;
    options.project = copy + "/" + c.project;
    options.thorough = true;
    if (std::string(c.folder) == "vb6") options.registry = testing::FixturePath("projects/registry/HKCR.reg");
    else options.templateFile = copy + "/FieldsAndValues.kmt";
    ASSERT_TRUE(driver::Analyze(options));
    const std::string original = WithoutSizes(driver::Dump());
    for (const auto& [name, as] : c.saved) {
      const std::string path = copy + "/" + name;
      testing::WriteFile(path, Saved(testing::ReadFile(path), as));
    }
    testing::WriteFile(programDir->File("KELMERR.LOG"), "");
    ASSERT_TRUE(driver::Analyze(options));
    EXPECT_EQ(WithoutSizes(driver::Dump()), original);
    // Every character had its 1252 form: nothing to report.
    EXPECT_EQ(ErrorLog().find("was saved as"), std::string::npos) << ErrorLog();
  }
}

TEST_F(DamagedSourcesTest, CharactersThat1252LacksAreReportedOnce) {
  // A comment with a CJK character and a text with one beyond the BMP, as UTF-16.
  std::string wide = "\xFF\xFE";
  for (char16_t u : std::u16string(u"Attribute VB_Name = \"modWide\"\r\n' \u4E2D\u6587\r\nPublic Const S = \"\U0001F600\"\r\n"
                                   u"Sub Main()\r\nEnd Sub\r\n")) {
    wide += static_cast<char>(u & 0xFF);
    wide += static_cast<char>(u >> 8);
  }
  ASSERT_TRUE(Analyse("Module", "W.bas", wide));
  const std::string note =
      "W.bas was saved as UTF-16: 3 characters that Windows-1252 lacks were read as \"?\" (U+4E2D, U+6587, U+1F600)";
  EXPECT_EQ(Logged(note), 1u) << ErrorLog();
  ASSERT_EQ(S().ConstantTable.size(), 2u);
  EXPECT_EQ(S().ConstantTable[1].Value, "\"?\"");
  ASSERT_EQ(S().ProcTable.size(), 2u);
  EXPECT_EQ(S().ProcTable[1].Name, "Main");
  EXPECT_EQ(S().Files[1].File.Lines, 5);
}

}  // namespace
}  // namespace kelm
