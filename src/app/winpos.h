// Window positions: the 28 window slots, placement codes relative to the work
// area, docking beside the tree, and the small placement and frame helpers.
#pragma once
#include <cstdint>

#include "core/settings.h"
#include "platform/screen.h"

class QPainter;
class QWidget;

namespace kelm {

// The screen without panels and task bars (twips); filled by GetWorkArea.
extern platform::WorkAreaRec WorkArea;

// The top-left corner of the main window's project-information panel on the
// screen (twips); editor dialogs open there while EditDocking is on.
struct DockPointRec {
  int32_t Left = 0, Top = 0;
};
extern DockPointRec DockPoint;
// Sets the DockPoint to the top-left corner of the main window's panel on the
// screen (the main window calls it whenever it is moved or resized).
void SetDockPoint(const QWidget* panel);

constexpr int kMainWindowSlot = 27;

// A window's outer rectangle and state (twips), and what its frame adds to its
// inner size (0 until the window system has framed the window: before its first
// show the frame is not known).
struct WindowPlacement {
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  int32_t WindowState = 0;  // 0 normal, 1 minimised, 2 maximised
  int32_t FrameWidth = 0, FrameHeight = 0;
};

// A slot keeps the outer top-left corner of its window and the inner size, the
// two measures a window can be given before the window system has framed it;
// restoring and saving use the same measures, so a frame never makes a window
// grow from one run to the next.

// What restoring a slot does to a window, worked out without a window.
struct RestoreResult {
  bool move = false;
  int32_t Left = 0, Top = 0;
  bool resize = false;  // Width and Height below hold the new inner size
  int32_t Width = 0, Height = 0;
  bool setState = false;
  int32_t WindowState = 0;
};
RestoreResult RestoreWindowStatus(const WindowStatus& slot, const WindowPlacement& current, bool sizable,
                                  const platform::WorkAreaRec& workArea, bool docking, DockPointRec dockPoint,
                                  bool dockable);
// Where a placement code (-1 to -5) puts a window of the given outer size; no
// move for any other code.
RestoreResult PlaceByCode(int32_t code, int32_t width, int32_t height, const platform::WorkAreaRec& workArea);
// Saving a window into its slot (only while RetainWindowPos is not 0).
void SaveWindowStatus(WindowStatus& slot, const WindowPlacement& current, bool sizable);

// action 0 restores the window from its slot, 1 saves it into the slot. A window
// restored before its first show gets the size that show would give it first, and
// one placed by a code is placed again once the window system has framed it.
void GetPut_WindowStatus(int action, QWidget* window, int slot);
void GetWorkArea();

// Conversions between twips and the screen's pixels (rounded).
int TwipsToPixelsX(double twips);
int TwipsToPixelsY(double twips);
int32_t PixelsToTwipsX(int pixels);
int32_t PixelsToTwipsY(int pixels);

// A window is sizable unless its minimum and maximum sizes are equal.
bool IsSizable(const QWidget* window);
// The window's outer rectangle (frame included), state and frame, in twips.
WindowPlacement PlacementOf(const QWidget* window);
// Moves a window's outer top-left corner to a point in twips.
void MoveWindowTwips(QWidget* window, int32_t left, int32_t top);
// Sets a window's outer size in twips.
void ResizeWindowTwips(QWidget* window, int32_t width, int32_t height);

void CenterFormOverForm(QWidget* dialog, const QWidget* owner);
void CenterFormOnScreen(QWidget* window);
void PositionFormNearPoint(int32_t left, int32_t top, QWidget* window);
// The window loses its Close entry: the close box is removed and a close asked
// for by the window system is refused (the program still closes it).
void RemoveSysMenuItems(QWidget* window);

// Frames drawn from a window's paint handler. Rectangles are in twips relative to
// the window's inner area.
struct FrameRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};
FrameRect FrameAroundControls(const QWidget* window, const QWidget* first, const QWidget* last, int32_t margin);
void DrawFrameAroundControls(QPainter& painter, QWidget* window, const QWidget* first, const QWidget* last,
                             int32_t margin, bool box, bool raised);
void Draw3DFrame(QPainter& painter, QWidget* window, const FrameRect& rect, bool raised);
void DrawEtchedBox(QPainter& painter, QWidget* window, const QWidget* a, const QWidget* b);

}  // namespace kelm
