// The tool-bar images and the emblem, drawn with antialiasing.

#include "app/AppImages.h"

#include "platform/ui/ImageList.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <functional>

namespace {

// Paints the tool-bar pictures and the emblem with QPainter at run time. Draw supplies a blank 16
// by 16 canvas, and the small helpers (sheet, text lines, badges, pencil) are combined on it by
// the lambdas in AddAppImages. What is drawn later covers what is already there, so the order of
// calls within a picture matters. Most helpers leave their own pen or brush set in the painter;
// code that draws after them must choose its own. AppEmblem works apart from these helpers, on a
// grid that scales.
const QColor kInk(0x33, 0x3B, 0x46);
const QColor kGreen(0x2E, 0x9D, 0x48);
const QColor kRed(0xD2, 0x3B, 0x32);
const QColor kBlue(0x2F, 0x6F, 0xC6);
const QColor kAmber(0xE8, 0xA3, 0x1D);
const QColor kPaper(0xFF, 0xFF, 0xFF);

// Runs paint at once on a cleared canvas. The fill is required, as a new QImage holds undefined
// pixels. Painting uses premultiplied alpha, the format QPainter blends in efficiently, and the
// result is converted to plain ARGB32 for the caller.
QImage Draw(const std::function<void(QPainter&)>& paint) {
  QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  paint(p);
  // Ends the painter's hold on img before the pixels are read for the conversion.
  p.end();
  return img.convertToFormat(QImage::Format_ARGB32);
}

// A sheet of paper with a folded corner.
void Sheet(QPainter& p, const QColor& edge = kInk) {
  // The half coordinates keep lines crisp under antialiasing: a pen 1 wide centred on 2.5 covers
  // exactly the pixel from 2 to 3. On whole numbers it would smear over two pixels.
  QPainterPath path;
  path.moveTo(2.5, 1.5);
  path.lineTo(9.5, 1.5);
  path.lineTo(13.5, 5.5);
  path.lineTo(13.5, 14.5);
  path.lineTo(2.5, 14.5);
  path.closeSubpath();
  p.setPen(QPen(edge, 1));
  p.setBrush(kPaper);
  p.drawPath(path);
  p.drawLine(QPointF(9.5, 1.5), QPointF(9.5, 5.5));
  p.drawLine(QPointF(9.5, 5.5), QPointF(13.5, 5.5));
}

// Draws a grey line on every second pixel row, with both ends included: from 7 to 11 gives rows 7,
// 9 and 11, each centred by the added 0.5. Nothing is drawn when from is greater than to.
void Lines(QPainter& p, int from, int to) {
  p.setPen(QPen(QColor(0x9A, 0xA3, 0xAE), 1));
  for (int y = from; y <= to; y += 2) p.drawLine(QPointF(4.5, y + 0.5), QPointF(11.5, y + 0.5));
}

// The arms reach 0.55 of the radius. For r = 6.5 that is about 3.6, plus 0.8 for the round cap of
// the 1.6 pen, so the white cross stays inside the disc; it also does for the small badge with r =
// 4.2.
void Plus(QPainter& p, const QColor& c, QPointF at, double r) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawEllipse(at, r, r);
  p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(at - QPointF(r * 0.55, 0), at + QPointF(r * 0.55, 0));
  p.drawLine(at - QPointF(0, r * 0.55), at + QPointF(0, r * 0.55));
}

// Repeats the disc and the horizontal bar of Plus with the same proportions, so the two document
// badges match. Adjust both together.
void Minus(QPainter& p, const QColor& c, QPointF at, double r) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawEllipse(at, r, r);
  p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(at - QPointF(r * 0.55, 0), at + QPointF(r * 0.55, 0));
}

// Draws in local axes with the tip at the origin and the body along x; the turn by -45 degrees
// then points the body up and to the right. With the tip at (5, 14) and len 12 the far end lands
// near (13.5, 5.5). The nib takes the first 2.2 units, so len has to be larger than that. The save
// and restore pair keeps the shifted axes from later drawing.
void Pencil(QPainter& p, QPointF tip, double len) {
  p.save();
  p.translate(tip);
  p.rotate(-45);
  p.setPen(QPen(kInk, 0.8));
  p.setBrush(kAmber);
  p.drawRect(QRectF(2.2, -1.6, len - 2.2, 3.2));
  p.setBrush(QColor(0xF3, 0xD9, 0xB1));
  QPolygonF nib;
  nib << QPointF(0, 0) << QPointF(2.2, -1.6) << QPointF(2.2, 1.6);
  p.drawPolygon(nib);
  p.restore();
}

}  // namespace

// An image's index is the position of its AddImage call, given a list that starts empty. The 14
// calls match AppImageCount. A new picture goes at the end, with the count raised, since an
// insertion would renumber the ones after it.
void AddAppImages(TCustomImageList* List) {
  // 0 add: a green plus on a round badge.
  List->AddImage(Draw([](QPainter& p) { Plus(p, kGreen, QPointF(8, 8), 6.5); }));
  // 1 edit: a pencil over a sheet.
  List->AddImage(Draw([](QPainter& p) {
    Sheet(p);
    Lines(p, 7, 11);
    Pencil(p, QPointF(5, 14), 12);
  }));
  // 2 delete: a red cross.
  List->AddImage(Draw([](QPainter& p) {
    p.setPen(QPen(kRed, 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
  }));
  // 3 save: a diskette.
  List->AddImage(Draw([](QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
    p.setBrush(kPaper);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.drawRect(QRectF(3.5, 9.5, 9, 5));
  }));
  // 4 new incoming document: a sheet with a green plus.
  List->AddImage(Draw([](QPainter& p) {
    Sheet(p);
    Lines(p, 5, 9);
    Plus(p, kGreen, QPointF(11, 11.5), 4.2);
  }));
  // 5 new write-off document: a sheet with a red minus.
  List->AddImage(Draw([](QPainter& p) {
    Sheet(p);
    Lines(p, 5, 9);
    Minus(p, kRed, QPointF(11, 11.5), 4.2);
  }));
  // 6 edit document: a sheet with lines and a pencil.
  List->AddImage(Draw([](QPainter& p) {
    Sheet(p, kBlue);
    Lines(p, 5, 11);
    Pencil(p, QPointF(7, 15), 10);
  }));
  // 7 print: a printer with a sheet coming out.
  List->AddImage(Draw([](QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    // Gradient points are in canvas coordinates, not relative to the shape, so they follow the
    // body's rows 6 to 12.
    QLinearGradient g(0, 6, 0, 12);
    g.setColorAt(0, QColor(0xB8, 0xC1, 0xCC));
    g.setColorAt(1, QColor(0x7D, 0x88, 0x96));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1.5, 1.5);
    // Painted after the body, so the paper covers its lower edge and seems to come out of it.
    p.setBrush(kPaper);
    p.drawRect(QRectF(4.5, 10.5, 7, 4));
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(12, 8.5), 0.9, 0.9);
  }));
  // 8 refresh: two arrows in a circle.
  List->AddImage(Draw([](QPainter& p) {
    p.setPen(QPen(kBlue, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt measures arcs in sixteenths of a degree, anticlockwise from three o'clock. The two arcs
    // cover 30 to 180 and 210 to 360 degrees, leaving two gaps of 30 degrees for the arrowheads.
    p.drawArc(QRectF(3, 3, 10, 10), 30 * 16, 150 * 16);
    p.drawArc(QRectF(3, 3, 10, 10), 210 * 16, 150 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawPolygon(QPolygonF({QPointF(13.5, 2.5), QPointF(13.5, 7), QPointF(9.5, 6)}));
    // The first arrowhead turned half round the centre (8, 8): each coordinate is 16 minus its
    // counterpart, as 13.5 becomes 2.5.
    p.drawPolygon(QPolygonF({QPointF(2.5, 13.5), QPointF(2.5, 9), QPointF(6.5, 10)}));
  }));
  // 9 search: a magnifying glass.
  List->AddImage(Draw([](QPainter& p) {
    p.setPen(QPen(kInk, 1.6));
    p.setBrush(QColor(0xD8, 0xE8, 0xF8));
    p.drawEllipse(QPointF(6.5, 6.5), 4.3, 4.3);
    p.setPen(QPen(kInk, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9.8, 9.8), QPointF(14, 14));
  }));
  // 10 choose photo: a landscape picture.
  List->AddImage(Draw([](QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(0xCF, 0xE6, 0xFA));
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(kAmber);
    p.drawEllipse(QPointF(10.5, 6), 1.6, 1.6);
    p.setBrush(kGreen);
    p.drawPolygon(QPolygonF({QPointF(2, 13), QPointF(6.5, 7), QPointF(10, 11), QPointF(11.5, 9.5), QPointF(14, 13)}));
  }));
  // 11 report: a sheet with a bar chart.
  List->AddImage(Draw([](QPainter& p) {
    Sheet(p);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    // All three bars stand on y = 13: 9 + 4, 6 + 7 and 8 + 5. To change a height, move the top as
    // well.
    p.drawRect(QRectF(4.5, 9, 2, 4));
    p.setBrush(kGreen);
    p.drawRect(QRectF(7.5, 6, 2, 7));
    p.setBrush(kAmber);
    p.drawRect(QRectF(10.5, 8, 2, 5));
  }));
  // 12 device-type node: a closed folder.
  List->AddImage(Draw([](QPainter& p) {
    QLinearGradient g(0, 3, 0, 14);
    g.setColorAt(0, QColor(0xFB, 0xD8, 0x6B));
    g.setColorAt(1, QColor(0xE3, 0xA8, 0x2B));
    p.setPen(QPen(QColor(0xA8, 0x74, 0x10), 1));
    p.setBrush(g);
    QPainterPath path;
    path.moveTo(1.5, 3.5);
    path.lineTo(6, 3.5);
    path.lineTo(7.5, 5);
    path.lineTo(14.5, 5);
    path.lineTo(14.5, 13.5);
    path.lineTo(1.5, 13.5);
    path.closeSubpath();
    p.drawPath(path);
  }));
  // 13 open folder.
  List->AddImage(Draw([](QPainter& p) {
    p.setPen(QPen(QColor(0xA8, 0x74, 0x10), 1));
    p.setBrush(QColor(0xE3, 0xA8, 0x2B));
    p.drawRect(QRectF(1.5, 3.5, 11, 10));
    p.setBrush(QColor(0xFB, 0xD8, 0x6B));
    p.drawPolygon(QPolygonF({QPointF(3.5, 7.5), QPointF(15, 7.5), QPointF(12.5, 13.5), QPointF(1.5, 13.5)}));
  }));
}

QImage AppEmblem(int Size) {
  QImage img(Size, Size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // From here on everything is placed on a 100 by 100 grid: at Size 64 the factor is 0.64. The
  // divisor is a double on purpose; whole-number division would give 0 for sizes below 100.
  p.scale(Size / 100.0, Size / 100.0);
  // The badge.
  QRadialGradient badge(QPointF(40, 35), 70);
  badge.setColorAt(0, QColor(0x5B, 0x9B, 0xE6));
  badge.setColorAt(1, QColor(0x1F, 0x4E, 0x96));
  p.setPen(QPen(QColor(0x17, 0x3A, 0x70), 2));
  p.setBrush(badge);
  p.drawEllipse(QRectF(3, 3, 94, 94));
  // A phone.
  p.setPen(QPen(QColor(0x22, 0x26, 0x2C), 2));
  p.setBrush(QColor(0x2B, 0x31, 0x38));
  p.drawRoundedRect(QRectF(26, 18, 34, 62), 6, 6);
  QLinearGradient screen(0, 24, 0, 70);
  screen.setColorAt(0, QColor(0xBF, 0xE3, 0xFF));
  screen.setColorAt(1, QColor(0x6E, 0xB3, 0xF0));
  p.setPen(Qt::NoPen);
  p.setBrush(screen);
  p.drawRect(QRectF(30, 25, 26, 44));
  p.setBrush(QColor(0x8A, 0x93, 0x9E));
  p.drawEllipse(QPointF(43, 74), 2.6, 2.6);
  // A spanner across it.
  p.save();
  p.translate(62, 56);
  p.rotate(-40);
  // Set in the spanner's turned axes, so the shading runs across the handle.
  QLinearGradient steel(0, -5, 0, 5);
  steel.setColorAt(0, QColor(0xF4, 0xF6, 0xF8));
  steel.setColorAt(1, QColor(0xA9, 0xB3, 0xBE));
  p.setPen(QPen(QColor(0x4A, 0x52, 0x5C), 1.5));
  p.setBrush(steel);
  QPainterPath spanner;
  spanner.addRoundedRect(QRectF(-30, -4.5, 44, 9), 4, 4);
  QPainterPath head;
  head.addEllipse(QPointF(18, 0), 11, 11);
  QPainterPath jaw;
  jaw.addRect(QRectF(18, -4.5, 14, 9));
  // The handle ends at x = 14, inside the head, which spans 7 to 29, so the union has one outline
  // without a seam. The jaw rectangle runs from 18 to 32, past the head's edge, and cuts it open.
  p.drawPath(spanner.united(head).subtracted(jaw));
  p.restore();
  p.end();
  return img.convertToFormat(QImage::Format_ARGB32);
}
