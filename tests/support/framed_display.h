// A display of its own with a window manager that draws frames: Xvfb with
// openbox, for tests of window placement as a desktop shows it. Started without
// Qt's event loop, so a test can start it before its QApplication connects to it.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QStandardPaths>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace kelm::testing {

class FramedDisplay {
 public:
  // Starts Xvfb and openbox when both are installed; Ready() tells whether they run.
  FramedDisplay() {
    if (!OnPath("Xvfb") || !OnPath("openbox")) {
      why_ = "Xvfb or openbox is not installed";
      return;
    }
    int fds[2];
    if (::pipe(fds) != 0) return;
    xvfb_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                  nullptr);
    ::close(fds[1]);
    std::string number = ReadLine(fds[0], 10000);
    ::close(fds[0]);
    if (xvfb_ <= 0 || number.empty()) {
      why_ = "Xvfb did not start";
      return;
    }
    display_ = ":" + number;
    // openbox runs its start-up command once it manages the screen.
    char folder[] = "/tmp/kelm-openbox-XXXXXX";
    if (!::mkdtemp(folder)) return;
    folder_ = folder;
    const std::string ready = folder_ + "/ready";
    const std::string display = "DISPLAY=" + display_;
    openbox_ = Spawn({"openbox", "--sm-disable", "--startup", "touch " + ready}, display.c_str());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    struct stat st;
    while (::stat(ready.c_str(), &st) != 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (::stat(ready.c_str(), &st) != 0) {
      why_ = "openbox did not start";
      return;
    }
    ready_ = true;
  }
  ~FramedDisplay() {
    for (pid_t pid : {openbox_, xvfb_}) {
      if (pid <= 0) continue;
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
    if (!folder_.empty()) {
      ::unlink((folder_ + "/ready").c_str());
      ::rmdir(folder_.c_str());
    }
  }
  FramedDisplay(const FramedDisplay&) = delete;
  FramedDisplay& operator=(const FramedDisplay&) = delete;

  bool Ready() const { return ready_; }
  // Why the display is not ready (for a skip message).
  const std::string& Why() const { return why_; }
  // The display's name, as DISPLAY takes it (":5").
  const std::string& Display() const { return display_; }

 private:
  static bool OnPath(const char* name) { return !QStandardPaths::findExecutable(name).isEmpty(); }

  // Starts a program found on PATH with its output discarded (descriptors
  // without close-on-exec, such as a pipe's, are inherited). Returns the process id, or 0.
  static pid_t Spawn(const std::vector<std::string>& args, const char* extraEnv) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e)
      if (!extraEnv || std::string(*e).rfind("DISPLAY=", 0) != 0) envp.push_back(*e);
    if (extraEnv) envp.push_back(const_cast<char*>(extraEnv));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  static std::string ReadLine(int fd, int timeoutMs) {
    std::string line;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char c;
      if (::read(fd, &c, 1) != 1) break;
      if (c == '\n') return line;
      line += c;
    }
    return {};
  }

  pid_t xvfb_ = 0, openbox_ = 0;
  bool ready_ = false;
  std::string display_, why_, folder_;
};

}  // namespace kelm::testing
