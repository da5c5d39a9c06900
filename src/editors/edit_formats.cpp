// Editing, adding and deleting styles, page layouts and table definitions from
// the tree.
#include <algorithm>
#include <functional>
#include <vector>

#include "core/errhandl.h"
#include "core/msgbox.h"
#include "core/shell.h"
#include "editors/edit_ops.h"
#include "editors/editor_dialogs.h"
#include "editors/format_refs.h"
#include "platform/dialogs.h"
#include "template/compare.h"
#include "template/defaults.h"
#include "template/vocabulary.h"

namespace kelm {

namespace {

// What the operation needs of one format category.
template <typename T>
struct FormatCategory {
  int32_t category;
  std::vector<T>& items;
  const DialogLoader& loader;
  std::function<void(int32_t action, T& item, DialogBase& dialog, bool isNew)> transfer;
  int32_t (*differs)(const T&, const T&);
  void (*init)(T&, int32_t);
};

// A transfer without the "is new" argument, as the style editor's has it; empty
// while the transfer is.
template <typename T>
std::function<void(int32_t, T&, DialogBase&, bool)> WithNewFlag(const RecordTransfer<T>& transfer) {
  if (!transfer) return {};
  return [transfer](int32_t action, T& item, DialogBase& dialog, bool) { transfer(action, item, dialog); };
}

template <typename T>
bool EditItem(FormatCategory<T>& f, int32_t index) {
  TemplateData& d = CurrentData;
  const T copy = f.items[static_cast<size_t>(index)];
  d.Current[static_cast<size_t>(f.category)] = index;
  LoadedDialog dialog(f.loader);
  if (!dialog) return false;
  T& item = f.items[static_cast<size_t>(index)];
  f.transfer(0, item, *dialog, false);
  if (!dialog.Show()) {
    // The style editor changes the style in place before OK.
    item = copy;
    return false;
  }
  f.transfer(1, item, *dialog, false);
  d.Changed[static_cast<size_t>(f.category)] |= f.differs(item, copy);
  return true;
}

template <typename T>
bool AddFormatItem(FormatCategory<T>& f, int32_t count, CTI& cti) {
  TemplateData& d = CurrentData;
  const auto c = static_cast<size_t>(f.category);
  const std::vector<T> before = f.items;
  const int32_t countBefore = d.Counts[c], currentBefore = d.Current[c];
  auto undo = [&] {
    f.items = before;
    d.Counts[c] = countBefore;
    d.Current[c] = currentBefore;
  };
  const int32_t added = count + 1;
  d.Counts[c] = d.Current[c] = added;
  f.items.resize(static_cast<size_t>(added) + 1);
  T& item = f.items[static_cast<size_t>(added)];
  item = T{};
  f.init(item, added);
  LoadedDialog dialog(f.loader);
  if (!dialog) {
    undo();
    return false;
  }
  f.transfer(0, item, *dialog, true);
  if (!dialog.Show()) {
    undo();
    return false;
  }
  f.transfer(1, item, *dialog, true);
  d.Changed[c] = -1;
  cti.Item = added;
  return true;
}

template <typename T>
bool DeleteFormatItem(FormatCategory<T>& f, int32_t index, int32_t count) {
  TemplateData& d = CurrentData;
  const auto c = static_cast<size_t>(f.category);
  d.Current[c] = index;
  std::vector<std::string> uses;
  if (ItemInUse(f.category, index, uses) > 0) {
    std::string text = uses[0] + "\r\n\r\n";
    for (size_t i = 1; i < uses.size(); ++i) text += "\r\n" + uses[i];
    platform::MsgBox(text, platform::mb::kInformation, kProductTitle);
    return false;
  }
  const std::string question = "Please confirm: you want to delete " + NameAt(TemplateCategoryNames, f.category) +
                               " " + f.items[static_cast<size_t>(index)].Name;
  if (MyMsgBox(question, platform::mb::kYesNo | platform::mb::kQuestion, 1,
               CurrentSettings().MsgState[msgstate::DeleteFormat], platform::mb::kYes,
               "Confirm Deletion") != platform::mb::kYes)
    return false;
  f.items.erase(f.items.begin() + index);
  f.items.resize(static_cast<size_t>(count));  // element 0 and the items left
  DecrementAfterDeletion(f.category, index);
  d.Changed[c] = -1;
  d.Counts[c] = d.Current[c] = count - 1;
  return true;
}

template <typename T>
bool EditFormat(FormatCategory<T> f, int32_t action, CTI& cti) {
  const int32_t count =
      std::clamp(CurrentData.Counts[static_cast<size_t>(f.category)], 0, UpperBound(f.items));
  const bool itemExists = cti.Item >= 1 && cti.Item <= count;
  const bool dialogThere = f.loader && f.transfer;
  switch (action) {
    case edit::Edit:
      return itemExists && dialogThere && EditItem(f, cti.Item);
    case edit::New:
      return dialogThere && AddFormatItem(f, count, cti);
    case edit::Delete:
      return itemExists && DeleteFormatItem(f, cti.Item, count);
    default:
      return false;
  }
}

}  // namespace

bool EditFormatFromTV(int32_t action, CTI& cti) {
  TemplateData& d = CurrentData;
  EditorDialogs& e = Editors();
  bool changed = false;
  const bool done = RunStep("EditFormatFromTV", [&] {
    switch (cti.Kind) {
      case node::Style:
        changed = EditFormat(FormatCategory<Style>{cat::Styles, d.Styles, e.editStyle, e.styleToForm, StyleDiffers,
                                                   InitStyle},
                             action, cti);
        break;
      case node::PageLayout:
        changed = EditFormat(FormatCategory<PageLayout>{cat::PageLayouts, d.PageLayouts, e.editPageLayout,
                                                        WithNewFlag(e.pageLayoutToForm), PageLayoutDiffers,
                                                        InitPageLayout},
                             action, cti);
        break;
      case node::TableDef:
        changed = EditFormat(FormatCategory<TableFormat>{cat::TableDefs, d.TableDefs, e.editTable,
                                                         WithNewFlag(e.tableToForm), TableDiffers, InitTableDef},
                             action, cti);
        break;
      default:
        break;
    }
  });
  return done && changed;
}

}  // namespace kelm
