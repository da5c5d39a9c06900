/*
 * Keeps the File menu's recent-files list in the Settings and mirrors it into menu actions that
 * are found by object name. PutRecentFile and RemoveRecentEntry only reorder the array;
 * ManageRecentFiles, ShowRecentFilesMenu and OpenRecentFile change it and then rewrite the
 * captions. EnsureItems has to run before any caption is set, because SetCaption finds an item
 * only by the name EnsureItems gave it.
 */
#include "app/recent.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

#include "core/files.h"
#include "app/file_commands.h"
#include "app/mainwindow.h"
#include "app/services.h"
#include "core/shell.h"
#include "platform/paths.h"
#include "platform/vbrt.h"

namespace kelm {

namespace {

// Clamped so that no loop indexes past the ten entries: a stored 15 gives 10, and -1 gives 0.
int ListSize() { return std::clamp(CurrentSettings().General[gen::NumRecentFiles], 0, 10); }

// A linear scan of the menu's actions; null when there is no menu or the items were not made yet.
QAction* RecentItem(QMenu* menu, int index) {
  if (!menu) return nullptr;
  const QString name = QString("mnuFile(%1)").arg(index);
  for (QAction* a : menu->actions())
    if (a->objectName() == name) return a;
  return nullptr;
}

// The separator and the ten items exist once the list is first shown.
void EnsureItems(QMenu* menu, int base) {
  // The separator named "mnuFile(base)" marks that the items exist, so a second call adds nothing.
  if (!menu || RecentItem(menu, base)) return;
  QAction* sep = menu->addSeparator();
  sep->setObjectName(QString("mnuFile(%1)").arg(base));
  sep->setVisible(false);
  for (int i = 1; i <= 10; ++i) {
    QAction* a = menu->addAction(QString());
    a->setObjectName(QString("mnuFile(%1)").arg(base + i));
    a->setVisible(false);
    const int index = base + i;
    // Each item passes its own index, base + i, to the main window, and only while it exists.
    QObject::connect(a, &QAction::triggered, menu, [index] {
      if (MainForm) MainForm->FileMenuClick(index);
    });
  }
}

void SetCaption(QMenu* menu, int base, int i, const std::string& entry, bool showPaths) {
  QAction* a = RecentItem(menu, base + i);
  if (!a) return;
  // An empty entry loses its text but not its visibility; callers hide empty items themselves.
  if (entry.empty()) {
    a->setText(QString());
    return;
  }
  // The caption is the path with an ASCII prefix: shown as a path.
  a->setText(platform::PathToQString(RecentFileCaption(i, entry, showPaths)));
  a->setVisible(true);
  if (QAction* sep = RecentItem(menu, base)) sep->setVisible(true);
}

}  // namespace

bool PutRecentFile(std::array<std::string, 10>& list, int num, const std::string& path) {
  if (path.empty()) return true;
  num = std::clamp(num, 0, 10);
  // The 1-based position of path among the first num entries, 0 when it is absent.
  int found = 0;
  // File names are compared exactly: the file system tells A.kmd and a.kmd apart.
  for (int i = 1; i <= num && found == 0; ++i)
    if (list[static_cast<size_t>(i - 1)] == path) found = i;
  if (found == 1) return false;
  // With [A,B,C], num 3 and path C: found is 3, the shift gives [A,A,B], and then [C,A,B]. A new
  // path D overwrites the oldest entry: [D,A,B].
  const int last = found > 1 ? found : num;  // the entry that is overwritten by the move
  for (int i = last; i >= 2; --i) list[static_cast<size_t>(i - 1)] = list[static_cast<size_t>(i - 2)];
  list[0] = path;
  return true;
}

void RemoveRecentEntry(std::array<std::string, 10>& list, int num, int n) {
  num = std::clamp(num, 0, 10);
  if (n < 1 || n > num) return;
  for (int i = n; i < num; ++i) list[static_cast<size_t>(i - 1)] = list[static_cast<size_t>(i)];
  // The last used slot empties: removing n 1 from [A,B,C] leaves [B,C,""].
  list[static_cast<size_t>(num - 1)].clear();
}

std::string RecentFileCaption(int i, const std::string& path, bool showPaths) {
  std::string shown = showPaths ? path : GetFileNamePart(path);
  // An "&" of the path shows as itself; only the number carries the access key.
  return "&" + std::to_string(i) + " " + vb::Replace(shown, "&", "&&");
}

void ManageRecentFiles(QMenu* menu, int base, const std::string& path) {
  Settings& s = CurrentSettings();
  Steps steps("ManageRecentFiles");
  bool rebuild = true;
  // The captions are rebuilt only when the first step's Run returns true and the list changed; an
  // empty path still rebuilds them.
  steps.Run([&] { rebuild = PutRecentFile(s.RecentFiles, ListSize(), path); }) && rebuild && steps.Run([&] {
    EnsureItems(menu, base);
    const bool showPaths = s.General[gen::ShowPaths] != 0;
    for (int i = 1; i <= ListSize(); ++i) SetCaption(menu, base, i, s.RecentFiles[static_cast<size_t>(i - 1)], showPaths);
    // All ten items are checked, since SetCaption leaves an item with an empty entry visible.
    for (int i = 1; i <= 10; ++i)
      if (s.RecentFiles[static_cast<size_t>(i - 1)].empty())
        if (QAction* a = RecentItem(menu, base + i)) a->setVisible(false);
  });
}

void ShowRecentFilesMenu(QMenu* menu, int base) {
  Settings& s = CurrentSettings();
  RunStep("ShowRecentFilesMenu", [&] {
    EnsureItems(menu, base);
    const int num = ListSize();
    const bool showPaths = s.General[gen::ShowPaths] != 0;
    for (int i = 1; i <= num; ++i) {
      const std::string& entry = s.RecentFiles[static_cast<size_t>(i - 1)];
      if (entry.empty()) {
        if (QAction* a = RecentItem(menu, base + i)) a->setVisible(false);
      } else {
        SetCaption(menu, base, i, entry, showPaths);
      }
    }
    for (int i = num + 1; i <= 10; ++i) {
      if (QAction* a = RecentItem(menu, base + i)) a->setVisible(false);
      // Entries beyond the size setting are erased from the Settings, not only hidden.
      s.RecentFiles[static_cast<size_t>(i - 1)].clear();
    }
  });
}

void OpenRecentFile(QMenu* menu, int base, int n) {
  Settings& s = CurrentSettings();
  if (n < 1 || n > 10) return;
  const std::string path = s.RecentFiles[static_cast<size_t>(n - 1)];
  // What stands there is opened, or told why it cannot be; an entry is dropped only where nothing stands.
  if (!path.empty() && platform::SomethingAtName(path)) {
    LoadFile(path);
    return;
  }
  RemoveRecentEntry(s.RecentFiles, ListSize(), n);
  // The empty path moves nothing and only forces the menu to be rebuilt after the removal.
  ManageRecentFiles(menu, base, "");
}

}  // namespace kelm
