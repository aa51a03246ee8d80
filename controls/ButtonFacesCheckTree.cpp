// Button faces: check boxes, and tree expand boxes with dotted connectors.
#include "controls/ButtonFaces.h"
#include "controls/ButtonFacesPrivate.h"
#include "controls/ColorFunctions.h"

#include <QPainter>
#include <QStyleOption>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace FacesPrivate;

// A flat box loses the glyph's own edge to the clip and gets a one-pixel frame instead. Without
// themes the glyph is also drawn a pixel larger on each side, which moves its bevel out of the
// clipped area.
void DrawCheck(TCanvas* DC, const TRect& R, TCheckBoxState AState, bool AEnabled, bool AFlat, bool ADown,
               bool AActive) {
  TRect sq = CenteredSquare(R);
  const bool themed = Themed();
  unsigned flags = DFCS_BUTTONCHECK;
  if (AState == cbChecked) flags |= DFCS_CHECKED;
  if (AState == cbGrayed) flags |= DFCS_CHECKED | DFCS_BUTTON3STATE;
  if (!AEnabled) flags |= DFCS_INACTIVE;
  if (ADown) flags |= DFCS_PUSHED;
  {
    // Lives only in this block: the frame at inset 1 is drawn after it, and the themed clip at
    // inset 2 would cut that frame off.
    std::optional<TClipRectangleEh> clip;
    TRect draw = sq;
    if (AFlat) {
      clip.emplace(DC, Inset(sq, themed ? 2 : 1));
      if (!themed) draw = Inset(sq, -1);
    }
    if (themed) {
      QStyleOptionButton opt;
      opt.rect = draw.ToQRect();
      opt.state = StateFlags(AEnabled, AActive, ADown);
      opt.state |= AState == cbChecked  ? QStyle::State_On
                   : AState == cbGrayed ? QStyle::State_NoChange
                                        : QStyle::State_Off;
      DrawPrimitive(DC, QStyle::PE_IndicatorCheckBox, opt);
    } else {
      DrawFrameControl(DC, draw, DFC_BUTTON, flags);
    }
  }
  if (AFlat) FrameOnePixel(DC, Inset(sq, 1), !themed && AActive ? clBtnFace : clBtnShadow);
}

// The box shrinks to a client area smaller than itself and is aligned only along an axis with room
// to spare.
TRect AdjustCheckBoxRect(const TRect& ClientRect, TAlignment Alignment, TTextLayout Layout) {
  const int cw = ClientRect.Width(), ch = ClientRect.Height();
  const int w = std::min(DefaultCheckBoxWidth(), cw), h = std::min(DefaultCheckBoxHeight(), ch);
  int left = ClientRect.Left, top = ClientRect.Top;
  if (cw > w) {
    // The centred offset halves both widths separately, so each rounds down by itself: a 13-pixel
    // box in a width of 20 starts at 10 - 6 = 4, where (20 - 13) / 2 would give 3. Other code that
    // places the box must round the same way to meet it.
    if (Alignment == taRightJustify)
      left = ClientRect.Right - w;
    else if (Alignment == taCenter)
      left = ClientRect.Left + cw / 2 - w / 2;
  }
  if (ch > h) {
    if (Layout == tlCenter)
      top = ClientRect.Top + ch / 2 - h / 2;
    else if (Layout == tlBottom)
      top = ClientRect.Bottom - h;
  }
  return Bounds(left, top, w, h);
}

// Dots sit on a grid fixed to the canvas, not to the start of the line, so that pieces drawn
// separately join without a doubled or missing dot. Without BackDot they fall where X + Y is even,
// with it where the sum is odd.
void DrawDotLine(TCanvas* Canvas, TPoint FromPoint, int ALength, bool Along, bool BackDot) {
  // DrawTreeElement passes plain differences, which are zero or negative when the box reaches the
  // edge of a small cell; nothing is drawn then.
  if (ALength <= 0) return;
  TCanvasPainter painter{Canvas};
  if (!painter) return;
  const int penWidth = std::max(1, Canvas->Pen()->Width());
  const int step = 2 * penWidth;
  // Compared with 0 because % 2 gives -1 for negative odd coordinates.
  const bool parity = (FromPoint.X % 2 != 0) != (FromPoint.Y % 2 != 0);
  TPoint p = FromPoint;
  int len = ALength;
  // Moves the start onto the grid and takes the skipped pixel off the length. From (3, 4) along X
  // with length 5 and no BackDot the sum is odd: the start becomes 4, the length 4, and the dots
  // land at 4 and 6.
  if (parity != BackDot) {
    if (Along)
      ++p.X;
    else
      ++p.Y;
    --len;
  }
  const int count = len / step + (len % 2 == 1 ? 1 : 0);
  const QColor c = ToQColor(Canvas->Pen()->Color());
  painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  for (int i = 0; i < count; ++i) {
    const int off = i * step;
    if (off >= len) break;
    painter->fillRect(Along ? QRect(p.X + off, p.Y, 1, 1) : QRect(p.X, p.Y + off, 1, 1), c);
  }
}

// Relies on the order of the enumerators: those up to tehMinus show a minus, those from
// tehCrossUpDown on are connectors without a box, and those between show a plus.
void DrawTreeElement(TCanvas* Canvas, const TRect& ARect, TTreeElementEh TreeElement, bool BackDot, double ScaleX,
                     double ScaleY, bool RightToLeft, bool Coloured, TTreeViewGlyphStyleEh GlyphStyle) {
  const int cx = (ARect.Left + ARect.Right) / 2, cy = (ARect.Top + ARect.Bottom) / 2;
  // Scaled lengths are truncated: at 1.25 they are 1, 2 and 5.
  const int sx1 = int(ScaleX), sx2 = int(2 * ScaleX), sx4 = int(4 * ScaleX);
  const int sy1 = int(ScaleY), sy2 = int(2 * ScaleY), sy4 = int(4 * ScaleY);
  // The extra pixel makes the size odd, so the box has cx and cy in its middle: 9 pixels at scale
  // 1, 11 at 1.25.
  const TRect box(cx - sx4, cy - sy4, cx + sx4 + 1, cy + sy4 + 1);
  const TColor savedBrush = Canvas->Brush()->Color();
  const TColor savedPen = Canvas->Pen()->Color();

  if (TreeElement >= tehCrossUpDown) {
    if (Coloured) {
      Canvas->Pen()->SetStyle(psSolid);
      Canvas->Pen()->SetColor(clBtnShadow);
    }
    if (TreeElement == tehCrossUpDown || TreeElement == tehVLine)
      DrawDotLine(Canvas, Point(cx, ARect.Top), ARect.Height(), false, BackDot);
    if (TreeElement != tehVLine) DrawDotLine(Canvas, Point(cx, cy), ARect.Right - cx, true, false);
    if (TreeElement == tehCrossDown) DrawDotLine(Canvas, Point(cx, cy), ARect.Bottom - cy, false, BackDot);
    if (TreeElement == tehCrossUp) DrawDotLine(Canvas, Point(cx, ARect.Top), cy - ARect.Top, false, BackDot);
    // The brush is untouched on this path, so only the pen colour goes back.
    Canvas->Pen()->SetColor(savedPen);
    return;
  }

  const bool minus = TreeElement <= tehMinus;
  if (Coloured) {
    Canvas->Brush()->SetColor(clWindow);
    Canvas->Pen()->SetStyle(psSolid);
    Canvas->Pen()->SetColor(clBtnShadow);
  }
  const bool themedGlyph = (GlyphStyle == tvgsThemedEh || GlyphStyle == tvgsExplorerThemedEh) && Themed();
  if (themedGlyph) {
    QStyleOption opt;
    TRect target = box;
    if (GlyphStyle == tvgsExplorerThemedEh) {
      target = CenteredSquare(ARect);
      // A narrow cell gets a glyph larger than its square (a width of 10 gives an inset of -7);
      // the clip to ARect below keeps it inside the cell.
      if (target.Width() < 16) target = Inset(target, -(17 - target.Width()));
    }
    opt.rect = target.ToQRect();
    opt.state = QStyle::State_Enabled | QStyle::State_Children;
    if (minus) opt.state |= QStyle::State_Open;
    const TClipRectangleEh clip(Canvas, ARect);
    DrawPrimitive(Canvas, QStyle::PE_IndicatorBranch, opt);
  } else {
    TRect b = box;
    // Only the frame shifts; the sign and the connectors still measure from the unshifted box.
    if (RightToLeft) b.Offset(-1, 0);
    // With themes on, a remaining glyph style gets the bare sign without a frame; with themes off
    // every style is framed.
    if (GlyphStyle == tvgsClassicEh || GlyphStyle == tvgsDefaultEh || !Themed()) Canvas->Rectangle(b);
    if (Coloured) Canvas->Pen()->SetColor(clWindowText);
    Canvas->MoveTo(box.Left + sx2, cy);
    Canvas->LineTo(box.Right - sx2, cy);
    if (!minus) {
      Canvas->MoveTo(cx, box.Top + sy2);
      Canvas->LineTo(cx, box.Bottom - sy2);
    }
  }
  if (Coloured) Canvas->Pen()->SetColor(clBtnShadow);
  // A lone plus or minus has no connectors. The others start sx1 or sy1 beyond the box, which
  // leaves a gap between glyph and dots.
  if (TreeElement != tehMinus && TreeElement != tehPlus)
    DrawDotLine(Canvas, Point(box.Right + sx1, cy), ARect.Right - (box.Right + sx1), true, false);
  if (TreeElement == tehMinusUpDown || TreeElement == tehMinusUp || TreeElement == tehPlusUpDown ||
      TreeElement == tehPlusUp)
    DrawDotLine(Canvas, Point(cx, ARect.Top), box.Top - ARect.Top, false, BackDot);
  if (TreeElement == tehMinusUpDown || TreeElement == tehMinusDown || TreeElement == tehPlusUpDown ||
      TreeElement == tehPlusDown)
    DrawDotLine(Canvas, Point(cx, box.Bottom + sy1), ARect.Bottom - (box.Bottom + sy1), false, BackDot);
  Canvas->Brush()->SetColor(savedBrush);
  Canvas->Pen()->SetColor(savedPen);
}
