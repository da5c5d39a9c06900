// Stand-in for a compiled Visual Basic program, for run-time bitmaps under X11.
// It reads the ".vbp" in its own folder (the first by name), or, when there is
// none, the one named by KELM_RUNTIME_VBP, and shows each form of the project as a
// window of class "ThunderRT6FormDC" captioned with the form's design caption,
// its client area painted with the pattern of pattern.h. The forms come to the
// front one after the other, every 1.5 s, round and round.
// With KELM_RUNTIME_MODE=mdi the project's MDI form becomes a window of class
// "ThunderRT6MDIForm" whose native child "MDIClient" holds the MDIChild forms
// and names the active one in its property _KELM_MDI_ACTIVE (WINDOW, 32 bits).
// The program ends (status 0) when any of its windows is asked to close, or on
// SIGTERM. It ends with status 2 when the project or a form file cannot be read,
// and with status 1 when it does not run on an X11 display.
#include <QApplication>
#include <QByteArray>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "pattern_paint.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int kDefaultWidth = 320;
constexpr int kDefaultHeight = 240;
constexpr int kFirstStepMs = 500;
constexpr int kStepMs = 1500;
constexpr int kSignalPollMs = 100;
constexpr long kSourcePager = 2;  // _NET_ACTIVE_WINDOW source: a pager, always obeyed
constexpr int kChildOffset = 24;  // cascade of the MDI children, in pixels

const char* const kFormClass = "ThunderRT6FormDC";
const char* const kMDIFormClass = "ThunderRT6MDIForm";
const char* const kMDIClientClass = "MDIClient";

volatile std::sig_atomic_t g_terminate = 0;

struct FormInfo {
  int index = 0;  // place among the project's Form= lines
  QString caption;
  int width = kDefaultWidth;
  int height = kDefaultHeight;
  bool isMDIForm = false;
  bool isMDIChild = false;
};

// Windows-1252 bytes to text: Latin-1 but for the printable characters at 0x80-0x9F.
QString FromWindows1252(const QByteArray& bytes) {
  static const char16_t kHigh[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  QString text;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    text += (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80]) : QChar(b);
  }
  return text;
}

// The text of a quoted property value ("" stands for one quote).
QByteArray Unquote(const QByteArray& value) {
  QByteArray text;
  int i = value.indexOf('"');
  if (i < 0) return text;
  for (++i; i < value.size(); ++i) {
    if (value[i] == '"') {
      if (i + 1 < value.size() && value[i + 1] == '"') {
        text += '"';
        ++i;
      } else {
        break;
      }
    } else {
      text += value[i];
    }
  }
  return text;
}

// Reads the properties of a form file's top-level Begin VB.Form or VB.MDIForm
// block. False when the file cannot be read or has no such block.
bool ReadForm(const QString& path, FormInfo& form) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  bool inForm = false;
  while (!file.atEnd()) {
    const QByteArray line = file.readLine().trimmed();
    const QList<QByteArray> words = line.simplified().split(' ');
    if (!inForm) {
      if (words.size() >= 2 && words[0] == "Begin") {
        const QByteArray type = words[1].toLower();
        if (type != "vb.form" && type != "vb.mdiform") return false;
        inForm = true;
        form.isMDIForm = type == "vb.mdiform";
      }
      continue;
    }
    if (words[0] == "Begin" || words[0] == "End") break;  // the form's own properties come first
    const int eq = line.indexOf('=');
    if (eq < 0) continue;
    const QByteArray name = line.left(eq).trimmed().toLower();
    const QByteArray value = line.mid(eq + 1).trimmed();
    const int number = value.split(' ').first().toInt();
    if (name == "caption") form.caption = FromWindows1252(Unquote(value));
    if (name == "clientwidth" && number > 0) form.width = (number + kTwipsPerPixel / 2) / kTwipsPerPixel;
    if (name == "clientheight" && number > 0) form.height = (number + kTwipsPerPixel / 2) / kTwipsPerPixel;
    if (name == "mdichild") form.isMDIChild = number != 0;
  }
  return inForm;
}

// The project to show: the first ".vbp" beside the program, else KELM_RUNTIME_VBP.
QString FindProject() {
  const QDir own(QCoreApplication::applicationDirPath());
  const QStringList found = own.entryList({"*.vbp"}, QDir::Files, QDir::Name);
  if (!found.isEmpty()) return own.filePath(found.first());
  return qEnvironmentVariable("KELM_RUNTIME_VBP");
}

// The full paths of the project's Form= files, in project order. Empty when the
// project cannot be read.
QStringList ProjectForms(const QString& vbp) {
  QStringList forms;
  QFile file(vbp);
  if (!file.open(QIODevice::ReadOnly)) return forms;
  const QDir folder = QFileInfo(vbp).absoluteDir();
  while (!file.atEnd()) {
    const QByteArray line = file.readLine().trimmed();
    if (!line.toLower().startsWith("form=")) continue;
    QString name = FromWindows1252(line.mid(5).trimmed());
    forms << folder.filePath(name.replace('\\', '/'));
  }
  return forms;
}

Display* XDisplay() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->display() : nullptr;
}

Atom XAtom(const char* name) { return XInternAtom(XDisplay(), name, False); }

// Gives the widget's native window the WM_CLASS class (Qt sets its own at creation).
void SetWindowClass(QWidget* widget, const char* windowClass) {
  std::string name = "runtime_sim";
  std::string cls = windowClass;
  XClassHint hint{name.data(), cls.data()};
  XSetClassHint(XDisplay(), widget->winId(), &hint);
  XFlush(XDisplay());
}

// Captions of native child windows, which Qt does not publish.
void SetChildCaption(QWidget* widget, const QString& caption) {
  const QByteArray latin1 = caption.toLatin1();
  const QByteArray utf8 = caption.toUtf8();
  const Window w = widget->winId();
  XStoreName(XDisplay(), w, latin1.constData());
  for (const char* property : {"_NET_WM_NAME", "_KELM_TEXT"}) {
    XChangeProperty(XDisplay(), w, XAtom(property), XAtom("UTF8_STRING"), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.constData()), static_cast<int>(utf8.size()));
  }
  XFlush(XDisplay());
}

void Activate(QWidget* window) {
  window->raise();
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window->winId();
  event.xclient.message_type = XAtom("_NET_ACTIVE_WINDOW");
  event.xclient.format = 32;
  event.xclient.data.l[0] = kSourcePager;
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(XDisplay(), DefaultRootWindow(XDisplay()), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(XDisplay());
}

void PublishActiveChild(QWidget* client, QWidget* child) {
  const unsigned long id = child->winId();
  XChangeProperty(XDisplay(), client->winId(), XAtom("_KELM_MDI_ACTIVE"), XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&id), 1);
  XFlush(XDisplay());
}

// A form's client area (or the MDI client) painted with the form's pattern; a
// top-level form ends the program when it is asked to close.
class FormWidget : public QWidget {
 public:
  FormWidget(int index, QWidget* parent) : QWidget(parent), index_(index) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    runtime_sim::PaintQuadrants(painter, size(), index_, runtime_sim::PatternColor);
  }
  void closeEvent(QCloseEvent* event) override {
    event->accept();
    QCoreApplication::quit();
  }

 private:
  int index_;
};

// One turn of the cycle: the top-level window to bring to the front and, for an
// MDI child, the child to raise inside its MDI client.
struct Step {
  QWidget* window = nullptr;
  QWidget* child = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
  QApplication app(argc, argv);
  if (XDisplay() == nullptr) {
    std::fprintf(stderr, "runtime_sim: needs an X11 display\n");
    return 1;
  }
  const QString vbp = FindProject();
  const QStringList files = ProjectForms(vbp);
  if (files.isEmpty()) {
    std::fprintf(stderr, "runtime_sim: no forms in project \"%s\"\n", qPrintable(vbp));
    return 2;
  }
  std::vector<FormInfo> forms;
  for (const QString& path : files) {
    FormInfo form;
    form.index = static_cast<int>(forms.size());
    if (!ReadForm(path, form)) {
      std::fprintf(stderr, "runtime_sim: cannot read form \"%s\"\n", qPrintable(path));
      return 2;
    }
    forms.push_back(form);
  }

  const bool mdi = qEnvironmentVariable("KELM_RUNTIME_MODE").compare("mdi", Qt::CaseInsensitive) == 0;
  QWidget* mdiForm = nullptr;
  QWidget* mdiClient = nullptr;
  int mdiIndex = -1;
  for (const FormInfo& form : forms) {
    if (mdi && form.isMDIForm && mdiForm == nullptr) {
      mdiIndex = form.index;
      mdiForm = new FormWidget(form.index, nullptr);
      mdiForm->setWindowTitle(form.caption);
      mdiForm->setFixedSize(form.width, form.height);
      mdiClient = new FormWidget(form.index, mdiForm);
      mdiClient->setGeometry(0, 0, form.width, form.height);
    }
  }
  std::vector<QWidget*> windows;
  std::vector<Step> steps;
  int children = 0;
  for (const FormInfo& form : forms) {
    if (form.index == mdiIndex) {
      windows.push_back(mdiForm);
      steps.push_back({mdiForm, nullptr});
      continue;
    }
    if (mdiClient != nullptr && form.isMDIChild) {
      auto* child = new FormWidget(form.index, mdiClient);
      child->setGeometry(children * kChildOffset, children * kChildOffset, form.width, form.height);
      ++children;
      SetWindowClass(child, kFormClass);
      SetChildCaption(child, form.caption);
      steps.push_back({mdiForm, child});
      continue;
    }
    auto* window = new FormWidget(form.index, nullptr);
    window->setWindowTitle(form.caption);
    window->setFixedSize(form.width, form.height);
    SetWindowClass(window, kFormClass);
    windows.push_back(window);
    steps.push_back({window, nullptr});
  }
  if (mdiForm != nullptr) {
    SetWindowClass(mdiForm, kMDIFormClass);
    SetWindowClass(mdiClient, kMDIClientClass);
    SetChildCaption(mdiClient, QString());
    for (const Step& step : steps) {
      if (step.child != nullptr) PublishActiveChild(mdiClient, step.child);  // the last one is on top
    }
  }
  for (QWidget* window : windows) window->show();

  std::size_t next = 0;
  QTimer cycle;
  QObject::connect(&cycle, &QTimer::timeout, [&] {
    const Step& step = steps[next];
    next = (next + 1) % steps.size();
    if (step.child != nullptr) {
      step.child->raise();
      PublishActiveChild(mdiClient, step.child);
    }
    Activate(step.window);
    cycle.start(kStepMs);
  });
  cycle.start(kFirstStepMs);

  std::signal(SIGTERM, [](int) { g_terminate = 1; });
  QTimer signalPoll;
  QObject::connect(&signalPoll, &QTimer::timeout, [] {
    if (g_terminate) QCoreApplication::quit();
  });
  signalPoll.start(kSignalPollMs);

  const int status = app.exec();
  for (QWidget* window : windows) delete window;
  return status;
}
