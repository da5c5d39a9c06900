// The file chooser: what each mode asks, cancelling, and the request record.
#include <gtest/gtest.h>

#include <QLabel>

#include "app/filechooser.h"
#include "core/shell.h"
#include "platform/paths.h"
#include "template/records.h"
#include "testing.h"

namespace kelm {
namespace {

using platform::QuestionKind;

// Drives the file chooser Kelm_GetDirOrFile, LocateVBExecutable and the dialog host frmDialog_Load
// against the fixture's scripted front. For each call, Answer queues the reply first; the test
// then reads the last question asked and the shared DialogRequest record that each call fills in.
// SetUp gives every test the same extensions, last project folder and VB executable slots, and
// clears DialogRequest. The font helpers and the filter helper are checked on their own at the
// end.
class FileChooserTest : public testing::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    // DialogRequest is shared by every chooser call and carries over from one call to the next, so
    // each test starts it empty.
    DialogRequest = DialogRequestRec{};
    Settings& s = CurrentSettings();
    s.Extensions = {".kmd", ".kmt", ".kmb"};
    // The trailing slash is dropped when this becomes the start folder, as the table's
    // "/work/projects" for modes 0 and -1 shows.
    s.Paths[path::LastProject] = "/work/projects/";
    // Five slots. The first three are empty, so modes 17 to 19 start in the program folder and
    // propose their default names. Slot 3 holds a full path and slot 4 only a bare name.
    s.VBPaths = {"", "", "", "/opt/vb5/vb5.exe", "vb6.exe"};
  }

  // Answers the next file question with a file (or a cancel when empty).
  void Answer(const std::string& file) {
    platform::Answer a;
    // An empty file is answered with Cancel, so the same helper also drives the chooser's cancel
    // path.
    a.button = file.empty() ? platform::mb::kCancel : platform::mb::kOK;
    a.text = file;
    front.Expect(QuestionKind::FileDialog, "", a);
  }

  const platform::Question& Asked() { return front.asked.back(); }
  std::string Extra(const char* key) {
    auto it = Asked().extra.find(key);
    return it == Asked().extra.end() ? "<none>" : it->second;
  }
};

// One expected question per chooser mode. It is compared with the question's title, its filter,
// action, flags and initDir extras, and its proposed name.
struct ModeCase {
  int mode;
  const char* title;
  const char* filter;
  const char* action;
  const char* flags;
  const char* initDir;  // "<none>" when the dialog gets none
  const char* name;
};

TEST_F(FileChooserTest, EveryModeAsksForItsKindOfFile) {
  const std::string program = platform::ProgramFolder();
  // With this entry set, mode 5's flags read "6", where mode 4, whose entry is not set, reads "4".
  CurrentSettings().Output.Processing[4 * 2 + 1] = -1;  // OverwritePrompt of Hypertext
  // Modes 1 and 2 propose this file's name as App.kmd and App.kmt, and the table expects /work/App
  // as the start folder for modes 1 to 7.
  CurrentData.FileNames[1] = "/work/App/App.kmd";
  // The cases run in order against shared state, so a case may depend on the one before it, as
  // mode 21 does on mode 20. In this table, modes of zero and below ask with action "1" and the
  // others with "2".
  const ModeCase cases[] = {
      {0, "Select VB Project or Kelm VB Project Data File",
       "VB Projects (*.mak; *.vbp)|*.mak; *.vbp|Kelm VB Data Files (*.kmb)|*.kmb", "1", "4", "/work/projects", ""},
      {-1, "Open VB Scrivane Project", "Kelm Projects (*.kmd)|*.kmd", "1", "4", "/work/projects", ""},
      // The project's save asks itself before it replaces the project file or its VB data file.
      {1, "Save VB Scrivane Project", "Kelm Projects (*.kmd)|*.kmd", "2", "4", "/work/App", "App.kmd"},
      {2, "Save VB Scrivane Template", "Kelm Templates (*.kmt)|*.kmt", "2", "4102", "/work/App", "App.kmt"},
      {-3, "Open VB Scrivane VB Data file", "Kelm VB Data Files (*.kmb)|*.kmb", "1", "4", "/work/App", ""},
      {4, "Specify Document Output Directory & File", "Rich Text Files (*.rtf)|*.rtf", "2", "4", "/work/App", ""},
      {5, "Specify Hypertext Output Directory & File", "Help Project Files (*.hpj)|*.hpj", "2", "6", "/work/App", ""},
      {7, "Specify the EXE for screen captures", "EXE Files (*.exe)|*.exe", "2", "4100", "/work/App", ""},
      {8, "Please locate your VBVBA.ODF File", "Object DB Files (*.odf)|*.odf", "2", "4100", program.c_str(), "*.odf"},
      {10, "", "<none>", "2", "4", program.c_str(), "Temp Files"},
      {11, "Specify bitmap file", "Bitmap Files (*.bmp)|*.bmp", "2", "4100", program.c_str(), ""},
      {-12, "Please specify the text file to insert", "Text Files (*.txt)|*.txt", "1", "4", program.c_str(), ""},
      {16, "Please locate the reserved words list file", "List Files (*.lst)|*.lst", "2", "4100", program.c_str(),
       "ResWords.lst"},
      {17, "Specify VB3 Executable File", "EXE Files (*.exe)|*.exe", "2", "4100", program.c_str(), "vb.exe"},
      {18, "Specify VB4 16 Bit Executable File", "EXE Files (*.exe)|*.exe", "2", "4100", program.c_str(), "vb.exe"},
      {19, "Specify VB4 32 Bit Executable File", "EXE Files (*.exe)|*.exe", "2", "4100", program.c_str(), "vb32.exe"},
      {20, "Specify VB5 Executable File", "EXE Files (*.exe)|*.exe", "2", "4100", "/opt/vb5", "vb5.exe"},
      // A stored path without a folder leaves the start folder where it was.
      {21, "Specify VB6 Executable File", "EXE Files (*.exe)|*.exe", "2", "4100", "/opt/vb5", "vb6.exe"},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.mode);
    Answer("/chosen/file.x");
    // Each mode returns the chosen path as it was answered, while the record's FileTitle keeps
    // only its last part, "file.x".
    EXPECT_EQ(Kelm_GetDirOrFile(c.mode), "/chosen/file.x");
    EXPECT_EQ(Asked().kind, QuestionKind::FileDialog);
    EXPECT_EQ(Asked().title, c.title);
    EXPECT_EQ(Extra("filter"), c.filter);
    EXPECT_EQ(Extra("action"), c.action);
    EXPECT_EQ(Extra("flags"), c.flags);
    EXPECT_EQ(Extra("initDir"), c.initDir);
    EXPECT_EQ(Asked().defaultText, c.name);
    EXPECT_EQ(DialogRequest.FileTitle, "file.x");
    EXPECT_EQ(DialogRequest.Cancelled, 0);
  }
}

TEST_F(FileChooserTest, CancellingReturnsNothingEvenWithAProposal) {
  CurrentData.FileNames[1] = "%/work/App/App.kmd";
  Answer("");
  // A cancel returns an empty string and sets Cancelled to -1, yet the question still carried the
  // proposed folder and name.
  EXPECT_EQ(Kelm_GetDirOrFile(1), "");
  EXPECT_EQ(DialogRequest.Cancelled, -1);
  // The proposal lost its leading "%".
  EXPECT_EQ(Extra("initDir"), "/work/App");
  EXPECT_EQ(Asked().defaultText, "App.kmd");
}

TEST_F(FileChooserTest, TemplateSaveProposesTheProjectNameAndAKnownTemplateWins) {
  // The dot in the folder name is not taken for an extension: "App.kmd" becomes "App.kmt", and
  // "Project", which has no extension, gets ".kmt" appended.
  CurrentData.FileNames[1] = "/work/App.v2/App.kmd";
  Answer("/x/a.kmt");
  Kelm_GetDirOrFile(2);
  EXPECT_EQ(Asked().defaultText, "App.kmt");
  CurrentData.FileNames[1] = "/work/App.v2/Project";
  Answer("/x/a.kmt");
  Kelm_GetDirOrFile(2);
  EXPECT_EQ(Asked().defaultText, "Project.kmt");
  // Once a template file is known, its folder and name are proposed in place of the project's.
  CurrentData.FileNames[2] = "/work/Templates/Standard.kmt";
  Answer("/x/a.kmt");
  Kelm_GetDirOrFile(2);
  EXPECT_EQ(Extra("initDir"), "/work/Templates");
  EXPECT_EQ(Asked().defaultText, "Standard.kmt");
}

TEST_F(FileChooserTest, OpeningATemplateStartsWhereThePreviousRequestLeftOff) {
  CurrentData.FileNames[3] = "/data/App.kmb";
  Answer("/data/App.kmb");
  // The folder of the file chosen here, "/data", becomes the start folder of the next open
  // request, mode -2, which proposes no name.
  Kelm_GetDirOrFile(3);
  Answer("/t/a.kmt");
  Kelm_GetDirOrFile(-2);
  EXPECT_EQ(Extra("initDir"), "/data");
  EXPECT_EQ(Asked().defaultText, "");
}

TEST_F(FileChooserTest, LocateVBExecutableStoresOnlyWhenAsked) {
  // The second argument decides whether the chosen path is stored. With 0, slot 4 keeps "vb6.exe";
  // with 1, it takes the full path. A cancel returns "" and keeps whatever was stored.
  Answer("/opt/vb6/vb6.exe");
  EXPECT_EQ(LocateVBExecutable(4, 0), "/opt/vb6/vb6.exe");
  EXPECT_EQ(CurrentSettings().VBPaths[4], "vb6.exe");
  Answer("/opt/vb6/vb6.exe");
  EXPECT_EQ(LocateVBExecutable(4, 1), "/opt/vb6/vb6.exe");
  EXPECT_EQ(CurrentSettings().VBPaths[4], "/opt/vb6/vb6.exe");
  Answer("");
  EXPECT_EQ(LocateVBExecutable(4, 1), "");
  EXPECT_EQ(CurrentSettings().VBPaths[4], "/opt/vb6/vb6.exe");
  EXPECT_EQ(LocateVBExecutable(7, 1), "");  // no such slot: nothing asked
}

TEST_F(FileChooserTest, TheHostPassesTheRequestAndReadsTheResultBack) {
  // frmDialog_Load takes all its input from this record and writes the answer back into it. Action
  // picks a file (1), colour (3) or font (4) question, and all three are asked with the FileDialog
  // kind.
  DialogRequestRec& r = DialogRequest;
  r.Action = 1;
  r.Flags = 4100;
  r.DialogTitle = "Locate the EXE file for RTF Word Processor";
  r.FileName = "*.exe";
  r.Filter = "";
  // With an empty filter the index is not sent, and it comes back as 0.
  r.FilterIndex = 3;
  Answer("/usr/bin/lowriter");
  frmDialog_Load();
  EXPECT_EQ(Asked().defaultText, "*.exe");  // no folder: passed unchanged
  EXPECT_EQ(Extra("filterIndex"), "<none>");
  EXPECT_EQ(r.FilterIndex, 0);
  EXPECT_EQ(r.FileName, "/usr/bin/lowriter");
  EXPECT_EQ(r.FileTitle, "lowriter");

  r = DialogRequestRec{};
  r.Action = 3;
  // The colour goes out as a decimal string in the "color" extra, and the answer's "color" extra
  // replaces r.Color.
  r.Color = 0x0080FF;
  platform::Answer colour;
  colour.button = platform::mb::kOK;
  colour.extra["color"] = std::to_string(0x123456);
  front.Expect(QuestionKind::FileDialog, "", colour);
  frmDialog_Load();
  EXPECT_EQ(Extra("color"), std::to_string(0x0080FF));
  EXPECT_EQ(r.Color, 0x123456);

  r = DialogRequestRec{};
  r.Action = 4;
  // Fields in order: name, size, then bold, italic, strikethrough and underline, each -1 for on
  // and 0 for off.
  r.Font = {"Arial", 10.5f, -1, 0, 0, -1};
  platform::Answer font;
  font.button = platform::mb::kOK;
  FontSpec chosen{"Courier New", 12, 0, -1, -1, 0};
  // Direction 0 writes the chosen font into the answer's extras in the same form the request is
  // sent in, so frmDialog_Load can read it back into r.Font.
  GetPut_DialogFont(0, chosen, font.extra);
  front.Expect(QuestionKind::FileDialog, "", font);
  frmDialog_Load();
  EXPECT_EQ(Extra("FontName"), "Arial");
  EXPECT_EQ(Extra("FontSize"), "10.5");
  EXPECT_EQ(Extra("FontBold"), "-1");
  EXPECT_EQ(r.Font, chosen);
}

TEST(DialogFont, WidgetFontRoundTripAndANamelessFontChangesNothing) {
  QLabel label;
  FontSpec spec{"DejaVu Sans", 14, -1, -1, 0, -1};
  // Direction 0 applies spec to the widget, and direction 1 reads the widget's font back into a
  // FontSpec.
  GetPut_DialogFont(0, spec, &label);
  FontSpec back;
  GetPut_DialogFont(1, back, &label);
  EXPECT_EQ(back.Size, 14.0f);
  EXPECT_EQ(back.Bold, -1);
  EXPECT_EQ(back.Italic, -1);
  EXPECT_EQ(back.Strikethrough, 0);
  EXPECT_EQ(back.Underline, -1);
  // A spec with an empty name is ignored as a whole: the label stays bold at 14 points, even
  // though this spec's size and styles differ.
  FontSpec nameless{"", 30, 0, 0, 0, 0};
  GetPut_DialogFont(0, nameless, &label);
  EXPECT_TRUE(label.font().bold());
  EXPECT_EQ(label.font().pointSizeF(), 14.0);
}

TEST(DialogFilters, PatternsSeparatedBySemicolonsBecomeOneList) {
  // The semicolon list is joined with blanks and appended in parentheses after the description,
  // which keeps its own text unchanged.
  EXPECT_EQ(QtNameFilter("VB Projects (*.mak; *.vbp)", "*.mak; *.vbp"), "VB Projects (*.mak; *.vbp) (*.mak *.vbp)");
  EXPECT_EQ(QtNameFilter("EXE Files (*.exe)", "*.exe"), "EXE Files (*.exe) (*.exe)");
}

}  // namespace
}  // namespace kelm
