// The generic list window: columns drawn at the tab stops, and the resize rules.
#include "app/generic_list.h"

#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyledItemDelegate>

#include "platform/cp1252.h"
#include "platform/message_text.h"
#include "platform/screen.h"

namespace kelm {

namespace {

constexpr int kSlot = 15;
constexpr int32_t kListHelpContext = 5300;
// Twips.
constexpr int kMinSize = 3900, kMargin = 120, kWidthLess = 240, kHeightLess = 360, kButtonGap = 60;

// Draws a line's tab-separated parts from one tab stop to the next.
class TabDelegate : public QStyledItemDelegate {
 public:
  // The owning list window becomes the delegate's QObject parent, so the delegate is deleted with
  // it; QObject needs a non-const parent, hence the cast.
  explicit TabDelegate(const GenericList* owner) : QStyledItemDelegate(const_cast<GenericList*>(owner)), owner_(owner) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    // Recomputed on every paint from the list's current font, so the columns follow a font change.
    const std::vector<int> stops = owner_->TabStopPixels();
    const QFontMetrics fm(opt.font);
    painter->save();
    painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    int x = 0;
    const QStringList parts = text.split('\t');
    for (int i = 0; i < parts.size(); ++i) {
      if (i > 0) {
        // Moves to the first tab stop past the text drawn so far; when no stop lies beyond x, a
        // tab advances by one space. Example: stops {15, 161}, first part 20 pixels wide: the next
        // part starts at 161.
        int next = x + fm.horizontalAdvance(' ');
        for (int s : stops)
          if (s > x) {
            next = s;
            break;
          }
        x = next;
      }
      // Each part is inset 2 pixels from the x it was laid out at; x itself counts from the item's
      // left edge.
      painter->drawText(opt.rect.adjusted(x + 2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, parts[i]);
      x += fm.horizontalAdvance(parts[i]);
    }
    painter->restore();
  }

 private:
  const GenericList* owner_;
};

}  // namespace

GenericList::GenericList(QWidget* parent) : DialogBase(parent, "frmGenericList", kSlot, kListHelpContext) {
  setWindowTitle("Generic List");
  list_ = new QListWidget(this);
  list_->setObjectName("lstGeneric");
  list_->setItemDelegate(new TabDelegate(this));
  AddCommand(cmdidx::OK, "OK");
  AddCommand(cmdidx::Help, "Help");
  const int tppX = platform::TwipsPerPixelX(), tppY = platform::TwipsPerPixelY();
  setMinimumSize(kMinSize / tppX, kMinSize / tppY);
  resize(520, 400);
  RestoreWindowSlot();
}

std::vector<int> GenericList::TabStopPixels() const {
  // A horizontal dialog unit is a quarter of the font's average character width.
  const QFontMetrics fm(list_->font());
  const QString letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  // Averages the 52 letters' advance widths.
  const double average = fm.horizontalAdvance(letters) / static_cast<double>(letters.size());
  std::vector<int> out;
  // Rounded to the nearest pixel: a stop of 92 units with an average of 7 pixels gives 92 * 7 / 4
  // = 161.
  for (int dlu : kGenericListTabStops) out.push_back(static_cast<int>(dlu * average / 4 + 0.5));
  return out;
}

void GenericList::resizeEvent(QResizeEvent* event) {
  DialogBase::resizeEvent(event);
  // The guard stops a resize caused by the setGeometry calls below from running the layout again;
  // a minimized window keeps its layout.
  if (resizing_ || isMinimized()) return;
  resizing_ = true;
  const int tppX = platform::TwipsPerPixelX(), tppY = platform::TwipsPerPixelY();
  const int w = width(), h = height();
  QPushButton* ok = Command(cmdidx::OK);
  QPushButton* help = Command(cmdidx::Help);
  // Both buttons take the OK button's preferred size.
  const int bh = ok->sizeHint().height(), bw = ok->sizeHint().width();
  list_->setGeometry(kMargin / tppX, kMargin / tppY, std::max(0, w - kWidthLess / tppX),
                     std::max(0, h - kHeightLess / tppY - bh));
  const int top = h - kMargin / tppY - bh;
  const int centre = w / 2;
  // OK ends and Help starts kButtonGap from the centre, so the two buttons are twice that gap
  // apart.
  ok->setGeometry(centre - kButtonGap / tppX - bw, top, bw, bh);
  help->setGeometry(centre + kButtonGap / tppX, top, bw, bh);
  resizing_ = false;
}

void ShowGenericList(const std::string& caption, const std::vector<std::string>& lines) {
  GenericList window;
  window.setWindowTitle(platform::MessageToQString(caption));
  for (const std::string& line : lines) window.List()->addItem(platform::MessageToQString(line));
  // ShowModal returns when the window closes; Unload then releases it before the function returns.
  window.ShowModal();
  window.Unload();
}

}  // namespace kelm
