// The data grid's smaller duties: the value of the record above (Ctrl+'),
// the frozen columns, the cell extents without the grid line, and the focus
// loss (DBGridEh.h).
#include "controls/GridAxis.h"
#include "controls/InplaceEdit.h"
#include "dbcontrols/FieldDataLink.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEhPrivate.h"
#include "grid/GridConsts.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/ScopeGuard.h"

#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

// The value Ctrl+' copies from the readable record: a lookup field's key
// values, another field's value; and its text.
void ReadCopyValue(TField* Field, Variant& Value, String& Text) {
  if (Field->FieldKind() == fkLookup)
    Value = Field->DataSet()->FieldValues(Field->KeyFields());
  else
    Value = Field->AsVariant();
  Text = VarToStrEh(Field->AsVariant());
}

}  // namespace

// ---- the value of the record above -------------------------------------------------------------

void TCustomDBGridEh::SetValueFromPrevRecord() {
  TAxisGridDataLinkEh* link = DataLink();
  if (!link->Active()) return;
  TDataSet* ds = link->DataSet();
  const int pos = link->ActiveRecord();
  const int index = SelectedIndex();
  if (index < 0 || index >= Columns()->Count()) return;
  TColumnEh* column = Column(index);
  TField* field = column->Field();
  if (!field || pos < 0) return;

  Variant value;
  String text;
  if (pos > 0) {
    if (!column->CanModify(true)) return;
    TActiveRecordScope above(*link, pos - 1);
    ReadCopyValue(field, value, text);
  } else {
    // The top row of the window: the record above lies outside it and is
    // read from the dataset, which comes back to the current record. A
    // record in edit would be posted by the walk, so it stays.
    if (ds->State() != dsBrowse || ds->IsEmpty()) return;
    if (!column->CanModify(false)) return;
    bool found = false;
    {
      TControlsDisabled quiet(ds);
      const TBookmark current = ds->GetBookmark();
      const auto back = ScopeExit([&] { ds->GotoBookmark(current); });
      if (ds->MoveBy(-1) == -1) {
        ReadCopyValue(field, value, text);
        found = true;
      }
    }
    if (!found || !column->CanModify(true)) return;
  }
  Selection()->Clear();
  column->UpdateDataValues(text, value, false);
  ShowEditor();
  if (InplaceEditorVisible() && InplaceEditor()) InplaceEditor()->SelectAll();
}

// ---- frozen columns ----------------------------------------------------------------------------

void TCustomDBGridEh::SetFrozenCols(int Value) {
  if (Value == FPrivate->FFrozenCols || Value < 0) return;
  const bool checked =
      !ComponentState().Contains(csLoading) && (DataLink()->Active() || Columns()->State() == csCustomized);
  if (checked && Value >= ColCount() - FPrivate->FIndicatorOffset)
    RaiseMsg<EInvalidGridOperationEh>(SFrozenColCountTooLarge);
  FPrivate->FFrozenCols = Value;
  LayoutChanged();
}

int TCustomDBGridEh::ActualFrozenCols() const { return FixedColCount() - FPrivate->FIndicatorOffset; }

// ---- cell extents ------------------------------------------------------------------------------

int TCustomDBGridEh::CellColWidths(int Index) const {
  return ColWidths(Index) - (FPrivate->FOptions.Contains(dgColLines) ? GridLineWidth() : 0);
}

void TCustomDBGridEh::SetCellColWidths(int Index, int Value) {
  SetColWidths(Index, Value + (FPrivate->FOptions.Contains(dgColLines) ? GridLineWidth() : 0));
}

int TCustomDBGridEh::CellRowHeights(int Index) const {
  return RowHeights(Index) - (FPrivate->FOptions.Contains(dgRowLines) ? GridLineWidth() : 0);
}

void TCustomDBGridEh::SetCellRowHeights(int Index, int Value) {
  SetRowHeights(Index, Value + (FPrivate->FOptions.Contains(dgRowLines) ? GridLineWidth() : 0));
}

int TCustomDBGridEh::DefaultRowHeight() const {
  return TCustomDBAxisGridEh::DefaultRowHeight() - (FPrivate->FOptions.Contains(dgRowLines) ? GridLineWidth() : 0);
}

void TCustomDBGridEh::SetDefaultRowHeight(int Value) {
  const int full = Value + (FPrivate->FOptions.Contains(dgRowLines) ? GridLineWidth() : 0);
  TCustomDBAxisGridEh::SetDefaultRowHeight(full);
  // Only the rows of another height are told, so that a grid of many rows
  // that already have it pays a comparison each.
  TGridAxisDataEh* axis = VertAxis();
  const int fixed = axis->FixedCelCount();
  for (int r = 0; r < fixed; ++r)
    if (axis->FixedCelLensArray()[size_t(r)] != full) SetRowHeights(r, full);
  for (int r = 0; r < axis->RolCelCount(); ++r)
    if (axis->RolCelLensArray()[size_t(r)] != full) SetRowHeights(fixed + r, full);
  for (int r = 0; r < axis->ContraCelCount(); ++r)
    if (axis->ContraCelLensArray()[size_t(r)] != full) SetRowHeights(RowCount() + r, full);
}

void TCustomDBGridEh::SafeSmoothScrollData(int DX, int DY) {
  TGridAxisDataEh* h = HorzAxis();
  TGridAxisDataEh* v = VertAxis();
  h->SetRolStartVisPos(h->CheckRolStartVisPos(h->RolStartVisPos() + DX));
  v->SetRolStartVisPos(v->CheckRolStartVisPos(v->RolStartVisPos() + DY));
}

// ---- focus loss --------------------------------------------------------------------------------

void TCustomDBGridEh::DoExit() {
  TAxisGridDataLinkEh* link = DataLink();
  if (link->Active()) {
    // A failure gives the focus back once the focus change is over.
    auto keep = ScopeExit([this] {
      if (QWidget* w = Widget())
        QTimer::singleShot(0, w, [this] {
          if (CanFocus() && !Focused()) SetFocus();
        });
    });
    TDataSet* ds = link->DataSet();
    if (FPrivate->FOptions.Contains(dgCancelOnExit) && ds->State() == dsInsert && !ds->Modified() &&
        !link->IsModified())
      ds->Cancel();
    else
      link->UpdateRecord();
    keep.Release();
  }
  TCustomDBAxisGridEh::DoExit();
}
