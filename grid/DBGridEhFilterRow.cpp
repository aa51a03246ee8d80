// The data grid's filter row: the rows above the data, starting, placing,
// hiding and stopping the filter editor, its list of commands and values,
// its keys, and applying and clearing the column filters.
#include "controls/ButtonFaces.h"
#include "controls/DatasetFieldValueList.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhFiltersView.h"
#include "grid/DBGridEhGroupRows.h"
#include "grid/DBGridEhSelectionModel.h"
#include "grid/InplaceFilterEdit.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Application.h"
#include "platform/ui/WinApi.h"

#include <QFontMetrics>
#include <QTimer>

#include <algorithm>

// ---- the rows above the data -------------------------------------------------------------

int TCustomDBGridEh::GetTitleRows() { return FOptions.Contains(dgTitles) ? 1 : 0; }

// Gives 1 only when the filter is shown and placed under the titles, otherwise 0, so the filter
// row is either one whole grid row or no row at all.
int TCustomDBGridEh::GetSubTitleRows() {
  return FFiltersView->FSTFilter->Visible() && FFiltersView->FSTFilter->Location() == stflUnderTitleFilterEh ? 1 : 0;
}

// A column index with no visible column gives a null column and the answer false. The grid's
// filter and the column's own filter must both be visible.
bool TCustomDBGridEh::CanFilterCol(int DataCol) {
  TColumnEh* column = VisibleColumn(DataCol);
  return column && column->STFilter()->Visible() && FFiltersView->FSTFilter->Visible() &&
         FFiltersView->FSTFilter->Location() == stflUnderTitleFilterEh;
}

// The filter row is the last row above the data, so with FTitleOffset at 2 it is row 1. The class
// name in the call picks this class's own count even where a derived class has another.
bool TCustomDBGridEh::CheckCellFilter(int, int ARow, TPoint) {
  return TCustomDBGridEh::GetSubTitleRows() > 0 && ARow == FTitleOffset - 1;
}

String TCustomDBGridEh::GetFilterValue(int DataCol) {
  TColumnEh* column = VisibleColumn(DataCol);
  if (!column || column->FieldName().isEmpty()) return String();
  return column->STFilter()->ExpressionStr();
}

// Hands the editor's text to the column's filter without catching anything. SetDataFilter relies
// on this: a text that cannot be read throws here and ends the call before the filter is applied.
void TCustomDBGridEh::SetFilterValue(int DataCol) {
  TColumnEh* column = VisibleColumn(DataCol);
  if (!column || column->FieldName().isEmpty() || !FFiltersView->FFilterEdit) return;
  column->STFilter()->InternalSetExpressionStr(FFiltersView->FFilterEdit->Text());
}

// ---- the editor ---------------------------------------------------------------------------

TInplaceFilterEditEh* TCustomDBGridEh::CreateFilterEditor() { return new TInplaceFilterEditEh(this); }

bool TCustomDBGridEh::FilterEditVisible() { return FFiltersView->FFilterEdit && FFiltersView->FFilterEdit->Visible(); }

// Being in filter mode is not enough: with dghClearSelection set, the editor stays away while the
// grid has a selection. UpdateFilterEdit then hides the editor but leaves the mode on.
bool TCustomDBGridEh::CanFilterEditShow() {
  return FFiltersView->FFilterEditMode &&
         !(FOptionsEh.Contains(dghClearSelection) && FSelectionModel->FSelection->SelectionType() != gstNon);
}

// Does not write the flag itself. StartEditFilter and StopEditFilter do that, and either may
// refuse, so the mode can be unchanged after this call.
void TCustomDBGridEh::SetFilterEditMode(bool Value) {
  if (Value == FFiltersView->FFilterEditMode) return;
  if (Value)
    StartEditFilter(RawToDataColumn(Col()));
  else
    StopEditFilter();
}

// Puts the filter editor on a column: creates it on first use, leaves the old cell, scrolls or
// moves to the new one, then lets UpdateFilterEdit fill and place it. It does nothing for a column
// that cannot be filtered.
void TCustomDBGridEh::StartEditFilter(int DataCol) {
  if (!FFiltersView->FSTFilter->Visible() || !CanFilterCol(DataCol) ||
      FFiltersView->FSTFilter->Location() != stflUnderTitleFilterEh)
    return;
  // Settles a record still being edited. It comes before any filter state changes, so if it
  // throws, the filter mode and column are as they were.
  if (DataLink()->Active()) LinkDataSet()->CheckBrowseMode();
  // The editor is made once and used again for later columns. Its font, colour and flat look are
  // therefore taken only at this moment.
  if (!FFiltersView->FFilterEdit) {
    FFiltersView->FFilterEdit = CreateFilterEditor();
    // Hidden before it gets a parent, so it cannot show in the grid before it has a place and a
    // text.
    FFiltersView->FFilterEdit->SetVisible(false);
    FFiltersView->FFilterEdit->SetInplaceEditHolder(this);
    FFiltersView->FFilterEdit->SetParent(this);
    FFiltersView->FFilterEdit->SetBorderStyle(bsNone);
    FFiltersView->FFilterEdit->Font()->Assign(FFiltersView->FSTFilter->Font());
    FFiltersView->FFilterEdit->SetColor(FFiltersView->FSTFilter->GetColor());
    FFiltersView->FFilterEdit->OnKeyPress = [this](TObject* Sender, QChar& Key) { OnFilterKeyPress(Sender, Key); };
    FFiltersView->FFilterEdit->SetFlat(Flat());
    // Tab moves between the filter cells (the grid takes it first).
    FFiltersView->FFilterEdit->SetWantTabs(true);
  }
  // The cell left keeps its text (the editor knows its own column).
  if (FilterEditVisible() && FFiltersView->FFilterEdit->Column() != VisibleColumn(DataCol)) HideFilterEdit();
  // Set only after the old cell has been left. From here UpdateFilterEdit works on the new column,
  // and it needs the mode flag as well, or it would stop the editing again.
  FFiltersView->FFilterCol = DataCol;
  FFiltersView->FFilterEditMode = true;
  HideEditor();
  {
    // The guards end in reverse order: painting is released first, then the layout is closed. Both
    // happen before UpdateFilterEdit below asks for the cell's rectangle.
    BeginLayout();
    const auto layout = ScopeExit([this] { EndLayout(); });
    const TPaintLock paint(this);
    TColumnEh* column = VisibleColumn(DataCol);
    if (column && column->STFilter()->Visible()) {
      const int col = DataToRawColumn(DataCol);
      if (FOptions.Contains(dgRowSelect)) {
        // The current cell stays: only the view scrolls to the column.
        if (col > LastFullVisibleCol()) {
          ClampInView(GridCoord(col, Row()), true, false);
        } else if (col < LeftCol()) {
          // A column left of the view becomes the first scrolled one, but never one before
          // FIndicatorOffset: with an offset of 1, col 0 gives 1.
          SetLeftCol(std::max(col, FIndicatorOffset));
        }
      } else if (col != Col()) {
        // Moving the current cell can run grid steps that change FFilterCol. The restorer puts the
        // wanted column back when this block ends, before UpdateFilterEdit reads it.
        const TValueRestorer keep(FFiltersView->FFilterCol);
        MoveColRow(col, Row(), true, false);
      }
    }
    InvalidateRow(FTitleOffset - 1);
    InvalidateRow(Row());
  }
  UpdateFilterEdit(true);
}

// Leaves filter mode. While the grid's filter settings are in an update this does nothing, so the
// mode stays on. The text is kept unless the grid is being destroyed.
void TCustomDBGridEh::StopEditFilter() {
  if (FFiltersView->FSTFilter->UpdateCount() > 0) return;
  HideFilterEditor(!ComponentState().Contains(csDestroying));
  if (FFiltersView->FFilterEditMode) {
    FFiltersView->FFilterEditMode = false;
    // The row count may already have shrunk, so both rows are checked against it before they are
    // repainted.
    if (FTitleOffset > 0 && FTitleOffset <= RowCount()) InvalidateRow(FTitleOffset - 1);
    if (Row() < RowCount()) InvalidateRow(Row());
  }
  if (!ComponentState().Contains(csDestroying)) UpdateEditorMode();
}

void TCustomDBGridEh::HideFilterEdit() { HideFilterEditor(!ComponentState().Contains(csDestroying)); }

// Hides the editor and, if asked, stores its text in the column it stood on. It does not touch the
// mode flag, so scrolling or layout can hide the editor and UpdateFilterEdit can bring it back.
void TCustomDBGridEh::HideFilterEditor(bool StoreText) {
  if (!FFiltersView->FFilterEdit) return;
  const bool shown = FFiltersView->FFilterEdit->Visible();
  // The editor's own column: a layout may have moved FFilterCol's meaning.
  TColumnEh* column = FFiltersView->FFilterEdit->Column();
  // Detached before the focus moves and the editor is hidden. If either step leads back here, the
  // nested call finds no column and returns without storing the text a second time.
  FFiltersView->FFilterEdit->SetColumn(nullptr);
  const bool destroying = ComponentState().Contains(csDestroying);
  // The grid takes the focus while the editor is still visible, so hiding a focused editor does
  // not send the focus elsewhere.
  if (shown && !destroying && FFiltersView->FFilterEdit->Focused() && Visible() && CanFocus()) SetFocus();
  FFiltersView->FFilterEdit->SetVisible(false);
  // An editor that was already hidden is not read, since its text may belong to an earlier cell. A
  // column without a field name has nothing to filter by.
  if (!StoreText || destroying || !shown || !column || column->FieldName().isEmpty()) return;
  // Layout, scrolling and the focus loss hide the editor: a text that
  // cannot be read stays in the cell, and the reader's message is shown
  // once, after the step that hid it.
  const String text = FFiltersView->FFilterEdit->Text();
  try {
    column->STFilter()->InternalSetExpressionStr(text);
  } catch (const Exception& E) {
    column->STFilter()->KeepUnreadExpressionStr(text);
    ReportFilterError(E);
  }
  if (FTitleOffset > 0 && FTitleOffset <= RowCount()) InvalidateRow(FTitleOffset - 1);
}

// Queues one message for the event loop. Further errors that come before it is shown are dropped:
// two failed hides in one step give one message, the first.
void TCustomDBGridEh::ReportFilterError(const Exception& E) {
  if (*FFiltersView->FFilterErrorPending) return;
  *FFiltersView->FFilterErrorPending = true;
  // The message waits for the event loop: the grid may be gone by then,
  // so the step keeps only the message and the shared flag.
  QTimer::singleShot(0, [pending = FFiltersView->FFilterErrorPending, message = E.Message()] {
    *pending = false;
    // The flag is already down at this point, so an error raised while the message is open can
    // queue the next one.
    if (Application) Application->ShowException(Exception(message));
  });
}

// Brings the editor in line with the filter column, the mode and the layout. With UpdateData true
// it also reloads the text and list settings and selects the text; with false it keeps what the
// user has typed and only places the editor.
void TCustomDBGridEh::UpdateFilterEdit(bool UpdateData) {
  if (FFiltersView->FSTFilter->UpdateCount() > 0) return;
  if (!FFiltersView->FSTFilter->Visible() || FFiltersView->FSTFilter->Location() != stflUnderTitleFilterEh ||
      !CanFilterCol(FFiltersView->FFilterCol) || !FFiltersView->FFilterEditMode) {
    // The filter row or the column is no longer available, so the mode ends. If it was already
    // off, this call returns at once.
    SetFilterEditMode(false);
    return;
  }
  if (!FFiltersView->FFilterEdit) return;
  TColumnEh* column = VisibleColumn(FFiltersView->FFilterCol);
  TRect r = CellEditRect(DataToRawColumn(FFiltersView->FFilterCol), FTitleOffset - 1);
  // The first column's filter cell spans the group levels' indent and the
  // detail sign's strip.
  if (FFiltersView->FFilterCol == 0 && DataGroupsActive() && InstantReadRecordCount() > 0)
    r.Left -= FGroupRows->FExtraFirstColumnWidth;
  // The shifts add up for column 0: a cell starting at 50 with a group indent of 20 goes to 30,
  // then to 12 with the detail strip, and to 13 after the last pixel.
  if (FFiltersView->FFilterCol == 0 && RowDetailPanelActive()) r.Left -= 18;
  r.Left += 1;
  if (column->STFilter()->InFilterListBox()) {
    // A value toggled in the open list: the list stays as it is, the text
    // follows the filter (a hide stores the editor's text).
    FFiltersView->FFilterEdit->SetBoundsRect(r);
    if (FFiltersView->FFilterEdit->Text() != column->STFilter()->ExpressionStr())
      FFiltersView->FFilterEdit->SetText(column->STFilter()->ExpressionStr());
    return;
  }
  // Checked after the open-list case, so toggling a value in the list never hides the editor under
  // it.
  if (!CanFilterEditShow()) {
    HideFilterEdit();
    return;
  }
  // The editor is shown and focused below while it may still hold the last cell's text. An empty
  // rectangle keeps that out of sight until the text is loaded and the real bounds are set.
  if (UpdateData) FFiltersView->FFilterEdit->SetBoundsRect(TRect(0, 0, 0, 0));
  if (HandleAllocated() && FFiltersView->FFilterEditMode && !SearchEditorMode()) {
    FFiltersView->FFilterEdit->SetVisible(true);
    if (Showing() && FFiltersView->FFilterEdit->CanFocus() && !FFiltersView->FFilterEdit->Focused())
      FFiltersView->FFilterEdit->SetFocus();
  }
  if (UpdateData) {
    UpdateFilterEditProps(FFiltersView->FFilterCol);
    if (HandleAllocated()) FFiltersView->FFilterEdit->SelectAll();
  }
  if (HandleAllocated()) {
    FFiltersView->FFilterEdit->SetBoundsRect(r);
    FFiltersView->FFilterEdit->SetVisible(true);
  }
}

// Names the popup list only while it is open and the column's filter is marked as being changed
// from it. Otherwise there is no control to restore.
TComponent* TCustomDBGridEh::GetRestoreStateControl() {
  if (!FFiltersView->FFilterEdit || !FFiltersView->FFilterEdit->ListVisible()) return nullptr;
  TColumnEh* column = FFiltersView->FFilterEdit->Column();
  return column && column->STFilter()->InFilterListBox() ? FFiltersView->FFilterEdit->GetPopupListbox() : nullptr;
}

// Runs the inherited layout with the column marked as if its list were in use. UpdateFilterEdit
// then only moves the editor and syncs its text, without hiding or refilling it.
void TCustomDBGridEh::CMDeferLayout(TMessage& Message) {
  TColumnEh* column =
      FFiltersView->FFilterEdit && FFiltersView->FFilterEditMode ? FFiltersView->FFilterEdit->Column() : nullptr;
  if (Message.WParam == 0 || !column) {
    TCustomDBAxisGridEh::CMDeferLayout(Message);
    return;
  }
  TSTColumnFilterEh* filter = column->STFilter();
  const bool was = filter->InFilterListBox();
  filter->SetInFilterListBox(true);
  // Puts back the earlier value, not plain false, so a layout that runs inside a list toggle
  // leaves the outer mark standing. It also runs if the inherited step throws.
  const auto back = ScopeExit([filter, was] { filter->SetInFilterListBox(was); });
  TCustomDBAxisGridEh::CMDeferLayout(Message);
}

// Loads the editor from the column's filter: column, events, text and list size. It leaves the
// editor alone while its items are in an update, because clearing them would disturb the filling.
void TCustomDBGridEh::UpdateFilterEditProps(int DataCol) {
  TColumnEh* column = VisibleColumn(DataCol);
  if (!FFiltersView->FFilterEdit || !column || FFiltersView->FFilterEdit->Items()->UpdateCount() > 0) return;
  TSTColumnFilterEh* filter = column->STFilter();
  // HideFilterEditor sets the editor's column to null, so it must be set again here, or the next
  // hide would have nowhere to store the text.
  FFiltersView->FFilterEdit->SetColumn(column);
  FFiltersView->FFilterEdit->Items()->Clear();
  FFiltersView->FFilterEdit->OnCloseUp = [this](TObject* Sender, bool Accept) { OnFilterCloseUp(Sender, Accept); };
  FFiltersView->FFilterEdit->OnClosingUp = [this](TObject* Sender, bool& Accept) { OnFilterClosingUp(Sender, Accept); };
  FFiltersView->FFilterEdit->OnGetItemsList = [this](TObject* Sender) { OnFilterGetItemsList(Sender); };
  FFiltersView->FFilterEdit->Clear();
  FFiltersView->FFilterEdit->SetValue(Variant::Null());
  FFiltersView->FFilterEdit->EditButton()->SetVisible(true);
  FFiltersView->FFilterEdit->DropDownBox()->SetSizable(true);
  // With a key field the editor needs both parts: the key from the first operand and the
  // expression as the text to show. Without one the text is enough.
  if (!filter->CurrentKeyField().isEmpty())
    FFiltersView->FFilterEdit->SetKeyDisplayText(filter->GetOperand1(), filter->ExpressionStr());
  else
    FFiltersView->FFilterEdit->SetText(filter->ExpressionStr());
  // OnFilterClosingUp saves the size the user dragged the list to. Until there is one, the width
  // is 100 and the rows are 17.
  FFiltersView->FFilterEdit->DropDownBox()->SetWidth(filter->DropDownListWidth() > 0 ? filter->DropDownListWidth()
                                                                                     : 100);
  FFiltersView->FFilterEdit->DropDownBox()->SetRows(filter->DropDownListRows() > 0 ? filter->DropDownListRows() : 17);
}

// Feeds a character into the visible editor by hand. Character 8 is backspace: "ab" becomes "a",
// and an empty text stays empty. The caret ends up behind the last character.
void TCustomDBGridEh::ShowFilterEditorChar(QChar Ch) {
  if (!FilterEditVisible()) return;
  FFiltersView->FFilterEdit->SetFocus();
  String text = FFiltersView->FFilterEdit->Text();
  if (Ch.unicode() == 8)
    text.chop(1);
  else
    text += Ch;
  FFiltersView->FFilterEdit->SetText(text);
  FFiltersView->FFilterEdit->SetSelStart(int(text.size()));
}

// ---- the editor's keys and list ------------------------------------------------------------

void TCustomDBGridEh::OnFilterKeyPress(TObject*, QChar& Key) {
  if (Key == QChar(13)) {
    Key = QChar();
    SetDataFilter();
    return;
  }
  // The modifiers are cut down to Shift, Ctrl and Alt and compared with Ctrl alone, so
  // Ctrl+Shift+Space does not count. The key acts on the list only while it is open.
  if (Key == QChar(' ') && KeyboardStateToShiftState() * TShiftState{ssShift, ssCtrl, ssAlt} == TShiftState{ssCtrl} &&
      FFiltersView->FFilterEdit && FFiltersView->FFilterEdit->ListVisible()) {
    TPopupListboxEh* list = FFiltersView->FFilterEdit->GetPopupListbox();
    const int index = list->ItemIndex();
    auto* item = dynamic_cast<TPopupListboxItemEh*>(list->ItemObject(index));
    TColumnEh* column = VisibleColumn(FFiltersView->FFilterCol);
    if (!item || !column) return;
    // Runs only items that leave the list open. For an item that would close it nothing runs, yet
    // the key is still eaten, so no space gets into the text.
    if (!item->CloseOnExecute(list, index)) item->Execute(list, index, TPoint(-1, -1), KeyboardStateToShiftState());
    column->STFilter()->SetEnterNotClearData(true);
    Key = QChar();
  }
}

void TCustomDBGridEh::OnFilterGetItemsList(TObject*) {
  TColumnEh* column = VisibleColumn(FFiltersView->FFilterCol);
  if (!column || !FFiltersView->FFilterEdit) return;
  int width = FFiltersView->FFilterEdit->DropDownBox()->Width();
  LoadPopupListboxFilterValues(column->STFilter(), FFiltersView->FFilterEdit->Items(), width,
                               FFiltersView->FFilterEdit->GetPopupListbox());
  FFiltersView->FFilterEdit->DropDownBox()->SetWidth(width);
  // Must follow the loading, which gives the flags one entry for each item. Here they are set from
  // the current filter.
  column->STFilter()->UpdateValuesCheckingStateFromFilter(FFiltersView->FFilterEdit->Items(),
                                                          column->STFilter()->ListValuesCheckingState());
}

// Fills the list from the event handler or, if that does not report it as processed, from the
// default steps. NewWidth comes in as the present width and can only grow.
void TCustomDBGridEh::LoadPopupListboxFilterValues(TSTColumnFilterEh* ASTFilter, TStrings* Items, int& NewWidth,
                                                   TPopupListboxEh* PopupListbox) {
  auto* column = dynamic_cast<TColumnEh*>(ASTFilter->Column());
  bool processed = false;
  if (OnFillSTFilterListValues) OnFillSTFilterListValues(this, column, Items, processed);
  if (!processed) DefaultFillSTFilterListValues(column, Items);
  // The list holds every command.
  // The list shows in the grid's font.
  TFont* font = Font();
  const QFontMetrics m(font->Handle());
  const int border = PopupListbox ? PopupListbox->BorderWidth() : 0;
  for (int i = 0; i < Items->Count(); ++i) {
    auto* item = dynamic_cast<TCustomListboxItemEh*>(Items->Objects(i));
    if (!item || item->IsDataItem()) continue;
    // Commands widen the list, data values do not. A text of 80 with a check box of 16, a scroll
    // bar of 17 and a border of 1 needs 80 + 16 + 17 + 2 + 4 = 119, so a width of 100 becomes 119.
    const int w = m.horizontalAdvance(Items->Strings(i)) + DefaultCheckBoxWidth() + GetSystemMetrics(SM_CXVSCROLL) +
                  border * 2 + 4;
    NewWidth = std::max(NewWidth, w);
  }
  ASTFilter->SetPopupListboxDownIndex(-1);
  // Strings without an object are given the shared data item, so that key and closing code finds
  // an item to run. This follows the measuring, which passes them over.
  Items->BeginUpdate();
  for (int i = 0; i < Items->Count(); ++i)
    if (!Items->Objects(i)) Items->SetObjects(i, PopupListboxItemEhData);
  Items->EndUpdate();
  std::vector<bool>& flags = ASTFilter->ListValuesCheckingState();
  // The flags are the filter's own vector, taken by reference. They are sized to the finished list
  // and all start unchecked, which drops the marks of the previous list.
  flags.assign(size_t(Items->Count()), false);
}

void TCustomDBGridEh::DefaultFillSTFilterListValues(TColumnEh* Column, TStrings* Items) {
  DefaultFillSTFilterListCommandValues(Column, Items);
  DefaultFillSTFilterListDataValues(Column, Items);
}

void TCustomDBGridEh::DefaultFillSTFilterListCommandValues(TColumnEh* Column, TStrings* Items) {
  Center()->DefaultFillSTFilterListCommandValues(this, Column, Items, FFiltersView->FSTFilter->InstantApply());
}

void TCustomDBGridEh::DefaultFillSTFilterListDataValues(TColumnEh* Column, TStrings* Items) {
  Center()->DefaultFillSTFilterListDataValues(this, Column, Items);
}

// Saves the list's size and runs the chosen item. A refused close stops after the size is saved.
void TCustomDBGridEh::OnFilterClosingUp(TObject*, bool& Accept) {
  TColumnEh* column = VisibleColumn(FFiltersView->FFilterCol);
  if (!column || !FFiltersView->FFilterEdit) return;
  TSTColumnFilterEh* filter = column->STFilter();
  filter->SetPopupListboxDownIndex(-1);
  if (FFiltersView->FFilterEdit->Visible()) {
    filter->SetDropDownListWidth(FFiltersView->FFilterEdit->DropDownBox()->Width());
    filter->SetDropDownListRows(FFiltersView->FFilterEdit->DropDownBox()->Rows());
  }
  if (!Accept) return;
  TPopupListboxEh* list = FFiltersView->FFilterEdit->GetPopupListbox();
  const int index = list->ItemIndex();
  if (auto* item = dynamic_cast<TPopupListboxItemEh*>(list->ItemObject(index))) {
    // Cleared before Execute, so the editor gets false back even when the item throws. The item
    // itself decides what happens to the filter.
    Accept = false;
    item->Execute(list, index, TPoint(-1, -1), TShiftState());
  }
  filter->SetEnterNotClearData(false);
}

void TCustomDBGridEh::OnFilterCloseUp(TObject*, bool Accept) {
  if (Accept && Center()->FilterEditCloseUpApplyFilter()) SetDataFilter();
}

// ---- applying and clearing -----------------------------------------------------------------

void TCustomDBGridEh::SetDataFilter() {
  // The text in the open editor has not reached the filter yet, so it is read first. If it cannot
  // be read, the error leaves from here and nothing is applied.
  if (FFiltersView->FFilterEditMode && FilterEditVisible()) SetFilterValue(FFiltersView->FFilterCol);
  // A text kept from an earlier hide is read now: its error stops here.
  for (int i = 0; i < Columns()->Count(); ++i) Column(i)->STFilter()->CheckUnreadExpressionStr();
  const int leftCol = LeftCol();
  // Set up only after the texts have been read, so a reading error skips it. Once it stands, it
  // runs even if ApplyFilter throws, and after the paint lock below has gone.
  const auto after = ScopeExit([this, leftCol] {
    if (ComponentState().Contains(csDestroying)) return;
    // Filtering may change the columns, so the old position is fitted in: with 1 fixed column and
    // 5 in all, 7 becomes 4. The check keeps the lower bound from passing the upper one, which
    // std::clamp does not allow.
    if (ColCount() > FixedColCount()) SetLeftCol(std::clamp(leftCol, FixedColCount(), ColCount() - 1));
    UpdateFilterEdit(true);
    if (FSumList->Active()) FSumList->RecalcAll();
    Invalidate();
  });
  {
    const TPaintLock paint(this);
    // Declared after the paint lock and so run before it ends: the scroll bars are brought up to
    // date while painting is still held.
    const auto done = ScopeExit([this] {
      UpdateScrollBars();
      Invalidate();
    });
    ApplyFilter();
  }
}

void TCustomDBGridEh::ClearFilter() {
  // Comes first because it stores the editor's text in the column. Done after the loop, it would
  // bring a filter back that had just been cleared.
  StopEditFilter();
  for (int i = 0; i < Columns()->Count(); ++i) Column(i)->STFilter()->Clear();
  Invalidate();
}

TSTDBGridEhFilter* TCustomDBGridEh::STFilter() const { return FFiltersView->FSTFilter.get(); }
bool TCustomDBGridEh::FilterEditMode() const { return FFiltersView->FFilterEditMode; }
int TCustomDBGridEh::FilterCol() const { return FFiltersView->FFilterCol; }
TInplaceFilterEditEh* TCustomDBGridEh::FilterEdit() const { return FFiltersView->FFilterEdit; }
TSTDBGridEhFilter* TCustomDBGridEh::GridSTFilter() { return FFiltersView->FSTFilter.get(); }
bool TCustomDBGridEh::InTitleFilterListboxVisible() const { return FFiltersView->FInTitleFilterListboxVisible; }
TColumnEh* TCustomDBGridEh::InTitleFilterListboxColumn() const { return FFiltersView->FInTitleFilterListboxColumn; }

// Goes through Assign, so the grid's settings object stays the same one and pointers from STFilter
// and GridSTFilter remain valid.
void TCustomDBGridEh::SetSTFilter(TSTDBGridEhFilter* Value) { FFiltersView->FSTFilter->Assign(Value); }

// ---- the part ----

TDBGridFiltersViewEh::TDBGridFiltersViewEh(TCustomDBGridEh& AGrid) : FGrid(AGrid) {}

TDBGridFiltersViewEh::~TDBGridFiltersViewEh() = default;
