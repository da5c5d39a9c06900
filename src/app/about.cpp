#include "app/about.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>

#include "app/help.h"
#include "app/services.h"
#include "core/shell.h"
#include "app/winpos.h"
#include "platform/cp1252.h"
#include "platform/system.h"

namespace kelm {

const char* const kAboutNotice1 =
    "Writes the documentation of Visual Basic 3 to 6 projects, as an RTF document or as Windows Help sources.";
const char* const kAboutNotice2 = "What goes into every document, and how it looks, is set by an editable template.";

namespace {

constexpr int kAboutHelpContext = 26300;

// The product picture: a page of text with a pen across it.
QPixmap ProductPicture(int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = size / 64.0;
  p.setPen(QPen(QColor(40, 40, 90), 1.5 * s));
  p.setBrush(QColor(250, 250, 240));
  p.drawRect(QRectF(10 * s, 4 * s, 38 * s, 52 * s));
  p.setPen(QPen(QColor(90, 90, 140), 2 * s));
  for (int i = 0; i < 6; ++i) p.drawLine(QPointF(16 * s, (14 + 7 * i) * s), QPointF((i == 5 ? 30 : 42) * s, (14 + 7 * i) * s));
  QPainterPath pen;
  pen.moveTo(60 * s, 6 * s);
  pen.lineTo(30 * s, 50 * s);
  pen.lineTo(28 * s, 58 * s);
  pen.lineTo(35 * s, 53 * s);
  pen.lineTo(63 * s, 10 * s);
  pen.closeSubpath();
  p.setPen(QPen(QColor(60, 30, 10), 1 * s));
  p.setBrush(QColor(170, 40, 30));
  p.drawPath(pen);
  return pm;
}

class frmAboutBox : public QDialog {
 public:
  frmAboutBox(QWidget* parent, bool splash)
      : QDialog(parent, splash ? Qt::SplashScreen
                               : Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                     Qt::MSWindowsFixedSizeDialogHint),
        splash_(splash) {
    setObjectName("frmAboutBox");
    setWindowTitle(QString("About ") + kProductTitle);
    auto X = [](int t) { return TwipsToPixelsX(t); };
    auto Y = [](int t) { return TwipsToPixelsY(t); };
    setFixedSize(X(6000), Y(2880));
    auto* picture = new QLabel(this);
    picture->setObjectName("Picture1");
    picture->setGeometry(X(240), Y(240), X(960), Y(960));
    picture->setPixmap(ProductPicture(X(960)));
    appName_ = new QLabel(this);
    appName_->setObjectName("AppName(0)");
    QFont big = font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    appName_->setFont(big);
    appName_->setGeometry(X(1440), Y(240), X(4320), Y(540));
    msg_ = new QLabel(this);
    msg_->setObjectName("Msg");
    msg_->setWordWrap(true);
    msg_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    msg_->setGeometry(X(1440), Y(900), X(4320), Y(1080));
    ok_ = new QPushButton("OK", this);
    ok_->setObjectName("OKButton");
    ok_->setDefault(true);
    ok_->setGeometry(X(1440), Y(2160), X(1215), Y(405));
    connect(ok_, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    // Load.
    appName_->setText(QString(kProductTitle) + kVersionText);
    msg_->setText(kAboutNotice1);
    setWindowState(Qt::WindowNoState);
    CenterFormOnScreen(this);
    if (splash_) ok_->hide();
  }

  void OKButton_Click() {
    if (msg_->text() == kAboutNotice1) msg_->setText(kAboutNotice2);
    else close();
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QDialog::paintEvent(e);
    // The build date at the bottom right.
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    const QString date = kBuildDate;
    const QFontMetrics fm(font());
    const int right = width() - TwipsToPixelsX(70);
    const int bottom = height() - TwipsToPixelsY(60);
    p.drawText(right - fm.horizontalAdvance(date), bottom - fm.descent(), date);
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_F1) {
      ShowHelp(this, kAboutHelpContext);
      return;
    }
    if (splash_ && e->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(e);
  }
  void reject() override {
    if (!splash_) QDialog::reject();
  }

 private:
  bool splash_;
  QLabel* appName_ = nullptr;
  QLabel* msg_ = nullptr;
  QPushButton* ok_ = nullptr;
};

QPointer<QWidget>& Splash() {
  static QPointer<QWidget> splash;
  return splash;
}

}  // namespace

QWidget* CreateAboutBox(QWidget* parent, bool splash) { return new frmAboutBox(parent, splash); }

void ShowAboutBox(QWidget* parent) {
  frmAboutBox box(parent, false);
  box.exec();
}

void ShowSplash() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || Splash()) return;
  QWidget* box = CreateAboutBox(nullptr, true);
  Splash() = box;
  box->show();
  box->repaint();
  platform::PumpEvents();
}

void CloseSplash() { delete Splash().data(); }

QWidget* SplashWindow() { return Splash().data(); }

}  // namespace kelm
