/*
 * Decides how wide a grid column is and keeps that width in step with the grid's cells. A column
 * answers its assigned width or one computed from its field and font; SetColumnAttributes pushes
 * these into the cells, and ColWidthsChanged carries a changed cell back to its column. FSyncing,
 * set around the grid's own cell changes, stops the two directions from feeding each other. With
 * auto-fit active, InitWidth serves as a column's share: sizing an auto-fit column alters shares,
 * and LayoutChanged then runs again.
 */
#include "grid/DBGridColumns.h"

#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEhCenter.h"
#include "grid/DBGridEhPrivate.h"
#include "grid/DBGridEhRowPanelView.h"
#include "platform/rtl/ScopeGuard.h"

#include <QFontMetrics>

#include <algorithm>

namespace {
// Scales A by B / C in 64 bits and rounds to nearest for positive values: 50 * 80 / 60 gives (4000
// + 30) / 60 = 67. A zero C leaves A as it is.
int WidthMulDiv(int A, int B, int C) { return C == 0 ? A : int((Int64(A) * B + (C / 2)) / C); }
}  // namespace

int TColumnEh::DefaultWidth() const {
  TCustomDBAxisGridEh* g = Grid();
  if (!g) return 64;
  TField* f = const_cast<TColumnEh*>(this)->GetField();
  if (!f) return g->DefaultColWidth();
  // Ten characters at 7 pixels a zero give 10 * 7 + 4 = 74 pixels; SetWidth turns a width back
  // into characters.
  return f->DisplayWidth() * Font()->TextWidth(QStringLiteral("0")) + 4;
}

int TColumnEh::GetWidth() const { return AssignedValues().Contains(cvWidth) ? FWidth : DefaultWidth(); }

bool TColumnEh::IsWidthStored() const { return AssignedValues().Contains(cvWidth) && FWidth != DefaultWidth(); }

void TColumnEh::SetWidth(int Value) {
  TCustomDBGridEh* g = DBGrid();
  bool goOn = true;
  if (SeenPassthrough() && g) {
    TField* f = BoundField();
    if (g->HandleAllocated() && f && g->UpdateFields()) {
      const int zero = std::max(1, Font()->TextWidth(QStringLiteral("0")));
      const int avg = std::max(1, Font()->Metrics().averageCharWidth());
      // The reverse of DefaultWidth, never below one character: 74 pixels with a zero of 7 and an
      // average of 6 give (74 + 3 - 3) / 7 = 10.
      f->SetDisplayWidth(std::max(1, (Value + avg / 2 - 3) / zero));
    }
    // When the layout comes from the dataset, a column without an assigned width does not gain one
    // here.
    goOn = !g->LayoutFromDataset() || AssignedValues().Contains(cvWidth);
  }
  if (goOn) {
    const bool loading = g && g->ComponentState().Contains(csLoading);
    // An unassigned column stays so when given its default width, except while loading; -1 is
    // never stored.
    if ((AssignedValues().Contains(cvWidth) || Value != DefaultWidth() || loading) && Value != -1) {
      FWidth = Value;
      AssignedValuesRef().Include(cvWidth);
      FWidth = AllowableWidth(FWidth);
    }
  }
  if (g) Changed(false);
}

int TColumnEh::AllowableWidth(int TryWidth) const {
  // A limit of zero or less is no limit. With minimum 50 and maximum 40, a try of 60 becomes 40,
  // then 50.
  if (FMaxWidth > 0 && TryWidth > FMaxWidth) TryWidth = FMaxWidth;
  // The minimum is applied last: it wins over a smaller maximum.
  if (FMinWidth > 0 && TryWidth < FMinWidth) TryWidth = FMinWidth;
  return TryWidth;
}

void TColumnEh::SetMaxWidth(int Value) {
  if (FMaxWidth == Value) return;
  FMaxWidth = Value;
  if (FMaxWidth > 0 && Width() > FMaxWidth) SetWidth(FMaxWidth);
}

void TColumnEh::SetMinWidth(int Value) {
  if (FMinWidth == Value) return;
  FMinWidth = Value;
  if (FMinWidth > 0 && Width() < FMinWidth) SetWidth(FMinWidth);
}

void TColumnEh::SetAutoFitColWidth(bool Value) {
  if (FAutoFitColWidth == Value) return;
  FAutoFitColWidth = Value;
  TCustomDBGridEh* g = DBGrid();
  if (g && g->IsAutoFitColWidthsActiveMode() && !g->ComponentState().Contains(csLoading)) SetWidth(FInitWidth);
  Changed(false);
}

int TColumnEh::FullWidth() const {
  TCustomDBGridEh* g = DBGrid();
  int w = Width();
  if (g && g->VisibleColumnCount() > 0 && g->VisibleColumn(0) == this) w += g->ExtraFirstColumnWidth();
  return w;
}

// ---- the grid's side -----------------------------------------------------------------------

bool TCustomDBGridEh::IsAutoFitColWidthsActiveMode() const {
  return FPrivate->FAutoFitColWidths && !ComponentState().Contains(csDesigning);
}

// Turning the mode on at run time saves each width as its column's share, and turning it off gives
// the shares back as widths. When it is turned on during loading, the shares are left alone.
void TCustomDBGridEh::SetAutoFitColWidths(bool Value) {
  if (FPrivate->FAutoFitColWidths == Value) return;
  FPrivate->FAutoFitColWidths = Value;
  if (ComponentState().Contains(csDesigning)) return;
  if (!Value) {
    Columns()->BeginUpdate();
    for (int i = 0; i < Columns()->Count(); ++i) Column(i)->SetWidth(Column(i)->InitWidth());
    Columns()->EndUpdate();
  } else if (!ComponentState().Contains(csLoading)) {
    for (int i = 0; i < Columns()->Count(); ++i) Column(i)->SetInitWidth(Column(i)->Width());
  }
  LayoutChanged();
}

int TCustomDBGridEh::DefaultCalcIndicatorRowNumAreaWidth() {
  int count = 0;
  TDataSet* ds = DataLink()->DataSet();
  if (ds && ds->Active()) count = ds->RecordCount();
  int digits = 1;
  // 1250 records pass through 125 and 12 to 1, which makes four digits; without an active dataset
  // the count is 0 and one digit remains.
  for (int n = count; n >= 10; n /= 10) ++digits;
  TFont f;
  f.Assign(Font());
  f.SetSize(std::max(1, f.Size() - 1));
  int w = f.TextWidth(String(digits, QLatin1Char('0'))) + 2;
  if (!FPrivate->FOptions.Contains(dgIndicator)) w += 2;
  return std::max(11, w);
}

int TCustomDBGridEh::CalcIndicatorColWidth() {
  int w = FPrivate->FOptions.Contains(dgIndicator) ? 11 : 0;
  if (FPrivate->FOptionsEh.Contains(dghShowRecNo) && DataLink()->DataSet())
    w += Center()->CalcIndicatorRowNumAreaWidth(this);
  return w;
}

// Stores the new width, so a second call without a change answers false. The caller runs the
// layout.
bool TCustomDBGridEh::CheckIndicatorColWidthChanged() {
  const int w = CalcIndicatorColWidth();
  if (w == FPrivate->FRecNoTextWidth) return false;
  FPrivate->FRecNoTextWidth = w;
  FPrivate->FSizeChanged = true;
  return true;
}

void TCustomDBGridEh::SetColumnAttributes() {
  TDBGridColumnsEh* cols = Columns();
  for (int i = 0; i < cols->Count(); ++i)
    cols->Items(i)->SetInplaceEditorButtonHeight(cols->Items(i)->CalcInplaceEditorButtonHeight());
  // Without this, each SetColWidths could come back through ColWidthsChanged and be written into
  // the column.
  const TValueRestorer syncing(FPrivate->FSyncing, true);
  // In row-panel mode the one master column has the panel's width.
  for (int c = 0; c < (RowPanelActive() ? 0 : VisibleColumnCount()); ++c) {
    const int raw = DataToRawColumn(c);
    if (raw >= FullColCount()) break;
    const int w = ColWidthToCellWidth(VisibleColumn(c), VisibleColumn(c)->Width());
    if (ColWidths(raw) != w) SetColWidths(raw, w);
  }
  if (FPrivate->FIndicatorOffset > 0) {
    const int w = CalcIndicatorColWidth();
    SetColWidths(0, w);
    FPrivate->FRecNoTextWidth = w;
  }
  if (RowPanelActive() && FPrivate->FIndicatorOffset < FullColCount())
    SetColWidths(FPrivate->FIndicatorOffset, FPrivate->FRowPanelView->MasterCellWidth() +
                                                 (FPrivate->FOptions.Contains(dgColLines) ? GridLineWidth() : 0));
}

namespace {

// A column sized by the user: its own width (or its share, when it fits
// itself), and the auto-fit columns right of it give or take the difference.
void RecalcGridAutoFitRightCols(TCustomDBGridEh& G, int Index) {
  TColumnEh* col = G.VisibleColumn(Index);
  const int cell = G.ColWidths(G.DataToRawColumn(Index));
  const int newW = cell, oldW = col->Width();
  if (col->AutoFitColWidth())
    col->SetInitWidth(oldW > 0 ? WidthMulDiv(cell, col->InitWidth(), oldW) : col->InitWidth());
  else
    col->SetWidth(newW);
  int right = 0;
  for (int c = Index + 1; c < G.VisibleColumnCount(); ++c)
    if (G.VisibleColumn(c)->AutoFitColWidth()) right += G.VisibleColumn(c)->Width();
  if (right <= 0) return;
  for (int c = Index + 1; c < G.VisibleColumnCount(); ++c) {
    TColumnEh* r = G.VisibleColumn(c);
    // Right columns 300 wide in all, with the sized one grown from 100 to 160, have 240 left: a
    // share of 150 becomes (240 * 150 + 150) / 300 = 120. The minimum of 1 also catches a negative
    // rest.
    if (r->AutoFitColWidth()) r->SetInitWidth(std::max(1, WidthMulDiv(right + oldW - newW, r->InitWidth(), right)));
  }
}

}  // namespace

void TCustomDBGridEh::ColWidthsChanged() {
  TCustomDBAxisGridEh::ColWidthsChanged();
  if (FPrivate->FSyncing || FPrivate->FInColWidthsChanged) return;
  const TValueRestorer guard(FPrivate->FInColWidthsChanged, true);
  // The indicator column does not keep a width set from outside: the computed one is put back.
  if (FPrivate->FIndicatorOffset > 0 && ColCount() > 0 && ColWidths(0) != FPrivate->FRecNoTextWidth) {
    const TValueRestorer syncing(FPrivate->FSyncing, true);
    SetColWidths(0, FPrivate->FRecNoTextWidth);
  }
  bool autoFitChanged = false;
  {
    const TValueRestorer syncing(FPrivate->FSyncing, true);
    // The row panel's master column is no column's own width.
    for (int c = 0; c < (RowPanelActive() ? 0 : VisibleColumnCount()); ++c) {
      const int raw = DataToRawColumn(c);
      if (raw >= FullColCount()) break;
      TColumnEh* col = VisibleColumn(c);
      const int cell = ColWidths(raw);
      const int allowed = col->AllowableWidth(cell);
      if (allowed != cell) SetColWidths(raw, allowed);
      if (!IsAutoFitColWidthsActiveMode()) {
        if (col->Width() != allowed) col->SetWidth(allowed);
        continue;
      }
      if (allowed == col->Width()) continue;
      autoFitChanged = true;
      if (FPrivate->FOptionsEh.Contains(dghResizeWholeRightPart)) {
        RecalcGridAutoFitRightCols(*this, c);
      } else if (col->AutoFitColWidth()) {
        const int oldInit = col->InitWidth();
        // A share computed against a zero width keeps the share.
        const int newInit = col->Width() > 0 ? WidthMulDiv(oldInit, allowed, col->Width()) : oldInit;
        // A share of 100 at width 120, sized to 150, becomes (100 * 150 + 60) / 120 = 125.
        col->SetInitWidth(std::max(0, newInit));
        // The next column gives up what this one gained, so the two shares keep their sum unless
        // one is cut at zero.
        if (c + 1 < VisibleColumnCount()) {
          TColumnEh* next = VisibleColumn(c + 1);
          next->SetInitWidth(std::max(0, next->InitWidth() - (newInit - oldInit)));
        }
      } else {
        col->SetWidth(allowed);
      }
    }
  }
  // FSyncing is released by now, but FInColWidthsChanged still holds, so width changes made by
  // this layout do not enter here again.
  if (autoFitChanged) LayoutChanged();
  InvalidateEditor();
  if (OnColWidthsChanged) OnColWidthsChanged(this);
}
