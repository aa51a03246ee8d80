#pragma once
// Colour arithmetic, gradient fills, theme and input state, clip helpers.
//
// Colours are TColor values: RGB with red in the low byte, or a system colour
// that is turned into RGB before any arithmetic.

#include "platform/rtl/ShortCut.h"
#include "platform/ui/Graphics.h"

#include <QRegion>

#include <vector>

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

// A canvas's clip as it was before SelectClipRectangleEh.
struct TSavedClipEh {
  bool HadClip = false;
  QRegion Region;
};
// Saves the canvas's clip and intersects it with ClipRect; the pen, brush and
// font are left alone.
TSavedClipEh SelectClipRectangleEh(TCanvas* Canvas, const TRect& ClipRect);
// Puts the saved clip back (no clip when there was none).
void RestoreClipRectangleEh(TCanvas* Canvas, const TSavedClipEh& Saved);
