// Watching a program started by a test.
#pragma once
#include <signal.h>

#include <QFile>

namespace kelm::testing {

// True once the process catches SIGTERM (its handler is in place), read from
// the signal masks Linux shows for it.
inline bool CatchesSigterm(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("SigCgt:")) return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
  return false;
}

}  // namespace kelm::testing
