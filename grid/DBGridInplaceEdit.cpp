/*
 * Routes the keys, focus changes and painting of the in-cell editor between the editor and its
 * grid. KeyDown offers each key to the grid's own actions first and leaves the rest to the base
 * editor. The required-value line is drawn on an overlay that lives as long as the native widget:
 * NativeCreated makes it, Invalidate refreshes it and NativeDestroying lets it go. Each paint asks
 * RequiredStateDue afresh, so no flag has to be kept in step with the data.
 */
#include "grid/DBGridInplaceEdit.h"

#include "controls/EditOverlay.h"
#include "grid/DBGridEh.h"

// ---- the editor -------------------------------------------------------------------------------

TDBGridInplaceEdit::TDBGridInplaceEdit(TComponent* AOwner) : TDBAxisGridInplaceEdit(AOwner) {}

// The overlay's paint callback captures this, so an overlay still held is detached before the
// editor goes.
TDBGridInplaceEdit::~TDBGridInplaceEdit() {
  if (FOverlay) FOverlay->Detach();
}

TCustomDBGridEh* TDBGridInplaceEdit::DBGrid() const { return dynamic_cast<TCustomDBGridEh*>(Grid()); }

TColumnEh* TDBGridInplaceEdit::Column() const {
  TCustomDBGridEh* grid = DBGrid();
  if (!grid) return nullptr;
  // SelectedIndex may lie outside the columns, for instance in a grid without columns, so both
  // ends are checked.
  const int index = grid->SelectedIndex();
  return index >= 0 && index < grid->Columns()->Count() ? grid->Column(index) : nullptr;
}

void TDBGridInplaceEdit::KeyDown(Word& Key, TShiftState Shift) {
  TCustomDBGridEh* grid = DBGrid();
  if (!grid) {
    TDBAxisGridInplaceEdit::KeyDown(Key, Shift);
    return;
  }
  const TShortCut shortCut = ShortCut(Key, Shift);
  const TDBGridEhOptions optionsEh = grid->OptionsEh();
  // Enter is tested by Key alone, so it is taken with Shift or Ctrl held too. Setting Key to 0
  // marks it as handled.
  if (Key == VK_RETURN && optionsEh.Contains(dghEnterAsTab)) {
    Host()->EditorKeyDown(Key, Shift);
    Key = 0;
  } else if (shortCut == DBGridEhSetValueFromPrevRecordKey) {
    Host()->EditorKeyDown(Key, Shift);
    Key = 0;
  } else if (shortCut == DBGridEhInplaceSearchKey && optionsEh.Contains(dghIncSearch)) {
    // With both shortcuts equal and dghIncSearch on, the find-dialog branch below is never
    // reached, so the second press has to be caught here.
    if (grid->InplaceSearching() && optionsEh.Contains(dghDialogFind) &&
        DBGridEhFindDialogKey == DBGridEhInplaceSearchKey) {
      grid->StopInplaceSearch();
      grid->ExecuteFindDialog(SelText(), String(), grid->IsFindDialogShowAsModal());
    } else {
      grid->StartInplaceSearch(String(), -1, ltdAllEh);
    }
    Key = 0;
  } else if (shortCut == DBGridEhFindDialogKey && optionsEh.Contains(dghDialogFind)) {
    grid->ExecuteFindDialog(SelText(), String(), grid->IsFindDialogShowAsModal());
    Key = 0;
  } else {
    TDBAxisGridInplaceEdit::KeyDown(Key, Shift);
  }
}

void TDBGridInplaceEdit::WMKillFocus(TMessage& Message) {
  TDBAxisGridInplaceEdit::WMKillFocus(Message);
  // Focus going anywhere but to the grid closes the grid's in-title filter
  // list without applying it (the drop-down form closes itself).
  auto* grid = dynamic_cast<TCustomDBGridEh*>(Grid());
  auto* next = reinterpret_cast<QWidget*>(Message.WParam);
  // HandleAllocated comes first, so Handle is read only when the grid already has a window to
  // compare with.
  if (grid && grid->InTitleFilterListboxVisible() && !(grid->HandleAllocated() && next == grid->Handle()))
    grid->InTitleFilterListboxCloseUp(false);
}

// ---- the required-value line ----------------------------------------------------------------

void TDBGridInplaceEdit::NativeCreated() {
  TDBAxisGridInplaceEdit::NativeCreated();
  // The native widget can be made again, so an overlay of the former one is let go first. The
  // callback goes through the virtual PaintWindow, so a descendant's drawing runs.
  if (FOverlay) FOverlay->Detach();
  FOverlay = nullptr;
  if (QWidget* w = NativeWidget()) FOverlay = new TEditOverlayEh(w, this, [this](TCanvas* C) { PaintWindow(C); });
}

void TDBGridInplaceEdit::NativeDestroying() {
  // The overlay goes before the base class gives up the widget it lies on; the cleared pointer
  // keeps Invalidate and the destructor off it.
  if (FOverlay) FOverlay->Detach();
  FOverlay = nullptr;
  TDBAxisGridInplaceEdit::NativeDestroying();
}

void TDBGridInplaceEdit::Invalidate() {
  TDBAxisGridInplaceEdit::Invalidate();
  if (FOverlay) FOverlay->update();
}

void TDBGridInplaceEdit::PaintWindow(TCanvas* ACanvas) { PaintRequiredState(ACanvas); }

bool TDBGridInplaceEdit::RequiredStateDue() {
  TCustomDBGridEh* grid = DBGrid();
  TColumnEh* column = Column();
  if (!grid || !column) return false;
  bool due = false;
  TDataSet* ds = grid->DataLink()->DataSet();
  if (column->HighlightRequired() && grid->DataLink()->Active() && ds &&
      (ds->State() == dsEdit || ds->State() == dsInsert)) {
    TField* field = column->GetField();
    due = field && field->Required() && field->IsNull();
  }
  // The handler runs with due false as well, so it can call for the line as well as suppress it.
  if (column->OnCheckDrawRequiredState) column->OnCheckDrawRequiredState(this, Text(), due);
  return due;
}

void TDBGridInplaceEdit::PaintRequiredState(TCanvas* ACanvas) {
  if (!RequiredStateDue()) return;
  const TRect r = EditRect();
  // The line runs just above the bottom edge: with a client bottom of 20 and an edit rectangle
  // from 0 to 100 it goes from 2 to 97 at height 18.
  const int y = ClientRect().Bottom - 2;
  ACanvas->Pen()->SetColor(RGB(255, 0, 0));
  ACanvas->Pen()->SetStyle(psDot);
  ACanvas->Pen()->SetWidth(1);
  ACanvas->MoveTo(r.Left + 2, y);
  ACanvas->LineTo(r.Right - 3, y);
  ACanvas->Pen()->SetStyle(psSolid);
}

// ---- the data link ------------------------------------------------------------------------------

TGridDataLinkEh::TGridDataLinkEh(TCustomDBGridEh* AGrid) : TAxisGridDataLinkEh(AGrid), FDBGrid(AGrid) {}

void TGridDataLinkEh::ActiveChanged() {
  // The base class handles the change first, so the scroll bars are worked out from the link's new
  // state.
  TAxisGridDataLinkEh::ActiveChanged();
  FDBGrid->UpdateScrollBars();
}

RTL_CLASS_IMPL(TDBGridInplaceEdit)
RTL_CLASS_IMPL(TGridDataLinkEh)
