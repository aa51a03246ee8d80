// The data grid's footer cells: the footer texts and aggregates, the
// drawing of a footer cell, and the default drawing that cell-drawing
// handlers ask for.
#include "controls/LibraryBase.h"
#include "controls/TextOutput.h"
#include "dbcontrols/DBSumList.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEhPrivate.h"
#include "grid/DBGridEhStyle.h"
#include "grid/DBGridEhSumList.h"
#include "grid/DBGridParams.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/ScopeGuard.h"

#include <QFontMetrics>

#include <algorithm>

void TCustomDBGridEh::InvalidateTitle() {
  // The title occupies the first FTitleOffset raw rows; the second test keeps the loop inside a
  // grid that has fewer rows than that.
  for (int r = 0; r < FPrivate->FTitleOffset && r < RowCount(); ++r) InvalidateRow(r);
}

// ---- indicator -----------------------------------------------------------------------------
// ---- footers -------------------------------------------------------------------------------

bool TCustomDBGridEh::GetFooterAggregate(TFooterValueType ValueType, const String& FieldName, Currency& Value) {
  // Looks up a total that the sum list already holds; nothing is calculated here. On false Value
  // is left as it was, so callers must supply their own fallback.
  TGroupOperation op;
  switch (ValueType) {
    case fvtSum: op = goSum; break;
    case fvtAvg: op = goAvg; break;
    case fvtCount: op = goCount; break;
    default: return false;
  }
  // A count does not depend on a field, so the field name passed in is ignored for goCount.
  TDBSum* sum = FPrivate->FSumList->SumCollection()->GetSumByOpAndFName(op, op == goCount ? String() : FieldName);
  if (!sum) return false;
  Value = sum->SumValue();
  return true;
}

String TCustomDBGridEh::GetFooterValue(int Row, TColumnEh* Column) {
  // Turns one footer's settings into text. A missing column, a missing field or an absent total
  // gives an empty string or a zero text, so painting can go on.
  if (!Column) return String();
  TColumnFooterEh* footer = Column->UsedFooter(Row);
  TDataSet* ds = DataSource() ? DataSource()->DataSet() : nullptr;
  switch (footer->ValueType()) {
    case fvtSum:
    case fvtAvg: {
      // These fallbacks return a bare 0 that does not pass through the footer's display format.
      if (!ds) return QStringLiteral("0");
      TField* f = ds->FindField(footer->AggregateFieldName());
      if (!f) return QStringLiteral("0");
      Currency value;
      // The field's own name is used for the lookup, not the spelling in the footer's settings.
      if (!GetFooterAggregate(footer->ValueType(), f->FieldName(), value)) return QStringLiteral("0");
      return FormatFooterAggregate(f, footer->DisplayFormat(), value);
    }
    case fvtCount: {
      Currency value;
      if (!GetFooterAggregate(fvtCount, String(), value)) value = Currency();
      // Currency is a scaled integer, so a count of 7 is held as 7 * Scale and the division gives
      // the whole number back.
      return FormatFooterCount(footer->DisplayFormat(), value.Raw / Currency::Scale);
    }
    case fvtFieldValue: {
      // The value comes from the dataset's current record, so this kind of footer follows the
      // cursor and is not a total.
      if (!ds || !ds->Active() || footer->FieldName().isEmpty()) return String();
      // A footer naming a field the dataset lacks shows nothing: painting
      // never fails over it.
      TField* f = ds->FindField(footer->FieldName());
      return f ? FormatFieldDisplayValue(f, footer->DisplayFormat()) : String();
    }
    case fvtStaticText: return footer->Value();
    case fvtNon: return String();
  }
  return String();
}

void TCustomDBGridEh::GetFooterParams(int DataCol, int Row, TColumnEh* Column, TFont* AFont, TColor& Background,
                                      TAlignment& Alignment, TGridDrawState State, String& Text) {
  // Passes the font, colour, alignment and text on to the handler, which may change them. Without
  // a handler the caller's values stand.
  if (OnGetFooterParams) OnGetFooterParams(this, DataCol, Row, Column, AFont, Background, Alignment, State, Text);
}

void TCustomDBGridEh::DrawFooterCell(int ACol, int ARow, int AreaCol, int AreaRow, const TRect& ARect,
                                     TGridDrawState AState, TCellAreaTypeEh CellAreaType) {
  // Collects the footer's settings, lets the handler and then the highlight change them, and
  // paints background, text and edge in that order. Positions without a column get a background
  // but no text.
  TCanvas* C = PaintCanvas();
  TColumnEh* column = VisibleColumn(AreaCol);
  const bool the3D = CellHave3DRect(GridCoord(ACol, ARow), ARect, AState);
  if (the3D) AState.Include(gdFixed);
  const bool byThemes = IsDrawCellByThemes(ACol, ARow, AreaCol, AreaRow, AState, CellAreaType, the3D);
  // fillRect leaves out the pixels that the 3D edge occupies. ARect stays whole for the edge and
  // for the handler.
  TRect fillRect = ARect;
  int xOffs = 2;
  if (the3D) {
    xOffs = 1;
    if (byThemes)
      GetThemeTitleFillRect(fillRect, true, true);
    else if (Flat()) {
      ++fillRect.Left;
      ++fillRect.Top;
    } else {
      fillRect.Inflate(-1, -1);
    }
  }
  // A flat grid places its text one pixel higher: 1 without a 3D edge and 0 with one.
  const int yOffs = Flat() ? xOffs - 1 : xOffs;
  TColumnFooterEh* footer = column ? column->UsedFooter(AreaRow) : nullptr;
  C->Font()->Assign(footer ? footer->Font() : FooterParams()->Font());
  TColor background = footer ? footer->Color() : FooterParams()->GetColor();
  TAlignment alignment = footer ? footer->Alignment() : taLeftJustify;
  String text = column ? GetFooterValue(AreaRow, column) : String();
  GetFooterParams(AreaCol, AreaRow, column, C->Font(), background, alignment, AState, text);
  const bool multiSelected = column && CellIsMultiSelected(ACol, ARow, column->Index(), TBookmark());
  // Follows the handler, so the highlight of a selected cell has the last word on the background
  // and the font.
  const bool highlight = HighlightNoDataCellColor(ACol, ARow, AreaCol, AreaRow, CellAreaType, AState, multiSelected,
                                                  background, C->Font());
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(background);
  if (DefaultDrawing()) {
    TDBGirdDrawFixedStateEh state;
    state.Selected = multiSelected;
    state.The3DRect = the3D;
    state.FillColor = background;
    state.FillStyle = byThemes ? cfstThemedEh : FooterParams()->GetActualFillStyle();
    TRect textRect = fillRect;
    if (FPrivate->FStyle)
      textRect = FPrivate->FStyle->DrawFixedCellBackground(this, C, fillRect, state);
    else
      FillCellRect(state.FillStyle, fillRect, false, state.Selected, EmptyRect(), the3D, false, clDefault);
    // A solid footer writes its text opaque; over a gradient or a theme the
    // text is transparent.
    bool opaque = state.FillStyle == cfstSolidEh;
    // Where the grid's own background is already painted, opaque text would cover it with a block
    // of colour.
    if (GridBackgroundFilled() && background == InternalColor()) opaque = false;
    // footer was taken from column, so this test also guards the uses of footer below.
    if (column) {
      const bool wrap = footer->WordWrap() && AllowWordWrap();
      C->Brush()->SetColor(background);
      C->Brush()->SetStyle(opaque ? bsSolid : bsClear);
      WriteCellText(column, C, textRect, opaque, xOffs, yOffs, text, alignment, column->Layout(), wrap,
                    footer->EndEllipsis(), 0, 0, !wrap);
      C->Brush()->SetStyle(bsSolid);
    }
  }
  // A themed footer has its border from the theme, so the plain edge is drawn for the others. It
  // does not depend on DefaultDrawing.
  if (the3D && !byThemes) {
    C->Brush()->SetColor(background);
    DrawEdgeEh(C, ARect, false, highlight, true, true, Flat());
  }
  // Comes last, so a handler can paint over the finished cell, and it is called with
  // DefaultDrawing off as well.
  if (OnDrawFooterCell) OnDrawFooterCell(this, AreaCol, AreaRow, column, ARect, AState);
}

void TCustomDBGridEh::DefaultDrawFooterCell(const TRect& Rect, int DataCol, int Row, TColumnEh* Column,
                                            TGridDrawState State) {
  // PaintCanvas is preferred so that a handler called during painting draws on the same surface as
  // the grid; outside painting the grid's own canvas is used.
  TCanvas* C = PaintCanvas() ? PaintCanvas() : Canvas();
  TRect r = Rect;
  int margin = 2;
  if (FPrivate->FOptionsEh.Contains(dghFooter3D)) {
    r.Inflate(-1, -1);
    margin = 1;
  }
  const int vmargin = Flat() ? margin - 1 : margin;
  TColumnFooterEh* footer = Column->UsedFooter(Row);
  String text = GetFooterValue(Row, Column);
  // The background starts from the brush colour the caller has set, so a handler can choose a
  // colour and then ask for the default drawing.
  TColor background = C->Brush()->Color();
  TAlignment alignment = footer->Alignment();
  GetFooterParams(DataCol, Row, Column, Font(), background, alignment, State, text);
  C->Brush()->SetColor(background);
  const bool multi = footer->WordWrap() && AllowWordWrap();
  WriteCellText(Column, C, r, true, margin, vmargin, text, alignment, Column->Layout(), multi, footer->EndEllipsis(), 0,
                0, !multi);
}

void TCustomDBGridEh::InvalidateFooter() {
  if (!HandleAllocated()) return;
  const int full = FullRowCount();
  // Footer rows are the last of the full row count: with 10 rows and 2 footers, rows 8 and 9 are
  // repainted. The test for r >= 0 covers a count smaller than the number of footers.
  for (int r = full - GetFullFooterRowCount(); r < full; ++r)
    if (r >= 0) InvalidateRow(r);
}

void TCustomDBGridEh::SumListChanged(TObject*) {
  // The scroll bars are left alone while the dataset has its controls disabled, but the footer is
  // marked for repainting in either case.
  if (DataLink()->Active() && DataLink()->DataSet() && !DataLink()->DataSet()->ControlsDisabled()) UpdateScrollBars();
  InvalidateFooter();
}

void TCustomDBGridEh::SumListRecalcAll(TObject* Sender) {
  if (OnSumListRecalcAll) OnSumListRecalcAll(Sender);
}

void TCustomDBGridEh::SumListAfterRecalcAll(TObject* Sender) {
  if (OnSumListAfterRecalcAll) OnSumListAfterRecalcAll(Sender);
}

void TCustomDBGridEh::UpdateFooterRowHeights() {
  // The reference is to the footer parameters' own list, so the heights written here are stored
  // there directly. All footer rows get the same height.
  std::vector<int>& heights = FooterParams()->CalculatedRowHeights();
  heights.assign(FPrivate->FFooterRowCount, 0);
  TFont* font = FooterParams()->Font();
  int h;
  // An explicit setting wins and combines both parts: RowHeight 4 and RowLines 2 with a line of 16
  // pixels give 4 + 2 * 16 = 36. Otherwise a footer font of the grid's size takes the standard row
  // height, and another size is measured.
  if (FooterParams()->RowLines() != 0 || FooterParams()->RowHeight() != 0)
    h = FooterParams()->RowHeight() +
        FooterParams()->RowLines() * (font->Metrics().height() + font->Metrics().leading());
  else if (font->Size() == Font()->Size())
    h = FPrivate->FStdDefaultRowHeight;
  else
    h = font->Metrics().height() + Interlinear();
  // A height of at least 1 keeps a zero or negative setting from producing a row without height.
  std::fill(heights.begin(), heights.end(), std::max(1, h));
}

// ---- default drawing for cell-drawing handlers ------------------------------------------------

void TCustomDBGridEh::DefaultDrawColumnCell(const TRect& Rect, int DataCol, TColumnEh* Column, TGridDrawState) {
  // Draws the value of the column's current record for handlers that want the normal look. It
  // reads the column directly and not the cell parameters, so changes made to those for a cell do
  // not appear here.
  TCanvas* C = PaintCanvas() ? PaintCanvas() : Canvas();
  TRect r = Rect;
  int xOffs = 2;
  if (FPrivate->FOptionsEh.Contains(dghFooter3D)) {
    r.Inflate(-1, -1);
    xOffs = 1;
  }
  const int yOffs = Flat() ? xOffs - 1 : xOffs;
  // The link's active record serves as the data row for the duplicate test; 0 stands in when the
  // link is not active.
  const int dataRow = DataLink()->Active() ? DataLink()->ActiveRecord() : 0;
  String value = Column->DisplayText();
  switch (Column->GetBarType()) {
    case ctKeyImageList: {
      C->FillRect(r);
      int index = Column->KeyList()->IndexOf(Column->Field() ? Column->Field()->Text() : String());
      // A value missing from the key list shows the column's image for unknown keys.
      if (index < 0) index = Column->NotInKeyListIndex();
      DrawClipped(Column->ImageList(), nullptr, C, r, index, 0, taCenter, r);
      break;
    }
    case ctCheckboxes: {
      C->FillRect(r);
      const int w = std::min(DefaultCheckBoxWidth(), r.Width());
      const int h = std::min(DefaultCheckBoxHeight(), r.Height());
      PaintButtonControl(C, Bounds(r.Left + (r.Width() - w) / 2, r.Top + (r.Height() - h) / 2, w, h),
                         C->Brush()->Color(), bcsCheckboxEh, 0, Flat(), false, true, Column->GetCheckboxState());
      break;
    }
    case ctGraphicData:
      DrawGraphicCell(Column, r, C->Brush()->Color(),
                      !(GridBackgroundFilled() && C->Brush()->Color() == InternalColor()));
      break;
    default: {
      // Blanks the text when the row above holds the same value. The line between the two rows is
      // not touched here, unlike in DefaultDrawColumnDataCell.
      if (Column->HideDuplicates() && CheckColumnDuplicateValues(Column, dataRow, true, value)) value = String();
      const bool wrap = Column->WordWrap() && Column->CurLineWordWrap(StdDefaultRowHeight());
      WriteCellText(Column, C, r, true, xOffs, yOffs, value, Column->Alignment(), Column->Layout(), wrap,
                    Column->EndEllipsis(), 0, 0, !wrap);
      break;
    }
  }
  (void)DataCol;
}

void TCustomDBGridEh::DefaultDrawDataCell(const TRect& Rect, TField* Field, TGridDrawState) {
  TCanvas* C = PaintCanvas() ? PaintCanvas() : Canvas();
  // Works from the field alone, so column settings such as word wrap, layout and hidden duplicates
  // play no part. Without a field the text is empty.
  const String text = Field ? Field->DisplayText() : String();
  const TAlignment alignment = Field ? Field->Alignment() : taLeftJustify;
  WriteTextEh(C, Rect, true, 2, 2, text, alignment, tlTop, false, false, 0, 0, UseRightToLeftReading(), true);
}
