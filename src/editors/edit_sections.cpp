// Editing, inserting, deleting and moving document sections from the tree, and
// the snapshot of the sections that tells whether an edit changed the layout.
#include <QComboBox>
#include <algorithm>
#include <optional>
#include <vector>

#include "core/errhandl.h"
#include "core/msgbox.h"
#include "core/shell.h"
#include "editors/edit_ops.h"
#include "editors/editor_dialogs.h"
#include "editors/layout_refs.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "template/compare.h"
#include "template/defaults.h"
#include "template/vocabulary.h"

namespace kelm {

namespace {

// The sections as they stood before an edit.
struct SectionSnapshot {
  int32_t SectionSnapshotCount = 0;
  std::vector<DocSection> Sections;  // 1..count
};
SectionSnapshot Cache;

int32_t SectionCount() {
  return std::clamp(CurrentData.Counts[cat::DocumentLayout], 0, UpperBound(CurrentData.Layout.Sections));
}

// Whether cti still names a node of the sections: the Sections group, a section,
// or a topic the tree shows.
bool NodeExists(const CTI& cti) {
  if (cti.Kind == node::Section && cti.Section == -1) return true;
  if (cti.Kind != node::Section && cti.Kind != node::Topic) return false;
  if (cti.Section < 1 || cti.Section > SectionCount()) return false;
  if (cti.Kind == node::Section) return true;
  const DocSection& s = CurrentData.Layout.Sections[static_cast<size_t>(cti.Section)];
  return cti.Topic == 0 || (cti.Topic == 1 && s.Subtopics.Enabled != 0);
}

// The dialog's list of output files; nullopt when it has none.
std::optional<std::vector<OutputFileEntry>> DialogFileList(DialogBase& dialog) {
  auto* list = ctl<QComboBox>(&dialog, "dlstFile");
  if (!list) return std::nullopt;
  std::vector<OutputFileEntry> entries;
  for (int i = 0; i < list->count(); ++i)
    entries.push_back({cp1252::FromQString(list->itemText(i)), list->itemData(i).toInt()});
  return entries;
}

bool MoveSection(int32_t from, int32_t to) {
  if (from < 1 || to < 1 || from > SectionCount() || to > SectionCount()) return false;
  std::swap(CurrentData.Layout.Sections[static_cast<size_t>(from)], CurrentData.Layout.Sections[static_cast<size_t>(to)]);
  return true;
}

bool DeleteSection(CTI& cti) {
  const int32_t s = cti.Section;
  if (s < 1) return false;
  DocumentLayout& l = CurrentData.Layout;
  const std::string question = "Please confirm: you want to delete " +
                               NameAt(TemplateCategoryNames, cat::DocumentLayout) + " " +
                               l.Sections[static_cast<size_t>(s)].Name + "?";
  if (MyMsgBox(question, platform::mb::kYesNo | platform::mb::kQuestion, 1,
               CurrentSettings().MsgState[msgstate::DeleteSection], platform::mb::kYes,
               "Confirm Deletion") != platform::mb::kYes)
    return false;
  const int32_t count = SectionCount();
  l.Sections.erase(l.Sections.begin() + s);
  l.Sections.resize(static_cast<size_t>(count));
  CurrentData.Counts[cat::DocumentLayout] = l.NumSections = count - 1;
  cti.Section = count - 1;
  return true;
}

bool EditOrInsertSection(int32_t action, CTI& cti, int32_t position) {
  EditorDialogs& e = Editors();
  if (!e.editDocSection || !e.docSectionToForm) return false;
  TemplateData& d = CurrentData;
  DocumentLayout& l = d.Layout;
  // Cancel gives back the layout as it was: the dialog changes the section (and
  // another section's default-target flag) in place while it is open.
  const DocumentLayout before = l;
  const int32_t countBefore = d.Counts[cat::DocumentLayout], currentBefore = d.Current[cat::DocumentLayout];
  const CTI ctiBefore = cti, currentCTIBefore = CurrentCTI;
  auto undo = [&] {
    l = before;
    d.Counts[cat::DocumentLayout] = countBefore;
    d.Current[cat::DocumentLayout] = currentBefore;
    cti = ctiBefore;
    CurrentCTI = currentCTIBefore;
  };
  const bool inserting = action == edit::New;
  int32_t s = cti.Section;
  if (inserting) {
    s = SectionCount() + 1;
    d.Counts[cat::DocumentLayout] = l.NumSections = s;
    l.Sections.resize(static_cast<size_t>(s) + 1);
    DocSection& added = l.Sections[static_cast<size_t>(s)];
    added = DocSection{};
    InitDocSection(added, s);
  }
  d.Current[cat::DocumentLayout] = CurrentCTI.Section = s;
  // The dialog opens on the tab of the node.
  CurrentSettings().Windows[slot::EditDocSection].LastTab = cti.Kind == node::Topic ? cti.Topic + 1 : 0;
  LoadedDialog dialog(e.editDocSection);
  if (!dialog) {
    undo();
    return false;
  }
  DocSection& section = l.Sections[static_cast<size_t>(s)];
  e.docSectionToForm(0, section, *dialog);
  if (!dialog.Show()) {
    undo();
    return false;
  }
  e.docSectionToForm(1, section, *dialog);
  l.NumSections = d.Counts[cat::DocumentLayout];
  if (auto files = DialogFileList(*dialog)) ReplaceOutputFiles(l, *files, s);
  if (inserting) {
    const int32_t place = InsertPlace(position, ctiBefore.Section, s);
    std::rotate(l.Sections.begin() + place, l.Sections.begin() + s, l.Sections.begin() + s + 1);
    cti = CTI{node::Section, place, -1, -1};
    d.Current[cat::DocumentLayout] = CurrentCTI.Section = place;
  }
  return true;
}

}  // namespace

int32_t InsertPlace(int32_t position, int32_t at, int32_t last) {
  switch (position) {
    case insert::Before:
      return at >= 1 ? at : 1;
    case insert::After:
      return at >= 1 ? at + 1 : last;
    case insert::AtTop:
      return 1;
    default:
      return last;
  }
}

bool EditSectionFromTV(int32_t action, CTI& cti, int32_t position) {
  bool changed = false;
  const bool done = RunStep("EditSectionFromTV", [&] {
    if (!NodeExists(cti)) return;
    switch (action) {
      case edit::MoveUp:
        changed = MoveSection(cti.Section, cti.Section - 1);
        break;
      case edit::MoveDown:
        changed = MoveSection(cti.Section, cti.Section + 1);
        break;
      case edit::Delete:
        changed = DeleteSection(cti);
        break;
      case edit::Edit:
        changed = cti.Section >= 1 && EditOrInsertSection(action, cti, position);
        break;
      case edit::New:
        changed = EditOrInsertSection(action, cti, position);
        break;
      default:
        break;
    }
  });
  return done && changed;
}

void DataCache(int32_t mode) {
  RunStep("EditModule.DataCache", [&] {
    const std::vector<DocSection>& sections = CurrentData.Layout.Sections;
    const int32_t count = SectionCount();
    if (mode == 0) {
      Cache.SectionSnapshotCount = count;
      Cache.Sections.assign(sections.begin(), sections.begin() + count + (count > 0 ? 1 : 0));
      return;
    }
    if (mode != 2) return;
    bool differs = count != Cache.SectionSnapshotCount;
    for (int32_t s = 1; s <= count && !differs; ++s)
      differs = DocSectionDiffers(sections[static_cast<size_t>(s)], Cache.Sections[static_cast<size_t>(s)]) != 0;
    if (differs) CurrentData.Changed[cat::DocumentLayout] = -1;
  });
}

}  // namespace kelm
