// The IDE stand-in's X11 side: window classes, owners, captions of native child
// windows and the properties of the protocol other programs read. Every call
// does nothing when the program does not run on an X11 display.
#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>

class QWidget;

namespace vbide_sim::x11 {

bool Available();
// Sets WM_CLASS ("vbide_sim" / windowClass) on the widget's native window.
void SetWindowClass(QWidget* widget, const char* windowClass);
// Marks the window as owned by owner (WM_TRANSIENT_FOR).
void SetOwner(QWidget* widget, QWidget* owner);
// The caption of a native child window (WM_NAME, _NET_WM_NAME and _KELM_TEXT).
void SetChildCaption(QWidget* widget, const QString& caption);
void SetCardinal(QWidget* widget, const char* property, uint32_t value);
void SetWindowProperty(QWidget* widget, const char* property, QWidget* value);
// A UTF8_STRING property made of the texts, each followed by a NUL byte.
void SetTextList(QWidget* widget, const char* property, const QStringList& texts);
// Asks the window manager to bring the top-level window to the front with the focus.
void Activate(QWidget* window);
// The atom of a name (0 without a display).
unsigned long Intern(const char* name);
// The native window id of a widget (creating it).
unsigned long WindowId(QWidget* widget);

}  // namespace vbide_sim::x11
