#pragma once
// What a data grid's drawing keeps between cells and paints: the
// alternating row colours (each stored only once set), the notes of the
// paint pass, and per column that hides duplicates the rows whose upper line
// this paint has cleared. The grid owns it (TCustomDBGridEh::PaintState) and
// works on it in DBGridEhPaint.cpp and DBGridEhPaintData.cpp.
#include "platform/rtl/ColorValues.h"

#include <unordered_map>
#include <vector>

class TColumnEh;
class TCustomDBGridEh;

// What the data grid's paint pass notes for itself and for what follows.
struct TDBGridPaintPassEh {
  // The row whose indicator shows the current record (-1: none drawn yet).
  int SelRow = -1;
  // The grid's text fills its rows (the text height is at least the
  // standard row height - 1): the text insets lose a pixel.
  bool TightRows = false;
};

class TDBGridPaintStateEh {
 public:
  explicit TDBGridPaintStateEh(TCustomDBGridEh& AGrid) : FGrid(AGrid) {}
  TDBGridPaintStateEh(const TDBGridPaintStateEh&) = delete;
  TDBGridPaintStateEh& operator=(const TDBGridPaintStateEh&) = delete;

  TCustomDBGridEh& Grid() const { return FGrid; }
  const TDBGridPaintPassEh& PaintPass() const { return FPaintPass; }

 private:
  friend class TCustomDBGridEh;
  TCustomDBGridEh& FGrid;
  TColor FEvenRowColor = clWindow;
  TColor FOddRowColor = clWindow;
  bool FEvenRowColorStored = false;
  bool FOddRowColorStored = false;
  TDBGridPaintPassEh FPaintPass;
  // Per column that hides duplicates: the data row positions (+1) whose
  // upper line this paint has already cleared.
  std::unordered_map<const TColumnEh*, std::vector<bool>> FCheckedDuplicates;
};
