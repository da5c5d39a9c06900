// Every file the program and its tools (kelmdriver, templaterun) read, by what
// stands at its name: nothing, a pipe, a socket, a folder, a link to a device,
// a file without read permission, a link to nothing. Each failure is told
// once, naming the file: "doesn't exist" (or the program's own words for a
// missing file) only where nothing stands, a link to nothing as such with
// where it leads, the system's reason otherwise, or nothing where the program
// does without the file; the program's start-up and each tool end with the
// status the case calls for, and what stood at the name stays.
//
// The program runs in this process, attended, its boxes answered as their
// close box would (what it tells is what the scripted front was asked); each
// tool runs as a process of its own (what it tells is its standard error). A
// file without read permission binds only a user who is not root: as root the
// case runs as the unprivileged user "nobody".
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QPushButton>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/analyze.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "app_testing.h"
#include "core/shell.h"
#include "platform/cp1252.h"
#include "platform/deadline.h"
#include "platform/ini.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "template/records.h"
#include "testing.h"
#include "unprivileged.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;

// What stands at the name.
// The case without read permission comes last: as root it runs as another
// user, to whom it hands the case's folders.
enum class Stands { Nothing, Pipe, Socket, Folder, DeviceLink, LinkToNothing, NoReadPermission };
constexpr Stands kEveryKind[] = {Stands::Nothing,    Stands::Pipe,          Stands::Socket,          Stands::Folder,
                                 Stands::DeviceLink, Stands::LinkToNothing, Stands::NoReadPermission};

const char* KindName(Stands kind) {
  switch (kind) {
    case Stands::Nothing: return "nothing";
    case Stands::Pipe: return "a pipe";
    case Stands::Socket: return "a socket";
    case Stands::Folder: return "a folder";
    case Stands::DeviceLink: return "a link to /dev/zero";
    case Stands::NoReadPermission: return "a file without read permission";
    case Stands::LinkToNothing: return "a link to nothing";
  }
  return "?";
}

// The words that tell why a kind cannot be read (compared without regard to
// case): the system's reason, or the settings check's own words for it.
std::vector<std::string> ReasonWords(Stands kind) {
  switch (kind) {
    case Stands::Folder: return {"is a directory", "it is a folder"};
    case Stands::NoReadPermission: return {"permission denied"};
    case Stands::Nothing: return {};
    default: return {"not a plain file"};
  }
}

// Where the link to nothing at path leads: a name beside it at which nothing stands.
std::string NowhereFor(const std::string& path) {
  const fs::path p(path);
  return (p.parent_path() / ("Gone-" + p.filename().string())).string();
}
// The words that tell the link to nothing at path.
std::string LinkWords(const std::string& path) {
  return "is a link to nothing (it leads to " + NowhereFor(path) + ")";
}
// The words that say a file is missing: only where nothing stands.
const char* const kMissingWords[] = {"doesn't exist", "does not exist", "not found", "isn't located", "not located"};

std::string JoinTold(const std::vector<std::string>& texts) {
  std::string all;
  for (const std::string& t : texts) all += "\n  " + t;
  return all;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}
bool HoldsAny(const std::string& text, const std::vector<std::string>& words) {
  const std::string lower = Lower(text);
  for (const std::string& w : words)
    if (lower.find(Lower(w)) != std::string::npos) return true;
  return false;
}

// Makes kind stand at path; bytes are the file's where one is wanted.
void MakeStand(const std::string& path, Stands kind, const std::string& bytes) {
  std::error_code ec;
  fs::remove_all(path, ec);
  fs::create_directories(fs::path(path).parent_path(), ec);
  switch (kind) {
    case Stands::Nothing: break;
    case Stands::Pipe: ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0); break;
    case Stands::Socket: {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      ASSERT_LT(path.size(), sizeof address.sun_path) << path;
      std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
      // The socket file stays when the socket is closed.
      ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
      ::close(fd);
      break;
    }
    case Stands::Folder: ASSERT_TRUE(fs::create_directory(path)); break;
    case Stands::DeviceLink: fs::create_symlink("/dev/zero", path); break;
    case Stands::LinkToNothing: fs::create_symlink(fs::path(NowhereFor(path)).filename(), path); break;
    case Stands::NoReadPermission:
      testing::WriteFile(path, bytes);
      ASSERT_EQ(::chmod(path.c_str(), 0), 0);
      break;
  }
}

// Whether what stands at path is still of kind (a file without permission a file).
bool StillStands(const std::string& path, Stands kind) {
  if (kind == Stands::Nothing) return true;  // what a run makes there is its own
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  switch (kind) {
    case Stands::Pipe: return S_ISFIFO(st.st_mode);
    case Stands::Socket: return S_ISSOCK(st.st_mode);
    case Stands::Folder: return S_ISDIR(st.st_mode);
    case Stands::DeviceLink:
    case Stands::LinkToNothing: return S_ISLNK(st.st_mode);
    case Stands::NoReadPermission: return S_ISREG(st.st_mode);
    case Stands::Nothing: break;
  }
  return false;
}

// One name read, and what is told and what status ends the run.
struct Name {
  const char* file;            // its name in its folder
  bool derived;                // a name the program derives: a link there is no file
  const char* missing;         // the words told where nothing stands; nullptr: nothing is told
  int missingStatus;           // the status where nothing stands (and where a derived name holds a link)
  int unreadableStatus;        // the status where something stands that cannot be read
  // A link to nothing there is as nothing there, never told as a link: the
  // file is made through it, or looked for elsewhere. Otherwise, unless the
  // program derives the name, it is told as a link to nothing, naming where it
  // leads, and ends the run as something that cannot be read does.
  bool linkAsNothing = false;
};

// Checks what was told of the file at path: texts are what was told (boxes, or
// lines of standard error); status is how the run ended. A link to nothing
// ends the run as nothing there does, and is told where a missing file is
// told, as a link, naming where it leads.
void ExpectTold(const Name& n, const std::string& path, Stands kind, const std::vector<std::string>& texts,
                int status) {
  const std::string file = fs::path(n.file).filename().string();
  const bool link = kind == Stands::DeviceLink || kind == Stands::LinkToNothing;
  const bool asMissing =
      kind == Stands::Nothing || (n.derived && link) || (kind == Stands::LinkToNothing && n.linkAsNothing);
  std::vector<std::string> naming;
  for (const std::string& t : texts)
    if (t.find(file) != std::string::npos) naming.push_back(t);
  const std::string told = JoinTold(naming);
  if (asMissing) {
    EXPECT_EQ(status, n.missingStatus) << told;
    if (!n.missing) {
      EXPECT_TRUE(naming.empty()) << "told where nothing was to be told: " << told;
      return;
    }
    size_t asGone = 0;
    for (const std::string& t : naming) asGone += HoldsAny(t, {n.missing}) ? 1 : 0;
    EXPECT_EQ(asGone, 1u) << "not told once as missing: " << told;
    return;
  }
  const bool linkToNothing = kind == Stands::LinkToNothing;
  EXPECT_EQ(status, n.unreadableStatus) << told;
  size_t withReason = 0;
  for (const std::string& t : naming) {
    if (linkToNothing ? t.find(LinkWords(path)) != std::string::npos : HoldsAny(t, ReasonWords(kind))) ++withReason;
    for (const char* words : kMissingWords) EXPECT_EQ(Lower(t).find(words), std::string::npos) << "told as missing: " << t;
  }
  EXPECT_EQ(withReason, 1u) << "not told once "
                            << (linkToNothing ? "as a link to nothing, with where it leads" : "with its reason") << ": "
                            << told;
}

// ---------------------------------------------------------------------------
// The program.

// Where a file of the program stands.
enum class Place { Program, Project };

struct ProgramName {
  Name name;
  Place place;
};

// The names the program reads, at start-up (its settings and data files, the
// project named on the command line with its VB data file), when help is asked
// for, and when the project is analysed (the Visual Basic project and its sources).
const ProgramName kProgramNames[] = {
    {{"KELM.INI", true, nullptr, kKeepRunning, kExitAborted}, Place::Program},
    {{"Defaults.ini", true, nullptr, kKeepRunning, kExitAborted}, Place::Program},
    {{"Fontable.ini", true, nullptr, kKeepRunning, kKeepRunning}, Place::Program},
    {{"ResWords.lst", false, "isn't located in", kExitQuit, kExitQuit}, Place::Program},
    {{"odf/VBVBA.ODF", false, "is not located in", kExitQuit, kExitQuit}, Place::Program},
    {{"KELM.HLP", false, "is not in your current path", kKeepRunning, kKeepRunning}, Place::Program},
    {{"StockKeeper.kmd", false, "does not exist!", kKeepRunning, kKeepRunning}, Place::Project},
    // The sample's project file was saved in another folder: without a file
    // beside it, it looks for the VB data file where its save named it.
    {{"StockKeeper.kmb", false, "does not exist.", kKeepRunning, kKeepRunning, true}, Place::Project},
    {{"StockKeeper.vbp", false, nullptr, kKeepRunning, kKeepRunning, true}, Place::Project},
    {{"frmMain.frm", false, "doesn't exist!", kKeepRunning, kKeepRunning}, Place::Project},
    {{"modStock.bas", false, "doesn't exist!", kKeepRunning, kKeepRunning}, Place::Project},
};

void PrintTo(const ProgramName& p, std::ostream* os) { *os << p.name.file; }

class ProgramReads : public testing::AppFixture, public ::testing::WithParamInterface<ProgramName> {
 protected:
  // The fixture's own start is not wanted: each case starts the program itself.
  void SetUp() override {
    testing::ProgramFixture::SetUp();
    runtime = std::make_unique<testing::TempDir>();
    ::chmod(runtime->path().c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime->path().c_str(), 1);
    sampleDir = std::make_unique<testing::TempDir>();
    testing::CopyFolderFiles(testing::SampleSourceFolder(), sampleDir->path());
    testing::WriteFile(programDir->File("KELM.INI"), "[General]\r\nInit=103\r\n");
  }

  // Starts the program on the sample's project file, analyses the project
  // when it is loaded and asks for help: what it told, and how its start ended.
  int Run(std::vector<std::string>& told) {
    delete MainForm;
    MainForm = nullptr;
    CurrentData = TemplateData{};
    DefaultData = TemplateData{};
    LoadState = 0;
    CancelFlag = false;
    NewestFileDate = 0;
    ini::ForgetAll();
    front.asked.clear();
    const int status = Main({Sample("StockKeeper.kmd")}, 6);
    if (status == kKeepRunning && MainForm) {
      if (LoadState == loadstate::kProject) AnalyzeButton();
      MainForm->Command(mainbutton::Help)->click();
    }
    for (const platform::Question& q : front.asked) told.push_back(platform::MessageText(q.text));
    front.unexpected.clear();
    return status;
  }
};

TEST_P(ProgramReads, EachFailureIsToldOnceByItsReason) {
  const ProgramName& p = GetParam();
  const std::string path = p.place == Place::Program ? programDir->File(p.name.file) : Sample(p.name.file);
  const bool existed = fs::exists(path);
  const std::string original = existed ? testing::ReadFile(path) : std::string("[General]\r\n");
  std::vector<std::string> skipped;
  for (const Stands kind : kEveryKind) {
    SCOPED_TRACE(std::string(p.name.file) + ": " + KindName(kind));
    MakeStand(path, kind, original);
    const auto check = [&] {
      std::vector<std::string> told;
      const int status = Run(told);
      ExpectTold(p.name, path, kind, told, status);
      const bool replaced = p.name.derived && (kind == Stands::DeviceLink || kind == Stands::LinkToNothing);
      if (!replaced) {
        EXPECT_TRUE(StillStands(path, kind)) << "what stood there did not stay";
      }
    };
    if (kind == Stands::NoReadPermission) {
      // Permission bits bind only a user who is not root, and who lacks the power to pass over them.
      if ((::geteuid() != 0 && ::access(path.c_str(), R_OK) == 0) ||
          testing::RunUnprivileged({programDir->path(), sampleDir->path(), runtime->path()}, check) ==
              testing::Unprivileged::Unavailable)
        skipped.push_back(KindName(kind));
    } else {
      check();
    }
    delete MainForm;
    MainForm = nullptr;
    std::error_code ec;
    fs::remove_all(path, ec);
    if (existed) testing::WriteFile(path, original);
  }
  if (!skipped.empty()) GTEST_SKIP() << "not run, no user bound by permissions to run it as: " << JoinTold(skipped);
}

INSTANTIATE_TEST_SUITE_P(EveryName, ProgramReads, ::testing::ValuesIn(kProgramNames),
                         [](const ::testing::TestParamInfo<ProgramName>& info) {
                           std::string name = fs::path(info.param.name.file).filename().string();
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// ---------------------------------------------------------------------------
// The tools.

enum class Tool { Kelmdriver, Templaterun };
// Where a file of a tool stands: its program folder, the project's folder, or
// the folder of the files named on its command line.
enum class ToolPlace { Program, Project, Given };

struct ToolName {
  Tool tool;
  Name name;
  ToolPlace place;
  const char* option;  // the option that names the file ("" for none)
};

// What a tool told and how it ended.
struct ToolRun {
  int status = -1;
  std::string err;
};

constexpr int kCannotSwitchUser = 125;
constexpr int kToolBoundMs = 300000;
constexpr int kToolPollMs = 20;

// Runs a tool with its arguments, its standard output and error going to
// files in folder; as the unprivileged user "nobody" when unprivileged. The
// run is bounded: a tool that waits on a pipe is killed and fails the case.
ToolRun RunTool(const std::vector<std::string>& arguments, const std::string& folder, bool unprivileged) {
  ToolRun run;
  const std::string out = folder + "/tool.out", err = folder + "/tool.err";
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int in = ::open("/dev/null", O_RDONLY);
    if (o < 0 || e < 0 || in < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0 || ::dup2(in, 0) < 0) ::_exit(127);
    if (unprivileged && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
      ::_exit(kCannotSwitchUser);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  if (child < 0) return run;
  int status = 0;
  const platform::Deadline bound(kToolBoundMs);
  for (;;) {
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (bound.Expired()) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      ADD_FAILURE() << arguments[0] << " did not end";
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kToolPollMs));
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.err = testing::ReadFile(err);
  return run;
}

// Hands a folder and everything in it to "nobody", who then owns the case's files.
void HandToNobody(const std::string& folder) {
  ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    ::lchown(it->path().c_str(), 65534, 65534);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The names each tool reads: the project and its sources, the files named with
// an option, and the data files of the program folder it sets up.
const ToolName kToolNames[] = {
    {Tool::Kelmdriver, {"Read.vbp", false, "doesn't exist: Can't continue!", 1, 1}, ToolPlace::Project, ""},
    {Tool::Kelmdriver, {"modRead.bas", false, "doesn't exist!", 1, 1}, ToolPlace::Project, ""},
    {Tool::Kelmdriver, {"Given.kmt", false, "doesn't exist", 1, 1}, ToolPlace::Given, "--template"},
    {Tool::Kelmdriver, {"Given.kmb", false, "doesn't exist", 1, 1}, ToolPlace::Given, "--load-kmb"},
    {Tool::Kelmdriver, {"Given.reg", false, "doesn't exist", 1, 1}, ToolPlace::Given, "--registry"},
    // The debug log is written: a missing one is made, through a link at its name.
    {Tool::Kelmdriver, {"Debug.log", false, nullptr, 0, 1, true}, ToolPlace::Given, "--debug-log"},
    // The driver puts the build's list into its program folder when it has none
    // (but never through a link there).
    {Tool::Kelmdriver, {"ResWords.lst", false, nullptr, 0, 1}, ToolPlace::Program, ""},
    {Tool::Templaterun, {"Given.kmt", false, "does not exist", 1, 1}, ToolPlace::Given, ""},
    {Tool::Templaterun, {"Read.vbp", false, "doesn't exist: Can't continue!", 1, 1}, ToolPlace::Project, ""},
    {Tool::Templaterun, {"modRead.bas", false, "doesn't exist!", 1, 1}, ToolPlace::Project, ""},
    {Tool::Templaterun, {"Defaults.ini", true, nullptr, 0, 1}, ToolPlace::Program, ""},
    {Tool::Templaterun, {"Fontable.ini", true, nullptr, 0, 1}, ToolPlace::Program, ""},
    {Tool::Templaterun, {"KELM.INI", true, nullptr, 0, 1}, ToolPlace::Program, ""},
    // The tool puts the build's files into its program folder when they are
    // missing (but never through a link there).
    {Tool::Templaterun, {"ResWords.lst", false, nullptr, 0, 1}, ToolPlace::Program, ""},
    {Tool::Templaterun, {"odf/VBVBA.ODF", false, nullptr, 0, 1}, ToolPlace::Program, ""},
};

void PrintTo(const ToolName& t, std::ostream* os) {
  *os << (t.tool == Tool::Kelmdriver ? "kelmdriver " : "templaterun ") << t.name.file;
}

class ToolReads : public ::testing::TestWithParam<ToolName> {};

TEST_P(ToolReads, EachFailureIsToldOnceByItsReasonAndEndsTheRunWithAStatus) {
  const ToolName& t = GetParam();
  const bool root = ::geteuid() == 0;
  const std::string project = testing::FixturePath("projects/read");
  // A template to start from, written by templaterun itself.
  const testing::TempDir base;
  const std::string tool = t.tool == Tool::Kelmdriver ? KELM_KELMDRIVER : KELM_TEMPLATERUN;
  ASSERT_EQ(RunTool({KELM_TEMPLATERUN, "--write", base.File("Default.kmt"), project + "/Read.vbp", base.File("w")},
                    base.path(), false)
                .status,
            0);
  const std::string templateText = testing::ReadFile(base.File("Default.kmt"));
  std::vector<std::string> skipped;
  for (const Stands kind : kEveryKind) {
    SCOPED_TRACE(std::string(t.name.file) + ": " + KindName(kind));
    const testing::TempDir work;
    fs::create_directories(work.File("program/odf"));
    fs::create_directories(work.File("project"));
    fs::create_directories(work.File("given"));
    testing::CopyFolderFiles(project, work.File("project"));
    testing::WriteFile(work.File("given/Given.kmt"), templateText);
    testing::WriteFile(work.File("given/Given.reg"), "REGEDIT4\r\n");
    const std::string folder = t.place == ToolPlace::Program   ? work.File("program")
                               : t.place == ToolPlace::Project ? work.File("project")
                                                               : work.File("given");
    const std::string path = folder + "/" + t.name.file;
    // A file where one is wanted: what the file holds for the tool, or something.
    const std::string original = fs::exists(path) ? testing::ReadFile(path) : std::string("[General]\r\n");
    MakeStand(path, kind, original);
    std::vector<std::string> args = {tool};
    if (t.tool == Tool::Kelmdriver) {
      if (t.place == ToolPlace::Program) args.insert(args.end(), {"--program-folder", work.File("program")});
      if (*t.option) args.insert(args.end(), {t.option, path});
      if (std::string(t.option) != "--load-kmb") args.push_back(work.File("project/Read.vbp"));
    } else {
      args.insert(args.end(), {t.place == ToolPlace::Given ? path : work.File("given/Default.kmt"),
                               work.File("project/Read.vbp"), work.File("program")});
      testing::WriteFile(work.File("given/Default.kmt"), templateText);
    }
    bool unprivileged = false;
    if (kind == Stands::NoReadPermission) {
      if (root) {
        HandToNobody(work.path());
        unprivileged = true;
      } else if (::access(path.c_str(), R_OK) == 0) {
        skipped.push_back(KindName(kind));
        continue;
      }
    }
    const ToolRun run = RunTool(args, work.path(), unprivileged);
    if (run.status == kCannotSwitchUser) {
      skipped.push_back(KindName(kind));
      continue;
    }
    ExpectTold(t.name, path, kind, Lines(run.err), run.status);
    const bool replaced = t.name.derived && (kind == Stands::DeviceLink || kind == Stands::LinkToNothing);
    if (!replaced) {
      EXPECT_TRUE(StillStands(path, kind)) << "what stood there did not stay";
    }
  }
  if (!skipped.empty()) GTEST_SKIP() << "not run, no user bound by permissions to run it as: " << JoinTold(skipped);
}

INSTANTIATE_TEST_SUITE_P(EveryName, ToolReads, ::testing::ValuesIn(kToolNames),
                         [](const ::testing::TestParamInfo<ToolName>& info) {
                           std::string name = std::string(info.param.tool == Tool::Kelmdriver ? "kelmdriver_"
                                                                                              : "templaterun_") +
                                              fs::path(info.param.name.file).filename().string();
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
}  // namespace kelm
