/*
 * Converts tab stops to pixels and makes tab-separated text line up at them. Stops come either
 * from a paragraph style (in twips) or from dialog units. Text edits get QTextOption tabs on their
 * document. Item views get a TabStopDelegate that draws each tab-separated part at the next stop.
 * The same pixel stops also place the small marks of ShowTabStops, and FillStyleList fills style
 * combo and list boxes.
 */
#include "app/utility_styles.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>
#include <cmath>

#include "core/errhandl.h"
#include "platform/cp1252.h"
#include "platform/screen.h"
#include "template/records.h"

namespace kelm {

namespace {

// Positions of a style's tab stops in pixels.
QList<int> TabPixels(const Style& style) {
  QList<int> px;
  // Tabs is 1-based, and the count is clamped to 0..kMaxTabStops. For example, a position of 1440
  // twips at 15 twips per pixel gives 96 px.
  const int32_t count = std::clamp(style.Par.TabCount, 0, kMaxTabStops);
  const double tpp = std::max(1, platform::TwipsPerPixelX());
  for (int32_t i = 1; i <= count; ++i)
    px.append(static_cast<int>(std::lround(style.Par.Tabs[static_cast<size_t>(i)].Position / tpp)));
  return px;
}

// Draws list lines with their tab characters aligned at fixed stops.
class TabStopDelegate : public QStyledItemDelegate {
 public:
  TabStopDelegate(QList<int> stops, QObject* parent) : QStyledItemDelegate(parent), stops_(std::move(stops)) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The style draws the background, selection and focus with the text cleared, and the text is
    // then drawn part by part.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    const QWidget* w = opt.widget;
    QStyle* style = w ? w->style() : nullptr;
    if (style) style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
    painter->save();
    painter->setPen(
        opt.palette.color((opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    const QRect r = opt.rect.adjusted(3, 0, -1, 0);
    const QStringList parts = text.split(QLatin1Char('\t'));
    const QFontMetrics fm(opt.font);
    int x = r.left();
    // Each part after a tab starts at the first stop right of the current x, or 8 space widths on
    // once every stop is passed. For example, with stops {144, 200}, "Author" ending at 40 puts
    // "12" at 144 and the next part at 200.
    for (qsizetype k = 0; k < parts.size(); ++k) {
      if (k > 0) {
        int next = -1;
        for (int stop : stops_)
          if (r.left() + stop > x) {
            next = r.left() + stop;
            break;
          }
        x = next >= 0 ? next : x + fm.horizontalAdvance(QLatin1Char(' ')) * 8;
      }
      painter->drawText(QRect(x, r.top(), std::max(0, r.right() - x), r.height()), Qt::AlignVCenter | Qt::AlignLeft,
                        parts[k]);
      x += fm.horizontalAdvance(parts[k]);
    }
    painter->restore();
  }

 private:
  QList<int> stops_;
};

}  // namespace

void FillStyleList(int32_t mask, QWidget* list) {
  const auto& styles = CurrentData.Styles;
  auto* combo = qobject_cast<QComboBox*>(list);
  auto* box = qobject_cast<QListWidget*>(list);
  if (combo) combo->clear();
  if (box) box->clear();
  // Styles is 1-based. Both kinds of list store the style's index as item data, so it stays right
  // after skipped styles.
  for (int32_t i = 1; i <= UpperBound(styles); ++i) {
    const Style& s = styles[static_cast<size_t>(i)];
    if ((s.StyleType & mask) == 0) continue;
    const QString name = cp1252::ToQString(s.Name);
    if (combo) combo->addItem(name, i);
    if (box) {
      auto* item = new QListWidgetItem(name, box);
      item->setData(Qt::UserRole, i);
    }
  }
}

namespace {

// Aligns the tab characters of a control's text or lines at stops in pixels.
void ApplyTabStops(const QList<int>& stops, QWidget* control) {
  // With no stops, the control keeps whatever tabs or delegate it already had.
  if (stops.isEmpty()) return;
  QVariantList stored;
  for (int s : stops) stored.append(s);
  control->setProperty("tabStops", stored);
  QTextDocument* doc = nullptr;
  if (auto* te = qobject_cast<QTextEdit*>(control)) doc = te->document();
  if (auto* pe = qobject_cast<QPlainTextEdit*>(control)) doc = pe->document();
  if (doc) {
    QTextOption opt = doc->defaultTextOption();
    QList<QTextOption::Tab> tabs;
    for (int s : stops) tabs.append(QTextOption::Tab(s, QTextOption::LeftTab));
    opt.setTabs(tabs);
    doc->setDefaultTextOption(opt);
    return;
  }
  if (auto* view = qobject_cast<QAbstractItemView*>(control)) {
    QAbstractItemDelegate* old = view->itemDelegate();
    view->setItemDelegate(new TabStopDelegate(stops, view));
    // The old delegate is deleted only when the view owns it, and deleteLater avoids deleting it
    // while it may still be in use.
    if (old && old->parent() == view) old->deleteLater();
    view->viewport()->update();
  }
}

}  // namespace

void SetTabStops(const Style& style, QWidget* control) {
  RunStep("SetTabStops", [&] {
    if (control) ApplyTabStops(TabPixels(style), control);
  });
}

void SetTabStopsDialogUnits(QWidget* control, const std::vector<int>& dialogUnits) {
  RunStep("SetTabStops", [&] {
    if (!control) return;
    // A horizontal dialog unit is a quarter of the font's average character width.
    const double unitWidth = control->fontMetrics().averageCharWidth() / 4.0;
    QList<int> stops;
    for (int u : dialogUnits) stops.append(static_cast<int>(std::lround(u * unitWidth)));
    ApplyTabStops(stops, control);
  });
}

void ShowTabStops(QWidget* window, const Style& style, QWidget* textBox) {
  RunStep("ShowTabStops", [&] {
    if (!window || !textBox) return;
    const QString markName = QStringLiteral("tabStopMark");
    // Marks from an earlier call are removed first, so repeated calls do not stack marks.
    for (QWidget* old : window->findChildren<QWidget*>(markName, Qt::FindDirectChildrenOnly)) delete old;
    // When the window contains the text box, the box's corner is mapped into window coordinates;
    // otherwise its own pos is used.
    const QPoint origin = window->isAncestorOf(textBox) ? textBox->mapTo(window, QPoint(0, 0)) : textBox->pos();
    for (int x : TabPixels(style)) {
      auto* mark = new QWidget(window);
      mark->setObjectName(markName);
      mark->setAutoFillBackground(true);
      QPalette p = mark->palette();
      p.setColor(QPalette::Window, Qt::black);
      mark->setPalette(p);
      mark->setGeometry(origin.x() + x, origin.y() - 4, 1, 4);
      mark->show();
    }
  });
}

}  // namespace kelm
