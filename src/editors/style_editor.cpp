// The style editor and its transfer.
#include "editors/style_editor.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>

#include "app/utility_styles.h"
#include "core/errhandl.h"
#include "editors/editor_dialogs.h"
#include "editors/font_editor.h"
#include "editors/form_values.h"
#include "editors/paragraph_editor.h"
#include "editors/rtf_preview.h"
#include "generate/rtf_format.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "template/fonttable.h"

namespace kelm {

namespace {

// The entries of the type list (a style's StyleType is its index + 1).
namespace styletype {
// Equal to the type list's index + 1 (see TypeChosen); any other StyleType counts as neither type.
constexpr int Paragraph = 1, Character = 2;
}
constexpr const char* kTypeNames[2] = {"Paragraph", "Character"};
constexpr const char* kNoStyle = "   (no style)";
constexpr const char* kUnderlying = "   (underlying properties)";
constexpr int32_t kParagraphMask = 1;
// Pending events are let run this many times before the based-on list is used.
constexpr int kEventRounds = 10;

// The style being edited: Styles(Current(1)); nullptr when out of range.
Style* EditedStyle() {
  // Style indices start at 1. Index 0, a negative index and one at or past the vector's size all
  // give nullptr.
  const int32_t i = CurrentData.Current[cat::Styles];
  if (i < 1 || static_cast<size_t>(i) >= CurrentData.Styles.size()) return nullptr;
  return &CurrentData.Styles[static_cast<size_t>(i)];
}

// The preview of one style. Building it marks the style in use and numbers the
// fonts in the template's records; those marks are put back so the preview
// changes nothing in the template.
std::string PreviewOf(int32_t index) {
  // Both vectors are copied whole before the preview and assigned back after it.
  const std::vector<Style> styles = CurrentData.Styles;
  const std::vector<TableFormat> tables = CurrentData.TableDefs;
  std::string rtf = RTF_PreviewString(index);
  CurrentData.Styles = styles;
  CurrentData.TableDefs = tables;
  return rtf;
}

class frmEditStyle : public DialogBase {
 public:
  explicit frmEditStyle(QWidget* parent);
  // The description and the preview of the style being edited.
  void Refresh();

 protected:
  void cmd_Click(int index) override;

 private:
  void TypeChosen();
  void BuildBasedOnList();
  void NameChanged();
  void NameLostFocus();
  bool NameAccepted();
  void EditFont();
  void EditParagraph();

  QLineEdit* txtName_ = nullptr;
  QComboBox* dlstStyleType_ = nullptr;
  QComboBox* dlstStyleBasedOn_ = nullptr;
  QComboBox* dlstStyleNext_ = nullptr;
  QTextEdit* rtfPreview_ = nullptr;
  QLabel* lblDescription_ = nullptr;
  int type_ = styletype::Paragraph;
  bool nextBlanked_ = false;
};

frmEditStyle::frmEditStyle(QWidget* parent) : DialogBase(parent, form::EditStyle, kEditStyleSlot, kEditStyleHelp) {
  setWindowTitle("Edit Style");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  const auto labelled = [this](const char* caption, QWidget* control, int x, int y, int w) {
    auto* label = new QLabel(caption, this);
    label->setGeometry(x, y, w, 18);
    label->setBuddy(control);
    control->setGeometry(x, y + 20, w, 24);
  };
  txtName_ = new QLineEdit(this);
  txtName_->setObjectName("txtName");
  labelled("&Name:", txtName_, 10, 10, 250);
  SelectAllOnFocus(txtName_);
  dlstStyleType_ = new QComboBox(this);
  dlstStyleType_->setObjectName("dlstStyleType");
  labelled("Style &type:", dlstStyleType_, 270, 10, 130);
  dlstStyleBasedOn_ = new QComboBox(this);
  dlstStyleBasedOn_->setObjectName("dlstStyleBasedOn");
  labelled("&Based on:", dlstStyleBasedOn_, 10, 60, 250);
  dlstStyleNext_ = new QComboBox(this);
  dlstStyleNext_->setObjectName("dlstStyleNext");
  labelled("&Style for following paragraph:", dlstStyleNext_, 10, 110, 250);

  auto* previewLabel = new QLabel("Preview", this);
  previewLabel->setGeometry(10, 162, 200, 18);
  rtfPreview_ = new QTextEdit(this);
  rtfPreview_->setObjectName("rtfPreview");
  rtfPreview_->setReadOnly(true);
  rtfPreview_->setGeometry(10, 182, 390, 110);
  auto* descriptionLabel = new QLabel("Description", this);
  descriptionLabel->setGeometry(10, 300, 200, 18);
  lblDescription_ = new QLabel(this);
  lblDescription_->setObjectName("lblDescription");
  lblDescription_->setWordWrap(true);
  lblDescription_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblDescription_->setFrameShape(QFrame::StyledPanel);
  lblDescription_->setGeometry(10, 320, 390, 56);

  const char* const captions[5] = {"OK", "Cancel", "Help", "&Character", "&Paragraph"};
  // Buttons are stacked 34 pixels apart, and the Character and Paragraph buttons sit 16 further
  // down. For example, c = 3 gives y = 30 + 102 + 16 = 148.
  for (int c = 0; c < 5; ++c) AddCommand(c, captions[c])->setGeometry(414, 30 + 34 * c + (c >= 3 ? 16 : 0), 96, 28);
  setFixedSize(520, 388);

  for (const char* name : kTypeNames) dlstStyleType_->addItem(name);
  FillStyleList(kParagraphMask, dlstStyleNext_);
  // The type items were added before this connect, so no signal reached TypeChosen; the explicit
  // call below builds the based-on list for the first type.
  QObject::connect(dlstStyleType_, &QComboBox::currentIndexChanged, this, [this] { TypeChosen(); });
  QObject::connect(txtName_, &QLineEdit::textChanged, this, [this] { NameChanged(); });
  OnFocusChange(txtName_, {}, [this] { NameLostFocus(); });
  TypeChosen();
  RestoreWindowSlot();
}

void frmEditStyle::TypeChosen() {
  // No choice (index -1) gives type_ 0, which enables neither the next list nor the Paragraph
  // button.
  type_ = dlstStyleType_->currentIndex() + 1;
  const bool paragraph = type_ == styletype::Paragraph;
  dlstStyleNext_->setEnabled(paragraph);
  if (QPushButton* b = Command(stylecmd::Paragraph)) b->setEnabled(paragraph);
  BuildBasedOnList();
}

void frmEditStyle::BuildBasedOnList() {
  RunStep("frmEditStyle.BuildBasedOnList", [this] {
    dlstStyleBasedOn_->clear();
    const Style* edited = EditedStyle();
    const int32_t self = CurrentData.Current[cat::Styles];
    std::vector<std::pair<QString, int32_t>> entries;
    for (size_t i = 1; i < CurrentData.Styles.size(); ++i) {
      const Style& s = CurrentData.Styles[i];
      // A style can't be based on itself, and only styles of the chosen type are offered.
      if (static_cast<int32_t>(i) == self || s.StyleType != type_) continue;
      entries.emplace_back(cp1252::ToQString(StyleListString(s, 0)), static_cast<int32_t>(i));
    }
    // A stable sort, so names that differ only in case keep their index order. The "no style"
    // entry is added after sorting, so it always stays first.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
    dlstStyleBasedOn_->addItem(type_ == styletype::Character ? kUnderlying : kNoStyle, kNoBasedOn);
    for (const auto& [text, index] : entries) dlstStyleBasedOn_->addItem(text, index);
    // A BasedOn with no entry gives findData -1, which leaves nothing chosen.
    dlstStyleBasedOn_->setCurrentIndex(edited ? dlstStyleBasedOn_->findData(edited->BasedOn) : -1);
  });
}

void frmEditStyle::NameChanged() {
  const Style* edited = EditedStyle();
  // Once the entry is blanked, nothing more happens until the name box loses focus.
  if (!edited || nextBlanked_) return;
  const int32_t self = CurrentData.Current[cat::Styles];
  // Only when the style is its own next style and that entry is the one shown, because that
  // entry's text still holds the old name while the user types.
  if (cp1252::FromQString(txtName_->text()) != edited->Name && edited->Next == self &&
      dlstStyleNext_->currentData().toInt() == self) {
    // Only the shown text changes; the entry's data still holds the style's index.
    dlstStyleNext_->setItemText(dlstStyleNext_->currentIndex(), QString());
    nextBlanked_ = true;
  }
}

void frmEditStyle::NameLostFocus() {
  if (!nextBlanked_) return;
  // The typed name replaces the blanked text, so the next list shows the style under its new name.
  if (dlstStyleNext_->currentIndex() >= 0) dlstStyleNext_->setItemText(dlstStyleNext_->currentIndex(), txtName_->text());
  nextBlanked_ = false;
}

bool frmEditStyle::NameAccepted() {
  // Existing styles have a read-only name (see GetPut_StyleToForm), so it is not checked.
  if (txtName_->isReadOnly()) return true;
  const std::string name = cp1252::FromQString(txtName_->text());
  std::string warning;
  if (name.empty()) {
    warning = "The style has no name.";
  } else {
    const int32_t self = CurrentData.Current[cat::Styles];
    // Compared case-insensitively against every other style. A duplicate only warns; the user may
    // still store the style.
    for (size_t i = 1; i < CurrentData.Styles.size(); ++i)
      if (static_cast<int32_t>(i) != self && cp1252::EqualsNoCase(CurrentData.Styles[i].Name, name))
        warning = "There is already a style named " + name + ".";
  }
  if (warning.empty()) return true;
  // The second button (No) is the default, so pressing Enter keeps the dialog open.
  return platform::MsgBox(warning + " Store the style anyway?",
                          platform::mb::kYesNo | platform::mb::kExclamation | platform::mb::kDefaultButton2,
                          windowTitle().toStdString()) == platform::mb::kYes;
}

void frmEditStyle::Refresh() {
  const Style* edited = EditedStyle();
  if (!edited) return;
  lblDescription_->setText(cp1252::ToQString(StyleDescriptionString(*edited)));
  RtfToDocument(PreviewOf(CurrentData.Current[cat::Styles]), *rtfPreview_->document());
  // Moves the view back to the top after each new preview.
  rtfPreview_->moveCursor(QTextCursor::Start);
}

void frmEditStyle::EditFont() {
  Style* edited = EditedStyle();
  if (!edited) return;
  SFont font;
  GetStyleFont(CurrentData.Current[cat::Styles], font);
  LoadedDialog fontDialog([](QWidget* parent) { return LoadEditFont(parent); });
  // If the font dialog fails to load, the style is left untouched.
  if (!fontDialog) return;
  GetPut_FontToForm(0, font, *fontDialog);
  // The style changes only when the font dialog is confirmed; Cancel there keeps the stored font.
  if (!fontDialog.Show()) return;
  GetPut_FontToForm(1, font, *fontDialog);
  edited->Font = font;
  Refresh();
}

void frmEditStyle::EditParagraph() {
  Style* edited = EditedStyle();
  // Character styles have no paragraph format; their Paragraph button is also disabled in
  // TypeChosen.
  if (!edited || type_ != styletype::Paragraph) return;
  ParStyle par = edited->Par;
  LoadedDialog parDialog([](QWidget* parent) { return LoadEditParagraph(parent); });
  if (!parDialog) return;
  GetPut_ParStyleToForm(0, par, *parDialog);
  if (!parDialog.Show()) return;
  GetPut_ParStyleToForm(1, par, *parDialog);
  edited->Par = par;
  Refresh();
}

void frmEditStyle::cmd_Click(int index) {
  RunStep("frmEditStyle.cmd_Click", [this, index] {
    switch (index) {
      case stylecmd::Character:
        EditFont();
        break;
      case stylecmd::Paragraph:
        EditParagraph();
        break;
      case cmdidx::OK:
        // OK closes the dialog only when the name passes or the user stores it anyway.
        if (NameAccepted()) DialogBase::cmd_Click(index);
        break;
      default:
        DialogBase::cmd_Click(index);
        break;
    }
  });
}

}  // namespace

DialogBase* LoadEditStyle(QWidget* parent) { return new frmEditStyle(parent); }

void GetPut_StyleToForm(int32_t action, Style& style, DialogBase& dialog, bool isNew) {
  if (action != 0 && action != 1) return;
  auto* name = ctl<QLineEdit>(&dialog, "txtName");
  auto* type = ctl<QComboBox>(&dialog, "dlstStyleType");
  auto* basedOn = ctl<QComboBox>(&dialog, "dlstStyleBasedOn");
  auto* next = ctl<QComboBox>(&dialog, "dlstStyleNext");
  // With any of the four controls missing, nothing is moved in either direction.
  if (!name || !type || !basedOn || !next) return;
  Steps steps("GetPut_StyleToForm");
  if (action == 0) {
    steps.Run([&] { name->setText(cp1252::ToQString(style.Name)); });
    steps.Run([&] { dialog.setWindowTitle(dialog.windowTitle() + ": " + cp1252::ToQString(style.Name)); });
    // The type must be set before the based-on value, because changing it rebuilds the based-on
    // list with styles of that type.
    steps.Run([&] {
      // A type out of range shows as a paragraph style.
      type->setCurrentIndex(style.StyleType == styletype::Character ? 1 : 0);
    });
    steps.Run([&] {
      for (int i = 0; i < kEventRounds; ++i) QApplication::processEvents();
    });
    steps.Run([&] {
      int32_t value = style.BasedOn;
      GetPut_ListValue(0, value, basedOn);
    });
    steps.Run([&] {
      if (style.StyleType == styletype::Character) {
        next->setEnabled(false);
      } else {
        int32_t value = style.Next;
        // Clears any earlier choice before the stored next style is looked up.
        next->setCurrentIndex(-1);
        GetPut_ListValue(0, value, next);
      }
    });
    steps.Run([&] {
      if (isNew) {
        dialog.setWindowTitle("New Style");
      } else {
        // An existing style keeps its name and type; only a new style may set them.
        type->setEnabled(false);
        name->setReadOnly(true);
        name->setEnabled(false);
      }
    });
    steps.Run([&] {
      // Only the style editor has a preview to refresh; other dialogs skip this step.
      if (auto* d = dynamic_cast<frmEditStyle*>(&dialog)) d->Refresh();
    });
    return;
  }
  steps.Run([&] {
    // An existing style's name is never read back, because its box is read-only.
    if (isNew) style.Name = cp1252::FromQString(name->text());
  });
  // Nothing chosen gives StyleType 0.
  steps.Run([&] { style.StyleType = type->currentIndex() + 1; });
  steps.Run([&] {
    int32_t value = style.BasedOn;
    GetPut_ListValue(1, value, basedOn);
    // -1 means no entry was chosen, so the stored value stays.
    if (value != -1) style.BasedOn = value;
  });
  steps.Run([&] {
    // Character styles keep their stored Next untouched.
    if (style.StyleType != styletype::Paragraph) return;
    int32_t value = style.Next;
    GetPut_ListValue(1, value, next);
    if (value != -1) style.Next = value;
  });
}

}  // namespace kelm
