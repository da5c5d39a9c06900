#include "app/main_menus.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "editors/tree.h"
#include "platform/cp1252.h"

namespace kelm {

namespace {

struct ItemSpec {
  int index;
  const char* caption;  // nullptr: a separator
  const char* shortcut;
};

QString Indexed(const char* array, int index) { return QString("%1(%2)").arg(array).arg(index); }

QAction* AddItem(QMenu* menu, const char* array, const ItemSpec& spec) {
  QAction* a = spec.caption ? menu->addAction(spec.caption) : menu->addSeparator();
  a->setObjectName(Indexed(array, spec.index));
  if (spec.shortcut) a->setShortcut(QKeySequence(spec.shortcut));
  return a;
}

template <size_t N, size_t M>
void AddItems(QMenu* menu, const char* array, const ItemSpec (&specs)[M], std::array<QAction*, N>& items) {
  for (const ItemSpec& s : specs) items[static_cast<size_t>(s.index)] = AddItem(menu, array, s);
}

constexpr ItemSpec kBitmapsItems[] = {
    {bitmapsmenu::StatusReport, "S&tatus Report", "Ctrl+R"},
    {bitmapsmenu::DesignTime, "Generate &Design-time Bitmaps", nullptr},
    {bitmapsmenu::RunTime, "Generate &Run-time Bitmaps", nullptr},
    {bitmapsmenu::Schematic, "Generate &Schematic Bitmaps", nullptr},
    {bitmapsmenu::All, "Generate &All Bitmaps", nullptr},
};

constexpr ItemSpec kOptionsItems[] = {
    {optionsmenu::General, "&General...", "Ctrl+G"},     {optionsmenu::CodeAnalysis, "&Code Analysis...", "Ctrl+C"},
    {optionsmenu::UserFields, "&User Fields...", "Ctrl+W"}, {optionsmenu::Bitmaps, "&Bitmaps...", "Ctrl+B"},
    {optionsmenu::Document, "&Document...", "Ctrl+M"},   {optionsmenu::Hypertext, "&Hypertext...", "Ctrl+H"},
};

constexpr ItemSpec kHelpItems[] = {
    {helpmenu::Contents, "&Contents", nullptr},
    {helpmenu::Search, "&Search Help For...", nullptr},
    {helpmenu::TechnicalSupport, "&Technical Support", nullptr},
    {3, nullptr, nullptr},
    {helpmenu::About, "&About VB Scrivane", nullptr},
};

// The captions the tree menus start with; the node decides the rest.
constexpr const char* kPopupCaptions[tvedit::kEntries] = {
    "&Edit", nullptr, "New Item", "Delete Item", nullptr, "Move &Up", "Move &Down", nullptr, "&Expand Branch",
    "&Collapse Branch"};
constexpr const char* kPopup2Captions[tvedit::kEntries] = {
    "Edit", nullptr, "Add New", "Delete", nullptr, "", "", nullptr, "&Expand Branch", "&Collapse Branch"};
constexpr const char* kInsertCaptions[insertpos::kEntries] = {"&Before Current Item", "&After Current Item",
                                                              "At &Top", "At B&ottom"};

bool IsSeparator(int entry) {
  return entry == tvedit::Separator1 || entry == tvedit::Separator4 || entry == tvedit::Separator7;
}

template <size_t N>
void StartWith(std::array<MenuEntryState, N>& entries, const char* const (&captions)[N]) {
  for (size_t i = 0; i < N; ++i) entries[i] = {true, true, captions[i] ? captions[i] : ""};
}

// Separators follow their neighbours; a separator cannot open or close the menu;
// an entry shows exactly when it is enabled.
void FinishEntries(std::array<MenuEntryState, tvedit::kEntries>& e) {
  using namespace tvedit;
  e[Separator7].enabled = e[Expand].enabled || e[Collapse].enabled;
  e[Separator1].enabled = (e[NewItem].enabled || e[Delete].enabled) && e[Edit].enabled;
  int first = -1, last = -1;
  for (int i = 0; i < kEntries; ++i)
    if (e[static_cast<size_t>(i)].enabled) {
      if (first < 0) first = i;
      last = i;
    }
  if (first >= 0 && IsSeparator(first)) e[static_cast<size_t>(first)].enabled = false;
  if (last >= 0 && IsSeparator(last)) e[static_cast<size_t>(last)].enabled = false;
  for (MenuEntryState& s : e) s.visible = s.enabled;
}

void SetBranchEntries(std::array<MenuEntryState, tvedit::kEntries>& e, const TVEditMenuInput& in) {
  e[tvedit::Expand].enabled = in.hasChildren && !in.expanded;
  e[tvedit::Collapse].enabled = in.hasChildren && in.expanded;
}

void SetUpPopup(TVEditMenuState& st, const TVEditMenuInput& in) {
  using namespace tvedit;
  auto& e = st.popup;
  std::string text = in.nodeText;
  if (in.kind == node::Section || in.kind == node::Content) {
    const size_t colon = text.find(':');
    if (colon != std::string::npos) text.erase(colon);
  }
  std::string noun;
  const auto disable = [&](int from, int to) {
    for (int i = from; i <= to; ++i) e[static_cast<size_t>(i)].enabled = false;
  };
  switch (in.kind) {
    case node::Root: disable(Edit, Separator7); break;
    case node::Summary:
    case node::Topic:
    case node::UserFields:
      disable(Separator1, Separator7);
      if (in.kind == node::Topic) noun = "Topic";
      break;
    case node::Section: {
      noun = "Section";
      const bool real = in.section > 0;
      e[MoveUp].enabled = in.section > 1;
      e[MoveDown].enabled = real && in.section < in.numSections;
      e[Edit].enabled = e[Separator1].enabled = e[Delete].enabled = real;
      st.insert[insertpos::Before].enabled = st.insert[insertpos::After].enabled = real;
      break;
    }
    case node::Content:
      noun = "Content";
      e[MoveUp].enabled = in.item > 1;
      e[MoveDown].enabled = in.item < in.contentCount;
      break;
    default: break;
  }
  if (e[Edit].enabled) e[Edit].caption = "&Edit " + noun + " " + text;
  else e[Separator1].enabled = false;
  e[NewItem].caption = "&Add New " + noun;
  e[Delete].caption = "&Delete " + noun + " " + text;
  e[MoveUp].caption = "Move " + noun + " " + text + " &Up";
  e[MoveDown].caption = "Move " + noun + " " + text + " &Down";
  st.insert[insertpos::Before].caption = "&Before " + text;
  st.insert[insertpos::After].caption = "&After " + text;
  SetBranchEntries(e, in);
  e[Separator4].enabled = e[MoveUp].enabled || e[MoveDown].enabled;
  FinishEntries(e);
  for (MenuEntryState& s : st.insert) s.visible = s.enabled;
}

void SetUpPopup2(TVEditMenuState& st, const TVEditMenuInput& in) {
  using namespace tvedit;
  auto& e = st.popup2;
  const char* noun = in.kind == node::Style ? "Style" : in.kind == node::PageLayout ? "Page Layout"
                                                                                              : "Table Definition";
  const bool isItem = in.item != 0;
  for (int i = Edit; i <= Separator4; ++i) e[static_cast<size_t>(i)].enabled = isItem;
  e[NewItem].enabled = !isItem;
  e[MoveUp].enabled = e[MoveDown].enabled = false;
  e[NewItem].caption = std::string("&Add New ") + noun;
  e[Edit].caption = std::string("&Edit ") + noun + " " + in.nodeText;
  e[Delete].caption = std::string("&Delete ") + noun + " " + in.nodeText;
  SetBranchEntries(e, in);
  FinishEntries(e);
}

void Apply(QAction* a, const MenuEntryState& s) {
  if (!a) return;
  a->setEnabled(s.enabled);
  a->setVisible(s.visible);
  if (!a->isSeparator()) a->setText(cp1252::ToQString(s.caption));
}

}  // namespace

void BuildMainMenus(QMainWindow* window, MainMenus& m) {
  QMenuBar* bar = window->menuBar();
  m.file = bar->addMenu("&File");
  m.file->setObjectName("mnuFileMenu");
  BuildFileMenu(m.file);
  for (QAction* a : m.file->actions())
    for (int i = 0; i <= filemenu::kExit; ++i)
      if (a->objectName() == Indexed("mnuFile", i)) m.fileItems[static_cast<size_t>(i)] = a;
  // The recent files follow, hidden until the list is shown.
  m.fileItems[filemenu::kRecentBase] = AddItem(m.file, "mnuFile", {filemenu::kRecentBase, nullptr, nullptr});
  for (int i = filemenu::kFirstRecent; i <= filemenu::kLastRecent; ++i)
    m.fileItems[static_cast<size_t>(i)] = AddItem(m.file, "mnuFile", {i, "", nullptr});
  for (int i = filemenu::kRecentBase; i <= filemenu::kLastRecent; ++i) m.fileItems[static_cast<size_t>(i)]->setVisible(false);

  BuildBatchMenu(bar);
  m.batch = bar->findChild<QMenu*>("mnuBatchMenu");
  if (m.batch)
    for (QAction* a : m.batch->actions())
      for (int i = 0; i <= batchmenu::kProcessListFile; ++i)
        if (a->objectName() == Indexed("mnuBatch", i)) m.batchItems[static_cast<size_t>(i)] = a;

  m.bitmaps = bar->addMenu("Bit&maps");
  m.bitmaps->setObjectName("mnuBitmapsMenu");
  AddItems(m.bitmaps, "mnuBitmaps", kBitmapsItems, m.bitmapsItems);
  for (int i = bitmapsmenu::DesignTime; i <= bitmapsmenu::All; ++i)
    m.bitmapsItems[static_cast<size_t>(i)]->setEnabled(false);
  m.bitmapsItems[bitmapsmenu::Schematic]->setVisible(false);

  m.options = bar->addMenu("&Options");
  m.options->setObjectName("mnuOptionsMenu");
  AddItems(m.options, "mnuOptions", kOptionsItems, m.optionsItems);

  m.help = bar->addMenu("&Help");
  m.help->setObjectName("mnuHelpMenu");
  AddItems(m.help, "mnuHelp", kHelpItems, m.helpItems);

  // The tree's pop-up menus are never on the menu bar.
  m.popup = new QMenu("Popup", window);
  m.popup->setObjectName("Popup");
  for (int i = 0; i < tvedit::kEntries; ++i) {
    if (i == tvedit::NewItem) {
      m.insert = new QMenu(kPopupCaptions[i], m.popup);
      m.insert->setObjectName("mnuInsertMenu");
      QAction* header = m.popup->addMenu(m.insert);
      header->setObjectName(Indexed("mnuTVEdit", i));
      m.tvEdit[static_cast<size_t>(i)] = header;
      for (int j = 0; j < insertpos::kEntries; ++j)
        m.insertItems[static_cast<size_t>(j)] = AddItem(m.insert, "mnuInsert", {j, kInsertCaptions[j], nullptr});
      continue;
    }
    m.tvEdit[static_cast<size_t>(i)] = AddItem(m.popup, "mnuTVEdit", {i, kPopupCaptions[i], nullptr});
  }
  m.popup2 = new QMenu("Popup2", window);
  m.popup2->setObjectName("Popup2");
  for (int i = 0; i < tvedit::kEntries; ++i)
    m.tvEditFormat[static_cast<size_t>(i)] = AddItem(m.popup2, "mnuTVEditFormat", {i, kPopup2Captions[i], nullptr});
  m.tvEditFormat[tvedit::MoveUp]->setEnabled(false);
  m.tvEditFormat[tvedit::MoveUp]->setVisible(false);
  m.tvEditFormat[tvedit::MoveDown]->setEnabled(false);
  m.tvEditFormat[tvedit::MoveDown]->setVisible(false);
  // Every separator is drawn or hidden as the node asks, not by the menu itself.
  m.popup->setSeparatorsCollapsible(false);
  m.popup2->setSeparatorsCollapsible(false);
}

TVEditMenuState TVEditMenuFor(const TVEditMenuInput& in) {
  TVEditMenuState st;
  StartWith(st.popup, kPopupCaptions);
  StartWith(st.insert, kInsertCaptions);
  StartWith(st.popup2, kPopup2Captions);
  st.popup2[tvedit::MoveUp] = st.popup2[tvedit::MoveDown] = {false, false, ""};
  if (in.kind == node::Style || in.kind == node::PageLayout || in.kind == node::TableDef)
    SetUpPopup2(st, in);
  else
    SetUpPopup(st, in);
  return st;
}

void ApplyTVEditMenu(MainMenus& menus, const TVEditMenuState& state) {
  for (size_t i = 0; i < tvedit::kEntries; ++i) {
    Apply(menus.tvEdit[i], state.popup[i]);
    Apply(menus.tvEditFormat[i], state.popup2[i]);
  }
  for (size_t i = 0; i < insertpos::kEntries; ++i) Apply(menus.insertItems[i], state.insert[i]);
}

bool OKToEdit(int32_t kind, int32_t section, int32_t topic, int32_t item) {
  switch (kind) {
    case node::Summary:
    case node::UserFields: return true;
    case node::Section: return section > 0;
    case node::Topic: return topic >= 0;
    case node::Content:
    case node::Style:
    case node::PageLayout:
    case node::TableDef: return item > 0;
    default: return false;
  }
}

}  // namespace kelm
