/*
 * Draws the grid's small signs from tables of pixel rows. Each public function places its sign and
 * hands the table to DrawRows, which turns it into point pairs for one FillGradientEh call.
 */
#include "grid/DBGridEhSigns.h"

#include "controls/ColorFunctions.h"
#include "platform/ui/Canvas.h"

#include <vector>

namespace {

// Rows of the given lengths, each starting at its own left edge; a segment
// ends one past its last pixel.
void DrawRows(TCanvas* Canvas, TPoint TopLeft, const std::vector<std::pair<int, int>>& Rows, TColor From, TColor To) {
  std::vector<TPoint> points;
  for (int i = 0; i < int(Rows.size()); ++i) {
    // Each row adds its start and its end: {1, 5} in row 1 gives (1, 1) and (6, 1).
    points.push_back(TPoint(Rows[size_t(i)].first, i));
    points.push_back(TPoint(Rows[size_t(i)].first + Rows[size_t(i)].second, i));
  }
  FillGradientEh(Canvas, TopLeft, points, From, To);
}

}  // namespace

void DrawIndicatorArrowEh(TCanvas* Canvas, int Left, int Top, TColor From, TColor To) {
  DrawRows(Canvas, TPoint(Left, Top), {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 4}, {0, 3}, {0, 2}, {0, 1}}, From,
           To);
}

void DrawDropDownTriangleEh(TCanvas* Canvas, const TRect& R, TColor From, TColor To) {
  if (R.Height() < 7) return;
  const int left = R.Left + (R.Width() - 7) / 2 + 1;
  const int top = R.Top + (R.Height() - 4) / 2;
  DrawRows(Canvas, TPoint(left, top), {{0, 7}, {1, 5}, {2, 3}, {3, 1}}, From, To);
}

void DrawFilterFunnelEh(TCanvas* Canvas, const TRect& R, TColor From, TColor To) {
  // Integer halves round down: for R.Left 0 and width 16 the sign starts at 5 and covers pixels 5
  // to 9.
  const int left = R.Left + (R.Width() - 5) / 2;
  const int top = R.Top + (R.Height() - 5) / 2;
  DrawRows(Canvas, TPoint(left, top), {{0, 5}, {1, 3}, {2, 1}, {2, 1}, {2, 1}}, From, To);
}
