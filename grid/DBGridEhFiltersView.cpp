// The data grid's filter row: the rows above the data, starting, placing,
// hiding and stopping the filter editor, its list of commands and values,
// its keys, and applying and clearing the column filters. The filters' part
// (grid/DBGridEhFiltersView.h) runs them; the grid's steps hand over to it.
#include "grid/DBGridEhFiltersView.h"
#include "controls/ButtonFaces.h"
#include "controls/DatasetFieldValueList.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEhCenter.h"
#include "grid/DBGridEhGroupRows.h"
#include "grid/DBGridEhPrivate.h"
#include "grid/DBGridEhSelectionModel.h"
#include "grid/DBGridEhSumList.h"
#include "grid/InplaceFilterEdit.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Application.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/std/Edit.h"

#include <QFontMetrics>
#include <QTimer>

#include <algorithm>

// ---- the grid's steps: they hand over to the part (grid/DBGridEhFiltersView.h) ----------

int TCustomDBGridEh::GetTitleRows() { return FPrivate->FOptions.Contains(dgTitles) ? 1 : 0; }

// This and the following grid methods hold no filter state. The part does the work and calls the
// grid's methods again for many inner steps, so a change to a grid method here also affects the
// part's own path.
int TCustomDBGridEh::GetSubTitleRows() { return FPrivate->FFiltersView->SubTitleRows(); }

bool TCustomDBGridEh::CanFilterCol(int DataCol) { return FPrivate->FFiltersView->CanFilterCol(DataCol); }

bool TCustomDBGridEh::CheckCellFilter(int, int ARow, TPoint) { return FPrivate->FFiltersView->IsFilterRow(ARow); }

String TCustomDBGridEh::GetFilterValue(int DataCol) { return FPrivate->FFiltersView->FilterValue(DataCol); }

void TCustomDBGridEh::SetFilterValue(int DataCol) { FPrivate->FFiltersView->ReadFilterValue(DataCol); }

// The part reaches this through its host the first time filter editing starts. The editor is
// created with the grid as its owner and not with the part.
TInplaceFilterEditEh* TCustomDBGridEh::CreateFilterEditor() { return new TInplaceFilterEditEh(this); }

bool TCustomDBGridEh::FilterEditVisible() { return FPrivate->FFiltersView->EditVisible(); }

bool TCustomDBGridEh::CanFilterEditShow() { return FPrivate->FFiltersView->CanEditShow(); }

void TCustomDBGridEh::SetFilterEditMode(bool Value) { FPrivate->FFiltersView->SetEditMode(Value); }

void TCustomDBGridEh::StartEditFilter(int DataCol) { FPrivate->FFiltersView->StartEdit(DataCol); }

void TCustomDBGridEh::StopEditFilter() { FPrivate->FFiltersView->StopEdit(); }

void TCustomDBGridEh::HideFilterEdit() { FPrivate->FFiltersView->HideEditor(!ComponentState().Contains(csDestroying)); }

void TCustomDBGridEh::UpdateFilterEdit(bool UpdateData) { FPrivate->FFiltersView->UpdateEdit(UpdateData); }

TComponent* TCustomDBGridEh::GetRestoreStateControl() { return FPrivate->FFiltersView->RestoreStateControl(); }

// The part runs the inherited handling through its host, so calling it here as well would lay the
// grid out twice.
void TCustomDBGridEh::CMDeferLayout(TMessage& Message) { FPrivate->FFiltersView->DeferLayout(Message); }

void TCustomDBGridEh::UpdateFilterEditProps(int DataCol) { FPrivate->FFiltersView->UpdateEditProps(DataCol); }

void TCustomDBGridEh::ShowFilterEditorChar(QChar Ch) { FPrivate->FFiltersView->ShowEditorChar(Ch); }

void TCustomDBGridEh::LoadPopupListboxFilterValues(TSTColumnFilterEh* ASTFilter, TStrings* Items, int& NewWidth,
                                                   TPopupListboxEh* PopupListbox) {
  FPrivate->FFiltersView->LoadListValues(ASTFilter, Items, NewWidth, PopupListbox);
}

void TCustomDBGridEh::DefaultFillSTFilterListValues(TColumnEh* Column, TStrings* Items) {
  FPrivate->FFiltersView->FillListValues(Column, Items);
}

void TCustomDBGridEh::DefaultFillSTFilterListCommandValues(TColumnEh* Column, TStrings* Items) {
  FPrivate->FFiltersView->FillListCommandValues(Column, Items);
}

void TCustomDBGridEh::DefaultFillSTFilterListDataValues(TColumnEh* Column, TStrings* Items) {
  FPrivate->FFiltersView->FillListDataValues(Column, Items);
}

void TCustomDBGridEh::SetDataFilter() { FPrivate->FFiltersView->SetDataFilter(); }

void TCustomDBGridEh::ClearFilter() { FPrivate->FFiltersView->ClearFilter(); }

TSTDBGridEhFilter* TCustomDBGridEh::STFilter() const { return FPrivate->FFiltersView->Settings(); }
bool TCustomDBGridEh::FilterEditMode() const { return FPrivate->FFiltersView->EditMode(); }
int TCustomDBGridEh::FilterCol() const { return FPrivate->FFiltersView->FilterCol(); }
TInplaceFilterEditEh* TCustomDBGridEh::FilterEdit() const { return FPrivate->FFiltersView->Editor(); }
TSTDBGridEhFilter* TCustomDBGridEh::GridSTFilter() { return FPrivate->FFiltersView->Settings(); }
bool TCustomDBGridEh::InTitleFilterListboxVisible() const { return FPrivate->FFiltersView->InTitleListVisible(); }
TColumnEh* TCustomDBGridEh::InTitleFilterListboxColumn() const { return FPrivate->FFiltersView->InTitleListColumn(); }

// The settings object itself stays in place and only takes over values, so pointers given out by
// STFilter are still good afterwards.
void TCustomDBGridEh::SetSTFilter(TSTDBGridEhFilter* Value) { FPrivate->FFiltersView->Settings()->Assign(Value); }

// ---- the part ----

TDBGridFiltersViewEh::TDBGridFiltersViewEh(TCustomDBGridEh& AGrid, IDBGridFiltersHostEh& AHost)
    : FGrid(AGrid), FHost(AHost), FSTFilter(std::make_unique<TSTDBGridEhFilter>(&AGrid)) {}

// The four handlers hold a plain pointer to this part, so they are taken off while it still
// exists. If the editor went first, Forget has already set the pointer to null.
TDBGridFiltersViewEh::~TDBGridFiltersViewEh() {
  // The editor is the grid's component and goes after the part: its events
  // no longer reach the part.
  if (!FFilterEdit) return;
  FFilterEdit->OnKeyPress = nullptr;
  FFilterEdit->OnCloseUp = nullptr;
  FFilterEdit->OnClosingUp = nullptr;
  FFilterEdit->OnGetItemsList = nullptr;
}

// ---- the filter row's keys ---------------------------------------------------------------

void TDBGridFiltersViewEh::EditorKeyDown(TControl* Control, Word& Key, TShiftState Shift) {
  // A control that is not an edit leaves all four numbers at 0, so both sides below count as
  // reached and the arrow keys move between cells at once.
  auto* edit = dynamic_cast<TCustomEdit*>(Control);
  const int length = edit ? int(edit->Text().size()) : 0;
  const int caret = edit ? edit->CaretPos() : 0;
  const int selStart = edit ? edit->SelStart() : 0;
  const int selLength = edit ? edit->SelLength() : 0;
  // The caret is at the left when it stands at 0 with nothing or everything selected. In "abc",
  // caret 0 with no selection counts, and so does caret 0 with all 3 selected, but not with only 1
  // selected.
  const bool leftSide = caret == 0 && selStart == 0 && (selLength == 0 || selLength == length);
  // The mirror case: in "abc", caret 3 with no selection gives 3 + 0 = 3 and counts. A selection
  // from 1 to the end does not, so the arrow first acts inside the text. An empty text is at both
  // sides.
  const bool rightSide = caret == length && selStart + selLength == length && (selStart == 0 || selLength == 0);
  const int count = FGrid.VisibleColumnCount();
  // One step from From (-1 and count stand before the first and after the
  // last column), past the columns that cannot be filtered.
  auto step = [&](int From, bool Forward) {
    // The wrap is done once, before skipping starts. With 4 columns, forward from 3 gives 4 and
    // wraps to 0, and back from 0 gives 3. The outside starts work too: -1 forward gives 0, and 4
    // back gives 3.
    const int dir = Forward ? 1 : -1;
    int i = From + dir;
    if (i >= count) i = 0;
    if (i < 0) i = count - 1;
    // With a single column the wrap leads back to the start, and there is nothing to move to.
    if (i == From) return;
    while (i >= 0 && i < count && !FGrid.CanFilterCol(i)) i += dir;
    // The skipping ran past an end without finding a column that can be filtered, so the editor
    // stays where it is.
    if (i < 0 || i >= count) return;
    // The editor still knows the column it is leaving, so changing the number first does not send
    // the old text to the wrong filter.
    FFilterCol = i;
    FGrid.StartEditFilter(i);
  };
  const bool ctrl = Shift.Contains(ssCtrl);
  const bool noShift = (Shift * TShiftState{ssShift, ssCtrl, ssAlt}).Empty();
  // A return in a case leaves Key as it was, for the edit or the grid to handle. A break leads to
  // the line that sets it to 0, which marks it as used.
  switch (Key) {
    case VK_TAB:
      if (!FGrid.Options().Contains(dgTabs)) return;
      step(FFilterCol, !Shift.Contains(ssShift));
      break;
    case VK_END:
      // Plain End first goes to the end of the text. Only from there, or with Ctrl, does it jump
      // to the last column that can be filtered.
      if (!ctrl && !rightSide) return;
      step(count, false);
      break;
    case VK_HOME:
      if (!ctrl && !leftSide) return;
      step(-1, true);
      break;
    case VK_LEFT:
      // Ctrl+Left goes straight to the first column that can be filtered. Without Ctrl the key
      // leaves the cell only from the left side of the text.
      if (ctrl)
        step(-1, true);
      else if (leftSide)
        step(FFilterCol, false);
      else
        return;
      break;
    case VK_RIGHT:
      if (ctrl)
        step(count, false);
      else if (rightSide)
        step(FFilterCol, true);
      else
        return;
      break;
    case VK_UP:
      // There is nothing above the filter row to go to, so a plain Up is used up without doing
      // anything. With a modifier the key is passed on.
      if (!noShift) return;
      break;
    case VK_DOWN: {
      const bool ctrlOnly = (Shift * TShiftState{ssShift, ssCtrl, ssAlt}) == TShiftState{ssCtrl};
      // Down leads into the records, so it needs an active data link. Ctrl alone is allowed
      // besides no modifier, and other combinations are passed on.
      if (!(noShift || ctrlOnly) || !FGrid.DataLink()->Active()) return;
      // FFilterCol counts visible columns while the selected index takes the column's own Index.
      // The two differ when columns are hidden, so the number cannot be handed over directly.
      if (TColumnEh* column = FGrid.VisibleColumn(FFilterCol)) FGrid.SetSelectedIndex(column->Index());
      // Plain Down goes to the first record shown: with the active record at 3 this moves by -3.
      // Ctrl+Down keeps the current record.
      if (!ctrl) FGrid.MoveBy(-FGrid.DataLink()->ActiveRecord());
      FGrid.StopEditFilter();
      break;
    }
    case VK_F2:
      // Drops the selection and puts the caret behind the text, so typing adds to the expression
      // instead of replacing it.
      if (edit) {
        edit->SetSelStart(length);
        edit->SetSelLength(0);
      }
      break;
    default: return;
  }
  Key = 0;
}

// Takes Up from the records into the filter row. True tells the caller that the key was meant for
// the filter row, even when no column could be found to edit.
bool TDBGridFiltersViewEh::EnterFromRecords(Word Key, TShiftState Shift) {
  TAxisGridDataLinkEh* link = FGrid.DataLink();
  TDataSet* ds = FGrid.DataLink()->DataSet();
  // Up leaves the records only from the top: at the start of the data set, on record 1 of a
  // numbered one, or from any record with Ctrl.
  if (Key != VK_UP || !FSTFilter->Visible() || FSTFilter->Location() != stflUnderTitleFilterEh || !link->Active() ||
      !ds || !(ds->Bof() || (ds->IsSequenced() && ds->RecNo() == 1) || Shift.Contains(ssCtrl)))
    return false;
  int col = FGrid.RawToDataColumn(FGrid.Col());
  if (FGrid.Options().Contains(dgRowSelect)) {
    // In row select mode the current cell does not say which column the user means, so the last
    // filter column is used if it is in view. With columns 2 to 6 shown, 4 stays 4 and 1 becomes
    // 2.
    const int firstShown = FGrid.RawToDataColumn(std::max(FGrid.LeftCol(), FGrid.IndicatorOffset()));
    const int lastShown = FGrid.RawToDataColumn(std::max(FGrid.LastFullVisibleCol(), FGrid.IndicatorOffset()));
    col = FFilterCol < firstShown || FFilterCol > lastShown ? firstShown : FFilterCol;
    while (col < FGrid.VisibleColumnCount() && !FGrid.CanFilterCol(col)) ++col;
    FFilterCol = col;
  }
  // The search to the right may have run past the last column, and then no editing starts.
  if (col >= 0 && col < FGrid.VisibleColumnCount()) FGrid.StartEditFilter(col);
  return true;
}

// Called with a component that is going away. Dropping the pointer here keeps the destructor and
// the later steps from touching a freed editor.
void TDBGridFiltersViewEh::Forget(TComponent* AComponent) {
  if (FFilterEdit && static_cast<TComponent*>(FFilterEdit) == AComponent) FFilterEdit = nullptr;
}

// Ends the editing when its column goes. The text is thrown away because the filter it belongs to
// goes with the column. Other columns leave the editor alone.
void TDBGridFiltersViewEh::ColumnGoing(TColumnEh* Column) {
  if (!FFilterEdit || FFilterEdit->Column() != Column) return;
  HideEditor(false);
  FFilterEditMode = false;
}

// The mode goes off first, so an UpdateEdit set off by the hiding finds nothing to show. No text
// is stored.
void TDBGridFiltersViewEh::GridGoing() {
  FFilterEditMode = false;
  if (FFilterEdit) HideEditor(false);
}

// ---- the rows above the data -------------------------------------------------------------

bool TDBGridFiltersViewEh::UnderTitles() const {
  return FSTFilter->Visible() && FSTFilter->Location() == stflUnderTitleFilterEh;
}

int TDBGridFiltersViewEh::SubTitleRows() const { return UnderTitles() ? 1 : 0; }

bool TDBGridFiltersViewEh::CanFilterCol(int DataCol) {
  TColumnEh* column = FGrid.VisibleColumn(DataCol);
  return column && column->STFilter()->Visible() && UnderTitles();
}

// The filter row lies directly above the data: with TopDataOffset at 2 it is row 1. Without a
// filter row no row matches, so a title row is not mistaken for it.
bool TDBGridFiltersViewEh::IsFilterRow(int ARow) const {
  return SubTitleRows() > 0 && ARow == FGrid.TopDataOffset() - 1;
}

String TDBGridFiltersViewEh::FilterValue(int DataCol) {
  TColumnEh* column = FGrid.VisibleColumn(DataCol);
  if (!column || column->FieldName().isEmpty()) return String();
  return column->STFilter()->ExpressionStr();
}

// An error from reading the text is passed on to the caller, unlike in HideEditor, where it is
// kept for later.
void TDBGridFiltersViewEh::ReadFilterValue(int DataCol) {
  TColumnEh* column = FGrid.VisibleColumn(DataCol);
  if (!column || column->FieldName().isEmpty() || !FFilterEdit) return;
  column->STFilter()->InternalSetExpressionStr(FFilterEdit->Text());
}

// ---- the editor ---------------------------------------------------------------------------

bool TDBGridFiltersViewEh::EditVisible() const { return FFilterEdit && FFilterEdit->Visible(); }

// A selection in the grid keeps the editor hidden when dghClearSelection is set. Filter mode
// itself goes on.
bool TDBGridFiltersViewEh::CanEditShow() const {
  return FFilterEditMode &&
         !(FGrid.OptionsEh().Contains(dghClearSelection) && FGrid.Selection()->SelectionType() != gstNon);
}

// Goes through the grid's start and stop methods, which set the flag. A start on a column that
// cannot be filtered leaves the mode off.
void TDBGridFiltersViewEh::SetEditMode(bool Value) {
  if (Value == FFilterEditMode) return;
  if (Value)
    FGrid.StartEditFilter(FGrid.RawToDataColumn(FGrid.Col()));
  else
    FGrid.StopEditFilter();
}

// Callers in the part use FGrid.StartEditFilter, which leads here. The order matters: settle the
// record, have an editor, leave the old cell, switch column and mode, scroll, and only then show.
void TDBGridFiltersViewEh::StartEdit(int DataCol) {
  if (!FSTFilter->Visible() || !FGrid.CanFilterCol(DataCol) || FSTFilter->Location() != stflUnderTitleFilterEh) return;
  // A pending record edit is settled before the filter state changes, so an error from it leaves
  // the old filter cell in place.
  if (FGrid.DataLink()->Active()) FGrid.DataLink()->DataSet()->CheckBrowseMode();
  if (!FFilterEdit) {
    // Kept for all later columns. The font, colour and flat look are read from the settings only
    // now.
    FFilterEdit = FHost.CreateFilterEditor();
    FFilterEdit->SetVisible(false);
    // What a grid sets on the edit it hosts.
    IInplaceEditEh& inplace = *FFilterEdit;
    inplace.SetInplaceEditHolder(&FGrid);
    FFilterEdit->SetParent(&FGrid);
    inplace.SetBorderStyle(bsNone);
    inplace.SetFont(FSTFilter->Font());
    inplace.SetColor(FSTFilter->GetColor());
    inplace.SetOnKeyPress([this](TObject* Sender, QChar& Key) { EditKeyPress(Sender, Key); });
    FFilterEdit->SetFlat(FGrid.Flat());
    // Tab moves between the filter cells (the grid takes it first).
    FFilterEdit->SetWantTabs(true);
  }
  // The cell left keeps its text (the editor knows its own column).
  if (FGrid.FilterEditVisible() && FFilterEdit->Column() != FGrid.VisibleColumn(DataCol))
    HideEditor(!FGrid.ComponentState().Contains(csDestroying));
  // The old cell has been left by now, so its text is already with its own filter. UpdateEdit
  // needs both the column and the mode, or it would end the editing.
  FFilterCol = DataCol;
  FFilterEditMode = true;
  FGrid.HideEditor();
  {
    // Scrolling and moving happen as one layout step without painting in between. The paint lock
    // ends before the layout is closed, and both end before the editor is placed.
    FGrid.BeginLayout();
    const auto layout = ScopeExit([this] { FGrid.EndLayout(); });
    const TPaintLock paint(&FGrid);
    TColumnEh* column = FGrid.VisibleColumn(DataCol);
    if (column && column->STFilter()->Visible()) {
      const int col = FGrid.DataToRawColumn(DataCol);
      if (FGrid.Options().Contains(dgRowSelect)) {
        // The current cell stays: only the view scrolls to the column.
        if (col > FGrid.LastFullVisibleCol()) {
          FGrid.ClampInView(GridCoord(col, FGrid.Row()), true, false);
        } else if (col < FGrid.LeftCol()) {
          // The left column may not go into the indicator area: col 0 with an offset of 1 gives 1.
          FGrid.SetLeftCol(std::max(col, FGrid.IndicatorOffset()));
        }
      } else if (col != FGrid.Col()) {
        // The move may run steps that write FFilterCol. The value is put back on leaving the
        // block, so the editor opens on the column that was asked for.
        const TValueRestorer keep(FFilterCol);
        FGrid.MoveColRow(col, FGrid.Row(), true, false);
      }
    }
    FGrid.InvalidateRow(FGrid.TopDataOffset() - 1);
    FGrid.InvalidateRow(FGrid.Row());
  }
  // Runs after the layout is closed, so the editor gets the cell's final place. True makes it load
  // the new column's text and select it.
  FGrid.UpdateFilterEdit(true);
}

void TDBGridFiltersViewEh::StopEdit() {
  // An update of the filter settings in progress blocks the stop, and the mode stays on until a
  // later call.
  if (FSTFilter->UpdateCount() > 0) return;
  const bool destroying = FGrid.ComponentState().Contains(csDestroying);
  HideEditor(!destroying);
  if (FFilterEditMode) {
    FFilterEditMode = false;
    // The offset and the current row are compared with the row count, as the rows may have changed
    // since the editor was placed.
    if (FGrid.TopDataOffset() > 0 && FGrid.TopDataOffset() <= FGrid.RowCount())
      FGrid.InvalidateRow(FGrid.TopDataOffset() - 1);
    if (FGrid.Row() < FGrid.RowCount()) FGrid.InvalidateRow(FGrid.Row());
  }
  if (!FGrid.ComponentState().Contains(csDestroying)) FGrid.UpdateEditorMode();
}

// The mode flag is left alone, so a hide caused by scrolling or layout is not the end of the
// editing. StopEdit, ColumnGoing and GridGoing change the flag themselves.
void TDBGridFiltersViewEh::HideEditor(bool StoreText) {
  if (!FFilterEdit) return;
  const bool shown = FFilterEdit->Visible();
  // The editor's own column: a layout may have moved FFilterCol's meaning.
  TColumnEh* column = FFilterEdit->Column();
  // Cleared before the focus moves. A nested hide then sees a null column and returns, so the text
  // is stored once.
  FFilterEdit->SetColumn(nullptr);
  const bool destroying = FGrid.ComponentState().Contains(csDestroying);
  // The focus goes to the grid before the editor disappears. This is skipped if the editor did not
  // have the focus or the grid cannot take it.
  if (shown && !destroying && FFilterEdit->Focused() && FGrid.Visible() && FGrid.CanFocus()) FGrid.SetFocus();
  FFilterEdit->SetVisible(false);
  if (!StoreText || destroying || !shown || !column || column->FieldName().isEmpty()) return;
  // Layout, scrolling and the focus loss hide the editor: a text that
  // cannot be read stays in the cell, and the reader's message is shown
  // once, after the step that hid it.
  const String text = FFilterEdit->Text();
  try {
    column->STFilter()->InternalSetExpressionStr(text);
  } catch (const Exception& E) {
    // The error must not leave from here, since the caller may be in the middle of a layout or
    // scroll. SetDataFilter checks the kept text again and does let the error out.
    column->STFilter()->KeepUnreadExpressionStr(text);
    ReportError(E);
  }
  if (FGrid.TopDataOffset() > 0 && FGrid.TopDataOffset() <= FGrid.RowCount())
    FGrid.InvalidateRow(FGrid.TopDataOffset() - 1);
}

// Shows a reading error later and at most one at a time. If two texts fail before the event loop
// runs, only the first message appears.
void TDBGridFiltersViewEh::ReportError(const Exception& E) {
  if (*FFilterErrorPending) return;
  *FFilterErrorPending = true;
  // The message waits for the event loop: the grid may be gone by then,
  // so the step keeps only the message and the shared flag.
  QTimer::singleShot(0, [pending = FFilterErrorPending, message = E.Message()] {
    *pending = false;
    // The flag is lowered before the message opens, so a failure during it can be reported too.
    // The application object is checked because it may have gone by then.
    if (Application) Application->ShowException(Exception(message));
  });
}

// The one place that shows and positions the editor. False moves it and keeps the typed text, true
// loads everything again from the column's filter.
void TDBGridFiltersViewEh::UpdateEdit(bool UpdateData) {
  if (FSTFilter->UpdateCount() > 0) return;
  if (!FSTFilter->Visible() || FSTFilter->Location() != stflUnderTitleFilterEh || !FGrid.CanFilterCol(FFilterCol) ||
      !FFilterEditMode) {
    // Ends the mode when the row or column can no longer be filtered. With the mode already off it
    // has no effect.
    SetEditMode(false);
    return;
  }
  if (!FFilterEdit) return;
  TColumnEh* column = FGrid.VisibleColumn(FFilterCol);
  TRect r = FGrid.CellEditRect(FGrid.DataToRawColumn(FFilterCol), FGrid.TopDataOffset() - 1);
  // The first column's filter cell spans the group levels' indent and the
  // detail sign's strip.
  if (FFilterCol == 0 && FGrid.DataGroupsActive() && FGrid.InstantReadRecordCount() > 0)
    r.Left -= FGrid.ExtraFirstColumnWidth();
  // Each shift applies to column 0 only. From 50 with an extra width of 20 the left edge goes to
  // 30, 12 with the detail strip, and 13 after the pixel added below.
  if (FFilterCol == 0 && FGrid.RowDetailPanelActive()) r.Left -= 18;
  r.Left += 1;
  if (column->STFilter()->InFilterListBox()) {
    // A value toggled in the open list: the list stays as it is, the text
    // follows the filter (a hide stores the editor's text).
    FFilterEdit->SetBoundsRect(r);
    if (FFilterEdit->Text() != column->STFilter()->ExpressionStr())
      FFilterEdit->SetText(column->STFilter()->ExpressionStr());
    return;
  }
  if (!FGrid.CanFilterEditShow()) {
    HideEditor(!FGrid.ComponentState().Contains(csDestroying));
    return;
  }
  // Showing and focusing come before the new text is loaded. With no size the editor does not show
  // the old text at the old place; the bounds further down bring it into view.
  if (UpdateData) FFilterEdit->SetBoundsRect(TRect(0, 0, 0, 0));
  if (FGrid.HandleAllocated() && FFilterEditMode && !FGrid.SearchEditorMode()) {
    FFilterEdit->SetVisible(true);
    if (FGrid.Showing() && FFilterEdit->CanFocus() && !FFilterEdit->Focused()) FFilterEdit->SetFocus();
  }
  if (UpdateData) {
    // Loads the text, events and list size through the host before everything is selected, so the
    // selection covers the new text.
    FHost.UpdateFilterEditProps(FFilterCol);
    if (FGrid.HandleAllocated()) FFilterEdit->SelectAll();
  }
  if (FGrid.HandleAllocated()) {
    FFilterEdit->SetBoundsRect(r);
    FFilterEdit->SetVisible(true);
  }
}

TComponent* TDBGridFiltersViewEh::RestoreStateControl() const {
  if (!FFilterEdit || !FFilterEdit->ListVisible()) return nullptr;
  TColumnEh* column = FFilterEdit->Column();
  return column && column->STFilter()->InFilterListBox() ? FFilterEdit->GetPopupListbox() : nullptr;
}

// Marks the column's filter as in use by the list while the inherited layout runs. UpdateEdit then
// takes its short path, and the layout neither hides nor refills the editor.
void TDBGridFiltersViewEh::DeferLayout(TMessage& Message) {
  TColumnEh* column = FFilterEdit && FFilterEditMode ? FFilterEdit->Column() : nullptr;
  if (Message.WParam == 0 || !column) {
    FHost.InheritedCMDeferLayout(Message);
    return;
  }
  TSTColumnFilterEh* filter = column->STFilter();
  const bool was = filter->InFilterListBox();
  filter->SetInFilterListBox(true);
  // Restores the value found on entry, also after an exception, so a mark set by an outer step
  // survives.
  const auto back = ScopeExit([filter, was] { filter->SetInFilterListBox(was); });
  FHost.InheritedCMDeferLayout(Message);
}

void TDBGridFiltersViewEh::UpdateEditProps(int DataCol) {
  TColumnEh* column = FGrid.VisibleColumn(DataCol);
  // While the items are in an update the editor is left as it is, since the list is being filled
  // at that moment.
  if (!FFilterEdit || !column || FFilterEdit->Items()->UpdateCount() > 0) return;
  TSTColumnFilterEh* filter = column->STFilter();
  // Joins the editor to the column again after a hide took it off. HideEditor stores the text in
  // this column.
  FFilterEdit->SetColumn(column);
  FFilterEdit->Items()->Clear();
  FFilterEdit->OnCloseUp = [this](TObject* Sender, bool Accept) { EditCloseUp(Sender, Accept); };
  FFilterEdit->OnClosingUp = [this](TObject* Sender, bool& Accept) { EditClosingUp(Sender, Accept); };
  FFilterEdit->OnGetItemsList = [this](TObject* Sender) { EditGetItemsList(Sender); };
  FFilterEdit->Clear();
  FFilterEdit->SetValue(Variant::Null());
  FFilterEdit->EditButton()->SetVisible(true);
  FFilterEdit->DropDownBox()->SetSizable(true);
  if (!filter->CurrentKeyField().isEmpty())
    FFilterEdit->SetKeyDisplayText(filter->GetOperand1(), filter->ExpressionStr());
  else
    FFilterEdit->SetText(filter->ExpressionStr());
  FFilterEdit->DropDownBox()->SetWidth(filter->DropDownListWidth() > 0 ? filter->DropDownListWidth() : 100);
  // The size comes from EditClosingUp, where the last one is saved for each column. A value of 0
  // or less means none is saved, and 17 rows are used.
  FFilterEdit->DropDownBox()->SetRows(filter->DropDownListRows() > 0 ? filter->DropDownListRows() : 17);
}

// Opens the list when a press in the grid falls on the editor's button. The point is moved into
// the editor's own coordinates: (130, 25) with the editor at (50, 20) is (80, 5). A list already
// open is left alone.
void TDBGridFiltersViewEh::PressedAt(TPoint Pos) {
  if (!FFilterEdit || !FFilterEditMode || !FGrid.FilterEditVisible()) return;
  const TPoint p(Pos.X - FFilterEdit->Left(), Pos.Y - FFilterEdit->Top());
  if (PtInRect(FFilterEdit->ButtonRect(), p) && !FFilterEdit->ListVisible()) FFilterEdit->DropDown();
}

void TDBGridFiltersViewEh::ShowEditorChar(QChar Ch) {
  if (!FGrid.FilterEditVisible()) return;
  FFilterEdit->SetFocus();
  String text = FFilterEdit->Text();
  // Character 8 is backspace and takes off the last character, so "ab" becomes "a". Others are
  // added at the end, wherever the caret was.
  if (Ch.unicode() == 8)
    text.chop(1);
  else
    text += Ch;
  FFilterEdit->SetText(text);
  FFilterEdit->SetSelStart(int(text.size()));
}

// ---- the editor's keys and list ------------------------------------------------------------

void TDBGridFiltersViewEh::EditKeyPress(TObject*, QChar& Key) {
  if (Key == QChar(13)) {
    // The key is cleared before the filter is applied, so the edit does not see Enter even if
    // applying throws.
    Key = QChar();
    FGrid.SetDataFilter();
    return;
  }
  if (Key == QChar(' ') && KeyboardStateToShiftState() * TShiftState{ssShift, ssCtrl, ssAlt} == TShiftState{ssCtrl} &&
      FFilterEdit && FFilterEdit->ListVisible()) {
    TPopupListboxEh* list = FFilterEdit->GetPopupListbox();
    const int index = list->ItemIndex();
    auto* item = dynamic_cast<TPopupListboxItemEh*>(list->ItemObject(index));
    TColumnEh* column = FGrid.VisibleColumn(FFilterCol);
    if (!item || !column) return;
    // An item that would close the list is not run by Ctrl+Space, though the key is still used up
    // below.
    if (!item->CloseOnExecute(list, index)) item->Execute(list, index, TPoint(-1, -1), KeyboardStateToShiftState());
    column->STFilter()->SetEnterNotClearData(true);
    Key = QChar();
  }
}

void TDBGridFiltersViewEh::EditGetItemsList(TObject*) {
  TColumnEh* column = FGrid.VisibleColumn(FFilterCol);
  if (!column || !FFilterEdit) return;
  // The loading may widen the list, never narrow it, so the present width goes in and the result
  // is set afterwards.
  int width = FFilterEdit->DropDownBox()->Width();
  LoadListValues(column->STFilter(), FFilterEdit->Items(), width, FFilterEdit->GetPopupListbox());
  FFilterEdit->DropDownBox()->SetWidth(width);
  column->STFilter()->UpdateValuesCheckingStateFromFilter(FFilterEdit->Items(),
                                                          column->STFilter()->ListValuesCheckingState());
}

void TDBGridFiltersViewEh::LoadListValues(TSTColumnFilterEh* ASTFilter, TStrings* Items, int& NewWidth,
                                          TPopupListboxEh* PopupListbox) {
  auto* column = dynamic_cast<TColumnEh*>(ASTFilter->Column());
  bool processed = false;
  if (FGrid.OnFillSTFilterListValues) FGrid.OnFillSTFilterListValues(&FGrid, column, Items, processed);
  // A handler that leaves processed at false only adds to the list, and the default commands and
  // values follow its items.
  if (!processed) FGrid.DefaultFillSTFilterListValues(column, Items);
  // The list holds every command.
  // The list shows in the grid's font.
  TFont* font = FGrid.Font();
  const QFontMetrics m(font->Handle());
  const int border = PopupListbox ? PopupListbox->BorderWidth() : 0;
  for (int i = 0; i < Items->Count(); ++i) {
    auto* item = dynamic_cast<TCustomListboxItemEh*>(Items->Objects(i));
    if (!item || item->IsDataItem()) continue;
    // Only commands count for the width. A text of 60 with a check box of 16, a scroll bar of 17
    // and a border of 2 needs 60 + 16 + 17 + 4 + 4 = 101, just over the default of 100.
    const int w = m.horizontalAdvance(Items->Strings(i)) + DefaultCheckBoxWidth() + GetSystemMetrics(SM_CXVSCROLL) +
                  border * 2 + 4;
    NewWidth = std::max(NewWidth, w);
  }
  ASTFilter->SetPopupListboxDownIndex(-1);
  Items->BeginUpdate();
  // Plain strings get the shared data item here, after the measuring that skips them. The key and
  // closing steps look for an item object on the chosen line and do nothing without one.
  for (int i = 0; i < Items->Count(); ++i)
    if (!Items->Objects(i)) Items->SetObjects(i, PopupListboxItemEhData);
  Items->EndUpdate();
  std::vector<bool>& flags = ASTFilter->ListValuesCheckingState();
  // One flag for each line, all false. EditGetItemsList sets them from the filter right after
  // this, by the same positions.
  flags.assign(size_t(Items->Count()), false);
}

// Commands go in first and values after them, so the commands stand at the top of the list. Both
// go through the grid's methods.
void TDBGridFiltersViewEh::FillListValues(TColumnEh* Column, TStrings* Items) {
  FGrid.DefaultFillSTFilterListCommandValues(Column, Items);
  FGrid.DefaultFillSTFilterListDataValues(Column, Items);
}

void TDBGridFiltersViewEh::FillListCommandValues(TColumnEh* Column, TStrings* Items) {
  FGrid.Center()->DefaultFillSTFilterListCommandValues(&FGrid, Column, Items, FSTFilter->InstantApply());
}

void TDBGridFiltersViewEh::FillListDataValues(TColumnEh* Column, TStrings* Items) {
  FGrid.Center()->DefaultFillSTFilterListDataValues(&FGrid, Column, Items);
}

void TDBGridFiltersViewEh::EditClosingUp(TObject*, bool& Accept) {
  TColumnEh* column = FGrid.VisibleColumn(FFilterCol);
  if (!column || !FFilterEdit) return;
  TSTColumnFilterEh* filter = column->STFilter();
  filter->SetPopupListboxDownIndex(-1);
  // The size is saved only from a visible editor, and also when the choice is refused.
  if (FFilterEdit->Visible()) {
    filter->SetDropDownListWidth(FFilterEdit->DropDownBox()->Width());
    filter->SetDropDownListRows(FFilterEdit->DropDownBox()->Rows());
  }
  if (!Accept) return;
  TPopupListboxEh* list = FFilterEdit->GetPopupListbox();
  const int index = list->ItemIndex();
  if (auto* item = dynamic_cast<TPopupListboxItemEh*>(list->ItemObject(index))) {
    // Set before the item runs, so the editor gets false back whatever Execute does. The item
    // takes care of its own effect on the filter.
    Accept = false;
    item->Execute(list, index, TPoint(-1, -1), TShiftState());
  }
  filter->SetEnterNotClearData(false);
}

void TDBGridFiltersViewEh::EditCloseUp(TObject*, bool Accept) {
  // Whether an accepted close applies the filter at once is the center's choice. Otherwise the
  // text waits for Enter or another call of SetDataFilter.
  if (Accept && FGrid.Center()->FilterEditCloseUpApplyFilter()) FGrid.SetDataFilter();
}

// ---- applying and clearing -----------------------------------------------------------------

void TDBGridFiltersViewEh::SetDataFilter() {
  // Typed text is still only in the editor, so it goes to the filter first. An unreadable text
  // throws and leaves the data as it was.
  if (FFilterEditMode && FGrid.FilterEditVisible()) FGrid.SetFilterValue(FFilterCol);
  // A text kept from an earlier hide is read now: its error stops here.
  for (int i = 0; i < FGrid.Columns()->Count(); ++i) FGrid.Column(i)->STFilter()->CheckUnreadExpressionStr();
  const int leftCol = FGrid.LeftCol();
  // Created after the texts have been read, so errors up to here do not run it. An error from
  // ApplyFilter does, and the grid is then still brought back in order.
  const auto after = ScopeExit([this, leftCol] {
    if (FGrid.ComponentState().Contains(csDestroying)) return;
    // Fits the old position to the columns there are now: 9 with 2 fixed of 6 becomes 5. With no
    // scrolling column the lower bound would be above the upper one, so the call is left out.
    if (FGrid.ColCount() > FGrid.FixedColCount())
      FGrid.SetLeftCol(std::clamp(leftCol, FGrid.FixedColCount(), FGrid.ColCount() - 1));
    FGrid.UpdateFilterEdit(true);
    if (FGrid.SumList()->Active()) FGrid.SumList()->RecalcAll();
    FGrid.Invalidate();
  });
  {
    const TPaintLock paint(&FGrid);
    // Runs before the paint lock is released, as it was declared later. The outer step, which
    // shows the editor again, comes after both.
    const auto done = ScopeExit([this] {
      FGrid.UpdateScrollBars();
      FGrid.Invalidate();
    });
    FGrid.ApplyFilter();
  }
}

void TDBGridFiltersViewEh::ClearFilter() {
  // Stopping stores the open editor's text, so it has to come before the clearing. Otherwise that
  // text would return to a filter that was already empty.
  FGrid.StopEditFilter();
  for (int i = 0; i < FGrid.Columns()->Count(); ++i) FGrid.Column(i)->STFilter()->Clear();
  FGrid.Invalidate();
}
