// The data grid's column width optimisation: columns fitted to their title,
// the data of the records scanned and their footers, within MaxWidth.
#include "controls/ButtonFaces.h"
#include "controls/ColorFunctions.h"
#include "controls/LibraryBase.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEhCenter.h"
#include "grid/DBGridEhPrivate.h"
#include "grid/DBGridEhSelection.h"
#include "grid/DBGridParams.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/WinApi.h"

#include <algorithm>
#include <vector>

namespace {

// The size of Text drawn in one line (SingleLine) or wrapped within Width.
TSize MeasureText(TCanvas* Canvas, const String& Text, int Width, int Height, bool WordWrap) {
  if (Text.isEmpty()) return TSize(0, 0);
  // Callers subtract indents from narrow cells, so Width can arrive at zero or below; a minimum of
  // 1 keeps the rectangle from being inverted when the text is wrapped.
  TRect r(0, 0, std::max(1, Width), Height);
  const unsigned format = DT_CALCRECT | DT_NOPREFIX | (WordWrap ? DT_WORDBREAK : DT_SINGLELINE);
  DrawTextEh(Canvas->Handle(), Text, -1, r, format);
  return TSize(r.Width(), r.Height());
}

// The width of the filter button a title shows with the filter row in the
// titles (0 without one).
int TitleFilterButtonWidth(TCustomDBGridEh* Grid, TColumnEh* Column) {
  TSTDBGridEhFilter* filter = Grid->STFilter();
  // The button takes room only when the grid's filter row, the column's own filter and the
  // in-title location all apply.
  if (!filter->Visible() || !Column->STFilter()->Visible() || filter->Location() != stflInTitleFilterEh) return 0;
  if (Grid->Flat()) return FlatButtonWidth() + (ThemesEnabled() ? 0 : 1);
  return GetSystemMetrics(SM_CXVSCROLL);
}

}  // namespace

// ---- the titles, data and footers ------------------------------------------------------------

int TCustomDBGridEh::CalcTitleWidth(TColumnEh* Column) {
  TColumnTitleEh* title = Column->Title();
  const int marking = title->GetSortMarkingWidth();
  // A sort marking wider than 2 is reserved with 3 more, so 12 gives 15; a narrower one leaves the
  // plain margin of 5.
  int extra = marking > 2 ? marking + 3 : 5;
  extra += TitleFilterButtonWidth(this, Column);

  int start = 0;
  TCustomImageList* images = TitleParams()->Images();
  if (images && title->ImageIndex() != -1) {
    start = extra + images->Width();
    // A title that shows its image alone is fully measured by margin plus image, so the caption is
    // skipped.
    if (!Column->ShowImageAndText()) return start;
  }

  // A hidden column has no grid cell, so its own width and the title row's height stand in. The
  // test after it does the same for a cell rectangle without width.
  const int gridCol = Column->Visible() ? ColumnIndexToGridCol(Column->Index()) : -1;
  TRect cell = gridCol >= 0 ? CellRect(gridCol, 0) : TRect(0, 0, Column->Width(), TitleRowHeight());
  if (cell.Width() <= 0) cell = TRect(0, 0, Column->Width(), std::max(TitleRowHeight(), cell.Height()));
  String text = title->Caption();
  TRect textRect = cell;
  if (IsUseMultiTitle()) {
    textRect = TitleLeafRect(Column, cell);
    text = TitleLeafCaption(Column);
  }
  textRect.Right -= extra;

  Canvas()->Font()->Assign(title->Font());
  const bool vertical = title->Orientation() == tohVertical;
  int need = 0;
  // Vertical text runs along the cell's height, so the sides are swapped for measuring and the
  // line height, cy, is the width the title needs.
  if (vertical) {
    need = MeasureText(Canvas(), text, textRect.Height(), textRect.Width(), false).cy;
  } else {
    // Wrapped within the title (with a right indent of 2), else in one line.
    const bool wordWrap = IsUseMultiTitle() || TitleParams()->RowHeight() != 0 || TitleParams()->RowLines() != 0;
    // Wrapping yields the widest line rather than the whole caption, so the result depends on the
    // column's present width: with 95 left after extra, lines break at 89.
    need = wordWrap ? MeasureText(Canvas(), text, textRect.Width() - 2 - 4, textRect.Height(), true).cx
                    : MeasureText(Canvas(), text, textRect.Width(), textRect.Height(), false).cx;
  }
  return start + extra + need;
}

// Measures the current record alone and only raises Width, so calling it record after record
// leaves the largest need. Moving the dataset and applying MaxWidth are left to the caller.
void TCustomDBGridEh::CalcDataWidth(TColumnEh* Column, int& Width) {
  int extra = Column->Alignment() == taLeftJustify ? 5 : 6;
  if (Column->AlwaysShowEditButton()) extra += Column->EditButtonsWidth();
  // The first visible column also gives room to the tree elements and, while the row detail panel
  // is active, another 18.
  if (VisibleColumnCount() > 0 && VisibleColumn(0) == Column) {
    extra += GetCellTreeElmentsAreaWidth();
    if (RowDetailPanelActive()) extra += 18;
  }
  if (Column->ShowImageAndText() && Column->ImageList()) extra += Column->ImageList()->Width() + 4;

  int need = 0;
  const TAxisBarEhType kind = Column->GetBarType();
  if (kind == ctKeyImageList) {
    need = extra + (Column->ImageList() ? Column->ImageList()->Width() : 0);
  } else if (kind == ctCheckboxes) {
    need = extra + DefaultCheckBoxWidth();
  } else {
    // The parameters start from the column's own text and font, then pass through the handlers.
    // The text is read back from p afterwards, so a text replaced by a handler is the one
    // measured.
    const String text = Column->DisplayText();
    Canvas()->Font()->Assign(Column->Font());
    TAxisColCellParamsEh* p = GetColCellParamsEh();
    TColor background = Canvas()->Brush()->Color();
    p->SetBackground(background);
    p->SetFont(Canvas()->Font());
    p->SetState(TGridDrawState());
    p->SetAlignment(Column->Alignment());
    p->SetText(text);
    p->SetCol(Column->Visible() ? ColumnIndexToGridCol(Column->Index()) : -1);
    p->SetRow(0);
    // The column's parameters run the grid's OnGetCellParams first.
    Column->GetColCellParams(false, p);
    // Rows that fit their height keep the line breaks, so there the widest line counts: lines of
    // 40 and 70 need 70, not their sum.
    const bool oneLine = !(MemTableSupport() && FPrivate->FOptionsEh.Contains(dghAutoFitRowHeight));
    int textWidth = 0;
    if (oneLine) {
      textWidth = MeasureText(Canvas(), p->Text(), 1 << 20, StdDefaultRowHeight(), false).cx;
    } else {
      for (const String& line : p->Text().split(QLatin1Char('\n')))
        textWidth = std::max(textWidth, MeasureText(Canvas(), line, 1 << 20, StdDefaultRowHeight(), false).cx);
    }
    need = textWidth + extra;
  }
  Width = std::max(Width, need);
}

// Continues from the width the title and data steps found and only raises it, to the widest of the
// footer rows.
void TCustomDBGridEh::CalcFooterWidth(TColumnEh* Column, int& Width) {
  const int extra = Column->Alignment() == taLeftJustify ? 5 : 6;
  for (int row = 0; row < FooterRowCount(); ++row) {
    TColumnFooterEh* footer = Column->UsedFooter(row);
    Canvas()->Font()->Assign(footer->Font());
    Canvas()->Brush()->SetColor(footer->Color());
    TColor background = footer->Color();
    TAlignment alignment = footer->Alignment();
    String text = GetFooterValue(row, Column);
    // The index passed on counts data columns, so the indicator columns are subtracted; a hidden
    // column goes as -1.
    const int dataCol = Column->Visible() ? ColumnIndexToGridCol(Column->Index()) - FPrivate->FIndicatorOffset : -1;
    GetFooterParams(dataCol, row, Column, Canvas()->Font(), background, alignment, TGridDrawState(), text);
    const bool wrap = footer->WordWrap() && AllowWordWrap();
    int textWidth = 0;
    if (wrap) {
      for (const String& line : text.split(QLatin1Char('\n')))
        textWidth = std::max(textWidth, MeasureText(Canvas(), line, 1 << 20, StdDefaultRowHeight(), false).cx);
    } else {
      textWidth = MeasureText(Canvas(), text, 1 << 20, StdDefaultRowHeight(), false).cx;
    }
    Width = std::max(Width, textWidth + extra);
  }
}

// ---- the optimisation ------------------------------------------------------------------------

void TCustomDBGridEh::OptimizeColsWidth(const std::vector<TColumnEh*>& ColumnsList, int CheckRowCount,
                                        int MaxWaitingTime) {
  // widths[i] belongs to ColumnsList[i] throughout. Titles, records and footers raise it in turn,
  // and the columns themselves are changed only in the last loop.
  std::vector<int> widths;
  widths.reserve(ColumnsList.size());
  for (TColumnEh* column : ColumnsList) {
    int w = CalcTitleWidth(column);
    // A MaxWidth of 0 means no limit.
    if (column->MaxWidth() != 0 && column->MaxWidth() < w) w = column->MaxWidth();
    widths.push_back(w);
  }
  // Without an active dataset the title widths are dropped and the columns keep their present
  // widths.
  if (!DataLink()->Active()) return;
  TDataSet* ds = DataLink()->DataSet();

  // Declared outside the inner block so that it outlives it: the bookmark is restored while the
  // controls are still disabled, and they don't follow the scan.
  TControlsDisabled quiet(ds);
  {
    SaveBookmark();
    const auto back = ScopeExit([this] { RestoreBookmark(); });
    ds->First();
    const int recordCount = ds->RecordCount();
    const LongWord start = MaxWaitingTime > 0 ? GetTickCount() : 0;
    while (!ds->Eof()) {
      const int recNo = ds->RecNo();
      // Stays true only when each column has reached its MaxWidth. A column without a limit keeps
      // the scan going, since a later record may need more.
      bool complete = true;
      for (size_t i = 0; i < ColumnsList.size(); ++i) {
        TColumnEh* column = ColumnsList[i];
        const int max = column->MaxWidth();
        if (max != 0 && widths[i] >= max) continue;
        CalcDataWidth(column, widths[i]);
        // With a limit of 100 and a need of 130 the width is cut to 100, and the column is skipped
        // from the next record on.
        if (max != 0 && max < widths[i])
          widths[i] = max;
        else
          complete = false;
      }
      if (complete) break;
      // Tested after the record is measured, so a limit of 50 includes record 50 and 0 still
      // measures the first one. A negative count sets no limit.
      if (CheckRowCount >= 0 && recNo >= CheckRowCount) break;
      if (ds->IsSequenced() && recNo >= recordCount) break;
      // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10
      // it gives 32 milliseconds.
      if (MaxWaitingTime > 0 && LongWord(GetTickCount() - start) > LongWord(MaxWaitingTime)) break;
      ds->Next();
    }
  }

  // Read once, so that BeginLayout and EndLayout stay paired even if the setting changes while the
  // widths are set.
  const bool autoFit = AutoFitColWidths();
  if (!autoFit) BeginLayout();
  const auto unlock = ScopeExit([this, autoFit] {
    if (!autoFit) EndLayout();
  });
  for (size_t i = 0; i < ColumnsList.size(); ++i) {
    CalcFooterWidth(ColumnsList[i], widths[i]);
    ColumnsList[i]->SetWidth(widths[i]);
  }
}

void TCustomDBGridEh::OptimizeAllColsWidth(int CheckRowCount, int MaxWaitingTime) {
  std::vector<TColumnEh*> columns;
  for (int i = 0; i < Columns()->Count(); ++i) columns.push_back(Column(i));
  OptimizeColsWidth(columns, CheckRowCount, MaxWaitingTime);
}

void TCustomDBGridEh::OptimizeSelectedColsWidth(TColumnEh* WithColumn, int MaxWaitingTime) {
  std::vector<TColumnEh*> columns;
  // Another selection type adds no columns, which leaves WithColumn alone; if that is null too,
  // the list is empty and no width changes.
  if (Selection()->SelectionType() == gstColumns) {
    TDBGridEhSelectionCols* cols = Selection()->Columns();
    for (int i = 0; i < cols->Count(); ++i) columns.push_back(cols->Items(i));
  } else if (Selection()->SelectionType() == gstAll) {
    for (int i = 0; i < Columns()->Count(); ++i) columns.push_back(Column(i));
  }
  // WithColumn may already be part of the selection; listing it twice would measure it twice.
  if (WithColumn && std::find(columns.begin(), columns.end(), WithColumn) == columns.end())
    columns.push_back(WithColumn);
  // The row limit of -1 leaves the waiting time, the end of the data or reached maximum widths to
  // stop the scan.
  OptimizeColsWidth(columns, -1, MaxWaitingTime);
}

void TCustomDBGridEh::OptimizeSelectedColsWidth(TColumnEh* Column) {
  OptimizeSelectedColsWidth(Column, Center()->ColWidthsOptimizationMaxWaitingTime());
}
