/*
 * Mixes, compares and greys colours, paints gradients, and answers questions about theme, modifier
 * and double-click state. The arithmetic first resolves a colour through ColorToRGB, works on each
 * channel, and clamps the mixed results with ClampByte. Both gradient fills share GradientStep,
 * one painting a stretched image and the other drawing lines with the canvas pen. The theme switch
 * is one process-wide variable. The clip scope narrows the canvas through the painter it holds.
 */
#include "controls/ColorFunctions.h"

#include "platform/rtl/RtlMath.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStyleHints>

#include <algorithm>
#include <cstdlib>

namespace {

// Takes the wide integer so that clamping comes before the cast; a far out-of-range value ends at
// 0 or 255 and doesn't wrap.
int ClampByte(Int64 v) { return int(std::clamp<Int64>(v, 0, 255)); }

bool GThemesEnabled = true;

}  // namespace

int GetColorLuminance(TColor AColor) {
  const TColor c = ColorToRGB(AColor);
  // The weights add up to 256, so the shift brings white to exactly 255 and leaves a grey at its
  // own level.
  return (77 * GetRValue(c) + 150 * GetGValue(c) + 29 * GetBValue(c)) >> 8;
}

TColor ColorToGray(TColor AColor) {
  const int l = GetColorLuminance(AColor);
  return RGB(l, l, l);
}

TColor MightierColor(TColor Color1, TColor Color2) {
  return GetColorLuminance(Color2) < GetColorLuminance(Color1) ? Color2 : Color1;
}

TColor ApproximateColor(TColor FromColor, TColor ToColor, double Quota) {
  const TColor a = ColorToRGB(FromColor), b = ColorToRGB(ToColor);
  // Truncation is toward zero, so a channel stops short of its target in either direction: from 0
  // to 100 with Quota 128 the step is 50.196, giving 50.
  auto ch = [Quota](int c1, int c2) { return ClampByte(c1 + Trunc(double(c2 - c1) / 255.0 * Quota)); };
  return RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)), ch(GetBValue(a), GetBValue(b)));
}

TColor ApproachToColorEh(TColor FromColor, TColor ToColor, int Percent) {
  const TColor a = ColorToRGB(FromColor), b = ColorToRGB(ToColor);
  // A Percent below 0 moves away from ToColor and one above 100 goes past it, until the clamp
  // stops it: 100 toward 200 at -50 gives 50.
  auto ch = [Percent](int c1, int c2) { return ClampByte(Round(c1 + double(Percent) * (c2 - c1) / 100.0)); };
  return RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)), ch(GetBValue(a), GetBValue(b)));
}

TColorRef GetRGBColor(TColor Value) {
  // The two special values are tested before ColorToRGB, which would otherwise treat them as
  // colours to resolve.
  if (Value == clNone) return CLR_NONE;
  if (Value == clDefault) return CLR_DEFAULT;
  return TColorRef(ColorToRGB(Value));
}

namespace {

// Colour of step i of Steps (From at 0, To at Steps); rounded half to even.
TColor GradientStep(TColor From, TColor To, double i, double Steps) {
  // Steps must not be 0; both callers see to that. From 0 to 255 with Steps 2, step 1 is 127.5 and
  // rounds to 128.
  auto ch = [&](int f, int t) { return ClampByte(Round(f - i * double(f - t) / Steps)); };
  return RGB(ch(GetRValue(From), GetRValue(To)), ch(GetGValue(From), GetGValue(To)),
             ch(GetBValue(From), GetBValue(To)));
}

void PixelLine(TCanvas* Canvas, int X1, int Y1, int X2, int Y2, TColor Color) {
  Canvas->Pen()->SetColor(Color);
  Canvas->MoveTo(X1, Y1);
  Canvas->LineTo(X2, Y2);
}

}  // namespace

void StdFillGradientEh(TCanvas* Canvas, const TRect& ARect, TColor FromColor, TColor ToColor) {
  const int h = ARect.Height();
  if (h <= 0 || ARect.Width() <= 0) return;
  const TColor from = ColorToRGB(FromColor), to = ColorToRGB(ToColor);
  // One pixel column of the line colours, stretched across the rectangle in
  // one operation (no smoothing: every line keeps its exact colour).
  QImage column(1, h, QImage::Format_RGB32);
  for (int i = 0; i < h; ++i) {
    // A single row would make the divisor h - 1 zero, so it takes the start colour directly.
    const TColor c = h == 1 ? from : GradientStep(from, to, i, h - 1);
    column.setPixel(0, i, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
  }
  if (TCanvasPainter p{Canvas}) {
    p->save();
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    p->drawImage(QRect(ARect.Left, ARect.Top, ARect.Width(), h), column);
    p->restore();
  }
  // The pen stands where the last line of a line-by-line fill would leave it.
  Canvas->MoveTo(ARect.Width() == 1 ? ARect.Left + 1 : ARect.Right, ARect.Top + h - 1);
}

void FillGradientEh(TCanvas* Canvas, const TRect& ARect, TColor FromColor, TColor ToColor) {
  StdFillGradientEh(Canvas, ARect, FromColor, ToColor);
}

void FillGradientEh(TCanvas* Canvas, TPoint TopLeft, const std::vector<TPoint>& Points, TColor FromColor,
                    TColor ToColor) {
  // Two points make a segment, so an odd last point is ignored.
  const int n = int(Points.size()) / 2;
  if (n <= 0) return;
  const TColor from = ColorToRGB(FromColor), to = ColorToRGB(ToColor);
  const TColor savedPen = Canvas->Pen()->Color();
  const int steps = std::max(n - 1, 1);
  for (int k = 0; k < n; ++k) {
    const TPoint a = Points[2 * k] + TopLeft, b = Points[2 * k + 1] + TopLeft;
    const TColor c = GradientStep(from, to, k, steps);
    // A segment whose ends coincide has no length to draw, so its one pixel is set directly.
    if (a == b) Canvas->SetPixels(a.X, a.Y, c);
    PixelLine(Canvas, a.X, a.Y, b.X, b.Y, c);
  }
  Canvas->Pen()->SetColor(savedPen);
}

bool ThemesEnabled() { return GThemesEnabled; }
void SetThemesEnabled(bool Value) { GThemesEnabled = Value; }

TShiftState GetShiftState() {
  TShiftState s;
  if (!qGuiApp) return s;
  // Asks for the state at this moment, not the one stored with the last event handled.
  const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
  if (m & Qt::ShiftModifier) s.Include(ssShift);
  if (m & Qt::ControlModifier) s.Include(ssCtrl);
  if (m & Qt::AltModifier) s.Include(ssAlt);
  return s;
}

bool IsDoubleClickMessage(TPoint OldPos, TPoint NewPos, unsigned Interval) {
  int time = 500, dist = 4;
  if (qGuiApp) {
    time = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    dist = QGuiApplication::styleHints()->mouseDoubleClickDistance();
  }
  // Both limits are inclusive and the distance is checked per axis: with 4, a move of (4, 4) still
  // counts and (5, 0) does not.
  return Interval <= unsigned(time) && std::abs(NewPos.X - OldPos.X) <= dist && std::abs(NewPos.Y - OldPos.Y) <= dist;
}

TClipRectangleEh::TClipRectangleEh(TCanvas* Canvas, const TRect& ClipRect) : FPainter(Canvas) {
  if (!FPainter) return;
  // Must be read before the narrowing below, after which the painter would have a clip in either
  // case.
  FHadClip = FPainter->hasClipping();
  Canvas->IntersectClipRect(ClipRect);
}
