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
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "app/about.h"
#include "app/dialog_base.h"
#include "app/help.h"
#include "app/msgbox.h"
#include "app/options_dialog.h"
#include "app/services.h"
#include "core/shell.h"
#include "app/tabstrip.h"
#include "app/winpos.h"
#include "platform/qt_front.h"

using namespace kelm;

namespace {

QString gOut;

void Settle(int ms = 300) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void Save(QWidget* w, const char* name) {
  QString file = gOut + "/" + name + ".png";
  bool ok = w->grab().save(file);
  std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(file));
}

// Saves the message box once it shows, then presses one of its buttons.
void WhenModalShown(const char* name, std::function<void(QWidget*)> after) {
  auto* timer = new QTimer();
  timer->setInterval(50);
  QObject::connect(timer, &QTimer::timeout, [=] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    Settle();
    Save(w, name);
    after(w);
  });
  timer->start();
}

// A tabbed dialog as the editors build them, for looking at the strip.
class TabbedTestDialog : public QDialog {
 public:
  TabbedTestDialog() {
    setWindowTitle("Paragraph");
    setFixedSize(TwipsToPixelsX(7200), TwipsToPixelsY(4800));
    const char* const captions[5] = {"Spacing", "Pagination", "Borders", "Shading", "Tabs"};
    for (int i = 0; i < 5; ++i) {
      auto* f = new QFrame(this);
      f->setObjectName(QString("fraTab(%1)").arg(i));
      f->resize(TwipsToPixelsX(6900), TwipsToPixelsY(3300));
      auto* g = new QGroupBox(QString(captions[i]) + " settings", f);
      g->setGeometry(10, 6, f->width() - 20, f->height() - 12);
      auto* l = new QLabel("&Before:", g);
      l->move(16, 30);
      auto* s = new QSpinBox(g);
      s->move(110, 26);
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
      b->setGeometry(width() - (3 - i) * 95 - 10, height() - 36, 88, 28);
    }
    InitTabStruct(this, tabs, "Spacing|Pagination|Borders|Shading|Tabs", 6);
    InstallKeyPreview(this, [this](int& key, int shift) { CheckChangeTab(this, tabs, key, shift, 0, 0, 0, 6); });
  }
  TabStruct tabs;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    DrawTabs(this, tabs, &p);
  }

 private:
  QSpinBox* spin_[5] = {};
};

// General Options on each of its tabs, with its window frame when a window
// manager draws one (the screen is grabbed where the frame is).
void GeneralOptionsShots() {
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
      Settle(tab == 0 ? 1500 : 400);  // the folder list reads its folders in the background
      const QRect frame = d.frameGeometry();
      const QPixmap shot = d.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
      const QString file = gOut + "/" + names[tab] + ".png";
      std::printf("%s %s\n", shot.save(file) ? "saved" : "FAILED", qPrintable(file));
    }
    d.PressCommand(cmdidx::Cancel);
  });
  ShowGenOpt(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: kelm_screenshots <output folder> [framed]\n");
    return 2;
  }
  gOut = QString::fromLocal8Bit(argv[1]);
  platform::SetFront(&platform::ProgramFront());
  RegisterServiceDialogs();
  GetWorkArea();
  // The dialogs a window manager frames (take.sh runs this under openbox).
  if (argc > 2 && QString(argv[2]) == "framed") {
    GeneralOptionsShots();
    return 0;
  }

  // The About box, and the same box as the splash screen.
  {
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
    WhenModalShown("msgbox", [](QWidget* w) {
      if (auto* c = w->findChild<QCheckBox*>("chkOption")) c->setChecked(true);
      if (auto* b = w->findChild<QPushButton*>("Cmd(1)")) b->click();
    });
    MyMsgBox("Generate Needed Bitmaps?", 35, 2, flag, platform::mb::kNo);
    WhenModalShown("msgbox-wrapped", [](QWidget* w) {
      if (auto* b = w->findChild<QPushButton*>("Cmd(0)")) b->click();
    });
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
    MyMsgBox(paragraph + paragraph + "\r\n\r\n" + paragraph + "\r\n\r\n" +
                 "/home/someone/projects/" + std::string(150, 'x') + "/Project1.vbp\r\n\r\nThe last line.",
             49, 2, third, platform::mb::kOK);
  }

  // The error box: Abort, Retry and Ignore in that order.
  {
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
    HelpAvailable = FindHelpFile();
    if (!HelpAvailable) std::fprintf(stderr, "KELM.HLP not found (set KELM_PROGRAM_FOLDER)\n");
    CurrentSettings().General[gen::PositionHelp] = 0;
    ShowHelp(nullptr, 20400);
    if (QWidget* v = HelpViewerWindow()) {
      v->resize(900, 600);
      Settle();
      Save(v, "help-topic");
      WinHelp(nullptr, HelpFolder + kHelpFileName, helpcmd::kPartialKey, 0, "tab");
      Settle();
      Save(v, "help-index");
    }
    CloseHelp();
  }

  // A tabbed dialog, on its first tab and after Alt+B.
  {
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
