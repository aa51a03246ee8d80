#pragma once
// Support of the drawing tests: the offscreen GUI application, images to
// draw on and pictures kept for a look.

#include "report/Component.h"

#include <QImage>

class TfrxDrawText;

namespace DrawTest {

// A white image of the size.
QImage WhiteImage(int Width, int Height);
// Keeps Image as NAME.png in the pictures folder of the build.
void Keep(const QImage& Image, const QString& Name);
// Whether a pixel is dark (ink of black text or lines).
bool Ink(const QImage& Image, int X, int Y);
// The rows that hold ink between X0 and X1, as bands [first, last].
std::vector<std::pair<int, int>> InkBands(const QImage& Image, int X0, int X1);
// The leftmost and rightmost ink column in the rows Y0..Y1 (-1 when none).
std::pair<int, int> InkSpan(const QImage& Image, int Y0, int Y1);

}  // namespace DrawTest
