// Editing, inserting, deleting and moving the content items of a topic from the
// tree, and editing the template summary.
#include <QListWidget>
#include <algorithm>

#include "core/errhandl.h"
#include "core/files.h"
#include "core/msgbox.h"
#include "core/shell.h"
#include "editors/edit_ops.h"
#include "editors/editor_dialogs.h"
#include "platform/dialogs.h"
#include "template/defaults.h"
#include "template/vocabulary.h"

namespace kelm {

namespace {

// The topic CurrentCTI names, when the tree shows it; nullptr otherwise.
TopicTemplate* CurrentTopic() {
  const CTI& c = CurrentCTI;
  std::vector<DocSection>& sections = CurrentData.Layout.Sections;
  const int32_t count = std::clamp(CurrentData.Counts[cat::DocumentLayout], 0, UpperBound(sections));
  if (c.Section < 1 || c.Section > count || (c.Topic != 0 && c.Topic != 1)) return nullptr;
  DocSection& section = sections[static_cast<size_t>(c.Section)];
  if (c.Topic == 1 && section.Subtopics.Enabled == 0) return nullptr;
  return &section.Topics[static_cast<size_t>(c.Topic)];
}

TopicContent& ItemAt(TopicTemplate& topic, int32_t n) { return topic.Contents[static_cast<size_t>(n)]; }

bool DeleteItem(TopicTemplate& topic, int32_t n, int32_t count) {
  const CTI& c = CurrentCTI;
  const std::string question = "Please confirm: you want to delete content item #" + std::to_string(n) + " in " +
                               (c.Topic == 0 ? "the first topic" : "the enumerated topics") + " in the " +
                               CurrentData.Layout.Sections[static_cast<size_t>(c.Section)].Name + " section?";
  if (MyMsgBox(question, platform::mb::kYesNo | platform::mb::kQuestion, 1,
               CurrentSettings().MsgState[msgstate::DeleteContentItem], platform::mb::kYes,
               "Confirm Deletion") != platform::mb::kYes)
    return false;
  std::move(topic.Contents.begin() + n + 1, topic.Contents.end(), topic.Contents.begin() + n);
  topic.Contents[kMaxTopicContents] = TopicContent{};
  topic.ContentCount = count - 1;
  return true;
}

bool EditOrInsertItem(int32_t action, TopicTemplate& topic, int32_t count, CTI& cti, int32_t position) {
  EditorDialogs& e = Editors();
  if (!e.editTopicContent || !e.topicContentToForm) return false;
  const bool inserting = action == edit::New;
  if (inserting && (!e.contentType || count >= kMaxContentItems)) return false;
  // Cancel gives back the topic as it was: the editor changes the item's row
  // enumeration and inclusion criteria in place.
  const TopicTemplate before = topic;
  const CTI currentBefore = CurrentCTI;
  auto undo = [&] {
    topic = before;
    CurrentCTI = currentBefore;
  };
  const int32_t at = CurrentCTI.Item;
  int32_t n = at;
  if (inserting) {
    n = CurrentCTI.Item = count + 1;
    const int32_t kind = ChooseContentKind();
    if (kind < 0) {
      undo();
      return false;
    }
    ItemAt(topic, n) = TopicContent{};
    InitTopicContent(ItemAt(topic, n), kind);
  }
  if (!RunTopicContentEditor(ItemAt(topic, n))) {
    undo();
    return false;
  }
  if (inserting) {
    const int32_t place = InsertPlace(position, at, n);
    std::rotate(topic.Contents.begin() + place, topic.Contents.begin() + n, topic.Contents.begin() + n + 1);
    topic.ContentCount = n;
    CurrentCTI = cti = CTI{node::Content, CurrentCTI.Section, CurrentCTI.Topic, place};
  }
  return true;
}

}  // namespace

int32_t ChooseContentKind() {
  LoadedDialog chooser(Editors().contentType);
  if (!chooser || !chooser.Show()) return -1;
  auto* list = ctl<QListWidget>(&*chooser, "lstContentType");
  const int32_t kind = list ? list->currentRow() : 0;
  return std::clamp(kind, 0, static_cast<int32_t>(ContentKindNames.size()) - 1);
}

bool RunTopicContentEditor(TopicContent& item) {
  EditorDialogs& e = Editors();
  if (!e.topicContentToForm) return false;
  LoadedDialog editor(e.editTopicContent);
  if (!editor) return false;
  editor->SetSetup(std::to_string(item.Kind));
  WaitMS(10);
  e.topicContentToForm(0, item, *editor);
  const bool ok = editor.Show();
  WaitMS(25);
  if (ok) e.topicContentToForm(1, item, *editor);
  return ok;
}

bool EditContentFromTV(int32_t action, CTI& cti, int32_t position) {
  bool changed = false;
  const bool done = RunStep("EditContentFromTV", [&] {
    TopicTemplate* topic = CurrentTopic();
    if (!topic) return;
    const int32_t count = std::clamp(topic->ContentCount, 0, kMaxTopicContents);
    const int32_t n = CurrentCTI.Item;
    const bool itemExists = n >= 1 && n <= count;
    switch (action) {
      case edit::MoveUp:
        if (itemExists && n > 1) {
          std::swap(ItemAt(*topic, n), ItemAt(*topic, n - 1));
          changed = true;
        }
        break;
      case edit::MoveDown:
        if (itemExists && n < count) {
          std::swap(ItemAt(*topic, n), ItemAt(*topic, n + 1));
          changed = true;
        }
        break;
      case edit::Delete:
        changed = itemExists && DeleteItem(*topic, n, count);
        break;
      case edit::Edit:
        changed = itemExists && EditOrInsertItem(action, *topic, count, cti, position);
        break;
      case edit::New:
        changed = EditOrInsertItem(action, *topic, count, cti, position);
        break;
      default:
        break;
    }
  });
  return done && changed;
}

bool EditTemplateInfoFromTV(int32_t /*action*/, const CTI& cti) {
  LoadedDialog dialog(Editors().editTemplateInfo);
  if (!dialog) return false;
  // The Tag names the summary field that gets the focus.
  dialog->SetTag(std::to_string(std::clamp(cti.Item, 0, 5)));
  return dialog.Show();
}

}  // namespace kelm
