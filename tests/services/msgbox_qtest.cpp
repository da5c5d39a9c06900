// frmMsgBox on screen: captions, icon, check box, Esc, the close box and the
// layout, with every line of a wrapped message shown; the platform's input box
// for text and for a path; a path in a message shown whole by every box.
#include <QApplication>
#include <QCheckBox>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <functional>

#include "app/msgbox.h"
#include "platform/message_text.h"
#include "platform/qt_front.h"
#include "platform/screen.h"
#include "platform/sound.h"

using namespace kelm;
namespace mb = kelm::platform::mb;

namespace {

// Runs action on the message box once it is shown modally.
void WhenShown(std::function<void(QWidget*)> action) {
  // Runs frmMsgBox and the platform's message and input boxes on screen and checks what they show
  // and answer. Each test arms a polling timer with WhenShown or WhenPlatformBoxShown before
  // making the blocking call. The timer fires inside the box's own modal loop, finds the visible
  // box, reads or sets its widgets and dismisses it, and the test checks the answer once the call
  // returns. Ask builds a MyMessage question, Cmd finds a button by object name, and InkOf counts
  // the text lines actually drawn in a label. initTestCase fixes the simulated screen that the
  // width checks depend on.
  auto* timer = new QTimer();
  timer->setInterval(10);
  // The timer has no parent, so the lambda stops it and hands it to deleteLater itself. Until a
  // visible frmMsgBox is the active modal widget, each tick returns and tries again 10 ms later.
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || w->objectName() != "frmMsgBox" || !w->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    action(w);
  });
  timer->start();
}

// Runs action on the platform's box of type Box once it is shown modally.
template <class Box>
void WhenPlatformBoxShown(std::function<void(Box*)> action) {
  auto* timer = new QTimer();
  timer->setInterval(10);
  // Same polling as WhenShown, but here the modal widget qualifies by its type rather than by its
  // object name.
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    auto* box = qobject_cast<Box*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    action(box);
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

// Buttons are looked up by the names "Cmd(0)", "Cmd(1)" and so on; findChild gives null when no
// button has that name.
QPushButton* Cmd(QWidget* w, int i) { return w->findChild<QPushButton*>(QString("Cmd(%1)").arg(i)); }

// The rows of a picture of the label that hold text, as bands of consecutive rows.
struct Ink {
  int bands = 0;
  int lastRow = -1;
};
// A row counts as ink when any of its pixels has a lightness within 60 of the text colour's. Each
// run of such rows starts a new band, and lastRow records the lowest inked row, staying -1 for a
// blank picture.
Ink InkOf(QWidget* label) {
  const QImage image = label->grab().toImage();
  const QColor text = label->palette().color(QPalette::WindowText);
  Ink ink;
  bool inBand = false;
  for (int y = 0; y < image.height(); ++y) {
    bool row = false;
    for (int x = 0; x < image.width() && !row; ++x) {
      const QColor c = image.pixelColor(x, y);
      row = std::abs(c.lightness() - text.lightness()) < 60;
    }
    if (row && !inBand) ++ink.bands;
    if (row) ink.lastRow = y;
    inBand = row;
  }
  return ink;
}

}  // namespace

class MsgBoxDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // The longTextWrapsWithinTheScreenLimit check rests on these numbers: 15360 divided by 15 is
  // 1024.
  void initTestCase() { platform::SetScreenForTests({0, 0, 15360, 11040}, 15360, 11520, 15); }

  void yesNoCancelWithQuestionIconAndTickedBox() {
    QStringList captions;
    bool iconShown = false, checkFits = false;
    WhenShown([&](QWidget* w) {
      // A hidden button is recorded as "-", so the list always has three entries and shows which
      // places are in use.
      for (int i = 0; i < 3; ++i) captions << (Cmd(w, i)->isVisible() ? Cmd(w, i)->text() : QString("-"));
      iconShown = w->findChild<QLabel*>("MBIcon(0)")->isVisible();
      auto* chk = w->findChild<QCheckBox*>("chkOption");
      // The check box fits when its left edge plus its preferred width does not pass the box's
      // width.
      checkFits = chk->isVisible() && chk->x() + chk->sizeHint().width() <= w->width();
      chk->setChecked(true);
      Cmd(w, 0)->click();
    });
    // Style 35 shows Yes, No and Cancel with the icon; the first button answers Yes, and the
    // ticked box is reported in checked.
    platform::Answer a = ShowMsgBoxDialog(Ask("Generate Needed Bitmaps?", 35, "Don't show me this message again"));
    QCOMPARE(captions, QStringList({"&Yes", "&No", "Cancel"}));
    QVERIFY(iconShown);
    QVERIFY(checkFits);
    QCOMPARE(a.button, mb::kYes);
    QVERIFY(a.checked);
    // A button click does not set the "closed" extra that the close box sets in
    // closeBoxAnswersNoForYesNo.
    QVERIFY(!a.extra.count("closed"));
    QCOMPARE(QString::fromStdString(platform::LastSystemSound()), QString("SystemQuestion"));
  }

  void escapePressesCancel() {
    // Esc answers Cancel and, unlike the close box, is not flagged as closed.
    WhenShown([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    platform::Answer a = ShowMsgBoxDialog(Ask("The parent VB project cannot be found.", 49, "x"));
    QCOMPARE(a.button, mb::kCancel);
    QVERIFY(!a.extra.count("closed"));
  }

  void closeBoxAnswersNoForYesNo() {
    // Closing the window of a Yes/No box answers No and adds the "closed" extra, which tells it
    // apart from a click on No.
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
    // A defaultAnswer of 7 makes the second button the default and gives it focus; that button
    // answers No.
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
    // The 400 letters contain no blank. The label wraps, and the box takes its width limit: 0.59
    // of 15360, divided by 15, is 604 pixels after rounding.
    ShowMsgBoxDialog(Ask(std::string(400, 'W'), 64, "x"));
    QVERIFY(wraps);
    QCOMPARE(width, static_cast<int>(std::lround(0.59 * 15360 / 15)));
  }

  // Several paragraphs, each wider than the box: the label is as high as the
  // wrapped text, and the last line is drawn above the buttons.
  void everyParagraphOfAWrappedMessageIsShown() {
    std::string paragraph =
        "The project was changed after it was last analysed, and the document would describe the code as it "
        "was then rather than as it is now; analyse it again before generating. ";
    // Three copies of the sentence make each paragraph wider than the box.
    paragraph += paragraph + paragraph;
    const std::string message =
        paragraph + "\r\n\r\n" + paragraph + "\r\n\r\n" + paragraph + "\r\n\r\n" + paragraph + "LAST";
    int labelHeight = 0, labelBottom = 0, buttonTop = 0, needed = 0;
    Ink ink;
    WhenShown([&](QWidget* w) {
      auto* label = w->findChild<QLabel*>("lblMsg");
      labelHeight = label->height();
      labelBottom = label->geometry().bottom();
      buttonTop = Cmd(w, 0)->y();
      // needed is the height the wrapped text takes at the label's width, measured in a very tall
      // rectangle so that height does not cut it short.
      needed = QFontMetrics(label->font())
                   .boundingRect(QRect(0, 0, label->width(), 100000), Qt::TextWordWrap, label->text())
                   .height();
      ink = InkOf(label);
      Cmd(w, 0)->click();
    });
    ShowMsgBoxDialog(Ask(message, 49, "x"));
    QVERIFY2(labelHeight >= needed, qPrintable(QString("label %1, text %2").arg(labelHeight).arg(needed)));
    QVERIFY(buttonTop > labelBottom);
    // The last inked row must lie within two line spacings of the needed height, so the final line
    // ending in "LAST" is drawn and not clipped.
    QVERIFY2(ink.lastRow >= needed - 2 * QFontMetrics(QApplication::font()).lineSpacing(),
             qPrintable(QString("last text row %1 of %2").arg(ink.lastRow).arg(needed)));
  }

  // A long path without blanks wraps anywhere instead of running out of the box.
  void aLongUnbrokenPathWrapsAnywhere() {
    const std::string path = "/home/someone/projects/" + std::string(200, 'y') + "/Project1.vbp";
    int lines = 0;
    Ink ink;
    WhenShown([&](QWidget* w) {
      auto* label = w->findChild<QLabel*>("lblMsg");
      const QFontMetrics fm(label->font());
      // The text's one-line width divided by the label's width, rounded up, is the fewest lines it
      // can need; with over 200 letters in one word, this comes to at least 3.
      lines = (fm.horizontalAdvance(label->text()) + label->width() - 1) / label->width();
      ink = InkOf(label);
      Cmd(w, 0)->click();
    });
    ShowMsgBoxDialog(Ask(path, 48, "x"));
    QVERIFY(lines >= 3);
    // Each drawn line forms its own band, so fewer bands than lines means part of the path was not
    // drawn.
    QVERIFY2(ink.bands >= lines, qPrintable(QString("%1 lines drawn of %2").arg(ink.bands).arg(lines)));
  }

  // The platform box (mode 0, the error box) shows its buttons in the order of
  // their set, and each answers its own code.
  void thePlatformBoxShowsItsButtonsInTheOrderOfTheSet_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("abort retry ignore") << (mb::kAbortRetryIgnore | mb::kDefaultButton2 | mb::kCritical)
                                        << QStringList({"Abort", "Retry", "Ignore"});
    QTest::newRow("yes no cancel") << (mb::kYesNoCancel | mb::kQuestion) << QStringList({"Yes", "No", "Cancel"});
    QTest::newRow("retry cancel") << mb::kRetryCancel << QStringList({"Retry", "Cancel"});
  }
  void thePlatformBoxShowsItsButtonsInTheOrderOfTheSet() {
    QFETCH(int, style);
    QFETCH(QStringList, captions);
    QStringList shown;
    WhenPlatformBoxShown<QMessageBox>([&](QMessageBox* box) {
      QList<QAbstractButton*> buttons = box->buttons();
      // Buttons are sorted by their screen x so the captions read left to right whatever order
      // buttons() returns, and the shortcut marker & is removed before comparing.
      std::sort(buttons.begin(), buttons.end(),
                [](QAbstractButton* a, QAbstractButton* b) { return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x(); });
      for (QAbstractButton* b : buttons) shown << b->text().remove('&');
      buttons.last()->click();
    });
    platform::Question q;
    q.kind = platform::QuestionKind::Message;
    q.title = "Whoops!";
    q.text = "Something happened.";
    q.style = style;
    const int answer = platform::ProgramFront().Ask(q).button;
    QCOMPARE(shown, captions);
    // The low three bits of the style select the button set. The rightmost button, clicked above,
    // is Ignore for Abort/Retry/Ignore and Cancel for the other two rows.
    const int lastAnswer = (style & 7) == mb::kAbortRetryIgnore ? mb::kIgnore : mb::kCancel;
    QCOMPARE(answer, lastAnswer);
  }

  // The input box takes and answers 1252 text, or, asked for a path, the file
  // system's name (UTF-8) with letters 1252 lacks.
  void theInputBoxAnswersTextOrAPath_data() {
    QTest::addColumn<bool>("path");
    QTest::addColumn<QByteArray>("proposed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("answer");
    // In the text row, the proposal is given as 1252 bytes and shown converted, and the typed text
    // comes back as 1252 bytes. In the path row, the UTF-8 bytes pass unchanged both ways.
    QTest::newRow("text") << false << QByteArray("Caf\xE9") << QString::fromUtf8("Caf\xC3\xA9")
                          << QString::fromUtf8("Cr\xC3\xA8me") << QByteArray("Cr\xE8me");
    QTest::newRow("path") << true << QByteArray("/Caf\xC3\xA9.ini") << QString::fromUtf8("/Caf\xC3\xA9.ini")
                          << QString::fromUtf8("/\xD0\x9F\xD1\x80.ini") << QByteArray("/\xD0\x9F\xD1\x80.ini");
  }
  void theInputBoxAnswersTextOrAPath() {
    QFETCH(bool, path);
    QFETCH(QByteArray, proposed);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(QByteArray, answer);
    QString proposedShown;
    WhenPlatformBoxShown<QInputDialog>([&](QInputDialog* box) {
      proposedShown = box->textValue();
      box->setTextValue(typed);
      box->accept();
    });
    platform::Question q;
    q.kind = platform::QuestionKind::Input;
    q.title = "Whoops!";
    q.text = "Enter a name";
    q.defaultText = proposed.toStdString();
    // The kPathInput extra switches the input box from 1252 conversion to passing the file
    // system's UTF-8 unchanged.
    if (path) q.extra[platform::kPathInput] = "1";
    const platform::Answer a = platform::ProgramFront().Ask(q);
    QCOMPARE(proposedShown, shown);
    QCOMPARE(a.button, mb::kOK);
    QCOMPARE(QByteArray::fromStdString(a.text), answer);
  }

  // A path in a message is shown whole, letters 1252 lacks and all, by the
  // program's box, the platform box and the input box alike.
  void everyBoxShowsAPathInItsMessageWhole_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("program's box") << static_cast<int>(platform::QuestionKind::MyMessage);
    QTest::newRow("platform box") << static_cast<int>(platform::QuestionKind::Message);
    QTest::newRow("input box") << static_cast<int>(platform::QuestionKind::Input);
  }
  void everyBoxShowsAPathInItsMessageWhole() {
    QFETCH(int, kind);
    // "/home/u/Проекты/Łódź 文档/Kelm/Docs"
    const std::string folder =
        "/home/u/\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82\xD1\x8B/\xC5\x81\xC3\xB3\x64\xC5\xBA "
        "\xE6\x96\x87\xE6\xA1\xA3/Kelm/Docs";
    // The folder passes through PathInMessage, yet every box must show exactly the folder's UTF-8
    // text followed by the rest of the message.
    platform::Question q = Ask(platform::PathInMessage(folder) + " does not exist; attempt to create it?",
                               mb::kYesNo | mb::kQuestion, "");
    q.kind = static_cast<platform::QuestionKind>(kind);
    QString shown;
    // Only the shown text is compared, so each kind is simply dismissed in its own way: a button
    // for the two message boxes and reject for the input box.
    if (q.kind == platform::QuestionKind::MyMessage) {
      WhenShown([&](QWidget* w) {
        shown = w->findChild<QLabel*>("lblMsg")->text();
        Cmd(w, 0)->click();
      });
      ShowMsgBoxDialog(q);
    } else if (q.kind == platform::QuestionKind::Message) {
      WhenPlatformBoxShown<QMessageBox>([&](QMessageBox* box) {
        shown = box->text();
        box->buttons().first()->click();
      });
      platform::ProgramFront().Ask(q);
    } else {
      WhenPlatformBoxShown<QInputDialog>([&](QInputDialog* box) {
        shown = box->labelText();
        box->reject();
      });
      platform::ProgramFront().Ask(q);
    }
    QCOMPARE(shown, QString::fromUtf8(folder.c_str()) + " does not exist; attempt to create it?");
  }
};

// QTEST_MAIN supplies main: it creates the QApplication the widgets need and runs each private
// slot in turn, with initTestCase first.
QTEST_MAIN(MsgBoxDialogTest)
#include "msgbox_qtest.moc"
