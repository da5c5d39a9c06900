// The built-in default template ("Defaults.ini" when it lacks a part), the
// initial values of new items and the name lookups.
#include "template/defaults.h"

#include "analysis/records.h"
#include "core/shell.h"
#include "core/utility.h"
#include "template/fonttable.h"
#include "platform/cp1252.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "template/files.h"
#include "template/files_internal.h"
#include "template/vocabulary.h"

namespace kelm {

namespace {

constexpr int32_t kOn = -1;  // flags set by the built-in defaults

// The enumeration kinds the built-in layout uses, and the number of labels each has.
constexpr int32_t kEnumFiles = 1, kEnumFileTypes = 2, kEnumProcedures = 4;
constexpr int32_t kFileLabelKinds = 10, kProcedureLabelKinds = 11;

constexpr int32_t RGB(int32_t r, int32_t g, int32_t b) { return r + 256 * g + 65536 * b; }

// Texts are written with "|" for a line break (and real tabs), as they are stored.
std::string T(const std::string& stored) { return EncodeLineBreaks(stored, 1); }

// A font without a name reads back from a file as the default font; the built-in
// records hold it that way from the start.
SFont Font(const std::string& name, int16_t size, int16_t bold = 0, int32_t color = 0) {
  SFont f;
  f.Name = name.empty() ? DefaultFont().Name : name;
  f.Size = size;
  f.Bold = bold;
  f.Color[0] = color;
  return f;
}

void AddTab(ParStyle& p, int32_t position) {
  ++p.TabCount;
  p.Tabs[static_cast<size_t>(p.TabCount)].Position = position;
}

void FillDefaultStyles(std::vector<Style>& styles) {
  styles.assign(10, Style{});
  auto make = [&](int n, const char* name, int32_t type, int32_t basedOn) -> Style& {
    Style& s = styles[static_cast<size_t>(n)];
    s.Number = n;
    s.StyleType = type;
    s.Name = name;
    s.BasedOn = basedOn;
    return s;
  };
  Style& normal = make(1, "Normal", 1, kNoBasedOn);
  normal.Font = DefaultFont();
  normal.Par.SpaceAfter = 60;
  AddTab(normal.Par, 360);
  AddTab(normal.Par, 1800);
  const int32_t titleColor = RGB(68, 54, 190);
  Style& main = make(2, "Topic Title (Main)", 1, 1);
  main.Font = Font("Arial", 48, kOn, titleColor);
  main.Par.SpaceBefore = 60;
  main.Par.SpaceAfter = 120;
  main.Par.Pagination[2] = kOn;
  Style& tmpl = make(3, "Topic Title (Template)", 1, 1);
  tmpl.Font = main.Font;
  tmpl.Par.SpaceBefore = 60;
  tmpl.Par.SpaceAfter = 120;
  Style& sub = make(4, "Subhead", 1, 1);
  sub.Font = Font("Arial", 28, kOn);
  sub.Par.SpaceBefore = 120;
  sub.Par.SpaceAfter = 60;
  Style& list = make(5, "List", 1, 1);
  list.Font = Font("", 0);
  list.Par.IndentLeft = 1800;
  list.Par.IndentFirst = -1800;
  list.Par.SpaceAfter = 60;
  AddTab(list.Par, 360);
  AddTab(list.Par, 1800);
  Style& code = make(6, "Source Code", 1, 1);
  code.Font = Font("Courier New", 20);
  code.Par.Pagination[1] = kOn;
  make(7, "Comment", 2, kNoBasedOn).Font = Font("Courier New", 20, 0, RGB(0, 128, 0));
  make(8, "Keyword", 2, kNoBasedOn).Font = Font("Courier New", 20, 0, RGB(0, 0, 128));
  make(9, "Jump", 2, kNoBasedOn).Font = Font("Courier New", 20, 0, RGB(128, 0, 0));
  for (int n = 1; n <= 9; ++n) {
    Style& s = styles[static_cast<size_t>(n)];
    if (s.BasedOn == 0) s.BasedOn = 1;
    if (s.Next == 0) s.Next = s.Number;
  }
}

void FillDefaultPageLayouts(std::vector<PageLayout>& layouts) {
  layouts.assign(4, PageLayout{});
  PageLayout& normal = layouts[1];
  normal.Name = "Normal";
  normal.Number = 0;
  Page& p = normal.Page;
  p.Width = 12240;
  p.Height = 15840;
  p.Orientation = 0;
  p.Margins = {1440, 1440, 1440, 1440, 0, 720, 720};
  p.NumberPages = kOn;
  p.PageNumberVPos = 1;
  p.PageNumberHPos = 1;
  p.StartNumber = 1;
  normal.SectionStart = 4;
  normal.Columns = {1, 720, 0};
  normal.LineNumbering = {0, 1, 1, 360, 1};
  normal.Styles = {2, 4, 1};
  layouts[2] = normal;
  layouts[2].Name = "Form Definition";
  layouts[2].Number = 2;
  layouts[3] = normal;
  PageLayout& code = layouts[3];
  code.Name = "Source Code";
  code.Number = 3;
  code.Page.Orientation = 1;
  code.Page.Width = 15840;
  code.Page.Height = 12240;
  code.LineNumbering[0] = kOn;
}

void FillDefaultTableDefs(std::vector<TableFormat>& tables) {
  struct Col {
    const char* name;
    int32_t width;
  };
  const std::pair<const char*, std::vector<Col>> defs[] = {
      {"Files", {{"Name\\line (ClassName)", 2520}, {"Type", 1080}, {"Purpose", 6480}}},
      {"Files-by-Type", {{"Name\\line (ClassName)", 2520}, {"Type", 1080}, {"Subsystem", 1440}, {"Purpose", 5040}}},
      {"External Objects", {{"Name", 2160}, {"Type", 1080}, {"ClassName", 2520}, {"Description", 4320}}},
      {"Procedures", {{"Name\\line (Scope/Type)", 3240}, {"\\line Purpose", 6840}}},
      {"Procedure XRef", {{"Procedure", 2880}, {"Refers To", 3600}, {"Referenced By", 3600}}},
  };
  tables.assign(6, TableFormat{});
  for (size_t i = 0; i < 5; ++i) {
    TableFormat& t = tables[i + 1];
    t.Name = defs[i].first;
    t.ColumnGap = 180;
    t.HeaderRows = 1;
    for (TableRow& r : t.Rows) {
      r.Spacing[1] = 120;
      r.Font = Font("", 0);
    }
    for (int r = 0; r < kNumTableRegions; ++r) t.Shades[r].Region = t.Borders[r].Region = r;
    for (const Col& c : defs[i].second) {
      TableColumn& col = t.Columns[static_cast<size_t>(++t.ColumnCount)];
      col.Name = c.name;
      col.Width = c.width;
    }
  }
}

TopicContent Item(int32_t kind, int32_t detail, const std::string& subheading, int32_t textStyle,
                  const std::string& text) {
  TopicContent c;
  c.Kind = kind;
  c.Detail = detail;
  c.Rows.UserFieldIndex = -1;
  c.Styles[0] = 4;
  c.Styles[1] = textStyle;
  c.Texts[0] = T(subheading);
  c.Texts[1] = T(text);
  return c;
}

void AddDefaultItem(TopicTemplate& topic, TopicContent item) {
  topic.Contents[static_cast<size_t>(++topic.ContentCount)] = std::move(item);
}

DocSection Section(const char* name, int32_t layout, const char* title, const char* intro) {
  DocSection s;
  s.Name = name;
  s.PageLayout = layout;
  s.RTFFile = 1;
  s.Subtopics.UserFieldIndex = -1;
  s.Topics[0].TitleStyle = 2;
  s.Topics[0].Title = title;
  AddDefaultItem(s.Topics[0], Item(0, 0, "", 1, intro));
  return s;
}

// An enabled enumeration of the kind. Labels the table does not name hold the
// kind's default labels (as they read back).
Enumeration EnabledEnumeration(int32_t kind, int32_t count, const std::vector<std::string>& labels,
                               const std::vector<int32_t>& selected) {
  Enumeration e;
  e.Enabled = kOn;
  e.Kind = kind;
  e.KindName = NameAt(EnumerationKindNames, kind);
  e.UserFieldIndex = -1;
  e.Count = count;
  e.Labels.assign(static_cast<size_t>(count) + 1, std::string());
  e.Selected.assign(static_cast<size_t>(count) + 1, 0);
  for (int32_t i = 1; i <= count; ++i)
    e.Labels[static_cast<size_t>(i)] = static_cast<size_t>(i) <= labels.size() ? labels[static_cast<size_t>(i) - 1]
                                                                               : EnumerationValueTable(i - 1, kind);
  for (int32_t i : selected) e.Selected[static_cast<size_t>(i)] = kOn;
  return e;
}

void Enumerate(DocSection& s, int32_t kind, int32_t count, const std::vector<std::string>& labels,
               const std::vector<int32_t>& selected, const char* title) {
  s.Subtopics = EnabledEnumeration(kind, count, labels, selected);
  s.Topics[1].TitleStyle = 3;
  s.Topics[1].Title = title;
}

// A Table item whose rows are every item of the kind (its first label, "All ...").
TopicContent TableItem(int32_t tableDef, const std::string& subheading, int32_t rowKind, const std::string& text) {
  TopicContent c = Item(1, tableDef, subheading, 1, text);
  const bool procs = rowKind == kEnumProcedures;
  c.Rows = EnabledEnumeration(rowKind, procs ? kProcedureLabelKinds : kFileLabelKinds, {procs ? "All Procedures" : "All Files"},
                              {1});
  return c;
}

void FillDefaultDocLayout(DocumentLayout& layout) {
  layout.NumSections = 9;
  layout.Sections.assign(10, DocSection{});
  auto& S = layout.Sections;
  S[1] = Section("Project Contents", 1, "%ProjName% Technical Documentation", "%ProjName% yakity yak");
  S[2] = Section("Project Overview", 1, "%ProjName% Overview", "%ProjName% Overview yakity yak");
  S[3] = Section("Project Files by Type", 1, "%ProjName% Project Files by Type",
                 "The following topics contain %ProjName% project files by type");
  Enumerate(S[3], kEnumFileTypes, kFileLabelKinds, {"All File Types"}, {1}, "%FileType% Files");
  AddDefaultItem(S[3].Topics[1], TableItem(1, "", kEnumFiles,
                                    "Name\\line (ClassName)= %FileName% \\line %FileClass% |Type= %FileType% "
                                    "|Purpose=%Purpose%"));
  S[4] = Section("File Summaries", 1, "File Summaries",
                 "The following topics present information about the individual files in the project.");
  Enumerate(S[4], kEnumFiles, kFileLabelKinds, {"All Files"}, {1}, "%fileClass%");
  AddDefaultItem(S[4].Topics[1],
          Item(0, 2, "Summary", 5, "\tFile Type:\t%FileType%|\tFile Name:\t%FileName%|\tComments:\t%filecomments%"));
  AddDefaultItem(S[4].Topics[1],
          Item(0, 2, "Statistics", 5,
               "%NZ%\t%FileSize%|%NZ%\t%FileNumControls%\tControls|%NZ%\t%FileNumUniqueControlNames%\tUnique Control "
               "Names|%NZ%\t%FileNumConstants%\tConstants|%NZ%\t%FileNumVariables%\tVariables|%NZ%\t%FileNumTypes% "
               "Types|%NZ%\t%FileNumEnums% Enums|%NZ%\t%FileNumDeclares% Declarations|%NZ%\t%FileNumUserEvents%\tUser "
               "Events|%NZ%\t%FileNumProcedures%\tSubprocedures"));
  AddDefaultItem(S[4].Topics[1], Item(0, 2, "Sections", 1,
                               "\tControl Definition (Visible Interface)|\tModule Level Declarations|\tSource Code"));
  AddDefaultItem(S[4].Topics[1], TableItem(4, "Procedures", kEnumProcedures,
                                    "Name\\line (Scope/Type)=%ProcName%\\line %ProcScope% %ProcType%|\\line "
                                    "Purpose=%Purpose%"));
  S[5] = Section("Procedure Summaries", 1, "Procedure Summaries",
                 "The following topics contain summaries of all procedures in the project.");
  Enumerate(S[5], kEnumProcedures, kProcedureLabelKinds, {"All Procedures"}, {1}, "%procName% Summary");
  AddDefaultItem(S[5].Topics[1],
          Item(0, 0, "", 1,
               "Name:\t%ProcName%|Type:\t%ProcType%|Scope:\t%ProcScope%|Size:\t%ProcSize%|Comments:\t%ProcComments%|"
               "Local Vars:\t%ProcNumLocalVariables%|Local Const:\t%ProcNumLocalConstants%|Labels:\t%ProcNumLabels%|"
               "Args:\t%ProcNumArguments%|#Literals:\t%ProcNumNLiterals%|$Literals:\t%ProcNumSLiterals%|CC:\t%"
               "ProcCompCond%|Dec:\t%ProcDeclaration%"));
  // The file kinds with code of their own; criterion k of a file enumeration is FileKind k - 1.
  std::vector<int32_t> codeFiles;
  for (int32_t kind : {fk::Form, fk::UserControl, fk::PropPage, fk::DocObject, fk::Class, fk::Module})
    codeFiles.push_back(kind + 1);
  S[6] = Section("Procedure Crossreference", 1, "Procedure Crossreference",
                 "The following topics present cross reference tables for all procedures, organized by file.");
  Enumerate(S[6], kEnumFiles, kFileLabelKinds, {"All Files"}, codeFiles, "%FileClass% Crossreference");
  AddDefaultItem(S[6].Topics[1], TableItem(5, "", kEnumProcedures,
                                    "Procedure=%ProcName%|Refers To=%ProcRefersTo%|Referenced By=%ProcReferencedBy%"));
  S[7] = Section("Control Definitions", 2, "Control Definitions",
                 "The following topics contain the project's visible interface");
  Enumerate(S[7], kEnumFiles, kFileLabelKinds,
            {"All Files", "Type=Form", "Type=UserControl", "Type=PropPage", "Type=DocObject"},
            {2, 3, 4, 5}, "%FileClass% Control Definition");
  AddDefaultItem(S[7].Topics[1], Item(2, 0, "", 1, "Control Definitions Template Text"));
  S[8] = Section("General Declarations", 3, "General Declarations", "General Declarations Text");
  Enumerate(S[8], kEnumFiles, kFileLabelKinds, {"All Files"}, codeFiles, "%FileClass% Declarations");
  AddDefaultItem(S[8].Topics[1], Item(2, 1, "", 1, ""));
  S[9] = Section("Executable Code", 3, "Executable Code", "The following topics contain the code of all procedures");
  Enumerate(S[9], kEnumProcedures, kProcedureLabelKinds, {"All Procedures"}, {1}, "%ProcName% Code");
  AddDefaultItem(S[9].Topics[1], Item(2, 4, "", 1, ""));

  layout.NumRTFFiles = layout.LastRTFOutputFile = 3;
  layout.RTFFiles.assign(4, RTFFile{});
  layout.RTFFiles[1].FileName = "Main";
  layout.RTFFiles[2].FileName = "FormDef.rtf";
  layout.RTFFiles[3].FileName = "Code.rtf";
}

template <typename Part, typename Fill, typename Write>
int32_t Build(Part& part, const std::string& file, bool* written, const char* proc, Fill fill, Write write,
              int32_t count) {
  fill(part);
  bool ok = false;
  {
    ini::Batch batch;
    ok = write(1, part, file).has_value() && tplfile::FlushBatch(batch, file, proc);
  }
  if (written) *written = ok;
  return count;
}

std::string DefaultsFileName() { return DefaultsFile.empty() ? platform::ProgramFile("Defaults.ini") : DefaultsFile; }

template <typename T>
int32_t FindByName(const std::vector<T>& items, const std::string& name) {
  if (name.empty()) return 1;  // an item without a name is never found by it
  for (size_t i = 1; i < items.size(); ++i)
    if (cp1252::EqualsNoCase(items[i].Name, name)) return static_cast<int32_t>(i);
  return 1;
}

const OutputOptions& DocumentDefaults() { return CurrentData.Settings.Output; }

}  // namespace

int32_t BuildDefaultStyles(std::vector<Style>& styles, const std::string& file, bool* written) {
  return Build(styles, file, written, "GetPut_StyleSheetToDisk", FillDefaultStyles, tplfile::Styles, 9);
}
int32_t BuildDefaultPageLayouts(std::vector<PageLayout>& layouts, const std::string& file, bool* written) {
  return Build(layouts, file, written, "GetPut_PageLayoutsToDisk", FillDefaultPageLayouts, tplfile::Layouts, 3);
}
int32_t BuildDefaultTableDefs(std::vector<TableFormat>& tables, const std::string& file, bool* written) {
  return Build(tables, file, written, "GetPut_TablesToDisk", FillDefaultTableDefs, tplfile::Tables, 5);
}
int32_t BuildDefaultDocLayout(DocumentLayout& layout, const std::string& file, bool* written) {
  return Build(layout, file, written, "GetPut_DocumentToDisk", FillDefaultDocLayout, tplfile::Document, 9);
}

int32_t InitUserFieldDefs(std::array<UserField, kNumUserFieldLevels>& fields) {
  for (int level = 0; level <= 1; ++level) {
    UserField& uf = fields[static_cast<size_t>(level)];
    uf.Count = 0;
    uf.Names.assign(1, std::string());
    uf.Freq.assign(1, 0);
    uf.NUV.assign(1, 0);
    uf.Values.assign(1, std::vector<std::string>(1));
  }
  return 0;
}

void GetPut_DefaultData(int mode) {
  if (mode == 0) GetPut_DefaultData(0, CurrentData, {});
  if (mode == 1) GetPut_DefaultData(1, DefaultData, {});
}

// Every part the file lacks is built and written into it at once (one save for
// all of them; a failure is reported once and the built parts stay in memory).
void GetPut_DefaultData(int mode, TemplateData& data, const std::string& fileArg) {
  using namespace tplfile;
  if (mode != 0 && mode != 1) return;
  const std::string file = fileArg.empty() ? DefaultsFileName() : fileArg;
  Steps steps("GetPut_DefaultData");
  ini::Batch batch;
  if (mode == 1) {
    for (int c :
         {cat::Styles, cat::PageLayouts, cat::TableDefs, cat::UserFields, cat::DocumentLayout, cat::Configuration}) {
      if (data.Changed[static_cast<size_t>(c)] == 0) continue;
      bool ok = true;
      switch (c) {
        case cat::Styles:
          ok = Styles(1, data.Styles, file).has_value();
          break;
        case cat::PageLayouts:
          ok = Layouts(1, data.PageLayouts, file).has_value();
          break;
        case cat::TableDefs:
          ok = Tables(1, data.TableDefs, file).has_value();
          break;
        case cat::UserFields:
          ok = UserFields(1, data.UserFields, file).has_value();
          break;
        case cat::DocumentLayout:
          ok = Document(1, data.Layout, file).has_value() && WriteInfo(data.Info, file).has_value();
          break;
        case cat::Configuration:
          ok = SettingsPart(1, data.Settings, data, file);
          break;
        default:
          break;
      }
      if (!ok) return;
    }
    FlushBatch(batch, file, "GetPut_DefaultData");
    return;
  }

  LoadReport report;
  std::vector<int> built;
  // A part is built only when the file holds no item of it: one whose count is
  // damaged keeps the items it has. Built parts are saved into the file only when
  // it read without a problem, so a damaged default template is never written over.
  auto readOrBuild = [&](int c, Result r, bool holdsItems, auto fill, auto write, auto& part, int32_t count) -> bool {
    if (!r) return false;
    if (*r != 0 || holdsItems) {
      data.Counts[static_cast<size_t>(c)] = *r;
      return true;
    }
    fill(part);
    if (!write(1, part, file)) return false;
    data.Counts[static_cast<size_t>(c)] = count;
    built.push_back(c);
    return true;
  };
  if (!readOrBuild(cat::Styles, Styles(0, data.Styles, file), HoldsItemKeys(file, "StyleSheet", "Style"),
                   FillDefaultStyles, tplfile::Styles, data.Styles, 9) ||
      !readOrBuild(cat::PageLayouts, Layouts(0, data.PageLayouts, file), HoldsItemKeys(file, "PageLayouts", "Layout"),
                   FillDefaultPageLayouts, tplfile::Layouts, data.PageLayouts, 3) ||
      !readOrBuild(cat::TableDefs, Tables(0, data.TableDefs, file), HoldsItemKeys(file, "TableDefs", "Table"),
                   FillDefaultTableDefs, tplfile::Tables, data.TableDefs, 5))
    return;
  Result fields = UserFields(0, data.UserFields, file);
  if (!fields) return;
  data.Counts[cat::UserFields] = *fields;
  if (*fields == 0) InitUserFieldDefs(data.UserFields);
  if (!readOrBuild(cat::DocumentLayout, Document(0, data.Layout, file),
                   HoldsItemKeys(file, "DocumentLayout", "Section") || HoldsItemKeys(file, "DocumentLayout", "RTFFile"),
                   FillDefaultDocLayout, tplfile::Document, data.Layout, 9))
    return;
  if (!ReadInfo(data.Info, file)) return;
  if (!steps.Run([&] { data.Project = ProjectState{}; })) return;
  if (!SettingsPart(0, data.Settings, data, file)) return;
  data.Counts[cat::Configuration] = -1;
  if (!built.empty() && !LoadReport::HasProblems()) FlushBatch(batch, file, "GetPut_DefaultData");
  if (report.Finish("GetPut_DefaultData")) CheckReferences(data, "GetPut_DefaultData");
}

void InitStyle(Style& style, int32_t n) {
  if (n != 0) style.Number = n;
  style.Next = style.Number;
  style.StyleType = 1;
  style.Name = "Style" + std::to_string(style.Number);
  style.Par.SpaceAfter = 0;
  style.BasedOn = kNoBasedOn;
  style.Font = DefaultFont();
}

void InitPageLayout(PageLayout& layout, int32_t n) {
  const OutputOptions& o = DocumentDefaults();
  layout.Number = n;
  layout.Name = "PageLayout" + std::to_string(n);
  layout.Styles[0] = o.Defaults[0];
  layout.Styles[1] = o.Defaults[4];
  layout.Styles[2] = o.Defaults[6];
}

void InitTableDef(TableFormat& definition, int32_t n) {
  if (n != 0) definition.Number = n;
  definition.Name = "Table" + std::to_string(definition.Number);
  definition.Style = DocumentDefaults().Defaults[6];
}

void InitDocSection(DocSection& section, int32_t n) {
  section.SectionNumber = n;
  section.Name = "Section" + std::to_string(n);
  section.JumpCode = "Jump" + std::to_string(n);
  section.PageLayout = DocumentDefaults().Defaults[16];
  section.Include.Output = 0;
  section.RTFFile = 1;
  int32_t titleStyle = 0;
  const auto& layouts = CurrentData.PageLayouts;
  if (section.PageLayout >= 1 && section.PageLayout <= UpperBound(layouts))
    titleStyle = layouts[static_cast<size_t>(section.PageLayout)].Styles[0];
  section.Topics[0].TitleStyle = section.Topics[1].TitleStyle = titleStyle;
}

void InitTopicContent(TopicContent& item, int32_t kind) {
  const OutputOptions& o = DocumentDefaults();
  item.Kind = kind;
  item.Detail = 0;
  item.Styles[0] = o.Defaults[4];
  item.Styles[1] = o.Defaults[6];
  if (kind == 1) InitTableContent(item);
}

void InitTableContent(TopicContent& item) {
  item.ItemName = "New Table";
  item.Detail = DocumentDefaults().Defaults[18];
}

int32_t FindStyle(const std::string& name) { return FindByName(CurrentData.Styles, name); }
int32_t FindPageLayout(const std::string& name) { return FindByName(CurrentData.PageLayouts, name); }
int32_t FindTableDef(const std::string& name) { return FindByName(CurrentData.TableDefs, name); }
int32_t FindStyle(const TemplateData& data, const std::string& name) { return FindByName(data.Styles, name); }
int32_t FindPageLayout(const TemplateData& data, const std::string& name) { return FindByName(data.PageLayouts, name); }
int32_t FindTableDef(const TemplateData& data, const std::string& name) { return FindByName(data.TableDefs, name); }

}  // namespace kelm
