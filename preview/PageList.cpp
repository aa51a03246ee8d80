/*
 * Lays pages out in centred rows and finds them again by position. Pages are appended with scaled
 * sizes, one layout pass fills in their offsets, and the lookups read those offsets, so the layout
 * has to run again after pages are added or the client width changes.
 */
#include "preview/PageList.h"

#include "platform/rtl/RtlMath.h"

#include <algorithm>

void TfrxPageList::Clear() {
  FItems.clear();
  FMaxWidth = 0;
}

void TfrxPageList::AddPage(int AWidth, int AHeight, double Zoom) {
  TfrxPageItem item;
  item.Width = int(Round(Zoom * AWidth));
  item.Height = int(Round(Zoom * AHeight));
  FItems.push_back(item);
}

void TfrxPageList::CalcBounds(int ClientWidth) {
  FMaxWidth = 0;
  int y = 10;
  size_t i = 0;
  while (i < FItems.size()) {
    int x = 0, rowHeight = 0;
    size_t j = i;
    // The x == 0 test admits a row's first page whatever its width, so the outer loop always moves
    // on.
    while (j < FItems.size() && (x == 0 || x + FItems[j].Width <= ClientWidth)) {
      FItems[j].OffsetX = x;
      FItems[j].OffsetY = y;
      x += FItems[j].Width + 10;
      rowHeight = std::max(rowHeight, FItems[j].Height);
      ++j;
    }
    FMaxWidth = std::max(FMaxWidth, x);
    // Rows are centred and moved 10 pixels to the right.
    const int shift = std::max((ClientWidth - x + 10) / 2, 0) + 10;
    // With a client of 1000 and pages 400 wide, two fit (the second ends at 810) and leave x at
    // 820; shift is 95 + 10, giving offsets 105 and 515.
    for (size_t k = i; k < j; ++k) FItems[k].OffsetX += shift;
    y += rowHeight + 10;
    i = j;
  }
}

int TfrxPageList::FindPage(int OffsetY, int OffsetX) const {
  int lo = 0, hi = Count() - 1;
  // Tops never decrease along the list, so bisection works; hi ends at the last page whose top is
  // within the limit, or at -1.
  while (hi >= lo) {
    const int mid = (lo + hi) / 2;
    const TfrxPageItem& item = FItems[size_t(mid)];
    // A page counts as the one shown once its top is within a fifth of its
    // height below the view's top.
    const int add = OffsetX == 0 ? int(Round(item.Height / 5.0)) : 0;
    if (item.OffsetY > OffsetY + add)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  if (OffsetX == 0) return RowStart(hi);
  // Without the fifth added, hi is the last page of its row, so the pages beside it are tried too.
  for (int i = std::max(hi - 20, 0); i <= std::min(hi + 20, Count() - 1); ++i) {
    const TfrxPageItem& item = FItems[size_t(i)];
    if (OffsetX >= item.OffsetX && OffsetX < item.OffsetX + item.Width && OffsetY >= item.OffsetY &&
        OffsetY < item.OffsetY + item.Height)
      return i;
  }
  return hi;
}

int TfrxPageList::RowStart(int Index) const {
  if (Index < 0 || Index >= Count()) return Index;
  // The pages of a row share their top.
  while (Index > 0 && FItems[size_t(Index - 1)].OffsetY == FItems[size_t(Index)].OffsetY) --Index;
  return Index;
}

TRect TfrxPageList::GetPageBounds(int Index, int ClientWidth, double Scale, bool RTL) const {
  if (Index >= 0 && Index < Count()) {
    const TfrxPageItem& item = FItems[size_t(Index)];
    const int left = RTL ? ClientWidth - item.Width - item.OffsetX : item.OffsetX;
    return TRect(left, item.OffsetY, left + item.Width, item.OffsetY + item.Height);
  }
  // No pages yet: an A4 page.
  const int left = ClientWidth >= Scale * 794 ? int(Round((ClientWidth - Scale * 794) / 2)) : 10;
  const int top = int(Round(Scale * 10));
  return TRect(left, top, left + int(Round(Scale * 794)), top + int(Round(Scale * 1123)));
}

TPoint TfrxPageList::GetMaxBounds() const {
  if (FItems.empty()) return TPoint(0, 0);
  return TPoint(FMaxWidth, FItems.back().OffsetY + FItems.back().Height);
}
