// TDBLookupGridEh: the row count and the height of whole rows, column
// fitting, scrolling by the scroll bar, the wheel and the drag timer, and
// the special row's drawing (see DBLookupGridEh.h).
#include "controls/SpecRow.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBLookupGridEh.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/ShortCut.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Themes.h"
#include "platform/ui/WinApi.h"

#include <algorithm>

namespace {

// The grid option each lookup grid option stands for.
void ApplyOption(bool On, TDBGridOptions& Options, TDBGridOption Option) {
  if (On)
    Options.Include(Option);
  else
    Options.Exclude(Option);
}

void ApplyOptionEh(bool On, TDBGridEhOptions& Options, TDBGridEhOption Option) {
  if (On)
    Options.Include(Option);
  else
    Options.Exclude(Option);
}

}  // namespace

// ---- options --------------------------------------------------------------------------------

void TDBLookupGridEh::SetOptions(TDBLookupGridEhOptions Value) {
  if (FOptions == Value) return;
  FOptions = Value;
  // Starting from the present options keeps those that have no counterpart among the lookup grid's
  // own.
  TDBGridOptions o = TCustomDBGridEh::Options();
  ApplyOption(Value.Contains(dlgColumnResizeEh), o, dgColumnResize);
  ApplyOption(Value.Contains(dlgColLinesEh), o, dgColLines);
  ApplyOption(Value.Contains(dlgRowLinesEh), o, dgRowLines);
  TCustomDBGridEh::SetOptions(o);
  TDBGridEhOptions eh = OptionsEh();
  ApplyOptionEh(Value.Contains(dlgAutoSortMarkingEh), eh, dghAutoSortMarking);
  ApplyOptionEh(Value.Contains(dlgMultiSortMarkingEh), eh, dghMultiSortMarking);
  SetOptionsEh(eh);
  // Row lines change the height of a row, so the control's height is worked out again for the same
  // number of rows.
  SetRowCount(FRowCount);
}

// ---- row heights and the height --------------------------------------------------------------

int TDBLookupGridEh::GetDataRowHeight() {
  // This is the distance from one row to the next: a default height of 17 with a line of 1 gives
  // 18.
  return DefaultRowHeight() + (TCustomDBGridEh::Options().Contains(dgRowLines) ? GridLineWidth() : 0);
}

int TDBLookupGridEh::GetSpecRowHeight() { return GetDataRowHeight(); }

int TDBLookupGridEh::GetTitleRowHeight() {
  if (!ShowTitles()) return 0;
  // Row 0 is the title row; a grid that has no rows yet falls back on the set title height.
  return TCustomGridEh::RowCount() > 0 ? RowHeights(0) : TitleRowHeight();
}

int TDBLookupGridEh::GetBorderSize() {
  // The scroll bars lie inside the client area here: the border is all of
  // the rest, and a horizontal scroll bar counts with it, so that the rows
  // above the bar are whole (the grid buffers only whole rows).
  if (!HandleAllocated()) return 0;
  return Height() - ClientHeight() + (HorzScrollBarShowing() ? ActualHorzScrollBarSize() : 0);
}

int TDBLookupGridEh::SnappedHeight(int AHeight) {
  // Besides giving the height, this stores FSpecRowHeight and FRowCount. With a border of 4,
  // titles of 20, a special row of 18 and data rows of 17 + 1, a height of 200 leaves 158, so 8
  // rows and a result of 187. Passing 187 in again gives 8 rows and 187, so CanResize and
  // SetBounds can both snap the same height. At least one row is kept, however small the height.
  FSpecRowHeight = SpecRowVisible() ? GetSpecRowHeight() : 0;
  const int data = std::max(1, GetDataRowHeight());
  const int rows = std::max(1, (AHeight - GetBorderSize() - GetTitleRowHeight() - FSpecRowHeight) / data);
  FRowCount = rows;
  const int line = TCustomDBGridEh::Options().Contains(dgRowLines) ? GridLineWidth() : 0;
  return GetTitleRowHeight() + GetBorderSize() + data * rows + FSpecRowHeight + line;
}

void TDBLookupGridEh::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TCustomDBGridEh::SetBounds(ALeft, ATop, AWidth, SnappedHeight(AHeight));
}

bool TDBLookupGridEh::CanResize(int& NewWidth, int& NewHeight) {
  NewHeight = SnappedHeight(NewHeight);
  return true;
}

void TDBLookupGridEh::SetRowCount(int Value) {
  Value = std::clamp(Value, 1, 100);
  const TDBGridOptions o = TCustomDBGridEh::Options();
  const int line = o.Contains(dgRowLines) ? GridLineWidth() : 0;
  FSpecRowHeight = SpecRowVisible() ? GetSpecRowHeight() : 0;
  int h = 0;
  if (o.Contains(dgTitles)) h += TCustomGridEh::RowCount() > 0 ? RowHeights(0) : TitleRowHeight();
  // The sum matches SnappedHeight: 8 rows of 17 with lines of 1, a border of 4, titles of 20 and a
  // special row of 18 give 187. FRowCount is not stored here; SnappedHeight does that when the
  // height is applied.
  h += line + Value * DefaultRowHeight() + Value * line + GetBorderSize() + FSpecRowHeight;
  SetHeight(h);
}

bool TDBLookupGridEh::ShowTitles() const { return TCustomDBGridEh::Options().Contains(dgTitles); }

void TDBLookupGridEh::SetShowTitles(bool Value) {
  if (ShowTitles() == Value) return;
  TDBGridOptions o = TCustomDBGridEh::Options();
  ApplyOption(Value, o, dgTitles);
  TCustomDBGridEh::SetOptions(o);
  // The title height is read after the option has changed, so the titles add to or take from the
  // control's height and the number of rows stays. SnappedHeight adds the closing row line that
  // this sum leaves out.
  SetHeight(GetDataRowHeight() * FRowCount + GetBorderSize() + GetTitleRowHeight() + FSpecRowHeight);
}

void TDBLookupGridEh::SetUseMultiTitle(bool Value) {
  TCustomDBGridEh::SetUseMultiTitle(Value);
  SetRowCount(FRowCount);
}

void TDBLookupGridEh::CreateWnd() {
  TCustomDBGridEh::CreateWnd();
  // The border is known only with a window.
  SetRowCount(FRowCount);
}

// ---- fitting the columns ---------------------------------------------------------------------

void TDBLookupGridEh::SetAutoFitColWidths(bool Value) {
  if (FLGAutoFitColWidths == Value) return;
  FLGAutoFitColWidths = Value;
  // This comes before SetRowCount because a visible horizontal bar counts in GetBorderSize and so
  // in the height.
  HorzScrollBar()->SetVisible(!Value);
  SetRowCount(FRowCount);
  UpdateScrollBars();
  UpdateColumnsList();
}

void TDBLookupGridEh::UpdateColumnsList() {
  // Setting widths can lead back here or to WMSize; the flag stops a second fitting inside the
  // first.
  if (FInternalWidthSetting) return;
  {
    const TValueRestorer setting(FInternalWidthSetting, true);
    if (FLGAutoFitColWidths) {
      // The inherited fitting is on only while the widths are copied to InitWidth, which
      // GetColumnsWidthToFit then reads. The block ends before SetRowCount, so a size message
      // caused by the new height finds the flag restored.
      TCustomDBGridEh::SetAutoFitColWidths(true);
      for (int i = 0; i < Columns()->Count(); ++i) Column(i)->SetInitWidth(Column(i)->Width());
      TCustomDBGridEh::SetAutoFitColWidths(false);
    }
  }
  SetRowCount(FRowCount);
}

int TDBLookupGridEh::GetColumnsWidthToFit() {
  const bool lines = TCustomDBGridEh::Options().Contains(dgColLines);
  int w = 0;
  for (int i = 0; i < VisibleColumnCount(); ++i) {
    TColumnEh* c = VisibleColumn(i);
    // Columns of 100 and 60 with lines of 1 need 162.
    w += FLGAutoFitColWidths ? c->InitWidth() : c->Width();
    if (lines) w += GridLineWidth();
  }
  return w;
}

void TDBLookupGridEh::WMSize(TMessage& Message) {
  if (FInternalWidthSetting) {
    TCustomDBGridEh::WMSize(Message);
    return;
  }
  const TValueRestorer setting(FInternalWidthSetting, true);
  if (FLGAutoFitColWidths) TCustomDBGridEh::SetAutoFitColWidths(true);
  // Declared after the restorer, this runs before it: fitting is switched off while
  // FInternalWidthSetting is still true, also when the inherited call throws.
  const auto off = ScopeExit([this] {
    if (FLGAutoFitColWidths) TCustomDBGridEh::SetAutoFitColWidths(false);
  });
  TCustomDBGridEh::WMSize(Message);
}

void TDBLookupGridEh::ColWidthsChanged() {
  TCustomDBGridEh::ColWidthsChanged();
  // Only the user's dragging of a column edge in a fitting grid goes on from here.
  if (FInternalWidthSetting || !HandleAllocated() || GridState() != gsColSizingEh || !FLGAutoFitColWidths) return;
  const bool lines = TCustomDBGridEh::Options().Contains(dgColLines);
  int total = 0;
  for (int i = 0; i < ColCount(); ++i) total += ColWidths(i) + (lines ? GridLineWidth() : 0);
  const TValueRestorer setting(FInternalWidthSetting, true);
  // The control takes the width of its columns. The flag is set first, so that WMSize does not fit
  // the columns again and undo the drag.
  SetClientWidth(total);
  for (int i = 0; i < Columns()->Count(); ++i) Column(i)->SetInitWidth(Column(i)->Width());
}

void TDBLookupGridEh::UpdateRowCount() {
  if (FInternalHeightSetting) return;
  {
    // A nested call returns at once. The list is read again after the flag is restored, when the
    // row count is final.
    const TValueRestorer setting(FInternalHeightSetting, true);
    TCustomDBGridEh::UpdateRowCount();
  }
  ListLinkDataChanged();
}

TRect TDBLookupGridEh::DataRect() {
  // The special row counts as part of the data area. With a footer, the row above it is left out
  // too: 12 rows with 1 footer row end the area at row 9.
  const int top = SpecRowVisible() ? TopDataOffset() - 1 : TopDataOffset();
  const int rows = TCustomGridEh::RowCount();
  const int last = FooterRowCount() > 0 ? rows - FooterRowCount() - 2 : rows - 1;
  return BoxRect(IndicatorOffset(), top, ColCount() - 1, last);
}

// ---- scrolling ---------------------------------------------------------------------------

void TDBLookupGridEh::GetDataForVertScrollBar(int& APosition, int& AMin, int& AMax, int& APageSize) {
  if (ExtendedScrolling()) {
    TCustomDBGridEh::GetDataForVertScrollBar(APosition, AMin, AMax, APageSize);
    return;
  }
  // Without a window the caller's values stay as they are.
  if (!HandleAllocated()) return;
  AMin = 0;
  TDataSet* ds = ListLink()->DataSet();
  if (!ListLink()->Active() || !ds) {
    APosition = 0;
    AMax = 2;
    APageSize = 0;
    return;
  }
  const int dataRows = std::max(0, TCustomGridEh::RowCount() - TopDataOffset());
  if (ds->IsSequenced()) {
    APageSize = dataRows;
    AMax = ds->RecordCount() - 1;
    const TDataSetState st = ds->State();
    // The position is that of the top row, counted from 0: record 15 shown in row 4 gives 15 - 4 -
    // 1 = 10. In other states, such as inserting, it is 0.
    APosition = st == dsInactive || st == dsBrowse || st == dsEdit ? ds->RecNo() - ListLink()->ActiveRecord() - 1 : 0;
    return;
  }
  APageSize = 0;
  // Without record numbers, a list that does not fill the rows gets an empty range. Otherwise the
  // scale runs from 0 to 4: 0 at the start, 4 at the end and 2 anywhere between.
  if (dataRows != FRecordCount) {
    AMax = 0;
    APosition = 0;
    return;
  }
  AMax = 4;
  APosition = ds->Bof() ? 0 : (ds->Eof() ? 4 : 2);
}

void TDBLookupGridEh::VertScrollBarMessage(int ScrollCode, int Pos) {
  const TInrenalListDataChangingLock moving(this);
  FSearchText.clear();
  TAxisGridDataLinkEh* link = ListLink();
  TDataSet* ds = link->DataSet();
  if (!link->Active() || !ds) return;
  if (ExtendedScrolling()) {
    TCustomDBGridEh::VertScrollBarMessage(ScrollCode, Pos);
    return;
  }
  const int I = FRecordIndex, C = FRecordCount;
  switch (ScrollCode) {
    case SB_LINEUP: ds->MoveBy(-I - 1); break;
    case SB_LINEDOWN: ds->MoveBy(C - I); break;
    case SB_PAGEUP: ds->MoveBy(1 - I - C); break;
    case SB_PAGEDOWN: ds->MoveBy(2 * C - I - 2); break;
    case SB_THUMBPOSITION:
      // These are the places on the 0 to 4 scale of GetDataForVertScrollBar; the middle, 2, moves
      // nothing.
      switch (Pos) {
        case 0: ds->First(); break;
        case 1: ds->MoveBy(1 - I - C); break;
        case 3: ds->MoveBy(2 * C - I - 2); break;
        case 4: ds->Last(); break;
        default: break;
      }
      break;
    case SB_THUMBTRACK:
      if (ds->IsSequenced()) {
        const int saved = link->ActiveRecord();
        // Making row 0 active for a moment lets RecNo answer for the top row. The saved row is put
        // back in each branch, before any MoveBy, because the move must start from the real
        // current record.
        link->SetActiveRecord(0);
        const int top = ds->RecNo() - 1;
        if (Pos < top) {
          link->SetActiveRecord(saved);
          ds->MoveBy(Pos - top);
        } else if (Pos > top) {
          const int count = link->RecordCount();
          link->SetActiveRecord(saved);
          ds->MoveBy(count + Pos - top - 1);
        } else {
          link->SetActiveRecord(saved);
        }
      }
      break;
    case SB_TOP: ds->First(); break;
    case SB_BOTTOM: ds->Last(); break;
    default: break;
  }
}

bool TDBLookupGridEh::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  const TInrenalListDataChangingLock moving(this);
  TDataSet* ds = ListLink()->DataSet();
  // The answer is true on every path, so the wheel counts as handled even without a dataset, or
  // with a shift key held under extended scrolling.
  if (!ds) return true;
  if (!ExtendedScrolling())
    ds->MoveBy(FRecordCount - FRecordIndex);
  else if (Shift.Empty())
    TCustomDBGridEh::DoMouseWheelDown(Shift, MousePos);
  return true;
}

bool TDBLookupGridEh::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  const TInrenalListDataChangingLock moving(this);
  TDataSet* ds = ListLink()->DataSet();
  if (!ds) return true;
  // One record above the top row, as for a line up: from row 3 the move is -4.
  if (!ExtendedScrolling())
    ds->MoveBy(-FRecordIndex - 1);
  else if (Shift.Empty())
    TCustomDBGridEh::DoMouseWheelUp(Shift, MousePos);
  return true;
}

void TDBLookupGridEh::Scroll(int Distance) {
  // The lock spans both steps, the inherited scroll and the reading of the list after it.
  const TUpdateLock lock(this);
  TCustomDBGridEh::Scroll(Distance);
  ListLinkDataChanged();
}

void TDBLookupGridEh::TimerScroll() {
  const TInrenalListDataChangingLock moving(this);
  const int P = FMousePos;
  int delta = 0, distance = 0;
  // Distance is how many pixels the mouse is outside the rows, at least 1 on either side. Back
  // inside, the timer stops, though the drag itself goes on.
  if (P < 0) {
    delta = -1;
    distance = -P;
  } else if (P >= GridClientHeight()) {
    delta = 1;
    distance = P - GridClientHeight() + 1;
  } else {
    StopTimer();
    return;
  }
  TDataSet* ds = ListLink()->DataSet();
  if (!ds || !ds->Active()) return;
  // Dragging above the first record ends on the special row, as the Up key does.
  if (SpecRowVisible() && P < 0 && ds->Bof()) {
    SelectSpecRow();
  } else if (ds->MoveBy(delta) != 0) {
    SelectCurrent();
  }
  // The further out the mouse, the shorter the wait: 4 pixels give 140 ms, and from 14 pixels on
  // it is 0. The timer is set again even when no record was left to move to.
  ResetTimer(unsigned(std::max(0, 200 - 15 * distance)));
}

void TDBLookupGridEh::WMTimer(TMessage& Message) {
  // The timer serves the drag only while FDataTracking is set; other ticks belong to the inherited
  // grid.
  if (Message.WParam == 1 && TimerActive() && FDataTracking) {
    TimerScroll();
    return;
  }
  TCustomDBGridEh::WMTimer(Message);
}

// ---- drawing the special row ------------------------------------------------------------

int TDBLookupGridEh::GetSubTitleRows() { return TCustomDBGridEh::GetSubTitleRows() + (SpecRowVisible() ? 1 : 0); }

bool TDBLookupGridEh::CellHave3DRect(const TGridCoord& Cell, const TRect& ARect, TGridDrawState AState) {
  // The special row is the last row above the data, hence the + 1.
  if (SpecRowVisible() && Cell.Y + 1 == TopDataOffset()) return false;
  return TCustomDBGridEh::CellHave3DRect(Cell, ARect, AState);
}

void TDBLookupGridEh::DrawSubTitleCell(int ACol, int ARow, int AreaCol, int AreaRow, const TRect& ARect,
                                       TGridDrawState AState, TCellAreaTypeEh CellAreaType) {
  // The cast gives null for a cell without a lookup column, and that cell is then drawn by the
  // inherited code, like the other subtitle rows.
  auto* column = dynamic_cast<TDBLookupGridColumnEh*>(VisibleColumn(ACol - IndicatorOffset()));
  if (!SpecRowVisible() || ARow + 1 != TopDataOffset() || !column) {
    TCustomDBGridEh::DrawSubTitleCell(ACol, ARow, AreaCol, AreaRow, ARect, AState, CellAreaType);
    return;
  }
  TCanvas* C = PaintCanvas();
  C->Font()->Assign(FSpecRow->Font());
  C->Font()->SetColor(StyleServices().GetSystemColor(C->Font()->Color()));
  const String text = column->SpecCell()->Text();
  TColor brush = StyleServices().GetSystemColor(column->SpecCell()->Color());
  bool filled = false;
  if (FSpecRow->Selected()) {
    AState.Include(gdSelected);
    HighlightLookupGridCellColor(AreaCol, -1, text, AState, brush, C->Font(), true);
    C->Brush()->SetColor(brush);
    // A selection the theme draws: the special row shows it as the chosen
    // record's row does.
    if (IsDrawCellSelectionThemed(ACol, ARow, AState)) {
      C->FillRect(ARect);
      DrawCellDataBackground(ACol, ARow, ARect, AState);
      // The themed background is already painted, so WriteCellText must not fill the cell over it.
      filled = true;
    }
  }
  // This also serves the row that is not selected, whose colour has not yet been put on the
  // canvas.
  C->Brush()->SetColor(brush);
  WriteCellText(column, C, ARect, !filled, 2, 2, text, column->Alignment(), tlTop, false, false, 0, 0, true);
  if (FSpecRow->Selected()) {
    C->Font()->SetColor(StyleServices().GetSystemColor(clWindowText));
    C->Brush()->SetColor(StyleServices().GetSystemColor(clWindow));
    const TRect row = BoxRect(IndicatorOffset(), ARow, ColCount() - 1, ARow);
    // The focus frame spans the whole row, so it is drawn once, with the last column's cell,
    // rather than around each cell.
    if (ACol == ColCount() - 1) C->DrawFocusRect(row);
  }
}
