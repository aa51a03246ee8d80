// TCustomDBLookupComboboxEh: the drop-down data grid, its close-up and the
// list filter (see DBLookupComboboxEh.h).
#include "gridtools/DBLookupComboboxEh.h"

#include "controls/DropDownForm.h"
#include "controls/SpecRow.h"
#include "grid/DropDownBoxFilter.h"
#include "grid/GridAxisBars.h"
#include "grid/PopupDataGridEh.h"
#include "gridtools/DBLookupComboboxEhKey.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WinApi.h"

#include <QWidget>

// ---- drop-down ---------------------------------------------------------------------------

void TCustomDBLookupComboboxEh::DropDownAction(TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl,
                                               bool& Handled) {
  // Without an active list the press stays unhandled and Handled keeps the value it came with.
  if (!FListActive) return;
  DropDownFromButton(EditButton, EditButtonControl, Handled, [this, EditButton] {
    // DropDown can decline, for want of focus or because OnDropDown made the list inactive, so the
    // caller is told whether the list really shows.
    DropDown(EditButton);
    return FListBox->Visible();
  });
}

void TCustomDBLookupComboboxEh::EditButtonDownDefaultAction(TEditButtonEh* EditButton,
                                                            TEditButtonControlEh* EditButtonControl, bool TopButton,
                                                            bool&, bool& Handled) {
  StepOrDropDown(EditButton, EditButtonControl, TopButton, Handled, [this](bool Up) {
    // ReadOnly is asked first, so a read-only box never puts the data set into edit mode; a
    // refused Edit drops the step.
    if (!ReadOnly() && DataLink()->Edit()) SelectNextValue(Up);
  });
}

// Opens the list and marks a button as pressed: the one given, or with null (typing, a press on
// the box) the first default action button. Does nothing if the list is open already, inactive or
// has no grid.
void TCustomDBLookupComboboxEh::DropDown(TEditButtonEh* AEditButton) {
  if (FListBox->Visible() || !FListActive || !FListBox->Grid()) return;
  TInrenalListDataChangingLock lock(this);
  if (Enabled() && !IsFocused() && CanFocus()) SetFocus();
  // SetFocus may have failed; the list opens only for a focused box, since WMKillFocus is what
  // closes it when the user leaves.
  if (!IsFocused() && !Focused()) return;
  if (OnDropDown) OnDropDown(this);
  // The OnDropDown handler may have changed or closed the list, so its state is tested again
  // before Show relies on it.
  if (!FListActive) return;
  TEditButtonEh* button = AEditButton ? AEditButton : GetFirstDefaultActionEditButton();
  if (button) SetEditButtonDroppedDown(button, GetEditButtonControlByEditButton(button));
  FListBox->Show();
  Invalidate();
}

void TCustomDBLookupComboboxEh::ListMouseCloseUp(TObject*, bool Accept) { CloseUp(Accept); }

// Hides the list first and then works from the record Hide returns, because the grid has let go of
// its list source by then. The choice is written only when Accept is set and the box can be
// modified.
void TCustomDBLookupComboboxEh::CloseUp(bool Accept) {
  if (!FListBox->Shown()) {
    TCustomDBEditEh::CloseUp(Accept);
    return;
  }
  const TDBLookupComboboxListClosedEh closed = FListBox->Hide();
  // The list field the user's column moves ended with stays for the next
  // drop-down.
  if (closed.ColumnsMoved) {
    if (closed.DefaultColumns) {
      FListFieldIndex = closed.ListFieldIndex;
      String names = closed.ListFieldNames;
      // Show ends every name with a semicolon, so "ID;NAME;" goes back into the box as "ID;NAME".
      if (names.endsWith(QLatin1Char(';'))) names.chop(1);
      FListFieldName = names;
      UpdateListFields();
    }
    FDropDownBox->SpecRow()->SetCellsText(closed.SpecRowCells);
  }
  Invalidate();
  TCustomDBEditEh::CloseUp(Accept);
  if (Accept && CanModify(true)) {
    SetKeyValue(closed.Chosen);
    // Whether the new key has a record in the list decides, together with the key itself, if the
    // special row's text is shown in its place.
    const bool found = LocateKey();
    if (FDropDownBox->SpecRow()->Visible() && SpecRowCovers(FKey->Value(), found)) SetDisplayText(SpecRowText());
    SelectAll();
  }
  if (FStyle == csDropDownEh && HandleAllocated()) SelectAll();
  SetEditButtonClosedUp();
  // The typed filter is lifted once the key has been taken, so that the next drop-down does not
  // start with a shortened list.
  if (FDropDownBox->ListSourceAutoFilter() && FDropDownBox->ListSource() && FDropDownBox->ListSource()->DataSet())
    RefilterDropDownBoxListSource(String());
  // Fired last, when the key, the text, the button and the filter are already in their closed
  // state.
  if (OnCloseUp) OnCloseUp(this, Accept);
}

// ---- the drop-down list part -----------------------------------------------------------

TDBLookupComboboxListBoxEh::TDBLookupComboboxListBoxEh(TCustomDBLookupComboboxEh& ABox,
                                                       IDBLookupComboboxListBoxHostEh& AHost)
    : FBox(ABox), FHost(AHost) {}

// The box owns the grid. The free notification lets the box learn of the grid's end, and Forget
// then drops the pointer.
void TDBLookupComboboxListBoxEh::MakeGrid() {
  FGrid = new TPopupDataGridEh(&FBox);
  FGrid->SetVisible(false);
  FGrid->SetCtl3D(true);
  FGrid->FreeNotification(&FBox);
  FGrid->OnMouseCloseUp = [this](TObject*, bool Accept) { FHost.ListBoxMouseCloseUp(Accept); };
  FGrid->OnUserKeyValueChange = [](TObject*) {};
}

// The grid belongs to the box and is not deleted here. The two handlers capture this object, so
// they must go before it does.
TDBLookupComboboxListBoxEh::~TDBLookupComboboxListBoxEh() {
  if (FGrid) {
    FGrid->OnMouseCloseUp = nullptr;
    FGrid->OnColumnMoved = nullptr;
  }
}

// Components other than the grid are ignored. FVisible falls with the pointer, as a grid that is
// gone cannot be on screen.
void TDBLookupComboboxListBoxEh::Forget(TComponent* AComponent) {
  if (!FGrid || AComponent != FGrid) return;
  FGrid = nullptr;
  FVisible = false;
}

// Sets the grid up from the box, connects the list, sizes and places the window. The grid must
// exist; DropDown tests that before it calls.
void TDBLookupComboboxListBoxEh::Show() {
  TPopupDataGridEh* g = FGrid;
  TLookupComboboxDropDownBoxEh* box = FBox.DropDownBox();
  // The key of the last drop-down is dropped before fields and source change; the box's own key
  // follows once the source is connected.
  g->SetKeyValue(Null());
  g->SetSpecRow(box->SpecRow());
  g->SetColor(FBox.Color());
  g->Font()->Assign(FBox.Font());
  g->SetShowTitles(box->ShowTitles());
  g->SetUseMultiTitle(box->UseMultiTitle());
  g->SetReadOnly(!FBox.CanModify(false));
  int rows = box->Rows();
  TDataSet* ds = FHost.ListBoxDataSet();
  // A short list gets a short window: 7 rows set and 3 records give 3 rows. An empty list keeps
  // the set height, as does a data set that is not sequenced, whose count is not asked for.
  if (ds && ds->IsSequenced()) {
    const int n = ds->RecordCount();
    if (n > 0 && n < rows) rows = n;
  }
  g->SetRowCount(rows);
  g->SetKeyField(FHost.ListBoxKeyFieldNames());
  String names;
  int index = 0;
  const std::vector<TField*>& fields = FBox.ListFields();
  // Builds "ID;NAME;" and notes the position of the box's list field, here 1 for NAME; without a
  // match the index stays 0.
  for (size_t i = 0; i < fields.size(); ++i) {
    names += fields[i]->FieldName() + QLatin1Char(';');
    if (fields[i] == FBox.ListFieldObject()) index = int(i);
  }
  g->SetListField(names);
  g->SetListFieldIndex(index);
  // Automatic fitting is off while the width is worked out, so that the columns keep their own
  // widths; the box's setting comes back below.
  g->SetAutoFitColWidths(false);
  g->SetListSource(FHost.ListBoxSource());

  // Width: -1 fits the columns, 0 or less the box, else as set; never
  // narrower than the box.
  if (box->Width() == -1)
    g->SetClientWidth(g->GetColumnsWidthToFit());
  else if (box->Width() <= 0)
    g->SetWidth(FBox.Width());
  else
    g->SetWidth(box->Width());
  if (g->Width() < FBox.Width()) g->SetWidth(FBox.Width());

  g->SetKeyValue(FBox.KeyValue());
  g->SetReadOnly(!FBox.CanModify(false));
  // The flag is cleared and the handler connected after the columns are set up, so it tells of
  // moves made during this drop-down.
  FColumnsMoved = false;
  g->OnColumnMoved = [this](TObject*, int, int) { FColumnsMoved = true; };

  TDropDownAlign align = box->Align();
  // Right-to-left reading swaps left and right; a centred list stays centred.
  if (FBox.ListFieldObject() && FBox.UseRightToLeftAlignment()) {
    if (align == daLeft)
      align = daRight;
    else if (align == daRight)
      align = daLeft;
  }
  const TAlignment alignment = align == daRight ? taRightJustify : align == daLeft ? taLeftJustify : taCenter;
  g->SetAutoFitColWidths(box->AutoFitColWidths());
  g->SetSizeGripAlwaysShow(box->Sizable());
  TPoint p = AlignDropDownWindow(&FBox, g, alignment);
  ShowPopupWindow(g, Bounds(p.X, p.Y, g->Width(), g->Height()));
  g->SetAutoFitColWidths(box->AutoFitColWidths());
  g->SetRowCount(g->RowCount());
  FVisible = true;
  // Showing the window and setting fit and row count again may have changed its size, so the place
  // is worked out a second time.
  p = AlignDropDownWindow(&FBox, g, alignment);
  g->SetBounds(p.X, p.Y, g->Width(), g->Height());
  // Cleared last, so that the sizing done here is not taken for the user's; Hide copies rows and
  // width to the box only when this flag is set.
  g->SetSizeGripResized(false);
}

// Takes the grid off the screen and returns what CloseUp needs from it. Like Show, it needs an
// existing grid.
TDBLookupComboboxListClosedEh TDBLookupComboboxListBoxEh::Hide() {
  TPopupDataGridEh* g = FGrid;
  TLookupComboboxDropDownBoxEh* box = FBox.DropDownBox();
  TDBLookupComboboxListClosedEh closed;
  // Ends a running mouse drag before the key is read; SendMessage returns only when the cancel has
  // been dealt with.
  if (HWND cap = GetCapture()) SendMessage(cap, WM_CANCELMODE, 0, 0);
  closed.Chosen = g->KeyValue();
  if (g->HandleAllocated()) g->Handle()->hide();
  g->SetVisible(false);
  FVisible = false;
  if (g->SizeGripResized()) {
    box->SetRows(g->RowCount());
    box->SetWidth(g->Width());
  }
  // Disconnected before the fitting is switched off, so that FColumnsMoved is not touched by the
  // clean-up.
  g->OnColumnMoved = nullptr;
  g->SetAutoFitColWidths(false);
  closed.ColumnsMoved = FColumnsMoved;
  closed.ListFieldIndex = g->ListFieldIndex();
  closed.ListFieldNames = g->ListField();
  closed.DefaultColumns = g->Columns()->State() == csDefault;
  closed.SpecRowCells = g->SpecRow()->CellsText();
  // The source goes last: key, list fields and column state are read above while the grid is still
  // connected.
  g->SetListSource(nullptr);
  return closed;
}

// Brings a key change of the box to the open list; a closed one gets the key in Show.
void TDBLookupComboboxListBoxEh::FollowKey(const Variant& Key) {
  if (Shown()) FGrid->SetKeyValue(Key);
}

// True means that the list was open and got the key, not that the grid had a use for it. False
// leaves the key to the caller.
bool TDBLookupComboboxListBoxEh::KeyDown(Word& Key, TShiftState Shift) {
  if (!Shown()) return false;
  FGrid->KeyDown(Key, Shift);
  return true;
}

bool TDBLookupComboboxListBoxEh::KeyUp(Word& Key, TShiftState Shift) {
  if (!Shown()) return false;
  FGrid->KeyUp(Key, Shift);
  return true;
}

// Looks one level deep: the grid itself and its direct children count.
bool TDBLookupComboboxListBoxEh::Holds(const TControl* Control) const {
  return Control && FGrid && (Control == FGrid || Control->Parent() == FGrid);
}

// Hands a drag that began on the box or its button over to the list, once the mouse is above the
// data rows.
bool TDBLookupComboboxListBoxEh::TakePress(TControl* Control, int X, int Y) {
  if (!Shown() || !Control) return false;
  // Goes through screen coordinates: with the control at (100,200) and the grid at (100,220), the
  // point (5,30) becomes (105,230) and then (5,10) in the grid.
  const TPoint p = FGrid->ScreenToClient(Control->ClientToScreen(TPoint(X, Y)));
  if (!PtInRect(FGrid->DataRect(), p)) return false;
  // The press goes on as the grid's: it takes the mouse and tracks it.
  Control->Perform(WM_CANCELMODE, 0, 0);
  FGrid->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
  return true;
}

// ---- list filter ------------------------------------------------------------------------

void TCustomDBLookupComboboxEh::RefilterDropDownBoxListSource(const String& FilterText) {
  // May be null; an OnDropDownBoxApplyTextFilter handler gets it as it is, and the default filter
  // returns on null. The handler replaces the default filter altogether.
  TDataSet* ds = FDropDownBox->ListSource() ? FDropDownBox->ListSource()->DataSet() : nullptr;
  const TLSAutoFilterTypeEh type = FDropDownBox->ListSourceAutoFilterType();
  if (OnDropDownBoxApplyTextFilter)
    OnDropDownBoxApplyTextFilter(this, ds, FListFieldName, type, FilterText);
  else
    DefaultDropDownBoxApplyTextFilter(ds, FListFieldName, FilterText, type);
  // Matches are highlighted for the "contains" type; for another type the empty string takes the
  // highlight away.
  if (TPopupDataGridEh* grid = FListBox->Grid())
    grid->ResetHighlightSubstr(type == lsftContainsEh ? FilterText : String());
}

void TCustomDBLookupComboboxEh::DefaultDropDownBoxApplyTextFilter(TDataSet* DataSet, const String& FieldName,
                                                                  const String& FilterText,
                                                                  TLSAutoFilterTypeEh Operation) {
  if (!DataSet) return;
  // An empty text removes the condition and leaves the Filtered switch as it is.
  if (FilterText.isEmpty()) {
    DataSet->SetFilter(String());
    return;
  }
  DataSet->SetFilter(DropDownBoxLikeFilterText(FieldName, FilterText, Operation == lsftContainsEh,
                                               FDropDownBox->GetLikeWildcardForSeveralCharacters()));
  DataSet->SetFiltered(true);
}

// Must be paired with StopDropDownBoxListSourceFilter on the same data set, since DisableControls
// and EnableControls are counted.
void TCustomDBLookupComboboxEh::StartDropDownBoxListSourceFilter() {
  if (TDataSet* ds = FDropDownBox->ListSource() ? FDropDownBox->ListSource()->DataSet() : nullptr)
    ds->DisableControls();
}

void TCustomDBLookupComboboxEh::StopDropDownBoxListSourceFilter() {
  if (TDataSet* ds = FDropDownBox->ListSource() ? FDropDownBox->ListSource()->DataSet() : nullptr) ds->EnableControls();
}

// ---- the drop-down grid's events ----------------------------------------------------------

TDBGridEhCheckButtonEvent TCustomDBLookupComboboxEh::OnDropDownBoxCheckButton() const {
  // The grid's event properties are kept in the grid alone: without a grid the getters return an
  // empty event.
  return FListBox->Grid() ? FListBox->Grid()->OnCheckButton : TDBGridEhCheckButtonEvent();
}

void TCustomDBLookupComboboxEh::SetOnDropDownBoxCheckButton(TDBGridEhCheckButtonEvent Value) {
  // Without a grid the handler is dropped, not stored for later, so it has to be set while the
  // grid exists.
  if (TPopupDataGridEh* grid = FListBox->Grid()) grid->OnCheckButton = std::move(Value);
}

TDBGridEhDrawColumnCellEvent TCustomDBLookupComboboxEh::OnDropDownBoxDrawColumnCell() const {
  return FListBox->Grid() ? FListBox->Grid()->OnDrawColumnCell : TDBGridEhDrawColumnCellEvent();
}

void TCustomDBLookupComboboxEh::SetOnDropDownBoxDrawColumnCell(TDBGridEhDrawColumnCellEvent Value) {
  if (TPopupDataGridEh* grid = FListBox->Grid()) grid->OnDrawColumnCell = std::move(Value);
}

TDBGridEhGetCellParamsEvent TCustomDBLookupComboboxEh::OnDropDownBoxGetCellParams() const {
  return FListBox->Grid() ? FListBox->Grid()->OnGetCellParams : TDBGridEhGetCellParamsEvent();
}

void TCustomDBLookupComboboxEh::SetOnDropDownBoxGetCellParams(TDBGridEhGetCellParamsEvent Value) {
  if (TPopupDataGridEh* grid = FListBox->Grid()) grid->OnGetCellParams = std::move(Value);
}

TNotifyEvent TCustomDBLookupComboboxEh::OnDropDownBoxSortMarkingChanged() const {
  return FListBox->Grid() ? FListBox->Grid()->OnSortMarkingChanged : TNotifyEvent();
}

void TCustomDBLookupComboboxEh::SetOnDropDownBoxSortMarkingChanged(TNotifyEvent Value) {
  if (TPopupDataGridEh* grid = FListBox->Grid()) grid->OnSortMarkingChanged = std::move(Value);
}

TDBGridEhTitleBtnClickEvent TCustomDBLookupComboboxEh::OnDropDownBoxTitleBtnClick() const {
  return FListBox->Grid() ? FListBox->Grid()->OnTitleBtnClick : TDBGridEhTitleBtnClickEvent();
}

void TCustomDBLookupComboboxEh::SetOnDropDownBoxTitleBtnClick(TDBGridEhTitleBtnClickEvent Value) {
  if (TPopupDataGridEh* grid = FListBox->Grid()) grid->OnTitleBtnClick = std::move(Value);
}
