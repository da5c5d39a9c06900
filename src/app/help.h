// Help: locating the help file, showing a topic for a window, placing the help
// window beside it, and the program's own help viewer behind a WinHelp-shaped call.
//
// The help file "KELM.HLP" is a text file (Windows-1252, any line ends):
//   ; a comment line
//   .topic 20400 The Main Window        a topic: its context number and title
//   .keywords main window; tree view    index entries of the topic (";" between)
//   .contents Using VB Scrivane         the contents book that lists the topic
//   text lines ...                      the topic's text; a blank line ends a paragraph,
//                                       a line starting "- " is a list item, and
//                                       [[5600|Getting started]] jumps to topic 5600
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/screen.h"

class QWidget;

namespace kelm {

// The folder the help file was found in, with a trailing separator; "" when it
// was found along PATH or not at all.
extern std::string HelpFolder;
// The calling window's left edge and width when the help window was last placed.
struct HelpPlacementRec {
  int32_t Left = 0, Width = 0;
};
extern HelpPlacementRec LastHelpPlacement;

// The help window's titles.
constexpr const char* kHelpWindowTitle = "VB Scrivane Help";

// Looks for the help file where help is looked for; true when one that can be
// read was found. A file of its name that stands there but cannot be read (a
// folder, a pipe, a device, no permission, a link to nothing) is kept in mind,
// the first one met, for HelpFileMissingMsg to tell. Never fails.
bool FindHelpFile();
void ShowHelp(QWidget* caller, int32_t context);
void PositionHelpWindow(QWidget* caller);
// Tells that help cannot be shown: the help file is not found, or the one
// FindHelpFile met cannot be read (named, with why: the system's reason, or a
// link to nothing and where it leads).
void HelpFileMissingMsg();
void CloseHelp();

// The help window's place beside a window (all twips): the wider side of the work
// area, at least minPercent of its width; flush with the screen's right edge when
// widened on the right. ok is false when there is no room.
struct HelpWindowPlace {
  bool ok = false;
  bool left = false;  // the help goes left of the window
  int32_t Left = 0, Width = 0;
};
HelpWindowPlace PlaceHelpWindow(int32_t windowLeft, int32_t windowWidth, const platform::WorkAreaRec& workArea,
                                int32_t screenWidth, int32_t minPercent);

// The WinHelp commands the program uses.
namespace helpcmd {
constexpr uint32_t kContext = 0x0001, kQuit = 0x0002, kFinder = 0x000B, kKey = 0x0101, kPartialKey = 0x0105;
}
// Opens help for a window: kContext shows topic data, kFinder the contents,
// kPartialKey the index at key, kKey the topic listed under key, kQuit closes the
// help window. A bare file name is looked for along PATH and in the program's
// folder. False when the help file cannot be read.
bool WinHelp(QWidget* caller, const std::string& helpFile, uint32_t command, int32_t data,
             const std::string& key = {});

// The contents of a help file.
struct HelpFileTopic {
  int32_t context = 0;
  std::string title;
  std::vector<std::string> keywords;
  std::string book;
  std::vector<std::string> lines;  // the text as written
};
struct HelpFileData {
  std::vector<HelpFileTopic> topics;
  std::map<int32_t, size_t> byContext;  // context number -> topic
  std::vector<std::string> books;       // in file order
  const HelpFileTopic* Find(int32_t context) const;
  // Topics listed under a keyword (any letter case), in file order.
  std::vector<const HelpFileTopic*> FindKeyword(const std::string& keyword) const;
};
HelpFileData ParseHelpFile(const std::string& bytes);
// A topic as the viewer shows it (HTML, links "topic:N").
std::string HelpTopicHtml(const HelpFileTopic& topic);

// The help viewer while it is open (nullptr otherwise), and the topic it shows (0 none).
QWidget* HelpViewerWindow();
int32_t HelpViewerTopic();

}  // namespace kelm
