/*
 * Turns report colours, integers with red in the lowest byte, into QColor, names and hex digits,
 * draws wide lines as bundles of thin ones, and reads facts about a painter's device. Every QColor
 * made here comes from frxColor, so system colours are resolved in one place and frxColorToHtml
 * builds on that. Nothing is kept between calls; the only shared data is a constant table.
 */
#include "report/Graphics.h"

#include <QPaintDevice>
#include <QPainter>

namespace {

struct TNamedColor {
  const char* Name;
  TColor Color;
};

// The literals use the same byte order as the rest: 0xF0CAA6 is red A6, green CA, blue F0.
constexpr TNamedColor NamedColors[] = {
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clLtGray", clSilver},
    {"clDkGray", clGray},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clBtnFace", clBtnFace},
};

// The classic system palette, by system colour index.
TColor SystemColor(int Index) {
  switch (Index) {
    case 5: return clWhite;   // window
    case 8: return clBlack;   // window text
    case 15: return 0xC0C0C0;             // button face
    case 16: return 0x808080;             // button shadow
    case 18: return clBlack;  // button text
    default: return 0xC0C0C0;
  }
}

}  // namespace

QColor frxColor(TColor Color) {
  // A negative value marks a system colour and its low byte is the index: 0x8000000F, negative as
  // a 32-bit integer, gives 15 and so 0xC0C0C0.
  if (Color < 0) Color = SystemColor(Color & 0xFF);
  return QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
}

bool frxIdentToColor(const String& Name, TColor& Color) {
  for (const TNamedColor& c : NamedColors) {
    if (Name.compare(QLatin1StringView(c.Name), Qt::CaseInsensitive) == 0) {
      Color = c.Color;
      return true;
    }
  }
  // Color keeps the caller's value when the name is unknown.
  return false;
}

String frxColorToHtml(TColor Color) {
  const QColor c = frxColor(Color);
  return QStringLiteral("%1%2%3")
      .arg(c.red(), 2, 16, QLatin1Char('0'))
      .arg(c.green(), 2, 16, QLatin1Char('0'))
      .arg(c.blue(), 2, 16, QLatin1Char('0'))
      .toUpper();
}

void frxDrawLine(QPainter& Painter, int X, int Y, int X1, int Y1, int W) {
  if (W <= 0) W = 1;
  // Leaving here for a single point also keeps the divisions below away from zero.
  if (X == X1 && Y == Y1) return;
  const bool horizontal = std::abs(Y1 - Y) < std::abs(X1 - X);
  // The end point itself is not drawn, as a device's line-to leaves it.
  const int dx = X1 - X, dy = Y1 - Y;
  QPointF end(X1, Y1);
  if (horizontal)
    end = QPointF(X1 - (dx > 0 ? 1 : -1), Y1 - double(dy) / std::abs(dx));
  else
    end = QPointF(X1 - double(dx) / std::abs(dy), Y1 - (dy > 0 ? 1 : -1));
  // W 3 runs from -1 to 1 and W 4 from -2 to 1, so an even width has its extra line above or to
  // the left.
  for (int k = -(W / 2); k <= W - 1 - W / 2; ++k) {
    if (horizontal)
      Painter.drawLine(QPointF(X, Y + k), QPointF(end.x(), end.y() + k));
    else
      Painter.drawLine(QPointF(X + k, Y), QPointF(end.x() + k, end.y()));
  }
}

bool frxIsPrinter(const QPainter* Painter) {
  return Painter && Painter->device() && Painter->device()->devType() == QInternal::Printer;
}

int frxDeviceDpiX(const QPainter* Painter) {
  if (!Painter || !Painter->device()) return 96;
  const int dpi = Painter->device()->logicalDpiX();
  return dpi > 0 ? dpi : 96;
}

int frxDeviceDpiY(const QPainter* Painter) {
  if (!Painter || !Painter->device()) return 96;
  const int dpi = Painter->device()->logicalDpiY();
  return dpi > 0 ? dpi : 96;
}
