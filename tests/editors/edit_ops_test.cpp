// The tree's edit operations through the editor-dialog protocol (with stand-in
// dialogs run by the scripted runner): edit, add and cancel of formats; section
// and content inserts at every position, deletes and moves; the node each
// insert reports; nodes that no longer exist; missing dialogs; the section
// snapshot; the summary dialog's Tag.
#include "editors/edit_ops.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "core/shell.h"
#include "editors/editor_dialogs.h"
#include "editors/layout_refs.h"
#include "editors/tree_nodes.h"
#include "editors_testing.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"

namespace kelm {
namespace {

// A stand-in editor: OK and Cancel, a name box, the section editor's file list
// and the content-type list.
class StandInDialog : public DialogBase {
 public:
  StandInDialog(QWidget* parent, const std::string& form) : DialogBase(parent, form, -1, 0) {
    AddCommand(cmdidx::OK, "OK");
    AddCommand(cmdidx::Cancel, "Cancel");
    auto* name = new QLineEdit(this);
    name->setObjectName("txtName");
    if (form == form::EditDocSection) {
      auto* files = new QComboBox(this);
      files->setObjectName("dlstFile");
      for (const OutputFileEntry& f : OutputFileList(CurrentData.Layout))
        files->addItem(cp1252::ToQString(f.FileName), f.Origin);
    }
    if (form == form::ContentType) {
      auto* kinds = new QListWidget(this);
      kinds->setObjectName("lstContentType");
      for (const char* k : {"Text", "Table", "File", "Bitmap"}) kinds->addItem(k);
      kinds->setCurrentRow(0);
    }
  }
};

std::string NameBox(DialogBase& d) { return cp1252::FromQString(ctl<QLineEdit>(&d, "txtName")->text()); }
void SetNameBox(DialogBase& d, const std::string& name) { ctl<QLineEdit>(&d, "txtName")->setText(cp1252::ToQString(name)); }

template <typename T>
RecordTransfer<T> NameTransfer(std::string T::*field) {
  return [field](int32_t action, T& record, DialogBase& d) {
    if (action == 0) SetNameBox(d, record.*field);
    if (action == 1) record.*field = NameBox(d);
  };
}

class EditOpsTest : public testing::EditorsFixture {
 protected:
  void SetUp() override {
    EditorsFixture::SetUp();
    auto loader = [](const char* name) {
      return [name](QWidget* parent) -> DialogBase* { return new StandInDialog(parent, name); };
    };
    EditorDialogs& e = Editors();
    e = EditorDialogs{};
    e.editStyle = loader(form::EditStyle);
    e.editPageLayout = loader(form::EditPageLayout);
    e.editTable = loader(form::EditTable);
    e.editDocSection = loader(form::EditDocSection);
    e.editTopicContent = loader(form::EditTopicContent);
    e.contentType = loader(form::ContentType);
    e.editTemplateInfo = loader(form::EditTemplateInfo);
    e.styleToForm = [this](int32_t action, Style& style, DialogBase& d, bool isNew) {
      NameTransfer(&Style::Name)(action, style, d);
      if (action == 0) styleWasNew = isNew;
    };
    e.pageLayoutToForm = NameTransfer(&PageLayout::Name);
    e.tableToForm = NameTransfer(&TableFormat::Name);
    e.docSectionToForm = NameTransfer(&DocSection::Name);
    e.topicContentToForm = NameTransfer(&TopicContent::ItemName);
    CurrentData.Changed.fill(0);
  }
  void TearDown() override {
    Editors() = EditorDialogs{};
    EXPECT_TRUE(dialogs.unexpected.empty()) << dialogs.unexpected.front();
    EXPECT_TRUE(dialogs.queue.empty()) << "a dialog was not shown: " << dialogs.queue.front().first;
    EditorsFixture::TearDown();
  }
  // The next dialog of form closes with OK after its name box got name ("" keeps it).
  void ExpectOK(const char* form, const std::string& name = {}) {
    dialogs.Expect(form, [name](DialogBase& d) {
      if (!name.empty()) SetNameBox(d, name);
      d.PressCommand(cmdidx::OK);
    });
  }
  void ExpectCancel(const char* form) {
    dialogs.Expect(form, [](DialogBase& d) { d.PressCommand(cmdidx::Cancel); });
  }
  static std::vector<std::string> SectionNames() {
    std::vector<std::string> names;
    for (int32_t s = 1; s <= CurrentData.Layout.NumSections; ++s)
      names.push_back(CurrentData.Layout.Sections[static_cast<size_t>(s)].Name);
    return names;
  }
  static TopicTemplate& Topic(int32_t s, int32_t t) {
    return CurrentData.Layout.Sections[static_cast<size_t>(s)].Topics[static_cast<size_t>(t)];
  }
  static std::vector<std::string> ItemNames(int32_t s, int32_t t) {
    std::vector<std::string> names;
    for (int32_t n = 1; n <= Topic(s, t).ContentCount; ++n)
      names.push_back(Topic(s, t).Contents[static_cast<size_t>(n)].ItemName);
    return names;
  }
  // Names the items of a topic A, B, C ...
  static void NameItems(int32_t s, int32_t t) {
    for (int32_t n = 1; n <= Topic(s, t).ContentCount; ++n)
      Topic(s, t).Contents[static_cast<size_t>(n)].ItemName = std::string(1, static_cast<char>('A' + n - 1));
  }

  ScriptedDialogs dialogs;
  ScopedDialogRunner runner{&dialogs};
  bool styleWasNew = false;
};

TEST_F(EditOpsTest, AFormatIsEditedThroughItsDialog) {
  CTI cti{node::Style, -1, -1, 3};
  ExpectOK(form::EditStyle, "Renamed");
  EXPECT_TRUE(EditFormatFromTV(edit::Edit, cti));
  EXPECT_EQ(CurrentData.Styles[3].Name, "Renamed");
  EXPECT_FALSE(styleWasNew);
  EXPECT_EQ(CurrentData.Current[cat::Styles], 3);
  EXPECT_EQ(CurrentData.Changed[cat::Styles], -1);
  // OK without a change leaves the flag as it was.
  CurrentData.Changed[cat::PageLayouts] = 0;
  CTI layout{node::PageLayout, -1, -1, 2};
  ExpectOK(form::EditPageLayout);
  EXPECT_TRUE(EditFormatFromTV(edit::Edit, layout));
  EXPECT_EQ(CurrentData.Changed[cat::PageLayouts], 0);
  // Cancel gives the item back as it was, also when the dialog changed it in place.
  TemplateData before = CurrentData;
  before.Current[cat::TableDefs] = 4;
  CTI table{node::TableDef, -1, -1, 4};
  dialogs.Expect(form::EditTable, [](DialogBase& d) {
    CurrentData.TableDefs[4].ColumnGap = 999;
    d.PressCommand(cmdidx::Cancel);
  });
  EXPECT_FALSE(EditFormatFromTV(edit::Edit, table));
  EXPECT_TRUE(testing::SameTemplate(before, CurrentData));
}

TEST_F(EditOpsTest, AddNewReportsTheNewItemAndCancelLeavesNoTrace) {
  const TemplateData before = CurrentData;
  CTI cti{node::Style, -1, -1, 0};
  ExpectCancel(form::EditStyle);
  EXPECT_FALSE(EditFormatFromTV(edit::New, cti));
  EXPECT_TRUE(styleWasNew);
  EXPECT_TRUE(testing::SameTemplate(before, CurrentData));
  EXPECT_EQ(UpperBound(CurrentData.Styles), 9);
  dialogs.Expect(form::EditStyle, [](DialogBase& d) {
    EXPECT_EQ(NameBox(d), "Style10");  // the new item's initial name
    SetNameBox(d, "Added");
    d.PressCommand(cmdidx::OK);
  });
  EXPECT_TRUE(EditFormatFromTV(edit::New, cti));
  EXPECT_EQ(cti.Item, 10);
  EXPECT_EQ(CurrentData.Counts[cat::Styles], 10);
  EXPECT_EQ(CurrentData.Current[cat::Styles], 10);
  EXPECT_EQ(CurrentData.Styles[10].Name, "Added");
  EXPECT_EQ(CurrentData.Changed[cat::Styles], -1);
  // The tree selects the reported node.
  LoadTreeView(tree.get(), -1);
  EXPECT_TRUE(TVSelectKey(tree.get(), TVNodeKeyFromCTI(cti)));
  EXPECT_EQ(TreeNodes::Text(TreeNodes(tree.get()).SelectedItem()), "Added (par)");
  // A category without items takes a first one.
  CurrentData.TableDefs.clear();
  CurrentData.Counts[cat::TableDefs] = 0;
  CTI table{node::TableDef, -1, -1, 0};
  ExpectOK(form::EditTable);
  EXPECT_TRUE(EditFormatFromTV(edit::New, table));
  EXPECT_EQ(table.Item, 1);
  EXPECT_EQ(CurrentData.TableDefs[1].Name, "Table1");
}

TEST_F(EditOpsTest, NothingHappensWithoutADialogOrAnItem) {
  const TemplateData before = CurrentData;
  // Group nodes, stale items and kinds without an editor show no dialog.
  for (CTI cti : {CTI{node::Style, -1, -1, 0}, CTI{node::Style, -1, -1, -1}, CTI{node::PageLayout, -1, -1, 4},
                  CTI{node::UserFields, -1, -1, -1}, CTI{node::Root, -1, -1, 0}})
    EXPECT_FALSE(EditFormatFromTV(edit::Edit, cti));
  for (int32_t action : {edit::MoveUp, edit::MoveDown, 1, 4, 7, -1}) {
    CTI cti{node::Style, -1, -1, 2};
    EXPECT_FALSE(EditFormatFromTV(action, cti));
  }
  // Until the editors land, Edit and New do nothing.
  Editors() = EditorDialogs{};
  CTI style{node::Style, -1, -1, 2};
  CTI section{node::Section, 2, 0, -1};
  CurrentCTI = CTI{node::Content, 4, 1, 2};
  CTI content = CurrentCTI;
  for (int32_t action : {edit::Edit, edit::New}) {
    EXPECT_FALSE(EditFormatFromTV(action, style));
    EXPECT_FALSE(EditSectionFromTV(action, section, insert::After));
    EXPECT_FALSE(EditContentFromTV(action, content, insert::After));
  }
  EXPECT_FALSE(EditTemplateInfoFromTV(0, CTI{node::Summary, -1, -1, 2}));
  EXPECT_TRUE(testing::SameTemplate(before, CurrentData));
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(EditOpsTest, ASectionIsInsertedWhereAsked) {
  struct Case {
    CTI at;
    int32_t position;
    int32_t place;
  };
  const Case cases[] = {
      {{node::Section, 3, 0, -1}, insert::After, 4},   {{node::Topic, 3, 1, -1}, insert::AtTop, 1},
      {{node::Section, 3, 0, -1}, insert::AtBottom, 10}, {{node::Section, -1, -1, 0}, insert::Before, 1},
      {{node::Section, -1, -1, 0}, insert::After, 10}, {{node::Section, 3, 0, -1}, insert::Before, 3},
  };
  const TemplateData before = CurrentData;
  CTI reported;
  for (const Case& c : cases) {
    CurrentData = before;
    std::vector<std::string> expected = SectionNames();
    expected.insert(expected.begin() + c.place - 1, "Inserted");
    CTI cti = c.at;
    ExpectOK(form::EditDocSection, "Inserted");
    ASSERT_TRUE(EditSectionFromTV(edit::New, cti, c.position)) << c.position;
    EXPECT_EQ(SectionNames(), expected) << c.position;
    EXPECT_EQ(CurrentData.Counts[cat::DocumentLayout], 10);
    EXPECT_EQ(cti, (CTI{node::Section, c.place, -1, -1}));
    EXPECT_EQ(CurrentCTI.Section, c.place);
    EXPECT_EQ(CurrentData.Current[cat::DocumentLayout], c.place);
    reported = cti;
  }
  // The tree selects the inserted section, not the one with the highest number.
  LoadTreeView(tree.get(), -1);
  EXPECT_TRUE(TVSelectKey(tree.get(), TVNodeKeyFromCTI(reported)));
  EXPECT_EQ(TreeNodes::Text(TreeNodes(tree.get()).SelectedItem()), "S3: Inserted");
  // Cancel leaves no trace, also of changes the dialog made in place.
  CurrentData = before;
  CTI cti{node::Section, 3, 0, -1};
  dialogs.Expect(form::EditDocSection, [](DialogBase& d) {
    CurrentData.Layout.Sections[2].DefaultTarget = -1;
    d.PressCommand(cmdidx::Cancel);
  });
  EXPECT_FALSE(EditSectionFromTV(edit::New, cti, insert::Before));
  EXPECT_TRUE(testing::SameTemplate(before, CurrentData));
  EXPECT_EQ(cti, (CTI{node::Section, 3, 0, -1}));
}

TEST_F(EditOpsTest, ASectionIsEditedOnTheTabOfItsNode) {
  CTI cti{node::Topic, 4, 1, -1};
  dialogs.Expect(form::EditDocSection, [](DialogBase& d) {
    EXPECT_EQ(CurrentSettings().Windows[slot::EditDocSection].LastTab, 2);
    EXPECT_EQ(NameBox(d), "File Summaries");
    EXPECT_EQ(CurrentCTI.Section, 4);
    SetNameBox(d, "Files");
    d.PressCommand(cmdidx::OK);
  });
  EXPECT_TRUE(EditSectionFromTV(edit::Edit, cti, 0));
  EXPECT_EQ(CurrentData.Layout.Sections[4].Name, "Files");
  CTI section{node::Section, 2, 0, -1};
  dialogs.Expect(form::EditDocSection, [](DialogBase& d) {
    EXPECT_EQ(CurrentSettings().Windows[slot::EditDocSection].LastTab, 0);
    d.PressCommand(cmdidx::OK);
  });
  EXPECT_TRUE(EditSectionFromTV(edit::Edit, section, 0));
  // The Sections group names no section to edit.
  CTI group{node::Section, -1, -1, 0};
  EXPECT_FALSE(EditSectionFromTV(edit::Edit, group, 0));
}

TEST_F(EditOpsTest, DeletingAnOutputFileRenumbersTheSections) {
  // Files Main, FormDef.rtf, Code.rtf; sections 2, 3 on file 2; 5, 6 on file 3.
  DocumentLayout& l = CurrentData.Layout;
  for (int32_t s : {2, 3}) l.Sections[static_cast<size_t>(s)].RTFFile = 2;
  for (int32_t s : {5, 6}) l.Sections[static_cast<size_t>(s)].RTFFile = 3;
  l.RTFFiles[3].FullPath = "/out/Code.rtf";
  CTI cti{node::Section, 1, 0, -1};
  dialogs.Expect(form::EditDocSection, [](DialogBase& d) {
    auto* files = ctl<QComboBox>(&d, "dlstFile");
    ASSERT_EQ(files->count(), 3);
    files->removeItem(1);  // FormDef.rtf
    files->setItemText(1, "Listing.rtf");
    files->addItem("Extra.rtf", 0);
    d.PressCommand(cmdidx::OK);
  });
  EXPECT_TRUE(EditSectionFromTV(edit::Edit, cti, 0));
  EXPECT_EQ(l.LastRTFOutputFile, 3);
  EXPECT_EQ(l.NumRTFFiles, 3);
  EXPECT_EQ(l.RTFFiles[2].FileName, "Listing.rtf");
  EXPECT_EQ(l.RTFFiles[2].FullPath, "/out/Code.rtf");
  EXPECT_EQ(l.RTFFiles[3].FileName, "Extra.rtf");
  std::vector<int32_t> files;
  for (int32_t s = 1; s <= 9; ++s) files.push_back(l.Sections[static_cast<size_t>(s)].RTFFile);
  // The sections of the deleted file go to the main file; those of the later file follow it.
  EXPECT_EQ(files, (std::vector<int32_t>{1, 1, 1, 1, 2, 2, 1, 1, 1}));
}

TEST_F(EditOpsTest, SectionsAreDeletedAndMoved) {
  const std::vector<std::string> names = SectionNames();
  CTI second{node::Section, 2, 0, -1};
  platform::Answer no;
  no.button = platform::mb::kNo;
  front.Expect(platform::QuestionKind::MyMessage, "Please confirm: you want to delete Document Layout Project Overview?",
               no);
  EXPECT_FALSE(EditSectionFromTV(edit::Delete, second, 0));
  EXPECT_EQ(SectionNames(), names);
  CurrentSettings().MsgState[msgstate::DeleteSection] = 1;
  EXPECT_TRUE(EditSectionFromTV(edit::Delete, second, 0));
  std::vector<std::string> expected = names;
  expected.erase(expected.begin() + 1);
  EXPECT_EQ(SectionNames(), expected);
  EXPECT_EQ(CurrentData.Counts[cat::DocumentLayout], 8);
  EXPECT_EQ(UpperBound(CurrentData.Layout.Sections), 8);
  // Moves: not beyond either end.
  CTI first{node::Section, 1, 0, -1}, last{node::Section, 8, 0, -1}, third{node::Topic, 3, 0, -1};
  EXPECT_FALSE(EditSectionFromTV(edit::MoveUp, first, 0));
  EXPECT_FALSE(EditSectionFromTV(edit::MoveDown, last, 0));
  EXPECT_TRUE(EditSectionFromTV(edit::MoveUp, third, 0));
  std::swap(expected[1], expected[2]);
  EXPECT_EQ(SectionNames(), expected);
  // A node that no longer exists: a section beyond the count, a topic not shown.
  const TemplateData before = CurrentData;
  CurrentData.Layout.Sections[1].Subtopics.Enabled = 0;
  const TemplateData hidden = CurrentData;
  for (CTI gone : {CTI{node::Section, 9, 0, -1}, CTI{node::Section, 0, 0, -1}, CTI{node::Topic, 1, 1, -1},
                   CTI{node::Topic, 2, 5, -1}, CTI{node::Content, 2, 0, 1}})
    for (int32_t action : {edit::Edit, edit::New, edit::Delete, edit::MoveUp, edit::MoveDown})
      EXPECT_FALSE(EditSectionFromTV(action, gone, insert::After)) << gone.Section << " " << action;
  EXPECT_TRUE(testing::SameTemplate(hidden, CurrentData));
  // The only section goes, leaving none; then there is nothing to delete.
  CurrentData = before;
  CurrentData.Layout.Sections.resize(2);
  CurrentData.Counts[cat::DocumentLayout] = CurrentData.Layout.NumSections = 1;
  EXPECT_TRUE(EditSectionFromTV(edit::Delete, first, 0));
  EXPECT_EQ(CurrentData.Layout.NumSections, 0);
  EXPECT_EQ(UpperBound(CurrentData.Layout.Sections), 0);
  EXPECT_FALSE(EditSectionFromTV(edit::Delete, first, 0));
}

TEST_F(EditOpsTest, AContentItemIsInsertedWhereAsked) {
  // Section 4's enumerated topic holds four items, named A to D here.
  NameItems(4, 1);
  struct Case {
    int32_t item;  // -1: the topic node
    int32_t position;
    std::vector<std::string> names;
    int32_t place;
  };
  const Case cases[] = {
      {2, insert::After, {"A", "B", "N", "C", "D"}, 3},   {2, insert::AtTop, {"N", "A", "B", "C", "D"}, 1},
      {2, insert::AtBottom, {"A", "B", "C", "D", "N"}, 5}, {-1, insert::Before, {"N", "A", "B", "C", "D"}, 1},
      {-1, insert::After, {"A", "B", "C", "D", "N"}, 5},  {2, insert::Before, {"A", "N", "B", "C", "D"}, 2},
  };
  const TemplateData before = CurrentData;
  for (const Case& c : cases) {
    CurrentData = before;
    CurrentCTI = CTI{c.item < 0 ? node::Topic : node::Content, 4, 1, c.item};
    CTI cti = CurrentCTI;
    dialogs.Expect(form::ContentType, [](DialogBase& d) {
      ctl<QListWidget>(&d, "lstContentType")->setCurrentRow(1);
      d.PressCommand(cmdidx::OK);
    });
    dialogs.Expect(form::EditTopicContent, [](DialogBase& d) {
      EXPECT_EQ(d.Setup(), "1");
      EXPECT_EQ(NameBox(d), "New Table");
      SetNameBox(d, "N");
      d.PressCommand(cmdidx::OK);
    });
    ASSERT_TRUE(EditContentFromTV(edit::New, cti, c.position));
    EXPECT_EQ(ItemNames(4, 1), c.names) << c.item << " " << c.position;
    EXPECT_EQ(Topic(4, 1).Contents[static_cast<size_t>(c.place)].Kind, 1);
    EXPECT_EQ(cti, (CTI{node::Content, 4, 1, c.place}));
    EXPECT_EQ(CurrentCTI, cti);
  }
  // The tree selects the inserted item, not the one with the highest number.
  LoadTreeView(tree.get(), -1);
  EXPECT_TRUE(TVSelectKey(tree.get(), TVNodeKeyFromCTI(CurrentCTI)));
  EXPECT_EQ(TreeNodes::Text(TreeNodes(tree.get()).SelectedItem()), "C2: Table Files");
  // Cancel in the chooser or in the editor leaves no trace.
  for (bool inChooser : {true, false}) {
    CurrentData = before;
    CurrentCTI = CTI{node::Content, 4, 1, 2};
    CTI cti = CurrentCTI;
    if (inChooser) {
      ExpectCancel(form::ContentType);
    } else {
      ExpectOK(form::ContentType);
      ExpectCancel(form::EditTopicContent);
    }
    EXPECT_FALSE(EditContentFromTV(edit::New, cti, insert::Before));
    EXPECT_TRUE(testing::SameTemplate(before, CurrentData));
    EXPECT_EQ(CurrentCTI, (CTI{node::Content, 4, 1, 2}));
  }
}

TEST_F(EditOpsTest, AFullTopicTakesNoItem) {
  TopicTemplate& topic = Topic(1, 0);
  topic.ContentCount = kMaxContentItems;
  const TemplateData before = CurrentData;
  CurrentCTI = CTI{node::Topic, 1, 0, -1};
  CTI cti = CurrentCTI;
  EXPECT_FALSE(EditContentFromTV(edit::New, cti, insert::AtBottom));
  EXPECT_TRUE(testing::SameTemplate(before, CurrentData));
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(EditOpsTest, ContentItemsAreEditedDeletedAndMoved) {
  NameItems(4, 1);
  CurrentCTI = CTI{node::Content, 4, 1, 3};
  CTI cti = CurrentCTI;
  ExpectOK(form::EditTopicContent, "Third");
  EXPECT_TRUE(EditContentFromTV(edit::Edit, cti, 0));
  EXPECT_EQ(ItemNames(4, 1), (std::vector<std::string>{"A", "B", "Third", "D"}));
  // Cancel restores what the editor changed in place.
  const TemplateData before = CurrentData;
  dialogs.Expect(form::EditTopicContent, [](DialogBase& d) {
    Topic(4, 1).Contents[3].Rows.Count = 5;
    d.PressCommand(cmdidx::Cancel);
  });
  EXPECT_FALSE(EditContentFromTV(edit::Edit, cti, 0));
  EXPECT_TRUE(testing::SameTemplate(before, CurrentData));
  // Moves stop at both ends.
  CurrentCTI.Item = 1;
  EXPECT_FALSE(EditContentFromTV(edit::MoveUp, cti, 0));
  CurrentCTI.Item = 4;
  EXPECT_FALSE(EditContentFromTV(edit::MoveDown, cti, 0));
  EXPECT_TRUE(EditContentFromTV(edit::MoveUp, cti, 0));
  EXPECT_EQ(ItemNames(4, 1), (std::vector<std::string>{"A", "B", "D", "Third"}));
  EXPECT_EQ(CurrentCTI.Item, 4);
  // Deleting item 2 of 4 moves the later ones up.
  CurrentCTI.Item = 2;
  front.Expect(platform::QuestionKind::MyMessage,
               "Please confirm: you want to delete content item #2 in the enumerated topics in the File Summaries "
               "section?",
               platform::Answer{platform::mb::kYes, {}, false, {}});
  EXPECT_TRUE(EditContentFromTV(edit::Delete, cti, 0));
  EXPECT_EQ(ItemNames(4, 1), (std::vector<std::string>{"A", "D", "Third"}));
  // Items that are not there: beyond the count, the topic node, a topic not shown.
  const TemplateData after = CurrentData;
  for (CTI gone : {CTI{node::Content, 4, 1, 4}, CTI{node::Topic, 4, 1, -1}, CTI{node::Content, 4, 1, 0},
                   CTI{node::Content, 1, 1, 1}, CTI{node::Content, 12, 0, 1}, CTI{node::Content, 4, 2, 1}}) {
    CurrentCTI = gone;
    for (int32_t action : {edit::Edit, edit::Delete, edit::MoveUp, edit::MoveDown})
      EXPECT_FALSE(EditContentFromTV(action, cti, 0)) << gone.Section << " " << gone.Item << " " << action;
  }
  EXPECT_TRUE(testing::SameTemplate(after, CurrentData));
}

TEST_F(EditOpsTest, TheSummaryDialogFocusesTheNodesField) {
  dialogs.Expect(form::EditTemplateInfo, [](DialogBase& d) {
    EXPECT_EQ(d.Tag(), "3");
    d.PressCommand(cmdidx::OK);
  });
  EXPECT_TRUE(EditTemplateInfoFromTV(0, CTI{node::Summary, -1, -1, 3}));
  dialogs.Expect(form::EditTemplateInfo, [](DialogBase& d) {
    EXPECT_EQ(d.Tag(), "0");
    d.PressCommand(cmdidx::Cancel);
  });
  EXPECT_FALSE(EditTemplateInfoFromTV(0, CTI{node::Summary, -1, -1, -1}));
}

TEST_F(EditOpsTest, TheSectionSnapshotTellsAChangedLayout) {
  struct Case {
    const char* what;
    std::function<void()> change;
    int32_t changed;
  };
  const Case cases[] = {
      {"nothing", [] {}, 0},
      {"a title", [] { Topic(7, 1).Title = "Other"; }, -1},
      {"the count", [] {
         CurrentData.Layout.Sections.resize(9);
         CurrentData.Counts[cat::DocumentLayout] = CurrentData.Layout.NumSections = 8;
       },
       -1},
      {"an order", [] { std::swap(CurrentData.Layout.Sections[1], CurrentData.Layout.Sections[2]); }, -1},
  };
  const TemplateData before = CurrentData;
  for (const Case& c : cases) {
    CurrentData = before;
    DataCache(0);
    c.change();
    DataCache(2);
    EXPECT_EQ(CurrentData.Changed[cat::DocumentLayout], c.changed) << c.what;
  }
  // A flag already set stays set.
  CurrentData = before;
  CurrentData.Changed[cat::DocumentLayout] = -1;
  DataCache(0);
  DataCache(2);
  EXPECT_EQ(CurrentData.Changed[cat::DocumentLayout], -1);
}

}  // namespace
}  // namespace kelm
