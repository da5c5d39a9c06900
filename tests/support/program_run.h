// Running the real program from a test.
#pragma once
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace kelm::testing {

// Whether signal is in one of the signal masks Linux shows for a process
// ("SigCgt": it has a handler, "SigIgn": it is ignored); false when the process
// is gone.
inline bool InSignalMask(qint64 pid, const QByteArray& mask, int signal) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(mask + ":"))
      return (line.mid(mask.size() + 1).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
  return false;
}

// True once the process catches SIGTERM (its handler is in place).
inline bool CatchesSigterm(qint64 pid) { return InSignalMask(pid, "SigCgt", SIGTERM); }

// The bytes of a file; none when it cannot be read.
inline QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Puts the data files installed beside the program (the language database
// among them) into a folder, which is made when missing.
inline void InstallProgramFiles(const QString& folder) {
  QDir(folder).mkpath("odf");
  for (const QString& name : QDir(KELM_DATA_DIR).entryList(QDir::Files))
    QFile::copy(QStringLiteral(KELM_DATA_DIR) + "/" + name, folder + "/" + name);
  QFile::copy(QStringLiteral(KELM_BIN_DIR) + "/odf/VBVBA.ODF", folder + "/odf/VBVBA.ODF");
}

// A program folder holding the program's data files, a private runtime folder
// for the instance lock, and the environment that points the program at both
// on the offscreen platform.
struct ProgramInstallation {
  QTemporaryDir programDir, runtimeDir;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

  ProgramInstallation() {
    QFile::setPermissions(runtimeDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    InstallProgramFiles(programDir.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("KELM_PROGRAM_FOLDER", programDir.path());
    env.insert("XDG_RUNTIME_DIR", runtimeDir.path());
  }
  QString File(const QString& name) const { return programDir.filePath(name); }
};

}  // namespace kelm::testing
