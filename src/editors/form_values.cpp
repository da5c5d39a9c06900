// Values between records and the editors' lists, colour swatches and font samples.
#include "editors/form_values.h"

#include <QCheckBox>

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QPalette>

#include "app/filechooser.h"
#include "app/unattended_front.h"
#include "core/settings.h"
#include "core/shell.h"
#include "platform/color_values.h"
#include "platform/cp1252.h"
#include "platform/syscolors.h"
#include "platform/vbrt.h"
#include "template/fonttable.h"
#include "template/vocabulary.h"

namespace kelm {

// Moves values between records and the editors' controls: check flags, list values by position or
// by item data, colour swatch labels, and font sample labels whose tag property carries what a
// QFont cannot. In each mover, action 0 fills the control. Here any other action reads back, and a
// checked box only overwrites a flag that was 0, so a stored -1 stays -1, while an unchecked box
// stores 0. PickLabelColor runs the shared colour dialog through DialogRequest and writes the
// result onto a label.
void GetPut_CheckFlag(int32_t action, int32_t& flag, QCheckBox* box) {
  if (action == 0)
    box->setChecked(flag != 0);
  else if (!box->isChecked() || flag == 0)
    flag = box->isChecked() ? 1 : 0;
}

namespace {

constexpr int32_t kToForm = 0, kFromForm = 1;
constexpr int32_t kColorDialogAction = 3;
// Colour dialog flags: start from the given colour, with the custom-colour part
// open, or with that part barred.
constexpr int32_t kColorFullOpen = 2, kColorPreventFullOpen = 4;
constexpr int32_t kSysColor3DHighlight = 20;
constexpr int32_t kMaxRGB = 0xFFFFFF;
constexpr int32_t kPickBackground = 1;
constexpr const char* kAutoCaption = "Auto";
constexpr const char* kLabelTagProperty = "Tag";
constexpr const char* kUnderlineTag = " underline=";
constexpr size_t kSmallCapsEffect = 5, kAllCapsEffect = 6;
constexpr int16_t kCheckedOn = -1;


void SetLabelColor(QLabel* label, QPalette::ColorRole role, int32_t rgb) {
  QPalette p = label->palette();
  p.setColor(role, ColorOf(rgb));
  label->setPalette(p);
}

// Entries of a list: its count, item data, and the selected entry.
struct ListAccess {
  QComboBox* combo = nullptr;
  QListWidget* box = nullptr;
  int count() const { return combo ? combo->count() : box ? box->count() : 0; }
  // Needs one of the two widgets set; GetPut_ListValue returns before use otherwise.
  QVariant data(int i) const { return combo ? combo->itemData(i) : box->item(i)->data(Qt::UserRole); }
  int current() const { return combo ? combo->currentIndex() : box ? box->currentRow() : -1; }
  void select(int i) const {
    if (combo) {
      combo->setCurrentIndex(i);
    } else if (box) {
      box->setCurrentRow(i);
    }
  }
  // A list counts as keyed when any entry carries item data; values are then matched by that data
  // instead of by position.
  bool sorted() const {
    for (int i = 0; i < count(); ++i)
      if (data(i).isValid()) return true;
    return false;
  }
};

}  // namespace

void GetPut_ListValue(int32_t action, int32_t& value, QWidget* list) {
  ListAccess l{qobject_cast<QComboBox*>(list), qobject_cast<QListWidget*>(list)};
  if (!l.combo && !l.box) return;
  bool sorted = l.sorted();
  if (action == kToForm) {
    if (sorted) {
      for (int i = 0; i < l.count(); ++i)
        if (l.data(i).toInt() == value) {
          l.select(i);
          return;
        }
    } else if (value != -1 && value >= 0 && value <= l.count()) {
      l.select(value - 1);
    }
  } else if (action == kFromForm) {
    int i = l.current();
    if (sorted) {
      value = i >= 0 ? l.data(i).toInt() : -1;
    } else {
      // Unkeyed with nothing selected reads back as 0; keyed with nothing selected gives -1.
      value = i + 1;
    }
  }
}

void GetPut_ColorToLabel(int32_t action, QLabel* label, int32_t& color) {
  if (!label) return;
  if (action == kToForm) {
    label->setAutoFillBackground(true);
    // 0, negatives and values above 0xFFFFFF show the "Auto" caption on a system colour; the
    // caption itself marks the automatic colour.
    if (color <= 0 || color > kMaxRGB) {
      label->setText(kAutoCaption);
      SetLabelColor(label, QPalette::Window, platform::SystemColor(kSysColor3DHighlight));
    } else {
      label->setText(QString());
      SetLabelColor(label, QPalette::Window, color);
    }
  } else if (action == kFromForm) {
    // "Auto" reads back as 0, so e.g. a stored -5 returns as 0.
    color = label->text().isEmpty() ? RGBOf(label->palette().color(QPalette::Window)) : 0;
  }
}

int32_t PickLabelColor(QLabel* label, int32_t which) {
  if (!label) return 0;
  DialogRequestRec& r = DialogRequest;
  r.Action = kColorDialogAction;
  r.DialogTitle.clear();  // the colour chooser has no title of its own
  if (which == kPickBackground) {
    // The background starts from the swatch, where "Auto" gives 0; the text colour starts from the
    // label's palette.
    GetPut_ColorToLabel(kFromForm, label, r.Color);
  } else {
    r.Color = RGBOf(label->palette().color(QPalette::WindowText));
  }
  r.Flags = cdl::kColorRGBInit |
            (CurrentSettings().General[gen::AllowCustomColors] != 0 ? kColorFullOpen : kColorPreventFullOpen);
  const PersonChooses person;  // the editor's button: a person chooses
  frmDialog_Load();
  // A cancel returns 0 and leaves the label as it was.
  if (r.Cancelled == -1) return 0;
  int32_t chosen = r.Color;
  if (which == kPickBackground) {
    // Goes through GetPut_ColorToLabel, so an out-of-range result shows "Auto".
    GetPut_ColorToLabel(kToForm, label, chosen);
  } else {
    SetLabelColor(label, QPalette::WindowText, chosen);
  }
  return chosen;
}

void GetPut_FontToLabel(int32_t action, SFont& font, QLabel* label) {
  if (!label) return;
  if (action == kToForm) {
    // An empty name is replaced in the record itself by the default font.
    if (font.Name.empty()) font = DefaultFont();
    QFont f = label->font();
    QString face = cp1252::ToQString(font.Name);
    f.setFamily(face);
    // Sizes are half points (20 shows 10 pt); 0 or less keeps the label's size.
    if (font.Size > 0) f.setPointSizeF(font.Size * 0.5);
    f.setBold(font.Bold != 0);
    f.setItalic(font.Italic != 0);
    f.setUnderline(font.Underline != 0);
    f.setStrikeOut(font.Effects[0] != 0);
    label->setFont(f);
    bool capitals = font.Effects[kSmallCapsEffect] != 0 || font.Effects[kAllCapsEffect] != 0;
    label->setText(capitals ? face.toUpper() : face);
    SetLabelColor(label, QPalette::WindowText, font.Color[0]);
    std::string tag;
    // Kinds 0 and 1 fit the QFont flag; only 2 and above go into the tag, e.g. " underline=3".
    if (font.Underline >= 2) tag = kUnderlineTag + vb::CStr(font.Underline);
    for (size_t i = 1; i < EffectNames.size(); ++i)
      if (font.Effects[i] != 0) tag = " " + std::string(EffectNames[i]) + tag;
    label->setProperty(kLabelTagProperty, cp1252::ToQString(tag));
  } else if (action == kFromForm) {
    const QFont f = label->font();
    const std::string tag = cp1252::FromQString(label->property(kLabelTagProperty).toString());
    font.Name = cp1252::FromQString(f.family());
    if (f.pointSizeF() > 0) font.Size = vb::CIntSat(f.pointSizeF() * 2);
    font.Bold = f.bold() ? kCheckedOn : 0;
    font.Italic = f.italic() ? kCheckedOn : 0;
    font.Effects[0] = f.strikeOut() ? kCheckedOn : 0;
    if (!f.underline()) {
      font.Underline = 0;
    } else if (size_t at = cp1252::FindNoCase(tag, kUnderlineTag); at != std::string::npos) {
      // An underlined font without the tag reads back as kind 1.
      font.Underline = vb::CIntSat(vb::Val(tag.substr(tag.find('=', at) + 1)));
    } else {
      font.Underline = 1;
    }
    for (size_t i = 1; i < EffectNames.size(); ++i)
      font.Effects[i] = cp1252::FindNoCase(tag, " " + std::string(EffectNames[i])) != std::string::npos ? kCheckedOn : 0;
    font.Color[0] = RGBOf(label->palette().color(QPalette::WindowText));
  }
}

}  // namespace kelm
