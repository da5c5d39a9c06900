#include "platform/system.h"

#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <thread>

#include "platform/deadline.h"
#include "platform/paths.h"

namespace kelm::platform {
namespace {

std::function<double()>& ClockOverride() {
  static std::function<double()> f;
  return f;
}

double SystemNow() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  auto frac = duration_cast<microseconds>(now.time_since_epoch()).count() % 1000000;
  // Days from 30 Dec 1899 to the local date, through the civil calendar.
  int y = local.tm_year + 1900, m = local.tm_mon + 1, d = local.tm_mday;
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long days1970 = era * 146097L + static_cast<long>(doe) - 719468L;
  const double days = static_cast<double>(days1970 + 25569);
  const double secs = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + frac / 1e6;
  return days + secs / 86400.0;
}

}  // namespace

double Now() {
  if (ClockOverride()) return ClockOverride()();
  return SystemNow();
}

double Timer() {
  double n = Now();
  double days = static_cast<double>(static_cast<long long>(n));
  return (n - days) * 86400.0;
}

void SetClockForTests(std::function<double()> now) { ClockOverride() = std::move(now); }

namespace {
int pumpDepth = 0;
}  // namespace

void PumpEvents() {
  if (!QCoreApplication::instance()) return;
  ++pumpDepth;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  --pumpDepth;
}

int PumpDepth() { return pumpDepth; }

namespace {
std::function<void(int32_t)> testWait;
int64_t testWaitedMs = 0;  // the waits asked for while a test's wait replaced the sleep
}  // namespace

void SetWaitForTests(std::function<void(int32_t)> wait) { testWait = std::move(wait); }

void WaitMS(int32_t milliseconds) {
  PumpEvents();
  if (testWait) {
    if (milliseconds > 0) testWaitedMs += milliseconds;
    testWait(milliseconds);
    return;
  }
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int64_t WaitClockMs() { return testWait ? testWaitedMs : SteadyMs(); }

bool WaitMSUntil(const std::function<bool()>& ready, int32_t totalMs, int32_t pollMs) {
  return PollUntil(ready, totalMs, pollMs, [](int64_t ms) { WaitMS(static_cast<int32_t>(ms)); }, WaitClockMs);
}

void WaitMSInSteps(int32_t totalMs, int32_t stepMs) {
  WaitMSUntil([] { return false; }, totalMs, stepMs);
}

void KeepAlive() {
  static QElapsedTimer timer;
  if (!timer.isValid() || timer.elapsed() >= 50) {
    PumpEvents();
    timer.start();
  }
}

void Beep() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()))
    QApplication::beep();
  else
    std::fputc('\a', stderr);
}

OSVersionRecord ReadOSVersion() {
  OSVersionRecord r;
  r.platformId = 3;  // reported as "Linux"
  struct utsname u {};
  if (::uname(&u) == 0) {
    int a = 0, b = 0, c = 0;
    std::sscanf(u.release, "%d.%d.%d", &a, &b, &c);
    r.majorVersion = a;
    r.minorVersion = b;
    r.buildNumber = c;
    r.servicePack = u.release;
  }
  return r;
}

int64_t FreeMemoryKB() {
  struct sysinfo si {};
  if (::sysinfo(&si) != 0) return 0;
  return static_cast<int64_t>((static_cast<unsigned long long>(si.freeram) + si.freeswap) * si.mem_unit / 1024);
}

int64_t FreeDiskSpaceKB(const std::string& path) {
  struct statvfs sv {};
  std::string p = path.empty() ? CurrentFolder() : path;
  // Walk up to a folder that exists.
  while (!p.empty() && ::statvfs(FsPath(p).c_str(), &sv) != 0) {
    auto slash = p.find_last_of('/');
    if (slash == std::string::npos) return 0;
    p = slash == 0 ? "/" : p.substr(0, slash);
    if (p == "/" && ::statvfs("/", &sv) != 0) return 0;
    if (p == "/") break;
  }
  return static_cast<int64_t>(static_cast<unsigned long long>(sv.f_bavail) * sv.f_frsize / 1024);
}

uint64_t FileSystemId(const std::string& path) {
  struct statvfs sv {};
  if (::statvfs(FsPath(path).c_str(), &sv) != 0) return 0;
  return sv.f_fsid;
}

namespace {
StartProgramFunction& StartOverride() {
  static StartProgramFunction start;
  return start;
}
}  // namespace

void SetStartProgramForTests(StartProgramFunction start) { StartOverride() = std::move(start); }

bool StartProgram(const std::string& program, const std::vector<std::string>& arguments, int64_t* processId) {
  if (StartOverride()) return StartOverride()(program, arguments, processId);
  QStringList args;
  for (const auto& a : arguments) args << PathToQString(a);
  qint64 pid = 0;
  const bool started = QProcess::startDetached(PathToQString(program), args, QString(), &pid);
  if (processId) *processId = started ? pid : 0;
  return started;
}

namespace {
std::unique_ptr<QLockFile> instanceLock;
}  // namespace

bool AcquireInstanceLock(const std::string& name) {
  std::unique_ptr<QLockFile>& lock = instanceLock;
  QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty()) dir = QDir::tempPath();
  lock = std::make_unique<QLockFile>(dir + "/" + QString::fromStdString(name) + ".lock");
  lock->setStaleLockTime(0);
  return lock->tryLock(0);
}

void ReleaseInstanceLock() { instanceLock.reset(); }

BusyCursor::BusyCursor() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    active_ = true;
  }
}

BusyCursor::~BusyCursor() {
  if (active_) QApplication::restoreOverrideCursor();
}

}  // namespace kelm::platform
