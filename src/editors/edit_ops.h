// The edit operations of the layout tree's menus: formats (styles, page layouts,
// table definitions), document sections and their topics, the content items of
// a topic, and the template summary. Each returns true when CurrentData changed
// and the tree must be rebuilt.
//
// An operation on a node that no longer names an item of CurrentData (a stale
// item or section, a content item beyond its topic's count, a topic that is not
// shown) does nothing and returns false, as does an operation on a group node
// that needs an item. An operation that needs an editor dialog does nothing
// while that dialog is not there (see editor_dialogs.h). After an insert the
// operation reports the node it inserted in its cti argument (the node the tree
// selects), with the item's final place.
//
// Failures go to the error routine under the operation's name
// ("EditFormatFromTV", "EditSectionFromTV", "EditContentFromTV",
// "EditModule.DataCache"); an Abort leaves the operation, reporting no change.
#pragma once
#include <cstdint>

#include "editors/tree.h"

namespace kelm {

// EditAction: the entry chosen in a tree edit menu.
namespace edit {
constexpr int32_t Edit = 0, New = 2, Delete = 3, MoveUp = 5, MoveDown = 6, Expand = 8, Collapse = 9;
}

// InsertPosition: the entry of the New Item submenu.
namespace insert {
constexpr int32_t Before = 0, After = 1, AtTop = 2, AtBottom = 3;
}

// Don't-ask flags (MsgState) of the deletion questions.
namespace msgstate {
constexpr int DeleteSection = 6, DeleteContentItem = 7, DeleteFormat = 8;
}

// The place of a new section or item inserted at position beside the one at
// place at (below 1 for a group or topic node, which has no place: Before then
// inserts at the top and After at the bottom); last is the place at the bottom.
int32_t InsertPlace(int32_t position, int32_t at, int32_t last);

// The most content items a topic holds.
constexpr int32_t kMaxContentItems = kMaxTopicContents;

// Runs the content-type chooser: the kind it offers for a new item; -1 when it
// was cancelled or is not there.
int32_t ChooseContentKind();
// Runs the topic content editor on an item (set up for its kind); true when it
// closed with OK and the item was read back. On Cancel the editor may have
// changed the item's row enumeration and inclusion criteria: the caller restores it.
bool RunTopicContentEditor(TopicContent& item);

// Styles, page layouts and table definitions (node kinds 6, 7, 8): Edit, Add New
// (reported in cti.Item) or Delete of item cti.Item. A deletion of an item in
// use shows its uses and changes nothing. Other kinds do nothing.
bool EditFormatFromTV(int32_t action, CTI& cti);

// Sections (the Sections group, section and topic nodes): Edit, Insert at
// position (reported in cti.Section), Delete, Move Up and Move Down of section
// cti.Section.
bool EditSectionFromTV(int32_t action, CTI& cti, int32_t position);

// Content items of topic CurrentCTI.Topic of section CurrentCTI.Section: Edit,
// Insert at position (reported in CurrentCTI and cti), Delete, Move Up and Move
// Down of item CurrentCTI.Item. A topic of 17 items takes no insert.
bool EditContentFromTV(int32_t action, CTI& cti, int32_t position);

// The template summary: shows the summary dialog with field cti.Item focused;
// true when it closed with OK (the dialog stores the summary itself).
bool EditTemplateInfoFromTV(int32_t action, const CTI& cti);

// mode 0 keeps a copy of every section; mode 2 sets Changed(6) when the number
// of sections or any section differs from that copy.
void DataCache(int32_t mode);

}  // namespace kelm
