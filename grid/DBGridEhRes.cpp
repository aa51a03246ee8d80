/*
 * Paints the grid tools' small pictures in code and hands them out as image lists, addressed by
 * position. Button and sign glyphs come from vector shapes scaled to the list's size; the classic
 * row and sort pictures come from rows of characters, one per pixel. The glyph lists belong to one
 * shared component, which the getters create if needed and FinRes deletes. The two classic lists
 * are separate: each is built at its first request and then reused. Callers depend on the order in
 * which images are added, so a new picture must not shift the existing ones.
 */
#include "grid/DBGridEhRes.h"

#include "controls/ColorFunctions.h"
#include "grid/DBGridEhGlobals.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/std/Menu.h"
#include "platform/ui/std/PopupMenu.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

// Null before InitRes and again after FinRes, so code that reads it directly needs InitRes to have
// run; the getters below see to that themselves.
TDBGridEhRes* DBGridEhRes = nullptr;

namespace {

// The values double as image indexes, because MakeList adds glyph i at position i. A value
// inserted in the middle would renumber the pictures after it, and gCount has to stay last since
// it serves as the number of glyphs.
enum TGlyphEh {
  gFirst,
  gPrior,
  gNext,
  gLast,
  gInsert,
  gDelete,
  gEdit,
  gPost,
  gCancel,
  gRefresh,
  gClear,
  gFindNext,
  gFindPrev,
  gOptions,
  gFilter,
  gInsertOnDark,
  gEditOnDark,
  gPlusBox,
  gMinusBox,
  gCount
};

// Draws one glyph in a Size x Size square; Ink is the main colour, Good the
// post tick's and Bad the delete bar's.
QImage Glyph(int Index, int Size, QColor Ink, QColor Good, QColor Bad) {
  // The row indicator's inserting and editing signs for dark fixed cells:
  // the same shapes in a light ink.
  if (Index == gInsertOnDark || Index == gEditOnDark) {
    // Remapped before the switch, which is why the switch has no cases for the two dark-cell
    // signs. The caller's Ink is dropped as well: even the grey IMList12_D gets these two in the
    // light ink.
    Index = Index == gInsertOnDark ? gInsert : gEdit;
    Ink = QColor(0xF4, 0xF4, 0xF4);
  }
  // A new QImage holds undefined pixels, so it is cleared before painting; what no shape covers
  // stays transparent.
  QImage img(Size, Size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  // Coordinates are fractions of s, so one set of shapes serves both the 10-pixel and the 12-pixel
  // lists.
  const qreal s = Size, m = s / 2;
  // x0 is the left edge and x1 the right edge whichever way the triangle points; the tip is at x1
  // when right is true and at x0 otherwise. It leaves the painter with no pen and an Ink brush.
  auto tri = [&](qreal x0, qreal x1, bool right) {
    QPolygonF poly;
    if (right)
      poly << QPointF(x0, s * 0.15) << QPointF(x1, m) << QPointF(x0, s * 0.85);
    else
      poly << QPointF(x1, s * 0.15) << QPointF(x0, m) << QPointF(x1, s * 0.85);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawPolygon(poly);
  };
  // fillRect ignores the painter's pen and brush, so a bar can be drawn before or after a
  // triangle. At size 10 the bar of gFirst spans 1 to 2.5 and its triangle starts at 3, which
  // leaves a gap of half a pixel.
  auto bar = [&](qreal x) { p.fillRect(QRectF(x, s * 0.15, s * 0.15, s * 0.7), Ink); };
  // The width follows the size but has a floor: 10 / 7 gives about 1.43, while sizes under 8.4
  // would get 1.2. Nothing uses this pen until a case sets it.
  QPen pen(Ink, std::max<qreal>(1.2, s / 7), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  switch (Index) {
    case gFirst:
      bar(s * 0.1);
      tri(s * 0.3, s * 0.85, false);
      break;
    case gPrior: tri(s * 0.2, s * 0.75, false); break;
    case gNext: tri(s * 0.25, s * 0.8, true); break;
    case gLast:
      tri(s * 0.15, s * 0.7, true);
      bar(s * 0.75);
      break;
    case gInsert:
      p.fillRect(QRectF(m - s * 0.1, s * 0.1, s * 0.2, s * 0.8), Ink);
      p.fillRect(QRectF(s * 0.1, m - s * 0.1, s * 0.8, s * 0.2), Ink);
      break;
    case gDelete: p.fillRect(QRectF(s * 0.1, m - s * 0.1, s * 0.8, s * 0.2), Bad); break;
    case gEdit: {
      QPolygonF pencil;
      pencil << QPointF(s * 0.1, s * 0.9) << QPointF(s * 0.15, s * 0.65) << QPointF(s * 0.7, s * 0.1)
             << QPointF(s * 0.9, s * 0.3) << QPointF(s * 0.35, s * 0.85);
      p.setPen(Qt::NoPen);
      p.setBrush(Ink);
      p.drawPolygon(pencil);
      break;
    }
    case gPost:
      p.setPen(QPen(Good, std::max<qreal>(1.4, s / 6), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPolyline(QPolygonF() << QPointF(s * 0.12, m) << QPointF(s * 0.4, s * 0.8) << QPointF(s * 0.88, s * 0.2));
      break;
    case gCancel:
    case gClear:
      p.setPen(pen);
      p.drawLine(QPointF(s * 0.2, s * 0.2), QPointF(s * 0.8, s * 0.8));
      p.drawLine(QPointF(s * 0.8, s * 0.2), QPointF(s * 0.2, s * 0.8));
      break;
    case gRefresh: {
      p.setPen(pen);
      const QRectF arc(s * 0.15, s * 0.15, s * 0.7, s * 0.7);
      // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock. This one
      // runs from 60 to 330 degrees and leaves the right side open; the arrow head below sits at
      // the 60-degree end.
      p.drawArc(arc, 60 * 16, 270 * 16);
      QPolygonF head;
      head << QPointF(s * 0.55, 0) << QPointF(s * 0.95, s * 0.2) << QPointF(s * 0.6, s * 0.42);
      p.setPen(Qt::NoPen);
      p.setBrush(Ink);
      p.drawPolygon(head);
      break;
    }
    case gFindNext:
    case gFindPrev: {
      // A small lens over an arrow pointing the way of the search.
      p.setPen(QPen(Ink, std::max<qreal>(1.0, s / 10)));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QRectF(s * 0.05, s * 0.05, s * 0.45, s * 0.45));
      QPolygonF arrow;
      if (Index == gFindNext)
        arrow << QPointF(s * 0.45, s * 0.55) << QPointF(s * 0.95, s * 0.55) << QPointF(s * 0.7, s * 0.95);
      else
        arrow << QPointF(s * 0.45, s * 0.95) << QPointF(s * 0.95, s * 0.95) << QPointF(s * 0.7, s * 0.55);
      p.setPen(Qt::NoPen);
      p.setBrush(Ink);
      p.drawPolygon(arrow);
      break;
    }
    case gFilter: {
      QPolygonF funnel;
      funnel << QPointF(s * 0.05, s * 0.1) << QPointF(s * 0.95, s * 0.1) << QPointF(s * 0.6, m)
             << QPointF(s * 0.6, s * 0.9) << QPointF(s * 0.4, s * 0.8) << QPointF(s * 0.4, m);
      p.setPen(Qt::NoPen);
      p.setBrush(Ink);
      p.drawPolygon(funnel);
      break;
    }
    case gOptions: {
      QPolygonF down;
      down << QPointF(s * 0.15, s * 0.35) << QPointF(s * 0.85, s * 0.35) << QPointF(m, s * 0.75);
      p.setPen(Qt::NoPen);
      p.setBrush(Ink);
      p.drawPolygon(down);
      p.fillRect(QRectF(s * 0.15, s * 0.1, s * 0.7, s * 0.12), Ink);
      break;
    }
    case gPlusBox:
    case gMinusBox:
      // Without antialiasing the one-pixel lines fall on whole pixels instead of blurring over
      // two.
      p.setRenderHint(QPainter::Antialiasing, false);
      p.setPen(QPen(Ink, 1));
      p.setBrush(Qt::white);
      // A one-pixel pen draws a rectangle one pixel wider and higher than its size, hence Size -
      // 1. At size 12 the frame covers pixels 0 to 11 and the minus runs from 2 to 9, one clear
      // pixel away from the frame on either side.
      p.drawRect(QRect(0, 0, Size - 1, Size - 1));
      p.drawLine(2, Size / 2, Size - 3, Size / 2);
      if (Index == gPlusBox) p.drawLine(Size / 2, 2, Size / 2, Size - 3);
      break;
    default: break;
  }
  return img;
}

// Count cuts the glyph sequence short: 14 ends with gOptions, 17 with gEditOnDark, and 19 takes in
// the two boxes. The modulo would start over at gFirst if Count went past gCount.
TImageList* MakeList(TComponent* Owner, const char* Name, int Size, int Count, QColor Ink, QColor Good, QColor Bad) {
  auto* list = new TImageList(Owner, Size, Size);
  list->SetName(String::fromLatin1(Name));
  for (int i = 0; i < Count; ++i) list->AddImage(Glyph(i % gCount, Size, Ink, Good, Bad));
  return list;
}

}  // namespace

TDBGridEhRes::TDBGridEhRes(TComponent* AOwner) : TComponent(AOwner) {
  SetName(QStringLiteral("DBGridEhRes"));
  // Themed: soft navy glyphs with a green tick and a red delete bar;
  // classic: black glyphs. Disabled looks are grey.
  const QColor navy(0x2B, 0x4A, 0x7A), green(0x2E, 0x8B, 0x3E), red(0xC0, 0x39, 0x2B);
  const QColor grey(0xA0, 0xA0, 0xA0), dark(0x20, 0x20, 0x20);
  // The counts differ, so an index valid in one list may lie past the end of another. Among these
  // lists only IMList12 reaches the plus and minus boxes.
  IMList10 = MakeList(this, "IMList10", 10, 17, navy, green, red);
  IMList10D = MakeList(this, "IMList10D", 10, 14, grey, grey, grey);
  IMList12_D = MakeList(this, "IMList12_D", 12, 17, grey, grey, grey);
  IMList12 = MakeList(this, "IMList12", 12, 19, navy, green, red);
  IMList10Bmp = MakeList(this, "IMList10Bmp", 10, 16, dark, dark, dark);
  IMList10DBmp = MakeList(this, "IMList10DBmp", 10, 16, grey, grey, grey);
  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
  Copy1 = new TMenuItem(PopupMenu1);
  Copy1->SetName(QStringLiteral("Copy1"));
  Copy1->SetCaption(QStringLiteral("Copy"));
  // The hint is read at the click, not here, so the text to copy can be changed before each popup
  // without touching the handler.
  Copy1->OnClick = [this](TObject*) { Clipboard()->SetAsText(Copy1->Hint()); };
  PopupMenu1->Items()->Add(Copy1);
}

// Repeated calls do nothing, so the getters can call it each time. The component gets no owner,
// which leaves its deletion to FinRes.
void InitRes() {
  if (!DBGridEhRes) DBGridEhRes = new TDBGridEhRes(nullptr);
}

void FinRes() {
  // Deleting a null pointer does nothing, so this may run without InitRes. Resetting the pointer
  // lets a later InitRes build the lists again instead of using a deleted component.
  delete DBGridEhRes;
  DBGridEhRes = nullptr;
}

TCustomImageList* DBGridEhResImages10() {
  InitRes();
  // The look is asked for at each call, so a list pointer kept by a caller would not follow a
  // switch between themed and classic.
  return ThemesEnabled() ? static_cast<TCustomImageList*>(DBGridEhRes->IMList10) : DBGridEhRes->IMList10Bmp;
}

TCustomImageList* DBGridEhResDisabledImages10() {
  InitRes();
  return ThemesEnabled() ? static_cast<TCustomImageList*>(DBGridEhRes->IMList10D) : DBGridEhRes->IMList10DBmp;
}

// ---- the data grid's classic pictures -------------------------------------------------------

namespace {

// Sets the pixels of Rows, each a string as wide as the picture: '#' dark,
// 'o' the fill colour, 'w' white, '-' light grey, anything else clear.
QImage PixelPicture(int Width, const std::initializer_list<const char*>& Rows, QColor Fill = Qt::white) {
  QImage img(Width, int(Rows.size()), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  int y = 0;
  for (const char* row : Rows) {
    // Stops at the picture's width or at the end of the string: a short row leaves its remaining
    // pixels clear, and a long one is cut off.
    for (int x = 0; x < Width && row[x]; ++x) {
      switch (row[x]) {
        case '#': img.setPixelColor(x, y, QColor(0x10, 0x10, 0x10)); break;
        case 'o': img.setPixelColor(x, y, Fill); break;
        case 'w': img.setPixelColor(x, y, Qt::white); break;
        case '-': img.setPixelColor(x, y, QColor(0xA0, 0xA0, 0xA0)); break;
        default: break;
      }
    }
    ++y;
  }
  return img;
}

QImage IndicatorArrow(QColor Fill, bool Outlined) {
  // The solid arrow ignores Fill and uses the dark colour of '#'. Both forms have the same
  // silhouette, so swapping one for the other does not move the arrow.
  if (!Outlined)
    return PixelPicture(6, {"      ", " #    ", " ##   ", " ###  ", " #### ", " #####", " #### ", " ###  ", " ##   ",
                            " #    ", "      "});
  return PixelPicture(6, {"      ", " #    ", " ##   ", " #o#  ", " #oo# ", " #ooo#", " #oo# ", " #o#  ", " ##   ",
                          " #    ", "      "},
                      Fill);
}

TImageList* GIndicators = nullptr;
TImageList* GSortMarkerImages = nullptr;

}  // namespace

TCustomImageList* DBGridEhIndicators() {
  if (!GIndicators) {
    GIndicators = new TImageList(nullptr, 6, 11);
    GIndicators->SetName(QStringLiteral("DBGridEhIndicators"));
    // The order of these calls fixes the indexes that RowIndicatorIndex returns.
    GIndicators->AddImage(IndicatorArrow(Qt::black, false));
    GIndicators->AddImage(PixelPicture(6, {"      ", "##### ", "  #   ", "  #   ", "  #   ", "  #   ", "  #   ",
                                           "  #   ", "  #   ", "##### ", "      "}));
    GIndicators->AddImage(PixelPicture(6, {"      ", "      ", "      ", "# # # ", " ###  ", "##### ", " ###  ",
                                           "# # # ", "      ", "      ", "      "}));
    GIndicators->AddImage(PixelPicture(6, {"      ", "      ", "      ", "      ", " ##   ", "####  ", "####  ",
                                           " ##   ", "      ", "      ", "      "}));
    GIndicators->AddImage(PixelPicture(6, {"      ", "      ", "#     ", "##    ", "###  #", "#### #", "###  #",
                                           "##    ", "#     ", "      ", "      "}));
    GIndicators->AddImage(IndicatorArrow(Qt::white, true));
    // The search colour is converted once, when the list is built; the picture keeps that colour
    // afterwards.
    GIndicators->AddImage(IndicatorArrow(ToQColor(DBGridEhInplaceSearchColor), true));
  }
  return GIndicators;
}

TCustomImageList* DBGridEhSortMarkerImages() {
  if (!GSortMarkerImages) {
    GSortMarkerImages = new TImageList(nullptr, 10, 9);
    GSortMarkerImages->SetName(QStringLiteral("DBGridEhSortMarkerImages"));
    const std::initializer_list<const char*> down = {"          ", "          ", " #######  ", "  #####   ",
                                                     "   ###    ", "    #     ", "          ", "          ",
                                                     "          "};
    const std::initializer_list<const char*> up = {"          ", "          ", "    #     ", "   ###    ",
                                                   "  #####   ", " #######  ", "          ", "          ",
                                                   "          "};
    GSortMarkerImages->AddImage(PixelPicture(10, down));
    GSortMarkerImages->AddImage(PixelPicture(10, up));
    GSortMarkerImages->AddImage(PixelPicture(10, {"          ", "          ", "          ", "  #####   ",
                                                  "   ###    ", "    #     ", "          ", "          ",
                                                  "          "}));
    // The relief comes from a dark left slope against a white right slope; the arrow below uses
    // the same trick with a white base.
    GSortMarkerImages->AddImage(PixelPicture(10, {"          ", "#########w", " #     w  ", " #     w  ",
                                                  "  #   w   ", "  #   w   ", "   # w    ", "   # w    ",
                                                  "    w     "}));
    GSortMarkerImages->AddImage(PixelPicture(10, {"    #     ", "   # w    ", "   # w    ", "  #   w   ",
                                                  "  #   w   ", " #     w  ", " #     w  ", "#wwwwwwwww",
                                                  "          "}));
  }
  return GSortMarkerImages;
}

int RowIndicatorIndex(int State) {
  // Indexed by state: 1, browsing on a selected record, gives picture 5, and 4, searching, gives
  // 6. Pictures 3 and 4 have no state here. A state outside 0 to 4 falls back to the plain arrow.
  static const int index[] = {0, 5, 1, 2, 6};
  return State >= 0 && State < 5 ? index[State] : 0;
}

RTL_CLASS_IMPL(TDBGridEhRes)
