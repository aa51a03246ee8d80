// The data grid's data cells: the cell parameters, alternating row
// colours, hidden duplicate values, in-cell edit buttons, the required-field
// mark, the search-panel highlight, the background fill and the focus frame.
#include "controls/ColorFunctions.h"
#include "controls/LibraryBase.h"
#include "controls/TextOutput.h"
#include "grid/AxisBarEditButtons.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEhGroupRows.h"
#include "grid/DBGridEhIncSearch.h"
#include "grid/DBGridEhPaintState.h"
#include "grid/DBGridEhPrivate.h"
#include "grid/DBGridEhStyle.h"
#include "grid/DBGridParams.h"
#include "grid/GridHighlightSubstrs.h"
#include "grouping/GridGroupDataTree.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>

namespace {

// Highlights every case-insensitive occurrence of Sub in a single-line text
// written into R with the given alignment and offsets (PrefixOnly: only at
// the beginning of the text; TextColor clNone keeps the font's colour).
void HighlightSubText(TCanvas* C, const TRect& R, int DX, int DY, const String& Text, const String& Sub,
                      TAlignment Alignment, TColor Color, bool PrefixOnly = false, TColor TextColor = clNone) {
  // An empty Sub has to leave here, because the search loop steps forward by Sub.size() and a zero
  // step would find the same place again without end.
  if (Sub.isEmpty() || Text.isEmpty()) return;
  // The caller has already written the text, so its start is worked out again from the full width
  // to put the marks on the same glyphs. Right aligned, with R.Right 200, DX 2 and a text 60
  // pixels wide, x is 138.
  const int full = C->TextWidth(Text);
  int x;
  switch (Alignment) {
    case taRightJustify: x = R.Right - DX - full; break;
    case taCenter: x = R.Left + (R.Width() - full) / 2; break;
    default: x = R.Left + DX; break;
  }
  const TColor saveBrush = C->Brush()->Color();
  const TColor saveFont = C->Font()->Color();
  if (TextColor != clNone) C->Font()->SetColor(TextColor);
  // Runs on leaving the function, after the clip declared below it has been destroyed.
  const auto restoreFont = ScopeExit([&] { C->Font()->SetColor(saveFont); });
  // A text wider than the cell can have matches outside R, and the clip keeps their boxes off the
  // neighbouring cells.
  TClipRectangleEh clip(C, R);
  // Matches do not overlap: "aa" in "aaaa" is found at 0 and 2. With PrefixOnly the loop looks at
  // the first match alone and drops it unless it starts at 0.
  for (int at = Text.indexOf(Sub, 0, Qt::CaseInsensitive); at >= 0;
       at = PrefixOnly ? -1 : Text.indexOf(Sub, at + Sub.size(), Qt::CaseInsensitive)) {
    if (PrefixOnly && at != 0) break;
    const String part = Text.mid(at, Sub.size());
    const int left = x + C->TextWidth(Text.left(at));
    const TRect box(left, R.Top + 1, left + C->TextWidth(part), R.Bottom - 1);
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Color);
    C->FillRect(box);
    // The matched part is written again over its box, and a clear brush keeps the text from
    // painting a background of its own. The next pass makes the brush solid again before it fills.
    C->Brush()->SetStyle(bsClear);
    C->TextOut(left, R.Top + DY, part);
  }
  // The style is set to solid rather than to a saved value, so callers get a solid brush back in
  // their own colour. The early return leaves the brush untouched.
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(saveBrush);
}

}  // namespace

// ---- the data cell ---------------------------------------------------------------------------

void TCustomDBGridEh::DrawDataCell(int ACol, int ARow, int AreaCol, int AreaRow, const TRect& ARect,
                                   TGridDrawState AState, TCellAreaTypeEh CellAreaType) {
  // Works in stages: fill the cell parameters for the row's record, draw the areas in front of the
  // first column, let the handler or DefaultDrawColumnDataCell paint what remains of the
  // rectangle, and put the focus frame on top.
  TCanvas* C = PaintCanvas();
  TColumnEh* column = VisibleColumn(AreaCol);
  C->Brush()->SetStyle(bsSolid);
  if (!column) {
    C->Brush()->SetColor(Color());
    C->FillRect(ARect);
    return;
  }
  // Font and brush are set before the next early exit, since a row without a record is filled with
  // this brush colour.
  C->Font()->Assign(column->Font());
  C->Font()->SetColor(GetDefaultActualColumnFontColor(column, AState));
  C->Brush()->SetColor(GetDefaultActualColumnColor(column));
  TAxisGridDataLinkEh* link = DataLink();
  TDataSet* ds = DataLink()->DataSet();
  // An empty dataset's one blank row is drawn as a row too: its current
  // cell shows the highlight that tells the grid has the keyboard.
  const bool blankRow = AreaRow == 0 && ds && ds->Active() && ds->IsEmpty();
  // Rows past the last record have no values to read, so they get a plain fill. With 5 records,
  // rows 0 to 4 go on and row 5 stops here; with none, row 0 goes on through blankRow. The fill is
  // skipped where the grid's own background is already painted and should show through.
  if (!link->Active() || !ds || !ds->Active() || AreaRow < 0 || (AreaRow >= InstantReadRecordCount() && !blankRow)) {
    if (!(GridBackgroundFilled() && C->Brush()->Color() == InternalColor())) C->FillRect(ARect);
    return;
  }
  // A group or footer row of a grouped grid draws itself.
  if (DataGroupsActive() &&
      FPrivate->FGroupRows->DrawGroupedRowCell(ACol, ARow, AreaCol, AreaRow, ARect, AState, CellAreaType))
    return;
  // This object lives until the method returns, so the parameter filling, the handlers and the
  // default drawing below all read the record of AreaRow.
  TGridRowReadEh record(this, AreaRow);

  const TColor background = FPrivate->FPaintState->DataCellBackground(column, AreaRow, ds);

  // The column fills the parameters first and the values of this particular cell are set over
  // them. GetColCellParams comes last, so that it starts from a complete set.
  TAxisColCellParamsEh* P = GetColCellParamsEh();
  column->FillColCellParams(P);
  P->SetState(AState);
  P->SetFont(C->Font());
  P->SetBackground(background);
  P->SetSuppressActiveCellColor(false);
  P->SetCol(ACol);
  P->SetRow(ARow);
  P->SetCellRect(ARect);
  P->SetReadOnly(!column->CanModify(false));
  const bool the3D = CellHave3DRect(GridCoord(ACol, ARow), ARect, AState);
  P->SetThe3DRect(the3D);
  P->SetDrawCellByThemes(false);
  P->SetXFrameOffs(the3D ? 1 : 2);
  // The vertical offset follows the horizontal one, less a pixel for a flat grid and another for
  // tight rows. Flat, tight and without a 3D edge gives 2 - 1 - 1 = 0; flat with a 3D edge is
  // already 0 and loses nothing more.
  int yOffs = P->XFrameOffs() - (Flat() ? 1 : 0);
  if (yOffs > 0 && FPrivate->FPaintState->TightRows()) --yOffs;
  P->SetYFrameOffs(std::max(0, yOffs));
  column->GetColCellParams(false, P);

  bool processed = false;
  const TGridCoord cell = GridCoord(ACol, ARow), areaCell = GridCoord(AreaCol, AreaRow);
  // The first column of a tree view begins with the tree area.
  TRect dataRect = ARect;
  if (AreaCol == 0 && FPrivate->FGroupRows->ExtraFirstColumnWidth() > 0 && DataGroupsActive()) {
    // A record row of a grouped grid begins with its groups' indent.
    if (TGroupDataTreeNodeEh* node = InstantReadCurDataNode())
      DrawGroupDataArea(ACol, ARow, AreaCol, AreaRow, node->Level(), AState, dataRect, the3D,
                        !(IsCurrentRow(AreaRow) && RowDetailPanelVisible()));
    // The indent may be wider than the column; limiting Left to Right gives an empty rectangle
    // instead of an inverted one, and the value is then not drawn.
    dataRect.Left = std::min(dataRect.Right, dataRect.Left + FPrivate->FGroupRows->ExtraFirstColumnWidth());
    C->Font()->Assign(column->Font());
    C->Font()->SetColor(GetDefaultActualColumnFontColor(column, AState));
  }
  if (AreaCol == 0 && GetCellTreeElmentsAreaWidth() > 0) {
    DrawCellTreeArea(AreaCol, AreaRow, AState, dataRect, the3D);
    C->Font()->Assign(column->Font());
    C->Font()->SetColor(GetDefaultActualColumnFontColor(column, AState));
  }
  // The returned width is added without a limit, so Left may pass Right; the test below covers
  // that case.
  if (AreaCol == 0) dataRect.Left += DrawDetailPanelSign(AreaCol, AreaRow, dataRect, AState, the3D);
  if (dataRect.Right > dataRect.Left) {
    // A handler that sets processed to true replaces the default drawing altogether. Otherwise the
    // default drawing follows, using P with the handler's changes in it.
    if (OnAdvDrawDataCell) OnAdvDrawDataCell(this, cell, areaCell, column, dataRect, P, processed);
    if (!processed) DefaultDrawColumnDataCell(cell, areaCell, P, dataRect, column);
  }

  // The frame is drawn after the content so that no fill covers it. It is left out with row
  // selection, in the designer, while painting is locked, and when the grid lacks the keyboard
  // focus.
  if (DefaultDrawing() && AState.Contains(gdFocused) && HandleAllocated() && Focused() &&
      !ComponentState().Contains(csDesigning) && !FPrivate->FOptions.Contains(dgRowSelect) && !PaintLocked() &&
      IsActiveControl() && SelectionDrawParams()->DrawFocusFrame()) {
    // ARect is used rather than dataRect, so the frame also encloses the tree area and the detail
    // sign.
    TRect r = ARect;
    if (IsDrawCellSelectionThemed(ACol, ARow, AState)) r.Inflate(-1, -1);
    C->Brush()->SetStyle(bsSolid);
    DrawFocusRect(C, r);
  }
}

void TCustomDBGridEh::DrawFocusRect(TCanvas* ACanvas, const TRect& ARect) { ACanvas->DrawFocusRect(ARect); }

bool TCustomDBGridEh::IsDrawEditButtonInCell(TColumnEh* Column, int ARow) {
  // The options narrow the answer one after another, so a cell must satisfy all that are set. With
  // the current-row and data-editing options both on, a button appears in the current row during
  // an edit or insert and nowhere else.
  if (!Column->AlwaysShowEditButton()) return false;
  const TEditButtonsShowOptionsEh o = EditButtonsShowOptions();
  // Col() counts raw grid columns, so it is converted before the column objects are compared.
  if (o.Contains(sebShowOnlyForCurCellEh) && (ARow != Row() || Column != VisibleColumn(RawToDataColumn(Col()))))
    return false;
  if (o.Contains(sebShowOnlyForCurRowEh) && ARow != Row()) return false;
  if (o.Contains(sebShowOnlyWhenGridActiveEh) && !IsSelectionActive()) return false;
  if (o.Contains(sebShowOnlyWhenDataEditingEh)) {
    TDataSet* ds = DataLink()->DataSet();
    if (!ds || (ds->State() != dsEdit && ds->State() != dsInsert)) return false;
  }
  return true;
}

// ---- the default content ---------------------------------------------------------------------

void TCustomDBGridEh::DefaultDrawColumnDataCell(const TGridCoord& Cell, const TGridCoord& AreaCell,
                                                TAxisColCellParamsEh* Params, const TRect& AreaRect,
                                                TColumnEh* Column) {
  TAxisColCellParamsEh* P = Params;
  TCanvas* C = PaintCanvas();
  // r shrinks as the edge, the buttons and the image take their share. AreaRect stays whole,
  // because the 3D edge, the duplicate lines and the required mark are placed by the full cell.
  TRect r = AreaRect;
  const TRect frameRect = AreaRect;
  bool the3D = CellHave3DRect(Cell, r, P->State());
  if (P->BlankCell() && !the3D) the3D = FPrivate->FOptionsEh.Contains(dghFixed3D);
  const bool byThemes = false;  // data cells are never themed
  int xOffs = Column->GetDataCellHorzOffset();
  // A style object, when present, replaces the column's own offset; the two are not added.
  if (FPrivate->FStyle) xOffs = FPrivate->FStyle->GetDataCellHorzOffset();
  if (the3D) {
    --xOffs;
    if (Flat()) {
      ++r.Left;
      ++r.Top;
    } else {
      r.Inflate(-1, -1);
    }
  }
  // The vertical offset starts from at most 2 and drops a pixel each for a flat grid, a 3D edge
  // and tight rows. An xOffs of 4 in a tight, non-flat grid without an edge gives 2 - 1 = 1; with
  // xOffs 1, flat and 3D give -1, which becomes 0.
  int yOffs = std::min(xOffs, 2);
  if (Flat()) --yOffs;
  if (the3D) --yOffs;
  if (FPrivate->FPaintState->TightRows()) --yOffs;
  yOffs = std::max(0, yOffs);
  const int lineWidth = Flat() && !ThemesEnabled() ? 1 : 0;

  TEditButtonStyleEh mainStyle = ebsDropDownEh;
  bool mainButton = false;
  int buttonsWidth = 0;
  // Taken before the buttons reduce r, so the button code still knows the full inner height of the
  // cell.
  const TRect cellRect = r;
  const bool drawButtons = !P->BlankCell() && IsDrawEditButtonInCell(Column, Cell.Y);
  if (drawButtons) {
    mainButton = MainCellButtonStyle(Column, mainStyle);
    buttonsWidth = Column->EditButtonsWidth();
    // The buttons take the right end of the cell and the value keeps the rest. In a column
    // narrower than its buttons the value's width becomes 0, and the content block below is
    // skipped.
    r.Right -= buttonsWidth;
    if (r.Right < r.Left) r.Right = r.Left;
  }
  if (!P->SuppressActiveCellColor() && P->BlankCell()) P->SetBackground(FixedColor());

  const bool currentCell = Cell.Y == Row() && (Cell.X == Col() || FPrivate->FOptions.Contains(dgRowSelect));
  // Must come before CheckFillDataCell and the content drawing, which fill with the colour that
  // the brush then has.
  const bool highlight = ApplyDataCellHighlight(C, AreaCell, currentCell, P);

  // Hidden duplicates: the text goes when the row above holds the same
  // value, and the line between the two takes the cell's colour.
  TDBGridDuplicateLinesEh duplicate;
  if (Column->HideDuplicates() && !P->BlankCell()) {
    // The neighbour rows are read through CheckColumnDuplicateValues, so a
    // descendant's own comparison holds.
    const String value = P->Text();
    const bool sameAsNext = CheckColumnDuplicateValues(Column, AreaCell.Y, false, value);
    const bool sameAsPrior = CheckColumnDuplicateValues(Column, AreaCell.Y, true, value);
    duplicate = FPrivate->FPaintState->HideDuplicateValue(Column, AreaCell.Y, P, sameAsNext, sameAsPrior);
  }
  const bool clearUpper = duplicate.ClearUpper, clearLower = duplicate.ClearLower;

  // From here on, filled means that the background is already painted, and the content code must
  // not fill again or it would wipe out a gradient, a theme or the grid's background.
  bool filled = CheckFillDataCell(Cell, AreaCell, Column, AreaRect, P);
  if (GridBackgroundFilled() && C->Brush()->Color() == InternalColor()) filled = true;

  // Without DefaultDrawing the content is skipped, but the buttons, the required mark and the
  // drawing events below still run.
  if (!P->BlankCell() && DefaultDrawing() && !r.IsEmpty()) {
    if (Column->ImageList() && Column->ShowImageAndText()) {
      TCustomImageList* images = Column->ImageList();
      // The strip is 4 pixels wider than the image, and the text begins one pixel after it. For a
      // 16 pixel image at Left 100 the strip covers 100 to 120 and the text area starts at 121.
      const TRect strip(r.Left, r.Top, r.Left + images->Width() + 4, r.Bottom);
      C->Brush()->SetColor(Column->Color());
      // This fill gives the strip the column's colour. filled stays as it was, so the text drawing
      // still fills its own part with the cell's background.
      if (!filled) C->FillRect(r);
      DrawClipped(images, nullptr, C, strip, P->ImageIndex(), 0, taCenter, strip);
      C->Brush()->SetColor(P->Background());
      r.Left = strip.Right + 1;
    }
    if (highlight && IsDrawCellSelectionThemed(Cell.X, Cell.Y, P->State())) {
      // The 3D edge took a pixel from r; it is given back here so that the themed selection
      // reaches the cell's border.
      TRect sr = r;
      if (the3D) sr.Inflate(1, 1);
      if (filled)
        DrawCellDataBackground(Cell.X, Cell.Y, sr, P->State());
      else
        FillCellDataBackground(Cell.X, Cell.Y, sr, P->State());
      filled = true;
    }
    switch (Column->GetBarType()) {
      case ctCommon:
      case ctPickList:
      case ctLookupField:
      case ctKeyPickList:
      case ctDataList: {
        // The highlights below are limited to unwrapped text, because HighlightSubText measures a
        // single line and would mark the wrong places in a wrapped one.
        const bool wrap = Column->WordWrap() && Column->CurLineWordWrap(r.Height());
        const TRect textRect = byThemes ? frameRect : r;
        WriteCellText(Column, C, textRect, !filled, xOffs, yOffs, P->Text(), P->Alignment(), Column->Layout(), wrap,
                      Column->EndEllipsis(), 0, 0, !wrap);
        // The marks are painted over the finished text in the order search panel, column
        // substrings, incremental search, so where they overlap the later one shows.
        if (SearchPanel()->Active() && !SearchPanel()->SearchingText().isEmpty() && !wrap)
          HighlightSubText(C, textRect, xOffs, yOffs, P->Text(), SearchPanel()->SearchingText(), P->Alignment(),
                           RGB(255, 255, 150), false, clWindowText);
        if (!wrap)
          for (TGridHighlightTextParamsEh* item : HighlightSubstrsOf(this, Column))
            HighlightSubText(C, textRect, xOffs, yOffs, P->Text(), item->Text(), P->Alignment(), RGB(255, 255, 150),
                             false, clWindowText);
        // The typed part of an incremental search in the current cell.
        if (FPrivate->FIncSearch->Searching() && !FPrivate->FIncSearch->Text().isEmpty() && !wrap && Cell.Y == Row() &&
            Column == InplaceSearchColumn())
          HighlightSubText(C, textRect, xOffs, yOffs, P->Text(), FPrivate->FIncSearch->Text(), P->Alignment(),
                           DBGridEhInplaceSearchColor, true, DBGridEhInplaceSearchTextColor);
        break;
      }
      case ctKeyImageList:
        if (!filled) C->FillRect(r);
        DrawClipped(Column->ImageList(), nullptr, C, r, P->ImageIndex(), 0, taCenter, r);
        break;
      case ctCheckboxes: {
        if (!filled) C->FillRect(r);
        // The box is centred and never larger than the cell. A 16 pixel box in a cell 40 pixels
        // wide starts (40 - 16) / 2 = 12 pixels in; a cell 10 pixels wide gets a 10 pixel box at
        // its left side.
        const int w = std::min(DefaultCheckBoxWidth(), r.Width());
        const int h = std::min(DefaultCheckBoxHeight(), r.Height());
        const TRect box = Bounds(r.Left + (r.Width() - w) / 2, r.Top + (r.Height() - h) / 2, w, h);
        PaintButtonControl(C, box, C->Brush()->Color(), bcsCheckboxEh, 0, Flat(), false, true, P->CheckboxState());
        break;
      }
      case ctGraphicData: DrawGraphicCell(Column, r, C->Brush()->Color(), !filled); break;
    }
  }

  if (drawButtons) {
    const int transparency = GetDataEditButtonTransparency(Cell, r, P);
    // r.Right now marks where the button strip begins. b is the place of the current button and
    // moves right as they are drawn, its height limited to the cell's.
    TRect b(r.Right, r.Top, r.Right + Column->InplaceEditorButtonWidth() + lineWidth,
            std::min(r.Top + Column->InplaceEditorButtonHeight(), cellRect.Bottom));
    const bool active = DataLink()->Active();
    const TColor parent = C->Brush()->Color();
    auto separator = [&](const TRect& B) {
      // A flat grid with 3D cells and no themes gets a line one pixel wide at the left of the
      // button, drawn down to the bottom of the cell in the current brush colour.
      if (Flat() && the3D && !ThemesEnabled()) C->FillRect(TRect(B.Left - 1, B.Top, B.Left, r.Bottom));
    };
    if (mainButton) {
      TRect mb = b;
      if (the3D) mb.Offset(1, -1);
      PaintInplaceButton(Column, C, mainStyle, mb, cellRect, 0, IsMouseInRect(mb), Flat(), active, parent, nullptr,
                         transparency, nullptr, 0);
      separator(mb);
      b.Left += Column->InplaceEditorButtonWidth() + lineWidth;
    }
    TEditButtonsEh* more = Column->EditButtons();
    for (int i = 0; i < more->Count(); ++i) {
      TEditButtonEh* eb = more->Items(i);
      if (!eb->Visible()) continue;
      // A button with a width of its own gets a line's width on both sides, one without gets the
      // default width and one line. With lineWidth 1 a width of 20 takes 22 pixels.
      const int w = eb->Width() >= 1 ? eb->Width() + 2 * lineWidth : InplaceEditorButtonWidth() + lineWidth;
      b.Right = b.Left + w;
      PaintInplaceButton(Column, C, eb->Style(), b, cellRect, 0, IsMouseInRect(b), Flat(), active, parent, eb->Glyph(),
                         transparency, eb->Images()->NormalImages(), eb->Images()->NormalIndex());
      separator(b);
      b.Left += w;
    }
    // Buttons lower than the cell leave a gap beneath them that the content drawing did not cover,
    // as r ends where the buttons begin.
    if (InplaceEditorButtonHeight() < cellRect.Height())
      C->FillRect(TRect(r.Right, b.Bottom, r.Right + buttonsWidth, cellRect.Bottom));
  }

  // The mark of an empty required field on the row being edited.
  if (!P->BlankCell() && Column->HighlightRequired()) {
    TDataSet* ds = DataLink()->DataSet();
    TField* f = Column->Field();
    if (ds && f && Cell.Y == Row() && (ds->State() == dsEdit || ds->State() == dsInsert) && f->Required() &&
        f->IsNull()) {
      const int y = AreaRect.Bottom - 2;
      // Draws a dotted line two pixels above the cell's bottom, using every second pixel. For a
      // cell from 0 to 12 the dots fall on 2, 4, 6 and 8.
      for (int x = AreaRect.Left + 2; x < AreaRect.Right - 3; x += 2) C->SetPixels(x, y, clRed);
    }
  }

  // Both events come after the default content, so handlers paint over it. They receive r as it
  // stands now, without the buttons and the image strip.
  if (Columns()->State() == csDefault) OldDrawDataCell(r, Column->Field(), P->State());
  DrawColumnCell(r, AreaCell.X, Column, P->State());

  if (FPrivate->FOptions.Contains(dgRowLines) && (clearUpper || clearLower)) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Column->Color());
    // The row lines lie just outside the cell, so these fills reach one pixel above or below
    // frameRect. They follow the handlers and use the column's colour, not the highlight's.
    if (clearUpper) C->FillRect(TRect(frameRect.Left, frameRect.Top - 1, frameRect.Right, frameRect.Top));
    if (clearLower) C->FillRect(TRect(frameRect.Left, frameRect.Bottom, frameRect.Right, frameRect.Bottom + 1));
  }
  if (P->BlankCell()) FillBlankDataCellRect(r, highlight, P, the3D);
  // The edge goes on last, over the outermost pixels of the cell. A themed selection has drawn its
  // own border there and is left alone.
  if (the3D && !byThemes && !(highlight && IsDrawCellSelectionThemed(Cell.X, Cell.Y, P->State()))) {
    C->Brush()->SetColor(P->Background());
    DrawEdgeEh(C, frameRect, false, highlight, true, true, Flat());
  }
}

bool TCustomDBGridEh::CheckFillDataCell(const TGridCoord& Cell, const TGridCoord&, TAxisBarEh*, const TRect& AreaRect,
                                        TAxisColCellParamsEh* Params) {
  // Paints the cell's background when a gradient or fixed-cell style is called for and returns
  // true; on false nothing has been painted and the caller's content code does the fill.
  TCanvas* C = PaintCanvas();
  const TGridDrawState state = Params->State();
  const bool currentRow = Cell.Y == Row();
  const bool hot = state.Contains(gdHotTrack);
  const bool hotRow = Cell.Y == HotTrackCell().Y;
  const bool rowHighlight = FPrivate->FOptionsEh.Contains(dghRowHighlight);
  bool gradient = false;
  // Without themed selection a selected cell does not get a gradient for being selected; it needs
  // themes together with row highlight or hot tracking, as the next cases test.
  if (CanFillSelectionByTheme() && (FPrivate->FOptions.Contains(dgAlwaysShowSelection) || IsSelectionActive()) &&
      (state.Contains(gdSelected) || (currentRow && rowHighlight)))
    gradient = true;
  else if (ThemesEnabled() && rowHighlight && currentRow && !state.Contains(gdCurrent))
    gradient = true;
  else if (ThemesEnabled() && hot)
    gradient = true;
  else if (ThemesEnabled() && rowHighlight && hotRow)
    gradient = true;
  if (gradient) {
    // The focused cell is filled plainly in the brush colour, which sets it apart from the
    // gradient on the rest of a highlighted row.
    if (state.Contains(gdFocused))
      C->FillRect(AreaRect);
    else
      FillGradientEh(C, AreaRect, ApproximateColor(C->Brush()->Color(), clBtnHighlight, 85), C->Brush()->Color());
    return true;
  }
  const bool the3D = CellHave3DRect(Cell, AreaRect, state);
  if ((the3D && !state.Contains(gdSelected) && Params->DrawCellByThemes()) || (Flat() && ThemesEnabled() && the3D)) {
    FillCellRect(Params->DrawCellByThemes() ? cfstThemedEh : GetDefaultFixedCellFillStyle(), AreaRect, false, false,
                 EmptyRect(), the3D, state.Contains(gdFocused), clNone);
    return true;
  }
  return false;
}

// ---- duplicate values ------------------------------------------------------------------------

bool TCustomDBGridEh::CheckColumnDuplicateValues(TColumnEh* Column, int DataRow, bool CheckPrevRow, const String& s) {
  TAxisGridDataLinkEh* link = DataLink();
  if (!link->Active()) return false;
  // The neighbour is a data row number, so for row 0 the row above is -1, which the range tests
  // below reject.
  const int other = CheckPrevRow ? DataRow - 1 : DataRow + 1;
  // A group or footer row of a grouped grid is compared with nothing, and
  // a record row only with a record row beside it.
  auto recordRow = [this](int Row) {
    const TGroupDataTreeNodeEh* node = GroupFlatNode(Row);
    return node && node->NodeType() == dntDataSetRecordEh;
  };
  if (DataGroupsActive() && !recordRow(DataRow)) return false;
  // The text, or the handler's value for it with the row's record current.
  const auto asked = [&](const String& Text) {
    Variant value(Text);
    Column->OnGetHideDuplicatesValue(this, Column, Text, value);
    return value;
  };
  const bool byValue = bool(Column->OnGetHideDuplicatesValue);
  // The handler is asked about this cell first, while its own record is still current; same() asks
  // again once the neighbour's record has been made current.
  const Variant value = byValue ? asked(s) : Variant();
  // The neighbour's text as drawn, and the answer for it.
  auto same = [&] {
    TAxisColCellParamsEh* P = VarColCellParamsEh();
    Column->FillColCellParams(P);
    // The neighbour's parameters go through a separate font, so changes made for that row do not
    // reach the canvas font of the cell being drawn.
    P->SetFont(DummiFont());
    Column->GetColCellParams(false, P);
    // Without a handler the texts must match exactly, including case.
    return byValue ? VarSameValue(asked(P->Text()), value) : P->Text() == s;
  };
  if (IntMemTable()) {
    // Rows are the table's view (or the group tree's flat list): the row
    // above must be on the screen, the row below must exist.
    if (other < std::max(0, TopRow() - TopDataOffset()) || other >= InstantReadRecordCount()) return false;
    if (DataGroupsActive() && !recordRow(other)) return false;
    TGridRowReadEh record(this, other);
    return same();
  }
  // Rows are the link's buffer, the records on the screen.
  if (other < 0 || other >= link->RecordCount()) return false;
  // The link points at the neighbour's record for the length of this scope, which is what lets
  // same() read the other row's text.
  TActiveRecordScope record(*link, other);
  return same();
}

// ---- events and the highlight without a look object -------------------------------------------

void TCustomDBGridEh::DrawColumnCell(const TRect& Rect, int DataCol, TColumnEh* Column, TGridDrawState State) {
  if (OnDrawColumnCell) OnDrawColumnCell(this, Rect, DataCol, Column, State);
}

void TCustomDBGridEh::OldDrawDataCell(const TRect& Rect, TField* Field, TGridDrawState State) {
  if (OnDrawDataCell) OnDrawDataCell(this, Rect, Field, State);
}

bool TCustomDBGridEh::DefaultHighlightDataCellColor(const TGridCoord& DataCell, TGridDrawState AState,
                                                    bool multiSelected, TColor& AColor, TFont* AFont) {
  // A themed selection is painted as a background elsewhere, so no highlight colour is given here.
  if (CanFillSelectionByTheme()) return false;
  // The data cell is converted to raw grid coordinates, as Row() and Col() count the title rows
  // and leading columns too.
  const int row = DataCell.Y + FPrivate->FTitleOffset;
  const int col = DataToRawColumn(DataCell.X);
  const bool currentRow = row == Row();
  const bool rowSelect = FPrivate->FOptions.Contains(dgRowSelect);
  bool focused = !multiSelected && HandleAllocated() && Focused() && FPrivate->FOptionsEh.Contains(dghHighlightFocus);
  // With row highlight the other cells of the current row count as focused and selected even
  // without the keyboard focus. AState is a copy, so the caller's state does not change.
  if (FPrivate->FOptionsEh.Contains(dghRowHighlight) && currentRow && col != Col()) {
    focused = true;
    AState.Include(gdSelected);
  }
  const bool highlighted = multiSelected || ((AState.Contains(gdSelected) || (currentRow && rowSelect)) &&
                                             (FPrivate->FOptions.Contains(dgAlwaysShowSelection) || focused) &&
                                             (!PaintLocked() || rowSelect));
  if (!highlighted) return false;
  const bool currentCell = currentRow && (col == Col() || rowSelect);
  // An active grid uses the system highlight colours. In an inactive one the current cell turns
  // clBtnShadow, and other highlighted cells, such as a multi-selected row elsewhere, turn
  // clBtnFace and keep their font colour.
  if (IsSelectionActive()) {
    AColor = clHighlight;
    if (AFont) AFont->SetColor(clHighlightText);
  } else if (currentCell && (focused || FPrivate->FOptions.Contains(dgAlwaysShowSelection))) {
    AColor = clBtnShadow;
    if (AFont) AFont->SetColor(clHighlightText);
  } else {
    AColor = clBtnFace;
  }
  return true;
}
