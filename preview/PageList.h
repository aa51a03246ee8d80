#pragma once
// TfrxPageList: where the pages of a preview stand at a zoom. Pages are laid
// out in rows, left to right and top to bottom, 10 pixels apart, each row
// centred in the client width; a page wider than the client has a row of
// its own at x = 10. Sizes and offsets are screen pixels of the content
// (before scrolling).
//
//   list.Clear();
//   for (...) list.AddPage(794, 1123, zoom);   // report pixels x zoom
//   list.CalcBounds(clientWidth);
//   int page = list.FindPage(scrollTop);       // the page shown at the top
//   TRect r = list.GetPageBounds(page, clientWidth, zoom, false);

#include "platform/ui/Geometry.h"

#include <vector>

struct TfrxPageItem {
  int Height = 0;
  int Width = 0;
  int OffsetX = 0;
  int OffsetY = 0;
};

class TfrxPageList {
 public:
  void Clear();
  int Count() const { return int(FItems.size()); }
  const TfrxPageItem& Items(int Index) const { return FItems[size_t(Index)]; }
  // A page of AWidth x AHeight report pixels at Zoom (rounded).
  void AddPage(int AWidth, int AHeight, double Zoom);
  // Lays the pages out in rows for a client of that width.
  void CalcBounds(int ClientWidth);
  // The page at a content position: with OffsetX 0, the first page of the
  // last row whose top is above OffsetY plus a fifth of its height (-1 above
  // the first page): the pages side by side in a row are shown together,
  // and the row is the first of them; otherwise the page around the point
  // (OffsetX, OffsetY), or the last page of that row when no page holds the
  // point.
  int FindPage(int OffsetY, int OffsetX = 0) const;
  // The first page of the row that holds page Index.
  int RowStart(int Index) const;
  // The page's rectangle (mirrored with RTL); outside the list, an A4 page
  // at Scale where the first page would be.
  TRect GetPageBounds(int Index, int ClientWidth, double Scale, bool RTL) const;
  // The width of the widest row (with its gap) and the bottom of the last page.
  TPoint GetMaxBounds() const;

 private:
  std::vector<TfrxPageItem> FItems;
  int FMaxWidth = 0;
};
