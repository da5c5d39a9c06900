// The aids declared in template_testing.h.
#include "core/shell.h"
#include "template/aliases.h"
#include "template/fonttable.h"
#include "platform/ini.h"
#include "platform/message_text.h"
#include "template/compare.h"
#include "template/vocabulary.h"
#include "template_testing.h"

namespace kelm::testing {

void LoadFixtureFonts() {
  FontTable.clear();
  NumFonts = GetPut_FontTableToDisk(0, FontTable, FixturePath("template/Fontable.ini"));
  ini::ForgetAll();
}

void TemplateFixture::SetUp() {
  ProgramFixture::SetUp();
  LoadFixtureFonts();
  InitChoiceLists();
  InitAliasTable();
  DefaultsFile = programDir->File("Defaults.ini");
  CurrentData.Settings.General[gen::Confirmations] = 1;
  CurrentData.Settings.Extensions = {".kmd", ".kmt", ".kmb"};
}

void TemplateFixture::TearDown() {
  DefaultsFile.clear();
  ProgramFixture::TearDown();
}

Strings CrLfLines(const std::string& text) {
  Strings lines;
  size_t from = 0;
  for (size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", from)) {
    lines.push_back(text.substr(from, end - from));
    from = end + 2;
  }
  return lines;
}

std::string CrLfText(const Strings& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

void ExpectError(platform::ScriptedFront& front, const std::string& textContains, int button) {
  platform::Answer a;
  a.button = button;
  front.Expect(platform::QuestionKind::Message, textContains, a);
}

platform::Answer IgnoringFront::Ask(const platform::Question& q) {
  messages.push_back(platform::MessageText(q.text));  // as a log holds it
  platform::Answer a;
  a.button = q.kind == platform::QuestionKind::Message && (q.style & 7) == platform::mb::kAbortRetryIgnore
                 ? platform::mb::kIgnore
                 : platform::mb::kNo;
  return a;
}

std::string ShownTexts(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out += t + "\n";
  return out;
}

std::vector<std::string> TemplateDifferences(const TemplateData& a, const TemplateData& b) {
  std::vector<std::string> d;
  auto note = [&d](bool differs, const std::string& what) {
    if (differs) d.push_back(what);
  };
  for (int k = 0; k <= 4; ++k) note(a.Info.Info[k] != b.Info.Info[k], "Info " + std::to_string(k));
  note(a.Info.RunMode != b.Info.RunMode, "RunMode");
  for (int c : {1, 2, 3, 5, 6}) note(a.Counts[c] != b.Counts[c], "Counts " + std::to_string(c));
  auto items = [&](const char* what, int32_t na, int32_t nb, auto differs) {
    note(na != nb, std::string(what) + " count");
    for (int32_t i = 1; i <= std::min(na, nb); ++i) note(differs(i) != 0, std::string(what) + " " + std::to_string(i));
  };
  items("Style", UpperBound(a.Styles), UpperBound(b.Styles),
        [&](int32_t i) { return StyleDiffers(a.Styles[i], b.Styles[i]); });
  items("PageLayout", UpperBound(a.PageLayouts), UpperBound(b.PageLayouts),
        [&](int32_t i) { return PageLayoutDiffers(a.PageLayouts[i], b.PageLayouts[i]); });
  items("Table", UpperBound(a.TableDefs), UpperBound(b.TableDefs),
        [&](int32_t i) { return TableDiffers(a.TableDefs[i], b.TableDefs[i]); });
  for (int level = 0; level <= 1; ++level)
    note(UserFieldListDiffers(a.UserFields[level], b.UserFields[level]) != 0, "UserFields " + std::to_string(level));
  const DocumentLayout &la = a.Layout, &lb = b.Layout;
  items("Section", la.NumSections, lb.NumSections,
        [&](int32_t i) { return DocSectionDiffers(la.Sections[i], lb.Sections[i]); });
  note(la.LastRTFOutputFile != lb.LastRTFOutputFile, "LastRTFOutputFile");
  items("RTFFile", la.NumRTFFiles, lb.NumRTFFiles, [&](int32_t i) {
    const RTFFile &x = la.RTFFiles[i], &y = lb.RTFFiles[i];
    return x.FileName != y.FileName || x.FullPath != y.FullPath || x.FileNumber != y.FileNumber ? -1 : 0;
  });
  note(OptionsDiffer(a.Settings, b.Settings) != 0, "Options");
  note(UserFieldOptionsDiffer(a.Settings.UserFieldOpts, b.Settings.UserFieldOpts) != 0, "UserFieldOptions");
  return d;
}

namespace {

Style MakeStyle(int n, const std::string& name, int32_t type) {
  Style s;
  s.Number = n;
  s.StyleType = type;
  s.Name = name;
  s.BasedOn = n == 1 ? kNoBasedOn : 1;
  s.Next = n;
  s.Font = FontTable[1];
  return s;
}

TopicContent Content(int32_t kind, int32_t detail, const std::string& sub, const std::string& text) {
  TopicContent c;
  c.Kind = kind;
  c.Detail = detail;
  c.Styles = {2, 1, 0, 0, 0, 0, 0, 0};
  c.Texts[0] = sub;
  c.Texts[1] = text;
  c.Rows.UserFieldIndex = -1;
  c.Include.Selected = -1;
  return c;
}

Enumeration Enum(int32_t kind, std::vector<std::string> labels, std::vector<int32_t> selected) {
  Enumeration e;
  e.Enabled = 1;
  e.Kind = kind;
  e.KindName = std::string(EnumerationKindNames[kind]);
  e.UserFieldIndex = -1;
  e.Count = static_cast<int32_t>(labels.size());
  e.Labels.assign(1, "");
  e.Selected.assign(1, 0);
  for (size_t i = 0; i < labels.size(); ++i) {
    e.Labels.push_back(labels[i]);
    e.Selected.push_back(i < selected.size() ? selected[i] : 0);
  }
  return e;
}

}  // namespace

TemplateData RichTemplate() {
  TemplateData t;
  t.Settings = CurrentData.Settings;
  t.Info.Info = {"Rich, full template", "A {braced} description", "Ann O'Nym", "Org", "2.0", ""};
  t.Info.RunMode = 0;
  // Styles: tab stops, every font effect, braces in names.
  t.Styles.assign(1, Style{});
  Style normal = MakeStyle(1, "Normal", 1);
  normal.Font = FontTable[0];
  normal.Par.SpaceAfter = 60;
  normal.Par.TabCount = kMaxTabStops;
  for (int i = 1; i <= kMaxTabStops; ++i) normal.Par.Tabs[i] = {i * 144, i % 5, i % 4};
  normal.Par.Tabs[kMaxTabStops].Position = -7;  // a negative number survives too
  t.Styles.push_back(normal);
  Style code = MakeStyle(2, "Code {mono}", 1);
  code.Font = FontTable[2];
  code.Font.Size = 20;
  code.Font.Effects = {1, 0, -1, 0, -1, 1, 0, 0};  // outline and small caps on, hidden off
  code.Font.Color = {static_cast<int32_t>(0x8000000F), 255};
  code.Font.Underline = 3;
  code.Par.Border = {{1, 0, 1, 1}, 3, 4, 18, 255, 40, -1};
  code.Par.Shading = {2, 7, 65280, 16777215, {20, 30}};
  code.Par.Pagination = {-1, 1, 0, -1};
  code.Par.LineSpacing = -240;
  code.Par.LineSpacingRule = 3;
  code.Par.IndentHanging = 12;
  code.InUse = -1;
  t.Styles.push_back(code);
  Style odd = MakeStyle(3, "Odd}{brace", 2);
  odd.Font.Name.clear();
  odd.Font.Name = "Arial";
  odd.Font.Effects = {0, 0, 0, 0, 0, 0, 1, 1};  // all caps and hidden
  odd.Font.Spare = 9;
  t.Styles.push_back(odd);
  // Page layouts.
  t.PageLayouts.assign(3, PageLayout{});
  PageLayout& pl = t.PageLayouts[1];
  pl.Name = "Normal";
  pl.Page = {12240, 15840, 0, 0, {1440, 1440, 1440, 1440, 360, 720, 720}, -1, 1, 0, 2, -1, 1, 4, 3};
  pl.SectionStart = 4;
  pl.Styles = {2, 1, 1};
  pl.LineNumbering = {-1, 1, 5, 360, 2};
  pl.Columns = {2, 720, 1};
  PageLayout& wide = t.PageLayouts[2];
  wide = pl;
  wide.Name = "Wide, landscape";
  wide.Number = 2;
  wide.Page.Orientation = 1;
  std::swap(wide.Page.Width, wide.Page.Height);
  // Table definitions: one of 17 columns whose record passes 1,024 characters.
  t.TableDefs.assign(3, TableFormat{});
  TableFormat& big = t.TableDefs[1];
  big.Name = "Everything";
  big.Number = 1;
  big.Style = 2;
  big.LeftOffset = 108;
  big.ColumnGap = 180;
  big.HeaderRows = 2;
  big.Rows[0] = {1, {20, 40, 240}, 2, -1, FontTable[1]};
  big.Rows[0].Font.Bold = -1;
  big.Rows[1] = {0, {0, 120, 0}, 0, 0, FontTable[0]};
  for (int r = 0; r < kNumTableRegions; ++r) big.Shades[r].Region = big.Borders[r].Region = r;
  big.Shades[0].Shading = {1, 5, 0, 0, {0, 0}};
  big.Shades[4].Shading = {2, 11, 255, 0, {10, 10}};
  big.Borders[2].Border = {{1, 1, 0, 0}, 2, 1, 1, 0, 0, 0};
  big.Borders[6].Border = {{0, 0, 1, 1}, 2, 6, 2, 128, 20, -1};
  big.ShadeCount = 2;
  big.BorderCount = 2;
  big.ColumnCount = kMaxTableColumns;
  for (int i = 1; i <= kMaxTableColumns; ++i)
    big.Columns[i] = {"Column heading number " + std::to_string(i) + ", with \\line a comma and {\\b bold}", 540 + i,
                      i % 3, i % 4};
  TableFormat& procs = t.TableDefs[2];
  procs.Name = "Procedures";
  procs.ColumnCount = 2;
  procs.Columns[1] = {"Name", 2000, 0, 0};
  procs.Columns[2] = {"Purpose", 4000, 0, 1};
  for (int r = 0; r < kNumTableRegions; ++r) procs.Shades[r].Region = procs.Borders[r].Region = r;
  procs.Rows[0].Font = procs.Rows[1].Font = FontTable[0];
  // User fields with values.
  UserField& files = t.UserFields[0];
  files.Count = 2;
  files.Names = {"", "Author", "Purpose"};
  files.Freq = {0, 5, 2};
  files.NUV = {0, 2, 1};
  files.Values = {{""}, {"", "Ann", "Bob = the builder"}, {"", "\"Quoted\", with comma"}};
  UserField& procsFields = t.UserFields[1];
  procsFields.Count = 1;
  procsFields.Names = {"", "Status"};
  procsFields.Freq = {0, 0};
  procsFields.NUV = {0, 1};
  procsFields.Values = {{""}, {"", " leading and trailing blanks "}};
  // Document layout: three sections, long texts.
  std::string longText;
  for (int i = 0; i < 120; ++i) longText += "Line " + std::to_string(i) + ",\twith a tab, {braces} and %ProcName%\r\n";
  DocumentLayout& l = t.Layout;
  l.NumSections = 3;
  l.Sections.assign(4, DocSection{});
  DocSection& s1 = l.Sections[1];
  s1.Name = "Introduction, first";
  s1.JumpCode = "Intro";
  s1.SectionNumber = 1;
  s1.PageLayout = 1;
  s1.RTFFile = 1;
  s1.DefaultTarget = -1;
  s1.Subtopics.UserFieldIndex = -1;
  s1.Topics[0].Title = "%ProjName% {Overview}";
  s1.Topics[0].TitleStyle = 2;
  s1.Topics[0].Spare = "spare";
  s1.Topics[0].ContentCount = 2;
  s1.Topics[0].Contents[1] = Content(0, 0, "Sub, heading", "a, b\r\nc\t}{unbalanced");
  s1.Topics[0].Contents[2] = Content(1, 2, "", "Name=%ProcName%\r\nPurpose=%Purpose%");
  s1.Topics[0].Contents[2].ItemName = "New Table";
  s1.Topics[0].Contents[2].Rows = Enum(4, {"All Procedures", "Scope=Private", "Type=Sub"}, {0, 1, -1});
  s1.Include = {1, "%If NumForms>0%", -1, -1};
  DocSection& s2 = l.Sections[2];
  s2.Name = "Files";
  s2.JumpCode = "Files";
  s2.SectionNumber = 2;
  s2.PageLayout = 2;
  s2.RTFFile = 2;
  s2.Subtopics = Enum(1, {"All Files", "Type=Form", "Type=Class"}, {0, -1, -1});
  s2.Subtopics.Spare = 3;
  s2.Topics[0].Title = "Files";
  s2.Topics[0].TitleStyle = 2;
  s2.Topics[1].Title = "%FileName%";
  s2.Topics[1].TitleStyle = 1;
  s2.Topics[1].ContentCount = kMaxTopicContents;
  for (int i = 1; i <= kMaxTopicContents; ++i) {
    s2.Topics[1].Contents[i] =
        Content(i % 4,
                i % 4 == 1   ? 1
                : i % 4 == 3 ? 1
                             : 3,
                "Item " + std::to_string(i), "Text of item " + std::to_string(i) + ", " + longText.substr(0, 200 + i));
    s2.Topics[1].Contents[i].Include = {0, i % 2 ? "%If FileType=Form%" : "", i % 2, 0};
  }
  s2.Include = {0, "", 0, 2};
  DocSection& s3 = l.Sections[3];
  s3.Name = "Code";
  s3.JumpCode = "Code";
  s3.PageLayout = 1;
  s3.RTFFile = 2;
  s3.Subtopics.UserFieldIndex = -1;
  s3.Topics[0].Title = "Code";
  s3.Topics[0].ContentCount = 1;
  s3.Topics[0].Contents[1] = Content(0, 0, "", longText);
  l.NumRTFFiles = 3;
  l.LastRTFOutputFile = 2;
  l.RTFFiles.assign(4, RTFFile{});
  l.RTFFiles[1] = {"Main", "/tmp/out/Main.rtf", 0};
  l.RTFFiles[2] = {"Code.rtf", "", 0};
  l.RTFFiles[3] = {"Extra, file.rtf", "/tmp/extra/Extra, file.rtf", 0};
  // Counts and current items.
  t.Counts[1] = 3;
  t.Counts[2] = 2;
  t.Counts[3] = 2;
  t.Counts[5] = 3;
  t.Counts[6] = 3;
  t.Current = {};
  t.Current[1] = 2;
  t.Current[6] = 3;
  t.Current[9] = 1;
  // Options.
  Settings& s = t.Settings;
  s.Paths[1] = "%Project%/Docs, here/";
  s.Paths[2] = "$ProjectDir/Help/";
  s.Paths[3] = "%ProjectName%/Bmps/";
  OutputOptions& o = s.Output;
  for (int k = 0; k < 8; ++k) o.Defaults[k * 2] = 1 + k % 3, o.Defaults[k * 2 + 1] = 3 - k % 3;
  o.Defaults[16] = 2;
  o.Defaults[17] = 1;
  o.Defaults[18] = 2;
  o.Defaults[19] = 1;
  o.Processing = {1, 0, 1, 1, 0, 0, 1, 0, 0, 1, 1, 1, 3, -1};
  o.AutoJumps = {2, 0, 1};
  o.AnalysisParameters = {};
  o.AnalysisParameters[0] = 1;
  o.AnalysisParameters[2] = 1;
  o.AnalysisParameters[7] = -1;
  o.HPJText = {"%ProjTitle%, the help", "(c) 2001", "cite"};
  o.HPJFlags = {1, 0, 1, 16776960, 255};
  o.Contents = {0, 1, 2, 3, 2, 3};
  o.ContentsBMP = {"/tmp/Expand.bmp", "", "/tmp/Jump.bmp"};
  for (int i = 0; i < 24; ++i) o.BMPOpt[i] = i % 3;
  o.BMPOpt[15] = 4;  // colours of the design-mode kind: True Color
  o.FilePrefix = {"D_", "Run_", "Sch_"};
  UserFieldOptions& u = s.UserFieldOpts;
  u = UserFieldOptions{};
  u.UseBlock = 1;
  u.BlockPlacement = 1;
  u.BlockTags = {"'---", "'", "'==="};
  u.InsertMode = 1;
  u.LookIn = {1, 0, 1, 0};
  u.FieldEnd = {0, 1, 0, 1};
  u.FieldEndSymbol = ";;";
  u.FieldNameDelimiters = ":=";
  u.SkipPrefixes = "'*,REM";
  u.MinFrequency = 2;
  u.SearchMode = 3;
  u.PatternMatching = 1;
  return t;
}

}  // namespace kelm::testing
