// The tree's menus of the main window running the edit operations on the default template (stand-in editor dialogs
// driven by the scripted runner): an insert selects the node it made, moves and deletions rebuild the tree and mark
// the layout changed, a double click edits only when asked to, the summary and format menus reach their dialogs.
#include <QAction>
#include <QLineEdit>
#include <QTreeWidget>
#include <QtTest>

#include "app/dialog_base.h"
#include "app/mainwindow.h"
#include "core/shell.h"
#include "editors/editor_dialogs.h"
#include "editors/tree.h"
#include "editors/tree_nodes.h"
#include "main_window_testing.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "template/records.h"

using namespace kelm;
namespace mb = kelm::platform::mb;

namespace {

// An editor with OK, Cancel and a name box.
class StandInEditor : public DialogBase {
 public:
  StandInEditor(QWidget* parent, const char* form) : DialogBase(parent, form, -1, 0) {
    AddCommand(cmdidx::OK, "OK");
    AddCommand(cmdidx::Cancel, "Cancel");
    auto* name = new QLineEdit(this);
    name->setObjectName("txtName");
  }
};

template <typename T>
RecordTransfer<T> NameTransfer(std::string T::*field) {
  return [field](int32_t action, T& record, DialogBase& d) {
    auto* box = ctl<QLineEdit>(&d, "txtName");
    if (action == 0) box->setText(cp1252::ToQString(record.*field));
    if (action == 1) record.*field = cp1252::FromQString(box->text());
  };
}

std::string SectionName(int32_t s) { return CurrentData.Layout.Sections[static_cast<size_t>(s)].Name; }

}  // namespace

class TreeMenusTest : public QObject {
  Q_OBJECT

  platform::ScriptedFront front_;
  platform::DialogFront* previousFront_ = nullptr;
  ScriptedDialogs* dialogs_ = nullptr;
  DialogRunner* previousRunner_ = nullptr;
  MainWindow* window_ = nullptr;

  QAction* Entry(const char* name) { return testing::NamedAction(window_, name); }
  // The next dialog of form closes with OK, its name box set to name when given.
  void ExpectOK(const char* form, const std::string& name = {}) {
    dialogs_->Expect(form, [name](DialogBase& d) {
      if (!name.empty()) ctl<QLineEdit>(&d, "txtName")->setText(cp1252::ToQString(name));
      d.PressCommand(cmdidx::OK);
    });
  }
  std::string Selected() { return TreeNodes::Key(TreeNodes(window_->Tree()).SelectedItem()); }
  std::string SelectedText() { return TreeNodes::Text(TreeNodes(window_->Tree()).SelectedItem()); }

 private slots:
  void init() {
    CurrentData = TemplateData{};
    CurrentCTI = CTI{};
    testing::LoadDefaultTemplate();
    CurrentData.Changed.fill(0);
    previousFront_ = platform::SetFront(&front_);
    front_ = platform::ScriptedFront{};
    dialogs_ = new ScriptedDialogs;
    previousRunner_ = SetDialogRunner(dialogs_);
    auto loader = [](const char* form) { return [form](QWidget* p) -> DialogBase* { return new StandInEditor(p, form); }; };
    EditorDialogs& e = Editors();
    e = EditorDialogs{};
    e.editStyle = loader(form::EditStyle);
    e.editDocSection = loader(form::EditDocSection);
    e.editTopicContent = loader(form::EditTopicContent);
    e.contentType = loader(form::ContentType);
    e.editTemplateInfo = loader(form::EditTemplateInfo);
    e.styleToForm = [](int32_t action, Style& style, DialogBase& d, bool) { NameTransfer(&Style::Name)(action, style, d); };
    e.docSectionToForm = NameTransfer(&DocSection::Name);
    e.topicContentToForm = NameTransfer(&TopicContent::ItemName);
    window_ = new MainWindow;
    LoadTreeView(window_->Tree(), -1);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
  }
  void cleanup() {
    delete window_;
    window_ = nullptr;
    QVERIFY2(dialogs_->unexpected.empty(), dialogs_->unexpected.empty() ? "" : dialogs_->unexpected.front().c_str());
    QVERIFY2(dialogs_->queue.empty(), "a dialog was not shown");
    QVERIFY2(front_.unexpected.empty(), front_.unexpected.empty() ? "" : front_.unexpected.front().c_str());
    SetDialogRunner(previousRunner_);
    delete dialogs_;
    platform::SetFront(previousFront_);
    Editors() = EditorDialogs{};
    CurrentData = TemplateData{};
    CurrentCTI = CTI{};
  }

  void anInsertSelectsTheNodeItMade() {
    const int32_t sections = CurrentData.Layout.NumSections;
    const std::string fourth = SectionName(4);
    QVERIFY(TVSelectKey(window_->Tree(), TVNodeKeyString(3, -1, -1)));
    ExpectOK(form::EditDocSection, "Inserted");
    Entry("mnuInsert(1)")->trigger();  // After S3
    QCOMPARE(CurrentData.Layout.NumSections, sections + 1);
    QCOMPARE(SectionName(4), std::string("Inserted"));
    QCOMPARE(SectionName(5), fourth);
    // Not the section whose key is new (the last one), nor the one selected before.
    QCOMPARE(Selected(), TVNodeKeyString(4, -1, -1));
    QCOMPARE(SelectedText(), std::string("S4: Inserted"));
    QCOMPARE(window_->CurrentItem(), (CTI{node::Section, 4, 0, -1}));
    QVERIFY(CurrentData.Changed[cat::DocumentLayout] != 0);

    // A content item at the top, from the last item of an enumerated topic (the File Summaries section, moved
    // down by the insert): the new first item is selected.
    TopicTemplate& topic = CurrentData.Layout.Sections[5].Topics[1];
    const int32_t items = topic.ContentCount;
    QVERIFY(items > 1);
    QVERIFY(TVSelectKey(window_->Tree(), TVNodeKeyString(5, 1, items)));
    ExpectOK(form::ContentType);
    ExpectOK(form::EditTopicContent, "New first");
    Entry("mnuInsert(2)")->trigger();
    QCOMPARE(topic.ContentCount, items + 1);
    QCOMPARE(topic.Contents[1].ItemName, std::string("New first"));
    QCOMPARE(Selected(), TVNodeKeyString(5, 1, 1));
    QCOMPARE(CurrentCTI, (CTI{node::Content, 5, 1, 1}));
  }

  void movesAndDeletionsRebuildTheTreeAndMarkTheLayout() {
    const std::string first = SectionName(1), second = SectionName(2);
    QVERIFY(TVSelectKey(window_->Tree(), TVNodeKeyString(1, -1, -1)));
    Entry("mnuTVEdit(6)")->trigger();  // Move Down
    QCOMPARE(SectionName(1), second);
    QCOMPARE(SectionName(2), first);
    QCOMPARE(TreeNodes::Text(TreeNodes(window_->Tree()).Item(TVNodeKeyString(2, -1, -1))), "S2: " + first);
    QVERIFY(CurrentData.Changed[cat::DocumentLayout] != 0);

    CurrentData.Changed.fill(0);
    const std::string content = TVNodeKeyString(2, 0, 1);
    const int32_t items = CurrentData.Layout.Sections[2].Topics[0].ContentCount;
    QVERIFY(TVSelectKey(window_->Tree(), content));
    // No keeps the item; Yes deletes it.
    front_.ExpectButton("Please confirm: you want to delete content item #1 in the first topic", mb::kNo);
    Entry("mnuTVEdit(3)")->trigger();
    QCOMPARE(CurrentData.Layout.Sections[2].Topics[0].ContentCount, items);
    QCOMPARE(CurrentData.Changed[cat::DocumentLayout], 0);
    front_.ExpectButton("Please confirm: you want to delete content item #1", mb::kYes);
    Entry("mnuTVEdit(3)")->trigger();
    QCOMPARE(CurrentData.Layout.Sections[2].Topics[0].ContentCount, items - 1);
    QVERIFY(CurrentData.Changed[cat::DocumentLayout] != 0);
    QVERIFY(!TreeNodes(window_->Tree()).Item(TVNodeKeyString(2, 0, items)));
  }

  void aDoubleClickEditsOnlyWhenAskedTo() {
    QTreeWidget* tree = window_->Tree();
    QVERIFY(TVSelectKey(tree, TVNodeKeyString(1, -1, -1)));
    const QPoint at = tree->visualItemRect(tree->currentItem()).center();
    CurrentSettings().General[gen::DoubleClickEdit] = 0;
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    QVERIFY(dialogs_->shown.empty());
    CurrentSettings().General[gen::DoubleClickEdit] = -1;
    ExpectOK(form::EditDocSection, "Renamed");
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(dialogs_->shown, (std::vector<std::string>{form::EditDocSection}));
    QCOMPARE(SectionName(1), std::string("Renamed"));
    QCOMPARE(TreeNodes::Text(TreeNodes(tree).Item(TVNodeKeyString(1, -1, -1))), std::string("S1: Renamed"));
    // The Sections group has nothing to edit.
    QVERIFY(TVSelectKey(tree, "Sections"));
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->currentItem()).center());
    QCOMPARE(dialogs_->shown.size(), size_t{1});
  }

  void summaryAndFormatMenusReachTheirDialogs() {
    QVERIFY(TVSelectKey(window_->Tree(), "Summary2"));
    dialogs_->Expect(form::EditTemplateInfo, [](DialogBase& d) {
      QCOMPARE(d.Tag(), std::string("2"));  // the field that gets the focus
      d.PressCommand(cmdidx::Cancel);
    });
    Entry("mnuTVEdit(0)")->trigger();
    // Add New on the Styles group: the new style is in the tree.
    const int32_t styles = CurrentData.Counts[cat::Styles];
    QVERIFY(TVSelectKey(window_->Tree(), "Styles"));
    ExpectOK(form::EditStyle, "Added");
    Entry("mnuTVEditFormat(2)")->trigger();
    QCOMPARE(CurrentData.Counts[cat::Styles], styles + 1);
    const std::string key = "Styles" + std::to_string(styles + 1);
    QVERIFY(TreeNodes(window_->Tree()).Item(key));
    QCOMPARE(TreeNodes::Text(TreeNodes(window_->Tree()).Item(key)), std::string("Added (par)"));
    // The Formats group stays open across the rebuild.
    QVERIFY(TreeNodes::Expanded(TreeNodes(window_->Tree()).Item("Formats")));
  }
};

QTEST_MAIN(TreeMenusTest)
#include "tree_menus_qtest.moc"
