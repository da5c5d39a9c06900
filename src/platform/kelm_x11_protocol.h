// What a program publishes on its X11 windows so that another program can read
// and drive them as the Windows messages of list boxes, tree views, MDI clients
// and disabled windows allow there. Our window layer reads these; the stand-in
// programs under tools/ publish them. Texts are UTF-8.
#pragma once

namespace kelm::platform::x11protocol {

// UTF8_STRING on any window: the text of a control (a static text, a list box).
// Read before the window's name.
inline constexpr const char* kText = "_KELM_TEXT";
// CARDINAL on a top-level window: 1 while a modal dialog of its program runs.
inline constexpr const char* kDisabled = "_KELM_DISABLED";
// WINDOW on an MDI client window: its active child.
inline constexpr const char* kMdiActive = "_KELM_MDI_ACTIVE";
// UTF8_STRING on a list box window: its entries, each followed by a NUL byte.
inline constexpr const char* kListItems = "_KELM_LB_ITEMS";
// UTF8_STRING on a tree view window: its items in display order, each written as
// "handle<TAB>parent<TAB>text" (handles in decimal, parent 0 at the top level)
// and followed by a NUL byte. Handles are the tree's own item numbers, not windows.
inline constexpr const char* kTreeItems = "_KELM_TV_ITEMS";
// CARDINAL on a tree view window: the handle of the caret item.
inline constexpr const char* kTreeCaret = "_KELM_TV_CARET";
// Client message (format 32) sent to a tree view window: data.l[0] is the item
// to select as the caret. The tree's program selects it and updates kTreeCaret.
inline constexpr const char* kTreeSelectMessage = "_KELM_TVM_SELECTITEM";
// CARDINAL on every top-level window of a program that counts keys: the number of
// key presses its windows have processed since it started. A sender compares it
// before and after to know that its keys were handled.
inline constexpr const char* kKeysSeen = "_KELM_KEYS_SEEN";
// CARDINAL beside kKeysSeen: the number of key presses its windows have received,
// counted as each arrives, before it is handled. A sender whose keys were not all
// handled in time tells by it keys that never arrived (this one has not moved:
// they may be typed again) from keys still being handled (typed again, they would
// be doubled).
inline constexpr const char* kKeysReceived = "_KELM_KEYS_RECEIVED";

}  // namespace kelm::platform::x11protocol
