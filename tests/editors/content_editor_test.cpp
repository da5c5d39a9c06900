// Covers the topic content editor, the content-type chooser and the inclusion
// dialog: round trips through the tree, Cancel, the four kinds' controls, the
// table's column boxes, File > Insert, the Edit menu, the path check, a
// hand-edited record and the inclusion criteria.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/shell.h"
#include "editors/content_editor.h"
#include "editors/content_type.h"
#include "editors/edit_ops.h"
#include "editors/editor_dialogs.h"
#include "editors/enumeration_editor.h"
#include "editors/include_dialog.h"
#include "editors_testing.h"
#include "platform/cp1252.h"
#include "template/compare.h"
#include "template/jumps.h"
#include "template/vocabulary.h"

namespace kelm {
namespace {

constexpr int32_t kSection = 1;
constexpr int32_t kThreeColumns = 1, kFiveColumns = 2;

// Returns the shown text of a label, line edit or plain-text box, converted with
// cp1252::FromQString so it compares directly with the template's std::string fields. Any other
// widget type, or a null pointer (qobject_cast passes null through), gives an empty string.
std::string Text(const QWidget* w) {
  if (auto* l = qobject_cast<const QLabel*>(w)) return cp1252::FromQString(l->text());
  if (auto* e = qobject_cast<const QLineEdit*>(w)) return cp1252::FromQString(e->text());
  if (auto* p = qobject_cast<const QPlainTextEdit*>(w)) return cp1252::FromQString(p->toPlainText());
  return {};
}
// Content and TypeList are the controls at index 1 of the txtText and dlstStyle arrays. ChooseData
// selects by item data, not by row. A value that no entry carries makes findData return -1, and
// setCurrentIndex(-1) then clears the choice.
QPlainTextEdit* Content(DialogBase& d) { return ctl<QPlainTextEdit>(&d, "txtText", 1); }
QComboBox* TypeList(DialogBase& d) { return ctl<QComboBox>(&d, "dlstStyle", 1); }
void ChooseData(DialogBase& d, int32_t data) { TypeList(d)->setCurrentIndex(TypeList(d)->findData(data)); }
// Activates the dialog's window before moving focus, so the focus change actually lands on the
// box. Then processes events so the dialog's focus handlers have run before the test triggers a
// menu action that depends on the last focused box.
void Focus(QWidget* box) {
  box->window()->activateWindow();
  box->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
}

// Fixture for the content editor. Each test queues the dialogs it expects in `dialogs`. TearDown
// fails the test if any queued dialog never appeared or an unqueued one did.
class ContentEditorTest : public testing::EditorsFixture {
 protected:
  // Item n of the fixture topic gets kind n-1: item 1 is Text, 2 Table, 3 File, 4 Bitmap. This
  // assumes the kinds are consecutive from contentkind::Text to contentkind::Bitmap.
  void SetUp() override {
    EditorsFixture::SetUp();
    InstallEditorDialogs();
    Columns(kThreeColumns, {"Name", "Type", "Note"});
    Columns(kFiveColumns, {"A", "B", "C", "D", "E"});
    // Section 1's first topic holds one item of each kind.
    TopicTemplate& topic = Topic();
    topic.ContentCount = 4;
    for (int32_t kind = contentkind::Text; kind <= contentkind::Bitmap; ++kind) {
      TopicContent& item = Item(kind + 1);
      // Resets the slot first so fields left by the default template do not leak into the fixture
      // items.
      item = TopicContent{};
      item.Kind = kind;
      item.Texts[0] = "Sub " + std::to_string(kind);
      item.Styles[0] = 1;
    }
    Item(1).Styles[1] = 1;
    Item(1).Texts[1] = "Line one\r\nLine two";
    // A table item keeps its table format index in Detail. Its Texts[1] holds one "name=content"
    // line per column, separated by CR LF.
    Item(2).Detail = kThreeColumns;
    Item(2).Texts[1] = "Name=%Name%\r\nType=%Type%";
    Item(3).Detail = 1;
    Item(4).Detail = kBitmapOther;
    // The bitmap item points at a real file in the program directory, so any existence check on
    // the path passes.
    Item(4).Texts[1] = programDir->File("picture.bmp");
    programDir->Write("picture.bmp", "BM");
    // Cleared after all the edits above, so any nonzero flag seen in a test comes from the code
    // under test.
    CurrentData.Changed.fill(0);
  }
  void TearDown() override {
    // Editors() is reset before the checks, so the dialogs installed by InstallEditorDialogs do
    // not outlive this test.
    Editors() = EditorDialogs{};
    EXPECT_TRUE(dialogs.unexpected.empty()) << dialogs.unexpected.front();
    EXPECT_TRUE(dialogs.queue.empty()) << "a dialog was not shown: " << dialogs.queue.front().first;
    EditorsFixture::TearDown();
  }
  // Column names go into 1-based slots: with names {"Name","Type","Note"}, Columns[1].Name is
  // "Name" and Columns[3].Name is "Note". ColumnCount is the number of names.
  static void Columns(int32_t n, const std::vector<std::string>& names) {
    TableFormat& t = CurrentData.TableDefs[static_cast<size_t>(n)];
    t.ColumnCount = static_cast<int32_t>(names.size());
    for (size_t i = 0; i < names.size(); ++i) t.Columns[i + 1].Name = names[i];
  }
  static TopicTemplate& Topic() { return CurrentData.Layout.Sections[kSection].Topics[0]; }
  static TopicContent& Item(int32_t n) { return Topic().Contents[static_cast<size_t>(n)]; }
  // Opens item n of the fixture topic, runs script and presses button; true when
  // the tree reports a change.
  bool Edit(int32_t n, const std::function<void(DialogBase&)>& script, int button = cmdidx::OK) {
    dialogs.Expect(form::EditTopicContent, [script, button](DialogBase& d) {
      script(d);
      if (d.isVisible()) d.PressCommand(button);
    });
    CurrentCTI = CTI{node::Content, kSection, 0, n};
    CTI cti = CurrentCTI;
    return EditContentFromTV(edit::Edit, cti, 0);
  }

  // runner is declared after dialogs, so it is built after it and destroyed before it, and the
  // scripted queue stays installed for the whole test.
  ScriptedDialogs dialogs;
  ScopedDialogRunner runner{&dialogs};
};

// Checks two things. OK without edits leaves each fixture item, and each item of sections 2 onward
// of the default template, equal field by field, with no table definitions marked changed. Cancel
// after edits leaves the entire template as it was.
TEST_F(ContentEditorTest, OkWithoutEditsKeepsEveryItemAndCancelRestoresTheTemplate) {
  for (int32_t n = 1; n <= 4; ++n) {
    const TopicContent copy = Item(n);
    EXPECT_TRUE(Edit(n, [](DialogBase&) {}));
    EXPECT_EQ(TopicContentDiffers(copy, Item(n)), 0) << n;
  }
  // Every item of the default template as well.
  for (int32_t s = 2; s <= CurrentData.Counts[cat::DocumentLayout]; ++s)
    for (int32_t t = 0; t <= 1; ++t)
      for (int32_t n = 1; n <= CurrentData.Layout.Sections[static_cast<size_t>(s)].Topics[t].ContentCount; ++n) {
        TopicContent& item = CurrentData.Layout.Sections[static_cast<size_t>(s)].Topics[t].Contents[n];
        const TopicContent copy = item;
        // These items are opened directly rather than through Edit, because each one has its own
        // section, topic and item index.
        dialogs.Expect(form::EditTopicContent, [](DialogBase& d) { d.PressCommand(cmdidx::OK); });
        CurrentCTI = CTI{node::Content, s, t, n};
        CTI cti = CurrentCTI;
        EditContentFromTV(edit::Edit, cti, 0);
        EXPECT_EQ(TopicContentDiffers(copy, item), 0) << s << "/" << t << "/" << n;
      }
  EXPECT_EQ(CurrentData.Changed[cat::TableDefs], 0);

  // The whole template is snapshotted, so Cancel must also leave the table definitions and changed
  // flags untouched, not only item 2.
  const TemplateData before = CurrentData;
  EXPECT_FALSE(Edit(
      2,
      [](DialogBase& d) {
        ctl<QLineEdit>(&d, "txtText", 0)->setText("Changed");
        ChooseData(d, kFiveColumns);
        ctl<QLineEdit>(&d, "txtColContent", 4)->setText("x");
      },
      cmdidx::Cancel));
  EXPECT_TRUE(testing::SameTemplate(before, CurrentData));
}

// One row of expectations per content kind. Names such as "txtText(1)" are looked up with
// findChild, so they are the object names of indexed controls.
struct KindCase {
  int32_t kind;
  const char* typeLabel;
  const char* subtypeLabel;
  std::vector<std::string> lastEntries;  // the last entries of dlstStyle(1), "" for not checked
  // The item data of each list entry. For the bitmap list the values are 0, 1, 3, so an entry's
  // row and the Detail it stores differ for "Other (Specify)".
  std::vector<int> lastData;
  std::vector<const char*> shown, hidden;
};

// Opens items 1 to 4 in turn and cancels each one. The checks cover the title built from
// ContentKindNames, the help context, both captions, the file and bitmap lists, and which controls
// show. The list check is skipped when lastEntries is empty, as it is for Text and Table.
TEST_F(ContentEditorTest, EachKindShowsItsCaptionsListAndControls) {
  const std::vector<KindCase> cases = {
      {contentkind::Text, "Conte&nt Style", "&Content Text", {}, {}, {"txtText(1)"},
       {"txtPath", "imgPath", "cmdEditTable(0)", "cmdEditTable(1)", "lblRows", "txtColName(0)"}},
      {contentkind::Table, "&Table Type", "Colum&n Names / Content", {}, {}, {"lblRows", "cmdEditTable(0)",
       "cmdEditTable(1)", "txtColName(0)", "txtColContent(2)"}, {"txtText(1)", "txtPath", "imgPath"}},
      {contentkind::File, "File Content &Type", "&Name of text file to include",
       {"Form Definition", "Declarations", "All Procedures", "All Code", "Procedure", "Entire File", "Other (Specify)"},
       {0, 1, 2, 3, 4, 5, 6}, {}, {"txtText(1)", "txtPath", "imgPath", "lblRows", "lblContentSubtype"}},
      {contentkind::Bitmap, "&Bitmap Type", "&Name of bitmap file to include", {"Design Mode", "Runtime",
       "Other (Specify)"}, {0, 1, 3}, {"txtPath", "imgPath", "lblContentSubtype"}, {"txtText(1)", "lblRows"}},
  };
  for (const KindCase& c : cases) {
    Edit(c.kind + 1, [&](DialogBase& d) {
      EXPECT_EQ(d.windowTitle().toStdString(),
                "Edit Topic Content: " + std::string(ContentKindNames[static_cast<size_t>(c.kind)]) + " Item");
      EXPECT_EQ(d.HelpContext(), kContentHelp[c.kind]);
      EXPECT_EQ(Text(ctl<QLabel>(&d, "lblContentType")), c.typeLabel);
      EXPECT_EQ(Text(ctl<QLabel>(&d, "lblContentSubtype")), c.subtypeLabel);
      if (!c.lastEntries.empty()) {
        ASSERT_EQ(TypeList(d)->count(), static_cast<int>(c.lastEntries.size()));
        for (int i = 0; i < TypeList(d)->count(); ++i) {
          EXPECT_EQ(TypeList(d)->itemText(i).toStdString(), c.lastEntries[static_cast<size_t>(i)]);
          EXPECT_EQ(TypeList(d)->itemData(i).toInt(), c.lastData[static_cast<size_t>(i)]);
        }
      }
      // A control expected to show must exist. A control expected hidden may also be missing
      // entirely.
      for (const char* name : c.shown) {
        auto* w = d.findChild<QWidget*>(name);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_TRUE(w->isVisible()) << c.kind << " " << name;
      }
      for (const char* name : c.hidden) {
        auto* w = d.findChild<QWidget*>(name);
        EXPECT_TRUE(!w || !w->isVisible()) << c.kind << " " << name;
      }
    }, cmdidx::Cancel);
  }
}

// Item 2 starts with the three-column format. Its contents come from the "Name=…" lines, and
// "Note" has no line, so its box is empty. Switching to five columns creates boxes 3 and 4.
// Switching back hides them without destroying them, and their texts survive the round trip. On
// OK, one line is written per column of the chosen format, including the empty "D=".
TEST_F(ContentEditorTest, TheTableShowsOneBoxPairPerColumnAndKeepsTheirTexts) {
  EXPECT_TRUE(Edit(2, [](DialogBase& d) {
    auto name = [&](int i) { return ctl<QLineEdit>(&d, "txtColName", i); };
    auto content = [&](int i) { return ctl<QLineEdit>(&d, "txtColContent", i); };
    EXPECT_EQ(Text(ctl<QLabel>(&d, "lblColCount")), "3");
    EXPECT_EQ(Text(name(0)), "Name");
    EXPECT_EQ(Text(content(0)), "%Name%");
    EXPECT_EQ(Text(content(1)), "%Type%");
    EXPECT_EQ(Text(name(2)), "Note");
    EXPECT_EQ(Text(content(2)), "");
    // Before five columns are chosen, no box with index 3 exists.
    EXPECT_EQ(name(3), nullptr);
    content(2)->setText("kept");
    ChooseData(d, kFiveColumns);
    EXPECT_EQ(Text(ctl<QLabel>(&d, "lblColCount")), "5");
    EXPECT_EQ(Text(name(3)), "D");
    EXPECT_EQ(Text(name(4)), "E");
    EXPECT_EQ(Text(content(4)), "");
    EXPECT_TRUE(name(4)->isVisible());
    content(4)->setText("fifth");
    ChooseData(d, kThreeColumns);
    EXPECT_FALSE(name(3)->isVisible());
    EXPECT_FALSE(content(4)->isVisible());
    EXPECT_EQ(Text(content(2)), "kept");
    ChooseData(d, kFiveColumns);
    EXPECT_EQ(Text(content(4)), "fifth");
  }));
  // The table type chosen last is stored in Detail.
  EXPECT_EQ(Item(2).Detail, kFiveColumns);
  EXPECT_EQ(Item(2).Texts[1], "Name=%Name%\r\nType=%Type%\r\nNote=kept\r\nD=\r\nE=fifth");
}

TEST_F(ContentEditorTest, FileInsertReadsAtMost32768CharactersAndAppendsWhenTheCaretIsAtTheStart) {
  // A 'y' every 100 bytes makes a wrong offset or a wrong cut-off visible in the comparison.
  std::string bytes(40000, 'x');
  for (size_t i = 0; i < bytes.size(); i += 100) bytes[i] = 'y';
  programDir->Write("big.txt", bytes);
  programDir->Write("small.txt", "INS");
  EXPECT_TRUE(Edit(1, [&](DialogBase& d) {
    QPlainTextEdit* box = Content(d);
    // With the caret at 0 and nothing selected, the inserted text goes after the existing text.
    // The stored "Line one\r\nLine two" shows in the box with plain line feeds, and only the first
    // kMaxInsertedChars characters of the file are added.
    QTextCursor c = box->textCursor();
    c.setPosition(0);
    box->setTextCursor(c);
    platform::Answer chosen;
    chosen.button = platform::mb::kOK;
    chosen.text = programDir->File("big.txt");
    // Queues the answer the file chooser will give: OK with the path of big.txt.
    front.Expect(platform::QuestionKind::FileDialog, "", chosen);
    ctl<QAction>(&d, "mnuFile", filemenu::Insert)->trigger();
    EXPECT_EQ(Text(box), "Line one\nLine two" + bytes.substr(0, kMaxInsertedChars));
    // With the caret inside, the selection is replaced.
    box->setPlainText("abcdef");
    c = box->textCursor();
    c.setPosition(2);
    c.setPosition(4, QTextCursor::KeepAnchor);
    box->setTextCursor(c);
    // With 2 to 4 selected in "abcdef", "cd" is replaced by the file's text, giving "ab" + "INS" +
    // "ef".
    EXPECT_TRUE(InsertContentFile(d, programDir->File("small.txt")));
    EXPECT_EQ(Text(box), "abINSef");
    // A file that cannot be read: a message saying why, and the text stays.
    front.Expect(platform::QuestionKind::Message, "missing.txt\" doesn't exist.", {});
    // A failed read returns false, shows a message naming the file and the reason, and leaves the
    // box unchanged.
    EXPECT_FALSE(InsertContentFile(d, programDir->File("missing.txt")));
    std::filesystem::create_directory(programDir->File("folder.txt"));
    front.Expect(platform::QuestionKind::Message, "folder.txt\" can't be read (Is a directory).", {});
    EXPECT_FALSE(InsertContentFile(d, programDir->File("folder.txt")));
    EXPECT_EQ(Text(box), "abINSef");
    // Cancelling the chooser does nothing.
    front.Expect(platform::QuestionKind::FileDialog, "", {});
    ctl<QAction>(&d, "mnuFile", filemenu::Insert)->trigger();
    EXPECT_EQ(Text(box), "abINSef");
  }));
  // Whatever the box holds at OK becomes Texts[1].
  EXPECT_EQ(Item(1).Texts[1], "abINSef");
}

// The Edit menu's enabled states are recomputed on aboutToShow and apply to whichever box had the
// focus last. Paste is enabled because the clipboard holds "clip".
TEST_F(ContentEditorTest, TheEditMenuWorksOnTheLastFocusedBox) {
  EXPECT_TRUE(Edit(1, [](DialogBase& d) {
    QMenu* menu = nullptr;
    for (QMenu* m : d.findChildren<QMenu*>())
      if (m->title() == "&Edit") menu = m;
    ASSERT_NE(menu, nullptr);
    auto enabled = [&](int i) { return ctl<QAction>(&d, "mnuEdit", i)->isEnabled(); };
    auto* subhead = ctl<QLineEdit>(&d, "txtText", 0);
    QApplication::clipboard()->setText("clip");
    Focus(subhead);
    subhead->deselect();
    emit menu->aboutToShow();
    EXPECT_FALSE(enabled(editmenu::Cut));
    EXPECT_FALSE(enabled(editmenu::Copy));
    EXPECT_FALSE(enabled(editmenu::Delete));
    EXPECT_TRUE(enabled(editmenu::Paste));
    EXPECT_TRUE(enabled(editmenu::InsertJump));
    // In "Sub 0", selecting 0 to 3 picks "Sub". Cut then leaves " 0" and puts "Sub" on the
    // clipboard.
    subhead->setSelection(0, 3);  // "Sub"
    emit menu->aboutToShow();
    EXPECT_TRUE(enabled(editmenu::Cut));
    ctl<QAction>(&d, "mnuEdit", editmenu::Cut)->trigger();
    EXPECT_EQ(Text(subhead), " 0");
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "Sub");
    // Delete with nothing selected removes the character after the caret.
    subhead->setCursorPosition(0);
    ctl<QAction>(&d, "mnuEdit", editmenu::Delete)->trigger();
    EXPECT_EQ(Text(subhead), "0");
    // Paste inserts the clipboard's "Sub" at caret 0 of "0", giving "Sub0".
    ctl<QAction>(&d, "mnuEdit", editmenu::Paste)->trigger();
    EXPECT_EQ(Text(subhead), "Sub0");
    // The content text takes over once it has the focus.
    Focus(Content(d));
    ctl<QAction>(&d, "mnuEdit", editmenu::SelectAll)->trigger();
    EXPECT_TRUE(Content(d)->textCursor().hasSelection());
    // While the multi-line content box has the focus, OK is not the default button.
    EXPECT_FALSE(d.Command(cmdidx::OK)->isDefault());
  }));
  EXPECT_EQ(Item(1).Texts[0], "Sub0");
}

// Item 3 is a File item with Detail 1, and for it the path box is hidden. Choosing kFileOther
// shows the path box. OK with a missing file shows an information message and keeps the dialog
// open. Once the file exists, the OK that Edit presses afterwards closes the dialog and stores the
// path in Texts[1].
TEST_F(ContentEditorTest, OtherNeedsAnExistingFileAndOtherFilePartsHideThePath) {
  EXPECT_TRUE(Edit(3, [&](DialogBase& d) {
    auto* path = ctl<QLineEdit>(&d, "txtPath");
    EXPECT_FALSE(path->isVisible());
    ChooseData(d, kFileOther);
    EXPECT_TRUE(path->isVisible());
    path->setText(QString::fromStdString(programDir->File("missing.txt")));
    front.Expect(platform::QuestionKind::Message, "When \"Other (Specify)\", you must specify an existing file.", {});
    d.PressCommand(cmdidx::OK);
    // The dialog stays open after the refused OK, so Edit's own OK press runs once the script
    // returns.
    EXPECT_TRUE(d.isVisible());
    ASSERT_FALSE(front.asked.empty());
    EXPECT_EQ(front.asked.back().style, platform::mb::kInformation);
    programDir->Write("notes.txt", "n");
    path->setText(QString::fromStdString(programDir->File("notes.txt")));
  }));
  EXPECT_EQ(Item(3).Detail, kFileOther);
  EXPECT_EQ(Item(3).Texts[1], programDir->File("notes.txt"));
}

// A resize below the minimum ends at exactly the minimum size. Even at that size, the Help button
// lies inside the dialog.
TEST_F(ContentEditorTest, ShrinkingSpringsBackToTheMinimumSize) {
  Edit(1, [](DialogBase& d) {
    const QSize min = d.minimumSize();
    EXPECT_GT(min.width(), 0);
    d.resize(50, 50);
    EXPECT_EQ(d.size(), min);
    // The buttons stay inside.
    EXPECT_LE(d.Command(cmdidx::Help)->geometry().right(), d.width());
    EXPECT_LE(d.Command(cmdidx::Help)->geometry().bottom(), d.height());
  }, cmdidx::Cancel);
}

// Item 2 is filled with codes no control stands for. Kind 9 opens with the Bitmap title. OK
// without edits must write every field back unchanged, out-of-range values included.
TEST_F(ContentEditorTest, AHandEditedItemOpensWithoutHarm) {
  TopicContent& item = Item(2);
  item.Kind = 9;
  item.Detail = 99;
  item.Rows.Kind = 40;
  item.Styles[0] = -7;
  item.Texts[1] = "a=b\r\n\r\n=\r\nno equals\r\nx=y=z\r\nextra";
  const TopicContent copy = item;
  EXPECT_TRUE(Edit(2, [](DialogBase& d) {
    EXPECT_EQ(d.windowTitle().toStdString(), "Edit Topic Content: Bitmap Item");
  }));
  EXPECT_EQ(TopicContentDiffers(copy, item), 0);
  // The second half shows how table lines map to columns. Lines are matched by position, not by
  // name. A name before the first '=' replaces the format's name: "a" instead of "A", "x" instead
  // of "C". A line with no '=' keeps the format's name ("B") and becomes the content. Only the
  // first '=' splits, so "x=y=z" gives content "y=z". Columns without a line get empty contents.
  Item(2) = TopicContent{};
  Item(2).Kind = contentkind::Table;
  Item(2).Detail = kFiveColumns;
  Item(2).Texts[1] = "a=b\r\nno equals\r\nx=y=z";
  EXPECT_TRUE(Edit(2, [](DialogBase& d) {
    EXPECT_EQ(Text(ctl<QLineEdit>(&d, "txtColName", 0)), "a");
    EXPECT_EQ(Text(ctl<QLineEdit>(&d, "txtColName", 1)), "B");
    EXPECT_EQ(Text(ctl<QLineEdit>(&d, "txtColContent", 1)), "no equals");
    EXPECT_EQ(Text(ctl<QLineEdit>(&d, "txtColContent", 2)), "y=z");
    ctl<QLineEdit>(&d, "txtColContent", 4)->setText("e");
  }));
  EXPECT_EQ(Item(2).Texts[1], "a=b\r\nB=no equals\r\nx=y=z\r\nD=\r\nE=e");
}

// The chooser lists four kinds with row 0 preselected, and a row's index equals its kind. After
// OK, the new item is added (4 items become 5) and cti is updated so that cti.Item names the new
// item. ChooseData(5) sets its Detail.
TEST_F(ContentEditorTest, TheChooserGivesTheNewItemsKind) {
  dialogs.Expect(form::ContentType, [](DialogBase& d) {
    auto* list = ctl<QListWidget>(&d, "lstContentType");
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(d.HelpContext(), kContentTypeHelp);
    list->setCurrentRow(contentkind::File);
    d.PressCommand(cmdidx::OK);
  });
  dialogs.Expect(form::EditTopicContent, [](DialogBase& d) {
    EXPECT_EQ(d.windowTitle().toStdString(), "Edit Topic Content: File Item");
    ChooseData(d, 5);
    d.PressCommand(cmdidx::OK);
  });
  CurrentCTI = CTI{node::Content, kSection, 0, 4};
  CTI cti = CurrentCTI;
  EXPECT_TRUE(EditContentFromTV(edit::New, cti, 0));
  ASSERT_EQ(Topic().ContentCount, 5);
  const TopicContent& added = Item(cti.Item);
  EXPECT_EQ(added.Kind, contentkind::File);
  EXPECT_EQ(added.Detail, 5);
}

// The noun passed to GetPut_Include appears in the radio captions. OK stores the chosen output,
// the test text and TestActive. TestActive -1 stays -1 when the box is not touched. Toggling from
// 0 stores 1, and unchecking from 1 stores 0.
TEST_F(ContentEditorTest, TheInclusionDialogNamesItsNounAndMovesTheRecord) {
  struct Case {
    int32_t output;
    bool tick;
    int32_t storedActive, expectActive;
  };
  for (const Case& c : {Case{0, false, -1, -1}, Case{1, true, 0, 1}, Case{2, false, 1, 0}}) {
    Include include;
    include.Output = 0;
    include.Test = "%Old%";
    include.TestActive = c.storedActive;
    dialogs.Expect("frmInclude", [&](DialogBase& d) {
      EXPECT_EQ(ctl<QRadioButton>(&d, "optOutput", 0)->text().toStdString(), "Include this Item in &All Output");
      EXPECT_EQ(ctl<QRadioButton>(&d, "optOutput", 2)->text().toStdString(), "Include this Item in &Hypertext Output");
      EXPECT_TRUE(ctl<QRadioButton>(&d, "optOutput", 0)->isChecked());
      EXPECT_EQ(ctl<QLineEdit>(&d, "txtTest")->text().toStdString(), "%Old%");
      EXPECT_EQ(d.HelpContext(), kIncludeHelp);
      ctl<QRadioButton>(&d, "optOutput", c.output)->setChecked(true);
      if (c.tick) ctl<QCheckBox>(&d, "chkTestActive")->toggle();
      if (c.storedActive == 1) ctl<QCheckBox>(&d, "chkTestActive")->setChecked(false);
      ctl<QLineEdit>(&d, "txtTest")->setText("%New%");
      d.PressCommand(cmdidx::OK);
    });
    // The dialog runs inside this call, and the record is written back only on OK.
    GetPut_Include(nullptr, include, "Item");
    EXPECT_EQ(include.Output, c.output);
    EXPECT_EQ(include.Test, "%New%");
    EXPECT_EQ(include.TestActive, c.expectActive);
  }
  // Cancel keeps the record; the section editor's noun.
  Include include;
  include.Output = 2;
  dialogs.Expect("frmInclude", [](DialogBase& d) {
    EXPECT_EQ(ctl<QRadioButton>(&d, "optOutput", 1)->text().toStdString(), "Include this Section in &Document Output");
    ctl<QRadioButton>(&d, "optOutput", 0)->setChecked(true);
    d.PressCommand(cmdidx::Cancel);
  });
  GetPut_Include(nullptr, include, "Section");
  EXPECT_EQ(include.Output, 2);
}

// The inclusion action opens frmInclude from within the editor, so the frmInclude script runs
// during trigger(), before the editor's OK. The chosen output reaches the item only when the
// editor itself is confirmed.
TEST_F(ContentEditorTest, InclusionCriteriaChangeTheEditedItem) {
  dialogs.Expect(form::EditTopicContent, [](DialogBase& d) {
    ctl<QAction>(&d, "mnuEdit", editmenu::Inclusion)->trigger();
    d.PressCommand(cmdidx::OK);
  });
  dialogs.Expect("frmInclude", [](DialogBase& d) {
    ctl<QRadioButton>(&d, "optOutput", 1)->setChecked(true);
    d.PressCommand(cmdidx::OK);
  });
  CurrentCTI = CTI{node::Content, kSection, 0, 1};
  CTI cti = CurrentCTI;
  EXPECT_TRUE(EditContentFromTV(edit::Edit, cti, 0));
  EXPECT_EQ(Item(1).Include.Output, 1);
}

// cmdEditTable(1) opens the table editor for the item's format. Deleting row 2 ("Note") leaves two
// columns: the editor's column label updates at once, and the third name box hides. The definition
// is marked changed. The window settings slot 8 keeps its Left. Texts[1] is rewritten for the two
// remaining columns.
TEST_F(ContentEditorTest, EditTableDefinitionChangesTheDefinitionAndKeepsTheTableEditorsSlot) {
  constexpr int kTableSlot = 8;
  CurrentSettings().Windows[kTableSlot].Left = 1234;
  dialogs.Expect(form::EditTopicContent, [](DialogBase& d) {
    ctl<QPushButton>(&d, "cmdEditTable", 1)->click();
    EXPECT_EQ(Text(ctl<QLabel>(&d, "lblColCount")), "2");
    EXPECT_FALSE(ctl<QLineEdit>(&d, "txtColName", 2)->isVisible());
    d.PressCommand(cmdidx::OK);
  });
  dialogs.Expect(form::EditTable, [](DialogBase& d) {
    ctl<QListWidget>(&d, "lstColumns")->setCurrentRow(2);
    ctl<QPushButton>(&d, "cmdCol", 1)->click();  // Delete
    d.PressCommand(cmdidx::OK);
  });
  CurrentCTI = CTI{node::Content, kSection, 0, 2};
  CTI cti = CurrentCTI;
  EXPECT_TRUE(EditContentFromTV(edit::Edit, cti, 0));
  EXPECT_EQ(CurrentData.TableDefs[kThreeColumns].ColumnCount, 2);
  EXPECT_NE(CurrentData.Changed[cat::TableDefs], 0);
  EXPECT_EQ(CurrentSettings().Windows[kTableSlot].Left, 1234);
  EXPECT_EQ(Item(2).Texts[1], "Name=%Name%\r\nType=%Type%");
}

// lblRows starts at "No Enumeration" for the fixture's table item. Row kProcedure-1 of the
// enumeration list selects kind kProcedure, so rows sit one below the kinds. A second open that is
// cancelled keeps the kind shown. The editor's window slot Left is not overwritten.
TEST_F(ContentEditorTest, RowEnumerationChangesTheItemsRowsAndShowsTheKind) {
  constexpr int32_t kProcedure = 4;
  CurrentSettings().Windows[kEditEnumerateSlot].Left = 4321;
  dialogs.Expect(form::EditTopicContent, [](DialogBase& d) {
    EXPECT_EQ(Text(ctl<QLabel>(&d, "lblRows")), "No Enumeration");
    ctl<QPushButton>(&d, "cmdEditTable", 0)->click();
    EXPECT_EQ(Text(ctl<QLabel>(&d, "lblRows")), std::string(EnumerationKindNames[kProcedure]));
    // Cancel there leaves the kind shown.
    ctl<QPushButton>(&d, "cmdEditTable", 0)->click();
    EXPECT_EQ(Text(ctl<QLabel>(&d, "lblRows")), std::string(EnumerationKindNames[kProcedure]));
    d.PressCommand(cmdidx::OK);
  });
  dialogs.Expect("frmEditEnumerate", [](DialogBase& d) {
    EXPECT_EQ(ctl<QLabel>(&d, "lblEnumerate")->text().toStdString(), "One Row for each:");
    ctl<QListWidget>(&d, "lstEnumerate")->setCurrentRow(kProcedure - 1);
    d.PressCommand(cmdidx::OK);
  });
  dialogs.Expect("frmEditEnumerate", [](DialogBase& d) { d.PressCommand(cmdidx::Cancel); });
  CurrentCTI = CTI{node::Content, kSection, 0, 2};
  CTI cti = CurrentCTI;
  EXPECT_TRUE(EditContentFromTV(edit::Edit, cti, 0));
  EXPECT_EQ(Item(2).Rows.Kind, kProcedure);
  EXPECT_EQ(CurrentSettings().Windows[kEditEnumerateSlot].Left, 4321);
}

TEST_F(ContentEditorTest, InsertJumpShowsASelectedCodeAndWritesItBack) {
  // The section's JumpCode lets both a jump code and a pop-up code of this section be read into
  // the form.
  CurrentData.Layout.Sections[kSection].JumpCode = "Intro";
  for (const std::string code : {"[JMP J Intro_Main the intro]", "[JMP P Intro a pop-up]"}) {
    Item(1).Texts[1] = "See " + code;
    dialogs.Expect(form::EditTopicContent, [&code](DialogBase& d) {
      QPlainTextEdit* box = Content(d);
      Focus(box);
      QTextCursor c = box->textCursor();
      // The selection covers exactly the code after "See ", which is 4 characters.
      c.setPosition(4);
      c.setPosition(4 + static_cast<int>(code.size()), QTextCursor::KeepAnchor);
      box->setTextCursor(c);
      ctl<QAction>(&d, "mnuEdit", editmenu::InsertJump)->trigger();
      d.PressCommand(cmdidx::OK);
    });
    dialogs.Expect("frmJump", [&code](DialogBase& d) {
      Jump shown;
      // The fields the form shows are turned back into a code string, which must equal the
      // selected code, so no field is lost on the way.
      GetPut_JumpToForm(1, shown, &d);
      std::string written;
      EXPECT_NE(GetPut_JumpToString(0, written, shown), 0);
      EXPECT_EQ(written, code);
      d.PressCommand(cmdidx::OK);
    });
    CurrentCTI = CTI{node::Content, kSection, 0, 1};
    CTI cti = CurrentCTI;
    EXPECT_TRUE(EditContentFromTV(edit::Edit, cti, 0));
    // The code replaces the selection; the insertion puts a blank after it.
    EXPECT_EQ(Item(1).Texts[1], "See " + code + " ");
  }
  // Other selected text becomes the display text.
  dialogs.Expect(form::EditTopicContent, [](DialogBase& d) {
    auto* subhead = ctl<QLineEdit>(&d, "txtText", 0);
    Focus(subhead);
    subhead->selectAll();
    ctl<QAction>(&d, "mnuEdit", editmenu::InsertJump)->trigger();
    d.PressCommand(cmdidx::Cancel);
  });
  dialogs.Expect("frmJump", [](DialogBase& d) {
    EXPECT_EQ(ctl<QLineEdit>(&d, "txtDisplay")->text().toStdString(), "Sub 0");
    d.PressCommand(cmdidx::Cancel);
  });
  CurrentCTI = CTI{node::Content, kSection, 0, 1};
  CTI cti = CurrentCTI;
  EXPECT_FALSE(EditContentFromTV(edit::Edit, cti, 0));
}

TEST_F(ContentEditorTest, InsertAliasPutsTheChosenTextIntoTheFocusedBoxAndCtrlIInTheInclusionTest) {
  std::string chosen;
  // A click on the first entry of the first tab chooses it.
  auto pick = [&chosen](DialogBase& d) {
    constexpr int kProjectTab = 0;
    d.SelectTab(kProjectTab);
    QListWidget* list = ctl<QListWidget>(&d, "lstAlias", kProjectTab);
    ASSERT_GT(list->count(), 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(0)).center());
    chosen = Text(ctl<QLabel>(&d, "lblInsert"));
    d.PressCommand(cmdidx::OK);
  };
  dialogs.Expect(form::EditTopicContent, [](DialogBase& d) {
    auto* subhead = ctl<QLineEdit>(&d, "txtText", 0);
    Focus(subhead);
    // The caret goes to the end of "Sub 0", so the insertion lands after it with a blank in
    // between: "Sub 0 " + chosen.
    subhead->setCursorPosition(static_cast<int>(subhead->text().size()));
    ctl<QAction>(&d, "mnuEdit", editmenu::InsertAlias)->trigger();
    d.PressCommand(cmdidx::OK);
  });
  dialogs.Expect("frmInsertAlias", pick);
  CurrentCTI = CTI{node::Content, kSection, 0, 1};
  CTI cti = CurrentCTI;
  EXPECT_TRUE(EditContentFromTV(edit::Edit, cti, 0));
  ASSERT_FALSE(chosen.empty());
  EXPECT_EQ(Item(1).Texts[0], "Sub 0 " + chosen);

  Include include;
  dialogs.Expect("frmInclude", [](DialogBase& d) {
    auto* test = ctl<QLineEdit>(&d, "txtTest");
    test->clear();
    Focus(test);
    QTest::keyClick(test, Qt::Key_I, Qt::ControlModifier);
    d.PressCommand(cmdidx::OK);
  });
  dialogs.Expect("frmInsertAlias", pick);
  GetPut_Include(nullptr, include, "Item");
  EXPECT_EQ(include.Test, chosen);
}

}  // namespace
}  // namespace kelm
