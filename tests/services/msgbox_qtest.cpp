// frmMsgBox on screen: captions, icon, check box, Esc, the close box and the layout.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "app/msgbox.h"
#include "platform/screen.h"
#include "platform/sound.h"

using namespace kelm;
namespace mb = kelm::platform::mb;

namespace {

// Runs action on the message box once it is shown modally.
void WhenShown(std::function<void(QWidget*)> action) {
  auto* timer = new QTimer();
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || w->objectName() != "frmMsgBox" || !w->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    action(w);
  });
  timer->start();
}

platform::Question Ask(const std::string& text, int style, const std::string& check) {
  platform::Question q;
  q.kind = platform::QuestionKind::MyMessage;
  q.title = "VB Scrivane";
  q.text = text;
  q.style = style;
  q.checkText = check;
  return q;
}

QPushButton* Cmd(QWidget* w, int i) { return w->findChild<QPushButton*>(QString("Cmd(%1)").arg(i)); }

}  // namespace

class MsgBoxDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { platform::SetScreenForTests({0, 0, 15360, 11040}, 15360, 11520, 15); }

  void yesNoCancelWithQuestionIconAndTickedBox() {
    QStringList captions;
    bool iconShown = false, checkFits = false;
    WhenShown([&](QWidget* w) {
      for (int i = 0; i < 3; ++i) captions << (Cmd(w, i)->isVisible() ? Cmd(w, i)->text() : QString("-"));
      iconShown = w->findChild<QLabel*>("MBIcon(0)")->isVisible();
      auto* chk = w->findChild<QCheckBox*>("chkOption");
      checkFits = chk->isVisible() && chk->x() + chk->sizeHint().width() <= w->width();
      chk->setChecked(true);
      Cmd(w, 0)->click();
    });
    platform::Answer a = ShowMsgBoxDialog(Ask("Generate Needed Bitmaps?", 35, "Don't show me this message again"));
    QCOMPARE(captions, QStringList({"&Yes", "&No", "Cancel"}));
    QVERIFY(iconShown);
    QVERIFY(checkFits);
    QCOMPARE(a.button, mb::kYes);
    QVERIFY(a.checked);
    QVERIFY(!a.extra.count("closed"));
    QCOMPARE(QString::fromStdString(platform::LastSystemSound()), QString("SystemQuestion"));
  }

  void escapePressesCancel() {
    WhenShown([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    platform::Answer a = ShowMsgBoxDialog(Ask("The parent VB project cannot be found.", 49, "x"));
    QCOMPARE(a.button, mb::kCancel);
    QVERIFY(!a.extra.count("closed"));
  }

  void closeBoxAnswersNoForYesNo() {
    WhenShown([](QWidget* w) { w->close(); });
    platform::Answer a = ShowMsgBoxDialog(Ask("Remove this entry from list", 36, "x"));
    QCOMPARE(a.button, mb::kNo);
    QVERIFY(a.extra.count("closed"));
  }

  void focusIsOnTheDefaultAnswer() {
    QString focused;
    WhenShown([&](QWidget* w) {
      focused = w->focusWidget() ? w->focusWidget()->objectName() : QString();
      QVERIFY(Cmd(w, 1)->isDefault());
      Cmd(w, 1)->click();
    });
    platform::Question q = Ask("Generate Needed Bitmaps?", 35, "x");
    q.extra["defaultAnswer"] = "7";
    QCOMPARE(ShowMsgBoxDialog(q).button, mb::kNo);
    QCOMPARE(focused, QString("Cmd(1)"));
  }

  void longTextWrapsWithinTheScreenLimit() {
    int width = 0;
    bool wraps = false;
    WhenShown([&](QWidget* w) {
      width = w->width();
      wraps = w->findChild<QLabel*>("lblMsg")->wordWrap();
      Cmd(w, 0)->click();
    });
    ShowMsgBoxDialog(Ask(std::string(400, 'W'), 64, "x"));
    QVERIFY(wraps);
    QCOMPARE(width, static_cast<int>(std::lround(0.59 * 15360 / 15)));
  }
};

QTEST_MAIN(MsgBoxDialogTest)
#include "msgbox_qtest.moc"
