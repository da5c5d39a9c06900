// The file dialog on screen: a request whose file must exist (a locate) refuses a
// name that is not there; a save that prompts before overwriting takes a new name;
// folders and names in letters 1252 lacks come and go as the file system's bytes.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "app/filechooser.h"
#include "platform/paths.h"

using namespace kelm;

namespace {

// Runs action once a modal window that passes the test is shown (giving up after
// maxMs when not 0).
void WhenModal(std::function<bool(QWidget*)> test, std::function<void(QWidget*)> action, int maxMs = 0) {
  auto* timer = new QTimer();
  timer->setInterval(10);
  auto* waited = new int(0);
  QObject::connect(timer, &QTimer::destroyed, [waited] { delete waited; });
  QObject::connect(timer, &QTimer::timeout, [timer, test, action, maxMs, waited] {
    *waited += 10;
    if (maxMs > 0 && *waited > maxMs) {
      timer->stop();
      timer->deleteLater();
      return;
    }
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible() || !test(w)) return;
    timer->stop();
    timer->deleteLater();
    action(w);
  });
  timer->start();
}

bool IsFileDialog(QWidget* w) { return w->objectName() == "dlgFile"; }
bool IsNotice(QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; }

// Types a file name into the dialog and presses Enter, as a user would; true
// when the dialog refused the name and stays open (a notice it shows is closed).
bool TypeAndEnter(QWidget* dialog, const QString& name) {
  WhenModal(IsNotice, [](QWidget* notice) { notice->close(); }, 2000);
  auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
  dialog->activateWindow();
  if (!QTest::qWaitForWindowActive(dialog)) qWarning("the file dialog is not active: typing may not reach it");
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, name);
  QTest::keyClick(edit, Qt::Key_Return);
  return dialog->isVisible();
}

platform::Question SaveRequest(const QString& folder, int flags) {
  platform::Question q;
  q.kind = platform::QuestionKind::FileDialog;
  q.title = "Please locate the reserved words list file";
  q.defaultText = "ResWords.lst";
  q.extra["action"] = "2";
  q.extra["flags"] = std::to_string(flags);
  q.extra["filter"] = "List Files (*.lst)|*.lst";
  q.extra["initDir"] = platform::PathFromQString(folder);
  return q;
}

}  // namespace

class FileDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void aLocateRefusesAMissingFile() {
    QTemporaryDir dir;
    QFile existing(dir.filePath("ResWords.lst"));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    bool refusedMissing = false;
    WhenModal(IsFileDialog, [&](QWidget* dialog) {
      refusedMissing = TypeAndEnter(dialog, "missing.lst");
      TypeAndEnter(dialog, "ResWords.lst");
    });
    platform::Answer a = ShowCommonDialog(SaveRequest(dir.path(), cdl::kHideReadOnly | cdl::kFileMustExist));
    QVERIFY(refusedMissing);
    QCOMPARE(a.button, platform::mb::kOK);
    QCOMPARE(QString::fromStdString(a.text), dir.filePath("ResWords.lst"));
  }

  void aSaveThatPromptsBeforeOverwritingTakesANewName() {
    QTemporaryDir dir;
    bool refused = true;
    WhenModal(IsFileDialog, [&](QWidget* dialog) { refused = TypeAndEnter(dialog, "New.kmd"); });
    platform::Answer a = ShowCommonDialog(
        SaveRequest(dir.path(), cdl::kHideReadOnly | cdl::kFileMustExist | cdl::kOverwritePrompt));
    QVERIFY(!refused);
    QCOMPARE(a.button, platform::mb::kOK);
    QCOMPARE(QString::fromStdString(a.text), dir.filePath("New.kmd"));
  }

  void aFolderAndANameInAnyLettersAreTheFileSystemsBytes() {
    QTemporaryDir dir;
    // "Проекты/Łódź"
    const QString folder = dir.filePath(QString::fromUtf8("\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82\xD1\x8B"));
    QVERIFY(QDir().mkpath(folder));
    const QString name = QString::fromUtf8("\xC5\x81\xC3\xB3\x64\xC5\xBA.lst");
    QString shownFolder;
    WhenModal(IsFileDialog, [&](QWidget* dialog) {
      shownFolder = qobject_cast<QFileDialog*>(dialog)->directory().absolutePath();
      // Key clicks type ASCII only: the name is put into the box, then Enter.
      auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
      edit->setText(name);
      QTest::keyClick(edit, Qt::Key_Return);
    });
    platform::Question q = SaveRequest(folder, cdl::kHideReadOnly | cdl::kFileMustExist | cdl::kOverwritePrompt);
    platform::Answer a = ShowCommonDialog(q);
    QCOMPARE(shownFolder, folder);
    QCOMPARE(a.button, platform::mb::kOK);
    QCOMPARE(QByteArray::fromStdString(a.text), QFile::encodeName(folder + "/" + name));
  }
};

QTEST_MAIN(FileDialogTest)
#include "filechooser_qtest.moc"
