// The Generate dialog and its run.
#include "app/generate_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <algorithm>

#include "app/filechooser.h"
#include "app/help.h"
#include "app/option_commands.h"
#include "app/section_picker.h"
#include "app/system_end.h"
#include "app/tabstrip.h"
#include "app/winpos.h"
#include "app/unattended_front.h"
#include "core/files.h"
#include "core/progress.h"
#include "core/shell.h"
#include "generate/generate_run.h"
#include "generate/project_files.h"
#include "generate/generation_setup.h"
#include "generate/genstate.h"
#include "generate/render.h"
#include "platform/channels.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "platform/system.h"

namespace kelm {

namespace {

constexpr const char* kFileLabels[2] = {"Document to &create", "Help project to &create"};
constexpr const char* kOverwriteCaptions[2] = {"&Prompt before overwrite", "&Prompt before overwriting"};
constexpr const char* kDocChoiceCaptions[postproc::kDocChoices] = {"Do &Nothing", "Shell to RTF &WP"};
constexpr const char* kHypChoiceCaptions[postproc::kHypChoices] = {"Do &Nothing", "Compile (&16 Bits)",
                                                                   "Compile (&32 bits)", "Compile (&HTML)",
                                                                   "Run Help &Tool"};
// The window slot of the document and hypertext options dialog.
constexpr int kOptionsSlot = 23;
constexpr const char* kOptionNames[2] = {"optDocPostProcess", "optHypPostProcess"};

// The tool setting (FilePaths index) of a mode's post-processing choice.
int ToolIndex(int mode, int choice) { return mode == kDocument ? fpath::MSWord : choice + 1; }

void SetModeProcessing(int key, int mode, int32_t value) {
  auto& p = CurrentData.Settings.Output.Processing;
  const size_t i = static_cast<size_t>(key * 2 + mode);
  if (i < p.size()) p[i] = value;
}

// Cleans up what an earlier run in the folder left when it ended before it
// completed, and tells the user which files were put back. False (the run does
// not start) when a file could not be put back from its copy.
bool RecoverEarlierRun(const std::string& folder) {
  const RecoveredOutput recovered = RecoverInterruptedOutput(folder);
  if (recovered.restored.empty() && recovered.notRestored.empty()) return true;
  using platform::PathInMessage;
  std::string text = "An earlier generation run in " + PathInMessage(folder) + " ended before it was complete.";
  if (!recovered.restored.empty()) {
    text += " These files were put back as they were before it:";
    for (const std::string& f : recovered.restored) text += "\r\n" + PathInMessage(GetFileNamePart(f));
  }
  if (!recovered.notRestored.empty())
    text += "\r\n\r\n" + PathInMessage(GetFileNamePart(recovered.notRestored)) +
            " could not be put back; its contents are kept in " + PathInMessage(GetFileNamePart(recovered.copy)) + ".";
  platform::MsgBox(text, recovered.notRestored.empty() ? platform::mb::kInformation : platform::mb::kExclamation,
                   kProductTitle);
  return recovered.notRestored.empty();
}

std::string Tool(int mode, int choice) {
  const auto& paths = CurrentSettings().FilePaths;
  const size_t k = static_cast<size_t>(ToolIndex(mode, choice));
  return k < paths.size() ? paths[k] : std::string();
}

bool ToolExists(const std::string& setting) {
  return !ToolProgram(setting).empty();
}

// The mode's output folder setting with its aliases expanded for the loaded project.
std::string OutputFolder(int mode) {
  const FileSpec& project = CurrentData.Project.Project.File;
  return DealiasedTargetDir(RemoveBackslash(project.Directory), project.BaseName,
                            CurrentSettings().Paths[mode == kDocument ? path::Documents : path::Hypertext]);
}

// How far from the Generate dialog's corner the options dialog opens (twips).
constexpr int32_t kOptionsOffset = 240;

bool FolderWritable(const std::string& folder) {
  const QFileInfo info(platform::PathToQString(folder.empty() ? "." : folder));
  return info.isDir() && info.isWritable();
}

}  // namespace

frmGenerate::frmGenerate(QWidget* parent) : DialogBase(parent, "frmGenerate", kGenerateSlot, kGenerateHelp) {
  setWindowTitle("Generate Documentation");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(480, 330);
  for (int mode = kDocument; mode <= kHypertext; ++mode) BuildFrame(mode);
  const char* const captions[4] = {kGenerateCaption, "Change &Options", "Help", "&Done"};
  for (int i = 0; i < 4; ++i) AddCommand(i, captions[i])->setGeometry(370, 50 + 40 * i, 100, 28);
  lblAction_ = new QLabel(this);
  lblAction_->setObjectName("lblAction");
  lblAction_->setGeometry(10, 306, 460, 20);
  RestoreWindowSlot();
  SetUpTabs(kGenerateTabs);
  MoveButtons(CurrentTab());
}

frmGenerate::~frmGenerate() = default;

void frmGenerate::BuildFrame(int mode) {
  QFrame* frame = AddTabFrame(mode);
  // As wide as the tab box (the strip centres its frames); the controls keep
  // clear of the command buttons on its right.
  frame->resize(460, 250);
  auto* label = new QLabel(kFileLabels[mode], frame);
  label->setGeometry(10, 10, 300, 20);
  auto* box = new QLineEdit(frame);
  box->setObjectName(ControlName("txtOutputFile", mode));
  box->setGeometry(10, 32, 300, 24);
  label->setBuddy(box);
  txtOutputFile_[static_cast<size_t>(mode)] = box;
  auto* browse = new QToolButton(frame);
  browse->setObjectName(ControlName("imgFileName", mode));
  browse->setText("...");
  browse->setGeometry(314, 32, 28, 24);
  QObject::connect(browse, &QToolButton::clicked, this, [this, mode, box] {
    // The chooser starts at the box's file, or in the mode's output folder when it is empty.
    std::string proposed = OutputFile(mode);
    if (proposed.empty()) proposed = AddBackslash(OutputFolder(mode));
    const PersonChooses person;  // the dialog's Browse: a person chooses
    const std::string chosen = Kelm_GetDirOrFile(4 + mode, proposed);
    if (!chosen.empty()) box->setText(platform::PathToQString(chosen));
    box->setFocus();
  });
  // A check box that stores its state in the mode's processing setting at once.
  const auto check = [this, frame, mode](const char* name, const char* caption, int top, int key) {
    auto* box = new QCheckBox(caption, frame);
    box->setObjectName(ControlName(name, mode));
    box->setGeometry(10, top, 300, 22);
    box->setChecked(ModeProcessing(key, mode) != 0);
    QObject::connect(box, &QCheckBox::toggled, this,
                     [mode, key](bool on) { SetModeProcessing(key, mode, on ? 1 : 0); });
    return box;
  };
  chkPromptOverwrite_[static_cast<size_t>(mode)] =
      check("chkPromptOverwrite", kOverwriteCaptions[mode], 62, mproc::OverwritePrompt);
  chkRetainDir_[static_cast<size_t>(mode)] =
      check("chkRetainDir", "&Retain file spec changes", 86, mproc::RetainDir);

  auto* after = new QFrame(frame);
  after->setGeometry(10, 112, 330, 130);
  auto* afterLabel = new QLabel("After Generation", after);
  afterLabel->setGeometry(0, 0, 200, 18);
  auto* group = new QButtonGroup(after);
  const int choices = mode == kDocument ? postproc::kDocChoices : postproc::kHypChoices;
  const int32_t stored = ModeProcessing(mproc::PostProcessing, mode);
  QRadioButton* nothing = nullptr;
  bool storedShown = false;
  for (int c = 0; c < choices; ++c) {
    QString caption = mode == kDocument ? kDocChoiceCaptions[c] : kHypChoiceCaptions[c];
    auto* opt = new QRadioButton(after);
    opt->setObjectName(ControlName(kOptionNames[mode], c));
    opt->setGeometry(0, 20 + 21 * c, 320, 20);
    if (c != postproc::None) {
      const std::string tool = Tool(mode, c);
      if (ToolExists(tool))
        caption += " (" + QFileInfo(platform::PathToQString(ToolExecutable(tool))).fileName() + ")";
      else
        opt->setEnabled(false);
    } else {
      nothing = opt;
    }
    opt->setText(caption);
    group->addButton(opt, c);
    if (c == stored && opt->isEnabled()) {
      opt->setChecked(true);
      storedShown = true;
    }
  }
  if (!storedShown && nothing) {
    // What is shown is what is done: a choice whose tool is missing becomes none.
    nothing->setChecked(true);
    if (stored != postproc::None) SetModeProcessing(mproc::PostProcessing, mode, postproc::None);
  }
  QObject::connect(group, &QButtonGroup::idToggled, this, [mode](int id, bool on) {
    if (on) SetModeProcessing(mproc::PostProcessing, mode, id);
  });
}

void frmGenerate::SetOutputFile(int mode, const std::string& file) {
  txtOutputFile_[static_cast<size_t>(mode)]->setText(platform::PathToQString(file));
}

std::string frmGenerate::OutputFile(int mode) const {
  return platform::PathFromQString(txtOutputFile_[static_cast<size_t>(mode)]->text());
}

std::string frmGenerate::ActionText() const { return action_; }

void frmGenerate::SetAction(const std::string& text) {
  action_ = text;
  // A run sets the label and steps the progress bar for every topic: both are
  // drawn, and a Cancel click let through, a few times a second, which is all
  // the eye can follow (the bar would otherwise draw itself at every step).
  QWidget* bar = ProgBarInfo.Handle && ProgBarInfo.Handle->parentWidget() == this ? ProgBarInfo.Handle : nullptr;
  const bool rendering = GenerateProgress.form == this;
  if (rendering && actionShown_.isValid() && actionShown_.elapsed() < kActionYieldMs) {
    if (bar) bar->setUpdatesEnabled(false);
    return;
  }
  lblAction_->setText(platform::MessageToQString(action_));
  if (bar) {
    bar->setUpdatesEnabled(true);
    bar->repaint();
  }
  lblAction_->repaint();
  platform::PumpEvents();
  if (bar && ProgBarInfo.Handle == bar) bar->setUpdatesEnabled(false);
  actionShown_.start();
}

void frmGenerate::MoveButtons(int tab) {
  if (tab < 0) return;
  GenerationMode = tab == kHypertext ? kHypertext : kDocument;
}

void frmGenerate::ToggleButtonState(bool running) {
  running_ = running;
  Command(gencmd::Generate)->setText(running ? "Cancel" : kGenerateCaption);
  for (int i = gencmd::ChangeOptions; i <= gencmd::Done; ++i) Command(i)->setEnabled(!running);
}

void frmGenerate::cmd_Click(int index) {
  if (!running_) MoveButtons(CurrentTab());
  switch (index) {
    case gencmd::Generate: Generate(); break;
    case gencmd::ChangeOptions: {
      WindowStatus& slot = CurrentSettings().Windows[kOptionsSlot];
      const WindowStatus saved = slot;
      // Opened near this dialog's corner, wherever it was last, and never docked.
      const WindowPlacement here = PlacementOf(this);
      slot = WindowStatus{};
      slot.Left = std::max<int32_t>(1, here.Left + kOptionsOffset);
      slot.Top = std::max<int32_t>(1, here.Top + kOptionsOffset);
      slot.LastTab = saved.LastTab;
      slot.Flag = 1;
      ShowDocHypOptions(GenerationMode);
      CurrentSettings().Windows[kOptionsSlot] = saved;
      const size_t m = static_cast<size_t>(GenerationMode == kHypertext ? kHypertext : kDocument);
      chkPromptOverwrite_[m]->setChecked(ModeProcessing(mproc::OverwritePrompt, static_cast<int>(m)) != 0);
      chkRetainDir_[m]->setChecked(ModeProcessing(mproc::RetainDir, static_cast<int>(m)) != 0);
      break;
    }
    // One topic covers both tabs.
    case gencmd::Help: ShowHelp(this, kGenerateHelp); break;
    case gencmd::Done:
      DoneClick();
      SetTag(std::to_string(index));
      hide();
      break;
    default: break;
  }
}

void frmGenerate::KeyDown(int& keyCode, int shift) {
  // Esc cancels a run; while idle it does nothing (the close box and Done close).
  if (keyCode == kKeyEscape && !running_) {
    keyCode = 0;
    return;
  }
  DialogBase::KeyDown(keyCode, shift);
}

void frmGenerate::reject() {
  if (running_) {
    Generate();
    return;
  }
  SetTag(std::to_string(gencmd::Done));
  hide();
}

void frmGenerate::DoneClick() {
  for (int mode = kDocument; mode <= kHypertext; ++mode) {
    const std::string file = OutputFile(mode);
    if (ModeProcessing(mproc::RetainDir, mode) == 0 || file.empty() || !FileExists(file)) continue;
    // A folder that is still what the stored form (%Project% and the other
    // aliases) stands for keeps that form, so the project goes on writing
    // beside itself when it is moved or copied.
    const std::string folder = GetPathPart(file, 1);
    if (RemoveBackslash(folder) == RemoveBackslash(OutputFolder(mode))) continue;
    CurrentSettings().Paths[mode == kDocument ? path::Documents : path::Hypertext] = AddBackslash(folder);
  }
}

void frmGenerate::Generate() {
  if (running_) {
    // The program asked to end cancels the run without asking.
    if (EndRequested()) {
      CancelFlag = true;
      return;
    }
    if (CurrentSettings().General[gen::BeepBeforeMessages] != 0) platform::Beep();
    CancelFlag = platform::MsgBox("Please confirm: you want to cancel document generation?",
                                  platform::mb::kYesNo | platform::mb::kQuestion,
                                  "Generatus Interruptus") == platform::mb::kYes;
    return;
  }
  // Every attempt starts with an empty label: a refused run shows nothing of the last one's outcome.
  SetAction("");
  const int mode = GenerationMode == kHypertext ? kHypertext : kDocument;
  std::string output = OutputFile(mode);
  if (output.empty()) return;
  // The program writes only RTF, help project and contents files: the box shows the name used.
  output = mode == kHypertext ? HelpProjectPath(output) : DocumentOutputPath(output);
  SetOutputFile(mode, output);
  // Two files of one run never share a file: a name that the template gives one
  // of its output files is refused before anything is written.
  if (const OutputCollision clash = FindOutputCollision(mode, output); clash.entry != 0) {
    platform::MsgBox(platform::PathInMessage(clash.ownFile) + " is also output file " + std::to_string(clash.entry) +
                         " of the template (\"" + CurrentData.Layout.RTFFiles[static_cast<size_t>(clash.entry)].FileName +
                         "\"). Choose another name for the help project.",
                     platform::mb::kExclamation, kProductTitle);
    return;
  }
  // Nothing of the documented project is written over.
  if (const std::string refusal = RunOwnFileOfProject(mode, output); !refusal.empty()) {
    platform::MsgBox(refusal, platform::mb::kExclamation, kProductTitle);
    return;
  }
  ToggleButtonState(true);
  const auto stop = [this] { ToggleButtonState(false); };
  const std::string folder = GetPathPart(output, 1);
  if (!RecoverEarlierRun(folder)) return stop();
  if (ModeProcessing(mproc::OverwritePrompt, mode) != 0 && FileExists(output)) {
    if (platform::MsgBox(platform::PathInMessage(output) + " already exists: Overwrite it?",
                         platform::mb::kYesNo | platform::mb::kQuestion, kProductTitle) != platform::mb::kYes)
      return stop();
    platform::WaitMS(10);
  }
  if (!ValidatePathSpec(folder, false)) return stop();
  if (!FolderWritable(folder)) {
    platform::MsgBox(platform::PathInMessage(folder) + " cannot be written to.", platform::mb::kExclamation,
                     kProductTitle);
    return stop();
  }
  // The sections are chosen once, before anything is written: Cancel keeps the old output.
  if (!SetSelectedSections()) {
    SetAction("Output cancelled");
    return stop();
  }
  if (!AnySectionSelected()) {
    platform::MsgBox(kNoSectionSelected, platform::mb::kExclamation, kProductTitle);
    SetAction("Output cancelled");
    return stop();
  }
  platform::PumpEvents();
  const GenerationRun run(mode, output);
  const GenerateDisplay savedDisplay = GenerateProgress;
  GenerateProgress.form = this;
  GenerateProgress.setAction = [self = QPointer<frmGenerate>(this)](const std::string& text) {
    if (self) self->SetAction(text);
  };
  actionShown_.invalidate();
  // The new output is written under temporary names and replaces the old only
  // when the run completes: a cancelled or failed run changes nothing. A file
  // that could not be opened or written was told during the run; one that
  // could not be replaced is told here.
  RunStop why;
  const bool completed = run.RenderStaged(true, why);
  if (why.kind == RunStopKind::NotReplaced)
    platform::MsgBox(RunStopMessage(why) + ".", platform::mb::kExclamation, kProductTitle);
  GenerateProgress = savedDisplay;
  // The run's last text is shown whenever it came.
  SetAction(action_);
  if (!completed) {
    // A run stopped by a file says which file and why.
    SetAction(why.kind == RunStopKind::Cancelled ? std::string("Output cancelled")
                                                 : "Output cancelled: " + RunStopMessage(why));
  } else if (ModeProcessing(mproc::PostProcessing, mode) != postproc::None) {
    PostProcess(mode, output);
  }
  ToggleButtonState(false);
}

void frmGenerate::PostProcess(int mode, const std::string& output) {
  const std::string tool = Tool(mode, ModeProcessing(mproc::PostProcessing, mode));
  const std::string file = GetFileNamePart(ToolExecutable(tool));
  const std::string name = platform::PathInMessage(file.empty() ? tool : file);
  QPointer<frmGenerate> self(this);
  const bool started = StartPostProcessing(tool, output, [self, name](int exitCode, bool crashed) {
    if (!self) return;
    self->SetAction(crashed ? name + " failed" : name + " ended with exit code " + std::to_string(exitCode));
  });
  if (!started) SetAction("Could not start " + name);
}

bool AnySectionSelected() {
  for (int32_t i = 1; i <= SectionUpperBound(); ++i)
    if (SectionAt(i)->Include.Selected != 0) return true;
  return false;
}

void RunGenerateDialog(const std::array<std::string, 2>& outputFiles) {
  frmGenerate dialog;
  for (int mode = kDocument; mode <= kHypertext; ++mode)
    dialog.SetOutputFile(mode, outputFiles[static_cast<size_t>(mode)]);
  const SectionPicker previous = SetSectionPicker(ShowSectionPicker);
  dialog.ShowModal();
  dialog.Unload();
  SetSectionPicker(previous);
}

}  // namespace kelm
