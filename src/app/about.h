// The About box, which also serves as the splash screen at start-up.
#pragma once

class QWidget;

namespace kelm {

// The two notice lines the About box alternates between.
extern const char* const kAboutNotice1;
extern const char* const kAboutNotice2;

// Help > About: the About box, modal.
void ShowAboutBox(QWidget* parent);
// Creates the About box as it shows at start-up or as the modal box (not shown);
// used by ShowAboutBox, ShowSplash and the screenshots.
QWidget* CreateAboutBox(QWidget* parent, bool splash);

}  // namespace kelm
