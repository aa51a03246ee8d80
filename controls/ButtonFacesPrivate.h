#pragma once
// Shared pieces of the face painters (not for use outside them).

#include "platform/ui/Graphics.h"

#include <QStyle>

#include <vector>

class QStyleOption;

namespace FacesPrivate {

// The application's style, or nullptr without a widget application.
QStyle* Style();
// Themed painting is on and possible.
bool Themed();
QStyle::State StateFlags(bool Enabled, bool Active, bool Pressed);
void DrawPrimitive(TCanvas* Canvas, QStyle::PrimitiveElement Element, QStyleOption& Option);
void Fill(TCanvas* Canvas, const TRect& R, TColor Color);
void FrameOnePixel(TCanvas* Canvas, const TRect& R, TColor Color);
TRect Inset(const TRect& R, int D);
TRect CenteredSquare(const TRect& R);
// Frame and background of a button; answers the content rectangle.
TRect ButtonFrame(TCanvas* Canvas, const TRect& R, bool Flat, bool Active, bool Enabled, bool Pressed);

}  // namespace FacesPrivate
