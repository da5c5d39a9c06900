// Record lines cut short in template, default-template and project files: each
// cut that changes what loads is reported once, naming its key, and the rest is
// read as far as it goes; a closed record of every kind without its last field
// is reported; what the program writes loads without a report; a VB data file
// with bytes after its end.
#include <algorithm>
#include <initializer_list>
#include <utility>

#include "analysis/project_state_file.h"
#include "core/shell.h"
#include "platform/ini.h"
#include "template/converters.h"
#include "template/files.h"
#include "template_testing.h"

namespace kelm {
namespace {

using testing::Strings;

constexpr const char* kCutShort = "is cut short";

// The item keys that hold records, and their sections.
struct RecordKey {
  const char* section;
  const char* word;
};
constexpr RecordKey kRecordKeys[] = {{"StyleSheet", "Style"},        {"PageLayouts", "Layout"},
                                     {"TableDefs", "Table"},         {"DocumentLayout", "Section"},
                                     {"DocumentLayout", "RTFFile"},  {"FileUserFields", "Field"},
                                     {"ProcUserFields", "Field"}};

// A record line of a file: its index among the lines, its section, and the key
// a report names (a section's continuation lines are named by its first key).
struct RecordLine {
  size_t index;
  std::string section, key;
};

std::vector<RecordLine> RecordLines(const Strings& lines) {
  std::vector<RecordLine> found;
  std::string section;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (!l.empty() && l[0] == '[') {
      section = l.substr(1, l.find(']') - 1);
      continue;
    }
    const std::string key = l.substr(0, l.find('='));
    for (const RecordKey& r : kRecordKeys) {
      const std::string word = r.word;
      if (section != r.section || key.rfind(word, 0) != 0 || key.size() == word.size()) continue;
      const size_t digits = key.find_first_not_of("0123456789", word.size());
      if (digits == word.size()) continue;
      // "Section4a" continues "Section4"; nothing else may follow the number.
      if (digits != std::string::npos && !(word == "Section" && digits + 1 == key.size())) continue;
      found.push_back({i, section, key.substr(0, digits)});
    }
  }
  return found;
}

// Where a value is cut: before and after each comma and brace, and in the middle
// of each text between them.
std::vector<size_t> CutPoints(const std::string& value) {
  std::vector<size_t> points;
  size_t runStart = 0;
  for (size_t i = 0; i <= value.size(); ++i) {
    if (i < value.size() && value.find_first_of(",{}", i) != i) continue;
    if (i - runStart >= 2) points.push_back(runStart + (i - runStart) / 2);
    if (i < value.size()) {
      points.push_back(i);
      points.push_back(i + 1);
    }
    runStart = i + 1;
  }
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  points.erase(std::remove_if(points.begin(), points.end(), [&](size_t p) { return p >= value.size(); }),
               points.end());
  return points;
}

class CutLinesTest : public testing::TemplateFixture {
 protected:
  // The sample project as the program saved it, with its VB data file, in the
  // program folder's "Sample".
  void SetUp() override {
    TemplateFixture::SetUp();
    CurrentSettings().General[gen::ErrorLogging] = 0;  // thousands of reports
    for (const char* name : {"StockKeeper.kmd", "StockKeeper.kmb"})
      programDir->Write("Sample/" + std::string(name),
                        testing::ReadFile(std::string(KELM_DATA_DIR) + "/Sample/" + name));
  }

  // Loads text as a file of the kind (a project beside the sample's VB data
  // file); told gets what the user was told.
  TemplateData Load(int32_t kind, const std::string& text, Strings& told) {
    const std::string file =
        kind == kDefaults ? DefaultsFile : File(kind == kProjectFile ? "Sample/Cut.kmd" : "cut.kmt");
    testing::WriteFile(file, text);
    ini::ForgetAll();
    testing::IgnoringFront answers;
    platform::ScopedFront scope(&answers);
    TemplateData d;
    d.Settings = CurrentData.Settings;
    if (kind == kDefaults) {
      GetPut_DefaultData(0, d, file);
      EXPECT_EQ(testing::ReadFile(file), text) << "the default template was written over";
    } else {
      EXPECT_EQ(GetPut_DataToDisk(0, d, file, kind, 0, 0), kind);
    }
    told = answers.messages;
    return d;
  }

  // Every record line of text cut at each of its cut points (every step-th of
  // them) loads as base did, or is reported once under its key, or reads as a
  // whole record that the program itself writes as the cut line (a cut no reader
  // can see: a trailing zero count or flag cut off, which reads as zero). The
  // number of cuts is returned, and the keys of those unseen ones.
  int CheckCuts(int32_t kind, const std::string& text, const TemplateData& base, size_t step, Strings& unseen) {
    const Strings lines = testing::CrLfLines(text);
    int cuts = 0;
    for (const RecordLine& r : RecordLines(lines)) {
      const std::string& line = lines[r.index];
      const size_t valueStart = line.find('=') + 1;
      const std::vector<size_t> points = CutPoints(line.substr(valueStart));
      for (size_t k = 0; k < points.size(); k += step) {
        Strings cut = lines;
        cut[r.index] = line.substr(0, valueStart + points[k]);
        SCOPED_TRACE(cut[r.index].substr(0, 200));
        Strings told;
        const TemplateData d = Load(kind, testing::CrLfText(cut), told);
        ++cuts;
        const std::vector<std::string> differences = testing::TemplateDifferences(base, d);
        const auto report = std::find_if(told.begin(), told.end(),
                                         [](const std::string& m) { return m.find(kCutShort) != std::string::npos; });
        if (report == told.end()) {
          EXPECT_EQ(told, Strings{});
          if (differences.empty()) continue;
          EXPECT_EQ(WrittenAgain(d, r), cut[r.index].substr(valueStart)) << "changed without a report";
          unseen.push_back(r.key);
          continue;
        }
        // Once, naming the key; a reference the cut left dangling may be reset and reported after it.
        const std::string named = r.key + " of [" + r.section + "] " + kCutShort;
        const std::string anyNamed = std::string("] ") + kCutShort;
        EXPECT_EQ(report, told.begin()) << testing::ShownTexts(told);
        EXPECT_NE(report->find(named), std::string::npos) << *report;
        EXPECT_EQ(report->find(anyNamed), report->rfind(anyNamed)) << *report;
        for (auto other = report + 1; other != told.end(); ++other)
          EXPECT_NE(other->find("these references were reset"), std::string::npos) << *other;
      }
    }
    return cuts;
  }

  // The line the program writes for the item of data named by the record line's key.
  static std::string WrittenAgain(const TemplateData& d, const RecordLine& r) {
    const std::string word = r.key.substr(0, r.key.find_first_of("0123456789"));
    const size_t n = std::stoul(r.key.substr(word.size()));
    std::string text;
    if (word == "Style") WriteStyle(d.Styles.at(n), text);
    else if (word == "Layout") WritePageLayout(d.PageLayouts.at(n), text);
    else if (word == "Table") WriteTableFormat(d.TableDefs.at(n), text);
    else if (word == "Section") WriteDocSection(d.Layout.Sections.at(n), text);
    else if (word == "RTFFile") WriteRTFFile(d.Layout.RTFFiles.at(n), text);
    return text;
  }

  static constexpr int32_t kDefaults = 0;
};

std::string BuiltDefaults() {
  TemplateData d;
  GetPut_DefaultData(0, d, "");
  ini::ForgetAll();
  return testing::ReadFile(DefaultsFile);
}

TEST_F(CutLinesTest, TheDefaultTemplateCutAtAnyFieldLoadsAsBeforeOrIsReported) {
  const std::string built = BuiltDefaults();
  // As the program wrote it, it loads without a report, in each of its forms.
  Strings told;
  const TemplateData base = Load(kTemplateFile, built, told);
  EXPECT_EQ(told, Strings{});
  ASSERT_EQ(base.Counts[cat::Styles], 9);
  const TemplateData asDefaults = Load(kDefaults, built, told);
  EXPECT_EQ(told, Strings{});
  EXPECT_EQ(testing::TemplateDifferences(base, asDefaults), Strings{});
  EXPECT_EQ(testing::ReadFile(DefaultsFile), built);

  // Every fourth cut point of each line: before and after each delimiter and
  // inside each field in turn.
  Strings unseen;
  EXPECT_GT(CheckCuts(kTemplateFile, built, base, 4, unseen), 700);
  // Only a table definition's column count, cut off, reads as a definition without columns.
  for (const std::string& key : unseen) EXPECT_EQ(key.rfind("Table", 0), 0u) << key;
  // The default template reads the same lines; a damaged one is never written over.
  EXPECT_GT(CheckCuts(kDefaults, built, asDefaults, 16, unseen), 150);
  EXPECT_EQ(RecordLines(testing::CrLfLines(built)).size(), 9u + 3u + 5u + 9u + 3u);
}

TEST_F(CutLinesTest, TheSampleProjectCutAtAnyFieldLoadsAsBeforeOrIsReported) {
  const std::string saved = testing::ReadFile(File("Sample/StockKeeper.kmd"));
  Strings told;
  const TemplateData base = Load(kProjectFile, saved, told);
  EXPECT_EQ(told, Strings{});
  ASSERT_GT(base.Project.Project.FileCount, 0);
  Strings unseen;
  EXPECT_GT(CheckCuts(kProjectFile, saved, base, 16, unseen), 150);
}

// The span [from, to) of cell number (from 1) of the record text line[from, to):
// cells are split at the commas outside braces.
std::pair<size_t, size_t> CellSpan(const std::string& line, size_t from, size_t to, int number) {
  int depth = 0, cell = 1;
  size_t start = from;
  for (size_t p = from; p <= to; ++p) {
    if (p == to || (line[p] == ',' && depth == 0)) {
      if (cell++ == number) return {start, p};
      start = p + 1;
    } else if (line[p] == '{') {
      ++depth;
    } else if (line[p] == '}') {
      --depth;
    }
  }
  ADD_FAILURE() << "no cell " << number << " in " << line.substr(from, to - from);
  return {from, from};
}

// A key's line without the last cell of one record in it: path numbers the
// braced cells from the line's own record down to that record (none: the line's
// own record). Its braces stay closed.
std::string WithoutLastCell(const std::string& line, std::initializer_list<int> path) {
  size_t from = line.find('=') + 1, to = line.size();
  for (int number : path) {
    const auto [start, end] = CellSpan(line, from, to, number);
    EXPECT_TRUE(end - start >= 2 && line[start] == '{' && line[end - 1] == '}') << line.substr(start, end - start);
    from = start + 1, to = end - 1;
  }
  size_t last = std::string::npos;
  int depth = 0;
  for (size_t p = from; p < to; ++p) {
    if (line[p] == '{') ++depth;
    else if (line[p] == '}') --depth;
    else if (line[p] == ',' && depth == 0) last = p;
  }
  EXPECT_NE(last, std::string::npos) << line.substr(from, to - from);
  return line.substr(0, last) + line.substr(to);
}

// Hand edits that leave the braces closed: a record of every kind, nested or a
// line's own, without its last field, and user-field lines without their
// numbers. Each is reported once, naming the line's key.
TEST_F(CutLinesTest, RecordsWithFewerFieldsAreReported) {
  // The default template, its first table definition with a shading and a border of a region.
  std::string built = BuiltDefaults();
  TemplateData defaults;
  GetPut_DefaultData(0, defaults, "");
  ini::ForgetAll();
  TableFormat framed = defaults.TableDefs.at(1);
  framed.Shades[2].Shading.Kind = 1;
  framed.Shades[2].Shading.Value = 20;
  framed.Borders[3].Border.Style = 1;
  framed.Borders[3].Border.Thickness = 15;
  std::string table;
  ASSERT_TRUE(WriteTableFormat(framed, table));
  const size_t table1 = built.find("\r\nTable1=") + 2;
  built.replace(table1, built.find("\r\n", table1) - table1, "Table1=" + table);
  // The second without columns: its line ends with its column count.
  TableFormat bare = defaults.TableDefs.at(2);
  bare.ColumnCount = 0;
  ASSERT_TRUE(WriteTableFormat(bare, table));
  const size_t table2 = built.find("\r\nTable2=") + 2;
  built.replace(table2, built.find("\r\n", table2) - table2, "Table2=" + table);
  const Strings lines = testing::CrLfLines(built);
  const auto line = [&](const std::string& key) {
    for (const std::string& l : lines)
      if (l.rfind(key + "=", 0) == 0) return l;
    ADD_FAILURE() << key;
    return std::string();
  };
  const std::string field = "Field1=Author,4,0";
  const std::string fields = "[FileUserFields]\r\nNumFields=1\r\n" + field + "\r\n";
  struct Kind {
    const char* what;
    const char* key;
    const char* section;
    std::initializer_list<int> path;  // the record's cell numbers in the key's line
  };
  // A record that ends with a nested one is reported by the nested one's reader
  // too (it reads an empty record); the records without their last number are
  // seen by their own reader only: a paragraph's format without tab stops
  // (Style2), a table definition without columns (Table2), a topic without
  // content items and subtopics not listed (Section1), an output file.
  const Kind kinds[] = {
      {"a style", "Style2", "StyleSheet", {}},
      {"a style's font", "Style2", "StyleSheet", {6}},
      {"a paragraph's format", "Style2", "StyleSheet", {7}},
      {"a paragraph's border", "Style1", "StyleSheet", {7, 16}},
      {"a paragraph's shading", "Style1", "StyleSheet", {7, 17}},
      {"a tab stop", "Style1", "StyleSheet", {7, 19}},
      {"a page layout", "Layout1", "PageLayouts", {}},
      {"a page", "Layout1", "PageLayouts", {3}},
      {"a page layout's columns", "Layout1", "PageLayouts", {13}},
      {"a table definition", "Table2", "TableDefs", {}},
      {"a table's row format", "Table1", "TableDefs", {8}},
      {"a table row's font", "Table1", "TableDefs", {7, 7}},
      {"a region's shading", "Table1", "TableDefs", {10}},
      {"the shading of a region's shading", "Table1", "TableDefs", {10, 2}},
      {"a region's border", "Table1", "TableDefs", {12}},
      {"the border of a region's border", "Table1", "TableDefs", {12, 2}},
      {"a table column", "Table1", "TableDefs", {14}},
      {"a section", "Section1", "DocumentLayout", {}},
      {"a section's subtopics, none listed", "Section1", "DocumentLayout", {5}},
      {"a section's subtopics, listed", "Section3", "DocumentLayout", {5}},
      {"a topic", "Section1", "DocumentLayout", {9}},
      {"a topic's content item", "Section1", "DocumentLayout", {8, 5}},
      {"a content item's rows", "Section1", "DocumentLayout", {8, 5, 4}},
      {"a content item's inclusion", "Section1", "DocumentLayout", {8, 5, 9}},
      {"a section's inclusion", "Section1", "DocumentLayout", {10}},
      {"an output file", "RTFFile1", "DocumentLayout", {}},
  };
  struct Case {
    std::string what;
    std::string from, to;  // a line of the file, and what it becomes
    std::string told;      // the key and section reported; "" when nothing is due
  };
  std::vector<Case> cases;
  for (const Kind& k : kinds)
    cases.push_back({k.what, line(k.key), WithoutLastCell(line(k.key), k.path),
                     std::string(k.key) + " of [" + k.section + "]"});
  cases.push_back({"a user field without its value count", field, "Field1=Author,4", "Field1 of [FileUserFields]"});
  cases.push_back({"a user field with an empty value count", field, "Field1=Author,4,", "Field1 of [FileUserFields]"});
  cases.push_back({"a user field whole", field, field, ""});
  cases.push_back({"the table definition with a shading and a border whole", line("Table1"), line("Table1"), ""});
  cases.push_back({"the table definition without columns whole", line("Table2"), line("Table2"), ""});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what + ": " + c.to.substr(0, 300));
    std::string text = built + fields;
    const size_t at = text.find(c.from + "\r\n");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, c.from.size(), c.to);
    Strings told;
    const TemplateData d = Load(kTemplateFile, text, told);
    EXPECT_EQ(d.UserFields[0].Names[1], "Author");
    if (c.told.empty()) {
      EXPECT_EQ(told, Strings{});
      continue;
    }
    ASSERT_EQ(told.size(), 1u) << testing::ShownTexts(told);
    EXPECT_NE(told[0].find(c.told + " " + kCutShort), std::string::npos) << told[0];
  }
}

// A project's VB data file with bytes after its end: read, and reported once;
// so are the new VB data of a save stopped before they took their name, read
// from their pending name (the named file holds the save before).
TEST_F(CutLinesTest, AVBDataFileWithBytesAfterItsEndIsReported) {
  const std::string kmb = File("Sample/StockKeeper.kmb");
  const std::string whole = testing::ReadFile(kmb);
  ProjectState before;
  ASSERT_GT(GetPut_ProjectStateToDisk(vbdata::kRead, before, kmb), 0);
  before.SaveStamp = "an earlier save";
  for (const std::string& read : {kmb, PendingVBDataName(kmb)}) {
    SCOPED_TRACE(read);
    if (read != kmb) {
      ASSERT_EQ(GetPut_ProjectStateToDisk(vbdata::kWrite, before, kmb), vbdata::kWritten);
    }
    testing::WriteFile(read, whole + "tail");
    Strings told;
    const TemplateData d = Load(kProjectFile, testing::ReadFile(File("Sample/StockKeeper.kmd")), told);
    EXPECT_GT(d.Project.Project.FileCount, 0);
    EXPECT_NE(d.Project.SaveStamp, before.SaveStamp);
    ASSERT_EQ(told.size(), 1u) << testing::ShownTexts(told);
    EXPECT_NE(told[0].find("The VB data file " + kmb + " has 4 bytes after its end; they were ignored"),
              std::string::npos)
        << told[0];
  }
}

}  // namespace
}  // namespace kelm
