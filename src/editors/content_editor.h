// The topic content editor (frmEditTopicContent, "Edit Topic Content"): one
// content item of a topic — a Text, Table, File or Bitmap item — with its
// subheading, its style or type and its text, column texts or path. The kind is
// set through the setup value ("0" to "3") before the record is moved in; it
// fixes the controls shown, the window slot and the help context. The Edit menu
// works on the text box that had the focus last and inserts aliases (Ctrl+I) and
// jumps (Ctrl+J); Edit > Inclusion Criteria, Row Enumeration and Edit Table
// Definition change the item of CurrentCTI (and its table definition) in
// CurrentData at once.
//
// Failures of the setup, the table and enumeration commands, the Edit menu and
// the column boxes go to the error routine under "frmEditTopicContent.<handler>";
// an Abort ends that handler.
#pragma once
#include <cstdint>
#include <string>

#include "app/dialog_base.h"
#include "template/records.h"

class QWidget;

namespace kelm {

// The kinds of content item (TopicContent::Kind) and the setup values.
namespace contentkind {
constexpr int32_t Text = 0, Table = 1, File = 2, Bitmap = 3;
}

// Window slot and help context of each kind.
constexpr int kContentSlots[4] = {10, 11, 12, 13};
constexpr int32_t kContentHelp[4] = {1500, 1400, 1200, 1100};

// The menu items: mnuFile(i) and mnuEdit(i).
namespace filemenu {
constexpr int Insert = 0, OK = 2, Cancel = 3;
}
namespace editmenu {
constexpr int Cut = 0, Copy = 1, Paste = 2, Delete = 3, SelectAll = 5, InsertAlias = 7, InsertJump = 8,
              Inclusion = 10;
}

// The most characters File > Insert... reads from a file.
constexpr int32_t kMaxInsertedChars = 32768;

// The item data of the File and Bitmap entry "Other (Specify)", the only one with a path.
constexpr int32_t kFileOther = 6;
constexpr int32_t kBitmapOther = 3;

// Creates the dialog, loaded (subheading styles filled). The caller then sets its
// setup value to the kind.
DialogBase* LoadEditTopicContent(QWidget* parent);

// Moves a content item into the loaded dialog (action 0; the caption gets ": ",
// the kind's name and " Item") or back (action 1); other actions do nothing. A
// style, type or table that matches no list entry is kept as stored; texts shown
// and not edited are kept byte for byte. A failing step goes to the error routine
// as "GetPut_TopicContentToForm"; Abort ends the transfer with the fields moved so far.
void GetPut_TopicContentToForm(int32_t action, TopicContent& content, DialogBase& dialog);

// Sets the column count the Table item shows (lblColCount) and shows, creates
// or hides the column boxes to match. Does nothing on another dialog.
void SetContentColumnCount(DialogBase& dialog, int32_t count);

// Inserts text read from a file into the content text: at the caret, replacing
// the selection, or at the end when the caret is at the very start. Reads the
// first kMaxInsertedChars bytes; a file that cannot be read is reported in a
// message box and changes nothing. True when text was inserted.
bool InsertContentFile(DialogBase& dialog, const std::string& path);

}  // namespace kelm
