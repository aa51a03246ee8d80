#include "grid/DBGridEh.h"

#include "dbcontrols/LookupData.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEhDataGroups.h"
#include "grid/DBGridEhFiltersView.h"
#include "grid/DBGridEhGroupRows.h"
#include "grid/DBGridEhIncSearch.h"
#include "grid/DBGridEhKeptPosition.h"
#include "grid/DBGridEhLoadingMode.h"
#include "grid/DBGridEhMemTableMode.h"
#include "grid/DBGridEhMouseState.h"
#include "grid/DBGridEhMultiTitle.h"
#include "grid/DBGridEhNavigatorPanel.h"
#include "grid/DBGridEhPaintState.h"
#include "grid/DBGridEhRowDetail.h"
#include "grid/DBGridEhRowMoving.h"
#include "grid/DBGridEhRowPanelView.h"
#include "grid/DBGridEhSearchState.h"
#include "grid/DBGridEhSelectionModel.h"
#include "grid/DBGridEhToolTips.h"
#include "grid/DBGridInplaceEdit.h"
#include "grid/GridHighlightSubstrs.h"
#include "grid/GridRowPanel.h"
#include "grid/RowDetailPanel.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"

#include <algorithm>
#include <utility>

TRect OverturnUpRect(const TRect& ARect) {
  TRect r = ARect;
  r.Right = ARect.Left + (ARect.Bottom - ARect.Top);
  r.Bottom = ARect.Top + (ARect.Right - ARect.Left);
  return r;
}

// ---- construction --------------------------------------------------------------------------

TCustomDBGridEh::TCustomDBGridEh(TComponent* AOwner)
    : TCustomDBAxisGridEh(AOwner),
      FGroupRows(std::make_unique<TDBGridGroupRowsEh>(*this, static_cast<IDBGridGroupRowsHostEh&>(*this))),
      FRowPanelView(std::make_unique<TDBGridRowPanelViewEh>(*this, static_cast<IDBGridRowPanelHostEh&>(*this))),
      FSearchState(std::make_unique<TDBGridSearchStateEh>(*this)),
      FMemTableMode(std::make_unique<TDBGridMemTableModeEh>(*this, static_cast<IDBGridMemTableModeHostEh&>(*this))),
      FToolTips(std::make_unique<TDBGridToolTipsEh>(*this, static_cast<IDBGridToolTipsHostEh&>(*this))),
      FRowDetail(std::make_unique<TDBGridRowDetailEh>(*this, static_cast<IDBGridRowDetailHostEh&>(*this))),
      FFiltersView(std::make_unique<TDBGridFiltersViewEh>(*this, static_cast<IDBGridFiltersHostEh&>(*this))),
      FLoadingMode(std::make_unique<TDBGridLoadingModeEh>(*this, static_cast<IDBGridLoadingModeHostEh&>(*this))),
      FIncSearch(std::make_unique<TDBGridIncSearchEh>(*this)),
      FMouseState(std::make_unique<TDBGridMouseStateEh>(*this, static_cast<IDBGridMouseStateHostEh&>(*this))),
      FSelectionModel(std::make_unique<TDBGridSelectionModelEh>(this, static_cast<IDBGridSelectionHostEh&>(*this))),
      FMultiTitle(std::make_unique<TDBGridMultiTitleEh>(*this, static_cast<IDBGridMultiTitleHostEh&>(*this))),
      FPaintState(std::make_unique<TDBGridPaintStateEh>(*this)) {
  FSumList = std::make_unique<TDBGridEhSumList>(this);
  FSumList->SumListChanged = [this](TObject* Sender) { SumListChanged(Sender); };
  FSumList->OnRecalcAll = [this](TObject* Sender) { SumListRecalcAll(Sender); };
  FSumList->OnAfterRecalcAll = [this](TObject* Sender) { SumListAfterRecalcAll(Sender); };
  FStyle = DBGridEhDefaultStyle();
  FStyle->AddChangeNotification(this);
  FTitleParams = std::make_unique<TDBGridTitleParamsEh>(this);
  FIndicatorParams = std::make_unique<TDBGridIndicatorParamsEh>(this);
  FFooterParams = std::make_unique<TDBGridFooterParamsEh>(this);
  FTreeViewParams = std::make_unique<TGridTreeViewParamsEh>(this);
  FSearchPanel = std::make_unique<TDBGridSearchPanelEh>(this);
  FEmptyDataInfo = std::make_unique<TGridEmptyDataInfoEh>(this);
  FPopupMenuParams = std::make_unique<TDBGridEhPopupMenuParams>(this);
  FIndicatorTitle = std::make_unique<TDBGridEhIndicatorTitle>(this);
  FKeptPosition = std::make_unique<TDBGridKeptPositionEh>();
  FRowDetail->MakePanel();
  // The line parameters and the background of the data grid's kind.
  RecreateLookObjects();
  ResetOptions(FOptions);
  FStdDefaultRowHeight = FDataRowHeight = CalcStdDefaultRowHeight();
  FTitleRowHeight = GetAutoTitleHeight();
}

void TCustomDBGridEh::SetDataGrouping(TDBGridEhDataGroupsEh* Value) { FGroupRows->DataGrouping()->Assign(Value); }

TCustomDBGridEh::~TCustomDBGridEh() {
  ForgetHighlightSubstrs(this);
  // The dataset gets its own record filter back while the grid is whole.
  ReturnSearchPanelFilter();
  // The search panel goes while the grid is whole; the navigator lets go
  // of it first.
  if (TDBGridSearchPanelControlEh* c = FSearchState->TakePanelControl()) {
    TDBGridEhScrollBarPanelControl* p = NavigatorScrollBarPanel();
    if (p && p->ExtraPanel() && p->ExtraPanel()->SearchPanelControl() == c)
      p->ExtraPanel()->SetSearchPanelControl(nullptr);
    delete c;
  }
  LeaveIMemTable();
  Destroying();
  // The filter editor goes with the grid: nothing it holds is read now.
  FFiltersView->GridGoing();
  if (FStyle) FStyle->RemoveChangeNotification(this);
  if (FCenter) FCenter->RemoveChangeNotification(this);
  FSortMarkedColumns.clear();
  // The dataset's events go back before the columns (and their footers) go.
  FSumList->SetDataSet(nullptr);
}

std::unique_ptr<TGridAxisBarsEh> TCustomDBGridEh::CreateAxisBars() { return std::make_unique<TDBGridColumnsEh>(this); }

std::unique_ptr<TAxisBarDefValuesEh> TCustomDBGridEh::CreateAxisBarDefValues() {
  return std::make_unique<TColumnDefValuesEh>(this);
}

std::unique_ptr<TGridLineColorsEh> TCustomDBGridEh::CreateGridLineColors() {
  return std::make_unique<TDBGridLineParamsEh>(this);
}

std::unique_ptr<TGridBackgroundDataEh> TCustomDBGridEh::CreateBackgroundData() {
  return std::make_unique<TDBGridBackgroundDataEh>(this);
}

TDBGridLineParamsEh* TCustomDBGridEh::GridLineParams() const {
  return static_cast<TDBGridLineParamsEh*>(GridLineColors());
}

TDataSet* TCustomDBGridEh::LinkDataSet() const { return DataLink()->DataSet(); }

void TCustomDBGridEh::RunSyncing(const std::function<void()>& Step) {
  const TValueRestorer syncing(FSyncing, true);
  Step();
}

TColumnEh* TCustomDBGridEh::VisibleColumn(int DataCol) const {
  if (DataCol < 0 || DataCol >= VisibleAxisBars()->Count()) return nullptr;
  return static_cast<TColumnEh*>(VisibleAxisBars()->GetAxisBar(DataCol));
}

void TCustomDBGridEh::SetTitleFont(TFont* Value) {
  TitleParams()->SetFont(Value);
  if (FOptions.Contains(dgTitles)) LayoutChanged();
}

// ---- look and behaviour objects ------------------------------------------------------------

void TCustomDBGridEh::SetStyle(TDBGridEhStyle* Value) {
  // Nil falls back to the module's default style.
  if (!Value) Value = DBGridEhDefaultStyle();
  if (FStyle == Value) return;
  if (FStyle) FStyle->RemoveChangeNotification(this);
  FStyle = Value;
  if (FStyle) FStyle->AddChangeNotification(this);
  Invalidate();
}

void TCustomDBGridEh::SetCenter(TDBGridEhCenter* Value) {
  if (FCenter == Value) return;
  if (FCenter) FCenter->RemoveChangeNotification(this);
  FCenter = Value;
  if (FCenter) FCenter->AddChangeNotification(this);
}

void TCustomDBGridEh::StyleEhChanged() {
  TCustomDBAxisGridEh::StyleEhChanged();
  Invalidate();
}

TSortMarkerStyleEh TCustomDBGridEh::StyleSortMarkerStyle() {
  return FStyle ? FStyle->SortMarkerStyle() : smstDefaultEh;
}

TSortMarkerStyleEh TCustomDBGridEh::GetSortMarkerStyle() { return TitleParams()->SortMarkerStyle(); }

bool TCustomDBGridEh::StyleGradientEnabledInClassicTheme() { return FStyle && FStyle->GradientEnabledInClassicTheme(); }

TTreeViewGlyphStyleEh TCustomDBGridEh::StyleActualTreeGlyphStyle() {
  return FStyle ? FStyle->GetActualTreeGlyphStyle() : tvgsClassicEh;
}

// ---- options -------------------------------------------------------------------------------

namespace {

// goColSizingEh and goColMovingEh follow dghColumnResize and dghColumnMove.
void ApplyGridColumnResizeOptions(TCustomDBGridEh& G, TDBGridEhOptions OptionsEh) {
  TGridOptionsEh o = G.TCustomGridEh::Options();
  if (OptionsEh.Contains(dghColumnResize))
    o.Include(goColSizingEh);
  else
    o.Exclude(goColSizingEh);
  if (OptionsEh.Contains(dghColumnMove))
    o.Include(goColMovingEh);
  else
    o.Exclude(goColMovingEh);
  G.TCustomGridEh::SetOptions(o);
}

}  // namespace

void TCustomDBGridEh::UpdateColumnResizeOptions(TDBGridOptions& NewOptions, TDBGridEhOptions& NewOptionsEh) {
  const TDBGridEhOptions both{dghColumnResize, dghColumnMove};
  auto holdsBoth = [](TDBGridEhOptions o) { return o.Contains(dghColumnResize) && o.Contains(dghColumnMove); };
  if (NewOptions.Contains(dgColumnResize) && !FOptions.Contains(dgColumnResize)) {
    FOptionsEh += both;
  } else if (!NewOptions.Contains(dgColumnResize) && FOptions.Contains(dgColumnResize)) {
    FOptionsEh -= both;
  } else if (holdsBoth(NewOptionsEh) && !holdsBoth(FOptionsEh)) {
    FOptions.Include(dgColumnResize);
  } else if (!holdsBoth(NewOptionsEh) && holdsBoth(FOptionsEh)) {
    FOptions.Exclude(dgColumnResize);
  }
  if (NewOptions == FOptions && NewOptions.Contains(dgColumnResize) && NewOptionsEh == FOptionsEh) {
    FOptionsEh += both;
    NewOptionsEh += both;
  }
  ApplyGridColumnResizeOptions(*this, NewOptionsEh);
}

void TCustomDBGridEh::ResetOptions(TDBGridOptions Value) {
  const bool boundaries = GridLineParams() && GridLineParams()->GridBoundaries();
  TGridOptionsEh o{goThumbTrackingEh, goFixedVertLineEh, goFixedHorzLineEh, goVertLineEh, goHorzLineEh};
  if (Value.Contains(dgRowLines) || boundaries) o.Include(goContraHorzBoundaryLineEh);
  if (Value.Contains(dgColLines) || boundaries) o.Include(goContraVertBoundaryLineEh);
  if (FRowSizingAllowed) o.Include(goRowSizingEh);
  if (FOptionsEh.Contains(dghExtendVertLines)) o.Include(goExtendVertLinesEh);
  if (Value.Contains(dgTabs)) o.Include(goTabsEh);
  if (Value.Contains(dgRowSelect)) {
    o.Include(goRowSelectEh);
    Value.Exclude(dgEditing);
    Value.Exclude(dgAlwaysShowEditor);
  }
  if (Value.Contains(dgEditing)) o.Include(goEditingEh);
  if (Value.Contains(dgAlwaysShowEditor)) o.Include(goAlwaysShowEditorEh);
  // Column sizing and moving are the coupling's.
  const TGridOptionsEh current = TCustomGridEh::Options();
  if (current.Contains(goColSizingEh)) o.Include(goColSizingEh);
  if (current.Contains(goColMovingEh)) o.Include(goColMovingEh);
  TCustomGridEh::SetOptions(o);

  const TDBGridOptions before = FOptions;
  if (before.Contains(dgMultiSelect) && !Value.Contains(dgMultiSelect)) Invalidate();
  if (!ComponentState().Contains(csLoading)) {
    TDBGridEhOptions eh = FOptionsEh;
    UpdateColumnResizeOptions(Value, eh);
    // The base grid follows the pair as the coupling left it.
    ApplyGridColumnResizeOptions(*this, FOptionsEh);
  }
  const TDBGridOptions afterCoupling = FOptions;
  FOptions = Value;
  if (Value.Contains(dgIndicator))
    FIndicatorOptions.Include(gioShowRowIndicatorEh);
  else
    FIndicatorOptions.Exclude(gioShowRowIndicatorEh);
  bool layout = false;
  for (TDBGridOption opt : {dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColLines, dgRowLines, dgRowSelect,
                            dgAlwaysShowSelection})
    if (before.Contains(opt) != Value.Contains(opt)) layout = true;
  if (layout || afterCoupling.Contains(dgRowLines) != Value.Contains(dgRowLines)) LayoutChanged();
  if (InplaceEditorVisible()) InvalidateEditor();
}

void TCustomDBGridEh::SetOptionsEh(TDBGridEhOptions Value) {
  if (FOptionsEh == Value) return;
  if (FOptionsEh.Contains(dghMultiSortMarking) && !Value.Contains(dghMultiSortMarking)) {
    std::vector<TColumnEh*> marked = FSortMarkedColumns;
    for (int i = int(marked.size()) - 1; i >= 1; --i) marked[i]->Title()->SetSortMarker(smNoneEh);
  }
  const bool loading = ComponentState().Contains(csLoading);
  if (!loading) {
    TDBGridOptions o = FOptions;
    UpdateColumnResizeOptions(o, Value);
  }
  const TDBGridEhOptions before = FOptionsEh;
  FOptionsEh = Value;
  if (Value.Contains(dghShowRecNo))
    FIndicatorOptions.Include(gioShowRecNoEh);
  else
    FIndicatorOptions.Exclude(gioShowRecNoEh);
  if (TDBGridLineParamsEh* lines = GridLineParams()) {
    const bool was = before.Contains(dghExtendVertLines), now = Value.Contains(dghExtendVertLines);
    if (!loading && !was && now && lines->VertEmptySpaceStyle() == dessNonEh)
      lines->SetVertEmptySpaceStyle(dessGradiendEh);
    else if (was && !now && lines->VertEmptySpaceStyle() != dessNonEh)
      lines->SetVertEmptySpaceStyle(dessNonEh);
  }
  ResetOptions(FOptions);
  LayoutChanged();
}

void TCustomDBGridEh::SetIndicatorOptions(TDBGridEhIndicatorOptions Value) {
  if (FIndicatorOptions == Value) return;
  FIndicatorOptions = Value;
  if (Value.Contains(gioShowRowIndicatorEh))
    FOptions.Include(dgIndicator);
  else
    FOptions.Exclude(dgIndicator);
  if (Value.Contains(gioShowRecNoEh))
    FOptionsEh.Include(dghShowRecNo);
  else
    FOptionsEh.Exclude(dghShowRecNo);
  CheckIndicatorColWidthChanged();
  LayoutChanged();
}

void TCustomDBGridEh::SetRowSizingAllowed(bool Value) {
  if (FRowSizingAllowed == Value) return;
  FRowSizingAllowed = Value;
  TGridOptionsEh o = TCustomGridEh::Options();
  if (Value)
    o.Include(goRowSizingEh);
  else
    o.Exclude(goRowSizingEh);
  TCustomGridEh::SetOptions(o);
}

void TCustomDBGridEh::SetExtendVertLinesOption(bool Value) {
  if (Value)
    FOptionsEh.Include(dghExtendVertLines);
  else
    FOptionsEh.Exclude(dghExtendVertLines);
}

void TCustomDBGridEh::SetSearchEditorMode(bool Value) {
  if (FSearchState->EditorMode() == Value) return;
  FSearchState->SetEditorMode(Value);
  SearchPanel()->SetInternalActive(Value);
  if (SearchPanel()->Active()) SearchPanel()->SetFoundColumnIndex(GetSelectedIndex());
}

bool TCustomDBGridEh::LocateText(const String& FieldName, const String& Text, TLocateTextOptionsEh Options,
                                 TLocateTextDirectionEh Direction, TLocateTextMatchingEh Matching,
                                 TLocateTextTreeFindRangeEh TreeFindRange, unsigned TimeOut) {
  // The hourglass while the records are walked (nested calls keep it).
  StartWait();
  const auto wait = ScopeExit([] { StopWait(); });
  return Center()->LocateText(this, FieldName, Text, Options, Direction, Matching, TreeFindRange, TimeOut);
}

// ---- editing answers -----------------------------------------------------------------------

bool TCustomDBGridEh::CanEditModifyColumn(int Index) {
  TColumnEh* c = Index >= 0 && Index < Columns()->Count() ? Column(Index) : nullptr;
  return c && c->CanModify(false) && FOptions.Contains(dgEditing);
}

bool TCustomDBGridEh::CanEditorMode() { return FOptions.Contains(dgAlwaysShowEditor) && !FFiltersView->EditMode(); }

bool TCustomDBGridEh::CanEditModify() {
  TColumnEh* c = VisibleColumn(RawToDataColumn(Col()));
  if ((c && c->GetBarType() == ctCheckboxes) || FIncSearch->Searching()) return false;
  return CanEditModifyText();
}

bool TCustomDBGridEh::CanEditShow() {
  if (!TCustomDBAxisGridEh::CanEditShow()) return false;
  if (FSelectionModel->SelectionType() != gstNon && FOptionsEh.Contains(dghClearSelection) &&
      FSelectionModel->Allows(gstRectangle))
    return false;
  if (FIncSearch->Searching()) return false;
  TColumnEh* c = VisibleColumn(RawToDataColumn(Col()));
  return !c || c->GetBarType() != ctCheckboxes;
}

bool TCustomDBGridEh::AcquireFocus() {
  if (Focused()) return true;
  return TCustomDBAxisGridEh::AcquireFocus() || (FSearchState->EditorMode() && SearchPanelEditorFocused());
}

void TCustomDBGridEh::GetCellParams(TAxisBarEh* Column, TFont* AFont, TColor& Background, TGridDrawState State) {
  if (OnGetCellParams) OnGetCellParams(this, static_cast<TColumnEh*>(Column), AFont, Background, State);
}

bool TCustomDBGridEh::IsSelectionActive() { return Focused() || TCustomDBAxisGridEh::IsSelectionActive(); }

bool TCustomDBGridEh::DataCellMultiSelected(int DataCol) {
  if (FSelectionModel->SelectionType() == gstNon || !DataLink()->Active()) return false;
  TDataSet* ds = LinkDataSet();
  TColumnEh* column = VisibleColumn(DataCol);
  return ds && column && FSelectionModel->Selection()->DataCellSelected(column->Index(), ds->Bookmark());
}

bool TCustomDBGridEh::HighlightDataCellColor(const TGridCoord& DataCell, const String& Value, TGridDrawState AState,
                                             TColor& AColor, TFont* AFont) {
  // The record of the cell is the active one while it is drawn.
  const bool multiSelected = DataCellMultiSelected(DataCell.X);
  if (!FStyle) return DefaultHighlightDataCellColor(DataCell, AState, multiSelected, AColor, AFont);
  return FStyle->HighlightDataCellColor(this, DataToRawColumn(DataCell.X), DataCell.Y + FTitleOffset, DataCell.X,
                                        DataCell.Y, Value, AState, multiSelected, AColor, AFont);
}

// ---- columns -------------------------------------------------------------------------------

int TCustomDBGridEh::GetSelectedIndex() {
  if (RowPanelActive()) {
    TColumnEh* c = InRowPanelColumn();
    return c && c->Visible() ? c->Index() : -1;
  }
  TColumnEh* c = VisibleColumn(RawToDataColumn(Col()));
  return c ? c->Index() : -1;
}

void TCustomDBGridEh::SetSelectedIndex(int Value) { MoveCol(Value, 0, false); }

void TCustomDBGridEh::SetSortMarkedColumns() {
  // In sort-index order; stored indexes with gaps or repeats are numbered
  // 1..n again, so that the sorters never meet an empty position.
  std::vector<TColumnEh*> marked;
  for (int i = 0; i < Columns()->Count(); ++i)
    if (Column(i)->Title()->SortMarker() != smNoneEh && Column(i)->Title()->SortIndex() > 0)
      marked.push_back(Column(i));
  std::stable_sort(marked.begin(), marked.end(),
                   [](TColumnEh* a, TColumnEh* b) { return a->Title()->SortIndex() < b->Title()->SortIndex(); });
  for (int k = 0; k < int(marked.size()); ++k)
    marked[k]->Title()->SetSortStateQuietly(marked[k]->Title()->SortMarker(), k + 1);
  FSortMarkedColumns = marked;
}

void TCustomDBGridEh::ColumnMoved(int FromIndex, int ToIndex) {
  TCustomDBAxisGridEh::ColumnMoved(FromIndex, ToIndex);
  TColumnEh* from = VisibleColumn(RawToDataColumn(FromIndex));
  TColumnEh* to = VisibleColumn(RawToDataColumn(ToIndex));
  if (!from || !to) return;
  const int fromIndex = from->Index(), toIndex = to->Index();
  from->SetIndex(toIndex);
  if (OnColumnMoved) OnColumnMoved(this, fromIndex, toIndex);
}

bool TCustomDBGridEh::CheckBeginColumnDrag(int& Origin, int& Destination, TPoint MousePt) {
  // A press on a title waits: a click sorts, a drag moves (MouseMove).
  return FMouseState->ColDragAllowed() && Origin >= FIndicatorOffset;
}

bool TCustomDBGridEh::EndColumnDrag(int& Origin, int& Destination, TPoint MousePt) {
  TCustomDBAxisGridEh::EndColumnDrag(Origin, Destination, MousePt);
  Destination = std::max(Destination, FIndicatorOffset);
  return true;
}

// ---- one-line events -----------------------------------------------------------------------

void TCustomDBGridEh::CellClick(TColumnEh* Column) {
  if (OnCellClick) OnCellClick(Column);
}

void TCustomDBGridEh::ColEnter() {
  if (OnColEnter) OnColEnter(this);
}

void TCustomDBGridEh::ColExit() {
  if (OnColExit) OnColExit(this);
}

void TCustomDBGridEh::TitleClick(TColumnEh* Column) {
  if (OnTitleClick) OnTitleClick(Column);
}

void TCustomDBGridEh::DoTitleClick(int ACol, TColumnEh* AColumn) {
  if (OnTitleBtnClick) OnTitleBtnClick(this, ACol, AColumn);
}

void TCustomDBGridEh::CheckTitleButton(int ACol, bool& Enabled) {
  if (ACol < 0 || ACol >= Columns()->Count()) {
    Enabled = false;
    return;
  }
  if (OnCheckButton) OnCheckButton(this, ACol, Column(ACol), Enabled);
}

// ---- sorting -------------------------------------------------------------------------------

void TCustomDBGridEh::DoSortMarkingChanged() {
  if (!FOptionsEh.Contains(dghAutoSortMarking)) return;
  if (OnSortMarkingChanged)
    OnSortMarkingChanged(this);
  else
    DefaultApplySorting();
}

bool TCustomDBGridEh::RequireExternalSorting() {
  for (TColumnEh* c : FSortMarkedColumns) {
    if (!c) continue;
    TDBLookupDataEh* lookup = c->LookupParams();
    if (lookup->LookupIsSetUp() && lookup->LookupActive()) return true;
    if (c->GetBarType() == ctKeyPickList) return true;
  }
  return false;
}

void TCustomDBGridEh::GetSortValue(Variant& VarValue, int Index) {
  if (Index < 0 || Index >= int(FSortMarkedColumns.size())) ListIndexError(Index);
  VarValue = FSortMarkedColumns[size_t(Index)]->EditValue();
}

void TCustomDBGridEh::DefaultApplySorting() { Center()->ApplySorting(this, this); }

void TCustomDBGridEh::DefaultApplyFilter() { Center()->DefaultApplyFilter(this); }

void TCustomDBGridEh::ApplyFilter() { Center()->ApplyFilter(this, this); }

// ---- filters and the dataset features ------------------------------------------------------

TSTFilterDefaultOperatorEh TCustomDBGridEh::GetSTFilterDefaultOperator(TBaseColumnEh* Column,
                                                                       const TSTFilterExpressionEh& Expression) {
  const TSTFilterDefaultOperatorEh plain = ISTFilterGridEh::GetSTFilterDefaultOperator(Column, Expression);
  if (plain != fdoAuto) return plain;
  return Center()->GetSTFilterDefaultOperator(this, dynamic_cast<TColumnEh*>(Column), Expression.ExpressionType);
}

void TCustomDBGridEh::GetDataSetFeaturesState(TDBGridFeaturesStateEh& State) const {
  State.DataSet = LinkDataSet();
  State.FilterLocal = FFiltersView->Settings()->Local();
  State.SortLocal = SortLocal();
  AddColumnFiltersToFeaturesState(Columns(), State);
  // In marking order; a column whose marker has gone is left out, so the
  // list never has a gap.
  for (TColumnEh* c : FSortMarkedColumns) {
    const TSortMarkerEh marker = c->Title()->SortMarker();
    if (marker == smNoneEh) continue;
    const bool descending =
        Center()->GetSortOrderForSortMarker(const_cast<TCustomDBGridEh*>(this), c, marker) == soDescEh;
    State.SortMarkedColumns.push_back({c->FieldName(), descending});
  }
}

// ---- layout --------------------------------------------------------------------------------

void TCustomDBGridEh::SetFooterRowCount(int Value) {
  if (Value < 0 || FFooterRowCount == Value) return;
  FFooterRowCount = Value;
  LayoutChanged();
}

void TCustomDBGridEh::SyncCurrentRow() {
  TAxisGridDataLinkEh* link = DataLink();
  if (!link->Active()) return;
  const int target = FTitleOffset + std::max(0, CurrentDataRowNum());
  if (target == Row() || target >= RowCount()) return;
  const TValueRestorer syncing(FSyncing, true);
  MoveColRow(std::clamp(Col(), FIndicatorOffset, std::max(FIndicatorOffset, ColCount() - 1)), target, false, false);
}

void TCustomDBGridEh::SetDataSource(TDataSource* Value) {
  if (Value == DataSource()) return;
  TCustomDBAxisGridEh::SetDataSource(Value);
  // From one open dataset to another the link stays active.
  CheckIMemTable();
  FSumList->SetDataSet(LinkDataSet());
  CheckReturnSearchPanelFilter();
}

void TCustomDBGridEh::DataChanged() {
  CheckReturnSearchPanelFilter();
  CheckRowDetailPanelRecord();
  // A dataset put in place of an open one leaves the link active.
  CheckIMemTable();
  // While designed, the sum list leaves the dataset's events alone: the grid
  // counts again itself.
  if (ComponentState().Contains(csDesigning) && FSumList->Active() && !FSumListRecalcing) {
    const TValueRestorer recalcing(FSumListRecalcing, true);
    FSumList->RecalcAll();
  }
  if (!HandleAllocated()) return;
  if (CheckIndicatorColWidthChanged()) {
    LayoutChanged();
  } else {
    UpdateRowCount();
  }
  InvalidateEditor();
  Invalidate();
}

void TCustomDBGridEh::UpdateActive() { SyncCurrentRow(); }

void TCustomDBGridEh::Resize() {
  TCustomDBAxisGridEh::Resize();
  if (IsAutoFitColWidthsActiveMode())
    LayoutChanged();
  else
    UpdateRowCount();
  if (RowDetailPanelVisible()) UpdateRowDetailPanel();
}

void TCustomDBGridEh::GetChildren(const TGetChildProc& Proc, TComponent*) {
  if (TRowDetailPanelControlEh* panel = FRowDetail->Control()) Proc(panel);
}

void TCustomDBGridEh::ReadState(TReader* Reader) {
  auto findClass = std::move(Reader->OnFindComponentClass);
  auto create = std::move(Reader->OnCreateComponent);
  const auto restore = ScopeExit([&] {
    Reader->OnFindComponentClass = std::move(findClass);
    Reader->OnCreateComponent = std::move(create);
  });
  Reader->OnFindComponentClass = [&](TReader* R, const String& ClassName, TClass& ComponentClass) {
    if (findClass) findClass(R, ClassName, ComponentClass);
    if (!ComponentClass && ClassName == TRowDetailPanelControlEh::StaticClass()->ClassName())
      ComponentClass = TRowDetailPanelControlEh::StaticClass();
  };
  Reader->OnCreateComponent = [&](TReader* R, TClass ComponentClass, TComponent*& Component) {
    if (ComponentClass && ComponentClass->InheritsFrom(TRowDetailPanelControlEh::StaticClass()) &&
        FRowDetail->Control()) {
      Component = FRowDetail->Control();
      return;
    }
    if (create) create(R, ComponentClass, Component);
  };
  TCustomDBAxisGridEh::ReadState(Reader);
}

void TCustomDBGridEh::CreateWnd() {
  TCustomDBAxisGridEh::CreateWnd();
  GroupPanelVisibleChanged();
}

void TCustomDBGridEh::CMFontChanged(TMessage& Message) {
  {
    const TValueRestorer title(FSelfChangingTitleFont, true);
    const TValueRestorer footer(FSelfChangingFooterFont, true);
    TitleParams()->RefreshDefaultFont();
    FooterParams()->RefreshDefaultFont();
    EmptyDataInfo()->RefreshDefaultFont();
  }
  TCustomDBAxisGridEh::CMFontChanged(Message);
  LayoutChanged();
}

bool TCustomDBGridEh::SelectCell(int ACol, int ARow) {
  TAxisGridDataLinkEh* link = DataLink();
  if (FSyncing) return true;
  if (ACol < FIndicatorOffset) return false;
  const int oldSelected = GetSelectedIndex();
  if (!link->Active() || ARow < FTitleOffset || ARow >= RowCount()) return true;
  if (DataGroupsActive()) return GroupRowSelectCell(ACol, ARow);
  const int delta = ARow - FTitleOffset - CurrentDataRowNum();
  if (delta == 0) {
    if (oldSelected != -1 && RawToDataColumn(ACol) != RawToDataColumn(Col())) {
      ColExit();
      FLastSelectedIndex = oldSelected;
    }
    return true;
  }
  if (MemTableSupport()) {
    // The view row is the record number: the cursor goes straight there.
    TDataSet* ds = LinkDataSet();
    if (ARow - FTitleOffset < FIntMemTable->GetViewRecordCount()) ds->SetRecNo(ARow - FTitleOffset + 1);
  } else {
    link->MoveBy(delta);
  }
  const TValueRestorer syncing(FSyncing, true);
  MoveColRow(ACol, std::clamp(FTitleOffset + CurrentDataRowNum(), FTitleOffset, RowCount() - 1), true, false);
  return false;
}

RTL_CLASS_IMPL(TCustomDBGridEh)
RTL_CLASS_IMPL(TDBGridEh)
