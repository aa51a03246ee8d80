// The data grid's cells: titles with their sort markers, the indicator,
// data cells, footers and their texts.
#include "controls/LibraryBase.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEh.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>

// ---- dispatch ------------------------------------------------------------------------------

void TCustomDBGridEh::Paint() {
  ClearPainted(HeadTree());
  TCustomDBAxisGridEh::Paint();
  if (EmptyDataInfo()->Showing()) EmptyDataInfo()->PaintEmptyDataInfo();
}

void TCustomDBGridEh::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState State) {
  const int dataRows = RowCount();
  if (ARow >= dataRows) {
    const int dataCol = RawToDataColumn(ACol);
    DrawFooterCell(dataCol, ARow - dataRows, VisibleColumn(dataCol), ARect, State);
  } else if (ACol < FIndicatorOffset) {
    DrawIndicatorCell(ARow, ARect, State);
  } else if (ARow < FTitleOffset) {
    DrawTitleCell(ACol, ARow, VisibleColumn(RawToDataColumn(ACol)), ARect, State);
  } else {
    DrawDataCell(ACol, ARow, ARect, State);
  }
}

void TCustomDBGridEh::CheckDrawCellBorder(int ACol, int ARow, TGridCellBorderTypeEh BorderType, bool& IsDraw,
                                          TColor& BorderColor, bool& IsExtent) {
  const bool vert = BorderType == cbtLeftEh || BorderType == cbtRightEh;
  if (ACol >= ColCount() || ARow >= FullRowCount()) {
    TCustomDBAxisGridEh::CheckDrawCellBorder(ACol, ARow, BorderType, IsDraw, BorderColor, IsExtent);
    return;
  }
  IsExtent = true;
  if (ARow >= RowCount()) {
    IsDraw = vert ? FooterParams()->VertLines() : FooterParams()->HorzLines();
    BorderColor = vert ? FooterParams()->GetVertLineColor() : FooterParams()->GetHorzLineColor();
    return;
  }
  if (ACol < FIndicatorOffset) {
    IsDraw = vert ? IndicatorParams()->VertLines() : IndicatorParams()->HorzLines();
    BorderColor = vert ? IndicatorParams()->GetVertLineColor() : IndicatorParams()->GetHorzLineColor();
    return;
  }
  if (ARow < FTitleOffset) {
    IsDraw = vert ? TitleParams()->VertLines() : TitleParams()->HorzLines();
    // Multi-level titles draw their vertical lines themselves (strips span
    // several columns).
    if (vert && TitleVertLineByTree(ACol)) IsDraw = false;
    BorderColor = vert ? TitleParams()->GetVertLineColor() : TitleParams()->GetHorzLineColor();
    return;
  }
  TDBGridLineParamsEh* lines = GridLineParams();
  IsDraw = vert ? lines->DataVertLines() : lines->DataHorzLines();
  BorderColor = vert ? lines->GetDataVertColor() : lines->GetDataHorzColor();
}

// ---- titles --------------------------------------------------------------------------------

void TCustomDBGridEh::DrawTitleCell(int ACol, int ARow, TColumnEh* Column, const TRect& ACellRect,
                                    TGridDrawState State) {
  // With multi-level titles the column's own caption takes the leaf's part
  // of the cell; the strips of the levels above are drawn once per paint.
  const bool multi = Column && IsUseMultiTitle();
  TRect ARect = ACellRect;
  if (multi) {
    DrawTitleLeafLine(Column, ARect);
    ARect = TitleLeafRect(Column, ARect);
  }
  TCanvas* C = PaintCanvas();
  const bool down = FDBGridEhState == dgsTitleDown && FPressed && ACol == FPressedCol;
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Column ? Column->Title()->Color() : TitleParams()->Color());
  const bool the3D = FOptionsEh.Contains(dghFixed3D);
  FillCellRect(TitleParams()->GetActualFillStyle(), ARect, down, false, EmptyRect(), the3D, false,
               TitleParams()->SecondColor());
  if (!Column) return;
  TRect textRect = ARect;
  if (multi) DrawTitleHosts(Column, textRect, State);
  const int marking = Column->Title()->GetSortMarkingWidth();
  textRect.Right -= marking;
  C->Font()->Assign(Column->Title()->Font());
  WriteCellText(Column, C, textRect, false, Column->GetDataCellHorzOffset() + (down ? 1 : 0), 2 + (down ? 1 : 0),
                multi ? TitleLeafCaption(Column) : Column->Title()->Caption(), Column->Title()->Alignment(), tlCenter,
                multi, Column->Title()->EndEllipsis(), 0, 0, !multi);
  const TSortMarkerEh marker = Column->Title()->SortMarker();
  if (marker != smNoneEh && marking > 0 && FStyle) {
    const TSortMarkerStyleEh smStyle = FStyle->ActualSortMarkerStyle(TitleParams()->SortMarkerStyle());
    const TSize size = FStyle->GetSortMarkerSize(C, smStyle);
    int left = textRect.Right + 2;
    if (FSortMarkedColumns.size() >= 2 && Column->Title()->SortIndex() > 0) {
      TFont f;
      f.Assign(C->Font());
      f.SetSize(std::max(1, f.Size() - 2));
      const String idx = QString::number(Column->Title()->SortIndex());
      const int saveSize = C->Font()->Size();
      C->Font()->SetSize(f.Size());
      C->Brush()->SetStyle(bsClear);
      C->TextOut(left, ARect.Top + 2, idx);
      C->Brush()->SetStyle(bsSolid);
      left += C->TextWidth(idx) + 1;
      C->Font()->SetSize(saveSize);
    }
    const int top = (ARect.Top + ARect.Bottom - size.cy) / 2;
    FStyle->DrawSortMarker(C, smStyle, this, marker, false, TRect(left, top, left + size.cx, top + size.cy));
  }
  if (the3D && TitleParams()->GetActualFillStyle() != cfstThemedEh)
    DrawEdgeEh(C, ARect, down, false, true, true, Flat());
}

void TCustomDBGridEh::InvalidateTitle() {
  for (int r = 0; r < FTitleOffset && r < RowCount(); ++r) InvalidateRow(r);
}

// ---- indicator -----------------------------------------------------------------------------

void TCustomDBGridEh::DrawIndicatorCell(int ARow, const TRect& ARect, TGridDrawState State) {
  TCanvas* C = PaintCanvas();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(IndicatorParams()->Color());
  const bool the3D = FOptionsEh.Contains(dghFixed3D);
  FillCellRect(IndicatorParams()->GetActualFillStyle(), ARect, false, false, EmptyRect(), the3D, false, clDefault);
  TAxisGridDataLinkEh* link = DataLink();
  const int record = ARow - FTitleOffset;
  if (ARow >= FTitleOffset && ARow < RowCount() && link->Active() && record < link->RecordCount()) {
    TRect area = ARect;
    if (FOptionsEh.Contains(dghShowRecNo)) {
      TDataSet* ds = LinkDataSet();
      int recNo = 0;
      {
        TActiveRecordScope row(*link, record);
        recNo = ds->RecNo();
      }
      if (recNo > 0) {
        C->Font()->Assign(Font());
        C->Font()->SetSize(std::max(1, Font()->Size() - 1));
        C->Brush()->SetStyle(bsClear);
        const String text = QString::number(recNo);
        C->TextOut(area.Left + 2, area.Top + 1, text);
        C->Brush()->SetStyle(bsSolid);
      }
      area.Left = area.Right - 11;
    }
    if (record == link->ActiveRecord()) {
      // The current-row arrow.
      const int mx = (area.Left + area.Right) / 2 - 1, my = (area.Top + area.Bottom) / 2;
      C->Pen()->SetColor(Font()->Color());
      C->Brush()->SetColor(Font()->Color());
      const TDataSetState st = LinkDataSet()->State();
      if (st == dsEdit || st == dsInsert) {
        C->MoveTo(mx - 2, my - 4);
        C->LineTo(mx - 2, my + 4);
        C->MoveTo(mx + 2, my - 4);
        C->LineTo(mx + 2, my + 4);
      } else {
        for (int i = 0; i < 4; ++i) {
          C->MoveTo(mx - 2 + i, my - 3 + i);
          C->LineTo(mx - 2 + i, my + 4 - i);
        }
      }
    }
  }
  if (the3D) DrawEdgeEh(C, ARect, false, false, true, true, Flat());
}

// ---- data cells ----------------------------------------------------------------------------

void TCustomDBGridEh::DrawDataCell(int ACol, int ARow, const TRect& ARect, TGridDrawState State) {
  TCanvas* C = PaintCanvas();
  TAxisGridDataLinkEh* link = DataLink();
  const int record = ARow - FTitleOffset;
  const int dataCol = RawToDataColumn(ACol);
  TColumnEh* col = VisibleColumn(dataCol);
  if (!col || !link->Active() || record >= link->RecordCount()) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Color());
    C->FillRect(ARect);
    return;
  }
  TActiveRecordScope row(*link, record);
  TAxisColCellParamsEh* P = GetColCellParamsEh();
  col->FillColCellParams(P);
  P->SetCol(dataCol);
  P->SetRow(ARow);
  if (TCustomGridEh::Options().Contains(goRowSelectEh) && ARow == Row()) State.Include(gdSelected);
  P->SetState(State);
  P->SetCellRect(ARect);
  P->SetDrawCellByThemes(false);
  C->Font()->Assign(col->Font());
  P->SetFont(C->Font());
  col->GetColCellParams(false, P);
  DefaultDrawDataCell(GridCoord(ACol, ARow), GridCoord(dataCol, record), col, ARect, P);
}

// ---- footers -------------------------------------------------------------------------------

bool TCustomDBGridEh::GetFooterAggregate(TFooterValueType ValueType, const String& FieldName, Currency& Value) {
  TGroupOperation op;
  switch (ValueType) {
    case fvtSum: op = goSum; break;
    case fvtAvg: op = goAvg; break;
    case fvtCount: op = goCount; break;
    default: return false;
  }
  TDBSum* sum = FSumList->SumCollection()->GetSumByOpAndFName(op, op == goCount ? String() : FieldName);
  if (!sum) return false;
  Value = sum->SumValue();
  return true;
}

String TCustomDBGridEh::GetFooterValue(int Row, TColumnEh* Column) {
  if (!Column) return String();
  TColumnFooterEh* footer = Column->UsedFooter(Row);
  TDataSet* ds = DataSource() ? DataSource()->DataSet() : nullptr;
  switch (footer->ValueType()) {
    case fvtSum:
    case fvtAvg: {
      if (!ds) return QStringLiteral("0");
      TField* f = ds->FindField(footer->AggregateFieldName());
      if (!f) return QStringLiteral("0");
      Currency value;
      if (!GetFooterAggregate(footer->ValueType(), f->FieldName(), value)) return QStringLiteral("0");
      return FormatFooterAggregate(f, footer->DisplayFormat(), value);
    }
    case fvtCount: {
      Currency value;
      if (!GetFooterAggregate(fvtCount, String(), value)) value = Currency();
      return FormatFooterCount(footer->DisplayFormat(), value.Raw / Currency::Scale);
    }
    case fvtFieldValue: {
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
  if (OnGetFooterParams) OnGetFooterParams(this, DataCol, Row, Column, AFont, Background, Alignment, State, Text);
}

void TCustomDBGridEh::DrawFooterCell(int DataCol, int Row, TColumnEh* Column, const TRect& ARect,
                                     TGridDrawState State) {
  TCanvas* C = PaintCanvas();
  TColumnFooterEh* footer = Column ? Column->UsedFooter(Row) : nullptr;
  TColor background = footer ? footer->Color() : FooterParams()->GetColor();
  C->Font()->Assign(footer ? footer->Font() : FooterParams()->Font());
  String text = Column ? GetFooterValue(Row, Column) : String();
  TAlignment alignment = footer ? footer->Alignment() : taLeftJustify;
  GetFooterParams(DataCol, Row, Column, C->Font(), background, alignment, State, text);
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(background);
  const bool the3D = FOptionsEh.Contains(dghFooter3D);
  FillCellRect(FooterParams()->GetActualFillStyle(), ARect, false, false, EmptyRect(), the3D, false, clDefault);
  if (Column) {
    const int margin = the3D ? 1 : 2;
    TRect r = ARect;
    if (the3D) r.Inflate(-1, -1);
    const bool multi = footer->WordWrap() && AllowWordWrap();
    WriteCellText(Column, C, r, false, margin, Flat() ? margin - 1 : margin, text, alignment, Column->Layout(), multi,
                  footer->EndEllipsis(), 0, 0, !multi);
  }
  if (the3D) DrawEdgeEh(C, ARect, false, false, true, true, Flat());
}

void TCustomDBGridEh::DefaultDrawFooterCell(const TRect& Rect, int DataCol, int Row, TColumnEh* Column,
                                            TGridDrawState State) {
  TCanvas* C = PaintCanvas() ? PaintCanvas() : Canvas();
  TRect r = Rect;
  int margin = 2;
  if (FOptionsEh.Contains(dghFooter3D)) {
    r.Inflate(-1, -1);
    margin = 1;
  }
  const int vmargin = Flat() ? margin - 1 : margin;
  TColumnFooterEh* footer = Column->UsedFooter(Row);
  String text = GetFooterValue(Row, Column);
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
  for (int r = full - GetFullFooterRowCount(); r < full; ++r)
    if (r >= 0) InvalidateRow(r);
}

void TCustomDBGridEh::SumListChanged(TObject*) {
  if (DataLink()->Active() && LinkDataSet() && !LinkDataSet()->ControlsDisabled()) UpdateScrollBars();
  InvalidateFooter();
}

void TCustomDBGridEh::SumListRecalcAll(TObject* Sender) {
  if (OnSumListRecalcAll) OnSumListRecalcAll(Sender);
}

void TCustomDBGridEh::SumListAfterRecalcAll(TObject* Sender) {
  if (OnSumListAfterRecalcAll) OnSumListAfterRecalcAll(Sender);
}

void TCustomDBGridEh::UpdateFooterRowHeights() {
  std::vector<int>& heights = FooterParams()->CalculatedRowHeights();
  heights.assign(FFooterRowCount, 0);
  TFont* font = FooterParams()->Font();
  int h;
  if (FooterParams()->RowLines() != 0 || FooterParams()->RowHeight() != 0)
    h = FooterParams()->RowHeight() +
        FooterParams()->RowLines() * (font->Metrics().height() + font->Metrics().leading());
  else if (font->Size() == Font()->Size())
    h = FStdDefaultRowHeight;
  else
    h = font->Metrics().height() + Interlinear();
  std::fill(heights.begin(), heights.end(), std::max(1, h));
}
