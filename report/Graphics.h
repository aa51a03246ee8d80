#pragma once
// Colours and drawing helpers of the report's printable objects. Report
// objects draw on any QPainter: a QImage, the preview's widget, a PDF file or
// a printer page (the printer layer hands its painter over), so the report
// model needs QtGui only.
//
//   painter.setPen(frxColor(Frame->Color()));        // $00BBGGRR to QColor
//   frxDrawLine(painter, x, y, x1, y1, w);            // w parallel 1-pixel lines

#include "platform/rtl/ColorValues.h"
#include "report/Font.h"

#include <QColor>

class QPainter;
class TfrxFontFace;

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
