#include "editors/tree_images.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <map>

namespace kelm {

namespace {

// Colours of the pictures.
const QColor kInk(40, 40, 40);
const QColor kPaper(255, 255, 255);
const QColor kLine(120, 120, 120);
const QColor kBlue(36, 72, 176);
const QColor kLightBlue(120, 160, 230);
const QColor kRed(176, 40, 40);
const QColor kGreen(40, 128, 56);
const QColor kGold(214, 164, 32);
const QColor kGrey(190, 190, 190);

// A sheet of paper with a folded top-right corner, left at x.
void Sheet(QPainter& p, qreal x, qreal y, qreal w, qreal h, const QColor& fill = kPaper) {
  QPolygonF outline;
  outline << QPointF(x, y) << QPointF(x + w - 4, y) << QPointF(x + w, y + 4) << QPointF(x + w, y + h)
          << QPointF(x, y + h);
  p.setPen(QPen(kInk, 1));
  p.setBrush(fill);
  p.drawPolygon(outline);
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(QPolygonF() << QPointF(x + w - 4, y) << QPointF(x + w - 4, y + 4) << QPointF(x + w, y + 4));
}

// Horizontal text lines from y0, one every step pixels.
void ImageLines(QPainter& p, qreal x0, qreal x1, qreal y0, int count, qreal step, const QColor& colour = kLine) {
  p.setPen(QPen(colour, 1));
  for (int i = 0; i < count; ++i) p.drawLine(QPointF(x0, y0 + i * step), QPointF(x1, y0 + i * step));
}

// A closed book seen from the front: cover, spine and page edge.
void ClosedBook(QPainter& p, qreal x, qreal y, qreal w, qreal h, const QColor& cover) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kPaper);
  p.drawRect(QRectF(x + 2, y + 1, w - 2, h - 1));
  p.setBrush(cover);
  p.drawRect(QRectF(x, y, w - 2, h - 2));
  p.setPen(QPen(cover.darker(160), 2));
  p.drawLine(QPointF(x + 2, y + 1), QPointF(x + 2, y + h - 3));
}

// An open book: two pages meeting at the spine; pages, when not 0, fans that many
// extra page edges on the right (a book opened part way).
void OpenBook(QPainter& p, const QColor& cover, int pages) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(cover);
  p.drawRect(QRectF(0.5, 11.5, 15, 3));
  p.setBrush(kPaper);
  QPolygonF left, right;
  left << QPointF(0.5, 3.5) << QPointF(4, 2.5) << QPointF(7.5, 4) << QPointF(7.5, 13) << QPointF(4, 11.5)
       << QPointF(0.5, 12.5);
  right << QPointF(8.5, 4) << QPointF(12, 2.5) << QPointF(15.5, 3.5) << QPointF(15.5, 12.5) << QPointF(12, 11.5)
        << QPointF(8.5, 13);
  p.drawPolygon(left);
  p.drawPolygon(right);
  ImageLines(p, 2, 6, 5.5, 3, 2);
  if (pages == 0) ImageLines(p, 10, 14, 5.5, 3, 2);
  p.setPen(QPen(kInk, 1));
  for (int i = 0; i < pages; ++i) p.drawLine(QPointF(9.5 + 2 * i, 4), QPointF(9.5 + 2 * i, 12.5));
}

void Disk(QPainter& p, qreal x, qreal y, qreal s, const QColor& body) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(body);
  QPolygonF outline;
  outline << QPointF(x, y) << QPointF(x + s - 2, y) << QPointF(x + s, y + 2) << QPointF(x + s, y + s)
          << QPointF(x, y + s);
  p.drawPolygon(outline);
  p.setBrush(kGrey);
  p.drawRect(QRectF(x + s * 0.25, y, s * 0.5, s * 0.35));
  p.setBrush(kPaper);
  p.drawRect(QRectF(x + s * 0.18, y + s * 0.55, s * 0.64, s * 0.45));
}

void Letter(QPainter& p, const QRectF& box, const QString& text, const QColor& colour, int pixelSize, bool bold) {
  QFont f(QStringLiteral("Sans Serif"));
  f.setPixelSize(pixelSize);
  f.setBold(bold);
  p.setFont(f);
  p.setPen(colour);
  p.drawText(box, Qt::AlignCenter, text);
}

void DrawImage(QPainter& p, int32_t number) {
  switch (number) {
    case 1:  // Section: a page with a coloured band across its head
      Sheet(p, 2.5, 0.5, 11, 15);
      p.fillRect(QRectF(3, 2, 7, 3), kBlue);
      ImageLines(p, 4.5, 11.5, 7.5, 4, 2);
      break;
    case 2:  // pagelayout: a page with its margins marked
      Sheet(p, 2.5, 0.5, 11, 15);
      p.setPen(QPen(kRed, 1, Qt::DotLine));
      p.drawRect(QRectF(4.5, 3.5, 7, 10));
      break;
    case 3:  // partopenbook: a book opened part way
      OpenBook(p, kGreen, 3);
      break;
    case 4:  // book
      ClosedBook(p, 2.5, 0.5, 12, 15, kBlue);
      p.fillRect(QRectF(6, 4, 5, 2), kGold);
      break;
    case 5:  // openbook
      OpenBook(p, kBlue, 0);
      break;
    case 6:  // bigbook: a thick book lying down
      p.setPen(QPen(kInk, 1));
      p.setBrush(kPaper);
      p.drawRect(QRectF(1.5, 6.5, 13, 6));
      ImageLines(p, 3, 14, 8.5, 2, 2);
      p.setBrush(kRed);
      p.drawRect(QRectF(0.5, 3.5, 13, 3));
      p.drawRect(QRectF(0.5, 12.5, 14, 2));
      break;
    case 7:  // disks
      Disk(p, 0.5, 0.5, 10, kGrey.darker(130));
      Disk(p, 5.5, 5.5, 10, kBlue);
      break;
    case 8:  // disk
      Disk(p, 1.5, 1.5, 13, kBlue);
      break;
    case 9:  // page: a blank page
      Sheet(p, 2.5, 0.5, 11, 15);
      break;
    case 10:  // page2: a page of text
      Sheet(p, 2.5, 0.5, 11, 15);
      ImageLines(p, 4.5, 11.5, 4.5, 5, 2, kInk);
      break;
    case 11:  // Enum: a numbered list
      p.fillRect(QRectF(1, 1, 14, 14), kPaper);
      p.setPen(QPen(kInk, 1));
      p.drawRect(QRectF(0.5, 0.5, 15, 15));
      for (int i = 0; i < 3; ++i) {
        p.fillRect(QRectF(2, 2.5 + 4.5 * i, 3, 3), kRed);
        p.setPen(QPen(kLine, 1));
        p.drawLine(QPointF(7, 4 + 4.5 * i), QPointF(14, 4 + 4.5 * i));
      }
      break;
    case 12:  // File: a sheet of source code
      Sheet(p, 2.5, 0.5, 11, 15, QColor(255, 255, 224));
      ImageLines(p, 4.5, 9.5, 4.5, 1, 2, kBlue);
      ImageLines(p, 6.5, 11.5, 6.5, 3, 2, kGreen);
      ImageLines(p, 4.5, 8.5, 12.5, 1, 2, kBlue);
      break;
    case 13:  // Table: a grid with a heading row
      p.setPen(QPen(kInk, 1));
      p.setBrush(kPaper);
      p.drawRect(QRectF(0.5, 2.5, 15, 11));
      p.fillRect(QRectF(1, 3, 14, 3), kLightBlue);
      p.drawLine(QPointF(0.5, 6.5), QPointF(15.5, 6.5));
      p.drawLine(QPointF(0.5, 10), QPointF(15.5, 10));
      p.drawLine(QPointF(5.5, 2.5), QPointF(5.5, 13.5));
      p.drawLine(QPointF(10.5, 2.5), QPointF(10.5, 13.5));
      break;
    case 14:  // stylesheet: sheets behind a large letter
      Sheet(p, 0.5, 0.5, 11, 13, kGrey);
      Sheet(p, 4.5, 2.5, 11, 13);
      Letter(p, QRectF(4, 4, 12, 12), QStringLiteral("A"), kRed, 11, true);
      break;
    case 15:  // text: a letter T over lines
      ImageLines(p, 1, 15, 10.5, 3, 2);
      Letter(p, QRectF(0, 0, 16, 10), QStringLiteral("T"), kInk, 11, true);
      break;
    case 16:  // BMP: a framed picture of a hill under the sun
      p.setPen(QPen(kInk, 1));
      p.setBrush(QColor(200, 228, 255));
      p.drawRect(QRectF(0.5, 1.5, 15, 13));
      p.setPen(Qt::NoPen);
      p.setBrush(kGold);
      p.drawEllipse(QPointF(11.5, 5), 2, 2);
      p.setBrush(kGreen);
      p.drawPolygon(QPolygonF() << QPointF(1, 14) << QPointF(6, 7) << QPointF(10, 11) << QPointF(12, 9)
                                << QPointF(15, 14));
      break;
    case 17:  // info: a white i in a blue disc
      p.setPen(QPen(kBlue.darker(130), 1));
      p.setBrush(kBlue);
      p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
      Letter(p, QRectF(0, 0, 16, 16), QStringLiteral("i"), kPaper, 12, true);
      break;
    case 18:  // smallinfo: a small blue i
      p.setPen(QPen(kBlue, 1));
      p.setBrush(kPaper);
      p.drawEllipse(QRectF(3.5, 3.5, 9, 9));
      Letter(p, QRectF(3, 3, 10, 10), QStringLiteral("i"), kBlue, 8, true);
      break;
    case 19:  // userfield: a tag with a hole
      p.setPen(QPen(kInk, 1));
      p.setBrush(kGold);
      p.drawPolygon(QPolygonF() << QPointF(0.5, 8) << QPointF(5, 3.5) << QPointF(15.5, 3.5) << QPointF(15.5, 12.5)
                                << QPointF(5, 12.5));
      p.setBrush(kPaper);
      p.drawEllipse(QPointF(5, 8), 1.5, 1.5);
      ImageLines(p, 8, 14, 6.5, 3, 2, kInk);
      break;
    case 20:  // kelm: the program's quill on a page
      Sheet(p, 0.5, 3.5, 10, 12);
      p.setPen(QPen(kInk, 1));
      p.setBrush(kRed);
      p.drawPolygon(QPolygonF() << QPointF(15.5, 0.5) << QPointF(11, 3) << QPointF(6, 10) << QPointF(5, 13)
                                << QPointF(8, 11) << QPointF(13, 5));
      p.drawLine(QPointF(5, 13), QPointF(3, 15));
      break;
    case 21:  // lt: a pointer to the left
      p.setPen(QPen(kGreen.darker(130), 1));
      p.setBrush(kGreen);
      p.drawPolygon(QPolygonF() << QPointF(1, 8) << QPointF(9, 1) << QPointF(9, 5) << QPointF(15, 5)
                                << QPointF(15, 11) << QPointF(9, 11) << QPointF(9, 15));
      break;
    default:
      break;
  }
}

}  // namespace

int32_t DocLayoutImageNumber(std::string_view key) {
  for (size_t i = 0; i < DocLayoutImageKeys.size(); ++i)
    if (DocLayoutImageKeys[i] == key) return static_cast<int32_t>(i) + 1;
  return 0;
}

std::string_view DocLayoutImageKey(int32_t number) {
  if (number < 1 || number > static_cast<int32_t>(DocLayoutImageKeys.size())) return {};
  return DocLayoutImageKeys[static_cast<size_t>(number - 1)];
}

QPixmap DocLayoutPixmap(int32_t number) {
  // Kept as images, which outlive the application safely.
  static std::map<int32_t, QImage> drawn;
  if (DocLayoutImageKey(number).empty()) return {};
  auto found = drawn.find(number);
  if (found == drawn.end()) {
    QImage image(kDocLayoutImageSize, kDocLayoutImageSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setRenderHint(QPainter::TextAntialiasing);
      DrawImage(painter, number);
    }
    found = drawn.emplace(number, image).first;
  }
  return QPixmap::fromImage(found->second);
}

QIcon DocLayoutIcon(std::string_view key) {
  const int32_t number = DocLayoutImageNumber(key);
  return number == 0 ? QIcon() : QIcon(DocLayoutPixmap(number));
}

}  // namespace kelm
