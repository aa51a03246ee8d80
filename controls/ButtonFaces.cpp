// Edit-button faces: frames, glyphs and the entry points.
#include "controls/ButtonFaces.h"

#include "controls/ButtonFacesPrivate.h"
#include "controls/ColorFunctions.h"
#include "platform/rtl/RtlMath.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <optional>

// Paints the faces of edit buttons, through the desktop's QStyle when themes are on and with
// classic edges and frame controls otherwise. PaintButtonControlEh places a whole control: it
// splits an up-down pair into halves, hands each face to PaintFace and adds the edges and gaps in
// the parent's colour. PaintFace takes a ready bitmap from the cache while this flag is set; else
// it goes through DrawOneButton, which deals with the flat manner and picks the painter of the
// style. Those painters mostly draw a frame first and centre a glyph in what is left of it.
bool UseButtonsBitmapCache = true;

namespace FacesPrivate {

// Null unless the application object is a QApplication, so the sizes below can be asked for before
// there is a user interface; callers then fall back to fixed numbers or classic painting.
QStyle* Style() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  return app ? QApplication::style() : nullptr;
}

bool Themed() { return ThemesEnabled() && Style() != nullptr; }

// A disabled button shows neither hot nor pressed: it comes out raised whatever Active and Pressed
// say.
QStyle::State StateFlags(bool Enabled, bool Active, bool Pressed) {
  QStyle::State s = QStyle::State_None;
  if (Enabled) s |= QStyle::State_Enabled;
  if (Enabled && Active) s |= QStyle::State_MouseOver;
  if (Enabled && Pressed)
    s |= QStyle::State_Sunken;
  else
    s |= QStyle::State_Raised;
  return s;
}

void DrawPrimitive(TCanvas* Canvas, QStyle::PrimitiveElement Element, QStyleOption& Option) {
  QStyle* style = Style();
  if (!style) return;
  // The painter lives only for this statement; when none can be had for the canvas, nothing is
  // drawn.
  if (TCanvasPainter p{Canvas}) style->drawPrimitive(Element, &Option, p.Get());
}

void ThemedButtonPanel(TCanvas* Canvas, const TRect& R, bool Flat, bool Active, bool Enabled, bool Pressed) {
  QStyleOptionButton opt;
  opt.rect = R.ToQRect();
  // A flat button shows its normal state as hot.
  opt.state = StateFlags(Enabled, Flat ? true : Active, Pressed);
  if (Flat) {
    opt.state |= QStyle::State_AutoRaise;
    DrawPrimitive(Canvas, QStyle::PE_PanelButtonTool, opt);
  } else {
    DrawPrimitive(Canvas, QStyle::PE_PanelButtonCommand, opt);
  }
}

void ThemedArrow(TCanvas* Canvas, const TRect& R, QStyle::PrimitiveElement Element, bool Enabled, bool Active,
                 bool Pressed) {
  QStyleOption opt;
  opt.rect = R.ToQRect();
  opt.state = StateFlags(Enabled, Active, Pressed);
  opt.palette = QApplication::palette();
  DrawPrimitive(Canvas, Element, opt);
}

// Painting with clNone paints nothing. The brush gets its colour and style back, so callers need
// not save them.
void Fill(TCanvas* Canvas, const TRect& R, TColor Color) {
  if (R.IsEmpty() || Color == clNone) return;
  const TColor saved = Canvas->Brush()->Color();
  const TBrushStyle style = Canvas->Brush()->Style();
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(Color);
  Canvas->FillRect(R);
  Canvas->Brush()->SetColor(saved);
  Canvas->Brush()->SetStyle(style);
}

void FrameOnePixel(TCanvas* Canvas, const TRect& R, TColor Color) {
  if (R.IsEmpty() || Color == clNone) return;
  FrameRect(Canvas, R, Color);
}

TRect Inset(const TRect& R, int D) { return TRect(R.Left + D, R.Top + D, R.Right - D, R.Bottom - D); }

// The largest square that fits, centred: a place of 20 by 13 gives 13 by 13, 3 pixels in from the
// left. A place turned inside out gives side 0.
TRect CenteredSquare(const TRect& R) {
  const int s = std::max(0, std::min(R.Width(), R.Height()));
  const int l = R.Left + (R.Width() - s) / 2, t = R.Top + (R.Height() - s) / 2;
  return TRect(l, t, l + s, t + s);
}

// Glyph pixels: solid squares classic, one gradient segment per pixel row
// themed; disabled glyphs get a highlight copy one pixel right and down.
void FillGlyphRects(TCanvas* Canvas, const std::vector<TRect>& Rects, bool Enabled) {
  auto paint = [&](int dx, int dy, TColor Solid, TColor From, TColor To) {
    for (TRect r : Rects) {
      r.Offset(dx, dy);
      if (r.IsEmpty()) continue;
      if (Themed()) {
        // Two points, left and right, for each pixel row. The gradient is run anew for each
        // rectangle, so each dot of an ellipsis goes through the full range of colours.
        std::vector<TPoint> pts;
        for (int y = r.Top; y < r.Bottom; ++y) {
          pts.push_back(Point(r.Left, y));
          pts.push_back(Point(r.Right, y));
        }
        FillGradientEh(Canvas, Point(0, 0), pts, From, To);
      } else {
        Fill(Canvas, r, Solid);
      }
    }
  };
  if (Enabled) {
    paint(0, 0, clBtnText, ApproachToColorEh(cl3DDkShadow, clBlack, 30), cl3DDkShadow);
  } else {
    // The highlight copy goes first, so that the glyph covers it where the two overlap.
    paint(1, 1, clBtnHighlight, clBtnHighlight, clBtnHighlight);
    paint(0, 0, clBtnShadow, clGrayText, ApproachToColorEh(clGrayText, clWhite, 30));
  }
}

// Paints the face and returns the room left inside its border, in which the callers centre their
// glyphs. The border counts as one pixel for the classic flat face and as two for the others. The
// result does not move with Pressed; callers shift the glyph themselves.
TRect ButtonFrame(TCanvas* Canvas, const TRect& R, bool Flat, bool Active, bool Enabled, bool Pressed) {
  if (Themed()) {
    ThemedButtonPanel(Canvas, R, Flat, Active, Enabled, Pressed);
    return Inset(R, 2);
  }
  if (Flat) {
    Fill(Canvas, R, clBtnFace);
    return Inset(R, 1);
  }
  TRect e = R;
  DrawEdge(Canvas, e, Pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE);
  return Inset(R, 2);
}

}  // namespace FacesPrivate

using namespace FacesPrivate;

int GetDefaultFlatButtonWidth() {
  TEXTMETRIC tm = ScreenCanvas()->TextMetrics();
  // Two thirds of the text height, made even with themes and odd without: a height of 16 gives
  // 10.67, rounded to 11, which becomes 12 with themes and stays 11 otherwise. The width of a
  // scroll bar caps the result last, so a capped width may have either parity.
  int w = int(Round(tm.tmHeight * 2.0 / 3.0));
  if (ThemesEnabled()) {
    if (w % 2 == 1) ++w;
  } else if (w % 2 == 0) {
    ++w;
  }
  int scroll = 16;
  if (QStyle* s = Style()) scroll = s->pixelMetric(QStyle::PM_ScrollBarExtent);
  return std::min(w, scroll);
}

int FlatButtonWidth() {
  // Worked out once; a later change of font or style does not alter it.
  static const int w = GetDefaultFlatButtonWidth();
  return w;
}

namespace {

TSize CheckSize() {
  // Asked of the style on the first call and kept for the rest of the run. Without a style at that
  // moment the size stays 13 by 13.
  static const TSize size = [] {
    int w = 13, h = 13;
    if (QStyle* s = Style()) {
      w = s->pixelMetric(QStyle::PM_IndicatorWidth);
      h = s->pixelMetric(QStyle::PM_IndicatorHeight);
    }
    return TSize(w, h);
  }();
  return size;
}

}  // namespace

int DefaultCheckBoxWidth() { return CheckSize().cx; }
int DefaultCheckBoxHeight() { return CheckSize().cy; }
int DefaultFlatCheckBoxWidth() { return CheckSize().cx - 1; }
int DefaultFlatCheckBoxHeight() { return CheckSize().cy - 1; }

int DefaultEditButtonHeight(int EditButtonWidth, bool Flat) {
  return Flat ? int(Round(EditButtonWidth * 4.0 / 3.0)) : EditButtonWidth;
}

void DrawDropDownButton(TCanvas* DC, const TRect& ARect, bool Enabled, bool Flat, bool Active, bool Down) {
  if (Themed()) {
    ThemedButtonPanel(DC, ARect, Flat, Active, Enabled, Down);
    TRect a = Inset(ARect, 2);
    if (Down) a.Offset(1, 1);
    ThemedArrow(DC, a, QStyle::PE_IndicatorArrowDown, Enabled, Active, Down);
    return;
  }
  // DrawFrameControl paints face and arrow together, and Active plays no part in it.
  unsigned state = DFCS_SCROLLCOMBOBOX;
  if (Down) state |= DFCS_PUSHED;
  if (Flat) state |= DFCS_FLAT;
  if (!Enabled) state |= DFCS_INACTIVE;
  DrawFrameControl(DC, ARect, DFC_SCROLL, state);
}

// Paints one arrow button, not the pair: ARect is the place of that half alone, and DownDirection
// tells which half it is.
void DrawUpDownButton(TCanvas* Canvas, const TRect& ARect, bool Enabled, bool Flat, bool Active, bool Down,
                      bool DownDirection) {
  if (Themed()) {
    ThemedButtonPanel(Canvas, ARect, Flat, Active, Enabled, Down);
    TRect a = Inset(ARect, 1);
    if (Down) a.Offset(1, 1);
    ThemedArrow(Canvas, a, DownDirection ? QStyle::PE_IndicatorSpinDown : QStyle::PE_IndicatorSpinUp, Enabled, Active,
                Down);
    return;
  }
  unsigned state = DownDirection ? DFCS_SCROLLDOWN : DFCS_SCROLLUP;
  if (Down) state |= DFCS_PUSHED;
  if (Flat) state |= DFCS_FLAT;
  if (!Enabled) state |= DFCS_INACTIVE;
  DrawFrameControl(Canvas, ARect, DFC_SCROLL, state);
}

void DrawEllipsisButton(TCanvas* Canvas, const TRect& ARect, bool Enabled, bool Active, bool Flat, bool Pressed) {
  const TRect c = ButtonFrame(Canvas, ARect, Flat, Active, Enabled, Pressed);
  const int wc = c.Width(), hc = c.Height();
  const int d = wc > 7 ? 2 : 1;
  const int g = wc < 12 ? 1 : 2;
  // The place of the middle dot; the others lie g + d to each side. With 16 pixels of width, d and
  // g are 2 and x is 7, so the dots start at 3, 7 and 11 and leave 3 pixels free at both ends.
  int x = c.Left + wc / 2 - d / 2, y = c.Top + hc / 2 - d / 2;
  if (Pressed) {
    ++x;
    ++y;
  }
  std::vector<TRect> dots;
  for (int k = -1; k <= 1; ++k) dots.push_back(Bounds(x + k * (g + d), y, d, d));
  FillGlyphRects(Canvas, dots, Enabled);
}

void DrawPlusMinusButton(TCanvas* Canvas, const TRect& ARect, bool Enabled, bool Active, bool Flat, bool Pressed,
                         bool Plus) {
  const TRect c = ButtonFrame(Canvas, ARect, Flat, Active, Enabled, Pressed);
  if (!Themed() && !Flat) Fill(Canvas, c, clBtnFace);
  const int wc = c.Width(), hc = c.Height();
  const int m = std::min(wc, hc);
  // The bar is about four sevenths of the shorter side long and a third of that thick. Its length
  // then takes the parity of that side, so that it can sit exactly in the middle.
  int l = std::max(1, m * 4 / 7);
  const int t = std::max(1, l / 3);
  if (Flat) --l;
  if ((l % 2) != (m % 2)) ++l;
  // The two bars of a plus cross evenly only when length and thickness have the same parity, which
  // goes before the fit to the side. With m = 13, l is 7 and t is 2, so l drops to 6; below 12 it
  // grows instead, to keep small signs legible in length.
  if (Plus && (l % 2) != (t % 2)) l += m < 12 ? 1 : -1;
  int x = c.Left + (wc - l) / 2, y = c.Top + (hc - t) / 2;
  if (Pressed) {
    ++x;
    ++y;
  }
  std::vector<TRect> bars{Bounds(x, y, l, t)};
  if (Plus) {
    // The upright is the same bar turned by a quarter. With l = 6 and t = 2, d is 2: it starts 2
    // pixels right of the flat bar and 2 above it, leaving arms of 2 pixels on all four sides.
    const int d = l / 2 - t / 2;
    bars.push_back(Bounds(x + d, y - d, t, l));
  }
  FillGlyphRects(Canvas, bars, Enabled);
}

// Paints the arrow alone, without a face; a frame has to be painted before it.
void DrawOneCustomButton(TCanvas* Canvas, TDrawButtonControlStyleEh Style, const TRect& ARect, bool Enabled,
                         bool Active, bool Flat, bool Pressed, bool DownDirection) {
  TRect r = ARect;
  // Each themed half reaches one pixel over the middle line, which moves the centre its arrow is
  // placed by.
  if (Style == bcsAltUpDownEh && Themed()) {
    if (DownDirection)
      --r.Top;
    else
      ++r.Bottom;
  }
  const int m = std::min(r.Width(), r.Height());
  int a;
  if (m >= 19)
    a = 9;
  else if (m >= 16)
    a = 7;
  else if (m >= 12)
    a = 5;
  else
    a = Themed() ? 5 : 3;
  // The arrow's width a is odd and each row is two pixels narrower than the one at its base, so it
  // ends in a single pixel: a = 7 gives 4 rows of 7, 5, 3 and 1 pixels when pointing down, and the
  // reverse when pointing up.
  const int rows = a / 2 + 1;
  int left = (r.Left + r.Right - a) / 2, top = (r.Top + r.Bottom - rows) / 2;
  if (Pressed) {
    ++left;
    ++top;
  }
  std::vector<TPoint> pts;
  for (int i = 0; i < rows; ++i) {
    if (DownDirection) {
      pts.push_back(Point(left + i, top + i));
      pts.push_back(Point(left + a - i, top + i));
    } else {
      pts.push_back(Point(left + a / 2 - i, top + i));
      pts.push_back(Point(left + a / 2 + i + 1, top + i));
    }
  }
  if (Themed()) {
    TColor from = Enabled ? ApproachToColorEh(cl3DDkShadow, clBlack, 30) : clGrayText;
    TColor to = Enabled ? cl3DDkShadow : ApproachToColorEh(clGrayText, clWhite, 30);
    // Rows run from top to bottom in both directions, so the colours change places to give the
    // wide base the same colour in either arrow.
    if (!DownDirection) std::swap(from, to);
    FillGradientEh(Canvas, Point(0, 0), pts, from, to);
  } else {
    const TColor c = Enabled ? clWindowText : clGrayText;
    FillGradientEh(Canvas, Point(0, 0), pts, c, c);
  }
}

void DrawCustomButton(TCanvas* Canvas, TDrawButtonControlStyleEh Style, const TRect& ARect, bool Enabled, bool Active,
                      bool Flat, bool Pressed, bool DownDirection) {
  if (Style == bcsAltDropDownEh) {
    DrawOneCustomButton(Canvas, Style, ARect, Enabled, Active, Flat, Pressed, true);
    return;
  }
  // Classic halves leave the middle row free, themed ones overlap by a row: from 0 to 20 they are
  // 0..10 and 11..20, or 0..11 and 10..20. Only the half that DownDirection names is shown
  // pressed.
  const int mid = (ARect.Top + ARect.Bottom) / 2;
  const int themedShift = Themed() ? 1 : 0;
  DrawOneCustomButton(Canvas, Style, TRect(ARect.Left, ARect.Top, ARect.Right, mid + themedShift), Enabled, Active,
                      Flat, Pressed && !DownDirection, false);
  DrawOneCustomButton(Canvas, Style, TRect(ARect.Left, mid + 1 - themedShift, ARect.Right, ARect.Bottom), Enabled,
                      Active, Flat, Pressed && DownDirection, true);
}

namespace {

// The painters do not agree on the order of Flat and Active, and as both are bool the compiler
// accepts a mix-up; check the order against the declaration when adding a style.
void PaintFaceByStyle(TCanvas* Canvas, TDrawButtonControlStyleEh Style, const TRect& R, bool Enabled, bool Flat,
                      bool Active, bool Down, bool DownDirection) {
  switch (Style) {
    case bcsDropDownEh: DrawDropDownButton(Canvas, R, Enabled, Flat, Active, Down); break;
    case bcsEllipsisEh: DrawEllipsisButton(Canvas, R, Enabled, Active, Flat, Down); break;
    case bcsUpDownEh: DrawUpDownButton(Canvas, R, Enabled, Flat, Active, Down, DownDirection); break;
    case bcsPlusEh: DrawPlusMinusButton(Canvas, R, Enabled, Active, Flat, Down, true); break;
    case bcsMinusEh: DrawPlusMinusButton(Canvas, R, Enabled, Active, Flat, Down, false); break;
    case bcsAltDropDownEh: DrawCustomButton(Canvas, Style, R, Enabled, Active, Flat, Down, DownDirection); break;
    case bcsAltUpDownEh:
      ButtonFrame(Canvas, R, Flat, Active, Enabled, Down);
      DrawOneCustomButton(Canvas, Style, R, Enabled, Active, Flat, Down, DownDirection);
      break;
    case bcsCheckboxEh: break;
  }
}

// The classic flat manner paints a face larger than its place: by two pixels
// on every side, or by one when the button is hot, clipped inside a thin edge
// that is drawn around it afterwards. Other manners paint the face in place.
template <typename F>
void PaintInFlatFrame(TCanvas* Canvas, const TRect& ARect, bool Flat, bool Active, bool Down, F&& PaintFace) {
  if (!Flat || Themed()) {
    PaintFace(ARect);
    return;
  }
  {
    // The clip must end with this block: the edge below lies on the outermost pixels of ARect,
    // which the clip shuts out.
    std::optional<TClipRectangleEh> clip;
    if (Active) clip.emplace(Canvas, Inset(ARect, 1));
    PaintFace(Inset(ARect, Active ? -1 : -2));
  }
  if (Active) {
    TRect e = ARect;
    DrawEdge(Canvas, e, Down ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  }
}

}  // namespace

void DrawOneButton(TCanvas* Canvas, TDrawButtonControlStyleEh Style, const TRect& ARect, bool Enabled, bool Flat,
                   bool Active, bool Down, bool DownDirection) {
  // Check boxes are painted by DrawCheck. Going on would still draw the edge of a hot flat button
  // around an empty place.
  if (Style == bcsCheckboxEh) return;
  PaintInFlatFrame(Canvas, ARect, Flat, Active, Down, [&](const TRect& Face) {
    PaintFaceByStyle(Canvas, Style, Face, Enabled, Flat, Active, Down, DownDirection);
  });
}

void DrawUserButtonBackground(TCanvas* Canvas, const TRect& ARect, TColor ParentColor, bool Enabled, bool Active,
                              bool Flat, bool Pressed) {
  // A themed panel may leave parts of its rectangle unpainted, such as round corners, so the
  // parent's colour goes beneath it.
  if (Themed()) Fill(Canvas, ARect, ParentColor);
  ButtonFrame(Canvas, ARect, Flat, Active, Enabled, Pressed);
}

void PaintEditButtonBackgroundEh(TCanvas* Canvas, const TRect& ARect, TColor ParentColor, bool Pressed, bool Flat,
                                 bool Active, bool Enabled, TCheckBoxState) {
  PaintInFlatFrame(Canvas, ARect, Flat, Active, Pressed, [&](const TRect& Face) {
    if (Themed()) {
      Fill(Canvas, Face, ParentColor);
      ThemedButtonPanel(Canvas, Face, Flat, Active, Enabled, Pressed);
    } else {
      ButtonFrame(Canvas, Face, Flat, Active, Enabled, Pressed);
    }
  });
}

namespace {

void PaintFace(TCanvas* Canvas, TDrawButtonControlStyleEh Style, const TRect& R, bool Enabled, bool Flat, bool Active,
               bool Down, bool DownDirection, TCheckBoxState State) {
  // Very low controls get here with nothing to paint: an up-down pair one pixel high has halves of
  // height 0.
  if (R.IsEmpty()) return;
  if (UseButtonsBitmapCache) {
    // The key must hold whatever changes the look of the face, or a bitmap painted for other
    // values would be shown. ParentColor is not part of it, so whatever is painted in that colour
    // is left to PaintButtonControlEh.
    TButtonBitmapInfoEh info;
    info.Size = Point(R.Width(), R.Height());
    info.BitmapType = Style;
    info.Flat = Flat;
    info.Pressed = Down;
    info.Active = Active;
    info.Enabled = Enabled;
    info.DownDirect = DownDirection;
    info.CheckState = State;
    Canvas->StretchDraw(R, ButtonsBitmapCache()->GetButtonBitmap(info));
  } else if (Style == bcsCheckboxEh) {
    DrawCheck(Canvas, R, State, Enabled, Flat, Down, Active);
  } else {
    DrawOneButton(Canvas, Style, R, Enabled, Flat, Active, Down, DownDirection);
  }
}

}  // namespace

void PaintButtonControlEh(TCanvas* Canvas, const TRect& ARect, TColor ParentColor, TDrawButtonControlStyleEh Style,
                          int DownButton, bool Flat, bool Active, bool Enabled, TCheckBoxState State) {
  const bool themed = Themed();
  if (Style == bcsCheckboxEh) {
    TRect r = CenteredSquare(ARect);
    const bool flatClassic = Flat && !themed;
    // The box gives up one pixel on each side for the edge, which is drawn after it in the
    // restored square.
    if (flatClassic) r = Inset(r, 1);
    PaintFace(Canvas, Style, r, Enabled, Flat, Active, DownButton != 0, true, State);
    if (flatClassic) {
      r = Inset(r, -1);
      if (Active) {
        DrawEdge(Canvas, r, BDR_SUNKENOUTER, BF_RECT);
      } else {
        FrameOnePixel(Canvas, r, ParentColor);
      }
    } else if (Flat) {
      FrameOnePixel(Canvas, r, ParentColor);
    }
    return;
  }
  const bool flatInactive = Flat && !Active && !themed;
  TRect r = ARect;
  std::optional<TClipRectangleEh> clip;
  if (flatInactive) {
    r = Inset(r, 1);
    // PaintInFlatFrame grows an inactive flat face by two pixels on each side and sets no clip of
    // its own, so direct painting needs one here. A cached face is drawn into r itself.
    if (!UseButtonsBitmapCache) clip.emplace(Canvas, r);
  }
  if (Style == bcsUpDownEh || Style == bcsAltUpDownEh) {
    // Both halves get the same height, which leaves a row between them when the height is odd: 17
    // rows from 0 give 0..8 and 9..17, and the band fills row 8. The inactive flat manner widens
    // the band by a row on both sides, here to 7..10, so that it separates the halves for even
    // heights too.
    const int half = r.Height() / 2;
    PaintFace(Canvas, Style, TRect(r.Left, r.Top, r.Right, r.Top + half), Enabled, Flat, Active, DownButton == 1, false,
              State);
    PaintFace(Canvas, Style, TRect(r.Left, r.Bottom - half, r.Right, r.Bottom), Enabled, Flat, Active, DownButton == 2,
              true, State);
    const bool odd = r.Height() % 2 == 1;
    if (odd || flatInactive) {
      const int mid = (r.Top + r.Bottom) / 2;
      TRect band(r.Left, mid, r.Right, odd ? mid + 1 : mid);
      if (flatInactive) {
        --band.Top;
        ++band.Bottom;
      }
      Fill(Canvas, band, ParentColor);
    }
  } else {
    PaintFace(Canvas, Style, r, Enabled, Flat, Active, DownButton != 0, true, State);
  }
  // The frame lies on the outer pixels of ARect, outside the clip, so the clip has to go first.
  clip.reset();
  if (flatInactive) FrameOnePixel(Canvas, ARect, ParentColor);
}

RTL_CLASS_IMPL(TButtonsBitmapCache)
