// The data grid's title cells: the title state of a cell, the caption,
// the title image, the sort marker with its sort index, the in-title filter
// button and the filter sign.
#include "controls/ButtonFaces.h"
#include "controls/ColorFunctions.h"
#include "controls/LibraryBase.h"
#include "controls/TextOutput.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEhCenter.h"
#include "grid/DBGridEhFiltersView.h"
#include "grid/DBGridEhMouseState.h"
#include "grid/DBGridEhPrivate.h"
#include "grid/DBGridEhSigns.h"
#include "grid/DBGridEhStyle.h"
#include "grid/DBGridParams.h"
#include "grid/GridLineParams.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/WinApi.h"

#include <algorithm>

namespace {

// The place the sort marker images take at the right of a title.
constexpr int SortMarkerImagesWidth = 12;
// Height of the box the sort index is centred in; the marker takes its own height from the style.
constexpr int SortMarkerImagesHeight = 10;

// The filter sign: a small funnel, white when the title is selected.
void PaintFilterSign(TCanvas* C, const TRect& R, bool Selected, TColor DarkLine) {
  if (Selected)
    DrawFilterFunnelEh(C, R, ApproachToColorEh(clWhite, DarkLine, 7), clWhite);
  else
    DrawFilterFunnelEh(C, R, ApproachToColorEh(DarkLine, clBlack, 30), DarkLine);
}

}  // namespace

// Gathers the look of one cell in ts and hands it to DrawTitleCellState to paint. Three cases
// return early: no column at this place, a sub-title cell of a column that can be filtered, and
// any other row that is not a title. For a real title the order matters: state and caption first,
// then the hooks that may change the look, then highlighting, and only then the copy of the canvas
// font into ts.
void TCustomDBGridEh::DrawTitleCell(int ACol, int ARow, int AreaCol, int AreaRow, const TRect& ARect,
                                    TGridDrawState AState, TCellAreaTypeEh CellAreaType) {
  TCanvas* C = PaintCanvas();
  TColumnEh* column = VisibleColumn(AreaCol);
  TDBGirdDrawTitleStateEh ts;
  ts.The3DRect = CellHave3DRect(GridCoord(ACol, ARow), ARect, AState);
  ts.DrawByThemes = IsDrawCellByThemes(ACol, ARow, AreaCol, AreaRow, AState, CellAreaType, ts.The3DRect);
  ts.DrawByThemesOverLines =
      ts.DrawByThemes && FPrivate->FStyle && FPrivate->FStyle->ThemeTitleFillElement() == gtfeSplitButtonEh;
  ts.BackColor = column ? column->Title()->Color() : TitleParams()->Color();
  // Has to come before the rest, which uses column unchecked.
  if (!column) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(ts.BackColor);
    C->FillRect(ARect);
    return;
  }
  // The filter cell works out its own colours and font, so it needs nothing of ts; its highlighted
  // answer is not used here.
  if (CellAreaType.VertType == vctSubTitleEh && CanFilterCol(AreaCol)) {
    bool highlighted = false;
    DrawSubTitleCell(ACol, ARow, AreaCol, AreaRow, CellAreaType, ARect, AState, highlighted);
    return;
  }
  if (CellAreaType.VertType != vctTitleEh) {
    // A sub-title row: the cell in the sub-title colour.
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(FPrivate->FStyle ? FPrivate->FStyle->GetSubtitleRowColor(this) : ts.BackColor);
    C->FillRect(ARect);
    if (ts.The3DRect && !ts.DrawByThemes) DrawEdgeEh(C, ARect, false, false, true, true, Flat());
    return;
  }
  // Two matches can press the title: by data column here, or by grid column below. Both also need
  // the title-down state.
  ts.Down = FPrivate->FMouseState->PressedDataCol() == AreaCol && FPrivate->FMouseState->TitlePressed() &&
            FPrivate->FDBGridEhState == dgsTitleDown;
  if (FPrivate->FDBGridEhState == dgsTitleDown && FPrivate->FMouseState->TitlePressed() &&
      FPrivate->FMouseState->PressedCol() == ACol)
    ts.Down = true;

  // With multi-level titles the column's own part is the leaf's, and the
  // upper levels are drawn once per paint.
  const bool multi = IsUseMultiTitle();
  TRect cellRect = ARect;
  if (multi) DrawTitleLeafLine(column, cellRect);  // the line right of the column's own part
  TRect textRect = multi ? TitleLeafRect(column, cellRect) : ARect;
  ts.MultyTitle = multi;
  ts.Caption = multi ? TitleLeafCaption(column) : column->Title()->Caption();
  ts.SortMarker = column->Title()->SortMarker();
  ts.DrawSortIndex = true;

  TSTDBGridEhFilter* filter = STFilter();
  if (filter->Visible() && column->STFilter()->Visible() && filter->Location() == stflInTitleFilterEh) {
    // Hover counts only in the normal state, so a title press or a filter button press brings up
    // no further buttons under the mouse.
    const bool mouseTrack = FPrivate->FDBGridEhState == dgsNormal;
    switch (filter->FilterButtonDrawTime()) {
      case fbdtAlwaysEh: ts.DrawFilterButton = true; break;
      case fbdtWhenCellHotEh: ts.DrawFilterButton = AState.Contains(gdHotTrack) && mouseTrack; break;
      case fbdtWhenRowHotEh: ts.DrawFilterButton = HotTrackCell().Y == ARow && mouseTrack; break;
    }
    // Overrides only the draw time: the filter must still be visible, for the grid and the column,
    // and placed in the title.
    if (ComponentState().Contains(csDesigning)) ts.DrawFilterButton = true;
  }

  C->Font()->Assign(column->Title()->Font());
  TSortMarkerEh marker = ts.SortMarker;
  // The behaviour object, then the grid's handler, may change the look.
  if (Center()) Center()->GetTitleParams(this, column, C->Font(), ts.BackColor, marker, ts.Down);
  // Runs second, so the handler sees what the behaviour object chose and can overrule it. A column
  // without a field does not reach it.
  if (column->Field() && OnGetBtnParams) OnGetBtnParams(this, column, C->Font(), ts.BackColor, marker, ts.Down);
  ts.SortMarker = marker;

  ts.CellMultiSelected = CellIsMultiSelected(ACol, ARow, column->Index(), TBookmark());
  TCellAreaTypeEh area = CellAreaType;
  // Works on the colour and font as the hooks left them, and before the font is copied to ts, so a
  // font change made here reaches the caption.
  ts.Highlight = HighlightNoDataCellColor(ACol, ARow, AreaCol, AreaRow, area, AState, ts.CellMultiSelected,
                                          ts.BackColor, C->Font());
  // Kept as single values because DrawTitleCellState begins by resetting the canvas font to the
  // column's title font; it applies these again before it writes the caption.
  ts.FontCharset = C->Font()->Charset();
  ts.FontColor = C->Font()->Color();
  ts.FontHeight = C->Font()->Height();
  ts.FontName = C->Font()->Name();
  ts.FontStyle = C->Font()->Style();
  // One of the three is enough: multi-level titles, a set row height or a set number of lines. A
  // wrapped caption is centred vertically, while an unwrapped one starts at the top.
  ts.WordWrap = multi || TitleParams()->RowHeight() != 0 || TitleParams()->RowLines() != 0;
  ts.Orientation = column->Title()->Orientation();
  const bool lastVisible = AreaCol == VisibleColumnCount() - 1;
  ts.VertBorderInFillStyle = !lastVisible && TitleParams()->BorderInFillStyle();
  ts.HorzBorderInFillStyle = TitleParams()->BorderInFillStyle();
  ts.Layout = ts.WordWrap ? tlCenter : tlTop;

  if (multi) DrawTitleHosts(column, textRect, AState);
  DrawTitleCellState(column, textRect, ts, AState);
  // Drawn after the cell's contents, so that the fill does not cover the edge.
  if (ts.The3DRect && !ts.DrawByThemes) {
    // The raised edge frames the column's own part; the strips above it
    // have their own look.
    C->Brush()->SetColor(ts.BackColor);
    DrawEdgeEh(C, multi ? textRect : ARect, ts.Down, ts.Highlight, true, true, Flat());
  }
}

// Paints in layers: background, picture and caption, sort marker and index, filter button, filter
// sign. Room is first taken from the right of textRect, for the button and then for the marker and
// index, and the caption gets what remains. The later layers are placed by positions noted on the
// way: buttonRect, signRect and markerRight.
void TCustomDBGridEh::DrawTitleCellState(TColumnEh* Column, const TRect& ARect, TDBGirdDrawTitleStateEh& ATitleState,
                                         TGridDrawState) {
  TDBGirdDrawTitleStateEh& ts = ATitleState;
  TCanvas* C = PaintCanvas();
  C->Font()->Assign(Column->Title()->Font());
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(ts.BackColor);

  // A gradient needs themes, or a style that allows it without them.
  const bool gradient = TitleParams()->GetActualFillStyle() == cfstGradientEh &&
                        (ThemesEnabled() || (FPrivate->FStyle && FPrivate->FStyle->GradientEnabledInClassicTheme()));
  TRect textRect = ARect;
  if (FPrivate->FStyle)
    textRect = FPrivate->FStyle->DrawTitleCellBackground(this, C, ARect, ts, ts.DrawByThemes || gradient);
  else
    FillCellRect(ts.DrawByThemes ? cfstThemedEh : TitleParams()->GetActualFillStyle(), ARect, ts.Down, ts.Highlight,
                 EmptyRect(), ts.The3DRect, false, TitleParams()->SecondColor());
  // The gradient fill style counts even where themes are off, so the caption is then written
  // without a background of its own.
  const bool themedFill = ts.DrawByThemes || gradient || TitleParams()->GetActualFillStyle() == cfstGradientEh;

  // A 3D cell outside themes gets xOffs 1 and yOffs -1, so its caption starts 2 across and 1 down;
  // other cells get 2 and 0, so 3 across and 2 down. A themed fill zeroes xOffs alone, leaving the
  // caption 1 across.
  int xOffs = ts.The3DRect && !ts.DrawByThemes ? 1 : 2;
  const int yOffs = xOffs - 2;
  if (themedFill) xOffs = 0;

  // The in-title filter button.
  TRect buttonRect;
  if (ts.DrawFilterButton) {
    const int w = Flat() ? FlatButtonWidth() + (ThemesEnabled() ? 0 : 1) : GetSystemMetrics(SM_CXVSCROLL);
    // At most half the title goes to the button: with 20 pixels left and a button of 17, it gets
    // 10.
    const int bw = std::min(w, textRect.Width() / 2);
    buttonRect = TRect(textRect.Right - bw, textRect.Top, textRect.Right, textRect.Bottom);
    if (!ts.The3DRect) {
      buttonRect.Offset(-1, 0);
      if (buttonRect.Top == ARect.Top) ++buttonRect.Top;
      if (buttonRect.Bottom == ARect.Bottom) --buttonRect.Bottom;
    }
    // A button lower than the cell is centred in it: in a height of 24 from top 0, a button of 18
    // runs from 3 to 21.
    if (InplaceEditorButtonHeight() < buttonRect.Height()) {
      const int top = buttonRect.Top + (buttonRect.Height() - InplaceEditorButtonHeight()) / 2;
      buttonRect.Top = top;
      buttonRect.Bottom = top + InplaceEditorButtonHeight();
    }
    textRect.Right -= bw;
  }
  // Taken after the filter button has its room but before the marker takes its own, so the sign
  // sits in the corner beside the button. It is also noted before the pressed shift, which is
  // added when the sign is drawn.
  const TRect signRect(textRect.Right - 6, textRect.Top, textRect.Right, textRect.Top + 6);

  TCustomImageList* images = TitleParams()->Images();
  // A picture replaces the caption unless the column shows both; the caption is then empty and
  // only the picture's width is defended below.
  const bool imageOnly = images && Column->Title()->ImageIndex() != -1 && !Column->ShowImageAndText();
  const String caption = imageOnly ? String() : ts.Caption;

  int shift = 0;
  if (ts.Down) shift = ts.MultyTitle || TitleParams()->RowHeight() != 0 || TitleParams()->RowLines() != 0 ? 2 : 1;
  // A pressed caption moves sideways through these margins and down through textRect.Top. The
  // marker, index, button and sign add shift themselves.
  const int leftMarg = shift, rightMarg = -shift;
  textRect.Top += shift;

  // The sort marker and the sort index take the right of the text; a title
  // too narrow for them loses the marker first, then the index.
  bool drawMarker = ts.SortMarker == smDownEh || ts.SortMarker == smUpEh;
  bool drawIndex = false;
  int indexWidth = 0;
  // Noted before textRect shrinks, because the marker and index are placed back from this edge.
  const int markerRight = textRect.Right;
  const String indexText = QString::number(Column->Title()->SortIndex());
  if (drawMarker) {
    // A number is of use only when several columns are sorted, so a single sorted column shows
    // just its marker.
    drawIndex = ts.DrawSortIndex && FPrivate->FSortMarkedColumns.size() > 1 && Column->Title()->SortIndex() > 0;
    if (drawIndex) {
      // The width has to be measured in the marker font, so the canvas font is swapped for the
      // call and then put back.
      TFont save;
      save.Assign(C->Font());
      C->Font()->Assign(SortMarkerFont());
      indexWidth = C->TextWidth(indexText);
      C->Font()->Assign(&save);
    }
    // With an index 6 wide, 22 pixels go. A title 30 wide keeps 8 for text. One 12 wide falls to
    // -10, gets 14 back by losing the marker, and keeps the index with 4 left. One 5 wide is still
    // at -3 after that, so the index goes too and the remaining 8 restore the full 5.
    textRect.Right -= 16 + indexWidth;
    const int least = imageOnly ? images->Width() : 0;
    if (textRect.Width() < least) {
      textRect.Right += 14;
      drawMarker = false;
      if (textRect.Width() < least) {
        textRect.Right += indexWidth + 2;
        drawIndex = false;
      }
    }
  }

  C->Font()->SetCharset(ts.FontCharset);
  C->Font()->SetColor(ts.FontColor);
  C->Font()->SetHeight(ts.FontHeight);
  C->Font()->SetName(ts.FontName);
  C->Font()->SetStyle(ts.FontStyle);

  const bool opaque = !ts.DrawByThemes && !themedFill;
  C->Brush()->SetColor(ts.BackColor);
  if (opaque) {
    // An opaque caption covers only its own rectangle, so the part given up on the right and the
    // rows uncovered by the pressed shift are filled here. The upper strip ends at textRect.Right,
    // where the right one begins.
    if (textRect.Right < ARect.Right) C->FillRect(TRect(textRect.Right, ARect.Top, ARect.Right, ARect.Bottom));
    if (textRect.Top > ARect.Top) C->FillRect(TRect(ARect.Left, ARect.Top, textRect.Right, textRect.Top));
  }

  TRect captionRect = textRect;
  if (images && Column->Title()->ImageIndex() != -1) {
    if (Column->ShowImageAndText()) {
      // The picture's width plus 3 pixels comes off the left, and the caption starts after it.
      TRect imageRect(captionRect.Left, captionRect.Top, captionRect.Left + images->Width() + 3, captionRect.Bottom);
      if (opaque) C->FillRect(imageRect);
      DrawClipped(images, nullptr, C, imageRect, Column->Title()->ImageIndex(), 0, taCenter, imageRect);
      captionRect.Left = imageRect.Right;
    } else {
      if (opaque) C->FillRect(captionRect);
      DrawClipped(images, nullptr, C, captionRect, Column->Title()->ImageIndex(), 0,
                  ts.MultyTitle ? taCenter : Column->Title()->Alignment(), captionRect);
    }
  }
  // A title used up by the button, marker or picture has no rectangle left and gets no text.
  if (!captionRect.IsEmpty() && !(imageOnly)) {
    if (ts.Orientation == tohVertical) {
      WriteTextVerticalEh(C, captionRect, opaque, xOffs, yOffs + 2, caption, taCenter, tlBottom, false,
                          UseRightToLeftReading());
    } else {
      WriteCellText(Column, C, captionRect, opaque, xOffs + 1, std::max(0, yOffs + 2), caption,
                    Column->Title()->Alignment(), ts.Layout, ts.WordWrap, Column->Title()->EndEllipsis(), leftMarg,
                    rightMarg, !ts.WordWrap);
    }
  }

  if (drawMarker && FPrivate->FStyle) {
    const TSortMarkerStyleEh smStyle = FPrivate->FStyle->ActualSortMarkerStyle(TitleParams()->SortMarkerStyle());
    const TSize size = FPrivate->FStyle->GetSortMarkerSize(C, smStyle);
    // With markerRight at 100, an index 6 wide and no shift, the marker starts at 80 and the index
    // runs from 92 to 98, while the text ended at 78. The fixed width of 12 is reserved whatever
    // size the style reports.
    const int left = markerRight + shift - SortMarkerImagesWidth - indexWidth - 2;
    const int top = ARect.Top + (ARect.Height() - size.cy) / 2 + shift;
    FPrivate->FStyle->DrawSortMarker(C, smStyle, this, ts.SortMarker, ts.CellMultiSelected,
                                     TRect(left, top, left + size.cx, top + size.cy));
  }
  if (drawIndex) {
    C->Font()->Assign(SortMarkerFont());
    C->Font()->SetColor(ts.Highlight ? clWhite : ApproximateColor(GridLineParams()->GetDarkColor(), cl3DDkShadow, 128));
    // The index goes over the background already painted; the brush is made solid again for the
    // fills that follow.
    C->Brush()->SetStyle(bsClear);
    const int left = markerRight + shift - indexWidth - 2;
    const int top = ARect.Top + (ARect.Height() - SortMarkerImagesHeight) / 2 + shift;
    const TRect r(left, top, left + indexWidth, top + SortMarkerImagesHeight);
    WriteTextEh(C, r, false, 0, 0, indexText, taLeftJustify, tlCenter, false, false, 0, 0, false, true);
    C->Brush()->SetStyle(bsSolid);
  }

  if (ts.DrawFilterButton && !buttonRect.IsEmpty()) {
    C->Brush()->SetColor(ts.BackColor);
    // The button can be lower and narrower than its place, so the whole height from its left edge
    // to the cell's right edge is filled first.
    if (opaque) C->FillRect(TRect(buttonRect.Left, ARect.Top, ARect.Right, ARect.Bottom));
    TRect b = buttonRect;
    if (shift) b.Offset(shift, shift);
    int transparency;
    if (ComponentState().Contains(csDesigning))
      transparency = 30;
    else if (FPrivate->FDBGridEhState == dgsTitleFilterButtonDown)
      transparency = 0;
    else
      transparency = ts.Down ? 30 : 80;
    const TEditButtonStyleEh style = FPrivate->FStyle ? FPrivate->FStyle->InTitleFitlerButtonStyle() : ebsDropDownEh;
    PaintInplaceButton(Column, C, style, b, b, ts.FilterButtonDown ? 1 : 0, DataLink()->Active(), Flat(), true,
                       ts.BackColor, nullptr, transparency, nullptr, 0);
  }
  // Asks for the column's expression and not for DrawFilterButton, so a filtered column keeps its
  // sign while its button waits for the mouse.
  if (STFilter()->Visible() && STFilter()->Location() == stflInTitleFilterEh &&
      !Column->STFilter()->ExpressionStr().isEmpty()) {
    TRect s = signRect;
    if (shift) s.Offset(shift, shift);
    PaintFilterSign(C, s, ts.CellMultiSelected, GridLineParams()->GetDarkColor());
  }
}

// ---- the filter row's cells ------------------------------------------------------------------

void TCustomDBGridEh::DrawSubTitleCell(int ACol, int ARow, int DataCol, int DataRow, TCellAreaTypeEh CellType,
                                       const TRect& ARect, TGridDrawState AState, bool& Highlighted) {
  TCanvas* C = PaintCanvas();
  TColumnEh* column = VisibleColumn(DataCol);
  if (!column) return;
  const bool button = column->STFilter()->DropDownButtonVisible();
  int buttonWidth = 0;
  int divider = 0;
  if (button) {
    buttonWidth = Flat() ? FlatButtonWidth() : GetSystemMetrics(SM_CXVSCROLL);
    if (Flat()) divider = 1;
  }
  TRect textRect = ARect;
  // Never left of the cell: in a column no wider than the button the text width is 0 and no text
  // is written.
  textRect.Right = std::max(ARect.Left, ARect.Right - buttonWidth - divider);
  TColor back = FPrivate->FFiltersView->Settings()->GetColor();
  C->Font()->Assign(FPrivate->FFiltersView->Settings()->Font());
  const bool multiSelected = CellIsMultiSelected(ACol, ARow, DataCol, TBookmark());
  // Comes before the brush is set, so that the brush takes back as this call leaves it; the result
  // also goes to the caller.
  Highlighted =
      HighlightNoDataCellColor(ACol, ARow, DataCol, DataRow, CellType, AState, multiSelected, back, C->Font());
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(back);
  if (textRect.Width() > 0) {
    WriteCellText(column, C, textRect, true, 1, 1, GetFilterValue(DataCol), taLeftJustify, column->Layout(), false,
                  false, 1, 1, true);
  }
  if (!button) return;
  // The drop-down button right of the text, as high as the filter row's
  // buttons; the rest of the cell below it in the background.
  TRect b(textRect.Right + divider, ARect.Top, textRect.Right + divider + buttonWidth, ARect.Bottom);
  // In a flat cell 10 wide with a button of 17, the button would run from 1 to 18 and is cut to
  // end at 10.
  if (b.Right > ARect.Right) b.Right = ARect.Right;
  if (b.Left < ARect.Left) b.Left = ARect.Left;
  if (divider > 0) {
    C->Brush()->SetColor(back);
    C->FillRect(TRect(textRect.Right, ARect.Top, textRect.Right + divider, ARect.Bottom));
  }
  // A height of 0 or less in the settings means the full cell, and a larger one is cut to the
  // cell.
  const int height = std::min(ARect.Height(), FPrivate->FFiltersView->Settings()->InplaceEditorButtonHeight() > 0
                                                  ? FPrivate->FFiltersView->Settings()->InplaceEditorButtonHeight()
                                                  : ARect.Height());
  TRect buttonRect(b.Left, b.Top, b.Right, b.Top + height);
  // Moves onto the divider pixel, which was filled above and so has to be painted before the
  // button.
  if (Flat() && !ThemesEnabled()) buttonRect.Offset(-1, 0);
  int transparency = 80;
  if (ComponentState().Contains(csDesigning))
    transparency = 30;
  else if (FPrivate->FFiltersView->EditMode())
    transparency = 0;
  else if (HotTrackCell() == GridCoord(ACol, ARow))
    transparency = 30;
  if (buttonRect.Bottom < ARect.Bottom) {
    C->Brush()->SetColor(back);
    C->FillRect(TRect(b.Left, buttonRect.Bottom, b.Right, ARect.Bottom));
  }
  PaintInplaceButton(column, C, ebsDropDownEh, buttonRect, b, 0, false, Flat(), true, back, nullptr, transparency,
                     nullptr, -1);
}
