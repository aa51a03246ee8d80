#pragma once
// The drawing's state of a data grid: the alternating row colours (each
// stored only once set), the notes of the paint pass, and per column that
// hides duplicates the rows whose upper line this paint has cleared. The
// grid owns it (TCustomDBGridEh::PaintState); the part runs what works on
// that state: the row colour properties (the grid's EvenRowColor and
// OddRowColor hand over to it) and a data cell's alternating background,
// the start of each paint pass, the indicator's note of the current row and
// the hiding of a column's repeated values. The grid's Draw... and Paint...
// steps stay the grid's, so a descendant still overrides them; the part's
// code is in DBGridEhPaintState.cpp.
#include "platform/rtl/ColorValues.h"

#include <unordered_map>
#include <vector>

class TAxisColCellParamsEh;
class TColumnEh;
class TDataSet;
class TCustomDBGridEh;

// What the data grid's paint pass notes for itself and for what follows.
struct TDBGridPaintPassEh {
  // The row whose indicator shows the current record (-1: none drawn yet).
  int SelRow = -1;
  // The grid's text fills its rows (the text height is at least the
  // standard row height - 1): the text insets lose a pixel.
  bool TightRows = false;
};

// The lines between a cell whose value repeats and its neighbours that take
// the cell's colour.
struct TDBGridDuplicateLinesEh {
  bool ClearUpper = false;
  bool ClearLower = false;
};

class TDBGridPaintStateEh {
 public:
  explicit TDBGridPaintStateEh(TCustomDBGridEh& AGrid) : FGrid(AGrid) {}
  TDBGridPaintStateEh(const TDBGridPaintStateEh&) = delete;
  TDBGridPaintStateEh& operator=(const TDBGridPaintStateEh&) = delete;

  TCustomDBGridEh& Grid() const { return FGrid; }
  const TDBGridPaintPassEh& PaintPass() const { return FPaintPass; }
  bool TightRows() const { return FPaintPass.TightRows; }

  // The grid's EvenRowColor and OddRowColor: the grid's colour until set.
  TColor EvenRowColor() const;
  void SetEvenRowColor(TColor Value);
  bool IsEvenRowColorStored() const { return FEvenRowColorStored; }
  TColor OddRowColor() const;
  void SetOddRowColor(TColor Value);
  bool IsOddRowColorStored() const { return FOddRowColorStored; }

  // The background of a data cell of Column in data row AreaRow (the
  // record being read from DataSet): the alternating row colours where the
  // record numbers are known, else the column's colour.
  TColor DataCellBackground(TColumnEh* Column, int AreaRow, TDataSet* DataSet);

  // The start of a paint pass: the text insets for the grid's font and a
  // clean note of the cleared lines for every column hiding duplicates.
  void BeginPass();
  // The indicator drew the current record's arrow in grid row ARow.
  void NoteCurrentRow(int ARow) { FPaintPass.SelRow = ARow; }

  // A data cell of a column hiding duplicates (its parameters filled), whose
  // value the grid found again in the next row (SameAsNext) and the row
  // above (SameAsPrior): the text and picture go when the row above holds
  // the same value; says which lines to the neighbours take the cell's
  // colour, each line once a paint.
  TDBGridDuplicateLinesEh HideDuplicateValue(TColumnEh* Column, int DataRow, TAxisColCellParamsEh* Params,
                                             bool SameAsNext, bool SameAsPrior);

 private:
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
