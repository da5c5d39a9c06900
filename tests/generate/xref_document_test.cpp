// The cross-reference tables of the default template's document, read cell by
// cell after LibreOffice converted it: "Refers To" and "Referenced By" name the
// procedure a call really reaches (the fixture project xref, one case of the
// language's rules of names each: a Function's bare name is its result, also
// before a member after Call, and calls it as a statement of its own; a
// parameter of the procedure's name is the parameter; a name at the first
// column before a colon is a label; the built-in objects of a user control are
// not the control), the Scope/Type column says Friend, and the procedure
// summaries show the whole declaration and the labels.
#include <filesystem>
#include <map>

#include "analysis/vocabulary.h"
#include "core/shell.h"
#include "generate/generation_setup.h"
#include "generate_testing.h"
#include "generation_setup.h"

namespace kelm {
namespace {

class CrossReferenceDocumentTest : public testing::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    if (!testing::LibreOfficeInstalled()) GTEST_SKIP() << "LibreOffice is not installed";
    namespace fs = std::filesystem;
    const std::string project = programDir->File("xref");
    fs::create_directories(project);
    for (const auto& e : fs::directory_iterator(testing::FixturePath("projects/xref")))
      if (e.path().extension() != ".golden") fs::copy_file(e.path(), project + "/" + e.path().filename().string());
    fs::create_directories(programDir->File("temp"));
    ASSERT_TRUE(tools::InitForGeneration(programDir->File("Defaults.ini")));
    CurrentSettings().General[gen::NoStop] = 1;
    ASSERT_TRUE(tools::AnalyseProject(project + "/Xref.vbp", programDir->File("temp")));
    CurrentSettings().General[gen::NoStop] = 0;
    CurrentSettings().Paths[path::Documents] = programDir->File("doc");
    CurrentSettings().Paths[path::Hypertext] = programDir->File("help");
    std::filesystem::create_directories(programDir->File("doc"));
    std::filesystem::create_directories(programDir->File("help"));
    const std::array<std::string, 2> outputs = GenerateOutputFiles();
    {
      const GenerationRun run(kDocument, outputs[0]);
      ASSERT_TRUE(run.Render(false));
    }
    tables = testing::DocumentTablesByLibreOffice(outputs[0], programDir->File("doc"));
    ASSERT_FALSE(tables.empty()) << "the conversion failed";
    text = testing::ConvertToTextWithLibreOffice(outputs[0], programDir->File("doc"));
    ASSERT_FALSE(text.empty()) << "the conversion to text failed";
  }
  void TearDown() override {
    ReservedWordList.assign(1, std::string());
    ReservedWordObjectFlags.assign(1, 0);
    ReservedWordCount = 0;
    ProgramFixture::TearDown();
  }

  // The row of a procedure in the cross-reference table of a component (the
  // table whose heading names the component; of procedures of one name, the
  // one after as many others), or nothing.
  const std::vector<std::string>* XRefRow(const std::string& component, const std::string& proc, size_t after) const {
    for (const testing::DocumentTable& t : tables) {
      if (t.rows.empty() || t.rows[0] != std::vector<std::string>{"Procedure", "Refers To", "Referenced By"}) continue;
      if (t.before.rfind(component + " ", 0) != 0) continue;
      for (const auto& row : t.rows)
        if (row.size() == 3 && row[0] == proc && after-- == 0) return &row;
    }
    return nullptr;
  }
  // The lines of one cell of that row: 1 Refers To, 2 Referenced By.
  std::vector<std::string> Cell(const std::string& component, const std::string& proc, size_t column,
                                size_t after = 0) const {
    const std::vector<std::string>* row = XRefRow(component, proc, after);
    if (row == nullptr) return {"<no row " + component + "." + proc + ">"};
    std::vector<std::string> lines;
    const std::string& text = (*row)[column];
    for (size_t from = 0; from < text.size();) {
      size_t end = text.find('\n', from);
      if (end == std::string::npos) end = text.size();
      if (end > from) lines.push_back(text.substr(from, end - from));
      from = end + 1;
    }
    return lines;
  }
  // The fields ("Labels", "Dec", ...) of the summary of the procedure of that
  // name and type ("PropertyLet", "Sub", ...); empty when there is none.
  std::map<std::string, std::string> Summary(const std::string& proc, const std::string& type) const {
    std::map<std::string, std::string> fields;
    bool inside = false;
    for (size_t from = 0; from < text.size();) {
      size_t end = text.find('\n', from);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(from, end - from);
      from = end + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.size() > 8 && line.compare(line.size() - 8, 8, " Summary") == 0) {
        if (inside && fields["Type"] == type) return fields;
        fields.clear();
        inside = line == proc + " Summary";
        continue;
      }
      const size_t tab = line.find(":\t");
      if (inside && tab != std::string::npos) fields[line.substr(0, tab)] = line.substr(tab + 2);
    }
    if (inside && fields["Type"] == type) return fields;
    return {};
  }
  std::string Dump() const {
    std::string out;
    for (const testing::DocumentTable& t : tables) {
      out += "[" + t.before + "]\n";
      for (const auto& row : t.rows) {
        for (const std::string& c : row) out += " | " + c;
        out += "\n";
      }
    }
    return out;
  }

  std::vector<testing::DocumentTable> tables;
  std::string text;  // the document as text
};

using Lines = std::vector<std::string>;

TEST_F(CrossReferenceDocumentTest, EachCallIsCreditedToTheProcedureReallyCalledAndFriendIsShown) {
  constexpr size_t kRefersTo = 1, kReferencedBy = 2;
  struct Case {
    const char* why;
    const char* component;
    const char* proc;
    size_t column;
    Lines expected;
    size_t after = 0;  // the row after as many of the same name (a property's Get, Let, Set)
  } cases[] = {
      // An unqualified name reaches a standard module's public procedure, never
      // a class's or a form's member; the class's own members call each other.
      {"the entry point", "modMain", "Main", kRefersTo,
       {"modFiles.FileExists", "modFiles.AppendLine", "clsDoc.Append", "modFiles.ShowCaret", "Store.Save", "DoWork",
        "CountItems", "ShowField", "modCond.UseShared", "modCond.Timing", "clsDoc.Reset", "clsDoc.Dump",
        "frmView.Refresh2", "KeepType"}},
      {"a module's function", "modFiles", "FileExists", kReferencedBy, {"modMain.Main"}},
      {"a class's property of that name", "clsDoc", "FileExists", kReferencedBy, {}},
      {"a form's method of a module's procedure's name", "frmView", "ShowCaret", kReferencedBy, {"Refresh2"}},
      {"the module's procedure", "modFiles", "ShowCaret", kReferencedBy, {"modMain.Main"}},
      {"a form's own private Tidy", "frmView", "Tidy", kReferencedBy, {"Form_Load"}},
      {"a module's Tidy", "modCond", "Tidy", kReferencedBy, {}},
      {"a module's Refresh: a form's Refresh is its own method", "modCond", "Refresh", kReferencedBy, {}},
      {"a module's Failed: On Error GoTo Failed names Main's label", "modCond", "Failed", kReferencedBy, {}},
      {"reached through an object (a variable, a Function's result)", "clsDoc", "Append", kReferencedBy,
       {"modMain.Main", "modResult.Build"}},
      {"the class's own Left", "clsDoc", "Left", kReferencedBy, {"Append"}},
      // Statement keywords and the language's functions are no calls.
      {"Open, Print #, Line Input #, Get #, Put #, Name ... As", "modFiles", "AppendLine", kRefersTo, {}},
      {"a class's EOF", "clsDoc", "EOF", kReferencedBy, {}},
      {"a class's Replace", "clsDoc", "Replace", kReferencedBy, {}},
      {"a class's Name", "clsDoc", "Name", kReferencedBy, {}},
      {"a module's Append", "Store", "Append", kReferencedBy, {}},
      // Conditional compilation: blocks that can be compiled together see each other.
      {"another class's Dump under another condition", "clsList", "Dump", kReferencedBy, {}},
      {"under #If USESHARED = 0, called under #If DECOMP and #If Not USESHARED", "modCond", "LocalCopy", kReferencedBy,
       {"UseShared"}},
      {"called from it", "modCond", "CopyHelper", kReferencedBy, {"LocalCopy"}},
      // Module.Procedure beside a variable of the module's name.
      {"Call Store.Save", "Store", "Save", kReferencedBy, {"modMain.Main"}},
      // A named argument is no call.
      {"flag:=True", "modMain", "Flag", kReferencedBy, {}},
      // A Collection parameter keeps its type: its Count is no class's.
      {"items.Count, items As Collection (a parameter, a variable set to a clsList)", "clsList", "Count",
       kReferencedBy, {}},
      {"items.Count", "modMain", "CountItems", kRefersTo, {}},
      // What a control's member gives is an object of its library: lstNames.Container.Count is no class's.
      {"lstNames.Container.Count", "frmView", "Form_Load", kRefersTo, {"Tidy"}},
      // Inside a Function or Property Get its bare name is its result: read,
      // passed, tested or a member taken of it, it calls nothing; an argument
      // list or Me calls the procedure itself.
      {"Fact(n - 1)", "modResult", "Fact", kRefersTo, {"Fact"}},
      {"Fact(n - 1)", "modResult", "Fact", kReferencedBy, {"Fact"}},
      {"ReadKey & ..., Consume ReadKey, Call Consume(ReadKey, 2), If ReadKey = ...", "modResult", "ReadKey",
       kReferencedBy, {}},
      {"ReadKey passed", "modResult", "ReadKey", kRefersTo, {"Consume"}},
      {"MakeSlot.Text, a member of its user-defined-type result", "modResult", "MakeSlot", kReferencedBy, {}},
      {"Set Build = New clsDoc, then Build.Append: the member is the class's", "modResult", "Build", kRefersTo,
       {"clsDoc.Append"}},
      {"Me.Walk(depth - 1)", "clsNode", "Walk", kReferencedBy, {"Walk"}},
      {"Debug.Print Total, Consume ..., Total in its Get", "clsNode", "Total", kReferencedBy, {}},
      // The built-in UserControl, PropertyPage, UserDocument, Ambient and
      // Extender objects are not the component; Me.Refresh and the bare Refresh are.
      {"Enabled = UserControl.Enabled, UserControl.Enabled = v", "ctlBox", "Enabled", kReferencedBy, {}},
      {"hWnd = UserControl.hWnd", "ctlBox", "hWnd", kReferencedBy, {}},
      {"Set UserControl.Font = f, Ambient.Font.Name", "ctlBox", "Font", kReferencedBy, {}},
      {"UserControl.Refresh in Refresh, Refresh and Me.Refresh in UserControl_Resize", "ctlBox", "Refresh",
       kReferencedBy, {"UserControl_Resize"}},
      {"Ambient.UserMode, Extender.Name, UserControl.Parent.Caption", "ctlBox", "UserControl_Resize", kRefersTo,
       {"Refresh"}},
      {"Caption = PropertyPage.Caption", "ppgBox", "Caption", kReferencedBy, {}},
      {"Width = UserDocument.Width", "docBox", "Width", kReferencedBy, {}},
      // A Function's bare name before a member is its result, also after Call.
      {"Call parseObject.Add(...), parseObject.Add ..., With parseObject", "modJson", "parseObject", kRefersTo,
       {"skipChar", "parseString", "parseValue"}},
      {"called by parseValue only", "modJson", "parseObject", kReferencedBy, {"parseValue"}},
      {"Call parseArray.Add(...)", "modJson", "parseArray", kRefersTo, {"skipChar", "parseValue"}},
      {"called by parseValue only", "modJson", "parseArray", kReferencedBy, {"parseValue"}},
      // A parameter of the procedure's name is the parameter.
      {"the Get, read through an object", "clsVector", "item", kReferencedBy, {"frmMail.cmdSend_Click"}},
      {"the Let: m(curitem) = item", "clsVector", "item", kRefersTo, {}, 1},
      {"the Let, assigned through an object", "clsVector", "item", kReferencedBy, {"frmMail.Form_Load"}, 1},
      {"the Set: Set m(curitem) = item", "clsVector", "item", kRefersTo, {}, 2},
      {"Sub Store(ByVal Total As Long): Total is its parameter", "clsVector", "Store", kRefersTo, {}},
      {"the class's Total", "clsVector", "Total", kReferencedBy, {}},
      // A name at the first column before a colon is a label; jumps to it call nothing.
      {"GoSub StartTls, Resume StartTls, StartTls:, Done: Cleanup", "modMail", "SendMail", kRefersTo,
       {"Connect", "SendLine", "Cleanup"}},
      {"On Error GoTo StartTls, GoTo StartTls, StartTls:", "modMail", "Reconnect", kRefersTo,
       {"CloseSocket", "Connect", "SendLine"}},
      {"only labels have its name", "modMail", "StartTls", kReferencedBy, {}},
      {"On Error GoTo Cleanup, Cleanup:", "modMail", "Disconnect", kRefersTo, {"SendLine", "CloseSocket"}},
      {"an indented Cleanup: is a call", "modMail", "ClearQueue", kRefersTo, {"Cleanup"}},
      {"Done: Cleanup and the indented Cleanup:", "modMail", "Cleanup", kReferencedBy, {"SendMail", "ClearQueue"}},
      // A Function called as a statement calls itself.
      {"Connect tries - 1", "modMail", "Connect", kRefersTo, {"OpenSocket", "Connect"}},
      {"Connect tries - 1", "modMail", "Connect", kReferencedBy, {"SendMail", "Reconnect", "Connect"}},
      {"FlushQueue alone", "modMail", "FlushQueue", kRefersTo, {"SendMail", "FlushQueue"}},
      {"FlushQueue alone", "modMail", "FlushQueue", kReferencedBy, {"frmMail.cmdSend_Click", "FlushQueue"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Cell(c.component, c.proc, c.column, c.after), c.expected)
        << c.why << ": " << c.component << "." << c.proc << "\n" << Dump();

  // The summaries: the declaration from the procedure's name on with its
  // parameters, and the labels a name at the first column makes.
  struct Field {
    const char* proc;
    const char* type;
    const char* field;
    const char* expected;
  } fields[] = {
      {"item", "PropertyLet", "Dec", "item(curitem As Long, item As Variant)"},
      {"item", "PropertyLet", "Args", "2"},
      {"item", "PropertySet", "Dec", "item(curitem As Long, item As Variant)"},
      {"Store", "Sub", "Dec", "Store(ByVal Total As Long)"},
      {"SendMail", "Function", "Labels", "3"},
      {"Reconnect", "Sub", "Labels", "1"},
      {"Disconnect", "Sub", "Labels", "1"},
      {"ClearQueue", "Sub", "Labels", "0"},
  };
  for (const Field& f : fields) {
    std::map<std::string, std::string> summary = Summary(f.proc, f.type);
    EXPECT_EQ(summary[f.field], f.expected) << f.proc << " (" << f.type << ") " << f.field << "\n" << text;
  }

  // The Procedures table's Scope/Type column of a Friend procedure.
  bool found = false;
  for (const testing::DocumentTable& t : tables)
    for (const auto& row : t.rows)
      if (!row.empty() && row[0].rfind("Reset\n", 0) == 0) {
        EXPECT_EQ(row[0], "Reset\nFriend MethodSub") << Dump();
        found = true;
      }
  EXPECT_TRUE(found) << Dump();
}

}  // namespace
}  // namespace kelm
