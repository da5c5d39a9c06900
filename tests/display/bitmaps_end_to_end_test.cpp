// Run-time bitmaps end to end on a real display: the stand-in program's forms
// (and an MDI child) are captured automatically by the capture window into
// ".bmp" files of the windows' size showing the forms' pattern, and the
// generated document holds them as pictures that LibreOffice puts in a PDF.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "analysis/records.h"
#include "app/bitmap_generate.h"
#include "app/capture_window.h"
#include "app/dialog_base.h"
#include "bmp_pattern.h"
#include "core/shell.h"
#include "generate/bitmap_files.h"
#include "generate/genstate.h"
#include "generate/render.h"
#include "generate_testing.h"
#include "generation_setup.h"
#include "pattern.h"
#include "platform/window_system.h"
#include "template/records.h"
#include "same_session.h"
#include "testing.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;
using platform::Windows;

constexpr int kTrueColorIndex = 4;  // ColorDepths entry of 24 bits

using testing::BmpInfo;
using testing::ReadBmp;

// The form's four quadrant colours each cover (nearly) a quarter of its client area.
void ExpectPattern(const BmpInfo& info, int formIndex, std::pair<int, int> client, const std::string& what) {
  using runtime_sim::PatternColor;
  using runtime_sim::Quadrant;
  testing::ExpectQuadrants(info,
                           {PatternColor(formIndex, Quadrant::TopLeft), PatternColor(formIndex, Quadrant::TopRight),
                            PatternColor(formIndex, Quadrant::BottomLeft), PatternColor(formIndex, Quadrant::BottomRight)},
                           client, what);
}

class BitmapsEndToEndTest : public testing::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    ASSERT_TRUE(Windows().Available()) << "no X display";
    // The stand-in runs in the test's session (same_session.h).
    platform::SetStartProgramForTests(testing::StartInTestSession);
    work = std::make_unique<testing::TempDir>();
  }
  void TearDown() override {
    CloseStandIn();
    unsetenv("KELM_RUNTIME_MODE");
    BitmapFileTable.clear();
    LoadState = 0;
    platform::SetStartProgramForTests({});
    ProgramFixture::TearDown();
  }

  // Copies the fixture project and the stand-in program into one folder,
  // analyses it, and asks for run-time bitmaps of every form.
  void Prepare(const std::string& project) {
    const std::string from = testing::FixturePath("bitmaps/RuntimeApp");
    // The stand-in runs the one project file beside it.
    for (const auto& e : fs::directory_iterator(from))
      if (e.path().extension() != ".vbp" || e.path().filename() == project)
        fs::copy_file(e.path(), work->File(e.path().filename().string()));
    exe = work->File("runtime_sim");
    fs::copy_file(std::string(KELM_TOOLS_BIN_DIR) + "/runtime_sim/runtime_sim", exe);
    fs::create_directories(work->File("temp"));
    tools::InitForGeneration(work->File("Defaults.ini"));
    CurrentSettings().General[gen::NoStop] = 1;
    ASSERT_TRUE(tools::AnalyseProject(work->File(project), work->File("temp")));
    CurrentSettings().General[gen::NoStop] = 0;
    CurrentData.Project.Project.OutputNames[1] = exe;
    CurrentSettings().Paths[path::Bitmaps] = work->File("bmp/");
    fs::create_directories(work->File("bmp"));
    auto& opt = CurrentSettings().Output.BMPOpt;
    auto set = [&](int key, int32_t value) { opt[static_cast<size_t>(key * 3 + bmpkind::Runtime)] = value; };
    set(bmpopt::AutoCapture, -1);
    set(bmpopt::RemoveOnCapture, -1);
    set(bmpopt::Topmost, -1);
    set(bmpopt::ShowMissing, 0);
    set(bmpopt::Colors, kTrueColorIndex);
    // The control definitions of each form show its run-time picture.
    TopicContent picture;
    picture.Kind = 3;
    picture.Detail = bmpkind::Runtime;
    picture.Texts[1] = "Run-time picture";
    TopicTemplate& topic = CurrentData.Layout.Sections[7].Topics[1];
    topic.Contents[static_cast<size_t>(++topic.ContentCount)] = picture;
    std::array<bool, 3> needed{false, true, false};
    ASSERT_TRUE(BitMapFilePrep(needed));
  }

  // Runs the capture window as the Bitmaps command does, answering the run
  // dialog with OK; a guard closes it after a minute.
  void Capture(std::function<void(QWidget*)> watch = {}) {
    ScriptedDialogs dialogs;
    ScopedDialogRunner runner(&dialogs);
    dialogs.Expect("frmRun", [](DialogBase& d) { d.PressCommand(0); });
    QTimer poll;
    bool timedOut = false;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() != "frmCapture" || !w->isVisible()) continue;
        if (watch) watch(w);
        if (clock.elapsed() > 60000 && !timedOut) {
          timedOut = true;
          if (auto* done = ctl<QPushButton>(w, "cmd", 1)) done->click();
        }
      }
    });
    poll.start(100);
    GenerateBitmaps(bmpkind::Runtime);
    poll.stop();
    // The stand-in brings its forms to the front in turn, so a capture may find
    // another form in front by the time it looks; it then writes nothing, warns,
    // and takes the form the next time it comes round.
    std::erase_if(front.unexpected, [](const std::string& q) { return q.find(kCaptureFailed) != std::string::npos; });
    EXPECT_FALSE(timedOut) << "the capture window did not finish";
    EXPECT_TRUE(dialogs.unexpected.empty()) << testing::Join(dialogs.unexpected);
  }

  // The stand-in's windows by caption (frame rectangles), then it is closed.
  std::map<std::string, platform::WindowRect> StandInWindows() {
    std::map<std::string, platform::WindowRect> out;
    for (auto h : Windows().TopLevelWindows()) {
      const std::string cls = Windows().ClassName(h);
      if (cls.rfind("ThunderRT6", 0) != 0) continue;
      platform::WindowRect r;
      if (Windows().FrameRect(h, r)) out[Windows().Title(h)] = r;
    }
    return out;
  }
  void CloseStandIn() {
    for (auto h : Windows().TopLevelWindows())
      if (Windows().ClassName(h).rfind("ThunderRT6", 0) == 0) Windows().PostClose(h);
  }

  std::string BitmapOf(const std::string& baseName) {
    for (size_t i = 1; i < CurrentData.Project.Files.size(); ++i)
      if (CurrentData.Project.Files[i].File.BaseName == baseName)
        return work->File("bmp/" + BitmapFileName(static_cast<int32_t>(i), bmpkind::Runtime));
    return {};
  }

  std::unique_ptr<testing::TempDir> work;
  std::string exe;
};

TEST_F(BitmapsEndToEndTest, FormsAreCapturedAutomaticallyAndBecomePicturesOfTheDocument) {
  Prepare("RuntimeApp.vbp");
  Capture();
  const auto windows = StandInWindows();
  const std::map<std::string, std::string> forms = {
      {"frmMain", "Stock Keeper"}, {"frmItems", "Items"}, {"frmAbout", "About Stock Keeper"}};
  const std::map<std::string, int> formIndex = {{"frmMain", 0}, {"frmItems", 1}, {"frmAbout", 2}};
  const std::map<std::string, std::pair<int, int>> clientSize = {
      {"frmMain", {320, 240}}, {"frmItems", {280, 200}}, {"frmAbout", {240, 150}}};
  for (const auto& [base, caption] : forms) {
    const std::string bmp = BitmapOf(base);
    ASSERT_TRUE(fs::exists(bmp)) << bmp;
    const BmpInfo info = ReadBmp(bmp);
    ASSERT_TRUE(windows.count(caption)) << caption;
    EXPECT_EQ(info.width, windows.at(caption).Width) << base;
    EXPECT_EQ(info.height, windows.at(caption).Height) << base;
    EXPECT_EQ(info.bits, 24);
    ExpectPattern(info, formIndex.at(base), clientSize.at(base), base);
  }
  CloseStandIn();

  GenerationMode = kDocument;
  CurrentData.Layout.RTFFiles[1].FileName = "Pictures.rtf";
  fs::create_directories(work->File("out"));
  ASSERT_TRUE(RenderRTF(work->File("out"), "", false));
  const std::string rtf = testing::ReadFile(work->File("out/Pictures.rtf"));
  size_t pictures = 0;
  for (size_t at = rtf.find("{\\pict"); at != std::string::npos; at = rtf.find("{\\pict", at + 1)) ++pictures;
  EXPECT_GE(pictures, 3u);
  if (!testing::LibreOfficeInstalled()) GTEST_SKIP() << "LibreOffice or pdftotext is not installed";
  const std::string text = testing::ConvertWithLibreOffice(work->File("out/Pictures.rtf"), work->File("out"));
  ASSERT_FALSE(text.empty()) << "LibreOffice could not convert the document";
  // pdfimages lists two header lines and one line per image.
  const std::string list = work->File("out/images.txt");
  ASSERT_EQ(std::system(("pdfimages -list '" + work->File("out/Pictures.pdf") + "' > '" + list + "'").c_str()), 0);
  size_t lines = 0;
  for (char c : testing::ReadFile(list)) lines += c == '\n';
  EXPECT_GE(lines, 2u + 3u) << testing::ReadFile(list);
}

TEST_F(BitmapsEndToEndTest, TheActiveChildOfAnMdiFormIsCapturedWhileTheBoxIsTicked) {
  setenv("KELM_RUNTIME_MODE", "mdi", 1);
  Prepare("RuntimeMdi.vbp");
  // The box shows once the MDI form comes to the front. Ticked, the form's active
  // child is captured; unticked again, the MDI form itself.
  Capture([&](QWidget* capture) {
    auto* box = ctl<QCheckBox>(capture, "chkMDIChild");
    if (!box || !box->isVisible()) return;
    const bool childDone = fs::exists(BitmapOf("frmChild"));
    if (box->isChecked() == childDone) box->click();
  });
  platform::WindowHandle mdi = 0, child = 0;
  for (auto h : Windows().TopLevelWindows())
    if (Windows().ClassName(h) == "ThunderRT6MDIForm") mdi = h;
  ASSERT_NE(mdi, 0u);
  for (auto h : Windows().ChildWindows(mdi))
    if (Windows().ClassName(h) == "MDIClient") child = Windows().MDIActiveChild(h);
  ASSERT_NE(child, 0u);
  platform::WindowRect mdiRect, childRect;
  ASSERT_TRUE(Windows().FrameRect(mdi, mdiRect));
  ASSERT_TRUE(Windows().FrameRect(child, childRect));

  const BmpInfo childBmp = ReadBmp(BitmapOf("frmChild"));
  EXPECT_EQ(childBmp.width, childRect.Width);
  EXPECT_EQ(childBmp.height, childRect.Height);
  ExpectPattern(childBmp, 1, {240, 160}, "frmChild");
  const BmpInfo mdiBmp = ReadBmp(BitmapOf("mdiMain"));
  EXPECT_EQ(mdiBmp.width, mdiRect.Width);
  EXPECT_EQ(mdiBmp.height, mdiRect.Height);
}

}  // namespace
}  // namespace kelm
