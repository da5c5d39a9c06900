// OK without edits changes nothing: every editor dialog opened from the tree on a
// template with hand-edited values (flags stored as -1, references that match no
// list entry, lengths no unit shows exactly, codes out of range) and closed with
// OK leaves the template's text form byte for byte as it was and sets no changed
// flag, in each of the four units of measure.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/dialog_base.h"
#include "core/shell.h"
#include "editors/edit_ops.h"
#include "editors/editor_dialogs.h"
#include "editors/section_editor.h"
#include "editors/style_editor.h"
#include "editors_testing.h"
#include "template/files.h"
#include "template/records.h"
#include "template/units.h"

namespace kelm {
namespace {

constexpr int32_t kStyle = 1, kLayout = 1, kTable = 1, kOkSection = 1, kOkContent = 1;

// What a user of a text editor may leave in a template file: values the dialogs
// can show but not always store back as they were.
void HandEdit(TemplateData& d) {
  Style& style = d.Styles[kStyle];
  style.BasedOn = 99;
  style.Font.Effects[1] = -1;
  ParStyle& par = style.Par;
  par.IndentLeft = 1442;
  par.IndentFirst = -1001;
  par.SpaceBefore = 1442;
  par.SpaceAfter = 7;
  par.LineSpacing = 1001;
  par.Pagination = {-1, 0, -1, 0};
  par.NoLineNumbers = -1;
  par.Border.Style = 1;
  par.Border.Thickness = 3 + 1442;
  par.Border.Edges = {-1, 0, -1, 0};
  par.Border.EdgeCount = 2;
  par.Border.Empty = -1;
  par.Border.Offset = 1442;
  par.Shading.Offset = {1442, 7};
  par.TabCount = 3;
  par.Tabs[1] = {1000, 0, 0};
  par.Tabs[2] = {1442, 1, 2};
  par.Tabs[3] = {2881, 3, 1};

  PageLayout& layout = d.PageLayouts[kLayout];
  layout.Styles = {0, 99, -7};
  layout.Page.Width = 12241;
  layout.Page.Margins = {1442, 1001, 7, 1441, 0, 731, 733};
  layout.Page.MirrorMargins = -1;
  layout.Page.DifferentFirstPage = -1;
  layout.Page.NumberPages = -1;
  layout.Columns.Spacing = 1442;
  layout.Columns.LineBetween = -1;
  layout.LineNumbering = {-1, 1, 1, 1442, 0};
  layout.SectionStart = 9;
  layout.Page.VerticalAlignment = -3;

  TableFormat& table = d.TableDefs[kTable];
  table.Style = 99;
  table.LeftOffset = 1442;
  table.ColumnGap = 1001;
  if (table.ColumnCount >= 1) table.Columns[1].Width = 1442;
  for (TableRow& row : table.Rows) {
    row.BreakRow = -1;
    row.Spacing = {1442, 7, 1001};
    row.Alignment = 9;
  }
  Border& border = table.Borders[0].Border;
  border.Style = 1;
  border.Edges = {-1, -1, 0, -1};
  border.EdgeCount = 3;
  border.Empty = -1;

  DocSection& section = d.Layout.Sections[kOkSection];
  section.RTFFile = 999;
  section.PageLayout = 99;
  section.DefaultTarget = -1;
  section.Topics[0].TitleStyle = 99;

  TopicContent& item = section.Topics[0].Contents[kOkContent];
  item.Styles = {99, -7};
  item.Texts[0] = " Subheading with blanks around it ";
  item.Texts[1] = "First line\r\n\tSecond line, \x93quoted\x94\r\n";
}

// The template written as a template file.
std::string TextForm(const TemplateData& d) {
  testing::TempDir dir;
  TemplateData copy = d;
  GetPut_DataToDisk(1, copy, dir.File("t.kmt"), kTemplateFile, 0, 0);
  return dir.Read("t.kmt");
}

// The lines of after that differ from those of before, for the failure message.
std::string ChangedLines(const std::string& before, const std::string& after) {
  auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
      out.push_back(text.substr(start, end - start));
    return out;
  };
  const std::vector<std::string> a = lines(before), b = lines(after);
  std::string out;
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::string x = i < a.size() ? a[i] : "", y = i < b.size() ? b[i] : "";
    if (x != y) out += "\n  was: " + x + "\n  now: " + y;
  }
  return out;
}

struct DialogCase {
  const char* name;
  std::function<void(ScriptedDialogs&)> script;  // queues the dialogs' scripts
  std::function<bool()> open;                     // runs the edit from the tree
};

void PressOK(DialogBase& d) { d.PressCommand(cmdidx::OK); }

std::vector<DialogCase> Cases() {
  auto format = [](int32_t kind, int32_t item) {
    return [kind, item] {
      CTI cti{kind, -1, -1, item};
      return EditFormatFromTV(edit::Edit, cti);
    };
  };
  auto section = [] {
    CTI cti{node::Section, kOkSection, -1, -1};
    return EditSectionFromTV(edit::Edit, cti, insert::Before);
  };
  return {
      {"style", [](ScriptedDialogs& s) { s.Expect(form::EditStyle, PressOK); }, format(node::Style, kStyle)},
      {"style with its font and paragraph",
       [](ScriptedDialogs& s) {
         s.Expect(form::EditStyle, [&s](DialogBase& d) {
           s.Expect("frmEditFont", PressOK);
           d.PressCommand(stylecmd::Character);
           s.Expect("frmEditParagraph", PressOK);
           d.PressCommand(stylecmd::Paragraph);
           d.PressCommand(cmdidx::OK);
         });
       },
       format(node::Style, kStyle)},
      {"page layout", [](ScriptedDialogs& s) { s.Expect(form::EditPageLayout, PressOK); },
       format(node::PageLayout, kLayout)},
      {"table", [](ScriptedDialogs& s) { s.Expect(form::EditTable, PressOK); }, format(node::TableDef, kTable)},
      {"section", [](ScriptedDialogs& s) { s.Expect(form::EditDocSection, PressOK); }, section},
      {"content item",
       [](ScriptedDialogs& s) { s.Expect(form::EditTopicContent, PressOK); },
       [] {
         CurrentCTI = CTI{node::Content, kOkSection, 0, kOkContent};
         CTI cti = CurrentCTI;
         return EditContentFromTV(edit::Edit, cti, 0);
       }},
  };
}

class OkWithoutEditsTest : public testing::InstalledEditorsFixture {};

TEST_F(OkWithoutEditsTest, EveryDialogInEveryUnitLeavesTheTemplateAsItWas) {
  const TemplateData pristine = CurrentData;
  const char* const units[] = {"twips", "points", "inches", "centimetres"};
  for (const DialogCase& c : Cases()) {
    for (int32_t u = unit::Twip; u <= unit::Centimetre; ++u) {
      SCOPED_TRACE(std::string(c.name) + " in " + units[u]);
      CurrentData = pristine;
      HandEdit(CurrentData);
      CurrentData.Changed.fill(0);
      // The items edited are the current ones already (the edit makes them so).
      CurrentData.Current[cat::Styles] = kStyle;
      CurrentData.Current[cat::PageLayouts] = kLayout;
      CurrentData.Current[cat::TableDefs] = kTable;
      CurrentData.Current[cat::DocumentLayout] = kOkSection;
      CurrentSettings().General[gen::UnitOfMeasure] = u;
      const std::string before = TextForm(CurrentData);
      ScriptedDialogs dialogs;
      {
        ScopedDialogRunner runner(&dialogs);
        c.script(dialogs);
        c.open();
      }
      EXPECT_TRUE(dialogs.unexpected.empty()) << dialogs.unexpected.front();
      EXPECT_TRUE(dialogs.queue.empty()) << "a dialog was not shown: " << dialogs.queue.front().first;
      for (size_t k = 1; k < CurrentData.Changed.size(); ++k) EXPECT_EQ(CurrentData.Changed[k], 0) << "category " << k;
      const std::string after = TextForm(CurrentData);
      EXPECT_FALSE(before.empty());
      EXPECT_TRUE(after == before) << ChangedLines(before, after);
    }
  }
}

}  // namespace
}  // namespace kelm
