#pragma once
// The small signs the data grid draws in its fixed cells, each a stack of
// one-pixel rows whose colour steps evenly from From on the first row to To
// on the last:
//
//   the row indicator's arrow: nine rows 1, 2, 3, 4, 5, 4, 3, 2, 1 pixels
//     long from Left, the first at Top;
//   the indicator title's drop-down triangle: four rows 7, 5, 3, 1 pixels
//     wide, centred in R one pixel right of the middle; nothing in a
//     rectangle less than 7 pixels high;
//   the filter sign: a funnel, rows of 5 and 3 pixels, then a one-pixel
//     stem of three rows, centred in R.
//
//   DrawIndicatorArrowEh(canvas, 2, 4, ApproachToColorEh(dark, clBlack, 30), dark);

#include "platform/ui/Graphics.h"

class TCanvas;

void DrawIndicatorArrowEh(TCanvas* Canvas, int Left, int Top, TColor From, TColor To);
void DrawDropDownTriangleEh(TCanvas* Canvas, const TRect& R, TColor From, TColor To);
void DrawFilterFunnelEh(TCanvas* Canvas, const TRect& R, TColor From, TColor To);
