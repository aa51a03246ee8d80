// The data grid's painting: the paint pass, the dispatch of a cell to the
// drawer of its band, the indicator column, the look answers, the row
// colours and the loading picture.
#include "controls/ColorFunctions.h"
#include "controls/LibraryBase.h"
#include "controls/TextOutput.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEhGlobals.h"
#include "grid/DBGridEhGroupRows.h"
#include "grid/DBGridEhLoadingMode.h"
#include "grid/DBGridEhMouseState.h"
#include "grid/DBGridEhPaintState.h"
#include "grid/DBGridEhMenuParams.h"
#include "grid/DBGridEhPrivate.h"
#include "grid/DBGridEhRes.h"
#include "grid/DBGridEhSelectionModel.h"
#include "grid/DBGridEhSigns.h"
#include "grid/DBGridEhStyle.h"
#include "grid/DBGridParams.h"
#include "grid/HeadTree.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/ImageList.h"

#include <algorithm>
#include <optional>

namespace {

// The width of the row indicator's picture.
constexpr int IndicatorWidth = 11;

// Row indicator states: 0 current row, 1 current row among selected rows,
// 2 editing, 3 inserting, 4 in-place searching. R is the indicator's part of
// the cell. With visual styles the arrow is a drawn sign and the editing and
// inserting signs come from the grid tools' 10-pixel glyphs (the light ones,
// 16 and 15, over a custom style's dark fixed cells): the editing sign
// centred, the inserting sign in the bottom right corner. Without visual
// styles the classic pictures are drawn centred.
// Custom is whether a custom style is active, Fixed and FixedFont its
// fixed cells' colours.
void PaintRowIndicator(TCanvas* C, const TRect& R, int Kind, bool Custom, TColor Fixed, TColor FixedFont) {
  // The classic list is fetched with visual styles too, because its size also places the drawn
  // arrow.
  TCustomImageList* classic = DBGridEhIndicators();
  // Where the classic picture would be: the arrow takes its place.
  const int imgLeft = R.Left + (R.Width() - classic->Width()) / 2;
  // Centring halves the spare room: a 12-pixel picture in a 20-pixel-high cell starts 4 pixels
  // below the top.
  const int imgTop = R.Top + (R.Height() - classic->Height()) / 2;
  if (!ThemesEnabled()) {
    classic->Draw(C, imgLeft, imgTop, RowIndicatorIndex(Kind));
    return;
  }
  // The editing and inserting signs are glyphs and end here; kinds 0, 1 and 4 go on to the arrow
  // and differ in its two colours.
  if (Kind == 2 || Kind == 3) {
    InitRes();
    TCustomImageList* glyphs = DBGridEhRes->IMList10;
    // False whenever no custom style is active, so the normal glyphs 6 and 4 are then used
    // whatever the fixed colours are.
    const bool onDark = Custom && MightierColor(Fixed, FixedFont) == Fixed;
    if (Kind == 2)
      glyphs->Draw(C, R.Left + (R.Width() - glyphs->Width()) / 2, R.Top + (R.Height() - glyphs->Height()) / 2,
                   onDark ? 16 : 6);
    else
      glyphs->Draw(C, R.Right - glyphs->Width(), R.Bottom - glyphs->Height(), onDark ? 15 : 4);
    return;
  }
  // This pair serves the current row when no custom style is active; the branches below replace it
  // for the other cases. Custom matters to the arrow for kind 0 alone: the white arrow of kind 1
  // and the search colour of kind 4 are the same under any style.
  TColor from = ApproachToColorEh(cl3DDkShadow, clBlack, 30), to = cl3DDkShadow;
  if (Kind == 0 && Custom) {
    // The fixed text colour brought towards the fixed colour, the stronger
    // of the two first.
    from = ApproachToColorEh(FixedFont, Fixed, 40);
    to = ApproachToColorEh(FixedFont, Fixed, 10);
    if (MightierColor(from, to) == to) std::swap(from, to);
  } else if (Kind == 1) {
    from = ApproachToColorEh(clWhite, clBlack, 7);
    to = clWhite;
  } else if (Kind == 4) {
    from = to = DBGridEhInplaceSearchColor;
  }
  DrawIndicatorArrowEh(C, imgLeft + 1, imgTop + 1, from, to);
}

// The indicator title's drop-down sign in R: a drawn triangle in the row
// arrow's colours (a selected grid's white ones), or the classic picture.
void PaintIndicatorDropDownSign(TCanvas* C, const TRect& R, bool Selected) {
  // Without visual styles Selected has no effect: the same picture is drawn for both states.
  if (!ThemesEnabled()) {
    TCustomImageList* images = DBGridEhSortMarkerImages();
    images->Draw(C, R.Left + (R.Width() - images->Width()) / 2, R.Top + (R.Height() - images->Height()) / 2, 2);
    return;
  }
  if (Selected)
    DrawDropDownTriangleEh(C, R, ApproachToColorEh(clWhite, clBlack, 7), clWhite);
  else
    DrawDropDownTriangleEh(C, R, ApproachToColorEh(cl3DDkShadow, clBlack, 30), cl3DDkShadow);
}

}  // namespace

// The text of the record-number area: every RecNoShowStep-th number, the
// first, the last and the current one; the others a dot, or with an even
// step a dash half-way between two numbers. A step below 1 shows every
// number.
String RecNoIndicatorText(int RecNo, int Step, int RecordCount, bool Current, bool Inserting) {
  // This test has to come before the one that numbers the current row, or a row being inserted
  // would show a number.
  if (RecNo < 1 || (Current && Inserting)) return String();
  // Also keeps the remainders below from dividing by zero.
  if (Step < 1) Step = 1;
  // With a step of 5 and 23 records, rows 1, 5, 10, 15, 20 and 23 show their numbers, and so does
  // the current row wherever it stands.
  if (RecNo % Step == 0 || RecNo == 1 || RecNo == RecordCount || Current) return QString::number(RecNo);
  // An odd step has no row exactly half-way between two numbers, so the rows between them all get
  // dots.
  if (Step % 2 == 1) return QStringLiteral("\u00B7");
  // With a step of 10, row 15 leaves 5, half the step, and gets a dash, while row 13 leaves 3 and
  // gets a dot. With a step of 2 the odd rows leave 1, which is the half, so no dots appear.
  return RecNo % Step == Step / 2 ? QStringLiteral("-") : QStringLiteral("\u00B7");
}

// ---- the paint pass --------------------------------------------------------------------------

void TCustomDBGridEh::Paint() {
  // The loading picture stands for the whole grid, so the pass ends before any of its state is set
  // up. Both tests are needed: while the mode is showing but has no picture yet, the grid is
  // painted as usual.
  if (FPrivate->FLoadingMode->Showing() && FPrivate->FLoadingMode->Picture()) {
    PaintCanvas()->Draw(0, 0, FPrivate->FLoadingMode->Picture());
    return;
  }
  // The state of the pass is prepared from here on, before the inherited Paint draws the cells.
  ClearPainted(HeadTree());
  FPrivate->FGroupRows->BeginPaint();
  // The selection model may reuse its answers about rows for the length of this pass; the guard
  // below ends that.
  FPrivate->FSelectionModel->KeepRowAnswers(true);
  // -1 stands here during a pass and -2 is put back after it, so the field also tells whether a
  // pass is running.
  FPrivate->FSelectedRowAsked = -1;
  // Runs on every way out of the function, an exception from the inherited Paint included. Without
  // it the kept row answers would outlast the pass and could be used after the selection has
  // changed.
  const auto forget = ScopeExit([this] {
    FPrivate->FSelectionModel->KeepRowAnswers(false);
    FPrivate->FSelectedRowAsked = -2;
  });
  FPrivate->FPaintState->BeginPass();
  TCustomDBAxisGridEh::Paint();
  // The empty-data information and then the sizing line are painted after the cells, which would
  // otherwise cover them.
  if (EmptyDataInfo()->Showing()) EmptyDataInfo()->PaintEmptyDataInfo();
  FPrivate->FMouseState->PaintFrozenSizingLine();
}

// Turns a grid cell into its band and its place within the band. With an indicator offset of 1,
// one title row, one subtitle row and a RowCount of 10, cell (3, 5) is a data cell at area column
// 2, area row 3, and grid row 10 is footer row 0.
TCellAreaTypeEh TCustomDBGridEh::GetCellAreaType(int ACol, int ARow, int& AreaCol, int& AreaRow) {
  TCellAreaTypeEh t;
  AreaCol = ACol;
  AreaRow = ARow;
  // Indicator columns keep their grid column as AreaCol. With an offset of 0 there is no indicator
  // column, and column 0 is already data.
  if (ACol < FPrivate->FIndicatorOffset) {
    t.HorzType = hctIndicatorEh;
  } else {
    t.HorzType = hctDataEh;
    AreaCol = ACol - FPrivate->FIndicatorOffset;
  }
  const int titleRows = GetTitleRows();
  const int subTitleRows = GetSubTitleRows();
  const int top = titleRows + subTitleRows;
  // The data box ends with the last grid row; the footer rows follow it.
  const int lastDataRow = RowCount() - 1;
  // The bands are tested from the top down, and each test relies on the ones before it having
  // failed. Title rows need no shift, since they start at grid row 0.
  if (ARow < titleRows) {
    t.VertType = vctTitleEh;
  } else if (ARow < top) {
    t.VertType = vctSubTitleEh;
    AreaRow = ARow - titleRows;
  } else if (ARow <= lastDataRow) {
    t.VertType = vctDataEh;
    AreaRow = ARow - top;
  } else {
    t.VertType = vctFooterEh;
    // The larger of the two starts counts, so that a grid without data rows still numbers its
    // footer from 0: with RowCount 1 and two rows above the data, grid row 2 is footer row 0.
    AreaRow = ARow - std::max(lastDataRow + 1, top);
  }
  return t;
}

// Finds the cell's band, cuts off the part that an open detail panel takes, offers the cell to the
// row-panel drawing and otherwise hands it to the drawer of its band. The drawers get the
// shortened rectangle, not ACellRect.
void TCustomDBGridEh::DrawCell(int ACol, int ARow, const TRect& ACellRect, TGridDrawState State) {
  int areaCol = 0, areaRow = 0;
  const TCellAreaTypeEh area = GetCellAreaType(ACol, ARow, areaCol, areaRow);
  // The current row's data part above an open detail panel.
  TRect ARect = ACellRect;
  // Changes ARect in place. If it comes back with the same bottom, there is nothing to fill under
  // the data.
  if (area.VertType == vctDataEh) RowDetailPanelCellRect(ARow, ARect);
  if (ARect.Bottom < ACellRect.Bottom) {
    // Beside the panel, under the row's data.
    TCanvas* C = PaintCanvas();
    // The strip has to be filled here, because the drawers called below receive ARect and do not
    // reach under it.
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(area.HorzType == hctIndicatorEh ? IndicatorParams()->Color() : InternalColor());
    C->FillRect(TRect(ACellRect.Left, ARect.Bottom, ACellRect.Right, ACellRect.Bottom));
  }
  // True means that the cell has been drawn as part of a row panel, so the band drawers are
  // skipped. The strip under the data is filled by then in either case.
  if (DrawCellAsRowPanel(ACol, ARow, ARect, State, area, areaCol, areaRow)) return;
  // The column is tested before the row, so the indicator column's title, subtitle and footer
  // cells also go to DrawIndicatorCell, which tells them apart itself.
  if (area.HorzType == hctIndicatorEh)
    DrawIndicatorCell(ACol, ARow, areaCol, areaRow, ARect, State, area);
  else if (area.VertType == vctFooterEh)
    DrawFooterCell(ACol, ARow, areaCol, areaRow, ARect, State, area);
  else if (area.VertType == vctDataEh)
    DrawDataCell(ACol, ARow, areaCol, areaRow, ARect, State, area);
  else if (area.VertType == vctSubTitleEh)
    DrawSubTitleCell(ACol, ARow, areaCol, areaRow, ARect, State, area);
  else
    DrawTitleCell(ACol, ARow, areaCol, areaRow, ARect, State, area);
}

// ---- themes and fixed cells ------------------------------------------------------------------

bool TCustomDBGridEh::IsDrawCellByThemes(int, int, int, int, TGridDrawState, TCellAreaTypeEh CellAreaType, bool) {
  // A custom style is enough for a themed cell here, even with visual styles off.
  if (!ThemesEnabled() && !IsCustomStyleActive()) return false;
  // Tested before the indicator column, so the indicator's title cell follows the title parameters
  // while the rest of that column follows the indicator's. Subtitle and data cells right of the
  // indicator answer false.
  if (CellAreaType.VertType == vctTitleEh) return TitleParams()->GetActualFillStyle() == cfstThemedEh;
  if (CellAreaType.HorzType == hctIndicatorEh) return IndicatorParams()->GetActualFillStyle() == cfstThemedEh;
  if (CellAreaType.VertType == vctFooterEh) return FooterParams()->GetActualFillStyle() == cfstThemedEh;
  return false;
}

// A flat grid does not get the themed fill by default, even with visual styles on; dghFixed3D then
// chooses between gradient and solid.
TGridCellFillStyleEh TCustomDBGridEh::GetDefaultFixedCellFillStyle() {
  if (Flat()) return FPrivate->FOptionsEh.Contains(dghFixed3D) ? cfstGradientEh : cfstSolidEh;
  return ThemesEnabled() ? cfstThemedEh : cfstSolidEh;
}

// Stricter than IsDrawCellByThemes: a custom style does not make up for visual styles being off.
bool TCustomDBGridEh::DrawTitleByThemes() {
  return TitleParams()->GetActualFillStyle() == cfstThemedEh && ThemesEnabled();
}

bool TCustomDBGridEh::CellHave3DRect(const TGridCoord& Cell, const TRect&, TGridDrawState AState) {
  // Both numbers are negative outside the data: dataCol in the indicator column, dataRow in the
  // title and filter rows. The tests below use the sign to tell those bands apart.
  const int dataCol = Cell.X - FPrivate->FIndicatorOffset;
  const int dataRow = Cell.Y - FPrivate->FTitleOffset;
  // A filter cell under the title has its own frame.
  if (TCustomDBGridEh::GetSubTitleRows() > 0 && Cell.Y == FPrivate->FTitleOffset - 1 && dataCol >= 0 &&
      CanFilterCol(dataCol))
    return false;
  // The indicator column and the rows above the data.
  if (dataCol < 0 || dataRow < 0) return AState.Contains(gdFixed) && FPrivate->FOptionsEh.Contains(dghFixed3D);
  // The footer rows (painted as fixed cells at the bottom edge).
  if (Cell.Y >= RowCount()) return GetFullFooterRowCount() > 0 && FPrivate->FOptionsEh.Contains(dghFooter3D);
  // With dghData3D all remaining data cells have the edge; without it just the frozen ones can.
  // With three fixed columns and an indicator offset of 1, those are data columns 0 and 1.
  if (FPrivate->FOptionsEh.Contains(dghData3D)) return true;
  // The frozen data columns: the fixed columns right of the indicator.
  return dataCol < FixedColCount() - FPrivate->FIndicatorOffset && FPrivate->FOptionsEh.Contains(dghFrozen3D);
}

// ---- the indicator column --------------------------------------------------------------------

void TCustomDBGridEh::DrawIndicatorCell(int ACol, int ARow, int AreaCol, int AreaRow, const TRect& ARect,
                                        TGridDrawState AState, TCellAreaTypeEh CellAreaType) {
  // Colours and fill state are settled first, then come the background, the signs, the check box,
  // the number and last the edge. The parts of a record row are laid out from the right edge
  // leftwards: row picture, check box, and the number in the room that is left.
  TCanvas* C = PaintCanvas();
  TColor brush = IndicatorParams()->Color();
  const bool the3D = CellHave3DRect(GridCoord(ACol, ARow), ARect, AState);
  bool byThemes = IsDrawCellByThemes(ACol, ARow, AreaCol, AreaRow, AState, CellAreaType, the3D);
  TRect fillRect = ARect;
  // An unthemed 3D cell leaves room for the edge drawn at the end: one pixel at the left and top
  // for a flat or gradient cell, one pixel on all four sides otherwise.
  if (the3D && !byThemes) {
    if (Flat()) {
      ++fillRect.Left;
      ++fillRect.Top;
    } else if (IndicatorParams()->GetActualFillStyle() == cfstGradientEh) {
      ++fillRect.Left;
      ++fillRect.Top;
    } else {
      fillRect.Inflate(-1, -1);
    }
  }
  // Without dgIndicator the picture takes no room, and the check box and number move to the right
  // edge.
  int indWidth = FPrivate->FOptions.Contains(dgIndicator) ? IndicatorWidth : 0;
  int indOffset = 1;
  if (FPrivate->FOptionsEh.Contains(dghShowRecNo)) {
    // Record numbers get a little more room: the picture's place runs from 9 pixels before the
    // right edge up to that edge, instead of from 12 pixels before it to 1 pixel before it.
    if (indWidth > 0) indWidth -= 2;
    indOffset = 0;
  }
  TDBGirdDrawFixedStateEh state;
  state.The3DRect = the3D;
  state.DrawByThemesOverLines =
      byThemes && FPrivate->FStyle && FPrivate->FStyle->ThemeTitleFillElement() == gtfeSplitButtonEh;
  state.FontColor = TitleParams()->Font()->Color();
  state.HorzLineColor = IndicatorParams()->GetHorzLineColor();
  state.VertLineColor = IndicatorParams()->GetVertLineColor();
  state.ClipRect = EmptyRect();
  state.FillStyle = IndicatorParams()->GetActualFillStyle();

  TAxisGridDataLinkEh* link = DataLink();
  TDataSet* ds = DataLink()->DataSet();
  const bool title = CellAreaType.VertType == vctTitleEh;
  // An active link and a dataset are required here, and recordRow builds on this, so the code
  // under recordRow can use ds without asking again.
  const bool dataRow = CellAreaType.VertType == vctDataEh && link->Active() && ds;
  // Rows past the last record read are still data cells but get just a background, with no
  // picture, check box or number.
  const bool recordRow = dataRow && AreaRow >= 0 && AreaRow < InstantReadRecordCount();
  if (title) {
    brush = TitleParams()->Color();
    state.FillStyle = TitleParams()->GetActualFillStyle();
    // Two things press the title: the mouse holding this column's title down, or, in the top row,
    // the indicator title being down itself.
    state.Pressed = (FPrivate->FMouseState->TitlePressed() && FPrivate->FDBGridEhState == dgsTitleDown &&
                     FPrivate->FMouseState->PressedCol() == ACol) ||
                    (ARow == 0 && FIndicatorTitle->Down());
    state.VertBorderInFillStyle = state.HorzBorderInFillStyle = TitleParams()->BorderInFillStyle();
    if (TitleParams()->SecondColorStored()) state.StartGradientColor = TitleParams()->SecondColor();
    // A wholly selected grid shows its indicator title in the highlight, as
    // a selected row's indicator: a themed header face would hide it.
    if (Selection()->SelectionType() == gstAll &&
        HighlightNoDataCellColor(ACol, ARow, AreaCol, AreaRow, CellAreaType, AState, true, brush, C->Font())) {
      // The call in the condition has already written the highlight into brush and the canvas
      // font. It comes last in the test, so both stay untouched unless the whole grid is selected.
      state.Selected = true;
      byThemes = false;
      if (state.FillStyle == cfstThemedEh) state.FillStyle = cfstSolidEh;
    }
  }
  // Declared outside the branch so that the row read lasts until the function ends: the bookmark,
  // the state and the record number below are asked of the dataset while it is held.
  std::optional<TGridRowReadEh> record;
  bool current = false;
  bool rowSelected = false;
  if (recordRow) {
    current = IsCurrentRow(AreaRow);
    record.emplace(this, AreaRow);
    const TDBGridEhSelectionType t = Selection()->SelectionType();
    // A rectangle or column selection does not mark the row here; the row has to be selected by
    // its bookmark or with the whole grid. Without dgMultiSelect no row counts as selected.
    rowSelected = FPrivate->FOptions.Contains(dgMultiSelect) && (t == gstRecordBookmarks || t == gstAll) &&
                  Selection()->DataCellSelected(-1, ds->Bookmark());
    state.Selected = rowSelected;
    // Must come before the highlight call, which puts its own text colour into this font.
    C->Font()->Assign(Font());
    // The current row is darkened before the highlight is asked for, so a highlight that sets its
    // own colour replaces the darker one.
    if (current && ThemesEnabled()) brush = ApproachToColorEh(brush, clBlack, 10);
    // A selected row's cell is filled in its highlight colour: a themed or
    // gradient header face would hide it and the light number on it.
    if (rowSelected &&
        HighlightNoDataCellColor(ACol, ARow, AreaCol, AreaRow, CellAreaType, AState, true, brush, C->Font())) {
      byThemes = false;
      if (state.FillStyle == cfstThemedEh) state.FillStyle = cfstSolidEh;
    }
  }
  // Kept because the font is assigned anew before the number is written, which would lose the
  // highlight's text colour.
  const TColor recordFontColor = C->Font()->Color();
  state.FillColor = brush;
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(brush);
  // One of three fills is used. A highlighted title or row has cleared byThemes above, so it goes
  // to the style's drawing or the plain fill, with its highlight colour already in state and in
  // the brush.
  if (byThemes) {
    TRect r = state.DrawByThemesOverLines ? EmptyRect() : ARect;
    if (!state.DrawByThemesOverLines) GetThemeTitleFillRect(r, true, true);
    FillCellRect(cfstThemedEh, r, state.Pressed, state.Selected, EmptyRect(), the3D, false, clDefault);
  } else if (FPrivate->FStyle) {
    FPrivate->FStyle->DrawFixedCellBackground(this, C, fillRect, state);
  } else {
    FillCellRect(state.FillStyle, fillRect, state.Pressed, state.Selected, EmptyRect(), the3D, false,
                 state.StartGradientColor);
  }

  if (title && ARow == 0 && FIndicatorTitle->ShowDropDownSign()) {
    // The indicator title's drop-down sign at the right, shifted while it is pressed.
    TRect sign(ARect.Right - 12, ARect.Top, ARect.Right, ARect.Bottom);
    if (state.Pressed) sign.Offset(2, 2);
    PaintIndicatorDropDownSign(C, sign, state.Selected);
  }
  if (recordRow) {
    const TRect cell = ARect;
    if (FPrivate->FOptions.Contains(dgIndicator) && current) {
      // Editing and inserting come before the selection, and a selected row before in-place
      // searching. Any other dataset state shows the plain current-row arrow.
      int kind = 0;
      switch (ds->State()) {
        case dsEdit: kind = 2; break;
        case dsInsert: kind = 3; break;
        case dsBrowse: kind = rowSelected ? 1 : (InplaceSearching() ? 4 : 0); break;
        default: kind = 0; break;
      }
      const TRect place(cell.Right - indWidth - indOffset, cell.Top, cell.Right - indOffset, cell.Bottom);
      PaintRowIndicator(C, place, kind, IsCustomStyleActive(), InternalFixedColor(), InternalFixedFontColor());
    }
    // Noted as a grid row, title rows included, and outside the dgIndicator test, so it is known
    // even when no picture is drawn.
    if (current) FPrivate->FPaintState->NoteCurrentRow(FPrivate->FTitleOffset + AreaRow);
    int boxesWidth = 0;
    if (FPrivate->FIndicatorOptions.Contains(gioShowRowselCheckboxesEh)) {
      // Four pixels more than the box, two on each side: a 13-pixel check box takes 17 pixels.
      boxesWidth = DefaultCheckBoxWidth() + 4;
      TRect box(cell.Right - indWidth - boxesWidth, cell.Top, cell.Right - indWidth, cell.Bottom);
      // In a row lower or narrower than the check box, the box shrinks to fit instead of running
      // into the next cell.
      const int h = std::min(DefaultCheckBoxHeight(), box.Height());
      const int w = std::min(DefaultCheckBoxWidth(), box.Width());
      box = Bounds(box.Left + (box.Width() - w) / 2, box.Top + (box.Height() - h) / 2, w, h);
      // The box shows the same answer as the row highlight, so without dgMultiSelect it stays
      // unchecked.
      PaintButtonControl(C, box, brush, bcsCheckboxEh, 0, Flat(), false, true, rowSelected ? cbChecked : cbUnchecked);
    }
    if (FPrivate->FOptionsEh.Contains(dghShowRecNo)) {
      // A row read without moving the cursor is numbered by its view row.
      const int recNo = MemTableSupport() ? AreaRow + 1 : ds->RecNo();
      // The insert state is passed for all rows, but it blanks the number of the current one
      // alone.
      const String text = RecNoIndicatorText(recNo, IndicatorParams()->RecNoShowStep(), ds->RecordCount(), current,
                                             ds->State() == dsInsert);
      if (!text.isEmpty()) {
        // Starts again from the grid's font, one size smaller but not below 1, and then puts back
        // the text colour saved above.
        C->Font()->Assign(Font());
        C->Font()->SetSize(std::max(1, Font()->Size() - 1));
        C->Font()->SetColor(recordFontColor);
        // A clear brush lets the background show through behind the digits; the solid one is
        // restored afterwards for the drawing that follows.
        C->Brush()->SetStyle(bsClear);
        // The number is centred in what the other parts leave: a 40-pixel cell with a 9-pixel
        // picture and 17 pixels for the check box gives it 14.
        const TRect area(cell.Left, cell.Top, cell.Right - indWidth - boxesWidth, cell.Bottom);
        WriteTextEh(C, area, false, 0, 0, text, taCenter, tlCenter, false, false, 0, 0, false, true);
        C->Brush()->SetStyle(bsSolid);
      }
    }
  } else if (CellAreaType.VertType == vctFooterEh && AreaRow == 0 && FPrivate->FOptionsEh.Contains(dghShowRecNo) &&
             ds && link->Active()) {
    // The footer's first indicator cell shows the record count. It is left out while a record is
    // being inserted in the first row, and when the count is below 1.
    const bool insertingTop = ds->State() == dsInsert && link->ActiveRecord() == 0;
    const int count = ds->RecordCount();
    if (count >= 1 && !insertingTop) {
      C->Font()->Assign(Font());
      C->Font()->SetSize(std::max(1, Font()->Size() - 1));
      C->Brush()->SetStyle(bsClear);
      // Footer cells have no check box, so only the picture's width is taken off.
      const TRect area(ARect.Left, ARect.Top, ARect.Right - indWidth, ARect.Bottom);
      WriteTextEh(C, area, false, 0, 0, QString::number(count), taCenter, tlCenter, false, false, 0, 0, false, true);
      C->Brush()->SetStyle(bsSolid);
    }
  }
  // Drawn last, or the fill and the parts above could cover it. The brush gets the cell colour
  // again, since the drawing in between may have changed it.
  if (the3D && !byThemes) {
    C->Brush()->SetColor(brush);
    DrawEdgeEh(C, ARect, state.Pressed, false, true, true, Flat());
  }
}

// ---- row colours -----------------------------------------------------------------------------

TColor TCustomDBGridEh::EvenRowColor() const { return FPrivate->FPaintState->EvenRowColor(); }
// The row colours and whether they are stored live in FPaintState; the grid's six methods pass
// straight through to it.
void TCustomDBGridEh::SetEvenRowColor(TColor Value) { FPrivate->FPaintState->SetEvenRowColor(Value); }
bool TCustomDBGridEh::IsEvenRowColorStored() const { return FPrivate->FPaintState->IsEvenRowColorStored(); }
TColor TCustomDBGridEh::OddRowColor() const { return FPrivate->FPaintState->OddRowColor(); }
void TCustomDBGridEh::SetOddRowColor(TColor Value) { FPrivate->FPaintState->SetOddRowColor(Value); }
bool TCustomDBGridEh::IsOddRowColorStored() const { return FPrivate->FPaintState->IsOddRowColorStored(); }

// ---- look answers ----------------------------------------------------------------------------

TAlignment TCustomDBGridEh::DefaultTitleAlignment() { return IsUseMultiTitle() ? taCenter : taLeftJustify; }

void TCustomDBGridEh::GetThemeTitleFillRect(TRect& AFillRect, bool IncVerBoundary, bool IncHorzBoundary) {
  TCustomDBAxisGridEh::GetThemeTitleFillRect(AFillRect, IncVerBoundary, IncHorzBoundary);
}

// A higher number makes the button fainter: fully opaque in the focused cell, and across the
// current row with dghRowHighlight; 30 under the mouse and 80 elsewhere.
int TCustomDBGridEh::GetDataEditButtonTransparency(const TGridCoord& Cell, const TRect&, TAxisColCellParamsEh* Params) {
  if (ComponentState().Contains(csDesigning)) return 30;
  // Tested before hot tracking, so a focused cell's button does not turn fainter when the mouse
  // moves over it.
  if (Params->State().Contains(gdFocused) || (FPrivate->FOptionsEh.Contains(dghRowHighlight) && Cell.Y == Row()))
    return 0;
  return Params->State().Contains(gdHotTrack) ? 30 : 80;
}

// A cell not drawn by themes takes the grid's default fixed-cell fill. With a style whose title
// element is the split button, a themed fill gets an empty clip rectangle instead of the cell's
// own.
void TCustomDBGridEh::FillBlankDataCellRect(const TRect& ARect, bool IsSelected, TAxisColCellParamsEh* Params,
                                            bool Cell3D) {
  const bool themed = Params->DrawCellByThemes();
  const TRect clip = themed && FPrivate->FStyle && FPrivate->FStyle->ThemeTitleFillElement() == gtfeSplitButtonEh
                         ? EmptyRect()
                         : ARect;
  FillCellRect(themed ? cfstThemedEh : GetDefaultFixedCellFillStyle(), ARect, false, IsSelected, clip, Cell3D, false,
               clDefault);
}

// An assigned style decides the colour in place of the column's own font, as it does for the
// background in GetDefaultActualColumnColor.
TColor TCustomDBGridEh::GetDefaultActualColumnFontColor(TColumnEh* Column, TGridDrawState AState) {
  return FPrivate->FStyle ? FPrivate->FStyle->GetColumnFontColor(Column, AState) : Column->Font()->Color();
}

TColor TCustomDBGridEh::GetDefaultActualColumnColor(TColumnEh* Column) {
  return FPrivate->FStyle ? FPrivate->FStyle->GetColumnColor(Column) : Column->Color();
}

bool TCustomDBGridEh::IsDrawCellSelectionThemed(int ACol, int ARow, TGridDrawState State) {
  return TCustomDBAxisGridEh::IsDrawCellSelectionThemed(ACol, ARow, State);
}

void TCustomDBGridEh::DrawCellDataBackground(int ACol, int ARow, const TRect& AreaRect, TGridDrawState State) {
  TCustomDBAxisGridEh::DrawCellDataBackground(ACol, ARow, AreaRect, State);
}

bool TCustomDBGridEh::DefaultDrawFocusFrame() {
  return FPrivate->FStyle ? FPrivate->FStyle->IsDrawFocusRect() : TCustomDBAxisGridEh::DefaultDrawFocusFrame();
}

// The axis grid handles the parameters through their base type; creating them here is what makes
// them this grid's TColCellParamsEh. The caller owns the object.
std::unique_ptr<TAxisColCellParamsEh> TCustomDBGridEh::CreateColCellParamsEh() {
  return std::make_unique<TColCellParamsEh>();
}

// ---- highlight of title, indicator and footer cells -------------------------------------------

bool TCustomDBGridEh::HighlightNoDataCellColor(int ACol, int ARow, int DataCol, int DataRow, TCellAreaTypeEh CellType,
                                               TGridDrawState AState, bool InMultiSelect, TColor& AColor,
                                               TFont* AFont) {
  // With a style assigned its answer is final, and it is asked even when InMultiSelect is false.
  if (FPrivate->FStyle)
    return FPrivate->FStyle->HighlightNoDataCellColor(this, ACol, ARow, DataCol, DataRow, CellType, AState,
                                                      InMultiSelect, AColor, AFont);
  // False leaves AColor and AFont as they were, so a caller can go on with the colours it passed
  // in.
  if (!InMultiSelect) return false;
  // Indicator cells above the footer are left out, so they are coloured like the footer cells in
  // the branches below.
  const bool indicator = CellType.HorzType == hctIndicatorEh && CellType.VertType != vctAboveFooterEh;
  if (indicator || CellType.VertType == vctTitleEh || CellType.VertType == vctSubTitleEh) {
    // These cells get the same dark highlight with white text whether or not the selection is
    // active. AFont may be null when just the fill colour is wanted.
    AColor = ApproximateColor(RGB(64, 64, 64), clHighlight, 63);
    if (AFont) AFont->SetColor(clWhite);
  } else if (IsSelectionActive()) {
    AColor = clHighlight;
    if (AFont) AFont->SetColor(clHighlightText);
  } else {
    // An inactive selection changes the fill alone and keeps the font's colour, but still returns
    // true, so callers treat the cell as highlighted.
    AColor = clBtnFace;
  }
  return true;
}

// ---- the loading picture (grid/DBGridEhLoadingMode.h) ----------------------------------------

void TCustomDBGridEh::StartLoadingStatus(const String& LoadingCaption, int RenderDuration) {
  // The loading mode object holds the caption, the picture and the showing state, and these
  // methods pass calls on to it. Paint asks the same object and draws its picture in place of the
  // grid while the mode is showing.
  FPrivate->FLoadingMode->Start(LoadingCaption, RenderDuration);
}

void TCustomDBGridEh::FinishLoadingStatus(int RenderDuration) { FPrivate->FLoadingMode->Finish(RenderDuration); }

void TCustomDBGridEh::PaintLoadingMode(int RenderDuration) { FPrivate->FLoadingMode->FadeIn(RenderDuration); }

void TCustomDBGridEh::UnpaintLoadingMode(int RenderDuration) { FPrivate->FLoadingMode->FadeOut(RenderDuration); }

bool TCustomDBGridEh::ShowingLoadingMode() const { return FPrivate->FLoadingMode->Showing(); }
const String& TCustomDBGridEh::LoadingModeText() const { return FPrivate->FLoadingMode->Text(); }
