// The chooser of every place where a person opens one is shown also in an unattended run (NoStop): the File
// commands, the Generate dialog's Browse, General Options' Browse images, the capture run dialog, the content
// editor's Browse and Insert, the document options' colour and bitmap buttons, and the editors' colour buttons.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/capture_window.h"
#include "app/dialog_base.h"
#include "app/file_commands.h"
#include "app/generate_dialog.h"
#include "app/mainwindow.h"
#include "app/option_commands.h"
#include "app/options_dialog.h"
#include "app/unattended_front.h"
#include "app_testing.h"
#include "core/files.h"
#include "core/shell.h"
#include "editors/content_editor.h"
#include "editors/doc_options.h"
#include "editors/edit_ops.h"
#include "editors/editor_dialogs.h"
#include "editors/font_editor.h"
#include "editors/paragraph_editor.h"
#include "editors/table_editor.h"
#include "generate/genstate.h"
#include "main_window_testing.h"
#include "template/records.h"

namespace kelm {
namespace {

using platform::QuestionKind;
namespace mb = platform::mb;

constexpr int32_t kSection = 1;
// The fixture topic's items: a text, a file of the person's choice and a bitmap of the person's choice.
constexpr int32_t kTextItem = 1, kFileItem = 2, kBitmapItem = 3;

// Presses a button of a window as a person would (it must be there and enabled).
void Press(QObject* window, const std::string& name, int index = -1) {
  auto* button = index < 0 ? ctl<QAbstractButton>(window, name) : ctl<QAbstractButton>(window, name, index);
  ASSERT_NE(button, nullptr) << name << "(" << index << ")";
  ASSERT_TRUE(button->isEnabled()) << name << "(" << index << ")";
  button->click();
}

void Choose(QObject* window, const std::string& name, int index) {
  QAction* action = ctl<QAction>(window, name, index);
  ASSERT_NE(action, nullptr) << name << "(" << index << ")";
  ASSERT_TRUE(action->isEnabled()) << name << "(" << index << ")";
  action->trigger();
}

class PersonChoosersTest : public testing::AppFixture {
 protected:
  // The program's questions pass the unattended front first, as in the program.
  void SetUp() override {
    AppFixture::SetUp();
    savedEditors_ = Editors();
    InstallEditorDialogs();
    previousFront_ = platform::SetFront(&unattended_);
    ASSERT_EQ(LoadFile(Sample("StockKeeper.kmd")), 1);
    TopicTemplate& topic = CurrentData.Layout.Sections[kSection].Topics[0];
    topic.ContentCount = 3;
    const std::pair<int32_t, int32_t> kinds[] = {
        {contentkind::Text, 0}, {contentkind::File, kFileOther}, {contentkind::Bitmap, kBitmapOther}};
    for (int32_t n = 1; n <= 3; ++n) {
      TopicContent& item = topic.Contents[static_cast<size_t>(n)];
      item = TopicContent{};
      std::tie(item.Kind, item.Detail) = kinds[n - 1];
      item.Styles[0] = 1;
    }
    CurrentData.Changed.fill(0);
  }
  void TearDown() override {
    CurrentSettings().General[gen::NoStop] = 0;
    platform::SetFront(previousFront_);
    Editors() = savedEditors_;
    EXPECT_TRUE(dialogs.unexpected.empty()) << dialogs.unexpected.front();
    EXPECT_TRUE(dialogs.queue.empty()) << "a dialog was not shown: " << dialogs.queue.front().first;
    AppFixture::TearDown();
  }

  // Shows a modal dialog; within it press runs, then the command given closes it.
  void InDialog(const std::string& form, const std::function<void()>& show, std::function<void(DialogBase&)> press,
                int close = cmdidx::Cancel) {
    dialogs.Expect(form, [press, close](DialogBase& d) {
      press(d);
      if (d.isVisible()) d.PressCommand(close);
    });
    show();
  }
  // Edits an item of the fixture topic in the content editor.
  void InContentEditor(int32_t item, std::function<void(DialogBase&)> press) {
    InDialog(form::EditTopicContent, [item] {
      CurrentCTI = CTI{node::Content, kSection, 0, item};
      CTI cti = CurrentCTI;
      EditContentFromTV(edit::Edit, cti, 0);
    }, std::move(press));
  }
  // An editor built as its owner builds it.
  static void InEditor(DialogBase* (*load)(QWidget*), const std::string& name, int index = -1) {
    std::unique_ptr<DialogBase> editor(load(nullptr));
    ASSERT_NE(editor, nullptr);
    Press(editor.get(), name, index);
  }
  std::string Log() const { return testing::ReadFile(programDir->File("KELMERR.LOG")); }

  ScriptedDialogs dialogs;
  ScopedDialogRunner runner_{&dialogs};

 private:
  UnattendedFront unattended_{&front};
  platform::DialogFront* previousFront_ = nullptr;
  EditorDialogs savedEditors_;
};

TEST_F(PersonChoosersTest, EveryChooserAPersonOpensIsShownAlsoWhileUnattended) {
  constexpr int kOpen = 1, kSave = 2, kColour = 3;  // the chooser's action
  const std::string product = kProductTitle;
  struct Place {
    std::string name;
    int action;
    std::string title;  // part of a file chooser's title
    std::function<void()> press;
    std::string question = {};  // a question answered Yes before the chooser shows
  };
  auto fileMenu = [](int index) {
    return [index] { testing::NamedAction(MainForm, QString("mnuFile(%1)").arg(index))->trigger(); };
  };
  auto generate = [this](int mode) {
    return [this, mode] {
      InDialog("frmGenerate", [this] { RunGenerateDialog({Sample("Stock.rtf"), Sample("Stock.hpj")}); },
               [mode](DialogBase& d) {
                 d.SelectTab(mode);
                 Press(&d, "imgFileName", mode);
               },
               gencmd::Done);
    };
  };
  auto generalOptions = [this](const char* image, int index) {
    return [this, image, index] {
      InDialog("frmGenOpt", [] { ShowGenOpt(nullptr); }, [image, index](DialogBase& d) {
        d.SelectTab(genopttab::AppPaths);
        Press(&d, image, index);
      });
    };
  };
  auto documentOptions = [this](int tab, const char* button) {
    return [this, tab, button] {
      InDialog(form::Options, [] { ShowDocHypOptions(kHypertext); }, [tab, button](DialogBase& d) {
        d.SelectTab(tab);
        Press(&d, button, 0);
      });
    };
  };
  const std::vector<Place> places = {
      {"File > New Project", kOpen, "Select VB Project", fileMenu(filemenu::kNewProject)},
      {"File > Open", kOpen, "Open " + product + " Project", fileMenu(filemenu::kOpenProject)},
      {"File > Save Project As", kSave, "Save " + product + " Project", fileMenu(filemenu::kSaveProjectAs)},
      {"File > Load Template", kOpen, "Open " + product + " Template", fileMenu(filemenu::kLoadTemplate)},
      {"File > Save Template As", kSave, "Save " + product + " Template", fileMenu(filemenu::kSaveTemplateAs)},
      {"Generate: document Browse", kSave, "Specify Document Output", generate(kDocument)},
      {"Generate: hypertext Browse", kSave, "Specify Hypertext Output", generate(kHypertext)},
      {"General Options: program Browse", kOpen, "Locate the EXE file for", generalOptions("imgPath", 1)},
      {"General Options: VB Browse", kSave, "Specify VB4 32 Bit Executable File", generalOptions("imgVBPath", 2)},
      {"Capture: program Browse", kSave, "Specify the EXE for screen captures",
       [] {
         frmRun run;
         Press(&run, "imgPath");
       }},
      {"Content editor: file Browse", kSave, "Please specify the text file to insert",
       [this] { InContentEditor(kFileItem, [](DialogBase& d) { Press(&d, "imgPath"); }); }},
      {"Content editor: bitmap Browse", kSave, "Specify bitmap file",
       [this] { InContentEditor(kBitmapItem, [](DialogBase& d) { Press(&d, "imgPath"); }); }},
      {"Content editor: File > Insert", kOpen, "Please specify the text file to insert",
       [this] { InContentEditor(kTextItem, [](DialogBase& d) { Choose(&d, "mnuFile", filemenu::Insert); }); }},
      {"Hypertext Options: window colour", kColour, "", documentOptions(opttab::HPJFile, "cmdWinColor")},
      {"Hypertext Options: contents bitmap Browse", kSave, "Specify bitmap file",
       documentOptions(opttab::Contents, "imgTOCBitmap")},
      {"Paragraph editor: border colour", kColour, "", [] { InEditor(LoadEditParagraph, "cmdBorderColor"); }},
      {"Paragraph editor: shading colour", kColour, "", [] { InEditor(LoadEditParagraph, "cmdShadeColor", 0); }},
      {"Font editor: colour", kColour, "", [] { InEditor(LoadEditFont, "cmdColor"); }},
      {"Table editor: border colour", kColour, "", [] { InEditor(LoadEditTable, "cmdBorderColor"); }},
      {"Table editor: shading colour", kColour, "", [] { InEditor(LoadEditTable, "cmdShadeColor", 0); }},
      // Work not saved under a name yet is saved before a dropped project opens.
      {"Drop, saving first", kSave, "Save " + product + " Project",
       [this] {
         const std::string name = CurrentData.FileNames[1];
         CurrentData.FileNames[1].clear();
         CurrentData.Changed[cat::Styles] = 1;
         DropFile(Sample("StockKeeper.kmd"));
         CurrentData.FileNames[1] = name;
         CurrentData.Changed.fill(0);
       },
       "You have made changes to "},
  };
  CurrentSettings().General[gen::NoStop] = 1;
  for (const Place& place : places) {
    SCOPED_TRACE(place.name);
    front.asked.clear();
    KillFileIfExists(programDir->File("KELMERR.LOG"));
    if (!place.question.empty()) front.ExpectButton(place.question, mb::kYes);
    ExpectCancelledFileDialog(place.title);
    place.press();
    EXPECT_TRUE(front.queue.empty()) << "the chooser was not shown";
    front.queue.clear();
    EXPECT_EQ(front.asked.size(), place.question.empty() ? 1u : 2u);
    if (front.asked.empty()) continue;
    EXPECT_EQ(front.asked.back().kind, QuestionKind::FileDialog);
    EXPECT_EQ(front.asked.back().extra["action"], std::to_string(place.action));
    // A colour chooser has no title of its own, never the last file chooser's.
    if (place.action == kColour) {
      EXPECT_EQ(front.asked.back().title, "");
    }
    EXPECT_EQ(Log().find("Not asked while unattended"), std::string::npos) << Log();
  }
}

}  // namespace
}  // namespace kelm
