/*
 * Lays a data link's buffered records out as grid rows and keeps grid and dataset in step in both
 * directions. InternalLayout collects the visible columns and their widths, then UpdateRowCount
 * sizes the buffer from the client height and the rows from the buffer. Keys, wheel, scroll bar
 * and cell selection move the dataset through the link, and SyncCurrentRow puts the current row
 * back on the active record. FSyncing marks changes the grid makes to itself, so that they are not
 * taken for user input. Painting goes cell by cell, with the link set to the record of the row
 * being drawn.
 */
#include "grid/DBAxisGridView.h"

#include "controls/ColorFunctions.h"
#include "controls/LibraryBase.h"
#include "controls/TextOutput.h"
#include "grid/AxisGridDataLink.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/WinApi.h"

#include <algorithm>

// ---- column -------------------------------------------------------------------------------

int TDBAxisGridColumnEh::GetWidth() const { return AssignedValues().Contains(cvWidth) ? FWidth : DefaultWidth(); }

// An equal value is skipped only once the width is the column's own. Setting 64 on a fresh column,
// whose FWidth is already 64, still records cvWidth and so stops the width from following the
// field.
void TDBAxisGridColumnEh::SetWidth(int Value) {
  if (AssignedValues().Contains(cvWidth) && FWidth == Value) return;
  FWidth = Value;
  AssignedValuesRef().Include(cvWidth);
  Changed(false);
}

// Takes the wider of the field's characters and the title caption, within 16 to 300 pixels. Ten
// characters at 7 pixels give 74; a caption of 90 pixels gives 98, so the column becomes 98 wide.
int TDBAxisGridColumnEh::DefaultWidth() const {
  TField* f = const_cast<TDBAxisGridColumnEh*>(this)->GetField();
  if (!f) return 64;
  const int chars = f->DisplayWidth() * Font()->TextWidth(QStringLiteral("0")) + 4;
  const int title = Title()->Font()->TextWidth(Title()->Caption()) + 8;
  return std::clamp(std::max(chars, title), 16, 300);
}

void TDBAxisGridColumnEh::GetColCellParams(bool, TAxisColCellParamsEh* Params) {
  TCustomDBAxisGridEh* g = Grid();
  if (!g || !Params->Font()) return;
  // The event takes the background by reference, so it works on a local copy that is written back
  // afterwards. The font is changed in place and needs no such step.
  TColor background = Params->Background();
  g->GetCellParams(this, Params->Font(), background, Params->State());
  Params->SetBackground(background);
}

void TDBAxisGridColumnEh::Assign(TPersistent* Source) {
  TBaseColumnEh::Assign(Source);
  // A source that still follows its field passes no width on, and this column then keeps whichever
  // width it had, its own or the default.
  auto* src = dynamic_cast<TDBAxisGridColumnEh*>(Source);
  if (src && src->IsWidthStored()) SetWidth(src->Width());
}

void TDBAxisGridColumnsEh::Update(TCollectionItem*) {
  // Under a layout lock the change starts no layout of its own.
  if (TCustomDBAxisGridEh* g = Grid(); g && g->LayoutLock() == 0) g->LayoutChanged();
}

// ---- grid ---------------------------------------------------------------------------------

TDBAxisGridEh::TDBAxisGridEh(TComponent* AOwner) : TCustomDBAxisGridEh(AOwner) {
  // The parameter objects must exist before ResetOptions and CalcRowHeights below, as the row
  // heights are computed from the title font.
  FTitleParams = std::make_unique<TDBGridTitleParamsEh>(this);
  FIndicatorParams = std::make_unique<TDBGridIndicatorParamsEh>(this);
  FFooterParams = std::make_unique<TDBGridFooterParamsEh>(this);
  FTreeViewParams = std::make_unique<TGridTreeViewParamsEh>(this);
  FSearchPanel = std::make_unique<TDBGridSearchPanelEh>(this);
  // The line parameters and the background of the data grid's kind.
  RecreateLookObjects();
  ResetOptions();
  CalcRowHeights();
}

// Announces the destruction while the parameter objects still exist; InternalLayout does no column
// or row work once csDestroying is set.
TDBAxisGridEh::~TDBAxisGridEh() { Destroying(); }

std::unique_ptr<TGridAxisBarsEh> TDBAxisGridEh::CreateAxisBars() {
  return std::make_unique<TDBAxisGridColumnsEh>(this);
}

std::unique_ptr<TAxisBarDefValuesEh> TDBAxisGridEh::CreateAxisBarDefValues() {
  return std::make_unique<TColumnDefValuesEh>(this);
}

std::unique_ptr<TGridLineColorsEh> TDBAxisGridEh::CreateGridLineColors() {
  return std::make_unique<TDBGridLineParamsEh>(this);
}

std::unique_ptr<TGridBackgroundDataEh> TDBAxisGridEh::CreateBackgroundData() {
  return std::make_unique<TDBGridBackgroundDataEh>(this);
}

TDBGridLineParamsEh* TDBAxisGridEh::GridLineParams() const {
  // The cast relies on CreateGridLineColors above: an override that makes another class must still
  // derive it from TDBGridLineParamsEh.
  return static_cast<TDBGridLineParamsEh*>(GridLineColors());
}

TDataSet* TDBAxisGridEh::LinkDataSet() const { return DataLink()->DataSet(); }

// ---- options -------------------------------------------------------------------------------

void TDBAxisGridEh::SetOptions(TDBGridOptions Value) {
  // Row selection rules out editing. The flags are dropped before the comparison, so a set that
  // differs only in them counts as unchanged.
  if (Value.Contains(dgRowSelect)) {
    Value.Exclude(dgEditing);
    Value.Exclude(dgAlwaysShowEditor);
  }
  if (FOptions == Value) return;
  FOptions = Value;
  ResetOptions();
  CalcRowHeights();
  LayoutChanged();
}

void TDBAxisGridEh::SetOptionsEh(TDBGridEhOptions Value) {
  if (FOptionsEh == Value) return;
  FOptionsEh = Value;
  ResetOptions();
  // A repaint is enough here, because CalcRowHeights takes nothing from OptionsEh.
  Invalidate();
}

void TDBAxisGridEh::SetExtendVertLinesOption(bool Value) {
  if (Value)
    FOptionsEh.Include(dghExtendVertLines);
  else
    FOptionsEh.Exclude(dghExtendVertLines);
}

// Builds the base grid's option set from scratch out of Options, OptionsEh and the line
// parameters. A flag put directly into the base set is lost at the next call, so a new option has
// to be mapped here.
void TDBAxisGridEh::ResetOptions() {
  const bool boundaries = GridLineParams() && GridLineParams()->GridBoundaries();
  TGridOptionsEh o{goThumbTrackingEh, goFixedVertLineEh, goFixedHorzLineEh, goVertLineEh, goHorzLineEh};
  if (FOptions.Contains(dgRowLines) || boundaries) o.Include(goContraHorzBoundaryLineEh);
  if (FOptions.Contains(dgColLines) || boundaries) o.Include(goContraVertBoundaryLineEh);
  if (FOptionsEh.Contains(dghExtendVertLines)) o.Include(goExtendVertLinesEh);
  if (FOptions.Contains(dgTabs)) o.Include(goTabsEh);
  if (FOptions.Contains(dgRowSelect)) o.Include(goRowSelectEh);
  if (FOptions.Contains(dgColumnResize) || FOptionsEh.Contains(dghColumnResize)) o.Include(goColSizingEh);
  TCustomGridEh::SetOptions(o);
}

void TDBAxisGridEh::SetSearchEditorMode(bool Value) {
  if (FSearchEditorMode == Value) return;
  // Stored before the panel is told, so that a panel asking SearchEditorMode during the call gets
  // the new value.
  FSearchEditorMode = Value;
  SearchPanel()->SetInternalActive(Value);
}

bool TDBAxisGridEh::LocateText(const String&, const String&, TLocateTextOptionsEh, TLocateTextDirectionEh,
                               TLocateTextMatchingEh, TLocateTextTreeFindRangeEh, unsigned) {
  // This grid does no text search: every request reports that nothing was found.
  return false;
}

int TDBAxisGridEh::GetSelectedIndex() {
  const int c = Col();
  return c >= 0 && c < VisibleAxisBars()->Count() ? AxisBars()->Items(c)->Index() : -1;
}

// Value is an index among all columns, while the current cell counts visible ones. With column 1
// hidden, index 2 selects grid column 1. A hidden or unknown index leaves the selection as it is.
void TDBAxisGridEh::SetSelectedIndex(int Value) {
  for (int c = 0; c < VisibleAxisBars()->Count(); ++c)
    if (VisibleAxisBars()->GetAxisBar(c)->Index() == Value) {
      SetCol(c);
      return;
    }
}

void TDBAxisGridEh::GetCellParams(TAxisBarEh* Column, TFont* AFont, TColor& Background, TGridDrawState State) {
  // Without a handler the font and background stay as the caller prepared them.
  if (OnGetCellParams) OnGetCellParams(this, Column, AFont, Background, State);
}

void TDBAxisGridEh::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomDBAxisGridEh::Notification(AComponent, Operation);
  // The test covers a removal that arrives before the constructor has made FTitleParams.
  if (Operation == opRemove && FTitleParams) FTitleParams->Forget(AComponent);
}

// ---- layout -------------------------------------------------------------------------------

void TDBAxisGridEh::SetRowHeight(int Value) {
  Value = std::max(0, Value);
  if (FRowHeight == Value) return;
  FRowHeight = Value;
  LayoutChanged();
}

// Computes both heights in pixels, with one more for the row line. A font 16 high gives data rows
// of 16 + 3 + 1 = 20, or 18 when flat. A set RowHeight replaces the whole sum, line included.
void TDBAxisGridEh::CalcRowHeights() {
  const int line = FOptions.Contains(dgRowLines) ? 1 : 0;
  FDataRowHeight = FRowHeight > 0 ? FRowHeight : Font()->Metrics().height() + (Flat() ? 1 : 3) + line;
  const int titleText = TitleParams()->Font()->Metrics().height();
  // RowLines counts text lines and RowHeight adds pixels to them. Two lines of a font 16 high
  // without leading, RowHeight 5 and a row line give 2 * 18 + 5 + 1 = 42. With RowHeight alone the
  // text height is not counted.
  if (TitleParams()->RowHeight() != 0 || TitleParams()->RowLines() != 0) {
    const int lines = TitleParams()->RowLines();
    FTitleRowHeight = (lines > 0 ? lines * (titleText + TitleParams()->Font()->Metrics().leading() + 2) : 0) +
                      TitleParams()->RowHeight() + line;
  } else {
    FTitleRowHeight = titleText + 4 + line;
  }
}

void TDBAxisGridEh::InternalLayout() {
  TCustomDBAxisGridEh::InternalLayout();
  const TComponentState state = ComponentState();
  if (state.Contains(csLoading) || state.Contains(csDestroying)) return;
  TGridAxisBarsEh* bars = AxisBars();
  for (int i = 0; i < bars->Count(); ++i)
    if (bars->Items(i)->Visible()) VisibleAxisBars()->Add(bars->Items(i));
  // Keeps ColWidthsChanged from writing widths back while they are only partly set. Otherwise a
  // column still showing its old width would get that as its own and stop following its field.
  const TValueRestorer syncing(FSyncing, true);
  BeginUpdateBoundaries();
  // Declared after the FSyncing guard, so it ends first: the boundaries are updated while FSyncing
  // is still set, on every way out.
  const auto bounds = ScopeExit([&] { EndUpdateBoundaries(); });
  SetFixedColCount(0);
  // One grid column remains even when no column is visible; the drawing methods fill it without
  // text.
  SetColCount(std::max(1, VisibleAxisBars()->Count()));
  for (int c = 0; c < VisibleAxisBars()->Count(); ++c)
    SetColWidths(c, static_cast<TDBAxisGridColumnEh*>(VisibleAxisBars()->GetAxisBar(c))->Width());
  CalcRowHeights();
  SetColumnAttributes();
  UpdateRowCount();
}

void TDBAxisGridEh::SetColumnAttributes() {
  TGridAxisBarsEh* bars = AxisBars();
  for (int i = 0; i < bars->Count(); ++i)
    bars->Items(i)->SetInplaceEditorButtonHeight(bars->Items(i)->CalcInplaceEditorButtonHeight());
}

void TDBAxisGridEh::UpdateRowCount() {
  // Stops a nested call caused by the grid's own changes. InternalLayout calls with FSyncing set
  // too, and its call gets through only while the layout lock is held.
  if (FSyncing && LayoutLock() == 0) return;
  TAxisGridDataLinkEh* link = DataLink();
  const int top = TopDataOffset();
  const TValueRestorer syncing(FSyncing, true);
  int rows = top + 1;
  if (link->Active()) {
    const int titles = top ? FTitleRowHeight : 0;
    // A client height of 200 with a title of 20 and rows of 18 asks for 180 / 18 = 10 records. The
    // inner limit prevents a division by zero, the outer one keeps one record in a very low
    // window.
    link->SetBufferCount(std::max(1, (ClientHeight() - titles) / std::max(1, FDataRowHeight)));
    // Read after the buffer was resized, since that can change the count. An empty dataset still
    // gets one row, which DrawDataCell paints blank.
    rows = top + std::max(1, link->RecordCount());
  }
  // The current row has to move inside the new range before the row count shrinks beneath it.
  if (Row() >= rows) MoveColRow(std::clamp(Col(), 0, std::max(0, ColCount() - 1)), rows - 1, false, false);
  SetRowCount(rows);
  SetFixedRowCount(top);
  SetDefaultRowHeight(FDataRowHeight);
  for (int r = top; r < rows; ++r) SetRowHeights(r, FDataRowHeight);
  if (top) SetRowHeights(0, FTitleRowHeight);
  SyncCurrentRow();
  UpdateScrollBars();
  InvalidateGrid();
}

void TDBAxisGridEh::SyncCurrentRow() {
  TAxisGridDataLinkEh* link = DataLink();
  if (!link->Active()) return;
  const int target = TopDataOffset() + link->ActiveRecord();
  // A record beyond the present rows is left alone; UpdateRowCount calls again once the rows fit
  // the buffer.
  if (target == Row() || target >= RowCount()) return;
  // With FSyncing set, SelectCell accepts the new row without moving the dataset a second time.
  const TValueRestorer syncing(FSyncing, true);
  MoveColRow(std::clamp(Col(), 0, std::max(0, ColCount() - 1)), target, false, false);
}

void TDBAxisGridEh::LinkActive(bool Value) {
  TCustomDBAxisGridEh::LinkActive(Value);
  UpdateRowCount();
}

void TDBAxisGridEh::DataChanged() {
  UpdateRowCount();
  // Requested even when UpdateRowCount returned early, as values may have changed while the row
  // count did not.
  Invalidate();
}

void TDBAxisGridEh::Scroll(int Distance) {
  // A real scroll or a changed record count needs the full update. Otherwise only the active
  // record moved within the buffer, and repainting the old and new rows is enough.
  if (Distance != 0 || DataLink()->RecordCount() + TopDataOffset() != RowCount()) {
    UpdateRowCount();
    return;
  }
  const int old = Row();
  SyncCurrentRow();
  if (old != Row()) {
    InvalidateRow(old);
    InvalidateRow(Row());
  }
  UpdateScrollBars();
}

void TDBAxisGridEh::UpdateActive() { SyncCurrentRow(); }

void TDBAxisGridEh::Resize() {
  TCustomDBAxisGridEh::Resize();
  UpdateRowCount();
}

void TDBAxisGridEh::CMFontChanged(TMessage& Message) {
  {
    // The title and footer parameters can ask the grid whether it is changing their fonts itself.
    // The block ends the guard before the inherited handler runs.
    const TValueRestorer self(FSelfChangingFonts, true);
    TitleParams()->RefreshDefaultFont();
    FooterParams()->RefreshDefaultFont();
  }
  TCustomDBAxisGridEh::CMFontChanged(Message);
  CalcRowHeights();
  LayoutChanged();
}

void TDBAxisGridEh::ColWidthsChanged() {
  TCustomDBAxisGridEh::ColWidthsChanged();
  // Width changes made during a layout come from the columns themselves; only those from outside
  // are stored.
  if (FSyncing) return;
  const TValueRestorer syncing(FSyncing, true);
  for (int c = 0; c < VisibleAxisBars()->Count() && c < ColCount(); ++c) {
    auto* col = static_cast<TDBAxisGridColumnEh*>(VisibleAxisBars()->GetAxisBar(c));
    if (col->Width() != ColWidths(c)) col->SetWidth(ColWidths(c));
  }
}

// ---- moving through the records -------------------------------------------------------------

bool TDBAxisGridEh::SelectCell(int ACol, int ARow) {
  TAxisGridDataLinkEh* link = DataLink();
  if (FSyncing || !link->Active() || ARow < TopDataOffset()) return true;
  const int delta = ARow - TopDataOffset() - link->ActiveRecord();
  if (delta == 0) return true;
  link->MoveBy(delta);
  // The record moved the rows as it wanted: the current cell follows it.
  const TValueRestorer syncing(FSyncing, true);
  MoveColRow(ACol, std::min(TopDataOffset() + link->ActiveRecord(), RowCount() - 1), true, false);
  // False, because the current cell has already been placed above; the row asked for may not be
  // the one the record ended up on.
  return false;
}

void TDBAxisGridEh::KeyDown(Word& Key, TShiftState Shift) {
  TAxisGridDataLinkEh* link = DataLink();
  TDataSet* ds = link->Active() ? LinkDataSet() : nullptr;
  const bool ctrl = Shift.Contains(ssCtrl);
  if (ds) {
    switch (Key) {
      case VK_UP:
        link->MoveBy(-1);
        Key = 0;
        break;
      case VK_DOWN:
        link->MoveBy(1);
        Key = 0;
        break;
      case VK_PRIOR:
        link->MoveBy(-std::max(1, link->BufferCount()));
        Key = 0;
        break;
      case VK_NEXT:
        link->MoveBy(std::max(1, link->BufferCount()));
        Key = 0;
        break;
      case VK_HOME:
        if (ctrl) {
          ds->First();
          Key = 0;
        }
        break;
      case VK_END:
        if (ctrl) {
          ds->Last();
          Key = 0;
        }
        break;
      default: break;
    }
  }
  // A handled key was set to 0 and goes no further. Home and End without Ctrl, and all keys when
  // the link is inactive, reach the base grid.
  if (Key != 0) TCustomDBAxisGridEh::KeyDown(Key, Shift);
}

bool TDBAxisGridEh::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  if (!DataLink()->Active()) return TCustomDBAxisGridEh::DoMouseWheelDown(Shift, MousePos);
  DataLink()->MoveBy(1);
  return true;
}

bool TDBAxisGridEh::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (!DataLink()->Active()) return TCustomDBAxisGridEh::DoMouseWheelUp(Shift, MousePos);
  DataLink()->MoveBy(-1);
  return true;
}

void TDBAxisGridEh::GetDataForVertScrollBar(int& APosition, int& AMin, int& AMax, int& APageSize) {
  TAxisGridDataLinkEh* link = DataLink();
  TDataSet* ds = LinkDataSet();
  if (!link->Active() || !ds || !ds->Active()) {
    // A page larger than the range leaves nothing to scroll.
    AMin = 0;
    APageSize = 2;
    AMax = 1;
    APosition = 0;
    return;
  }
  if (ds->IsSequenced()) {
    AMin = 1;
    APageSize = std::max(1, link->RecordCount());
    // A scroll bar's thumb stops at maximum - page + 1. With 100 records and 20 in the buffer the
    // maximum is 119, so the last position is 100, the last record number.
    AMax = ds->RecordCount() + APageSize - 1;
    // In other states, such as inserting, the position passed in by the caller is kept.
    if (ds->State() == dsBrowse || ds->State() == dsEdit) APosition = ds->RecNo();
    return;
  }
  AMin = 0;
  APageSize = 0;
  AMax = 4;
  // Without record numbers the thumb shows only first, last or somewhere between.
  // VertScrollBarMessage relies on the same 0 and 4, so change them together.
  APosition = ds->Bof() ? 0 : (ds->Eof() ? 4 : 2);
}

void TDBAxisGridEh::VertScrollBarMessage(int ScrollCode, int Pos) {
  TAxisGridDataLinkEh* link = DataLink();
  TDataSet* ds = LinkDataSet();
  if (!link->Active() || !ds) {
    TCustomDBAxisGridEh::VertScrollBarMessage(ScrollCode, Pos);
    return;
  }
  const int page = std::max(1, link->BufferCount());
  switch (ScrollCode) {
    case SB_LINEUP: link->MoveBy(-1); break;
    case SB_LINEDOWN: link->MoveBy(1); break;
    case SB_PAGEUP: link->MoveBy(-page); break;
    case SB_PAGEDOWN: link->MoveBy(page); break;
    case SB_TOP: ds->First(); break;
    case SB_BOTTOM: ds->Last(); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      if (ds->IsSequenced()) {
        // The thumb position is a record number here. An unchanged one is skipped, so that
        // tracking does not set the same record repeatedly.
        if (Pos != ds->RecNo()) ds->SetRecNo(std::clamp(Pos, 1, std::max(1, ds->RecordCount())));
      } else if (Pos <= 0) {
        ds->First();
      } else if (Pos >= 4) {
        ds->Last();
      }
      break;
    default: break;
  }
}

// ---- drawing ---------------------------------------------------------------------------------

void TDBAxisGridEh::CheckDrawCellBorder(int ACol, int ARow, TGridCellBorderTypeEh BorderType, bool& IsDraw,
                                        TColor& BorderColor, bool& IsExtent) {
  const bool vert = BorderType == cbtLeftEh || BorderType == cbtRightEh;
  // Cells outside the grid's columns and rows have no title or data lines; the base grid decides
  // for them.
  if (ACol >= ColCount() || ARow >= RowCount()) {
    TCustomDBAxisGridEh::CheckDrawCellBorder(ACol, ARow, BorderType, IsDraw, BorderColor, IsExtent);
    return;
  }
  IsExtent = true;
  if (ARow < TopDataOffset()) {
    IsDraw = vert ? TitleParams()->VertLines() : TitleParams()->HorzLines();
    BorderColor = vert ? TitleParams()->GetVertLineColor() : TitleParams()->GetHorzLineColor();
    return;
  }
  TDBGridLineParamsEh* lines = GridLineParams();
  IsDraw = vert ? lines->DataVertLines() : lines->DataHorzLines();
  BorderColor = vert ? lines->GetDataVertColor() : lines->GetDataHorzColor();
}

void TDBAxisGridEh::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState State) {
  if (ARow < TopDataOffset())
    DrawTitleCell(ACol, ARect, State);
  else
    DrawDataCell(ACol, ARow, ARect, State);
}

void TDBAxisGridEh::DrawTitleCell(int ACol, const TRect& ARect, TGridDrawState State) {
  TCanvas* C = PaintCanvas();
  TAxisBarEh* bar = ACol < VisibleAxisBars()->Count() ? VisibleAxisBars()->GetAxisBar(ACol) : nullptr;
  C->Brush()->SetStyle(bsSolid);
  // The colour must be on the brush before FillCellRect, which is given only the second colour. A
  // cell without a column takes the general title colour.
  C->Brush()->SetColor(bar ? bar->Title()->Color() : TitleParams()->Color());
  const bool the3D = FOptionsEh.Contains(dghFixed3D);
  FillCellRect(TitleParams()->GetActualFillStyle(), ARect, false, false, EmptyRect(), the3D, false,
               TitleParams()->SecondColor());
  if (bar) {
    C->Font()->Assign(bar->Title()->Font());
    WriteCellText(bar, C, ARect, false, bar->GetDataCellHorzOffset(), 2, bar->Title()->Caption(),
                  bar->Title()->Alignment(), tlCenter, false, bar->Title()->EndEllipsis(), 0, 0, true);
  }
  // The raised edge is left out over a themed fill.
  if (the3D && TitleParams()->GetActualFillStyle() != cfstThemedEh)
    DrawEdgeEh(C, ARect, false, false, true, true, Flat());
}

void TDBAxisGridEh::DrawDataCell(int ACol, int ARow, const TRect& ARect, TGridDrawState State) {
  TCanvas* C = PaintCanvas();
  TAxisGridDataLinkEh* link = DataLink();
  const int record = ARow - TopDataOffset();
  TAxisBarEh* bar = ACol < VisibleAxisBars()->Count() ? VisibleAxisBars()->GetAxisBar(ACol) : nullptr;
  // Covers the spare column, an inactive link and the row kept for an empty dataset: just the
  // grid's colour.
  if (!bar || !link->Active() || record >= link->RecordCount()) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Color());
    C->FillRect(ARect);
    return;
  }
  // Until the method returns the link stands on this row's record, so the cell parameters and the
  // drawing below read its values. The current row must therefore be taken from Row(), not from
  // the link's active record.
  TActiveRecordScope row(*link, record);
  TAxisColCellParamsEh* P = GetColCellParamsEh();
  bar->FillColCellParams(P);
  P->SetCol(ACol);
  P->SetRow(ARow);
  // A whole-row selection selects every cell of the current row.
  if (TCustomGridEh::Options().Contains(goRowSelectEh) && ARow == Row()) State.Include(gdSelected);
  P->SetState(State);
  P->SetCellRect(ARect);
  P->SetDrawCellByThemes(false);
  // Assigned afresh for each cell: the canvas font itself goes into the parameters, where the
  // OnGetCellParams handler may change it, and a change must not carry over to the next cell.
  C->Font()->Assign(bar->Font());
  P->SetFont(C->Font());
  bar->GetColCellParams(false, P);
  // Passes the cell twice, as grid position and as data position. With a title row, grid row 3 is
  // record 2.
  DefaultDrawDataCell(GridCoord(ACol, ARow), GridCoord(ACol, record), bar, ARect, P);
}
