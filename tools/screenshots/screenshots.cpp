// Shows the shell's windows one after another and saves a picture of each into
// the folder given as the first argument (run under Xvfb by take.sh).
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTreeWidget>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "app/about.h"
#include "app/analyze.h"
#include "app/bitmap_options.h"
#include "app/capture_window.h"
#include "ide/ide.h"
#include "ide/vb_error_dialog.h"
#include "generate/bitmap_files.h"
#include "app/code_analysis_dialog.h"
#include "app/dialog_base.h"
#include "editors/enumeration_editor.h"
#include "app/file_commands.h"
#include "app/generate_dialog.h"
#include "app/help.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "app/status_window.h"
#include "app/msgbox.h"
#include "app/options_dialog.h"
#include "app/option_commands.h"
#include "app/section_picker.h"
#include "app/services.h"
#include "core/shell.h"
#include "core/status.h"
#include "app/tabstrip.h"
#include "app/user_fields_dialog.h"
#include "app/winpos.h"
#include "core/files.h"
#include "editors/content_editor.h"
#include "editors/content_type.h"
#include "editors/include_dialog.h"
#include "editors/edit_ops.h"
#include "editors/section_editor.h"
#include "editors/editor_dialogs.h"
#include "editors/insert_alias.h"
#include "editors/jump_dialog.h"
#include "editors/page_layout_editor.h"
#include "editors/paragraph_editor.h"
#include "editors/style_editor.h"
#include "editors/summary_dialog.h"
#include "editors/table_editor.h"
#include "editors/tree.h"
#include "editors/tree_nodes.h"
#include "generate/genstate.h"
#include "platform/qt_front.h"
#include "platform/system.h"
#include "template/files.h"
#include "template/fonttable.h"
#include "template/jumps.h"
#include "template/records.h"

using namespace kelm;

namespace {

// Set once in main from the first argument, before any shot is taken. Every picture is saved as
// this folder, "/", the shot's name and ".png", so an output folder "shots" and the name "about"
// give "shots/about.png".
QString gOut;

// Waits by running the event loop rather than sleeping, handling events for up to 20 ms per call
// until ms milliseconds have passed. Layouts, repaints, deferred timers and background reads
// therefore finish before a picture is taken.
void Settle(int ms = 300) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// QWidget::grab renders the widget itself, without any window frame. The result is printed as
// "saved" or "FAILED" with the path, and a failure does not stop the run.
void Save(QWidget* w, const char* name) {
  QString file = gOut + "/" + name + ".png";
  bool ok = w->grab().save(file);
  std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(file));
}

// Saves the message box once it shows, then presses one of its buttons.
void WhenModalShown(const char* name, std::function<void(QWidget*)> after) {
  // The timer has no parent and must be started before the blocking call that shows the box. While
  // that call runs its own modal loop, the timer keeps firing inside it. Once it has done its
  // work, it deletes itself through deleteLater.
  auto* timer = new QTimer();
  timer->setInterval(50);
  // Captures by value, both the timer pointer and the callback, because the lambda runs after
  // WhenModalShown has returned.
  QObject::connect(timer, &QTimer::timeout, [=] {
    QWidget* w = QApplication::activeModalWidget();
    // Polls every 50 ms and does nothing until a modal widget exists and is visible, so a box that
    // is still being built is never grabbed.
    if (!w || !w->isVisible()) return;
    // Stopped before Settle, because Settle processes events and a still-running timer could fire
    // again inside it and grab the same box a second time.
    timer->stop();
    timer->deleteLater();
    Settle();
    Save(w, name);
    // The callback usually clicks a button. That ends the modal loop and lets the call that showed
    // the box return.
    after(w);
  });
  timer->start();
}

// A tabbed dialog as the editors build them, for looking at the strip.
class TabbedTestDialog : public QDialog {
 public:
  // Builds five frames named fraTab(0) to fraTab(4) and three buttons named cmd(0) to cmd(2). Only
  // after they all exist are InitTabStruct and the key preview set up.
  TabbedTestDialog() {
    setWindowTitle("Paragraph");
    // The size is given in twips and converted with TwipsToPixelsX and TwipsToPixelsY. At 1440
    // twips per inch, 7200 by 4800 twips is five inches by three and a third.
    setFixedSize(TwipsToPixelsX(7200), TwipsToPixelsY(4800));
    const char* const captions[5] = {"Spacing", "Pagination", "Borders", "Shading", "Tabs"};
    for (int i = 0; i < 5; ++i) {
      auto* f = new QFrame(this);
      f->setObjectName(QString("fraTab(%1)").arg(i));
      f->resize(TwipsToPixelsX(6900), TwipsToPixelsY(3300));
      auto* g = new QGroupBox(QString(captions[i]) + " settings", f);
      // The group box fills its frame, less 10 px on the left and right and 6 px at the top and
      // bottom.
      g->setGeometry(10, 6, f->width() - 20, f->height() - 12);
      auto* l = new QLabel("&Before:", g);
      l->move(16, 30);
      auto* s = new QSpinBox(g);
      s->move(110, 26);
      // The & in "&Before:" sets a mnemonic on the label, and setBuddy sends focus from that
      // mnemonic to the spin box.
      l->setBuddy(s);
      auto* c = new QCheckBox("&Keep with next", g);
      c->move(16, 70);
      auto* r = new QRadioButton("&Centred", g);
      r->move(16, 100);
      spin_[i] = s;
    }
    const char* const buttons[3] = {"OK", "Cancel", "Help"};
    for (int i = 0; i < 3; ++i) {
      auto* b = new QPushButton(buttons[i], this);
      b->setObjectName(QString("cmd(%1)").arg(i));
      // The buttons are right-aligned 36 px above the bottom edge, 95 px apart and 88 px wide. For
      // i = 0 the x is width − 3·95 − 10 = width − 295, and for i = 2 it is width − 105.
      b->setGeometry(width() - (3 - i) * 95 - 10, height() - 36, 88, 28);
    }
    // The five captions go in as one string with "|" between them, in the same order as the
    // frames' indexes.
    InitTabStruct(this, tabs, "Spacing|Pagination|Borders|Shading|Tabs", 6);
    // Each previewed key goes through CheckChangeTab with the same trailing 6 that InitTabStruct
    // got. The key is passed by reference, so the call can change or clear it.
    InstallKeyPreview(this, [this](int& key, int shift) { CheckChangeTab(this, tabs, key, shift, 0, 0, 0, 6); });
  }
  // Public, so that main can pass it straight to CheckChangeTab when it simulates Alt+B.
  TabStruct tabs;

 protected:
  // The strip is drawn through DrawTabs on every repaint of the dialog's own surface; the child
  // frames paint over it.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    DrawTabs(this, tabs, &p);
  }

 private:
  QSpinBox* spin_[5] = {};
};

// A settings file for the shots: first-run help done, the temporary folder given.
void WriteShotSettings(const std::string& ini, const std::string& temp) {
  // Binary mode together with the explicit "\r\n" gives the file CRLF line ends on every platform.
  // If the file cannot be opened, nothing is written and no error is reported.
  std::FILE* f = std::fopen(ini.c_str(), "wb");
  if (!f) return;
  // The temporary folder's path is inserted exactly as given.
  std::fprintf(f, "[General]\r\nInit=103\r\n[OutputFolders]\r\nTemp=%s\r\n", temp.c_str());
  std::fclose(f);
}

// Saves the part of the screen the main window and the given menus cover,
// frames included.
void SaveScreenAround(QWidget* window, const char* name, std::initializer_list<QWidget*> menus = {}) {
  // frameGeometry includes the title bar and borders drawn by a window manager, which
  // QWidget::grab leaves out. That is why this helper grabs the screen instead.
  QRect area = window->frameGeometry();
  // A popup menu is a top-level widget, so its geometry is already in screen coordinates and can
  // be united directly with the window's frame.
  for (QWidget* m : menus) area = area.united(m->geometry());
  // Window id 0 grabs from the whole desktop. Whatever is on screen in the area is captured,
  // including the open menus.
  QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
  QString file = gOut + "/" + name + ".png";
  std::printf("%s %s\n", shot.save(file) ? "saved" : "FAILED", qPrintable(file));
}

// The main window with a project loaded, before and after its analysis, the
// panel alone, and the tree's edit menu open on a section.
void MainWindowShots(const std::string& project) {
  namespace fs = std::filesystem;
  // The work folder has a fixed name under the temporary directory. It is emptied first so
  // leftovers from an earlier run do not mix in. The project's whole folder is then copied, so
  // loading and analysing never touch the original.
  const fs::path work = fs::temp_directory_path() / "kelm-main-window-shots";
  fs::remove_all(work);
  fs::create_directories(work / "temp");
  fs::copy(fs::path(project).parent_path(), work / "project", fs::copy_options::recursive);
  const std::string ini = (work / "KELM.INI").string();
  WriteShotSettings(ini, (work / "temp").string());
  // The shots continue only if Main returns kKeepRunning and has created MainForm. Otherwise a
  // message is printed and the work folder is left in place.
  if (Main({"/INI", ini, "/NOS"}, 6) != kKeepRunning || !MainForm) {
    std::fprintf(stderr, "the program did not start\n");
    return;
  }
  MainWindow* w = MainForm;
  // A fixed size and position make every run's pictures the same size.
  w->resize(900, 600);
  w->move(40, 40);
  Settle(600);
  SaveScreenAround(w, "main-window-empty");
  // Opens the copy: the project file's own name inside the copied folder.
  LoadFile((work / "project" / fs::path(project).filename()).string());
  Settle();
  SaveScreenAround(w, "main-window-loaded");
  {
    // A project never analysed asks for its analysis options first.
    ScriptedDialogs runner;
    // runner and scoped live only until the closing brace, so the scripted answer covers only this
    // analysis.
    ScopedDialogRunner scoped(&runner);
    // Registered before the click, because the click opens the options dialog and waits for it.
    // The handler presses OK, so the analysis runs with the dialog's values.
    runner.Expect("frmVBAnalysisParams", [](DialogBase& d) { d.PressCommand(cmdidx::OK); });
    w->Command(mainbutton::Analyze)->click();
    Settle();
  }
  SaveScreenAround(w, "main-window-analysed");
  // The panel of a narrower window: long paths lose their start.
  w->resize(620, 460);
  Settle();
  // The panel's rectangle grows by 4 px on every side before it is grabbed from the central
  // widget. A panel at (10,10), 100×20, becomes (6,6), 108×28.
  const QRect panel = w->Border()->geometry().adjusted(-4, -4, 4, 4);
  const QPixmap panelShot = w->centralWidget()->grab(panel);
  std::printf("%s %s\n", panelShot.save(gOut + "/main-window-panel.png") ? "saved" : "FAILED",
              qPrintable(gOut + "/main-window-panel.png"));
  // Restored to 900×600, so the menu shots match the size of the first shots.
  w->resize(900, 600);
  Settle();
  // The first section, its menu opened as a right click opens it.
  TVSelectKey(w->Tree(), TVNodeKeyString(1, -1, -1));
  Settle();
  // visualItemRect is in viewport coordinates. Mapping its centre through the viewport to global
  // coordinates places the popup where a right click on the item would.
  QRect node = w->Tree()->visualItemRect(w->Tree()->currentItem());
  w->Menus().popup->popup(w->Tree()->viewport()->mapToGlobal(node.center()));
  Settle();
  SaveScreenAround(w, "main-window-edit-menu", {w->Menus().popup});
  // Closed before the next selection, so only the menus of the next shot are on screen.
  w->Menus().popup->hide();
  // The New Item submenu of a content item.
  TVSelectKey(w->Tree(), TVNodeKeyString(1, 0, 1));
  Settle();
  node = w->Tree()->visualItemRect(w->Tree()->currentItem());
  w->Menus().popup->popup(w->Tree()->viewport()->mapToGlobal(node.center()));
  Settle();
  // Highlights New Item first. The submenu is then popped up by hand at the top-right corner of
  // that action's rectangle, mapped to the screen, so both menus stay open together for one
  // picture.
  w->Menus().popup->setActiveAction(w->Menus().tvEdit[tvedit::NewItem]);
  w->Menus().insert->popup(w->Menus().popup->mapToGlobal(
      w->Menus().popup->actionGeometry(w->Menus().tvEdit[tvedit::NewItem]).topRight()));
  Settle();
  SaveScreenAround(w, "main-window-insert-menu", {w->Menus().popup, w->Menus().insert});
  w->Menus().insert->hide();
  w->Menus().popup->hide();
  // The change flags are cleared and NoStop is set before Exit is chosen, so the window closes
  // with no unsaved data recorded. The work folder is removed afterwards.
  CurrentData.Changed.fill(0);
  CurrentSettings().General[gen::NoStop] = 1;
  w->FileMenuClick(filemenu::kExit);
  fs::remove_all(work);
}

// General Options on each of its tabs, with its window frame when a window
// manager draws one (the screen is grabbed where the frame is).
void GeneralOptionsShots() {
  // The paths, tools and options are filled in so that every tab shows values in its fields rather
  // than blanks.
  Settings& s = CurrentSettings();
  s.Paths[path::Documents] = "%PROJECT%/docs/";
  s.Paths[path::Hypertext] = "/tmp/";
  s.Paths[path::Bitmaps] = "/tmp/";
  s.Paths[path::Temp] = "/tmp/";
  s.FilePaths[fpath::MSWord] = "/usr/bin/libreoffice";
  s.FilePaths[fpath::HelpTool] = "/usr/bin/xdg-open";
  s.General[gen::PositionHelp] = -1;
  s.General[gen::MinHelpWidth] = 40;
  s.General[gen::RetainWindowPos] = gen::RetainBetweenSessions;
  s.General[gen::RetainLastTab] = gen::RetainDuringSession;
  s.General[gen::NumRecentFiles] = 4;
  s.General[gen::UnitOfMeasure] = 2;
  s.General[gen::ErrorLogging] = -1;
  s.General[gen::PreserveTreeState] = -1;
  // LastTab 0 makes the dialog open on its first tab, whatever tab the settings recorded earlier.
  s.Windows[kGenOptSlot].LastTab = 0;
  ScriptedDialogs runner;
  ScopedDialogRunner scoped(&runner);
  runner.Expect("frmGenOpt", [](DialogBase& d) {
    const char* const names[5] = {"general-options-dirs", "general-options-paths", "general-options-help",
                                  "general-options-retain", "general-options-interface"};
    // The Hypertext box entered: the folder list shows its folder.
    if (auto* box = ctl<QWidget>(&d, "txtDir", 2)) box->setFocus(Qt::TabFocusReason);
    for (int tab = 0; tab < 5; ++tab) {
      d.SelectTab(tab);
      // The first tab waits 1500 ms so the folder list can finish its background read; the later
      // tabs wait 400 ms.
      Settle(tab == 0 ? 1500 : 400);  // the folder list reads its folders in the background
      const QRect frame = d.frameGeometry();
      const QPixmap shot = d.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
      const QString file = gOut + "/" + names[tab] + ".png";
      std::printf("%s %s\n", shot.save(file) ? "saved" : "FAILED", qPrintable(file));
    }
    // Cancel closes the dialog, which lets ShowGenOpt return.
    d.PressCommand(cmdidx::Cancel);
  });
  // The handler was registered before this call because ShowGenOpt blocks while frmGenOpt is open.
  ShowGenOpt(nullptr);
}

// The framed window of a dialog, grabbed from the screen.
void SaveFramed(QWidget* d, const char* name) {
  // Grabs from the desktop of the dialog's own screen at the frame's coordinates. Any window
  // overlapping the dialog there appears in the picture too.
  const QRect frame = d->frameGeometry();
  const QPixmap shot = d->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
  const QString file = gOut + "/" + name + ".png";
  std::printf("%s %s\n", shot.save(file) ? "saved" : "FAILED", qPrintable(file));
}

// The Generate dialog on both tabs with the options dialog its Change Options
// opens beside it, and the section picker.
void GenerateShots() {
  Settings& s = CurrentSettings();
  s.FilePaths[fpath::MSWord] = "/usr/bin/libreoffice";
  ScriptedDialogs runner;
  ScopedDialogRunner scoped(&runner);
  // runner is captured by reference so that a second expectation can be registered from inside
  // this handler, while the Generate dialog is still open.
  runner.Expect("frmGenerate", [&runner](DialogBase& d) {
    const char* const names[2] = {"generate-document", "generate-hypertext"};
    // The action line as a finished post-processing run leaves it.
    if (auto* action = d.findChild<QLabel*>("lblAction")) action->setText("libreoffice ended with exit code 0");
    for (int tab = 0; tab < 2; ++tab) {
      d.SelectTab(tab);
      Settle(400);
      SaveFramed(&d, names[tab]);
    }
    // Registered just before ChangeOptions opens frmOptions. The handler grabs the union of both
    // frames, so both windows land in one picture. Frames at (100,100) 400×300 and at (520,100)
    // 300×300 unite to (100,100) 720×300.
    runner.Expect("frmOptions", [&d](DialogBase& options) {
      Settle(400);
      const QRect both = d.frameGeometry().united(options.frameGeometry());
      const QPixmap shot = d.screen()->grabWindow(0, both.x(), both.y(), both.width(), both.height());
      const QString file = gOut + "/generate-change-options.png";
      std::printf("%s %s\n", shot.save(file) ? "saved" : "FAILED", qPrintable(file));
      options.PressCommand(cmdidx::Cancel);
    });
    // ChangeOptions returns once the options handler has pressed Cancel, and Done then closes the
    // Generate dialog.
    d.PressCommand(gencmd::ChangeOptions);
    d.PressCommand(gencmd::Done);
  });
  RunGenerateDialog({"/home/user/Projects/Stock Keeper/docs/StockKeeper.rtf",
                     "/home/user/Projects/Stock Keeper/help/StockKeeper.hpj"});
  runner.Expect("frmSections", [](DialogBase& d) {
    Settle(400);
    SaveFramed(&d, "section-picker");
    d.PressCommand(cmdidx::Cancel);
  });
  // Nine entries, one for each section name below, in the same order.
  std::vector<bool> ticked = {true, true, false, true, true, false, true, false, true};
  ShowSectionPicker({"Project Contents", "Project Overview", "Project Files by Type", "File Summaries",
                     "Procedure Summaries", "Procedure Crossreference", "Control Definitions",
                     "General Declarations", "Executable Code"},
                    ticked);
}

// The style editor on a paragraph style, with its font editor opened by Character.
void StyleEditorShots() {
  // Default data and the font table are loaded only if nothing is there yet, so data set up by
  // earlier shots is kept.
  if (CurrentData.Counts[cat::Styles] == 0) GetPut_DefaultData(0, CurrentData, "");
  if (NumFonts == 0) NumFonts = GetPut_FontTableToDisk(0);
  InstallEditorDialogs();
  ScriptedDialogs runner;
  ScopedDialogRunner scoped(&runner);
  // Inside this handler the font editor's expectation is registered before Character is pressed.
  // Character opens frmEditFont, and its handler cancels it before Cancel closes the style editor.
  runner.Expect("frmEditStyle", [&runner](DialogBase& d) {
    Settle(400);
    SaveFramed(&d, "style-editor");
    runner.Expect("frmEditFont", [](DialogBase& f) {
      Settle(400);
      SaveFramed(&f, "font-editor");
      f.PressCommand(cmdidx::Cancel);
    });
    d.PressCommand(stylecmd::Character);
    d.PressCommand(cmdidx::Cancel);
  });
  // Each call to EditFormatFromTV uses the one expectation registered just before it. Style 4
  // gives the style-editor and font-editor pictures, and style 7 gives style-editor-character.
  CTI subhead{node::Style, -1, -1, 4};
  EditFormatFromTV(edit::Edit, subhead);
  runner.Expect("frmEditStyle", [](DialogBase& d) {
    Settle(400);
    SaveFramed(&d, "style-editor-character");
    d.PressCommand(cmdidx::Cancel);
  });
  CTI comment{node::Style, -1, -1, 7};
  EditFormatFromTV(edit::Edit, comment);
}

// The paragraph editor on each of its tabs, with a paragraph that uses its controls.
void ParagraphShots() {
  CurrentSettings().General[gen::UnitOfMeasure] = 2;
  ParStyle p;
  p.Alignment = 3;
  p.IndentLeft = 720;
  p.IndentFirst = -360;
  p.SpaceBefore = 240;
  p.SpaceAfter = 120;
  p.LineSpacing = 276;
  p.LineSpacingRule = 4;
  p.Pagination = {1, 0, 1, 0};
  p.Border = {{1, 0, 0, 1}, 2, 1, 23, 0x996633, 40, 1};
  p.Shading.Kind = 1;
  p.Shading.Value = 4;
  p.Shading.ForeColor = 0x202020;
  p.Shading.Offset = {60, 100};
  // The tab stops are indexed from 1. A TabCount of 3 covers Tabs[1] to Tabs[3], and slot 0 is
  // left unset.
  p.TabCount = 3;
  p.Tabs[1] = {720, 0, 0};
  p.Tabs[2] = {2880, 3, 1};
  p.Tabs[3] = {14400, 2, 3};
  ScriptedDialogs runner;
  ScopedDialogRunner scoped(&runner);
  runner.Expect("frmEditParagraph", [](DialogBase& d) {
    const char* const names[5] = {"paragraph-spacing", "paragraph-pagination", "paragraph-borders",
                                  "paragraph-shading", "paragraph-tabs"};
    for (int tab = 0; tab < 5; ++tab) {
      d.SelectTab(tab);
      Settle(400);
      SaveFramed(&d, names[tab]);
    }
    d.PressCommand(cmdidx::Cancel);
  });
  // The unique_ptr owns the dialog. The form is filled before ShowModal, so the handler grabs it
  // with these values in place.
  std::unique_ptr<DialogBase> d(LoadEditParagraph(nullptr));
  GetPut_ParStyleToForm(0, p, *d);
  d->ShowModal();
}

// The page layout editor on each tab, editing the default template's "Source
// Code" layout in inches.
void PageLayoutShots() {
  // Reloaded on every call, unlike the guarded loads in the other shots.
  GetPut_DefaultData(0, CurrentData, "");
  CurrentSettings().General[gen::UnitOfMeasure] = 2;
  ScriptedDialogs runner;
  ScopedDialogRunner scoped(&runner);
  runner.Expect("frmEditPageLayout", [](DialogBase& d) {
    const char* const names[4] = {"page-layout-type", "page-layout-margins", "page-layout-layout",
                                  "page-layout-numbering"};
    for (int tab = 0; tab < 4; ++tab) {
      d.SelectTab(tab);
      Settle(400);
      SaveFramed(&d, names[tab]);
    }
    d.PressCommand(cmdidx::Cancel);
  });
  // A raw pointer, so Unload and then delete run by hand once ShowModal returns.
  DialogBase* dialog = LoadEditPageLayout(nullptr);
  // A copy of the fourth layout (index 3) is what the form gets, so CurrentData's own layout is
  // never the record handed over.
  PageLayout layout = CurrentData.PageLayouts[3];
  GetPut_PageLayoutToForm(0, layout, *dialog);
  dialog->ShowModal();
  dialog->Unload();
  delete dialog;
}

// The table editor on each tab, with the first table definition of the default
// template given three columns, a shaded header row and a border.
void TableEditorShots() {
  if (CurrentData.Counts[cat::TableDefs] == 0) GetPut_DefaultData(0, CurrentData, "");
  // Table definition 1 is used below, so at least two entries are needed. With fewer, no table
  // shots are taken.
  if (CurrentData.TableDefs.size() < 2) return;
  // A reference, so these changes stay in CurrentData for the rest of the run; ContentEditorShots
  // later relies on the same column names.
  TableFormat& table = CurrentData.TableDefs[1];
  const char* const names[3] = {"Name", "Type", "Description"};
  const int32_t widths[3] = {2160, 1440, 4320};
  table.ColumnCount = 3;
  // The columns are indexed from 1. Columns[1] gets "Name" with width 2160, and Columns[3] gets
  // "Description" with width 4320.
  for (int i = 1; i <= 3; ++i) {
    table.Columns[static_cast<size_t>(i)].Name = names[i - 1];
    table.Columns[static_cast<size_t>(i)].Width = widths[i - 1];
  }
  table.ColumnGap = 108;
  table.Style = 1;
  table.HeaderRows = 1;
  table.Shades[4].Shading = {1, 4, 0, 0, {}};
  table.Borders[0].Border = {{1, 1, 1, 1}, 4, 1, 1, 0, 0, 0};
  ScriptedDialogs runner;
  ScopedDialogRunner scoped(&runner);
  runner.Expect("frmEditTable", [](DialogBase& d) {
    const char* const shots[6] = {"table-table", "table-columns", "table-headers",
                                  "table-rows",  "table-borders", "table-shading"};
    // The tab value indexes shots, so tabletab::Table through tabletab::Shading have to run 0 to 5
    // in the order of the names.
    for (int tab = tabletab::Table; tab <= tabletab::Shading; ++tab) {
      d.SelectTab(tab);
      // Selects Borders[0] and Shades[4], the entries filled in above, so their settings are what
      // the tabs show.
      if (tab == tabletab::Borders) d.findChild<QListWidget*>("lstBorders")->setCurrentRow(0);
      if (tab == tabletab::Shading) d.findChild<QListWidget*>("lstShades")->setCurrentRow(4);
      Settle(400);
      SaveFramed(&d, shots[tab]);
    }
    d.PressCommand(cmdidx::Cancel);
  });
  std::unique_ptr<DialogBase> dialog(LoadEditTable(nullptr));
  GetPut_TableToForm(0, table, *dialog);
  dialog->ShowModal();
  dialog->Unload();
}

// The topic content editor for each kind of item, the content-type chooser and
// the inclusion dialog, on the default template.
void ContentEditorShots() {
  if (CurrentData.Counts[cat::TableDefs] == 0) GetPut_DefaultData(0, CurrentData, "");
  if (CurrentData.TableDefs.size() < 2) return;
  TableFormat& table = CurrentData.TableDefs[1];
  const char* const columns[3] = {"Name", "Type", "Description"};
  table.ColumnCount = 3;
  for (int i = 1; i <= 3; ++i) table.Columns[static_cast<size_t>(i)].Name = columns[i - 1];
  const char* const names[4] = {"content-text", "content-table", "content-file", "content-bitmap"};
  ScriptedDialogs runner;
  ScopedDialogRunner scoped(&runner);
  // kind indexes names, so contentkind::Text through contentkind::Bitmap have to be 0 to 3 in that
  // order.
  for (int32_t kind = contentkind::Text; kind <= contentkind::Bitmap; ++kind) {
    TopicContent item;
    item.Kind = kind;
    item.Texts[0] = "Overview";
    item.Styles[0] = 1;
    item.Styles[1] = 1;
    // A table item points at table definition 1, whose three columns match the Name=, Type= and
    // Description= lines of its text. File and bitmap items use their "other" detail.
    item.Detail = kind == contentkind::Table ? 1 : kind == contentkind::File ? kFileOther : kBitmapOther;
    item.Texts[1] = kind == contentkind::Text    ? "The %FileName% module holds %ProcCount% procedures.\r\nSee also:\t%Related%"
                    : kind == contentkind::Table ? "Name=%ProcName%\r\nType=%ProcType%\r\nDescription=%Comments%"
                    : kind == contentkind::File  ? "C:\\Projects\\Notes\\readme.txt"
                                                 : "C:\\Projects\\Pictures\\main.bmp";
    // Captures names by reference and kind by value. Each pass registers its expectation just
    // before its own ShowModal.
    runner.Expect("frmEditTopicContent", [&names, kind](DialogBase& d) {
      Settle(400);
      SaveFramed(&d, names[kind]);
      d.PressCommand(cmdidx::Cancel);
    });
    std::unique_ptr<DialogBase> dialog(LoadEditTopicContent(nullptr));
    // The kind is passed as its decimal string, for example "2" on the third pass.
    dialog->SetSetup(std::to_string(kind));
    GetPut_TopicContentToForm(0, item, *dialog);
    dialog->ShowModal();
    dialog->Unload();
  }
  runner.Expect("frmContentType", [](DialogBase& d) {
    Settle(300);
    SaveFramed(&d, "content-type");
    d.PressCommand(cmdidx::Cancel);
  });
  std::unique_ptr<DialogBase> chooser(LoadContentType(nullptr));
  chooser->ShowModal();
  chooser->Unload();
  runner.Expect("frmInclude", [](DialogBase& d) {
    Settle(300);
    SaveFramed(&d, "inclusion-criteria");
    d.PressCommand(cmdidx::Cancel);
  });
  Include include;
  include.Output = 1;
  include.Test = "%IsMDIChild%";
  include.TestActive = 1;
  // The inclusion dialog is shown by this call, so the frmInclude handler is registered before it.
  GetPut_Include(nullptr, include, "Item");
}

// The enumeration editor on a default section's files (several types chosen) and
// on a table's rows for a procedure-level user field with known values.
void EnumerationShots() {
  // Section 7 is needed. Default data is loaded only if there are fewer sections, and if there are
  // still fewer, the function returns.
  if (CurrentData.Layout.NumSections < 7) GetPut_DefaultData(0, CurrentData, "");
  if (CurrentData.Layout.NumSections < 7) return;
  // Slot 0 of each array is a blank, so Count 2 covers Purpose and Status. Status has NUV 3,
  // matching the three values Done, Draft and Reviewed.
  UserField& proc = CurrentData.UserFields[1];
  proc.Count = 2;
  proc.Names = {"", "Purpose", "Status"};
  proc.Freq = {0, 12, 9};
  proc.NUV = {0, 2, 3};
  proc.Values = {{}, {"", "Interface", "Storage"}, {"", "Done", "Draft", "Reviewed"}};
  Enumeration rows;
  rows.Enabled = 1;
  rows.Kind = 8;
  rows.KindName = "Procedure User Field";
  // Field 2 is Status. Labels[2] to Labels[4] repeat its three values, and Selected holds -1 for
  // Done and Reviewed and 0 for the rest.
  rows.UserFieldIndex = 2;
  rows.Count = 4;
  rows.Labels = {"", "All Values", "Done", "Draft", "Reviewed"};
  rows.Selected = {0, 0, -1, 0, -1};
  struct Shot {
    const char* name;
    const char* noun;
    Enumeration record;
  };
  // Section 7's subtopics record is copied into the shot. The noun is passed as the dialog's setup
  // string.
  const Shot shots[2] = {{"enumeration-files", "Topic", CurrentData.Layout.Sections[7].Subtopics},
                         {"enumeration-user-field", "Row", rows}};
  for (const Shot& shot : shots) {
    // A fresh runner on each pass, so each pass's expectation belongs to that pass alone.
    ScriptedDialogs runner;
    ScopedDialogRunner scoped(&runner);
    runner.Expect("frmEditEnumerate", [&shot](DialogBase& d) {
      Settle(400);
      SaveFramed(&d, shot.name);
      d.PressCommand(cmdidx::Cancel);
    });
    std::unique_ptr<DialogBase> dialog(LoadEditEnumerate(nullptr));
    dialog->SetSetup(shot.noun);
    // Copied out of the const shot before being handed to the form.
    Enumeration e = shot.record;
    GetPut_EnumerationToForm(0, e, *dialog);
    dialog->ShowModal();
    dialog->Unload();
  }
}

// The insert-alias dialog on each tab, opened from a line box with a token
// selected, and the jump dialog with a section that enumerates procedures.
void InsertAliasAndJumpShots() {
  if (CurrentData.Layout.NumSections == 0) GetPut_DefaultData(0, CurrentData, "");
  DocumentLayout& layout = CurrentData.Layout;
  const char* const codes[] = {"Overview", "Forms", "Modules", "Procs", "Vars"};
  // The upper bound is at most 5, so codes is never read past its fifth entry. Sections are
  // indexed from 1.
  for (int32_t s = 1; s <= std::min<int32_t>(layout.NumSections, 5); ++s)
    layout.Sections[static_cast<size_t>(s)].JumpCode = codes[s - 1];
  if (layout.NumSections >= 2) layout.Sections[2].Subtopics.Kind = 4;
  ScriptedDialogs runner;
  ScopedDialogRunner scoped(&runner);
  runner.Expect("frmInsertAlias", [](DialogBase& d) {
    const char* const names[6] = {"insert-alias-project", "insert-alias-file",  "insert-alias-routine",
                                  "insert-alias-identifier", "insert-alias-tests", "insert-alias-other"};
    for (int tab = 0; tab < 6; ++tab) {
      d.SelectTab(tab);
      Settle(400);
      SaveFramed(&d, names[tab]);
    }
    d.PressCommand(cmdidx::Cancel);
  });
  QLineEdit box;
  box.setText("Lines in %FileLines% of the file");
  // The selection starts at offset 9 and is 11 characters long. "Lines in " is 9 characters and
  // "%FileLines%" is 11, so exactly the token is selected when the dialog opens.
  box.setSelection(9, 11);
  RunInsertAlias(&box);

  runner.Expect("frmJump", [](DialogBase& d) {
    Settle(400);
    SaveFramed(&d, "jump");
    d.PressCommand(cmdidx::Cancel);
  });
  std::unique_ptr<DialogBase> jumpDialog(LoadJump(nullptr));
  Jump jump{2, 1, 1, "The procedures of this file"};
  GetPut_JumpToForm(0, jump, jumpDialog.get());
  jumpDialog->ShowModal();
  jumpDialog->Unload();
}

// The document and hypertext options on each of their tabs, and the template
// summary, with the default template's options and a filled-in summary.
void DocOptionsAndSummaryShots() {
  // Reloaded unconditionally, so these shots show the default template's options plus the values
  // set below.
  GetPut_DefaultData(0, CurrentData, "");
  OutputOptions& o = CurrentSettings().Output;
  o.HPJText = {"Stock Keeper Help", "Copyright 2026 Acme Stores", "Stock Keeper documentation"};
  o.ContentsBMP = {"C:\\Bitmaps\\expand.bmp", "C:\\Bitmaps\\shrink.bmp", "C:\\Bitmaps\\jump.bmp"};
  o.HPJFlags[hpj::BannerColor] = 0xC0FFC0;
  ScriptedDialogs runner;
  ScopedDialogRunner scoped(&runner);
  // Document mode has names for only two tabs and hypertext mode for five. The loop follows the
  // dialog's own TabCount, so those counts have to match.
  const char* const modes[2][5] = {
      {"options-document-general", "options-document-styles"},
      {"options-hypertext-general", "options-hypertext-styles", "options-hypertext-autojumps",
       "options-hypertext-hpj", "options-hypertext-contents"}};
  for (int mode = 0; mode < 2; ++mode) {
    // Captures mode by value. One expectation is registered before each ShowDocHypOptions call: 0
    // for the document options, 1 for the hypertext options.
    runner.Expect("frmOptions", [&, mode](DialogBase& d) {
      for (int tab = 0; tab < d.Tabs().TabCount; ++tab) {
        d.SelectTab(tab);
        Settle(400);
        SaveFramed(&d, modes[mode][tab]);
      }
      d.PressCommand(cmdidx::Cancel);
    });
    ShowDocHypOptions(mode);
  }
  CurrentData.Info.Info = {"Stock Keeper", "Reference manual of the stock keeping program", "Ann Author",
                           "Acme Stores", "2.1", ""};
  runner.Expect("frmEditTemplateInfo", [](DialogBase& d) {
    Settle(400);
    SaveFramed(&d, "template-summary");
    d.PressCommand(cmdidx::Cancel);
  });
  std::unique_ptr<DialogBase> dialog(LoadEditTemplateInfo(nullptr));
  dialog->ShowModal();
  dialog->Unload();
}

// The section editor on each tab, on the enumerated Executable Code section of
// the default template given a jump code, a second output file and a selected item.
void SectionEditorShots() {
  // Section 9 is edited, so default data is loaded if there are fewer sections. If there are still
  // fewer, no shots are taken.
  if (CurrentData.Layout.NumSections < 9) GetPut_DefaultData(0, CurrentData, "");
  if (CurrentData.Layout.NumSections < 9) return;
  DocSection& section = CurrentData.Layout.Sections[9];
  section.JumpCode = "ExecCode";
  section.RTFFile = 3;
  ScriptedDialogs runner;
  ScopedDialogRunner scoped(&runner);
  runner.Expect("frmEditDocSection", [](DialogBase& d) {
    const char* const shots[3] = {"section-definition", "section-intro-topic", "section-enum-topics"};
    // On each tab after the first, the content list named with index tab − 1 has its first row
    // selected. Tab 1 uses lstContent index 0.
    for (int tab = sectiontab::Definition; tab <= sectiontab::EnumeratedTopic; ++tab) {
      d.SelectTab(tab);
      if (tab != sectiontab::Definition)
        if (auto* list = d.findChild<QListWidget*>(ControlName("lstContent", tab - 1))) list->setCurrentRow(0);
      Settle(400);
      SaveFramed(&d, shots[tab]);
    }
    d.PressCommand(cmdidx::Cancel);
  });
  // A section without enumeration: two tabs, no default-target box.
  runner.Expect("frmEditDocSection", [](DialogBase& d) {
    d.SelectTab(sectiontab::Definition);
    Settle(400);
    SaveFramed(&d, "section-plain-definition");
    d.PressCommand(cmdidx::Cancel);
  });
  // Both handlers are registered before this loop and are used in the order the dialogs open.
  // Section 9 gets the three-tab handler, section 2 the single-tab one. CurrentCTI.Section is set
  // before each dialog is loaded.
  for (const int32_t s : {9, 2}) {
    CurrentCTI.Section = s;
    std::unique_ptr<DialogBase> dialog(LoadEditDocSection(nullptr));
    DocSection copy = CurrentData.Layout.Sections[static_cast<size_t>(s)];
    GetPut_DocSectionToForm(0, copy, *dialog);
    dialog->ShowModal();
    dialog->Unload();
  }
}

// The User Fields dialog on both tabs with a project loaded and the fields and
// counts a search found.
void UserFieldsShots() {
  UserFieldOptions& o = CurrentSettings().UserFieldOpts;
  o.SearchMode = 3;
  o.FieldEnd = {0, 1, 1, 0};
  o.LookIn = {1, 1, 1, 0};
  o.FieldNameDelimiters = ":";
  o.SkipPrefixes = "--- ==== *TODO*";
  o.PatternMatching = 1;
  o.MinFrequency = 2;
  // Builds a record with 1-based arrays by putting a blank in front of each. Four names give Count
  // 4, and Names, Freq and NUV of five entries each.
  const auto fields = [](std::vector<std::string> names, std::vector<int32_t> freq, std::vector<int32_t> nuv) {
    UserField uf;
    uf.Count = static_cast<int32_t>(names.size());
    names.insert(names.begin(), std::string());
    freq.insert(freq.begin(), 0);
    nuv.insert(nuv.begin(), 0);
    uf.Names = names;
    uf.Freq = freq;
    uf.NUV = nuv;
    return uf;
  };
  CurrentData.UserFields[0] = fields({"Purpose", "Author", "Created", "Subsystem"}, {14, 14, 12, 9}, {14, 3, 11, 4});
  CurrentData.UserFields[1] = fields({"Purpose", "Returns", "Parameters", "Remarks"}, {96, 41, 38, 7}, {90, 22, 35, 7});
  // The load state is saved here and restored at the end. 2 gives the picture with a project, and
  // 0 the picture without one.
  const int32_t loadState = LoadState;
  LoadState = 2;
  ScriptedDialogs runner;
  ScopedDialogRunner scoped(&runner);
  runner.Expect("frmUserFields", [](DialogBase& d) {
    const char* const names[2] = {"user-fields-configure", "user-fields-edit"};
    for (int tab = 0; tab < 2; ++tab) {
      d.SelectTab(tab);
      // On the Edit tab, row 1 of lstUserFields(1) is selected.
      if (tab == uftab::Edit) d.findChild<QListWidget*>("lstUserFields(1)")->setCurrentRow(1);
      Settle(400);
      SaveFramed(&d, names[tab]);
    }
    d.PressCommand(cmdidx::Cancel);
  });
  ManageUserFields(kUserFieldsSetup);
  // Without a project: no Read button, the Miscellany frame taller.
  LoadState = 0;
  runner.Expect("frmUserFields", [](DialogBase& d) {
    d.SelectTab(uftab::Configure);
    Settle(400);
    SaveFramed(&d, "user-fields-no-project");
    d.PressCommand(cmdidx::Cancel);
  });
  ManageUserFields(kUserFieldsSetup);
  LoadState = loadState;
}

// The Code Analysis dialog for a VB3 project saved in binary form, and with no
// project loaded.
void CodeAnalysisShots() {
  const int32_t loadState = LoadState;
  // All 65 entries start at zero. Only entries 1 and 3 are set, and Auto and Version are written
  // as 0 explicitly.
  std::array<int32_t, 65> parameters{};
  parameters[vbap::Auto] = 0;
  parameters[1] = 1;
  parameters[3] = 1;
  parameters[vbap::Version] = 0;
  CurrentData.Project.Project.BinaryFileCount = 3;
  ScriptedDialogs runner;
  ScopedDialogRunner scoped(&runner);
  // Shows the dialog once with LoadState 2 and once with 0. Each pass registers its own
  // expectation, which picks that pass's file name.
  for (int state : {2, 0}) {
    LoadState = state;
    runner.Expect("frmVBAnalysisParams", [state](DialogBase& d) {
      Settle(400);
      SaveFramed(&d, state == 2 ? "code-analysis" : "code-analysis-no-project");
      d.PressCommand(cmdidx::Cancel);
    });
    ShowCodeAnalysisDialog(parameters);
  }
  // The binary file count and the load state are put back to what they were before.
  CurrentData.Project.Project.BinaryFileCount = 0;
  LoadState = loadState;
}

// The bitmap options dialog on both tabs.
// The status window of an analysis under way: the names in the middle of the
// two bars, the frames around the action group and the statistics group.
void StatusWindowShots() {
  // The texts are set before the window is shown. The percentages are set after a first settle,
  // and the picture is taken once those have painted as well.
  DisplayUpdating = 2;
  CurProjectName = "StockKeeper";
  StatusAction("Analyzing Module");
  StatusFile("MODULE1.BAS (1,234 lines)");
  StatusRoutine("Form_Load");
  StatusWindow* w = StatusForm();
  // Without a status window, nothing is shown or saved.
  if (!w) return;
  ShowStatusWindow();
  Settle(400);
  StatusComplete("45%");
  StatusOverall("60%");
  Settle(400);
  SaveFramed(w, "status-window");
  UnloadStatusWindow();
  CurProjectName.clear();
}

void BitmapOptionsShots() {
  ScriptedDialogs runner;
  ScopedDialogRunner scoped(&runner);
  // kBitmapOptionsForm is the form name the expectation is keyed on. Both tabs are saved and the
  // dialog is then cancelled.
  runner.Expect(kBitmapOptionsForm, [](DialogBase& d) {
    const char* const names[2] = {"bitmap-options-design-mode", "bitmap-options-runtime"};
    for (int tab = 0; tab < 2; ++tab) {
      d.SelectTab(tab);
      Settle(400);
      SaveFramed(&d, names[tab]);
    }
    d.PressCommand(cmdidx::Cancel);
  });
  ShowBitmapOptions();
}

// The run dialog proposing the project's program, and the capture window set up
// for run-time bitmaps of a three-form project with an entry selected.
void CaptureShots() {
  namespace fs = std::filesystem;
  // The ofstream is temporary, so it flushes and closes at the end of the statement.
  auto WriteFile = [](const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  };
  // The process id in the folder name keeps concurrent runs apart. The folder is removed at the
  // end.
  const fs::path work = fs::temp_directory_path() / ("kelm-shots-" + std::to_string(QCoreApplication::applicationPid()));
  fs::create_directories(work / "Stock Keeper" / "bin");
  const std::string folder = (work / "Stock Keeper").string();
  const std::string program = folder + "/bin/stock-keeper";
  WriteFile(program, "#!/bin/sh\nexit 0\n");
  // owner_all gives the owner read, write and execute permission, so the script can be run.
  fs::permissions(program, fs::perms::owner_all);
  VBProjectRec& p = CurrentData.Project.Project;
  // The project record and file list are saved here and restored after the shots.
  const VBProjectRec keptProject = p;
  const auto keptFiles = CurrentData.Project.Files;
  p.File.Directory = folder;
  p.File.BaseName = "StockKeeper";
  p.File.FullPath = folder + "/StockKeeper.vbp";
  // The path is quoted because it contains a space. The argument follows after the closing quote.
  p.OutputNames[1] = "\"" + program + "\" /nosplash";
  CurrentSettings().Paths[path::Bitmaps] = folder + "/Bitmaps/";
  // The list is cut to one entry and the three forms are appended, so they sit at indexes 1 to 3.
  // BitmapFileTable gets four entries so that entry i + 1 lines up with form i.
  CurrentData.Project.Files.resize(1);
  BitmapFileTable.assign(4, {});
  const char* const forms[3][3] = {
      {"frmMain", "Main.frm", "Stock Keeper"}, {"frmItems", "Items.frm", "Items"}, {"frmAbout", "About.frm", "About Stock Keeper"}};
  for (int i = 0; i < 3; ++i) {
    ProjectFileRec f;
    f.File.FullPath = folder + "/" + forms[i][1];
    f.ObjectName = forms[i][0];
    f.IsFormLike = -1;
    WriteFile(f.File.FullPath, std::string("VERSION 5.00\r\nBegin VB.Form ") + forms[i][0] + "\r\n   Caption = \"" +
                                   forms[i][2] + "\"\r\nEnd\r\n");
    CurrentData.Project.Files.push_back(f);
    const std::string name = forms[i][1];
    // Drops the last four characters of the file name, so "Main.frm" gives "R_Main.bmp".
    BitmapFileTable[static_cast<size_t>(i + 1)][bmpkind::Runtime].FileName = "R_" + name.substr(0, name.size() - 4) + ".bmp";
    BitmapFileTable[static_cast<size_t>(i + 1)][bmpkind::Runtime].Create = -1;
  }
  p.CodeFileCount = p.FileCount = 3;
  // BMPOpt keeps three kinds for each option, so an option's entry for a kind sits at option·3 +
  // kind.
  CurrentSettings().Output.BMPOpt[bmpopt::Colors * 3 + bmpkind::Runtime] = 4;
  CurrentSettings().Output.BMPOpt[bmpopt::AutoCapture * 3 + bmpkind::Runtime] = -1;
  ScriptedDialogs runner;
  ScopedDialogRunner scoped(&runner);
  // The run dialog is expected during the capture window's work. Its handler presses OK, which
  // goes on to start the script.
  runner.Expect(kRunForm, [](DialogBase& d) {
    Settle(400);
    SaveFramed(&d, "run-dialog");
    d.PressCommand(cmdidx::OK);
  });
  {
    // Lives in its own block, so the window is destroyed before the project and file table are
    // restored.
    frmCapture capture;
    capture.SetSetup("1");
    if (auto* list = ctl<QListWidget>(&capture, "lstWindows")) list->setCurrentRow(0);
    if (auto* box = ctl<QCheckBox>(&capture, "chkMDIChild")) box->show();
    // The label is set by hand to show a captured window's class and caption.
    if (auto* label = ctl<QLabel>(&capture, "lblActiveWindow")) label->setText("ThunderRT6FormDC:\"Stock Keeper\"");
    Settle(400);
    SaveFramed(&capture, "capture-window");
    capture.PressCommand(capturecmd::Done);
  }
  p = keptProject;
  CurrentData.Project.Files = keptFiles;
  BitmapFileTable.clear();
  fs::remove_all(work);
}

// The windows of the IDE driver: the report of an unexpected IDE dialog, the
// VB Control Window and the wait window of the paused design-time capture.
void IDEWindowShots() {
  ScriptedDialogs runner;
  ScopedDialogRunner scoped(&runner);
  CurrentData.Project.Project.File.FullPath = "/home/someone/projects/Stock Keeper/STOCK.MAK";
  IDEState.Action = ideaction::Load;
  IDEState.DialogText = "File not found: HELPERS.BAS";
  runner.Expect(kVBErrorForm, [](DialogBase& d) {
    Settle(400);
    SaveFramed(&d, "vb-error-dialog");
    d.PressCommand(0);
  });
  ShowVBErrorDialog();
  {
    // A plain window rather than a scripted dialog: it is shown, grabbed, hidden, and destroyed
    // when the block ends.
    frmAutoExit exit;
    exit.show();
    Settle(400);
    SaveFramed(&exit, "vb-control-window");
    exit.hide();
  }
  runner.Expect("frmWait", [](DialogBase& d) {
    Settle(400);
    SaveFramed(&d, "capture-wait");
    d.PressCommand(1);
  });
  // The frmWait handler presses command 1, and then WaitForCaptureGo returns.
  WaitForCaptureGo();
  CurrentData.Project.Project.File.FullPath.clear();
  // Resets the IDE state to a default-constructed record, so no action or dialog text carries
  // over.
  IDEState = IDEStateRec();
}

}  // namespace

int main(int argc, char** argv) {
  // The QApplication is created before any widget. With no output folder, the usage line is
  // printed and the exit code is 2.
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: kelm_screenshots <output folder> [framed [project to open in the main window]]\n");
    return 2;
  }
  gOut = QString::fromLocal8Bit(argv[1]);
  // The program front, the service dialogs and the work area are set up before any window is
  // opened.
  platform::SetFront(&platform::ProgramFront());
  RegisterServiceDialogs();
  GetWorkArea();
  // The windows a window manager frames (take.sh runs this under openbox).
  if (argc > 2 && QString(argv[2]) == "framed") {
    GeneralOptionsShots();
    GenerateShots();
    StyleEditorShots();
    ParagraphShots();
    PageLayoutShots();
    TableEditorShots();
    ContentEditorShots();
    EnumerationShots();
    InsertAliasAndJumpShots();
    DocOptionsAndSummaryShots();
    SectionEditorShots();
    UserFieldsShots();
    CodeAnalysisShots();
    BitmapOptionsShots();
    StatusWindowShots();
    CaptureShots();
    IDEWindowShots();
    if (argc > 3) MainWindowShots(argv[3]);
    return 0;
  }

  // The About box, and the same box as the splash screen.
  {
    // The second argument picks the normal box or the splash form. Each widget is deleted right
    // after its picture is saved.
    QWidget* about = CreateAboutBox(nullptr, false);
    about->show();
    Settle();
    Save(about, "about");
    delete about;
    QWidget* splash = CreateAboutBox(nullptr, true);
    splash->show();
    Settle();
    Save(splash, "splash");
    delete splash;
  }

  // Message boxes with their check box.
  {
    int32_t flag = 0, second = 0;
    // Registered before MyMsgBox, which blocks. The handler ticks chkOption and then clicks
    // Cmd(1).
    WhenModalShown("msgbox", [](QWidget* w) {
      if (auto* c = w->findChild<QCheckBox*>("chkOption")) c->setChecked(true);
      if (auto* b = w->findChild<QPushButton*>("Cmd(1)")) b->click();
    });
    MyMsgBox("Generate Needed Bitmaps?", 35, 2, flag, platform::mb::kNo);
    WhenModalShown("msgbox-wrapped", [](QWidget* w) {
      if (auto* b = w->findChild<QPushButton*>("Cmd(0)")) b->click();
    });
    // The message is longer than the box's widest label, so the box has to wrap it.
    MyMsgBox("Templates, projects and the settings file are kept in Windows-1252 text. This message is long on "
             "purpose: it is wider than 59 percent of the screen, so the message box wraps it in a label of the "
             "widest width it allows and keeps its buttons centred underneath.\r\n\r\nA second paragraph follows.",
             68, 1, second, platform::mb::kYes, "Potential Problems -- Continue?");
    // Several wrapped paragraphs and a path longer than a line.
    const std::string paragraph =
        "The project was changed after it was last analysed, and the document would describe the code as it was "
        "then rather than as it is now. Analyse it again before generating, or go on with the data at hand if the "
        "changes do not matter for the document. ";
    WhenModalShown("msgbox-paragraphs", [](QWidget* w) {
      if (auto* b = w->findChild<QPushButton*>("Cmd(0)")) b->click();
    });
    int32_t third = 0;
    // Two paragraphs run together, then a third after a blank line, then a path with a run of 150
    // characters and no spaces, longer than a line.
    MyMsgBox(paragraph + paragraph + "\r\n\r\n" + paragraph + "\r\n\r\n" +
                 "/home/someone/projects/" + std::string(150, 'x') + "/Project1.vbp\r\n\r\nThe last line.",
             49, 2, third, platform::mb::kOK);
  }

  // The error box: Abort, Retry and Ignore in that order.
  {
    // The button is found by its caption "&Ignore" rather than by index.
    WhenModalShown("errorbox", [](QWidget* w) {
      for (auto* b : w->findChildren<QPushButton*>())
        if (b->text() == "&Ignore") b->click();
    });
    platform::MsgBox("\"File not found\", Error Code 53\r\n\r\nHow do you want to handle it?",
                     platform::mb::kAbortRetryIgnore | platform::mb::kDefaultButton2 | platform::mb::kCritical,
                     "Whoops! -- An Unexpected Error has Occurred");
  }

  // The help viewer on a topic and on its index.
  {
    // The help shots go on even when no help file is found. If there is then no viewer window,
    // both pictures are skipped, and CloseHelp still runs.
    HelpAvailable = FindHelpFile();
    if (!HelpAvailable) std::fprintf(stderr, "KELM.HLP not found (set KELM_PROGRAM_FOLDER)\n");
    CurrentSettings().General[gen::PositionHelp] = 0;
    ShowHelp(nullptr, 20400);
    if (QWidget* v = HelpViewerWindow()) {
      v->resize(900, 600);
      Settle();
      Save(v, "help-topic");
      // A partial-key request with "tab" switches the same viewer to its index, and it is saved a
      // second time.
      WinHelp(nullptr, HelpFolder + kHelpFileName, helpcmd::kPartialKey, 0, "tab");
      Settle();
      Save(v, "help-index");
    }
    CloseHelp();
  }

  // A tabbed dialog, on its first tab and after Alt+B.
  {
    // The dialog is on the stack. CheckChangeTab is called directly with the Alt mask and 'B', and
    // the same trailing arguments as the key preview, instead of sending a key event.
    TabbedTestDialog d;
    d.show();
    Settle();
    Save(&d, "tabs");
    int key = 'B';
    CheckChangeTab(&d, d.tabs, key, kAltMask, 0, 0, 0, 6);
    Settle();
    Save(&d, "tabs-borders");
  }
  return 0;
}
