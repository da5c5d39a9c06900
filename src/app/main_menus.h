// The menus of the main window: the menu bar (File, Batch, Bitmaps, Options,
// Help) and the two pop-up menus of the layout tree, with the rules that decide
// which tree-menu entries are offered for a node and how they are captioned.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "app/batch.h"
#include "app/file_commands.h"

class QAction;
class QMainWindow;
class QMenu;

namespace kelm {

// Bitmaps menu indexes (mnuBitmaps).
namespace bitmapsmenu {
constexpr int StatusReport = 0, DesignTime = 1, RunTime = 2, Schematic = 3, All = 4;
constexpr int kItems = 5;
}  // namespace bitmapsmenu

// Options menu indexes (mnuOptions); there is no index 1.
namespace optionsmenu {
constexpr int General = 0, CodeAnalysis = 2, UserFields = 3, Bitmaps = 4, Document = 5, Hypertext = 6;
constexpr int kItems = 7;
}  // namespace optionsmenu

// Help menu indexes (mnuHelp); 3 is a separator.
namespace helpmenu {
constexpr int Contents = 0, Search = 1, TechnicalSupport = 2, About = 4;
constexpr int kItems = 5;
}  // namespace helpmenu

// Entries of the tree's pop-up menus "Popup" (mnuTVEdit) and "Popup2"
// (mnuTVEditFormat); the index is the edit action handed to the edit operations.
// 1, 4 and 7 are separators; on "Popup2" 5 and 6 are never offered.
namespace tvedit {
constexpr int Edit = 0, Separator1 = 1, NewItem = 2, Delete = 3, Separator4 = 4, MoveUp = 5, MoveDown = 6,
              Separator7 = 7, Expand = 8, Collapse = 9;
constexpr int kEntries = 10;
}  // namespace tvedit

// Entries of the New Item submenu (mnuInsert): the insert position.
namespace insertpos {
constexpr int Before = 0, After = 1, AtTop = 2, AtBottom = 3;
constexpr int kEntries = 4;
}  // namespace insertpos

struct MainMenus {
  QMenu* file = nullptr;
  std::array<QAction*, filemenu::kLastRecent + 1> fileItems{};
  QMenu* batch = nullptr;
  std::array<QAction*, batchmenu::kProcessListFile + 1> batchItems{};
  QMenu* bitmaps = nullptr;
  std::array<QAction*, bitmapsmenu::kItems> bitmapsItems{};
  QMenu* options = nullptr;
  std::array<QAction*, optionsmenu::kItems> optionsItems{};  // index 1 stays null
  QMenu* help = nullptr;
  std::array<QAction*, helpmenu::kItems> helpItems{};
  QMenu* popup = nullptr;
  std::array<QAction*, tvedit::kEntries> tvEdit{};
  QMenu* insert = nullptr;
  std::array<QAction*, insertpos::kEntries> insertItems{};
  QMenu* popup2 = nullptr;
  std::array<QAction*, tvedit::kEntries> tvEditFormat{};
};

// Creates every menu of the main window, named as "mnuFile(3)" and so on, with
// its captions, shortcuts and starting states. The File menu's commands (0 to
// 11) and the Batch menu run their handlers; nothing else is connected.
void BuildMainMenus(QMainWindow* window, MainMenus& menus);

// ---------------------------------------------------------------- tree menus

struct MenuEntryState {
  bool enabled = true;
  bool visible = true;
  std::string caption;
  bool operator==(const MenuEntryState&) const = default;
};

// What the edit menus depend on: the selected node's item, its text and branch,
// and the counts that limit moving.
struct TVEditMenuInput {
  int32_t kind = 0, section = -1, topic = -1, item = -1;
  std::string nodeText;
  bool hasChildren = false;
  bool expanded = false;
  int32_t numSections = 0;   // sections of the layout
  int32_t contentCount = 0;  // content items of the node's topic
};

struct TVEditMenuState {
  std::array<MenuEntryState, tvedit::kEntries> popup;
  std::array<MenuEntryState, insertpos::kEntries> insert;
  std::array<MenuEntryState, tvedit::kEntries> popup2;
};

// The entries of both pop-up menus for a node. Never fails.
TVEditMenuState TVEditMenuFor(const TVEditMenuInput& in);
// Puts a computed state on the menus.
void ApplyTVEditMenu(MainMenus& menus, const TVEditMenuState& state);

// Whether the selected item can be edited (a double click opens its editor).
bool OKToEdit(int32_t kind, int32_t section, int32_t topic, int32_t item);

}  // namespace kelm
