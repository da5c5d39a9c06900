/*
 * Builds and runs the program's own message box. SetUpMsgBox turns a question's style bits into
 * button captions, answers, icon, sound and what the close box answers. LayOutMsgBox computes
 * every position in twips from measured sizes. LayOutWrappedText measures a wrapped message and,
 * when given a painter, draws it. ShowMsgBoxDialog ties them together: it measures in pixels,
 * converts to twips for the layout and back to pixels for geometry, runs the dialog modally, and
 * maps the index of the button clicked, kept as the dialog's tag, back to an answer.
 */
#include "app/msgbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "core/files.h"
#include "core/shell.h"
#include "app/winpos.h"
#include "platform/cp1252.h"
#include "platform/message_text.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "platform/vbrt.h"

namespace kelm {

namespace mb = platform::mb;

// The low four bits choose the button set and the remaining bits, compared whole, choose the icon.
// For example, kYesNoCancel with kQuestion gives the captions &Yes, &No and Cancel, cancelIndex 2,
// icon 2 and the sound SystemQuestion.
MsgBoxSetup SetUpMsgBox(int buttons) {
  MsgBoxSetup s;
  const int set = buttons & 15;
  const int iconValue = buttons - set;
  auto put = [&](int i, const char* caption, int answer) {
    s.captions[static_cast<size_t>(i)] = caption;
    s.answers[static_cast<size_t>(i)] = answer;
  };
  // Button 0 starts as OK, and so does the close answer; a set not matched below, including any
  // unknown value, keeps just this one button.
  put(0, "OK", mb::kOK);
  s.closeAnswer = mb::kOK;
  switch (set) {
    case mb::kOKCancel: put(1, "Cancel", mb::kCancel); break;
    case mb::kAbortRetryIgnore:
      put(0, "Abort", mb::kAbort);
      put(1, "Retry", mb::kRetry);
      put(2, "Ignore", mb::kIgnore);
      break;
    case mb::kYesNoCancel:
    case mb::kYesNo:
      put(0, "Yes", mb::kYes);
      put(1, "No", mb::kNo);
      if (set == mb::kYesNoCancel) put(2, "Cancel", mb::kCancel);
      break;
    case mb::kRetryCancel:
      put(0, "Retry", mb::kRetry);
      put(1, "Cancel", mb::kCancel);
      break;
    default: break;
  }
  // Counts the visible buttons and gives every caption except Cancel its '&' access-key mark;
  // Cancel instead becomes the button Esc presses.
  for (int i = 0; i < 3; ++i) {
    std::string& c = s.captions[static_cast<size_t>(i)];
    if (c.empty()) continue;
    ++s.visible;
    if (c == "Cancel") s.cancelIndex = i;
    else c = "&" + c;
  }
  // The close box answers Cancel where there is one, No for Yes/No, OK for OK
  // only; Abort/Retry/Ignore must be answered with a button.
  if (s.cancelIndex >= 0) s.closeAnswer = mb::kCancel;
  else if (set == mb::kYesNo) s.closeAnswer = mb::kNo;
  else if (set == mb::kAbortRetryIgnore) s.closeAnswer = 0;
  // An icon is chosen only when the low bits are at most 5; an icon value matching none of the
  // four constants leaves icon 0.
  if (set <= 5) {
    switch (iconValue) {
      case mb::kCritical: s.icon = 1; break;
      case mb::kQuestion: s.icon = 2; break;
      case mb::kExclamation: s.icon = 3; break;
      case mb::kInformation: s.icon = 4; break;
      default: break;
    }
  }
  // Indexed by icon, which the switch above leaves between 0 and 4.
  static const char* const kSounds[5] = {"", "SystemHand", "SystemQuestion", "SystemExclamation", "SystemAsterisk"};
  s.sound = kSounds[s.icon];
  return s;
}

// For example, two buttons 675 wide give a row of 2*675+90 = 1440 and a minimum width of 1740. A
// 1000-twip line without an icon needs 1000+150+150 = 1300, so the box is 1740 wide and the label
// is centred at (1740-1000)/2 = 370.
MsgBoxLayout LayOutMsgBox(const MsgBoxLayoutInput& in) {
  MsgBoxLayout out;
  // Lays out at least one button even when visibleButtons is 0, and never more than the three that
  // exist.
  const int n = std::clamp(in.visibleButtons, 1, 3);
  const double bw = in.buttonWidth;
  const double row = n * bw + (n - 1) * 90.0;
  double minWidth = row + 300.0;
  // The check box caption must stay readable, however short the message.
  if (in.checkBox && in.checkNeededWidth > 0)
    minWidth = std::max(minWidth, static_cast<double>(in.checkLeft) + in.checkNeededWidth + 150.0);
  const double maxWidth = 0.59 * in.screenWidth;
  const double lineHeight = 1.2 * in.textHeightOf1;
  // With an icon, the text starts 150 to the right of the icon's right edge; without one, it
  // starts at the plain 150 margin.
  const double textLeft = in.icon ? static_cast<double>(in.iconLeft) + in.iconWidth + 150.0 : 150.0;
  const double needed = in.textWidth + textLeft + 150.0;
  double width, labelLeft = textLeft, labelWidth, labelHeight;
  if (needed < minWidth) {
    width = minWidth;
    labelWidth = in.textWidth;
    if (!in.icon) labelLeft = (width - labelWidth) / 2.0;
    labelHeight = lineHeight * (in.lineBreaks + 1);
  } else if (needed > maxWidth) {
    width = maxWidth;
    labelWidth = std::max(1.0, maxWidth - textLeft - 150.0);
    if (in.wrappedHeight) {
      labelHeight = in.wrappedHeight(static_cast<int32_t>(std::lround(labelWidth)));
    } else {
      double wholeLines = std::floor(in.textWidth / labelWidth);
      labelHeight = (wholeLines + 2 + in.lineBreaks) * lineHeight;
    }
    out.wraps = true;
  } else {
    width = needed;
    labelWidth = in.textWidth;
    labelHeight = (1 + in.lineBreaks) * lineHeight;
  }
  // A one-line message beside an icon takes the icon's height, so the button row starts below the
  // icon.
  if (labelHeight == lineHeight && in.icon) labelHeight = in.iconHeight;
  const double outerWidth = width + in.frameWidth;
  const double buttonTop = labelHeight + 450.0;
  // The row is centred in the outer width; for example, an outer width of 1800 and a row of 1440
  // put button 0 at 180 and button 1 at 180+675+90 = 945.
  for (int i = 0; i < n; ++i)
    out.buttonLeft[static_cast<size_t>(i)] =
        static_cast<int32_t>(std::lround((outerWidth - row) / 2.0 + i * (bw + 90.0)));
  double height = buttonTop + in.buttonHeight + 150.0;
  if (in.checkBox) {
    height += in.checkHeight;
    // The check box gets its own height added below the buttons, and its top lies 75 above the new
    // bottom less its height.
    out.checkTop = static_cast<int32_t>(std::lround(height - 75.0 - in.checkHeight));
  }
  const double outerHeight = height + in.frameHeight;
  out.innerWidth = static_cast<int32_t>(std::lround(width));
  out.innerHeight = static_cast<int32_t>(std::lround(height));
  out.outerWidth = static_cast<int32_t>(std::lround(outerWidth));
  out.outerHeight = static_cast<int32_t>(std::lround(outerHeight));
  out.labelLeft = static_cast<int32_t>(std::lround(labelLeft));
  out.labelTop = 300;
  out.labelWidth = static_cast<int32_t>(std::lround(labelWidth));
  out.labelHeight = static_cast<int32_t>(std::lround(labelHeight));
  out.buttonTop = static_cast<int32_t>(std::lround(buttonTop));
  out.windowLeft = static_cast<int32_t>(std::lround((in.screenWidth - outerWidth) / 2.0));
  out.windowTop = static_cast<int32_t>(std::lround((in.screenHeight - outerHeight) / 2.0));
  return out;
}

// Each '\n'-separated paragraph gets its own QTextLayout. Every line gets the full width, at least
// 1 pixel, and the running y, which advances by the font's line spacing, so the result is the line
// count times the line spacing. With a null painter it only measures, so the layout callback and
// the label's painting share one breaking rule.
int LayOutWrappedText(const QString& text, const QFont& font, int width, QPainter* painter) {
  const QFontMetrics fm(font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  int y = 0;
  for (const QString& paragraph : text.split('\n')) {
    QTextLayout layout(paragraph, font);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(std::max(1, width));
      line.setPosition(QPointF(0, y));
      y += fm.lineSpacing();
    }
    layout.endLayout();
    // Each layout is drawn at the origin because its lines already carry their absolute y
    // positions.
    if (painter) layout.draw(painter, QPointF(0, 0));
  }
  return y;
}

namespace {

// The label of a message: a wrapped message breaks at blanks where it can and
// anywhere inside a word longer than a line (a long path), so nothing is cut off.
class MessageLabel : public QLabel {
 public:
  explicit MessageLabel(QWidget* parent) : QLabel(parent) {}

 protected:
  // A wrapped label is drawn by LayOutWrappedText at the label's own width, the same routine that
  // measured the height it was given, so the drawn lines fill exactly that height.
  void paintEvent(QPaintEvent* e) override {
    if (!wordWrap()) {
      QLabel::paintEvent(e);
      return;
    }
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    LayOutWrappedText(text(), font(), width(), &p);
  }
};

// The program's own message box: three buttons, the icon, the text and the check box.
class frmMsgBox : public QDialog {
 public:
  // Icon label 0 is the one shown; labels 1 to 4 hold the style's four message pictures, which
  // ShowMsgBoxDialog copies into label 0. Sizes are designed in twips and converted to pixels.
  explicit frmMsgBox(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName("frmMsgBox");
    setCursor(Qt::ArrowCursor);
    for (int i = 0; i < 3; ++i) {
      auto* b = new QPushButton(this);
      b->setObjectName(QString("Cmd(%1)").arg(i));
      b->setAutoDefault(true);
      b->resize(TwipsToPixelsX(675), TwipsToPixelsY(330));
      // A click records the button's index as the tag, which ShowMsgBoxDialog reads after exec
      // returns.
      connect(b, &QPushButton::clicked, this, [this, i] { cmd_Click(i); });
      cmd[static_cast<size_t>(i)] = b;
    }
    static const QStyle::StandardPixmap kPictures[4] = {
        QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxQuestion, QStyle::SP_MessageBoxWarning,
        QStyle::SP_MessageBoxInformation};
    const QSize iconSize(TwipsToPixelsX(540), TwipsToPixelsY(540));
    for (int i = 0; i < 5; ++i) {
      auto* l = new QLabel(this);
      l->setObjectName(QString("MBIcon(%1)").arg(i));
      l->setGeometry(QRect(QPoint(TwipsToPixelsX(150), TwipsToPixelsY(150)), iconSize));
      l->setAlignment(Qt::AlignCenter);
      if (i > 0) l->setPixmap(style()->standardIcon(kPictures[i - 1]).pixmap(iconSize));
      l->hide();
      icons[static_cast<size_t>(i)] = l;
    }
    lblMsg = new MessageLabel(this);
    lblMsg->setObjectName("lblMsg");
    lblMsg->setTextFormat(Qt::PlainText);
    lblMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    chkOption = new QCheckBox(this);
    chkOption->setObjectName("chkOption");
    chkOption->setGeometry(TwipsToPixelsX(120), 0, TwipsToPixelsX(4635), TwipsToPixelsY(255));
    chkOption->hide();
  }

  // Hiding ends the modal exec without setting a result code, so the tag alone tells which button
  // was pressed.
  void cmd_Click(int index) {
    tag = std::to_string(index);
    hide();
  }

  std::array<QPushButton*, 3> cmd{};
  std::array<QLabel*, 5> icons{};
  QLabel* lblMsg = nullptr;
  QCheckBox* chkOption = nullptr;
  std::string tag;
  // Index of the button Esc clicks, or -1 when Esc does nothing.
  int cancelIndex = -1;
  // False when the close box must be ignored (Abort/Retry/Ignore).
  bool closeAllowed = true;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    // Esc clicks the Cancel button, so the answer arrives through the tag. Without a Cancel button
    // the key is swallowed, so QDialog's own Esc handling never rejects the box.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
      if (cancelIndex >= 0) cmd[static_cast<size_t>(cancelIndex)]->click();
      return;
    }
    QDialog::keyPressEvent(e);
  }
  // Ignoring the event keeps a box that must be answered by a button open when its close box is
  // used.
  void closeEvent(QCloseEvent* e) override {
    if (!closeAllowed) {
      e->ignore();
      return;
    }
    QDialog::closeEvent(e);
  }
  void reject() override {
    // Esc is handled above; a close by the close box leaves the tag empty.
    if (closeAllowed) QDialog::reject();
  }
};

}  // namespace

// Every measurement is made in pixels, converted to twips for LayOutMsgBox, and the results are
// converted back to pixels.
platform::Answer ShowMsgBoxDialog(const platform::Question& q) {
  const MsgBoxSetup setup = SetUpMsgBox(q.style);
  frmMsgBox dlg(QApplication::activeWindow());
  dlg.cancelIndex = setup.cancelIndex;
  dlg.closeAllowed = setup.closeAnswer != 0;
  // Designed button size in twips; each visible caption may only enlarge it, and every button then
  // gets the same size.
  int32_t bw = 675, bh = 330;
  for (size_t i = 0; i < 3; ++i) {
    QPushButton* b = dlg.cmd[i];
    if (setup.captions[i].empty()) {
      b->hide();
      continue;
    }
    b->setText(cp1252::ToQString(setup.captions[i]));
    // Buttons keep their designed size unless the caption needs more.
    bw = std::max(bw, PixelsToTwipsX(b->sizeHint().width()));
    bh = std::max(bh, PixelsToTwipsY(b->sizeHint().height()));
  }
  if (setup.icon > 0) {
    // Label 0 shows a copy of the chosen picture; the picture labels themselves stay hidden.
    dlg.icons[0]->setPixmap(dlg.icons[static_cast<size_t>(setup.icon)]->pixmap());
    dlg.icons[0]->setEnabled(true);
    dlg.icons[0]->show();
  }
  const bool check = !q.checkText.empty();
  if (check) {
    dlg.chkOption->setText(cp1252::ToQString(q.checkText));
    dlg.chkOption->setChecked(q.checked);
    dlg.chkOption->show();
  }
  // CR LF pairs become '\n' so that splitting at '\n' yields the message's lines for measuring and
  // wrapping.
  std::string text = vb::Replace(q.text, "\r\n", "\n");
  const QFontMetrics fm(dlg.lblMsg->font());
  int widest = 0;
  const QString shown = platform::MessageToQString(text);
  // The widest line sets textWidth; LayOutMsgBox compares it with the minimum and maximum box
  // widths.
  for (const QString& line : shown.split('\n')) widest = std::max(widest, fm.horizontalAdvance(line));

  MsgBoxLayoutInput in;
  in.visibleButtons = setup.visible;
  in.buttonWidth = bw;
  in.buttonHeight = bh;
  in.icon = setup.icon > 0;
  in.textWidth = PixelsToTwipsX(widest);
  in.textHeightOf1 = PixelsToTwipsY(fm.height());  // the text height of "1" is the line height
  // Counted on the original text, where a line break is a CR LF pair.
  in.lineBreaks = CountOccurrences(q.text, "\r\n");
  in.screenWidth = platform::ScreenWidthTwips();
  in.screenHeight = platform::ScreenHeightTwips();
  in.checkBox = check;
  if (check) {
    in.checkHeight = std::max(in.checkHeight, PixelsToTwipsY(dlg.chkOption->sizeHint().height()));
    in.checkNeededWidth = PixelsToTwipsX(dlg.chkOption->sizeHint().width());
  }
  // Captures by reference; it runs only inside LayOutMsgBox below, while shown and dlg still
  // exist.
  in.wrappedHeight = [&](int32_t labelWidth) {
    return PixelsToTwipsY(LayOutWrappedText(shown, dlg.lblMsg->font(), TwipsToPixelsX(labelWidth), nullptr));
  };
  const MsgBoxLayout lay = LayOutMsgBox(in);

  dlg.setWindowTitle(platform::MessageToQString(q.title));
  dlg.lblMsg->setText(shown);
  dlg.lblMsg->setWordWrap(lay.wraps);
  // A wrapped label is as wide as its text was laid out in; one that holds its
  // lines whole gets a pixel more against rounding.
  dlg.lblMsg->setGeometry(TwipsToPixelsX(lay.labelLeft), TwipsToPixelsY(lay.labelTop),
                          TwipsToPixelsX(lay.labelWidth) + (lay.wraps ? 0 : 1), TwipsToPixelsY(lay.labelHeight));
  for (size_t i = 0; i < 3; ++i)
    dlg.cmd[i]->setGeometry(TwipsToPixelsX(lay.buttonLeft[i]), TwipsToPixelsY(lay.buttonTop), TwipsToPixelsX(bw), TwipsToPixelsY(bh));
  if (check)
    dlg.chkOption->setGeometry(TwipsToPixelsX(in.checkLeft), TwipsToPixelsY(lay.checkTop),
                               std::max(TwipsToPixelsX(in.checkWidth), dlg.chkOption->sizeHint().width()),
                               TwipsToPixelsY(in.checkHeight));
  dlg.setFixedSize(TwipsToPixelsX(lay.innerWidth), TwipsToPixelsY(lay.innerHeight));
  dlg.move(TwipsToPixelsX(lay.windowLeft), TwipsToPixelsY(lay.windowTop));

  // The button that gives the message's usual answer has the focus.
  QPushButton* focus = dlg.cmd[0];
  // When defaultAnswer names the answer of a visible button, that button takes the focus;
  // otherwise button 0 keeps it.
  if (auto it = q.extra.find("defaultAnswer"); it != q.extra.end()) {
    int want = static_cast<int>(vb::Val(it->second));
    for (size_t i = 0; i < 3; ++i)
      if (!setup.captions[i].empty() && setup.answers[i] == want) focus = dlg.cmd[i];
  }
  focus->setDefault(true);
  focus->setFocus();

  // The arrow cursor overrides whatever cursor the program shows while the box is up, and the
  // override is removed once exec returns.
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  platform::PlaySystemSound(setup.sound);
  dlg.exec();
  QApplication::restoreOverrideCursor();

  platform::Answer a;
  a.checked = dlg.chkOption->isChecked();
  if (dlg.tag.empty()) {
    // Closed without a choice: by its close box, or by the program's end, which
    // closes a box whose close box does nothing (Abort/Retry/Ignore) all the same.
    a.button = setup.closeAnswer != 0 ? setup.closeAnswer : platform::EscapeAnswer(q.style);
    a.extra["closed"] = "1";
  } else {
    // The tag holds 0, 1 or 2 from cmd_Click; the clamp keeps the index inside answers.
    size_t i = static_cast<size_t>(std::clamp(static_cast<int>(vb::Val(dlg.tag)), 0, 2));
    a.button = setup.answers[i];
  }
  return a;
}

}  // namespace kelm
