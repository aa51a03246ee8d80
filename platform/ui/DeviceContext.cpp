// The device-context functions that fill, frame, keep state and measure.
#include "platform/ui/DeviceContext.h"

#include "platform/rtl/ScopeGuard.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTextLayout>

namespace {

// Draws with a solid brush of Color; the canvas's brush and background mode
// are as they were afterwards.
template <typename F>
int WithSolidBrush(HDC DC, TColor Color, F Draw) {
  // Without a DC, Draw never runs and the caller gets 0.
  if (!DC) return 0;
  TBrush* brush = DC->Brush();
  const TColor color = brush->Color();
  const TBrushStyle style = brush->Style();
  const int bk = DC->BkMode();
  // Runs as the function leaves, after Draw and also if Draw throws, so the changes below do not
  // stay in the caller's brush.
  auto restore = ScopeExit([&] {
    brush->SetColor(color);
    brush->SetStyle(style);
    DC->SetBkMode(bk);
  });
  brush->SetColor(Color);
  brush->SetStyle(bsSolid);
  Draw();
  return 1;
}

}  // namespace

int FillRect(HDC DC, const TRect& R, TColor Color) {
  return WithSolidBrush(DC, Color, [&] { DC->FillRect(R); });
}

int FrameRect(HDC DC, const TRect& R, TColor Color) {
  return WithSolidBrush(DC, Color, [&] { DC->FrameRect(R); });
}

bool DrawFocusRect(HDC DC, const TRect& R) {
  if (!DC) return false;
  DC->DrawFocusRect(R);
  return true;
}

int SetBkMode(HDC DC, int Mode) {
  if (!DC) return 0;
  const int old = DC->BkMode();
  DC->SetBkMode(Mode);
  // The mode before the call, so a caller can set it back when done.
  return old;
}

TColor SetTextColor(HDC DC, TColor Color) {
  if (!DC) return clNone;
  const TColor old = DC->TextColor();
  DC->SetTextColor(Color);
  return old;
}

int IntersectClipRect(HDC DC, int L, int T, int R, int B) {
  if (!DC) return 0;
  DC->IntersectClipRect(Rect(L, T, R, B));
  return 1;
}

int ExcludeClipRect(HDC DC, int L, int T, int R, int B) {
  if (!DC) return 0;
  DC->ExcludeClipRect(Rect(L, T, R, B));
  return 1;
}

int SaveDC(HDC DC) { return DC ? DC->SaveDC() : 0; }
bool RestoreDC(HDC DC, int Level) { return DC && DC->RestoreDC(Level); }
bool RectVisible(HDC DC, const TRect& R) { return DC && DC->RectVisible(R); }

bool GetTextMetrics(HDC DC, TEXTMETRIC& TM) {
  if (!DC) return false;
  TM = DC->TextMetrics();
  return true;
}

bool GetTextExtentPoint32(HDC DC, const String& Text, TSize& Size) {
  if (!DC) return false;
  Size = DC->TextExtent(Text);
  return true;
}

bool GetTextExtentExPoint(HDC DC, const String& Text, int MaxExtent, int* Fit, std::vector<int>* Dx, TSize& Size) {
  if (!DC) return false;
  const QFontMetrics& m = DC->Font()->Metrics();
  // Dx is filled with push_back below, so old entries have to go first.
  if (Dx) Dx->clear();
  // One layout of the whole text; the caret position after each character.
  QTextLayout layout(Text, DC->Font()->Handle());
  layout.beginLayout();
  QTextLine line = layout.createLine();
  // A line this wide keeps the text from wrapping, so the one line holds every caret position.
  if (line.isValid()) line.setLineWidth(1e9);
  layout.endLayout();
  int fit = 0;
  for (int i = 1; i <= Text.size(); ++i) {
    const int w = line.isValid() ? qRound(line.cursorToX(i)) : 0;
    if (Dx) Dx->push_back(w);
    // Widths count from the start of the text: with 7, 14 and 21 pixels and MaxExtent 15, i = 2 is
    // the last that fits and Fit becomes 2.
    if (w <= MaxExtent) fit = i;
  }
  if (Fit) *Fit = fit;
  // Size covers the whole text, also when only part of it fits into MaxExtent.
  Size = TSize(DC->Font()->TextWidth(Text), m.height());
  return true;
}

void FillGradient(TCanvas* Canvas, const TRect& R, TColor FromColor, TColor ToColor, bool Vertical) {
  if (R.IsEmpty()) return;
  TCanvasPainter p(Canvas);
  if (!p) return;
  // The colours change along the line from the first point to the second: for R from (10, 20) to
  // (110, 60) it ends at (110, 20), or at (10, 60) when Vertical.
  QLinearGradient g(R.Left, R.Top, Vertical ? R.Left : R.Right, Vertical ? R.Bottom : R.Top);
  g.setColorAt(0, ToQColor(FromColor));
  g.setColorAt(1, ToQColor(ToColor));
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->fillRect(R.ToQRect(), g);
}

void AlphaBlendRect(TCanvas* Canvas, const TRect& R, TColor Color, Byte Alpha) {
  if (R.IsEmpty()) return;
  TCanvasPainter p(Canvas);
  if (!p) return;
  QColor c = ToQColor(Color);
  c.setAlpha(Alpha);
  // Source-over lets the alpha mix Color with what is there: 0 leaves the pixels alone, 51 gives
  // Color a fifth of the result, 255 covers them.
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->fillRect(R.ToQRect(), c);
}
