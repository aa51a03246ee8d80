// The drawing's state of a data grid (grid/DBGridEhPaintState.h): the
// alternating row colours, the start of a paint pass and the hiding of a
// column's repeated values.
#include "grid/AxisColCellParams.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhPaintState.h"
#include "grid/DBGridEhSumList.h"
#include "platform/data/DataSet.h"

#include <QFontMetrics>

// Supplies the colours of data cells and decides which repeated values a paint leaves blank.
// BeginPass has to run before the cells of a pass are drawn, because it resets the per-column
// flags that HideDuplicateValue reads and sets. Both row colours follow the grid's own colour
// until a setter stores one, and DataCellBackground alternates only while the two differ.
TColor TDBGridPaintStateEh::EvenRowColor() const { return FEvenRowColorStored ? FEvenRowColor : FGrid.Color(); }

void TDBGridPaintStateEh::SetEvenRowColor(TColor Value) {
  // Compared with the colour in effect, so setting the grid's own colour repaints nothing but
  // still stores it, and later changes of the grid's colour no longer show through.
  const bool changed = Value != EvenRowColor();
  FEvenRowColor = Value;
  FEvenRowColorStored = true;
  if (changed) FGrid.Invalidate();
}

TColor TDBGridPaintStateEh::OddRowColor() const { return FOddRowColorStored ? FOddRowColor : FGrid.Color(); }

void TDBGridPaintStateEh::SetOddRowColor(TColor Value) {
  const bool changed = Value != OddRowColor();
  FOddRowColor = Value;
  FOddRowColorStored = true;
  if (changed) FGrid.Invalidate();
}

void TDBGridPaintStateEh::BeginPass() {
  FPaintPass.TightRows = FGrid.Font()->Metrics().height() >= FGrid.StdDefaultRowHeight() - 1;
  FCheckedDuplicates.clear();
  TAxisGridDataLinkEh* link = FGrid.DataLink();
  const int rows = link->Active() ? link->RecordCount() : 0;
  for (int i = 0; i < FGrid.VisibleColumnCount(); ++i)
    if (TColumnEh* c = FGrid.VisibleColumn(i); c && c->HideDuplicates()) FCheckedDuplicates[c].assign(rows + 2, false);
}

// Alternating colours, where the record numbers are known: a column in the
// grid's own colour takes the colour of its record's number.
TColor TDBGridPaintStateEh::DataCellBackground(TColumnEh* Column, int AreaRow, TDataSet* DataSet) {
  TDBGridEhSumList* sums = FGrid.SumList();
  const bool sequenced = DataSet->IsSequenced() || (sums->Active() && sums->VirtualRecords());
  if (Column->Color() == FGrid.Color() && OddRowColor() != EvenRowColor() && sequenced) {
    // AreaRow counts from 0, so with a mem table row 0 becomes 1 and is odd, row 1 becomes 2 and
    // is even. A number of 0 or less takes the even colour.
    const int recNo = FGrid.MemTableSupport() ? AreaRow + 1 : (sums->DataSet() ? sums->RecNo() : DataSet->RecNo());
    return recNo > 0 && recNo % 2 == 1 ? OddRowColor() : EvenRowColor();
  }
  return FGrid.GetDefaultActualColumnColor(Column);
}

TDBGridDuplicateLinesEh TDBGridPaintStateEh::HideDuplicateValue(TColumnEh* Column, int DataRow,
                                                                TAxisColCellParamsEh* Params, bool SameAsNext,
                                                                bool SameAsPrior) {
  TDBGridDuplicateLinesEh lines;
  std::vector<bool>& checked = FCheckedDuplicates[Column];
  const int rows = FGrid.DataLink()->RecordCount();
  // Index pos + 1 is read below: with 5 rows the last DataRow is 4, pos is 5, and index 6 is the
  // last of 7 flags.
  if (int(checked.size()) < rows + 2) checked.resize(rows + 2, false);
  const int pos = DataRow + 1;
  // This cell's lower line is the next row's upper line, so it is skipped once that row has
  // cleared it.
  if (SameAsNext && !checked[pos + 1]) lines.ClearLower = true;
  if (SameAsPrior) {
    Params->SetText(String());
    Params->SetImageIndex(-1);
    if (!checked[pos] && DataRow > 0) {
      lines.ClearUpper = true;
      checked[pos] = true;
    }
  }
  return lines;
}
