/*
 * Turns a page choice into print positions and paper sizes into sheet counts or stretch factors.
 * The functions keep no state: the vector from frxPrintPageList goes back into
 * frxPrintPositionCount and frxPrintPageIndex, where empty means all pages and {0} is one position
 * that yields -1. Size checks are written as !(x > 0) so that NaN fails them too.
 */
#include "preview/PrintLayout.h"

#include "platform/rtl/RtlMath.h"
#include "preview/PreviewConsts.h"
#include "report/Utils.h"

#include <cmath>

std::vector<int> frxPrintPageList(const String& PageNumbers, int Total) {
  std::vector<int> result;
  for (const TfrxPageRange& r : frxPageRanges(PageNumbers, std::max(Total, 0)))
    for (int p = r.From;; ++p) {
      result.push_back(p);
      if (p == r.To) break;
    }
  // A list that names no page of the document ("9" of 3 pages, "5-2")
  // prints nothing, not every page.
  if (result.empty() && !PageNumbers.trimmed().isEmpty()) result.push_back(0);
  return result;
}

int frxPrintPositionCount(const std::vector<int>& List, int PageCount) {
  return List.empty() ? std::max(PageCount, 0) : int(List.size());
}

int frxPrintPageIndex(const std::vector<int>& List, int Position, int PageCount) {
  if (List.empty()) return Position >= 0 && Position < PageCount ? Position : -1;
  if (Position < 0 || size_t(Position) >= List.size()) return -1;
  const int index = List[size_t(Position)] - 1;
  return index >= 0 && index < PageCount ? index : -1;
}

bool frxPrintPageWanted(int Index, TfrxPrintPages Pages) {
  const bool even = (Index + 1) % 2 == 0;
  switch (Pages) {
    case ppOdd: return !even;
    case ppEven: return even;
    default: return true;
  }
}

int frxTrySplit(double V, double S) {
  if (!(S > 0) || !std::isfinite(S)) RaiseMsg<EfrxPrintError>(SfrxSheetTooSmall, frxFloatToStr(S));
  if (!(V > 0) || !std::isfinite(V)) RaiseMsg<EfrxPrintError>(SfrxBadPaperSize, frxFloatToStr(V));
  const double ratio = V / S;
  // Tested as a double, because casting a value beyond int's range is undefined. The extra 1 lets
  // a ratio such as 1000.01 through to the tolerance test.
  if (!(ratio <= frxMaxSplitPieces + 1))
    RaiseMsg<EfrxPrintError>(SfrxTooManyPieces, frxFloatToStr(V), frxMaxSplitPieces, frxFloatToStr(S));
  const int n = int(std::trunc(ratio));
  // With S = 210, V = 425 is 5 over two sheets and counts as 2, while V = 297 is 87 over one and
  // also takes 2. V = 5 rounds to 0, which the minimum at the end lifts to 1.
  const int count = std::abs(n * S - V) < frxSplitTolerance ? int(Round(ratio)) : n + 1;
  if (count > frxMaxSplitPieces)
    RaiseMsg<EfrxPrintError>(SfrxTooManyPieces, frxFloatToStr(V), frxMaxSplitPieces, frxFloatToStr(S));
  // A length far below the sheet still takes one piece.
  return std::max(count, 1);
}

TfrxSplit frxSplitPage(double A, double B, double C, double D) {
  // For 297 x 420 on 210 x 297, upright takes 2 x 2 = 4 sheets and turned 1 x 2 = 2, so turned
  // wins; a tie keeps upright. A size refused in either orientation raises.
  TfrxSplit upright{frxTrySplit(A, C), frxTrySplit(B, D), false};
  TfrxSplit turned{frxTrySplit(A, D), frxTrySplit(B, C), true};
  const TfrxSplit& best = qint64(turned.X) * turned.Y < qint64(upright.X) * upright.Y ? turned : upright;
  if (qint64(best.X) * best.Y > frxMaxSplitSheets)
    RaiseMsg<EfrxPrintError>(SfrxTooManySheets, frxFloatToStr(A), frxFloatToStr(B), frxMaxSplitSheets, frxFloatToStr(C),
                             frxFloatToStr(D));
  return best;
}

TfrxSheetScale frxScaleToSheet(double PageWidth, double PageHeight, double SheetWidth, double SheetHeight) {
  if (!(PageWidth > 0) || !std::isfinite(PageWidth))
    RaiseMsg<EfrxPrintError>(SfrxBadPaperSize, frxFloatToStr(PageWidth));
  if (!(PageHeight > 0) || !std::isfinite(PageHeight))
    RaiseMsg<EfrxPrintError>(SfrxBadPaperSize, frxFloatToStr(PageHeight));
  if (!(SheetWidth > 0) || !std::isfinite(SheetWidth))
    RaiseMsg<EfrxPrintError>(SfrxBadPaperSize, frxFloatToStr(SheetWidth));
  if (!(SheetHeight > 0) || !std::isfinite(SheetHeight))
    RaiseMsg<EfrxPrintError>(SfrxBadPaperSize, frxFloatToStr(SheetHeight));
  TfrxSheetScale s;
  s.X = SheetWidth / PageWidth;
  s.Y = SheetHeight / PageHeight;
  // 210 x 297 onto 420 x 297 gives X = 2, Y = 1 and Text = 1.
  s.Text = std::min(s.X, s.Y);
  return s;
}
