#include "app/bitmap_options.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "app/need_control.h"
#include "app/option_commands.h"
#include "app/utility_widgets.h"
#include "core/errhandl.h"
#include "core/settings.h"
#include "platform/cp1252.h"
#include "core/shell.h"
#include "editors/form_values.h"
#include "template/vocabulary.h"

namespace kelm {

namespace {

constexpr int kNumModes = 3, kNumChecks = 4, kNumOverwrite = 3;
// chkInteractive(4b + i) for i = 0..3 holds the option of key FirstCheck + i.
constexpr int kFirstCheck = bmpopt::ShowMissing;

size_t BitmapSlot(int key, int kind) { return static_cast<size_t>(key * bmpkind::Count + kind); }

QRadioButton* AddOption(QWidget* parent, const char* name, int index, const char* caption, int x, int y, int w) {
  auto* b = new QRadioButton(caption, parent);
  b->setObjectName(ControlName(name, index));
  b->setGeometry(x, y, w, 22);
  return b;
}

// A control of the File Specs frame at height y with its label on its left.
template <class T>
T* Labelled(T* control, const char* caption, const QString& name, int y) {
  auto* label = new QLabel(caption, control->parentWidget());
  label->setGeometry(12, y, 100, 22);
  control->setObjectName(name);
  control->setGeometry(112, y, 116, 24);
  label->setBuddy(control);
  return control;
}

void BuildKindFrame(QFrame* f, int b) {
  auto* mode = new QGroupBox("Generation Mode", f);
  mode->setGeometry(0, 0, 210, 104);
  const char* const modes[kNumModes] = {"&Interactive", "&Automatic", "Automatic with &Pause"};
  for (int i = 0; i < kNumModes; ++i) {
    QRadioButton* o = AddOption(mode, "optMode", kNumModes * b + i, modes[i], 12, 22 + 25 * i, 190);
    // Run-time bitmaps are always taken interactively.
    if (b == bmpkind::Runtime && i > 0) o->setEnabled(false);
  }
  auto* interactive = new QGroupBox("Interactive Mode Configuration", f);
  interactive->setGeometry(0, 112, 210, 130);
  const char* const checks[kNumChecks] = {"Only show &missing bitmaps", "Auto-capture e&xact matches",
                                          "Remove from &list on capture", "Keep window on &top"};
  for (int i = 0; i < kNumChecks; ++i) {
    auto* c = new QCheckBox(checks[i], interactive);
    c->setObjectName(ControlName("chkInteractive", kNumChecks * b + i));
    c->setGeometry(12, 22 + 25 * i, 190, 22);
  }
  auto* specs = new QGroupBox("File Specs", f);
  specs->setGeometry(220, 0, 240, 242);
  Labelled(new QComboBox(specs), "&Color format", ControlName("cmbColors", b), 22);
  auto* prefix = Labelled(new QLineEdit(specs), "&File prefix", ControlName("txtPrefix", b), 54);
  prefix->setMaxLength(kMaxBitmapPrefix);
  SelectAllOnFocus(prefix);
  auto* exists = new QLabel("If file exists", specs);
  exists->setGeometry(12, 86, 216, 20);
  const char* const overwrite[kNumOverwrite] = {"&Use existing file", "&Overwrite if older than VB file",
                                                "Always over&write"};
  for (int i = 0; i < kNumOverwrite; ++i)
    AddOption(specs, "optOverwrite", kNumOverwrite * b + i, overwrite[i], 12, 106 + 24 * i, 216);
  auto* longNames = new QCheckBox("Insert long &names", specs);
  longNames->setObjectName(ControlName("chkLongNames", b));
  longNames->setGeometry(12, 184, 216, 22);
}

// A choice as the selected one of a row of option buttons: a code no button
// stands for selects none; none selected keeps the code.
void MoveBitmapOption(int32_t action, int32_t& code, const DialogBase& d, const char* name, int first, int count) {
  if (action == 0) {
    if (code >= 0 && code < count) NeedControl<QRadioButton>(d, name, first + code)->setChecked(true);
    return;
  }
  for (int i = 0; i < count; ++i)
    if (NeedControl<QRadioButton>(d, name, first + i)->isChecked()) {
      code = i;
      return;
    }
}

void MoveCheck(int32_t action, int32_t& flag, QCheckBox* box) { GetPut_CheckFlag(action, flag, box); }

}  // namespace

frmBMPOpt::frmBMPOpt(QWidget* parent) : DialogBase(parent, kBitmapOptionsForm, slot::BitmapOptions, kBitmapOptionsHelp) {
  setWindowTitle("Bitmap Generation Options");
  UseFixedBorder();
  for (int b = 0; b < bmpkind::Count; ++b) BuildKindFrame(AddTabFrame(b), b);
  AddOKCancelHelp();
  LayOutTabbedDialog(QSize(460, 242));
  RunStep("frmBMPOpt.Form_Load", [&] {
    for (int b = 0; b < bmpkind::Count; ++b) FillColorDepthList(ctl<QComboBox>(this, "cmbColors", b));
    RestoreWindowSlot();
    std::string captions;
    for (int b = 0; b < bmpkind::Shown; ++b)
      captions += (b > 0 ? "|" : "") + std::string(BitmapKindNames[static_cast<size_t>(b)]);
    SetUpTabs(captions);
    // The schematic frame has no tab: it only carries its options through.
    ctl<QWidget>(this, "fraTab", bmpkind::Schematic)->hide();
  });
}

bool GetPut_BMPOptToForm(int32_t action, DialogBase& dialog, std::array<int32_t, 24>& options,
                         std::array<std::string, 3>& prefixes) {
  if (action != 0 && action != 1) return true;
  Steps steps("GetPut_BMPOptToForm");
  for (int b = 0; b < bmpkind::Count; ++b) {
    steps.Run([&] { MoveBitmapOption(action, options[BitmapSlot(bmpopt::Mode, b)], dialog, "optMode", kNumModes * b, kNumModes); });
    for (int i = 0; i < kNumChecks; ++i)
      steps.Run([&] {
        MoveCheck(action, options[BitmapSlot(kFirstCheck + i, b)],
                  NeedControl<QCheckBox>(dialog, "chkInteractive", kNumChecks * b + i));
      });
    steps.Run([&] {
      MoveCheck(action, options[BitmapSlot(bmpopt::UseLongNames, b)], NeedControl<QCheckBox>(dialog, "chkLongNames", b));
    });
    steps.Run([&] {
      auto* list = NeedControl<QComboBox>(dialog, "cmbColors", b);
      int32_t& colors = options[BitmapSlot(bmpopt::Colors, b)];
      if (action == 0)
        list->setCurrentIndex(colors >= 0 && colors < list->count() ? colors : -1);
      else if (list->currentIndex() >= 0)
        colors = list->currentIndex();
    });
    steps.Run([&] {
      MoveBitmapOption(action, options[BitmapSlot(bmpopt::Overwrite, b)], dialog, "optOverwrite", kNumOverwrite * b,
                 kNumOverwrite);
    });
    steps.Run([&] {
      auto* box = NeedControl<QLineEdit>(dialog, "txtPrefix", b);
      std::string& prefix = prefixes[static_cast<size_t>(b)];
      if (action == 0)
        box->setText(cp1252::ToQString(prefix));  // the box cuts it to its most characters
      else if (box->isModified())
        prefix = cp1252::FromQString(box->text());
    });
  }
  return !steps.Aborted();
}

void ShowBitmapOptions() {
  frmBMPOpt dialog(QApplication::activeWindow());
  OutputOptions& o = CurrentSettings().Output;
  std::array<int32_t, 24> options = o.BMPOpt;
  std::array<std::string, 3> prefixes = o.FilePrefix;
  GetPut_BMPOptToForm(0, dialog, options, prefixes);
  // The options are built whole and stored at once.
  if (dialog.ShowModal() && GetPut_BMPOptToForm(1, dialog, options, prefixes)) {
    o.BMPOpt = options;
    o.FilePrefix = prefixes;
  }
  dialog.Unload();
}

}  // namespace kelm
