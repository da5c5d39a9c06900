// The document section editor opened from the tree: OK without edits and Cancel
// after edits, the output files (extension, folder parts, names of other output
// files, files in use, indexes lowered), the enumeration choice with its tabs,
// the default jump target, jump codes, the content list's buttons, and a section
// holding far codes and counts.
#include "editors/section_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/shell.h"
#include "editors/edit_ops.h"
#include "editors/editor_dialogs.h"
#include "editors/tree_nodes.h"
#include "editors_testing.h"
#include "platform/cp1252.h"
#include "platform/vbrt.h"
#include "template/compare.h"
#include "template/converters.h"
#include "template/vocabulary.h"

namespace kelm {
namespace {

// Section numbers as Section and Edit take them, indexing Sections directly. The messages expected
// below name kOverview's section "Project Overview" and kProcedures' section "Procedure
// Summaries".
constexpr int32_t kOverview = 2, kByType = 3, kProcedures = 5, kCode = 9;
// The Procedure enumeration kind. The enumeration list shows kinds from 1, so this kind is chosen
// at row kind minus one, which is 3.
constexpr int32_t kSectionProcedureKind = 4;
// Form name of the enumeration dialog that the Yes option opens from inside the section dialog.
constexpr const char* kEnumerate = "frmEditEnumerate";

using Script = std::function<void(DialogBase&)>;

QComboBox* Files(DialogBase& d) { return ctl<QComboBox>(&d, "dlstFile"); }
QListWidget* Content(DialogBase& d, int t) { return ctl<QListWidget>(&d, "lstContent", t); }
// The content buttons form one array with a block of PerTopic buttons per topic tab. Topic t's
// button k therefore sits at PerTopic times t plus k, and topic 0 uses k itself.
QPushButton* ContentButton(DialogBase& d, int t, int k) {
  return ctl<QPushButton>(&d, "cmdContent", contentcmd::PerTopic * t + k);
}
void Press(DialogBase& d, const std::string& name, int index) { ctl<QPushButton>(&d, name, index)->click(); }
// Entries in list order. Entry 0 is the main output "Main", and entry i stands for output file i
// plus one, as the file tests show.
std::vector<std::string> FileNames(DialogBase& d) {
  std::vector<std::string> names;
  for (int i = 0; i < Files(d)->count(); ++i) names.push_back(cp1252::FromQString(Files(d)->itemText(i)));
  return names;
}

class SectionEditorTest : public testing::InstalledEditorsFixture {
 protected:
  void SetUp() override {
    InstalledEditorsFixture::SetUp();
    CurrentData.Changed.fill(0);
  }
  void TearDown() override {
    // A script still queued means its dialog never opened. The message stream, and so front(), is
    // evaluated only when a check fails.
    EXPECT_TRUE(dialogs.unexpected.empty()) << dialogs.unexpected.front();
    EXPECT_TRUE(dialogs.queue.empty()) << "a dialog was not shown";
    InstalledEditorsFixture::TearDown();
  }
  // Edits section s from its node (topic: from that topic's node); the script
  // runs on the dialog, which then closes by command.
  bool Edit(int32_t s, const Script& script, int command = cmdidx::OK, int32_t topic = -1) {
    dialogs.Expect(form::EditDocSection, [&](DialogBase& d) {
      script(d);
      // With a negative command, the script must close the dialog itself.
      if (command >= 0) d.PressCommand(command);
    });
    // A negative topic opens the section node; otherwise the node of that topic within section s
    // is opened.
    CTI cti{topic < 0 ? node::Section : node::Topic, s, topic, -1};
    // Returns what the tree operation reports: true after OK in these tests, and false after
    // Cancel in the jump code test.
    return EditSectionFromTV(edit::Edit, cti, insert::Before);
  }
  // Sections is indexed by the section number itself, from 1, with no bounds check.
  static DocSection& Section(int32_t s) { return CurrentData.Layout.Sections[static_cast<size_t>(s)]; }

  ScriptedDialogs dialogs;
  ScopedDialogRunner runner{&dialogs};
};

TEST_F(SectionEditorTest, OKWithoutEditsKeepsEverySection) {
  for (int32_t s = 1; s <= CurrentData.Layout.NumSections; ++s) {
    SCOPED_TRACE("section " + std::to_string(s));
    CurrentData.Current[cat::DocumentLayout] = s;  // the operation marks the section it edits
    // Taken after Current is set, so only what the dialog itself writes counts as a change.
    const TemplateData before = CurrentData;
    std::string caption;
    int tabs = 0;
    EXPECT_TRUE(Edit(s, [&](DialogBase& d) {
      caption = cp1252::FromQString(d.windowTitle());
      tabs = d.Tabs().TabCount;
    }));
    EXPECT_EQ(caption, "Edit Document Section: " + before.Layout.Sections[static_cast<size_t>(s)].Name);
    // A third tab appears only while subtopics are enabled.
    EXPECT_EQ(tabs, Section(s).Subtopics.Enabled != 0 ? 3 : 2);
    EXPECT_TRUE(testing::SameTemplate(before, CurrentData));
  }
}

TEST_F(SectionEditorTest, CancelAfterEditsLeavesTheTemplateAsItWas) {
  const TemplateData before = CurrentData;
  std::vector<int32_t> helpContexts;
  // The queued answers let the edits really happen inside the dialog. Add gets the name "Appendix"
  // and the content delete is confirmed, so Cancel has an added file and a removed item to undo.
  front.ExpectInput("Enter the name", "Appendix");
  front.ExpectButton("delete this content item", platform::mb::kYes);
  Edit(
      kCode,
      [&](DialogBase& d) {
        // The tabs Definition through EnumeratedTopic give one help context each.
        for (int tab = sectiontab::Definition; tab <= sectiontab::EnumeratedTopic; ++tab) {
          d.SelectTab(tab);
          helpContexts.push_back(d.HelpContext());
        }
        ctl<QLineEdit>(&d, "txtName")->setText("Changed");
        ctl<QLineEdit>(&d, "txtJumpCode")->setText("NewCode");
        Press(d, "cmdFile", filecmd::Add);
        Content(d, 0)->setCurrentRow(0);
        ContentButton(d, 0, contentcmd::Delete)->click();
        ctl<QRadioButton>(&d, "optSubtopics", 0)->setChecked(true);
      },
      cmdidx::Cancel);
  EXPECT_TRUE(testing::SameTemplate(before, CurrentData));
  EXPECT_EQ(helpContexts, (std::vector<int32_t>{1600, 1800, 1900}));
}

TEST_F(SectionEditorTest, OutputFileNamesGetTheRtfExtension) {
  // Worked cases. Any last extension but rtf, in any case, is replaced, and only the last dot
  // counts ("a.b.doc" becomes "a.b.rtf"). An .RTF extension is kept as typed, and a name ending in
  // a dot gains rtf after the dot.
  const std::pair<const char*, const char*> cases[] = {
      {"Appendix", "Appendix.rtf"}, {"Appendix.txt", "Appendix.rtf"}, {"Appendix.RTF", "Appendix.RTF"},
      {"notes.c", "notes.rtf"},     {"a.b.doc", "a.b.rtf"},           {"ends.", "ends.rtf"}};
  for (const auto& [typed, want] : cases) EXPECT_EQ(FixRTFExtension(typed), want) << typed;
}

// Names Add and Edit refuse: a folder, a name too long for the disk, a name of
// blanks, one Windows takes for no file of that name (a drive prefix, a tab, a
// device), and the file of another output file or of one of the run's own files
// beside the project's help project (compared as Windows takes names where help
// is compiled: in any case, trailing dots dropped).
TEST_F(SectionEditorTest, AddedAndEditedFilesBecomeOutputFiles) {
  // The project's base name makes "Stock.rtf" one of the run's own files. A stored output name
  // with a trailing dot is compared with the dot dropped, so "CODE" clashes with it.
  CurrentData.Project.Project.File.BaseName = "Stock";
  CurrentData.Layout.RTFFiles[3].FileName = "Code.rtf.";
  const std::pair<std::string, std::string> refused[] = {
      {"sub\\Escape", "cannot contain a folder"},
      {"..", "cannot contain a folder"},
      {std::string(300, 'x'), "can take at most 255 bytes on the disk"},
      {"   ", "The RTF file holds no file name."},
      {"C:Notes", "The RTF file names no file Windows takes (\"C:Notes.rtf\"): a file name holds none of"},
      {"Tab\there", "The RTF file names no file Windows takes (\"Tab\there.rtf\")"},
      {"NUL", "The RTF file names the Windows device NUL, not a file (\"NUL.rtf\")."},
      {"com1.txt", "The RTF file names the Windows device COM1"},
      {"formdef", "\"formdef.rtf\" names the same file as \"FormDef.rtf\", already an output file of the run"},
      {"CODE", "\"CODE.rtf\" names the same file as \"Code.rtf.\""},
      {"STOCK.doc", "\"STOCK.rtf\" names the same file as \"Stock.rtf\""},
  };
  // Each refused name is typed into one Add and answered with OK on a message that must contain
  // the expected text. The Add presses below match this list one for one.
  for (const auto& [typed, told] : refused) {
    front.ExpectInput("Enter the name", typed);
    front.ExpectButton(told, platform::mb::kOK);
  }
  // After the refusals, Add with "Appendix.txt" gives "Appendix.rtf". Editing entry 2 to
  // "appendix" clashes with that name in another case. "Code2" is taken, and renaming it to
  // "code2.RTF" is allowed because it clashes only with itself.
  front.ExpectInput("Enter the name", "Appendix.txt");
  front.ExpectInput("Edit the name", "appendix");
  front.ExpectButton("\"appendix.rtf\" names the same file as \"Appendix.rtf\"", platform::mb::kOK);
  front.ExpectInput("Edit the name", "Code2");
  front.ExpectInput("Edit the name", "code2.RTF");  // its own name in another case
  std::vector<std::string> names;
  bool editOnMain = true, deleteOnMain = true;
  EXPECT_TRUE(Edit(kOverview, [&](DialogBase& d) {
    for (size_t i = 0; i < std::size(refused); ++i) Press(d, "cmdFile", filecmd::Add);
    Press(d, "cmdFile", filecmd::Add);
    // Entry 2 is output file 3, "Code.rtf.", the file the three Edits work on.
    Files(d)->setCurrentIndex(2);
    Press(d, "cmdFile", filecmd::Edit);  // refused
    Press(d, "cmdFile", filecmd::Edit);
    Press(d, "cmdFile", filecmd::Edit);
    // Entry 0, the main output, can be neither edited nor deleted.
    Files(d)->setCurrentIndex(0);
    editOnMain = ctl<QPushButton>(&d, "cmdFile", filecmd::Edit)->isEnabled();
    deleteOnMain = ctl<QPushButton>(&d, "cmdFile", filecmd::Delete)->isEnabled();
    // Choosing entry 3 makes the section write to output file 4, the added Appendix.rtf; the
    // stored index is the entry plus one.
    Files(d)->setCurrentIndex(3);
    names = FileNames(d);
  }));
  EXPECT_FALSE(editOnMain);
  EXPECT_FALSE(deleteOnMain);
  EXPECT_EQ(names, (std::vector<std::string>{"Main", "FormDef.rtf", "code2.RTF", "Appendix.rtf"}));
  const DocumentLayout& l = CurrentData.Layout;
  ASSERT_EQ(l.LastRTFOutputFile, 4);
  EXPECT_EQ(l.RTFFiles[4].FileName, "Appendix.rtf");
  EXPECT_EQ(l.RTFFiles[3].FileName, "code2.RTF");
  EXPECT_EQ(Section(kOverview).RTFFile, 4);
}

TEST_F(SectionEditorTest, AFileInUseIsKeptAndAnUnusedOneLowersTheLaterIndexes) {
  DocumentLayout& l = CurrentData.Layout;
  // Both sections write to output file 3, so deleting that file must be refused while they do.
  Section(kProcedures).RTFFile = 3;  // Code.rtf
  Section(kCode).RTFFile = 3;
  // NumRTFFiles counts one record past the last output file. That record must move down with the
  // others when a file before it goes.
  l.NumRTFFiles = 4;  // one record beyond the listed files
  l.RTFFiles.push_back(RTFFile{"Help.rtf", "", 0});
  front.ExpectButton("Procedure Summaries", platform::mb::kOK);
  front.ExpectButton("Please confirm: you want to delete FormDef.rtf?", platform::mb::kYes);
  std::vector<std::string> names;
  int selected = -1;
  EXPECT_TRUE(Edit(kCode, [&](DialogBase& d) {
    Files(d)->setCurrentIndex(2);
    Press(d, "cmdFile", filecmd::Delete);  // refused: Procedure Summaries writes to it
    Files(d)->setCurrentIndex(1);
    // Entry 1, FormDef.rtf, is unused and goes after the confirmation. The selection then falls
    // back to entry 0.
    Press(d, "cmdFile", filecmd::Delete);
    selected = Files(d)->currentIndex();
    // Entry 1 is now Code.rtf, so the edited section keeps writing to it under its new index 2.
    Files(d)->setCurrentIndex(1);
    names = FileNames(d);
  }));
  // Every index above the deleted file drops by one. Code.rtf goes from 3 to 2 in both sections,
  // Help.rtf from record 4 to 3, and the count from 4 to 3; file 1 is untouched.
  EXPECT_EQ(selected, 0);
  EXPECT_EQ(names, (std::vector<std::string>{"Main", "Code.rtf"}));
  EXPECT_EQ(l.LastRTFOutputFile, 2);
  ASSERT_EQ(l.NumRTFFiles, 3);
  EXPECT_EQ(l.RTFFiles[3].FileName, "Help.rtf");
  EXPECT_EQ(Section(kProcedures).RTFFile, 2);
  EXPECT_EQ(Section(kCode).RTFFile, 2);
  EXPECT_EQ(Section(kOverview).RTFFile, 1);
}

TEST_F(SectionEditorTest, YesOpensDefineEnumerationAndItsCancelReturnsToNo) {
  // Two passes. Cancel in the enumeration dialog puts the option back on No, with two tabs and
  // Define off. OK with the Procedure kind gives three tabs, a Yes option captioned with the kind,
  // and the enumeration stored in the section.
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    std::string setup;
    int tabs = 0;
    bool no = false, defineEnabled = true;
    std::string caption;
    Edit(kOverview, [&](DialogBase& d) {
      // Define is off while the section has no enumeration.
      EXPECT_FALSE(ctl<QPushButton>(&d, "cmdSubtopics")->isEnabled());
      // Queued inside the outer script, before the click that opens the nested dialog, so it is
      // the next form expected.
      dialogs.Expect(kEnumerate, [&](DialogBase& e) {
        for (QLabel* label : e.findChildren<QLabel*>())
          if (label->text().startsWith("One ")) setup = cp1252::FromQString(label->text());
        if (ok) ctl<QListWidget>(&e, "lstEnumerate")->setCurrentRow(kSectionProcedureKind - 1);
        e.PressCommand(ok ? cmdidx::OK : cmdidx::Cancel);
      });
      ctl<QRadioButton>(&d, "optSubtopics", 1)->click();
      tabs = d.Tabs().TabCount;
      no = ctl<QRadioButton>(&d, "optSubtopics", 0)->isChecked();
      caption = cp1252::FromQString(ctl<QRadioButton>(&d, "optSubtopics", 1)->text());
      defineEnabled = ctl<QPushButton>(&d, "cmdSubtopics")->isEnabled();
    });
    EXPECT_EQ(setup, "One Topic for each:");
    EXPECT_EQ(tabs, ok ? 3 : 2);
    EXPECT_EQ(no, !ok);
    EXPECT_EQ(defineEnabled, ok);
    EXPECT_EQ(caption, ok ? "Procedure" : "&Yes");
    EXPECT_EQ(Section(kOverview).Subtopics.Enabled, ok ? 1 : 0);
    EXPECT_EQ(Section(kOverview).Subtopics.Kind, ok ? kSectionProcedureKind : 0);
  }
}

TEST_F(SectionEditorTest, DefaultJumpTargetMovesOnceOnYesAndStaysOnNo) {
  for (const int answer : {platform::mb::kYes, platform::mb::kNo}) {
    SCOPED_TRACE(answer);
    // -1 marks kProcedures as the current default target that the question names; 0 leaves kCode
    // unmarked.
    Section(kProcedures).DefaultTarget = -1;
    Section(kCode).DefaultTarget = 0;
    front.ExpectButton(
        "The \"Procedure Summaries\" section is currently marked as the default jump target for the Procedure "
        "enumeration. Replace with current section?",
        answer);
    bool ticked = false;
    EXPECT_TRUE(Edit(kCode, [&](DialogBase& d) {
      // Ticking the box asks whether to take the mark over. Yes gives kCode 1 and drops
      // kProcedures to 0; No unticks the box and leaves both values as they were.
      ctl<QCheckBox>(&d, "chkDefaultTarget")->click();
      ticked = ctl<QCheckBox>(&d, "chkDefaultTarget")->isChecked();
    }));
    const bool moved = answer == platform::mb::kYes;
    EXPECT_EQ(ticked, moved);
    EXPECT_EQ(Section(kCode).DefaultTarget, moved ? 1 : 0);
    EXPECT_EQ(Section(kProcedures).DefaultTarget, moved ? 0 : -1);
  }
}

TEST_F(SectionEditorTest, AJumpCodeOfAnotherSectionInAnyCaseIsRefusedAndEmptyCodesAreNot) {
  // With every jump code empty, OK must pass, because empty codes never count as duplicates.
  for (int32_t s = 1; s <= CurrentData.Layout.NumSections; ++s) Section(s).JumpCode.clear();
  EXPECT_TRUE(Edit(kByType, [](DialogBase&) {}));  // every code empty
  Section(kOverview).JumpCode = "Overview";
  front.ExpectButton(
      "The \"Project Overview\" section also has \"OVERVIEW\" as its jumpcode.  Jumpcodes must be unique across "
      "document sections.",
      platform::mb::kOK);
  // The check compares in any case and quotes the code as typed, so both spellings clash with
  // "Overview".
  front.ExpectButton("also has \"overview\" as its jumpcode", platform::mb::kOK);
  bool stayed = false, focusBack = false;
  EXPECT_FALSE(Edit(
      kByType,
      [&](DialogBase& d) {
        auto* code = ctl<QLineEdit>(&d, "txtJumpCode");
        code->setText("OVERVIEW");
        // OK with a clashing code shows the message and keeps the dialog open instead of closing
        // it.
        d.PressCommand(cmdidx::OK);
        stayed = d.isVisible();
        d.activateWindow();
        code->setFocus();
        code->setText("overview");
        // Moving the focus out of the code box runs the same check, which puts the focus back in
        // the box.
        ctl<QLineEdit>(&d, "txtName")->setFocus();  // leaving the box checks it
        focusBack = code->hasFocus();
      },
      cmdidx::Cancel));
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(focusBack);
  // Cancel leaves the stored code empty, and Edit reports false.
  EXPECT_EQ(Section(kByType).JumpCode, "");
}

TEST_F(SectionEditorTest, ContentButtonsFollowTheListAndItsLimit) {
  TopicTemplate& topic = Section(kOverview).Topics[0];
  // The topic is filled to kMaxContentItems, 17 going by the recorded counts, so New starts
  // disabled.
  topic.ContentCount = kMaxContentItems;
  for (int32_t n = 1; n <= kMaxContentItems; ++n) {
    topic.Contents[static_cast<size_t>(n)] = TopicContent{};
    topic.Contents[static_cast<size_t>(n)].Texts[0] = "Item " + std::to_string(n);
  }
  CurrentSettings().MsgState[msgstate::DeleteContentItem] = -1;  // no more questions
  struct State {
    bool newOn, modifyOn, deleteOn, upOn, downOn;
    int row, count;
  };
  std::vector<State> states;
  EXPECT_TRUE(Edit(
      kOverview,
      [&](DialogBase& d) {
        auto record = [&] {
          states.push_back({ContentButton(d, 0, contentcmd::New)->isEnabled(),
                            ContentButton(d, 0, contentcmd::Modify)->isEnabled(),
                            ContentButton(d, 0, contentcmd::Delete)->isEnabled(),
                            ContentButton(d, 0, contentcmd::MoveUp)->isEnabled(),
                            ContentButton(d, 0, contentcmd::MoveDown)->isEnabled(), Content(d, 0)->currentRow(),
                            Content(d, 0)->count()});
        };
        record();                                               // 17 items, none selected
        Content(d, 0)->setCurrentRow(kMaxContentItems - 1);     // the last
        ContentButton(d, 0, contentcmd::Delete)->click();
        record();                                               // the new last is selected
        Content(d, 0)->setCurrentRow(0);
        ContentButton(d, 0, contentcmd::MoveDown)->click();
        record();
        while (Content(d, 0)->count() > 1) ContentButton(d, 0, contentcmd::Delete)->click();
        record();
        ContentButton(d, 0, contentcmd::Delete)->click();
        record();                                               // the only item deleted
      },
      cmdidx::OK, 0));
  // Worked states. A full list with nothing selected has every button off. After the last item is
  // deleted, row 15 of 16 is selected and only Move Down is off. Row 0 moved down lands on row 1
  // with every button on. With one item left, neither move works. With none, only New stays on.
  const std::vector<std::tuple<bool, bool, bool, bool, bool, int, int>> want = {
      {false, false, false, false, false, -1, 17}, {true, true, true, true, false, 15, 16},
      {true, true, true, true, true, 1, 16},       {true, true, true, false, false, 0, 1},
      {true, false, false, false, false, -1, 0}};
  ASSERT_EQ(states.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    const State& s = states[i];
    EXPECT_EQ(std::make_tuple(s.newOn, s.modifyOn, s.deleteOn, s.upOn, s.downOn, s.row, s.count), want[i]) << i;
  }
  // OK writes the empty list back as a count of 0.
  EXPECT_EQ(topic.ContentCount, 0);
}

TEST_F(SectionEditorTest, MovedAndDeletedItemsFollowInTheRecord) {
  TopicTemplate& topic = Section(kOverview).Topics[0];
  topic.ContentCount = 3;
  for (int32_t n = 1; n <= 3; ++n) topic.Contents[static_cast<size_t>(n)].Texts[0] = "Item " + std::to_string(n);
  front.ExpectButton("Please confirm: you want to delete this content item.", platform::mb::kYes);
  EXPECT_TRUE(Edit(
      kOverview,
      [&](DialogBase& d) {
        // Moving row 2 up gives Item 1, Item 3, Item 2. Deleting row 0 then leaves Item 3, Item 2,
        // which the record must hold from index 1.
        Content(d, 0)->setCurrentRow(2);
        ContentButton(d, 0, contentcmd::MoveUp)->click();  // 1 3 2
        Content(d, 0)->setCurrentRow(0);
        ContentButton(d, 0, contentcmd::Delete)->click();  // 3 2
      },
      cmdidx::OK, 0));
  ASSERT_EQ(topic.ContentCount, 2);
  EXPECT_EQ(topic.Contents[1].Texts[0], "Item 3");
  EXPECT_EQ(topic.Contents[2].Texts[0], "Item 2");
}

TEST_F(SectionEditorTest, NewAndModifyRunTheContentEditors) {
  EditorDialogs& e = Editors();
  // The kind list has four rows with the first selected, so OK on it picks Text.
  e.contentType = [](QWidget* parent) {
    auto* d = new DialogBase(parent, form::ContentType, -1, 0);
    auto* kinds = new QListWidget(d);
    kinds->setObjectName("lstContentType");
    kinds->addItems({"Text", "Table", "File", "Bitmap"});
    kinds->setCurrentRow(0);
    return d;
  };
  e.editTopicContent = [](QWidget* parent) { return new DialogBase(parent, form::EditTopicContent, -1, 0); };
  // Action 0 and action 1 change different fields, so the record shows which calls reached an
  // item.
  e.topicContentToForm = [](int32_t action, TopicContent& item, DialogBase&) {
    // The editor changes parts of the item in place while it is open.
    if (action == 0) item.Include.Output = 2;
    if (action == 1) item.Texts[0] = "Edited";
  };
  TopicTemplate& topic = Section(kOverview).Topics[0];
  const int32_t count = topic.ContentCount;
  const TopicContent first = topic.Contents[1];
  std::string added;
  EXPECT_TRUE(Edit(
      kOverview,
      [&](DialogBase& d) {
        auto press = [&](const char* form, int command) {
          // Queues one expected dialog that closes with the given command. The queue is consumed
          // in order, and TearDown checks that every queued form was shown.
          dialogs.Expect(form, [command](DialogBase& x) { x.PressCommand(command); });
        };
        press(form::ContentType, cmdidx::OK);
        press(form::EditTopicContent, cmdidx::OK);
        ContentButton(d, 0, contentcmd::New)->click();
        added = cp1252::FromQString(Content(d, 0)->currentItem()->text());
        // Modify opens only the content editor. Cancel there must give the first item back
        // unchanged, even though the stub changed it in place.
        press(form::EditTopicContent, cmdidx::Cancel);
        Content(d, 0)->setCurrentRow(0);
        ContentButton(d, 0, contentcmd::Modify)->click();
        // New with the type dialog cancelled opens no content editor and adds nothing, so the
        // count rises by one in all.
        press(form::ContentType, cmdidx::Cancel);
        ContentButton(d, 0, contentcmd::New)->click();
      },
      cmdidx::OK, 0));
  ASSERT_EQ(topic.ContentCount, count + 1);
  const TopicContent& item = topic.Contents[static_cast<size_t>(count + 1)];
  EXPECT_EQ(item.Texts[0], "Edited");
  EXPECT_EQ(added, TopicContentDisplayString(item));
  EXPECT_EQ(TopicContentDiffers(topic.Contents[1], first), 0);
}

TEST_F(SectionEditorTest, KeysAndButtonsReachTheirDialogs) {
  std::vector<std::string> calls;
  SectionSubDialogs& sub = SectionDialogs();
  // Each hook records its call, so the order in which keys and buttons reach the sub-dialogs can
  // be checked.
  sub.insertAlias = [&](QWidget* box) {
    calls.push_back("alias " + box->objectName().toStdString());
    return true;
  };
  sub.include = [&](QWidget*, Include& include, const std::string& noun) {
    calls.push_back("include " + noun);
    include.Output = 1;
  };
  Editors().editTopicContent = [](QWidget* parent) { return new DialogBase(parent, form::EditTopicContent, -1, 0); };
  Editors().topicContentToForm = [](int32_t, TopicContent&, DialogBase&) {};
  std::string title;
  bool open = false;
  EXPECT_TRUE(Edit(
      kOverview,
      [&](DialogBase& d) {
        d.activateWindow();
        auto* box = ctl<QLineEdit>(&d, "txtTitle", 0);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_I, Qt::ControlModifier);
        title = cp1252::FromQString(box->text());
        dialogs.Expect(form::EditTopicContent, [&](DialogBase& e) {
          calls.push_back("content " + e.Setup());
          e.PressCommand(cmdidx::Cancel);
        });
        Content(d, 0)->setFocus();
        Content(d, 0)->setCurrentRow(0);
        // Return on a selected content row opens the content editor, whose setup reads "0", and
        // leaves the section dialog open.
        QTest::keyClick(Content(d, 0), Qt::Key_Return);
        open = d.isVisible();
        d.SelectTab(sectiontab::Definition);
        // The include button passes the noun "Section", and the value the hook sets must survive
        // OK.
        ctl<QPushButton>(&d, "cmdInclude")->click();
      },
      cmdidx::OK, 0));
  EXPECT_EQ(calls, (std::vector<std::string>{"alias txtTitle(0)", "content 0", "include Section"}));
  EXPECT_EQ(title, Section(kOverview).Topics[0].Title);
  EXPECT_TRUE(open);
  EXPECT_EQ(Section(kOverview).Include.Output, 1);
}

TEST_F(SectionEditorTest, CtrlIInsertsTheChosenAliasAtTheCaret) {
  // A leading blank, with the caret at 0, tests insertion at the very start.
  Section(kCode).Topics[1].Title = " Code";
  EXPECT_TRUE(Edit(
      kCode,
      [&](DialogBase& d) {
        d.activateWindow();
        auto* box = ctl<QLineEdit>(&d, "txtTitle", 1);
        box->setFocus();
        box->setCursorPosition(0);
        dialogs.Expect("frmInsertAlias", [](DialogBase& a) {
          ctl<QLabel>(&a, "lblInsert")->setText("%ProcName%");  // as choosing the alias does
          a.Command(cmdidx::OK)->setEnabled(true);
          a.PressCommand(cmdidx::OK);
        });
        QTest::keyClick(box, Qt::Key_I, Qt::ControlModifier);
      },
      cmdidx::OK, 1));
  const std::string& title = Section(kCode).Topics[1].Title;  // the insertion may pad with blanks
  EXPECT_EQ(title.rfind("%ProcName% ", 0), 0u) << title;
  // "%ProcName%" is 10 characters, so what follows it, trimmed, must be the old title.
  EXPECT_EQ(vb::Trim(title.substr(10)), "Code") << title;
}

TEST_F(SectionEditorTest, InclusionCriteriaOfTheSectionAreEditedAndCancelGivesThemBack) {
  for (const int command : {cmdidx::OK, cmdidx::Cancel}) {
    SCOPED_TRACE(command);
    // Reset on each pass, so the Cancel pass starts from default criteria.
    Section(kOverview).Include = Include{};
    std::string caption;
    Edit(
        kOverview,
        [&](DialogBase& d) {
          dialogs.Expect("frmInclude", [&](DialogBase& i) {
            caption = cp1252::FromQString(ctl<QRadioButton>(&i, "optOutput", 1)->text());
            ctl<QRadioButton>(&i, "optOutput", 1)->setChecked(true);
            ctl<QLineEdit>(&i, "txtTest")->setText("%ProjName% <> \"\"");
            // The criteria dialog is always closed with OK; only the section dialog's command
            // decides whether the criteria are kept.
            i.PressCommand(cmdidx::OK);
          });
          ctl<QPushButton>(&d, "cmdInclude")->click();
        },
        command);
    const Include& include = Section(kOverview).Include;
    EXPECT_NE(caption.find("Section"), std::string::npos) << caption;
    EXPECT_EQ(include.Output, command == cmdidx::OK ? 1 : 0);
    EXPECT_EQ(include.Test, command == cmdidx::OK ? "%ProjName% <> \"\"" : "");
  }
}

TEST_F(SectionEditorTest, FarCodesAndCountsAreShownSafelyAndKept) {
  DocSection& s = Section(kOverview);
  // These codes and counts lie beyond any list. The dialog must show at most kMaxContentItems
  // content rows and leave every code as stored after OK.
  s.PageLayout = 77;
  s.RTFFile = 50;
  s.Subtopics.Enabled = -1;
  s.Subtopics.Kind = 99;
  s.Topics[0].TitleStyle = -4;
  s.Topics[0].ContentCount = 99;
  int lines = -1;
  EXPECT_TRUE(Edit(kOverview, [&](DialogBase& d) { lines = Content(d, 0)->count(); }));
  EXPECT_EQ(lines, kMaxContentItems);
  EXPECT_EQ(s.PageLayout, 77);
  EXPECT_EQ(s.Subtopics.Enabled, -1);
  EXPECT_EQ(s.Topics[0].TitleStyle, -4);
  EXPECT_EQ(s.RTFFile, 50);  // an output file that is not listed is left as it is
}

}  // namespace
}  // namespace kelm
