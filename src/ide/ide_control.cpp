// The IDE command set: starting the IDE with a project, finding its windows,
// bringing it to the front, typing keys into it and closing it, plus the window
// helpers that notice its dialogs and read its project list.
//
// Every wait is bounded and stops on CancelFlag (closing without saving, which
// an aborted run does, goes on to its bound); a wait that runs out reports a
// failed command and leaves the IDE running. Keys are typed only while a window
// of the driven IDE is in front. The IDE is started with an argument list, never
// through a shell.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <memory>
#include <string_view>

#include "app/capture_window.h"
#include "app/filechooser.h"
#include "core/files.h"
#include "core/settings.h"
#include "core/shell.h"
#include "ide/close_wait.h"
#include "ide/ide.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/system.h"

namespace kelm {

IDELinkRec IDELink;

namespace {

using cp1252::kCrLf;
constexpr const char* kOwnerClassNew = "IDEOwner";     // VB5, VB6
constexpr const char* kOwnerClassOld = "ThunderMain";  // VB3, VB4

// Waits of the command set, in milliseconds, measured on the clock WaitMS
// spends (steady): a bound lasts its time however long each poll takes.
constexpr int32_t kAfterStartMs = 2000;
constexpr int32_t kPollMs = 500;
constexpr int32_t kStartDialogMs = 100 * kPollMs;  // 100 polls for the IDE enabled after the start-up Esc
constexpr int32_t kFindMainMs = 20 * kPollMs;      // 20 looks for the main window after the start wait
constexpr int32_t kStepMs = 10;
constexpr int32_t kDialogSettleMs = 1000;  // in 10 ms steps (ELoop)
constexpr int32_t kOwnerGoneMs = 2000;     // in 10 ms steps
constexpr int64_t kCloseBoundMs = 5000;    // ELoop, and NLoop when answering No
// NLoop while the user answers the IDE's own question (commands 1 and 5).
constexpr int64_t kUserAnswerBoundMs = 600000;
constexpr int kMaxOwnerDepth = 32;  // owner chains longer than this are not followed
constexpr size_t kCaptionChars = 255;
constexpr size_t kDialogCaptionChars = 31;
constexpr size_t kStaticTextChars = 1023;

platform::WindowSystem& W() { return platform::Windows(); }

const std::string& Key(int index) { return VBKeys[static_cast<size_t>(index)]; }

bool GeneralOn(int index) { return CurrentSettings().General[static_cast<size_t>(index)] != 0; }

// Time spent in a wait loop, on the clock WaitMS spends.
class Stopwatch {
 public:
  int64_t Ms() const { return platform::WaitClockMs() - start_; }

 private:
  int64_t start_ = platform::WaitClockMs();
};

std::string Cut(const std::string& text, size_t chars) { return text.size() > chars ? text.substr(0, chars) : text; }

// The top-level IDE owner window of the slot; with a started IDE only its own.
WindowHandle OwnerWindow(int32_t slot) {
  for (WindowHandle w : W().TopLevelWindows()) {
    if (IDELink.IDEProcessId != 0 && W().ProcessId(w) != IDELink.IDEProcessId) continue;
    const std::string cls = GetWindowClass(w);
    if (slot >= vbslot::VB5) {
      if (cp1252::EqualsNoCase(cls, kOwnerClassNew)) return w;
    } else if (cp1252::EqualsNoCase(cls, kOwnerClassOld)) {
      if (slot != vbslot::VB3 || GetWindowTitle(w) == Key(vbkey::AppName)) return w;
    }
  }
  return 0;
}

// The main window among the top-level windows owned by the owner window.
WindowHandle MainWindowOwnedBy(WindowHandle owner) {
  if (owner == 0) return 0;
  for (WindowHandle w : W().TopLevelWindows())
    if (W().Owner(w) == owner && cp1252::EqualsNoCase(GetWindowClass(w), kIDEMainClass) &&
        GetWindowTitle(w).find(Key(vbkey::AppName)) != std::string::npos)
      return w;
  return 0;
}

// True for a window of the driven IDE: a window of its process, or one whose
// owner chain reaches its main or owner window.
// owner is the IDE's owner window (OwnerWindow), looked up once by the caller.
bool IsIDEWindow(WindowHandle window, WindowHandle owner) {
  if (window == 0) return false;
  if (IDELink.IDEProcessId != 0 && W().ProcessId(window) == IDELink.IDEProcessId) return true;
  WindowHandle w = window;
  for (int depth = 0; w != 0 && depth < kMaxOwnerDepth; ++depth) {
    if (w == IDELink.IDEWindow || (owner != 0 && w == owner)) return true;
    w = W().Owner(w);
  }
  return false;
}

// Brings the IDE's visible top-level window with that caption to the front: the
// exact caption first, else one that begins with it (ignoring case). Without a
// caption the main window itself.
bool BringToFront(const std::string& title) {
  if (title.empty()) return IDELink.IDEWindow != 0 && W().Activate(IDELink.IDEWindow);
  WindowHandle prefixMatch = 0;
  const WindowHandle owner = OwnerWindow(VBVersionSlot());
  for (WindowHandle w : W().TopLevelWindows()) {
    // A hidden window (the IDE's owner window) cannot come to the front.
    if (!IsIDEWindow(w, owner) || !W().IsVisible(w)) continue;
    const std::string caption = GetWindowTitle(w);
    if (cp1252::EqualsNoCase(caption, title)) return W().Activate(w);
    if (prefixMatch == 0 && caption.size() > title.size() && cp1252::EqualsNoCase(caption.substr(0, title.size()), title))
      prefixMatch = w;
  }
  return prefixMatch != 0 && W().Activate(prefixMatch);
}

bool MainExists() { return IDELink.IDEWindow != 0 && W().Exists(IDELink.IDEWindow); }
bool MainDisabled() { return IDEShowsDialog(); }

void Forget() {
  IDELink.IDEWindow = 0;
  IDELink.IDETitle.clear();
}

// A timed-out closing wait: named in a box under DebugMode (not in unattended runs).
void TimedOut(const std::string& text) {
  if (GeneralOn(gen::DebugMode) && !GeneralOn(gen::NoStop)) platform::MsgBox(text, platform::mb::kOKOnly, "");
}

const char* CommandName(int32_t command) {
  switch (command) {
    case vbi::IsOpenSpecific: return "VBI_ISOPEN_SPECIFIC";
    case vbi::IsOpen: return "VBI_ISOPEN";
    case vbi::CloseIfOpen: return "VBI_CLOSE_IF_OPEN";
    case vbi::Open: return "VBI_OPEN";
    case vbi::Activate: return "VBI_ACTIVATE";
    case vbi::RefreshTitle: return "VBI_REFRESH_TITLE";
    case vbi::CloseSave: return "VBI_CLOSE_SAVE";
    case vbi::CloseNoSave: return "VBI_CLOSE_NOSAVE";
    default: return "VBI_UNKNOWN";
  }
}

void ReportIdeFailure(int32_t command, const std::string& step) {
  std::string r = std::string("VBControl Failure") + kCrLf;
  r += std::string("Action=") + CommandName(command) + kCrLf;
  r += "TMWin=" + std::to_string(OwnerWindow(VBVersionSlot())) + kCrLf;
  r += "VBwin=" + std::to_string(IDELink.IDEWindow) + kCrLf;
  r += "tit=" + IDELink.IDETitle + kCrLf;
  r += "pid=" + std::to_string(IDELink.IDEProcessId) + kCrLf;
  r += "phandle=" + std::to_string(IDELink.IDEProcessHandle) + kCrLf;
  r += "awd=" + step + kCrLf;
  r += "err=" + std::to_string(IDELink.LastError) + kCrLf;
  if (IDELink.LastError != 0) r += std::string("err$=") + std::strerror(IDELink.LastError) + kCrLf;
  r += "loop=" + IDELink.LoopName + kCrLf;
  if (GeneralOn(gen::NoStop))
    WriteErrorLog(r, -1);
  else
    platform::MsgBox(r, platform::mb::kOKOnly, "");
}

// Command 2: start the IDE and wait until it is ready.
bool OpenIDE(const std::string& arguments, std::string& step) {
  step = "getmainwin";
  const int32_t slot = VBVersionSlot();
  if (slot < vbslot::VB3 || slot > vbslot::VB6) return false;
  std::string path = CurrentSettings().VBPaths[static_cast<size_t>(slot)];
  if (path.empty() || !FileExists(path)) {
    path = LocateVBExecutable(slot, 1);
    if (path.empty()) return false;
  }
  int64_t pid = 0;
  errno = 0;
  if (!platform::StartProgram(path, SplitCommandLine(arguments), &pid)) {
    IDELink.LastError = errno != 0 ? errno : ENOENT;
    return false;
  }
  IDELink.LastError = 0;
  Forget();
  IDELink.IDEProcessId = pid;
  IDELink.IDEProcessHandle = pid;
  platform::WaitMS(kAfterStartMs);
  platform::WaitMSUntil([&] {
    IDELink.IDEWindow = pid != 0 ? FindProcessWindow(pid, kIDEMainClass) : MainWindowOwnedBy(OwnerWindow(slot));
    return IDELink.IDEWindow != 0 || CancelFlag;
  }, kFindMainMs, kPollMs);
  if (IDELink.IDEWindow == 0) return false;
  IDELink.IDETitle = GetWindowTitle(IDELink.IDEWindow);
  if (MainDisabled()) {
    SendIDEKeys("{ESC}", false);
    platform::WaitMSUntil([] { return !MainDisabled() || CancelFlag; }, kStartDialogMs, kPollMs);
  }
  return true;
}

// Commands 1, 5 and 6 once the IDE is in front.
bool CloseIDE(int32_t command, std::string& step) {
  step = "close";
  // Closing without saving is what an aborted run does (CancelFlag set): its
  // waits are bounded and go on regardless; the others stop on CancelFlag.
  const bool cancellable = command != vbi::CloseNoSave;
  auto cancelled = [&] { return cancellable && CancelFlag; };
  IDELink.LoopName = "ELoop";
  Stopwatch eloop;
  while (MainDisabled()) {
    if (cancelled()) return false;
    SendIDEKeys("{ESC}", false);
    platform::WaitMSInSteps(kDialogSettleMs, kStepMs);
    if (MainDisabled()) SendIDEKeys("~", false);
    if (eloop.Ms() > kCloseBoundMs && MainDisabled()) {
      TimedOut("Dlg Close: Timed Out!");
      return false;
    }
  }
  if (MainExists()) {
    W().PostClose(IDELink.IDEWindow);
    platform::WaitMS(kStepMs);
  }
  IDELink.LoopName = "NLoop";
  Stopwatch nloop;
  const bool userAnswers = command != vbi::CloseNoSave;
  const int64_t bound = userAnswers ? kUserAnswerBoundMs : kCloseBoundMs;
  // The IDE may ask whether to save its work, and only the user can answer:
  // the wait says so at once and can be cancelled.
  std::unique_ptr<IDECloseWait> waitWindow;
  if (userAnswers && MainExists()) waitWindow = std::make_unique<IDECloseWait>(kIDECloseWaitText);
  while (MainExists()) {
    if (cancelled() || (waitWindow && waitWindow->Cancelled())) return false;
    if (MainDisabled() && command == vbi::CloseNoSave) SendIDEKeys(Key(vbkey::DialogNo), false);
    if (nloop.Ms() > bound) {
      if (MainDisabled()) TimedOut("Save Change: Timed Out!");
      return false;
    }
    platform::WaitMS(kPollMs);
    // Exit is typed only while no question of the IDE is open.
    if (MainExists() && !MainDisabled() && BringToFront(IDELink.IDETitle)) SendIDEKeys(Key(vbkey::VBExit), false);
  }
  IDELink.LoopName.clear();
  platform::WaitMSUntil([&] { return cancelled() || OwnerWindow(VBVersionSlot()) == 0; }, kOwnerGoneMs, kStepMs);
  Forget();
  if (command == vbi::CloseIfOpen) return OwnerWindow(VBVersionSlot()) == 0;
  return true;
}

bool RunCommand(int32_t command, const std::string& arguments, std::string& step) {
  if (command == vbi::Open) return OpenIDE(arguments, step);
  if (command < vbi::IsOpenSpecific || command > vbi::CloseNoSave) return false;
  const int32_t slot = VBVersionSlot();

  step = "isopen";
  bool open = MainExists();
  if (!open) {
    IDELink.IDEWindow = 0;
    if (command == vbi::IsOpenSpecific) return false;
    const WindowHandle owner = OwnerWindow(slot);
    open = owner != 0;
    if (open)
      IDELink.IDEWindow = MainWindowOwnedBy(owner);  // an IDE found without its main window noted
    else
      Forget();
  }
  if (command == vbi::IsOpenSpecific || command == vbi::IsOpen) return open;
  if (!open) return command != vbi::Activate && command != vbi::RefreshTitle;
  if (command == vbi::RefreshTitle) {
    IDELink.IDETitle = GetWindowTitle(IDELink.IDEWindow);
    return !IDELink.IDETitle.empty();
  }

  step = "activate";
  bool activated = BringToFront(slot == vbslot::VB3 ? Key(vbkey::AppName) : IDELink.IDETitle);
  if (activated && slot != vbslot::VB3) {
    const WindowHandle again = MainWindowOwnedBy(OwnerWindow(slot));
    if (again != 0) IDELink.IDEWindow = again;
    activated = BringToFront(IDELink.IDETitle);
  }
  if (command == vbi::Activate) return activated;
  if (!activated) {
    Forget();
    return false;
  }
  return CloseIDE(command, step);
}

}  // namespace

bool IDEShowsDialog() {
  return IDELink.IDEWindow != 0 && W().Exists(IDELink.IDEWindow) && !W().IsEnabled(IDELink.IDEWindow);
}

int32_t VBVersionSlot() { return CurrentSettings().RunState[runstate::VBVersionSlot]; }

bool VBControl(int32_t command, const std::string& arguments) {
  std::string step;
  IDELink.LoopName.clear();
  const bool ok = RunCommand(command, arguments, step);
  if (!ok && command > vbi::IsOpen && GeneralOn(gen::DebugMode)) ReportIdeFailure(command, step);
  IDELink.LoopName.clear();
  return ok;
}

WindowHandle FindProcessWindow(int64_t processId, const std::string& className) {
  const std::vector<WindowHandle> windows = W().TopLevelWindows();
  for (int pass = 0; pass < 2; ++pass)
    for (WindowHandle w : windows) {
      if (pass == 0 && W().Owner(w) != 0) continue;
      if (W().ProcessId(w) != processId) continue;
      if (className.empty() || cp1252::EqualsNoCase(GetWindowClass(w), className)) return w;
    }
  return 0;
}

std::string GetWindowTitle(WindowHandle window) {
  return window ? Cut(W().Title(window), kCaptionChars) : std::string();
}

std::string GetWindowClass(WindowHandle window) {
  return window ? Cut(W().ClassName(window), kCaptionChars) : std::string();
}

int32_t GetOwnedWindows(std::vector<WindowHandle>& list) {
  list.clear();
  if (IDELink.IDEWindow == 0) return 0;
  const WindowHandle owner = W().Owner(IDELink.IDEWindow);
  const WindowHandle root = owner != 0 ? owner : IDELink.IDEWindow;
  const std::vector<WindowHandle> top = W().TopLevelWindows();
  std::deque<WindowHandle> owners{root};
  while (!owners.empty()) {
    const WindowHandle o = owners.front();
    owners.pop_front();
    for (WindowHandle w : top)
      if (W().Owner(w) == o && w != root && std::find(list.begin(), list.end(), w) == list.end()) {
        list.push_back(w);
        owners.push_back(w);
      }
  }
  return static_cast<int32_t>(list.size());
}

WindowHandle FindNewIDEDialog(int32_t mode, const std::string& text) {
  std::vector<WindowHandle> owned;
  GetOwnedWindows(owned);
  if (mode == 0) {
    IDELink.OwnedSnapshot = owned;
    return 0;
  }
  const std::string& appName = Key(vbkey::AppName);
  for (WindowHandle w : owned) {
    const auto& snap = IDELink.OwnedSnapshot;
    if (std::find(snap.begin(), snap.end(), w) != snap.end()) continue;
    const std::string caption = Cut(GetWindowTitle(w), kDialogCaptionChars);
    if (!appName.empty() && caption.find(appName) != std::string::npos) {
      if (W().IsVisible(w)) return w;
    } else if (!text.empty() && caption.find(text) != std::string::npos) {
      return w;
    }
  }
  return 0;
}

std::string GetDialogText(WindowHandle window) {
  for (WindowHandle child : W().ChildWindows(window)) {
    if (!cp1252::EqualsNoCase(GetWindowClass(child), "Static")) continue;
    const std::string text = Cut(W().Title(child), kStaticTextChars);
    if (text.empty()) continue;
    const unsigned char first = static_cast<unsigned char>(text[0]);
    if (first > 32 && first < 222 && first != '?') return text;
  }
  return "hWnd=" + std::to_string(window) + ", no text available";
}

int32_t GetIDEProjectList(std::vector<std::string>& items) {
  items.assign(1, std::string());
  const int32_t slot = VBVersionSlot();
  const char* ownerClass = slot >= vbslot::VB5 ? kOwnerClassNew : kOwnerClassOld;
  const std::vector<WindowHandle> top = W().TopLevelWindows();
  auto ofIDE = [](WindowHandle w) { return IDELink.IDEProcessId == 0 || W().ProcessId(w) == IDELink.IDEProcessId; };
  WindowHandle owner = 0, project = 0, list = 0;
  for (WindowHandle w : top)
    if (owner == 0 && ofIDE(w) && cp1252::EqualsNoCase(Cut(GetWindowClass(w), kDialogCaptionChars), ownerClass))
      owner = w;
  if (owner == 0) return 0;
  for (WindowHandle w : top)
    if (project == 0 && ofIDE(w) && cp1252::EqualsNoCase(Cut(GetWindowClass(w), kDialogCaptionChars), "Project"))
      project = w;
  if (project == 0) return 0;
  for (WindowHandle c : W().ChildWindows(project))
    if (list == 0 && cp1252::EqualsNoCase(Cut(GetWindowClass(c), kDialogCaptionChars), "listbox")) list = c;
  if (list == 0) return 0;
  for (const std::string& entry : W().ListItems(list)) items.push_back(entry);
  return static_cast<int32_t>(items.size()) - 1;
}

WindowHandle FindMDIClient(WindowHandle window) {
  for (WindowHandle child : W().ChildWindows(window))
    if (cp1252::EqualsNoCase(GetWindowClass(child), "MDIClient")) return child;
  return 0;
}

std::string EscapeSendKeys(const std::string& text) {
  static constexpr std::string_view kSpecial = "+^%~(){}[]";
  std::string out;
  for (char c : text) {
    if (kSpecial.find(c) != std::string_view::npos)
      out += std::string("{") + c + "}";
    else
      out += c;
  }
  return out;
}

bool SendIDEKeys(const std::string& keys, bool wait) {
  const WindowHandle owner = OwnerWindow(VBVersionSlot());
  if (!IsIDEWindow(W().Foreground(), owner)) {
    BringToFront(IDELink.IDETitle);
    if (!IsIDEWindow(W().Foreground(), owner)) return false;
  }
  return W().SendKeys(keys, wait);
}

void SendIDEKeysInStep(const std::string& keys) {
  if (!SendIDEKeys(keys, true)) Raise(err::kDeviceIO, "The Visual Basic IDE did not take the keys " + keys);
}

}  // namespace kelm
