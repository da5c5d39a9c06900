// The editor dialogs that the tree's edit operations open, and the protocol they
// all follow:
//   1. the caller loads the dialog (its load handler fills its fixed lists and
//      restores its window slot);
//   2. it prepares it: sets its setup value, or writes the record into the
//      controls with the record's transfer, action 0;
//   3. it shows it modally; cmd(0) OK and cmd(1) Cancel store their index in the
//      Tag and hide it;
//   4. on Tag "0" it reads the controls back with the transfer, action 1, and
//      compares the record with the copy taken before;
//   5. it unloads the dialog (the unload saves the window slot) and waits 10 ms.
// A dialog plugs in by setting its loader (and its record's transfer) in
// Editors(). While a dialog has none, the operations that need it do nothing.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/dialog_base.h"
#include "template/records.h"

class QWidget;

namespace kelm {

// The form names of the dialogs.
namespace form {
inline constexpr const char* EditStyle = "frmEditStyle";
inline constexpr const char* EditPageLayout = "frmEditPageLayout";
inline constexpr const char* EditTable = "frmEditTable";
inline constexpr const char* EditDocSection = "frmEditDocSection";
inline constexpr const char* EditTopicContent = "frmEditTopicContent";
inline constexpr const char* ContentType = "frmContentType";
inline constexpr const char* EditTemplateInfo = "frmEditTemplateInfo";
}  // namespace form

// Window slots of the editor dialogs.
namespace slot {
constexpr int EditDocSection = 2;
}

// Creates a dialog, loaded, as a child window of parent (the main window).
using DialogLoader = std::function<DialogBase*(QWidget* parent)>;
// Moves a record into a loaded dialog's controls (action 0) or back (action 1).
template <typename Record>
using RecordTransfer = std::function<void(int32_t action, Record& record, DialogBase& dialog)>;

struct EditorDialogs {
  DialogLoader editStyle, editPageLayout, editTable, editDocSection, editTopicContent, contentType, editTemplateInfo;
  // The style editor's transfer also learns whether the style is new.
  std::function<void(int32_t action, Style& style, DialogBase& dialog, bool isNew)> styleToForm;
  RecordTransfer<PageLayout> pageLayoutToForm;
  RecordTransfer<TableFormat> tableToForm;
  RecordTransfer<DocSection> docSectionToForm;
  RecordTransfer<TopicContent> topicContentToForm;
};

// The dialogs in use (none set until InstallEditorDialogs; tests set their own).
EditorDialogs& Editors();
// Sets the program's editor dialogs and transfers into Editors().
void InstallEditorDialogs();

// One loaded dialog for one operation: loaded with the mouse pointer busy,
// unloaded and deleted when the object goes, after which it waits 10 ms so the
// main window repaints. A loader that is not set or that fails leaves it empty.
class LoadedDialog {
 public:
  explicit LoadedDialog(const DialogLoader& loader);
  ~LoadedDialog();
  LoadedDialog(const LoadedDialog&) = delete;
  LoadedDialog& operator=(const LoadedDialog&) = delete;

  explicit operator bool() const { return dialog_ != nullptr; }
  DialogBase& operator*() const { return *dialog_; }
  DialogBase* operator->() const { return dialog_.get(); }
  // Shows the dialog modally; true when it closed with OK.
  bool Show();

 private:
  std::unique_ptr<DialogBase> dialog_;
};

}  // namespace kelm
