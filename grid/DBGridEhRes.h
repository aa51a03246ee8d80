#pragma once
// TDBGridEhRes: the grid tools' shared images, made once at start (InitRes)
// and kept in DBGridEhRes until the end (FinRes).
//
// The 10-pixel lists hold the navigator's ten button glyphs (0 first,
// 1 prior, 2 next, 3 last, 4 insert, 5 delete, 6 edit, 7 post, 8 cancel,
// 9 refresh), then the search panel's glyphs (10 clear, 11 find next,
// 12 find previous, 13 options, 14 filter), 15 and 16 the row indicator's
// inserting and editing signs in a light ink for dark fixed cells, 17 and
// 18 the plus and minus boxes (in the 12-pixel lists).
// The "D" lists hold the disabled looks, the "Bmp" lists the classic looks
// used when visual styles are off (DBGridEhResImages10 picks one).
// PopupMenu1 holds one item, Copy1 ("Copy"), which puts its hint on the
// clipboard: the navigator sets the hint to the value it offers to copy.

#include "platform/rtl/Classes.h"

class TCustomImageList;
class TImageList;
class TMenuItem;
class TPopupMenu;

class TDBGridEhRes : public TComponent {
  RTL_CLASS(TDBGridEhRes, TComponent)
 public:
  explicit TDBGridEhRes(TComponent* AOwner);
  TImageList* IMList10 = nullptr;
  TImageList* IMList10D = nullptr;
  TImageList* IMList12_D = nullptr;
  TImageList* IMList12 = nullptr;
  TImageList* IMList10Bmp = nullptr;
  TImageList* IMList10DBmp = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TMenuItem* Copy1 = nullptr;
};

extern TDBGridEhRes* DBGridEhRes;
// Makes DBGridEhRes (once); FinRes frees it.
void InitRes();
void FinRes();
// The 10-pixel list for the current look (themed or classic), its disabled twin.
TCustomImageList* DBGridEhResImages10();
TCustomImageList* DBGridEhResDisabledImages10();

// The data grid's classic pictures (drawn when visual styles are off), made
// once when first asked for and shared by every grid.
//
// DBGridEhIndicators, 6 x 11: 0 the current row's arrow, 1 the editing beam,
// 2 the inserting star, 3 a selected row's dot, 4 the arrow with the dot,
// 5 the arrow filled white (the current row among selected rows), 6 that
// arrow filled in the incremental-search colour.
// DBGridEhSortMarkerImages, 10 x 9: 0 down, 1 up, 2 the drop-down triangle,
// 3 down and 4 up in relief.
TCustomImageList* DBGridEhIndicators();
TCustomImageList* DBGridEhSortMarkerImages();
// The picture of DBGridEhIndicators for a row indicator state (0 browsing,
// 1 browsing on a selected record, 2 editing, 3 inserting, 4 searching).
int RowIndicatorIndex(int State);
