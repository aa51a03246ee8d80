#pragma once
// Colours and drawing helpers of the report's printable objects. Report
// objects draw on any QPainter: a QImage, the preview's widget, a PDF file or
// a printer page (the printer layer hands its painter over), so the report
// model needs QtGui only.
//
//   painter.setPen(frxColor(Frame->Color()));        // $00BBGGRR to QColor
//   frxDrawLine(painter, x, y, x1, y1, w);            // w parallel 1-pixel lines

#include "report/Font.h"

#include <QColor>

class QPainter;
class TfrxFontFace;

// Colours of the report's palette ($00BBGGRR). In a namespace of their own:
// the user-interface library defines the same names, and the preview
// includes both.
namespace frxPalette {
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
// The system's button face (a system colour).
constexpr TColor clBtnFace = TColor(0x8000000F);
}  // namespace frxPalette

// A report colour as a QColor; system colours take the classic palette.
QColor frxColor(TColor Color);
// The colour named Name ("clRed", any case); false when there is none.
bool frxIdentToColor(const String& Name, TColor& Color);
// "RRGGBB" of a colour, as inline font tags write it.
String frxColorToHtml(TColor Color);

// W parallel 1-pixel lines around the line (x, y)-(x1, y1) (W 0 counts as
// 1): offsets -(W div 2) .. W - 1 - (W div 2), shifted vertically for a line
// more horizontal than vertical, else horizontally. Uses the painter's pen.
void frxDrawLine(QPainter& Painter, int X, int Y, int X1, int Y1, int W);

// The device of a painter is a printer (PDF files included).
bool frxIsPrinter(const QPainter* Painter);
// Resolution of the painter's device, pixels per inch (96 for a screen image).
int frxDeviceDpiX(const QPainter* Painter);
int frxDeviceDpiY(const QPainter* Painter);
