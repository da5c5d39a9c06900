// The style editor opened from the tree on the default template: OK without
// edits and Cancel after edits, the based-on and next lists of paragraph and
// character styles, the Character button, the name checks of a new style, a
// hand-edited record, and the preview's RTF reader.
#include "editors/style_editor.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include "editors/edit_ops.h"
#include "editors/editor_dialogs.h"
#include "editors/rtf_preview.h"
#include "editors/tree_nodes.h"
#include "editors_testing.h"
#include "generate/rtf_format.h"
#include "platform/cp1252.h"
#include "template/compare.h"
#include "template/files.h"
#include "template/fonttable.h"

namespace kelm {
namespace {

// Drives the style editor through scripted dialogs on the default template. Each test queues a
// script for the EditStyle form, and for any font or paragraph form that form opens, then starts
// the edit from a tree-node address. It then checks CurrentData, its Changed flags and the
// template's saved text. TearDown fails a test whose queued dialog never appeared or that hit an
// unexpected one, so every Expect must match a dialog the editor really shows. The constants are
// style indices used as fixed test subjects, and the last two tests call the RTF preview reader
// directly.
constexpr int32_t kStyleNormal = 1, kSubhead = 4, kList = 5, kComment = 7;

// The template's text form, as its file holds it.
std::string TemplateText(const TemplateData& data) {
  // Saving to a temporary file and reading the bytes back lets two calls be compared byte for
  // byte.
  testing::TempDir dir;
  // The save works on a copy, so nothing it does to its argument reaches the data under test.
  TemplateData copy = data;
  GetPut_DataToDisk(1, copy, dir.File("t.kmt"), kTemplateFile, 0, 0);
  return dir.Read("t.kmt");
}

class StyleEditorTest : public testing::EditorsFixture {
 protected:
  void SetUp() override {
    EditorsFixture::SetUp();
    InstallEditorDialogs();
    // Flags start at zero so each test can tell whether the edit itself raised one.
    CurrentData.Changed.fill(0);
  }
  void TearDown() override {
    // The registry is cleared first so the dialogs installed for this test do not outlive it.
    Editors() = EditorDialogs{};
    // The streamed message is built only when the check fails, so front() is read only on a
    // non-empty list.
    EXPECT_TRUE(dialogs.unexpected.empty()) << dialogs.unexpected.front();
    EXPECT_TRUE(dialogs.queue.empty()) << "a dialog was not shown: " << dialogs.queue.front().first;
    EXPECT_TRUE(front.unexpected.empty()) << front.unexpected.front();
    EditorsFixture::TearDown();
  }
  // Opens style index in the editor, runs script on it and returns what the edit reported.
  bool Edit(int32_t index, ScriptedDialogs::Script script) {
    // The script must be queued before the edit starts, because the editor opens the dialog during
    // the call below and the runner takes the script then.
    dialogs.Expect(form::EditStyle, std::move(script));
    // Only the node kind and the last field, the style index, carry values in this tree address.
    CTI cti{node::Style, -1, -1, index};
    return EditFormatFromTV(edit::Edit, cti);
  }
  bool AddNew(ScriptedDialogs::Script script) {
    dialogs.Expect(form::EditStyle, std::move(script));
    // A New edit adds a style; the tests find it afterwards as the last entry of Styles.
    CTI cti{node::Style, -1, -1, 0};
    return EditFormatFromTV(edit::New, cti);
  }
  // Collects each combo entry's text, converted from cp1252, with its integer data, which the
  // tests treat as a style index, in list order.
  static std::vector<std::pair<std::string, int>> Entries(DialogBase& d, const char* name) {
    std::vector<std::pair<std::string, int>> out;
    auto* list = ctl<QComboBox>(&d, name);
    for (int i = 0; i < list->count(); ++i)
      out.emplace_back(cp1252::FromQString(list->itemText(i)), list->itemData(i).toInt());
    return out;
  }

  ScriptedDialogs dialogs;
  ScopedDialogRunner runner{&dialogs};
};

TEST_F(StyleEditorTest, OkWithoutEditsLeavesEveryStyleAndTheFlagAlone) {
  const std::string before = TemplateText(CurrentData);
  const std::vector<Style> styles = CurrentData.Styles;
  // Opens every style from index 1 through Counts[cat::Styles] and closes each with OK after
  // checking the dialog.
  for (int32_t i = 1; i <= CurrentData.Counts[cat::Styles]; ++i) {
    const Style copy = CurrentData.Styles[static_cast<size_t>(i)];
    EXPECT_TRUE(Edit(i, [&](DialogBase& d) {
      EXPECT_EQ(d.windowTitle().toStdString(), "Edit Style: " + copy.Name);
      // An existing style's name and type fields are locked; only a new style may set them.
      EXPECT_FALSE(ctl<QLineEdit>(&d, "txtName")->isEnabled());
      EXPECT_FALSE(ctl<QComboBox>(&d, "dlstStyleType")->isEnabled());
      EXPECT_FALSE(ctl<QLabel>(&d, "lblDescription")->text().isEmpty());
      EXPECT_TRUE(ctl<QTextEdit>(&d, "rtfPreview")->toPlainText().contains(cp1252::ToQString("This is " + copy.Name)));
      d.PressCommand(cmdidx::OK);
    })) << copy.Name;
    // StyleDiffers returns 0 when the two styles match.
    EXPECT_EQ(StyleDiffers(CurrentData.Styles[static_cast<size_t>(i)], copy), 0) << copy.Name;
  }
  EXPECT_EQ(CurrentData.Changed[cat::Styles], 0);
  // The current-style index is reset before the byte comparison, so only the styles decide whether
  // the text matches.
  CurrentData.Current[cat::Styles] = 0;
  EXPECT_EQ(TemplateText(CurrentData), before);
  for (size_t i = 1; i < styles.size(); ++i) EXPECT_EQ(StyleDiffers(CurrentData.Styles[i], styles[i]), 0) << i;
}

TEST_F(StyleEditorTest, CancelAfterEditsLeavesTheTemplateByteIdentical) {
  // The current style is set to the one being edited before the snapshot, so the later comparisons
  // test only what the cancelled edit might change.
  CurrentData.Current[cat::Styles] = kSubhead;
  const std::string before = TemplateText(CurrentData);
  EXPECT_FALSE(Edit(kSubhead, [this](DialogBase& d) {
    // The font form is queued inside the script because it opens only when Character is pressed;
    // its third box gets the size, which the description then shows as "30 pt".
    dialogs.Expect("frmEditFont", [](DialogBase& f) {
      ctl<QLineEdit>(&f, "txtFont", 2)->setText("30");
      f.PressCommand(cmdidx::OK);
    });
    ctl<QComboBox>(&d, "dlstStyleBasedOn")->setCurrentIndex(0);
    d.PressCommand(stylecmd::Character);
    EXPECT_TRUE(ctl<QLabel>(&d, "lblDescription")->text().contains("30 pt"));
    // Cancel must drop both the font change and the based-on change made above, so the text
    // comparison below proves neither was stored.
    d.PressCommand(cmdidx::Cancel);
  }));
  EXPECT_EQ(TemplateText(CurrentData), before);
  // A cancelled new style must not be appended either.
  EXPECT_FALSE(AddNew([](DialogBase& d) {
    ctl<QLineEdit>(&d, "txtName")->setText("Gone");
    d.PressCommand(cmdidx::Cancel);
  }));
  EXPECT_EQ(TemplateText(CurrentData), before);
}

TEST_F(StyleEditorTest, BasedOnAndNextListsFollowTheStyleType) {
  // top is the expected first entry of the based-on list, type the StyleType every other entry
  // must have, and nextEnabled whether the Next list and the Paragraph button are usable.
  struct Case {
    int32_t style;
    const char* top;
    int32_t type;
    bool nextEnabled;
  };
  // Subhead and Normal list paragraph styles (type 1) under "(no style)". Comment lists character
  // styles (type 2) under "(underlying properties)", with Next and Paragraph disabled.
  const Case cases[] = {
      {kSubhead, "   (no style)", 1, true},
      {kStyleNormal, "   (no style)", 1, true},
      {kComment, "   (underlying properties)", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    Edit(c.style, [&](DialogBase& d) {
      const auto entries = Entries(d, "dlstStyleBasedOn");
      ASSERT_FALSE(entries.empty());
      // The first entry carries kNoBasedOn as its data instead of a style index.
      EXPECT_EQ(entries[0], std::make_pair(std::string(c.top), static_cast<int>(kNoBasedOn)));
      for (size_t i = 1; i < entries.size(); ++i) {
        EXPECT_NE(entries[i].second, c.style) << "the style is not its own base";
        EXPECT_EQ(CurrentData.Styles[static_cast<size_t>(entries[i].second)].StyleType, c.type) << entries[i].first;
        // Each entry text starts with a space, then 'c' for type 2 or byte 0xB6 for other types,
        // then a space.
        EXPECT_EQ(entries[i].first.substr(0, 3), std::string(" ") + (c.type == 2 ? 'c' : '\xB6') + " ");
      }
      auto* basedOn = ctl<QComboBox>(&d, "dlstStyleBasedOn");
      // The selection shows the stored BasedOn.
      EXPECT_EQ(basedOn->currentData().toInt(), CurrentData.Styles[static_cast<size_t>(c.style)].BasedOn);
      EXPECT_EQ(ctl<QComboBox>(&d, "dlstStyleNext")->isEnabled(), c.nextEnabled);
      EXPECT_EQ(d.Command(stylecmd::Paragraph)->isEnabled(), c.nextEnabled);
      // The Next list holds only type 1 styles, whatever the edited style's type.
      for (const auto& [text, index] : Entries(d, "dlstStyleNext"))
        EXPECT_EQ(CurrentData.Styles[static_cast<size_t>(index)].StyleType, 1) << text;
      d.PressCommand(cmdidx::Cancel);
    });
  }
  // A new style switched to character takes the character list and stores its choice.
  EXPECT_TRUE(AddNew([](DialogBase& d) {
    EXPECT_EQ(d.windowTitle(), "New Style");
    ctl<QLineEdit>(&d, "txtName")->setText("Emphasis");
    // Type list index 1 gives StyleType 2, as the check on the added style shows.
    ctl<QComboBox>(&d, "dlstStyleType")->setCurrentIndex(1);
    auto* basedOn = ctl<QComboBox>(&d, "dlstStyleBasedOn");
    EXPECT_EQ(basedOn->itemText(0), "   (underlying properties)");
    // The entry is found by its data, so the test does not depend on list order.
    basedOn->setCurrentIndex(basedOn->findData(kComment));
    d.PressCommand(cmdidx::OK);
  }));
  const Style& added = CurrentData.Styles.back();
  EXPECT_EQ(added.Name, "Emphasis");
  EXPECT_EQ(added.StyleType, 2);
  EXPECT_EQ(added.BasedOn, kComment);
}

TEST_F(StyleEditorTest, CharacterStoresTheInheritedFontAsTheStylesOwn) {
  CurrentData.Styles[kList].Font = SFont{};  // inherits its font along the based-on chain
  SFont inherited;
  // GetStyleFont gives the font the style shows after following its based-on chain.
  GetStyleFont(kList, inherited);
  ASSERT_FALSE(inherited.Name.empty());
  EXPECT_TRUE(Edit(kList, [&](DialogBase& d) {
    dialogs.Expect("frmEditFont", [&](DialogBase& f) {
      // The font form opens filled with the inherited name in its first box.
      EXPECT_EQ(ctl<QLineEdit>(&f, "txtFont", 0)->text().toStdString(), inherited.Name);
      ctl<QLineEdit>(&f, "txtFont", 1)->setText("Bold");
      f.PressCommand(cmdidx::OK);
    });
    d.PressCommand(stylecmd::Character);
    const QTextDocument* preview = ctl<QTextEdit>(&d, "rtfPreview")->document();
    EXPECT_EQ(preview->firstBlock().begin().fragment().charFormat().fontWeight(), QFont::Bold);
    d.PressCommand(cmdidx::OK);
  }));
  const Style& list = CurrentData.Styles[kList];
  EXPECT_EQ(list.Font.Name, inherited.Name);
  // Bold is stored as -1 when set, and the Changed flag below uses the same -1.
  EXPECT_EQ(list.Font.Bold, -1);
  EXPECT_EQ(CurrentData.Changed[cat::Styles], -1);
  // The saved bold must also reach the RTF built for the style's number.
  EXPECT_NE(RTF_StyleString(CurrentData.Styles[kList].Number, 0).find("\\b"), std::string::npos);
}

TEST_F(StyleEditorTest, ParagraphStoresTheEditedFormatAndReachesTheRtf) {
  EXPECT_TRUE(Edit(kSubhead, [this](DialogBase& d) {
    dialogs.Expect("frmEditParagraph", [](DialogBase& p) {
      // Alignment index 1 traces through as Par.Alignment 1, a centred preview block and "\qc" in
      // the style's RTF.
      ctl<QComboBox>(&p, "dlstAlignment")->setCurrentIndex(1);
      p.PressCommand(cmdidx::OK);
    });
    d.PressCommand(stylecmd::Paragraph);
    EXPECT_EQ(ctl<QTextEdit>(&d, "rtfPreview")->document()->firstBlock().blockFormat().alignment(), Qt::AlignHCenter);
    d.PressCommand(cmdidx::OK);
  }));
  EXPECT_EQ(CurrentData.Styles[kSubhead].Par.Alignment, 1);
  EXPECT_EQ(CurrentData.Changed[cat::Styles], -1);
  EXPECT_NE(RTF_StyleString(CurrentData.Styles[kSubhead].Number, 0).find("\\qc"), std::string::npos);
}

// Each case queues two answers to the same warning. The first OK gets No and the dialog stays open
// with an empty Tag. The second OK gets Yes, and the style is saved under the empty or duplicate
// name.
TEST_F(StyleEditorTest, EmptyOrDuplicateNewNameWarnsAndTheUserMayGoOn) {
  const struct {
    const char* name;
    const char* warning;
  } cases[] = {{"", "has no name"}, {"subhead", "already a style named subhead"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    front.ExpectButton(c.warning, platform::mb::kNo);
    front.ExpectButton(c.warning, platform::mb::kYes);
    EXPECT_TRUE(AddNew([&](DialogBase& d) {
      ctl<QLineEdit>(&d, "txtName")->setText(c.name);
      d.PressCommand(cmdidx::OK);
      EXPECT_TRUE(d.Tag().empty()) << "No keeps the dialog open";
      d.PressCommand(cmdidx::OK);
    }));
    EXPECT_EQ(CurrentData.Styles.back().Name, c.name);
  }
  // Both queued answers per case must have been used.
  EXPECT_TRUE(front.queue.empty());
}

TEST_F(StyleEditorTest, RenamingANewStyleRenamesItsOwnNextEntryOnLeavingTheName) {
  EXPECT_TRUE(AddNew([](DialogBase& d) {
    auto* name = ctl<QLineEdit>(&d, "txtName");
    auto* next = ctl<QComboBox>(&d, "dlstStyleNext");
    // A new style's Next starts on the entry whose data is Current[cat::Styles].
    ASSERT_EQ(next->currentData().toInt(), CurrentData.Current[cat::Styles]);
    name->setFocus();
    QApplication::processEvents();
    // Setting the text alone leaves the Next entry blank. Only when focus leaves the name box,
    // delivered by processEvents, does the entry take the new name.
    name->setText("Fresh");
    EXPECT_EQ(next->currentText(), "");
    ctl<QComboBox>(&d, "dlstStyleBasedOn")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(next->currentText(), "Fresh");
    d.PressCommand(cmdidx::OK);
  }));
  // The new style points to itself: its Next equals the style count after the add.
  EXPECT_EQ(CurrentData.Styles.back().Next, CurrentData.Counts[cat::Styles]);
}

TEST_F(StyleEditorTest, HandEditedCodesOpenAndKeepUnlistedReferences) {
  Style& s = CurrentData.Styles[kSubhead];
  // These values match no list entry: type 7 shows as index 0 and is saved as 1, while BasedOn 500
  // and Next -3 survive OK unchanged.
  s.StyleType = 7;
  s.BasedOn = 500;
  s.Next = -3;
  EXPECT_TRUE(Edit(kSubhead, [](DialogBase& d) {
    EXPECT_EQ(ctl<QComboBox>(&d, "dlstStyleType")->currentIndex(), 0);
    d.PressCommand(cmdidx::OK);
  }));
  EXPECT_EQ(s.StyleType, 1);
  EXPECT_EQ(s.BasedOn, 500);
  EXPECT_EQ(s.Next, -3);
}

TEST(RtfPreviewTest, ReadsTheFormattingAStyleCarries) {
  QTextDocument doc;
  // The input uses a font table, a colour table, a stylesheet group and two paragraphs, the second
  // reset with \pard\plain.
  RtfToDocument(
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2 Times New Roman;}{\\f1\\fswiss Arial;}}"
      "{\\colortbl;\\red255\\green0\\blue0;}{\\stylesheet{\\s1 Hidden Sheet;}}"
      "\\pard\\s1\\qc\\li720\\sb120\\f1\\fs28\\b\\i\\ul\\cf1\\caps This is caf\\'e9.\\par \\pard\\plain Plain\\par }",
      doc);
  const QTextBlock first = doc.firstBlock();
  // \caps upper-cases the text, and the \'e9 hex escape yields the accented letter.
  EXPECT_EQ(first.text(), QString::fromUtf8("THIS IS CAFÉ."));
  EXPECT_EQ(first.blockFormat().alignment(), Qt::AlignHCenter);
  // \li720 is 720 twips, half an inch, which at 96 per inch gives a 48.0 margin.
  EXPECT_DOUBLE_EQ(first.blockFormat().leftMargin(), 48.0);
  const QTextCharFormat f = first.begin().fragment().charFormat();
  EXPECT_EQ(f.fontFamilies().toStringList(), QStringList{"Arial"});
  // \fs28 is in half-points, so 28 / 2 gives 14 pt.
  EXPECT_DOUBLE_EQ(f.fontPointSize(), 14.0);
  EXPECT_EQ(f.fontWeight(), QFont::Bold);
  EXPECT_TRUE(f.fontItalic());
  EXPECT_TRUE(f.fontUnderline());
  // \cf1 picks the first colour after the table's empty default entry.
  EXPECT_EQ(f.foreground().color(), QColor(255, 0, 0));
  const QTextBlock second = first.next();
  EXPECT_EQ(second.text(), "Plain");
  EXPECT_EQ(second.blockFormat().alignment(), Qt::AlignLeft);
  EXPECT_FALSE(second.begin().fragment().charFormat().fontItalic());
  // Stylesheet names are read as definitions, not as document text.
  EXPECT_FALSE(doc.toPlainText().contains("Hidden Sheet"));
}

TEST(RtfPreviewTest, MalformedInputNeverFails) {
  const char* cases[] = {"", "{", "}}}}", "\\", "{\\rtf1 \\'zz\\'4", "{\\fs99999999999 big}", "\\cf99 x",
                         "{\\colortbl;\\red999;}\\cf1 y", "\\li-99999999 z"};
  for (const char* rtf : cases) {
    QTextDocument doc;
    RtfToDocument(rtf, doc);
    // The length bound only checks that bad input yields a small document instead of an error.
    EXPECT_LE(doc.toPlainText().size(), 40) << rtf;
  }
  QTextDocument deep;
  // Ten thousand nested groups must still yield just the inner text.
  RtfToDocument(std::string(10000, '{') + "deep" + std::string(10000, '}'), deep);
  EXPECT_EQ(deep.toPlainText(), "deep");
}

}  // namespace
}  // namespace kelm
