// The recent-files list of the File menu: RecentFiles(1..10) in the Settings
// (index 0 here is entry 1), shown in the menu items "mnuFile(B + 1)" to
// "mnuFile(B + 10)" below the separator "mnuFile(B)".
#pragma once
#include <array>
#include <string>

class QMenu;

namespace kelm {

// Puts path at the top of the first num entries; false when it was first already
// (then nothing changes). An empty path changes nothing and returns true.
bool PutRecentFile(std::array<std::string, 10>& list, int num, const std::string& path);
// Removes entry n (1-based) of the first num entries; the later ones move up.
void RemoveRecentEntry(std::array<std::string, 10>& list, int num, int n);
// "&" + i + " " + the path (showPaths) or its file name.
std::string RecentFileCaption(int i, const std::string& path, bool showPaths);

// Puts a file at the top of the list and rebuilds the captions.
void ManageRecentFiles(QMenu* menu, int base, const std::string& path);
// Rebuilds the menu from the list; entries beyond NumRecentFiles are forgotten.
void ShowRecentFilesMenu(QMenu* menu, int base);
// A recent file chosen from the menu (n 1-based): opened when it exists,
// otherwise removed from the list (the list keeps its size setting).
void OpenRecentFile(QMenu* menu, int base, int n);

}  // namespace kelm
