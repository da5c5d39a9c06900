#include "platform/sound.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "platform/paths.h"

namespace kelm::platform {
namespace {

std::string& Last() {
  static std::string last;
  return last;
}

// The sound names of the desktop's sound themes for the aliases.
const char* SoundName(const std::string& alias) {
  if (alias == "SystemHand") return "dialog-error";
  if (alias == "SystemQuestion") return "dialog-question";
  if (alias == "SystemExclamation") return "dialog-warning";
  if (alias == "SystemAsterisk") return "dialog-information";
  return nullptr;
}

QString FindSoundFile(const QString& name) {
  for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
    const QDir sounds(data + "/sounds");
    for (const QString& theme : sounds.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
      for (const char* ext : {".oga", ".ogg", ".wav"}) {
        const QString file = sounds.filePath(theme + "/stereo/" + name + ext);
        if (QFileInfo(file).isFile()) return file;
      }
    }
  }
  return {};
}

}  // namespace

SoundCommand SystemSoundCommand(const std::string& alias) {
  SoundCommand c;
  const char* name = SoundName(alias);
  if (!name) return c;
  const QString file = FindSoundFile(QString::fromLatin1(name));
  if (file.isEmpty()) return c;
  struct Player {
    const char* program;
    const char* option;  // before the file ("" none)
  };
  for (const Player& p : {Player{"paplay", ""}, Player{"pw-play", ""}, Player{"canberra-gtk-play", "-f"}}) {
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(p.program));
    if (program.isEmpty()) continue;
    c.program = PathFromQString(program);
    if (*p.option) c.arguments.push_back(p.option);
    c.arguments.push_back(PathFromQString(file));
    return c;
  }
  return c;
}

void PlaySystemSound(const std::string& alias) {
  Last() = alias;
  const SoundCommand c = SystemSoundCommand(alias);
  if (!c.program.empty()) {
    QStringList arguments;
    for (const std::string& a : c.arguments) arguments << PathToQString(a);
    if (QProcess::startDetached(PathToQString(c.program), arguments)) return;
  }
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
}

const std::string& LastSystemSound() { return Last(); }

}  // namespace kelm::platform
