#pragma once
// Colour arithmetic, gradient fills, theme and input state, and a scope that
// narrows a canvas's clip.
//
// Colours are TColor values: RGB with red in the low byte, or a system colour
// that is turned into RGB before any arithmetic.

#include "platform/rtl/ShortCut.h"
#include "platform/ui/Graphics.h"

#include <vector>

class TControl;

// Luminance 0..255: (77 R + 150 G + 29 B) >> 8.
int GetColorLuminance(TColor AColor);
// The grey whose three channels equal the luminance.
TColor ColorToGray(TColor AColor);
// The darker of two colours by luminance; Color1 on a tie.
TColor MightierColor(TColor Color1, TColor Color2);
// Per channel c1 + trunc((c2 - c1) / 255 * Quota), clamped; Quota 0..255.
TColor ApproximateColor(TColor FromColor, TColor ToColor, double Quota);
// Per channel c1 + Percent * (c2 - c1) / 100, rounded half to even, clamped.
TColor ApproachToColorEh(TColor FromColor, TColor ToColor, int Percent);
// The value an image list takes: clNone -> CLR_NONE, clDefault -> CLR_DEFAULT,
// anything else its RGB.
TColorRef GetRGBColor(TColor Value);

// Vertical gradient over ARect: row i gets From - i * (From - To) / (H - 1)
// per channel (rounded half to even, clamped); one row gets FromColor.
void StdFillGradientEh(TCanvas* Canvas, const TRect& ARect, TColor FromColor, TColor ToColor);
void FillGradientEh(TCanvas* Canvas, const TRect& ARect, TColor FromColor, TColor ToColor);
// Segments given as consecutive point pairs relative to TopLeft; segment k is
// drawn in From - (From - To) / max(N - 1, 1) * k.
void FillGradientEh(TCanvas* Canvas, TPoint TopLeft, const std::vector<TPoint>& Points, TColor FromColor,
                    TColor ToColor);

// Whether the faces are painted in the themed manner (through the desktop
// style). A switch, so that both manners can be shown and tested.
bool ThemesEnabled();
void SetThemesEnabled(bool Value);
// A custom visual style of the original desktop; never active here.
inline bool CustomStyleActive() { return false; }

// Modifier keys held down now.
TShiftState GetShiftState();
// True when two clicks Interval ms apart at the two points make a double click.
bool IsDoubleClickMessage(TPoint OldPos, TPoint NewPos, unsigned Interval);
// Removes a left-button press (or double click) still waiting for Control: the
// first left-button message for its window (its parent's for a control
// without one) that was queued before the call, when it is a press or a double
// click on Control (within its client rectangle for the first form). Input
// waits in the window system's queue, out of the program's reach: the press
// is taken when it arrives, before the program next waits for input.
// Answers whether Control has a window to watch.
bool KillMouseUp(TControl* Control, const TRect& Area);
bool KillMouseUp(TControl* Control);

// The canvas's clip narrowed to a rectangle for the length of a scope. The
// painter's state is saved first and put back when the scope ends, however it
// ends (the canvas then sets its pen, brush and font again), so the clip that
// was there before returns:
//
//   { TClipRectangleEh clip(Canvas, CellRect); Canvas->TextOut(x, y, Text); }
//
//   std::optional<TClipRectangleEh> clip;     // a clip only when needed
//   if (!fits) clip.emplace(Canvas, ARect);
//
// Nothing happens on a canvas bound to no device.
class TClipRectangleEh {
 public:
  TClipRectangleEh(TCanvas* Canvas, const TRect& ClipRect);
  TClipRectangleEh(const TClipRectangleEh&) = delete;
  TClipRectangleEh& operator=(const TClipRectangleEh&) = delete;
  // The canvas had a clip of its own before this one.
  bool HadClip() const { return FHadClip; }

 private:
  TCanvasPainter FPainter;
  bool FHadClip = false;
};
