// The IDE's document mode and its project explorer: switching a VB5/VB6 IDE to
// single-document windows for a run (and back, also after a run that died), and
// pairing the explorer's form items with the project's files.
//
// The explorer is looked for only among the windows of the IDE this program
// started; an item is paired with a file only when its text names that file.
#include <algorithm>
#include <optional>
#include <string>

#include "core/errhandl.h"
#include "core/settings.h"
#include "core/shell.h"
#include "generate/project_view.h"
#include "ide/ide.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/user_registry.h"
#include "platform/vbrt.h"

namespace kelm {

namespace {

namespace reg = platform::userregistry;

constexpr const char* kSDIValue = "SDI";
// The value SDI held before this program switched it; present only while a switch
// is not restored yet, so that the next start can restore it.
constexpr const char* kSavedSDIValue = "KelmSavedSDI";
constexpr const char* kMDI = "0";
constexpr const char* kSDI = "1";
constexpr int32_t kFirstSDIVersion = 5, kLastSDIVersion = 6;

// What SDI held before the switch of this run ("" when nothing was switched).
std::string SavedSDI;

std::string IDEKey(int32_t version) { return "Software\\Microsoft\\Visual Basic\\" + std::to_string(version) + ".0"; }


// The explorer's rank of a file kind (its listing order).
int32_t KindRank(int32_t kind) {
  switch (kind) {
    case fk::Form: return 1;
    case fk::Module: return 2;
    case fk::Class: return 3;
    case fk::UserControl: return 4;
    case fk::PropPage: return 5;
    case fk::Designer: return 6;
    case fk::DocObject: return 7;
    default: return 0;
  }
}

// The explorer's folders in their order, with the kind each holds and whether
// their items are paired (form-like kinds only).
struct Folder {
  int32_t Kind;
  bool Used;
};
constexpr Folder kFolders[] = {{fk::Form, true},         {fk::Module, false},  {fk::Class, false},
                               {fk::UserControl, true},  {fk::PropPage, true}, {fk::DocObject, true}};

int32_t FolderFileCount(const VBProjectRec& p, int32_t kind) {
  switch (kind) {
    case fk::Form: return p.FormCount;
    case fk::Module: return p.ModuleCount;
    case fk::Class: return p.ClassCount;
    case fk::UserControl: return p.UserControlCount;
    case fk::PropPage: return p.PropPageCount;
    case fk::DocObject: return p.DocObjectCount;
    default: return 0;
  }
}

bool OfStartedIDE(WindowHandle w) { return IDELink.IDEProcessId != 0 && platform::Windows().ProcessId(w) == IDELink.IDEProcessId; }

WindowHandle FirstChildOfClass(WindowHandle parent, const char* className) {
  for (WindowHandle c : platform::Windows().ChildWindows(parent))
    if (cp1252::EqualsNoCase(GetWindowClass(c), className)) return c;
  return 0;
}

using cp1252::EndsWithNoCase;

// The project's name: its Name key without quotes.
std::string ProjectName(const VBProjectRec& project) {
  for (size_t slot = 1; slot <= 2; ++slot) {
    std::string v = project.KeyValues[pkey::Name][slot];
    v.erase(std::remove(v.begin(), v.end(), '"'), v.end());
    v = vb::Trim(v);
    if (!v.empty()) return v;
  }
  return {};
}

// True when an explorer item's text names the file: "Object" or "Object (file.ext)".
bool ItemNamesFile(const std::string& itemText, const ProjectFileRec& file) {
  std::string name = vb::Trim(itemText);
  const size_t paren = name.find(" (");
  if (paren != std::string::npos) name = vb::Trim(name.substr(0, paren));
  const std::string& expected = file.ObjectName.empty() ? file.File.BaseName : file.ObjectName;
  return !expected.empty() && cp1252::EqualsNoCase(name, expected);
}

}  // namespace

namespace {

bool SwitchSDIMode(int32_t action, int32_t version) {
  const std::string key = IDEKey(version);
  if (action == 1) {
    const std::optional<std::string> value = reg::ReadValue(key, kSDIValue);
    if (!value) return true;
    SavedSDI = vb::Trim(*value);
    if (SavedSDI != kMDI) return true;
    if (reg::WriteValue(key, kSavedSDIValue, SavedSDI) && reg::WriteValue(key, kSDIValue, kSDI)) return true;
    reg::DeleteValue(key, kSavedSDIValue);
    SavedSDI.clear();
    if (CurrentSettings().General[gen::NoStop] == 0)
      platform::MsgBox("The IDE for VB" + std::to_string(version) +
                           " is configured to run in MDI mode and Kelm has failed to reset the registry key.  "
                           "Please configure the VB IDE to run in SDI mode and try again.",
                       platform::mb::kOKOnly | platform::mb::kExclamation, "");
    return false;
  }
  if (action == 2 && SavedSDI == kMDI) {
    if (reg::WriteValue(key, kSDIValue, kMDI)) reg::DeleteValue(key, kSavedSDIValue);
    SavedSDI.clear();
  }
  return true;
}

}  // namespace

bool SetIDESDIMode(int32_t action, int32_t version) {
  if (version < kFirstSDIVersion || version > kLastSDIVersion) return true;
  // A registry file that cannot be read is told, naming it; Ignore goes on as
  // though it held no value.
  bool switched = true;
  return RunStep("SetIDESDIMode", [&] { switched = SwitchSDIMode(action, version); }) && switched;
}

void RestoreIDESDIModeLeftOver() {
  for (int32_t version = kFirstSDIVersion; version <= kLastSDIVersion; ++version) {
    const std::string key = IDEKey(version);
    const std::optional<std::string> saved = reg::ReadValue(key, kSavedSDIValue);
    if (saved && reg::WriteValue(key, kSDIValue, *saved)) reg::DeleteValue(key, kSavedSDIValue);
  }
}

WindowHandle ProjectTreeviewHandle(const std::string& projectName, WindowHandle& palette) {
  WindowHandle found = 0;
  palette = 0;
  RunStep("ProjectTreeviewHandle", [&] {
    const std::string exact = "Project - " + projectName;
    // First the explorer captioned exactly for the project, then one whose caption ends with its name.
    for (int pass = 0; pass < 2 && found == 0; ++pass)
      for (WindowHandle top : platform::Windows().TopLevelWindows()) {
        if (found != 0) break;
        if (!OfStartedIDE(top) || !cp1252::EqualsNoCase(GetWindowClass(top), "VBFloatingPalette")) continue;
        for (WindowHandle project : platform::Windows().ChildWindows(top)) {
          if (!cp1252::EqualsNoCase(GetWindowClass(project), "PROJECT")) continue;
          const std::string caption = vb::Trim(GetWindowTitle(project));
          if (pass == 0 ? !cp1252::EqualsNoCase(caption, exact) : !EndsWithNoCase(caption, projectName)) continue;
          const WindowHandle tree = FirstChildOfClass(project, "Systreeview32");
          if (tree == 0) continue;
          palette = project;
          found = tree;
          break;
        }
      }
  });
  return found;
}

void SortFilesByClassName(std::vector<int32_t>& order) {
  order.assign(1, 0);
  RunStep("SortFilesByClassName", [&] {
    const int32_t count = view::NumFiles();
    std::vector<std::string> keys(1);
    for (int32_t i = 1; i <= count; ++i) {
      const ProjectFileRec* f = view::File(i);
      keys.push_back(std::to_string(KindRank(f ? f->Kind : 0)) + (f ? f->ObjectName : std::string()));
      order.push_back(i);
    }
    auto key = [&](int32_t file) -> const std::string& { return keys.at(static_cast<size_t>(file)); };
    for (size_t i = 1; i < order.size(); ++i)
      for (size_t j = i + 1; j < order.size(); ++j)
        if (cp1252::CompareNoCase(key(order[i]), key(order[j])) > 0) std::swap(order[i], order[j]);
  });
}

int32_t GetProjectTreeViewHandles(WindowHandle& palette, WindowHandle& tree, std::vector<TreeFileRow>& map) {
  map.clear();
  std::vector<int32_t> order;
  SortFilesByClassName(order);
  RunStep("GetProjectTreeViewHandles", [&] {
    const VBProjectRec& project = view::State().Project;
    tree = ProjectTreeviewHandle(ProjectName(project), palette);
    if (tree == 0) return;
    const std::vector<platform::TreeItem> items = platform::Windows().TreeItems(tree);
    if (items.empty() || items.front().Parent != 0) return;
    const uint32_t root = items.front().Handle;
    auto childrenOf = [&](uint32_t parent) {
      std::vector<const platform::TreeItem*> out;
      for (const platform::TreeItem& item : items)
        if (item.Parent == parent && item.Handle != parent) out.push_back(&item);
      return out;
    };
    // The folders present, in the explorer's order, each with the position of its first file.
    std::vector<const Folder*> present;
    for (const Folder& folder : kFolders)
      if (FolderFileCount(project, folder.Kind) > 0) present.push_back(&folder);
    auto firstPosition = [&](int32_t kind) {
      for (size_t k = 1; k < order.size(); ++k) {
        const ProjectFileRec* f = view::File(order[k]);
        if (f && f->Kind == kind) return k;
      }
      return order.size();
    };
    const std::vector<const platform::TreeItem*> folders = childrenOf(root);
    for (size_t n = 0; n < folders.size() && n < present.size(); ++n) {
      if (!present[n]->Used) continue;
      size_t position = firstPosition(present[n]->Kind);
      for (const platform::TreeItem* item : childrenOf(folders[n]->Handle)) {
        const size_t at = position++;
        if (at >= order.size()) break;
        const ProjectFileRec* file = view::File(order[at]);
        // An item that does not name the file expected at its place is not paired.
        if (!file || file->Kind != present[n]->Kind || !ItemNamesFile(item->Text, *file)) continue;
        map.push_back({item->Handle, order[at]});
      }
    }
  });
  return static_cast<int32_t>(map.size());
}

}  // namespace kelm
