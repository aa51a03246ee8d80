/*
 * Holds the main body of the data grid: it builds and tears down the helper objects, turns option
 * sets into base-grid flags, answers questions about editing, focus and selection, and follows the
 * dataset. Much of the state sits in FPrivate, and the accessors hand out its values and helpers.
 * Dataset changes enter through DataChanged and UpdateActive, while cell moves go the other way
 * through SelectCell; FSyncing marks moves the grid makes itself, so that they do not move the
 * dataset again. Sorting, filtering and text search are passed on to Center().
 */
#include "grid/DBGridEhPrivate.h"

#include "dbcontrols/LookupData.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEhCenter.h"
#include "grid/DBGridEhDataGroups.h"
#include "grid/DBGridEhFiltersView.h"
#include "grid/DBGridEhGroupRows.h"
#include "grid/DBGridEhIncSearch.h"
#include "grid/DBGridEhKeptPosition.h"
#include "grid/DBGridEhMenuParams.h"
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
#include "grid/DBGridEhStyle.h"
#include "grid/DBGridEhSumList.h"
#include "grid/DBGridEhToolTips.h"
#include "grid/DBGridInplaceEdit.h"
#include "grid/DBGridParams.h"
#include "grid/GridHighlightSubstrs.h"
#include "grid/GridRowPanel.h"
#include "grid/InplaceFilterEdit.h"
#include "grid/RowDetailPanel.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"

#include <algorithm>
#include <utility>

// Swaps width and height around the top left corner, which stays put. A rectangle from (10, 20) to
// (110, 50), 100 by 30, becomes (10, 20) to (40, 120).
TRect OverturnUpRect(const TRect& ARect) {
  TRect r = ARect;
  r.Right = ARect.Left + (ARect.Bottom - ARect.Top);
  r.Bottom = ARect.Top + (ARect.Right - ARect.Left);
  return r;
}

// ---- construction --------------------------------------------------------------------------

TCustomDBGridEh::TCustomDBGridEh(TComponent* AOwner)
    : TCustomDBAxisGridEh(AOwner), FPrivate(std::make_unique<TPrivate>(*this)) {
  FPrivate->FSumList = std::make_unique<TDBGridEhSumList>(this);
  FPrivate->FSumList->SumListChanged = [this](TObject* Sender) { SumListChanged(Sender); };
  FPrivate->FSumList->OnRecalcAll = [this](TObject* Sender) { SumListRecalcAll(Sender); };
  FPrivate->FSumList->OnAfterRecalcAll = [this](TObject* Sender) { SumListAfterRecalcAll(Sender); };
  FPrivate->FStyle = DBGridEhDefaultStyle();
  // The style object is not owned by the grid. The grid registers with it here and has to
  // unregister, in SetStyle or in the destructor.
  FPrivate->FStyle->AddChangeNotification(this);
  FTitleParams = std::make_unique<TDBGridTitleParamsEh>(this);
  FIndicatorParams = std::make_unique<TDBGridIndicatorParamsEh>(this);
  FFooterParams = std::make_unique<TDBGridFooterParamsEh>(this);
  FTreeViewParams = std::make_unique<TGridTreeViewParamsEh>(this);
  FSearchPanel = std::make_unique<TDBGridSearchPanelEh>(this);
  FEmptyDataInfo = std::make_unique<TGridEmptyDataInfoEh>(this);
  FPopupMenuParams = std::make_unique<TDBGridEhPopupMenuParams>(this);
  FIndicatorTitle = std::make_unique<TDBGridEhIndicatorTitle>(this);
  FPrivate->FKeptPosition = std::make_unique<TDBGridKeptPositionEh>();
  FPrivate->FRowDetail->MakePanel();
  // The line parameters and the background of the data grid's kind.
  RecreateLookObjects();
  // Passing the stored options back brings the base grid's flags in line with them. It comes after
  // the look objects are made, since ResetOptions reads GridBoundaries() from the line parameters.
  ResetOptions(FPrivate->FOptions);
  FPrivate->FStdDefaultRowHeight = FPrivate->FDataRowHeight = CalcStdDefaultRowHeight();
  FPrivate->FTitleRowHeight = GetAutoTitleHeight();
}

void TCustomDBGridEh::SetDataGrouping(TDBGridEhDataGroupsEh* Value) {
  FPrivate->FGroupRows->DataGrouping()->Assign(Value);
}

// The order matters: what needs a complete grid runs first, then Destroying() marks the component,
// then the notifications and the dataset's events are undone. Members are destroyed after this
// body, so the list of column pointers is emptied here.
TCustomDBGridEh::~TCustomDBGridEh() {
  ForgetHighlightSubstrs(this);
  // The dataset gets its own record filter back while the grid is whole.
  ReturnSearchPanelFilter();
  // The search panel goes while the grid is whole; the navigator lets go
  // of it first.
  if (TDBGridSearchPanelControlEh* c = FPrivate->FSearchState->TakePanelControl()) {
    TDBGridEhScrollBarPanelControl* p = NavigatorScrollBarPanel();
    if (p && p->ExtraPanel() && p->ExtraPanel()->SearchPanelControl() == c)
      p->ExtraPanel()->SetSearchPanelControl(nullptr);
    delete c;
  }
  LeaveIMemTable();
  Destroying();
  // The filter editor goes with the grid: nothing it holds is read now.
  FPrivate->FFiltersView->GridGoing();
  // Style and center can outlive the grid and would otherwise notify a destroyed object.
  if (FPrivate->FStyle) FPrivate->FStyle->RemoveChangeNotification(this);
  if (FPrivate->FCenter) FPrivate->FCenter->RemoveChangeNotification(this);
  FPrivate->FSortMarkedColumns.clear();
  // The dataset's events go back before the columns (and their footers) go.
  FPrivate->FSumList->SetDataSet(nullptr);
}

// ---- the state of the private half, read and set in one line ---------------------------------

const std::vector<TColumnEh*>& TCustomDBGridEh::SortMarkedColumns() const { return FPrivate->FSortMarkedColumns; }
std::vector<TColumnEh*>& TCustomDBGridEh::SortMarkedColumnsRef() { return FPrivate->FSortMarkedColumns; }
// Raw columns count the indicator column, data columns do not: with an offset of 1, raw 3 is data
// column 2 and raw 0 is -1, for which VisibleColumn answers null.
int TCustomDBGridEh::RawToDataColumn(int ACol) const { return ACol - FPrivate->FIndicatorOffset; }
int TCustomDBGridEh::DataToRawColumn(int DataCol) {
  // In row-panel mode all data columns share one raw column, so RawToDataColumn does not bring the
  // original index back.
  return RowPanelActive() ? FPrivate->FIndicatorOffset : DataCol + FPrivate->FIndicatorOffset;
}
int TCustomDBGridEh::IndicatorOffset() const { return FPrivate->FIndicatorOffset; }
TDBGridOptions TCustomDBGridEh::Options() const { return FPrivate->FOptions; }
TDBGridEhOptions TCustomDBGridEh::OptionsEh() const { return FPrivate->FOptionsEh; }
TDBGridEhIndicatorOptions TCustomDBGridEh::IndicatorOptions() const { return FPrivate->FIndicatorOptions; }
bool TCustomDBGridEh::RowSizingAllowed() const { return FPrivate->FRowSizingAllowed; }
TDBGridEhStyle* TCustomDBGridEh::Style() const { return FPrivate->FStyle; }
// Without a center of its own the grid answers the module's, and the callers here use the result
// without a null check.
TDBGridEhCenter* TCustomDBGridEh::Center() const { return FPrivate->FCenter ? FPrivate->FCenter : DBGridEhCenter(); }
// Drops the pointer without unregistering. The style readers below then fall back to fixed
// defaults.
void TCustomDBGridEh::StyleGone() { FPrivate->FStyle = nullptr; }
void TCustomDBGridEh::CenterGone() { FPrivate->FCenter = nullptr; }
int TCustomDBGridEh::FooterRowCount() const { return FPrivate->FFooterRowCount; }
int TCustomDBGridEh::GetFullFooterRowCount() { return FPrivate->FFooterRowCount; }
int TCustomDBGridEh::RowHeight() const { return FPrivate->FNewRowHeight; }
int TCustomDBGridEh::RowLines() const { return FPrivate->FRowLines; }
// Adding this to a data row gives the raw grid row: with one title row, data row 4 is raw row 5.
int TCustomDBGridEh::TopDataOffset() const { return FPrivate->FTitleOffset; }
TDBGridMemTableModeEh* TCustomDBGridEh::MemTableMode() const { return FPrivate->FMemTableMode.get(); }
int TCustomDBGridEh::DataRowHeight() const { return FPrivate->FDataRowHeight; }
int TCustomDBGridEh::TitleRowHeight() const { return FPrivate->FTitleRowHeight; }
int TCustomDBGridEh::StdDefaultRowHeight() const { return FPrivate->FStdDefaultRowHeight; }
int TCustomDBGridEh::StdDefaultRowHeight() { return FPrivate->FStdDefaultRowHeight; }
int TCustomDBGridEh::StdDefaultTextHeight() const { return FPrivate->FStdDefaultTextHeight; }
int TCustomDBGridEh::ContraColCount() const { return FPrivate->FContraColCount; }
TDBGridGroupRowsEh* TCustomDBGridEh::GroupRows() const { return FPrivate->FGroupRows.get(); }
bool TCustomDBGridEh::AutoFitColWidths() const { return FPrivate->FAutoFitColWidths; }
bool TCustomDBGridEh::SortMarking() const { return FPrivate->FSortMarking; }
TDBGridEhState TCustomDBGridEh::DBGridEhState() const { return FPrivate->FDBGridEhState; }
TDBGridKeptPositionEh* TCustomDBGridEh::KeptPosition() const { return FPrivate->FKeptPosition.get(); }
bool TCustomDBGridEh::CanMouseTrackMode() const {
  return GridState() == gsNormalEh && FPrivate->FDBGridEhState == dgsNormal;
}
TDBGridMouseStateEh* TCustomDBGridEh::MouseState() const { return FPrivate->FMouseState.get(); }
TDBGridEhSumList* TCustomDBGridEh::SumList() const { return FPrivate->FSumList.get(); }
void TCustomDBGridEh::SetSumList(TDBGridEhSumList* Value) { FPrivate->FSumList->Assign(Value); }
TDBGridPaintStateEh* TCustomDBGridEh::PaintState() const { return FPrivate->FPaintState.get(); }
TDBGridLoadingModeEh* TCustomDBGridEh::LoadingMode() const { return FPrivate->FLoadingMode.get(); }
bool TCustomDBGridEh::IsFixed3D() { return FPrivate->FOptionsEh.Contains(dghFixed3D); }
TDBGridFiltersViewEh* TCustomDBGridEh::FiltersView() const { return FPrivate->FFiltersView.get(); }
bool TCustomDBGridEh::SelfChangingFonts() {
  return FPrivate->FSelfChangingTitleFont || FPrivate->FSelfChangingFooterFont;
}
TDBGridOptions TCustomDBGridEh::GridOptions() { return FPrivate->FOptions; }
TDBGridEhOptions TCustomDBGridEh::GridOptionsEh() { return FPrivate->FOptionsEh; }
void TCustomDBGridEh::ResetOptions() { ResetOptions(FPrivate->FOptions); }
bool TCustomDBGridEh::SelfChangingTitleFont() { return FPrivate->FSelfChangingTitleFont; }
bool TCustomDBGridEh::SelfChangingFooterFont() { return FPrivate->FSelfChangingFooterFont; }
TDBGridSearchStateEh* TCustomDBGridEh::SearchState() const { return FPrivate->FSearchState.get(); }
TDBGridSelectionModelEh* TCustomDBGridEh::SelectionModel() const { return FPrivate->FSelectionModel.get(); }
const String& TCustomDBGridEh::GetCompleteKeyPress() const { return FPrivate->FCompleteKeyPress; }
TDBGridIncSearchEh* TCustomDBGridEh::IncSearch() const { return FPrivate->FIncSearch.get(); }
int TCustomDBGridEh::FrozenCols() const { return FPrivate->FFrozenCols; }
TDBGridToolTipsEh* TCustomDBGridEh::ToolTips() const { return FPrivate->FToolTips.get(); }
TDBGridRowDetailEh* TCustomDBGridEh::RowDetail() const { return FPrivate->FRowDetail.get(); }
TDBGridRowPanelViewEh* TCustomDBGridEh::RowPanelView() const { return FPrivate->FRowPanelView.get(); }
TDBGridMultiTitleEh* TCustomDBGridEh::MultiTitle() const { return FPrivate->FMultiTitle.get(); }

// VisibleColumn casts each axis bar to TColumnEh without a check, which rests on the collection
// made here.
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

TColumnEh* TCustomDBGridEh::VisibleColumn(int DataCol) const {
  // An index out of range gives null, not an error. Callers pass a converted raw column directly,
  // -1 included, and test the result.
  if (DataCol < 0 || DataCol >= VisibleAxisBars()->Count()) return nullptr;
  return static_cast<TColumnEh*>(VisibleAxisBars()->GetAxisBar(DataCol));
}

void TCustomDBGridEh::SetTitleFont(TFont* Value) {
  TitleParams()->SetFont(Value);
  if (FPrivate->FOptions.Contains(dgTitles)) LayoutChanged();
}

// ---- look and behaviour objects ------------------------------------------------------------

void TCustomDBGridEh::SetStyle(TDBGridEhStyle* Value) {
  // Nil falls back to the module's default style.
  if (!Value) Value = DBGridEhDefaultStyle();
  // Null has already become the default style here, so passing null to a grid that uses the
  // default changes nothing.
  if (FPrivate->FStyle == Value) return;
  if (FPrivate->FStyle) FPrivate->FStyle->RemoveChangeNotification(this);
  FPrivate->FStyle = Value;
  if (FPrivate->FStyle) FPrivate->FStyle->AddChangeNotification(this);
  Invalidate();
}

// Null is kept as null, unlike in SetStyle. Center() then answers the module's center, with which
// the grid does not register.
void TCustomDBGridEh::SetCenter(TDBGridEhCenter* Value) {
  if (FPrivate->FCenter == Value) return;
  if (FPrivate->FCenter) FPrivate->FCenter->RemoveChangeNotification(this);
  FPrivate->FCenter = Value;
  if (FPrivate->FCenter) FPrivate->FCenter->AddChangeNotification(this);
}

void TCustomDBGridEh::StyleEhChanged() {
  TCustomDBAxisGridEh::StyleEhChanged();
  Invalidate();
}

TSortMarkerStyleEh TCustomDBGridEh::StyleSortMarkerStyle() {
  return FPrivate->FStyle ? FPrivate->FStyle->SortMarkerStyle() : smstDefaultEh;
}

TSortMarkerStyleEh TCustomDBGridEh::GetSortMarkerStyle() { return TitleParams()->SortMarkerStyle(); }

bool TCustomDBGridEh::StyleGradientEnabledInClassicTheme() {
  return FPrivate->FStyle && FPrivate->FStyle->GradientEnabledInClassicTheme();
}

TTreeViewGlyphStyleEh TCustomDBGridEh::StyleActualTreeGlyphStyle() {
  return FPrivate->FStyle ? FPrivate->FStyle->GetActualTreeGlyphStyle() : tvgsClassicEh;
}

// ---- options -------------------------------------------------------------------------------

namespace {

// goColSizingEh and goColMovingEh follow dghColumnResize and dghColumnMove.
void ApplyGridColumnResizeOptions(TCustomDBGridEh& G, TDBGridEhOptions OptionsEh) {
  // The qualified calls reach the base grid's flags; Options() on this class answers the data
  // grid's own set. Starting from the current flags leaves the others untouched.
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

// Keeps dgColumnResize in FOptions coupled to the pair dghColumnResize and dghColumnMove in
// FOptionsEh. The new sets are compared with the stored ones, and a change on one side is written
// to the stored other side. Adding dghColumnMove to a set that has dghColumnResize completes the
// pair and turns dgColumnResize on; removing either one turns it off. The caller must not have
// stored its new set yet, or no difference is found.
void TCustomDBGridEh::TPrivate::UpdateColumnResizeOptions(TDBGridOptions& NewOptions, TDBGridEhOptions& NewOptionsEh) {
  const TDBGridEhOptions both{dghColumnResize, dghColumnMove};
  auto holdsBoth = [](TDBGridEhOptions o) { return o.Contains(dghColumnResize) && o.Contains(dghColumnMove); };
  // At most one branch runs. A change of dgColumnResize is looked at first and wins over a change
  // of the pair.
  if (NewOptions.Contains(dgColumnResize) && !FOptions.Contains(dgColumnResize)) {
    FOptionsEh += both;
  } else if (!NewOptions.Contains(dgColumnResize) && FOptions.Contains(dgColumnResize)) {
    FOptionsEh -= both;
  } else if (holdsBoth(NewOptionsEh) && !holdsBoth(FOptionsEh)) {
    FOptions.Include(dgColumnResize);
  } else if (!holdsBoth(NewOptionsEh) && holdsBoth(FOptionsEh)) {
    FOptions.Exclude(dgColumnResize);
  }
  // With nothing changed and dgColumnResize on, the pair is switched on as well, in the stored set
  // and in the caller's.
  if (NewOptions == FOptions && NewOptions.Contains(dgColumnResize) && NewOptionsEh == FOptionsEh) {
    FOptionsEh += both;
    NewOptionsEh += both;
  }
  ApplyGridColumnResizeOptions(FGrid, NewOptionsEh);
}

// Rebuilds the base grid's flags from Value and the grid's own settings, couples the column
// options, stores Value, and lays out again if an option that affects the layout has changed. It
// is also run with unchanged options, since flags such as goExtendVertLinesEh come from
// FOptionsEh.
void TCustomDBGridEh::ResetOptions(TDBGridOptions Value) {
  const bool boundaries = GridLineParams() && GridLineParams()->GridBoundaries();
  TGridOptionsEh o{goThumbTrackingEh, goFixedVertLineEh, goFixedHorzLineEh, goVertLineEh, goHorzLineEh};
  if (Value.Contains(dgRowLines) || boundaries) o.Include(goContraHorzBoundaryLineEh);
  if (Value.Contains(dgColLines) || boundaries) o.Include(goContraVertBoundaryLineEh);
  if (FPrivate->FRowSizingAllowed) o.Include(goRowSizingEh);
  if (FPrivate->FOptionsEh.Contains(dghExtendVertLines)) o.Include(goExtendVertLinesEh);
  if (Value.Contains(dgTabs)) o.Include(goTabsEh);
  // Row selection rules out editing. The flags are removed from Value, which is stored below, so
  // turning dgRowSelect off later does not bring editing back by itself.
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

  const TDBGridOptions before = FPrivate->FOptions;
  if (before.Contains(dgMultiSelect) && !Value.Contains(dgMultiSelect)) Invalidate();
  if (!ComponentState().Contains(csLoading)) {
    TDBGridEhOptions eh = FPrivate->FOptionsEh;
    // Here eh is a copy. When dgColumnResize has just been turned on, the coupling puts the pair
    // in FOptionsEh but applies the copy without it, so the base flags are set once more
    // afterwards.
    FPrivate->UpdateColumnResizeOptions(Value, eh);
    // The base grid follows the pair as the coupling left it.
    ApplyGridColumnResizeOptions(*this, FPrivate->FOptionsEh);
  }
  const TDBGridOptions afterCoupling = FPrivate->FOptions;
  FPrivate->FOptions = Value;
  // FIndicatorOptions mirrors dgIndicator here and dghShowRecNo in SetOptionsEh.
  // SetIndicatorOptions mirrors the other way and writes the fields directly, so the setters do
  // not call each other in a circle.
  if (Value.Contains(dgIndicator))
    FPrivate->FIndicatorOptions.Include(gioShowRowIndicatorEh);
  else
    FPrivate->FIndicatorOptions.Exclude(gioShowRowIndicatorEh);
  bool layout = false;
  for (TDBGridOption opt : {dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColLines, dgRowLines, dgRowSelect,
                            dgAlwaysShowSelection})
    if (before.Contains(opt) != Value.Contains(opt)) layout = true;
  if (layout || afterCoupling.Contains(dgRowLines) != Value.Contains(dgRowLines)) LayoutChanged();
  if (InplaceEditorVisible()) InvalidateEditor();
}

void TCustomDBGridEh::SetOptionsEh(TDBGridEhOptions Value) {
  if (FPrivate->FOptionsEh == Value) return;
  // Leaving multi-column sorting keeps the first marked column and clears the rest, from the last
  // back. The loop walks a copy, so changes to the list made by SetSortMarker do not disturb it.
  if (FPrivate->FOptionsEh.Contains(dghMultiSortMarking) && !Value.Contains(dghMultiSortMarking)) {
    std::vector<TColumnEh*> marked = FPrivate->FSortMarkedColumns;
    for (int i = int(marked.size()) - 1; i >= 1; --i) marked[i]->Title()->SetSortMarker(smNoneEh);
  }
  const bool loading = ComponentState().Contains(csLoading);
  if (!loading) {
    // The copy serves only for comparison. A changed dgColumnResize is written to FOptions itself
    // and reaches ResetOptions at the end.
    TDBGridOptions o = FPrivate->FOptions;
    FPrivate->UpdateColumnResizeOptions(o, Value);
  }
  const TDBGridEhOptions before = FPrivate->FOptionsEh;
  FPrivate->FOptionsEh = Value;
  if (Value.Contains(dghShowRecNo))
    FPrivate->FIndicatorOptions.Include(gioShowRecNoEh);
  else
    FPrivate->FIndicatorOptions.Exclude(gioShowRecNoEh);
  if (TDBGridLineParamsEh* lines = GridLineParams()) {
    // Line extension and the empty-space style move together: turning the option on replaces a
    // missing style with the gradient, though not while loading, and turning it off removes the
    // style in either case.
    const bool was = before.Contains(dghExtendVertLines), now = Value.Contains(dghExtendVertLines);
    if (!loading && !was && now && lines->VertEmptySpaceStyle() == dessNonEh)
      lines->SetVertEmptySpaceStyle(dessGradiendEh);
    else if (was && !now && lines->VertEmptySpaceStyle() != dessNonEh)
      lines->SetVertEmptySpaceStyle(dessNonEh);
  }
  // FOptions may be unchanged, but the base flags also depend on FOptionsEh, which has just been
  // stored.
  ResetOptions(FPrivate->FOptions);
  LayoutChanged();
}

void TCustomDBGridEh::SetIndicatorOptions(TDBGridEhIndicatorOptions Value) {
  if (FPrivate->FIndicatorOptions == Value) return;
  FPrivate->FIndicatorOptions = Value;
  if (Value.Contains(gioShowRowIndicatorEh))
    FPrivate->FOptions.Include(dgIndicator);
  else
    FPrivate->FOptions.Exclude(dgIndicator);
  if (Value.Contains(gioShowRecNoEh))
    FPrivate->FOptionsEh.Include(dghShowRecNo);
  else
    FPrivate->FOptionsEh.Exclude(dghShowRecNo);
  // Called to refresh the stored width; the result is not needed because the layout runs either
  // way.
  CheckIndicatorColWidthChanged();
  LayoutChanged();
}

void TCustomDBGridEh::SetRowSizingAllowed(bool Value) {
  if (FPrivate->FRowSizingAllowed == Value) return;
  // The field has to be kept as well as the base flag: ResetOptions builds the flags anew and
  // takes goRowSizingEh from it.
  FPrivate->FRowSizingAllowed = Value;
  TGridOptionsEh o = TCustomGridEh::Options();
  if (Value)
    o.Include(goRowSizingEh);
  else
    o.Exclude(goRowSizingEh);
  TCustomGridEh::SetOptions(o);
}

// Sets the flag alone. The base grid's goExtendVertLinesEh follows at the next ResetOptions, and
// no layout is started here.
void TCustomDBGridEh::SetExtendVertLinesOption(bool Value) {
  if (Value)
    FPrivate->FOptionsEh.Include(dghExtendVertLines);
  else
    FPrivate->FOptionsEh.Exclude(dghExtendVertLines);
}

void TCustomDBGridEh::SetSearchEditorMode(bool Value) {
  if (FPrivate->FSearchState->EditorMode() == Value) return;
  FPrivate->FSearchState->SetEditorMode(Value);
  // The panel is switched before Active() is asked, as the answer may depend on it. An active
  // panel starts from the selected column.
  SearchPanel()->SetInternalActive(Value);
  if (SearchPanel()->Active()) SearchPanel()->SetFoundColumnIndex(GetSelectedIndex());
}

bool TCustomDBGridEh::LocateText(const String& FieldName, const String& Text, TLocateTextOptionsEh Options,
                                 TLocateTextDirectionEh Direction, TLocateTextMatchingEh Matching,
                                 TLocateTextTreeFindRangeEh TreeFindRange, unsigned TimeOut) {
  // The hourglass while the records are walked (nested calls keep it).
  StartWait();
  // Stops the wait on every way out, an exception included.
  const auto wait = ScopeExit([] { StopWait(); });
  return Center()->LocateText(this, FieldName, Text, Options, Direction, Matching, TreeFindRange, TimeOut);
}

// ---- editing answers -----------------------------------------------------------------------

bool TCustomDBGridEh::CanEditModifyColumn(int Index) {
  // Index counts all columns, hidden ones included; out of range means not editable.
  TColumnEh* c = Index >= 0 && Index < Columns()->Count() ? Column(Index) : nullptr;
  return c && c->CanModify(false) && FPrivate->FOptions.Contains(dgEditing);
}

bool TCustomDBGridEh::CanEditorMode() {
  return FPrivate->FOptions.Contains(dgAlwaysShowEditor) && !FPrivate->FFiltersView->EditMode();
}

bool TCustomDBGridEh::CanEditModify() {
  TColumnEh* c = VisibleColumn(RawToDataColumn(Col()));
  if ((c && c->GetBarType() == ctCheckboxes) || FPrivate->FIncSearch->Searching()) return false;
  return CanEditModifyText();
}

bool TCustomDBGridEh::CanEditShow() {
  if (!TCustomDBAxisGridEh::CanEditShow()) return false;
  // A selection keeps the editor away only if dghClearSelection is set and rectangle selection is
  // allowed; if one of the three is missing, the checks go on.
  if (FPrivate->FSelectionModel->SelectionType() != gstNon && FPrivate->FOptionsEh.Contains(dghClearSelection) &&
      FPrivate->FSelectionModel->Allows(gstRectangle))
    return false;
  if (FPrivate->FIncSearch->Searching()) return false;
  TColumnEh* c = VisibleColumn(RawToDataColumn(Col()));
  return !c || c->GetBarType() != ctCheckboxes;
}

bool TCustomDBGridEh::AcquireFocus() {
  if (Focused()) return true;
  // Focus in the search panel's editor counts as the grid's, but only in search editor mode.
  return TCustomDBAxisGridEh::AcquireFocus() || (FPrivate->FSearchState->EditorMode() && SearchPanelEditorFocused());
}

void TCustomDBGridEh::GetCellParams(TAxisBarEh* Column, TFont* AFont, TColor& Background, TGridDrawState State) {
  if (OnGetCellParams) OnGetCellParams(this, static_cast<TColumnEh*>(Column), AFont, Background, State);
}

bool TCustomDBGridEh::IsSelectionActive() {
  // With the caret in a filter cell the keys go there, not to the records:
  // the current row looks as in a grid without the focus.
  if (TInplaceFilterEditEh* filter = FilterEdit(); filter && FilterEditMode() && filter->Focused()) return false;
  return Focused() || TCustomDBAxisGridEh::IsSelectionActive();
}

// Answers for the dataset's current record, whose bookmark is looked up, so the dataset must stand
// on the cell's record. DataCol is a visible position, while the selection is asked by collection
// index, which can differ once a column is hidden.
bool TCustomDBGridEh::DataCellMultiSelected(int DataCol) {
  if (FPrivate->FSelectionModel->SelectionType() == gstNon || !DataLink()->Active()) return false;
  TDataSet* ds = DataLink()->DataSet();
  TColumnEh* column = VisibleColumn(DataCol);
  return ds && column && FPrivate->FSelectionModel->Selection()->DataCellSelected(column->Index(), ds->Bookmark());
}

bool TCustomDBGridEh::HighlightDataCellColor(const TGridCoord& DataCell, const String& Value, TGridDrawState AState,
                                             TColor& AColor, TFont* AFont) {
  // The record of the cell is the active one while it is drawn. While
  // records are selected the answer is the record's, whatever the column:
  // a paint pass asks once a row.
  bool multiSelected = false;
  // FSelectedRowAsked holds the row the cached answer belongs to. At -1 no data row matches yet,
  // so the first cell asks; a value below -1 turns the cache off, and each cell is asked on its
  // own.
  if (FPrivate->FSelectedRowAsked >= -1 && FPrivate->FSelectionModel->SelectionType() == gstRecordBookmarks) {
    if (FPrivate->FSelectedRowAsked != DataCell.Y) {
      FPrivate->FSelectedRowAnswer = DataCellMultiSelected(DataCell.X);
      FPrivate->FSelectedRowAsked = DataCell.Y;
    }
    multiSelected = FPrivate->FSelectedRowAnswer;
  } else {
    multiSelected = DataCellMultiSelected(DataCell.X);
  }
  if (!FPrivate->FStyle) return DefaultHighlightDataCellColor(DataCell, AState, multiSelected, AColor, AFont);
  return FPrivate->FStyle->HighlightDataCellColor(this, DataToRawColumn(DataCell.X),
                                                  DataCell.Y + FPrivate->FTitleOffset, DataCell.X, DataCell.Y, Value,
                                                  AState, multiSelected, AColor, AFont);
}

// ---- columns -------------------------------------------------------------------------------

int TCustomDBGridEh::GetSelectedIndex() {
  // Both modes answer the collection index, or -1 when no visible column is current.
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
  // A stable sort leaves columns with equal indexes in collection order: stored indexes 2, 2 and 5
  // become 1, 2 and 3.
  std::stable_sort(marked.begin(), marked.end(),
                   [](TColumnEh* a, TColumnEh* b) { return a->Title()->SortIndex() < b->Title()->SortIndex(); });
  for (int k = 0; k < int(marked.size()); ++k)
    marked[k]->Title()->SetSortStateQuietly(marked[k]->Title()->SortMarker(), k + 1);
  FPrivate->FSortMarkedColumns = marked;
}

void TCustomDBGridEh::ColumnMoved(int FromIndex, int ToIndex) {
  TCustomDBAxisGridEh::ColumnMoved(FromIndex, ToIndex);
  TColumnEh* from = VisibleColumn(RawToDataColumn(FromIndex));
  TColumnEh* to = VisibleColumn(RawToDataColumn(ToIndex));
  if (!from || !to) return;
  // Both indexes are read before SetIndex, which changes them. With an offset of 1 and the second
  // of four columns hidden, raw column 2 is visible column 1 and has index 2.
  const int fromIndex = from->Index(), toIndex = to->Index();
  from->SetIndex(toIndex);
  if (OnColumnMoved) OnColumnMoved(this, fromIndex, toIndex);
}

bool TCustomDBGridEh::CheckBeginColumnDrag(int& Origin, int& Destination, TPoint MousePt) {
  // A press on a title waits: a click sorts, a drag moves (MouseMove).
  return FPrivate->FMouseState->ColDragAllowed() && Origin >= FPrivate->FIndicatorOffset;
}

// The base class may change Destination, so the limit is applied after it: a column cannot land
// left of the indicator offset. The base class's result is not used.
bool TCustomDBGridEh::EndColumnDrag(int& Origin, int& Destination, TPoint MousePt) {
  TCustomDBAxisGridEh::EndColumnDrag(Origin, Destination, MousePt);
  Destination = std::max(Destination, FPrivate->FIndicatorOffset);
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

// Enabled comes in with the caller's answer and OnCheckButton may change it; an index out of range
// disables the button without asking.
void TCustomDBGridEh::CheckTitleButton(int ACol, bool& Enabled) {
  if (ACol < 0 || ACol >= Columns()->Count()) {
    Enabled = false;
    return;
  }
  if (OnCheckButton) OnCheckButton(this, ACol, Column(ACol), Enabled);
}

// ---- sorting -------------------------------------------------------------------------------

void TCustomDBGridEh::DoSortMarkingChanged() {
  if (!FPrivate->FOptionsEh.Contains(dghAutoSortMarking)) return;
  // A handler replaces the grid's own sorting; the two do not both run.
  if (OnSortMarkingChanged)
    OnSortMarkingChanged(this);
  else
    DefaultApplySorting();
}

bool TCustomDBGridEh::RequireExternalSorting() {
  // One marked column is enough for true: one with an active lookup, or one that is a key pick
  // list.
  for (TColumnEh* c : FPrivate->FSortMarkedColumns) {
    if (!c) continue;
    TDBLookupDataEh* lookup = c->LookupParams();
    if (lookup->LookupIsSetUp() && lookup->LookupActive()) return true;
    if (c->GetBarType() == ctKeyPickList) return true;
  }
  return false;
}

// Index is a zero-based position in the sort order, not a column index, so 0 is the main sort
// column. A position out of range goes to ListIndexError before the vector is read.
void TCustomDBGridEh::GetSortValue(Variant& VarValue, int Index) {
  if (Index < 0 || Index >= int(FPrivate->FSortMarkedColumns.size())) ListIndexError(Index);
  VarValue = FPrivate->FSortMarkedColumns[size_t(Index)]->EditValue();
}

void TCustomDBGridEh::DefaultApplySorting() { Center()->ApplySorting(this, this); }

void TCustomDBGridEh::DefaultApplyFilter() { Center()->DefaultApplyFilter(this); }

void TCustomDBGridEh::ApplyFilter() { Center()->ApplyFilter(this, this); }

// ---- filters and the dataset features ------------------------------------------------------

TSTFilterDefaultOperatorEh TCustomDBGridEh::GetSTFilterDefaultOperator(TBaseColumnEh* Column,
                                                                       const TSTFilterExpressionEh& Expression) {
  // An answer other than fdoAuto stands; only that one is passed on to the center. A column that
  // is not a TColumnEh reaches the center as null.
  const TSTFilterDefaultOperatorEh plain = ISTFilterGridEh::GetSTFilterDefaultOperator(Column, Expression);
  if (plain != fdoAuto) return plain;
  return Center()->GetSTFilterDefaultOperator(this, dynamic_cast<TColumnEh*>(Column), Expression.ExpressionType);
}

void TCustomDBGridEh::GetDataSetFeaturesState(TDBGridFeaturesStateEh& State) const {
  State.DataSet = DataLink()->DataSet();
  State.FilterLocal = FPrivate->FFiltersView->Settings()->Local();
  State.SortLocal = SortLocal();
  AddColumnFiltersToFeaturesState(Columns(), State);
  // In marking order; a column whose marker has gone is left out, so the
  // list never has a gap.
  for (TColumnEh* c : FPrivate->FSortMarkedColumns) {
    const TSortMarkerEh marker = c->Title()->SortMarker();
    if (marker == smNoneEh) continue;
    // The center decides which marker means descending. The const_cast is there because it is
    // given a non-const grid.
    const bool descending =
        Center()->GetSortOrderForSortMarker(const_cast<TCustomDBGridEh*>(this), c, marker) == soDescEh;
    State.SortMarkedColumns.push_back({c->FieldName(), descending});
  }
}

// ---- layout --------------------------------------------------------------------------------

void TCustomDBGridEh::SetFooterRowCount(int Value) {
  if (Value < 0 || FPrivate->FFooterRowCount == Value) return;
  FPrivate->FFooterRowCount = Value;
  LayoutChanged();
}

// Moves the grid's cursor to the dataset's current record without moving the dataset. With one
// title row and data row 4 the target is raw row 5; a negative row number counts as 0, and a
// target past the last grid row is ignored.
void TCustomDBGridEh::TPrivate::SyncCurrentRow() {
  TAxisGridDataLinkEh* link = FGrid.DataLink();
  if (!link->Active()) return;
  const int target = FTitleOffset + std::max(0, FGrid.CurrentDataRowNum());
  if (target == FGrid.Row() || target >= FGrid.RowCount()) return;
  // SelectCell accepts each move at once while FSyncing is set; otherwise the move could be taken
  // as a user's and sent on to the dataset.
  const TValueRestorer syncing(FSyncing, true);
  // The inner max keeps the upper bound from falling below the lower one, for which std::clamp has
  // no defined result.
  FGrid.MoveColRow(std::clamp(FGrid.Col(), FIndicatorOffset, std::max(FIndicatorOffset, FGrid.ColCount() - 1)), target,
                   false, false);
}

void TCustomDBGridEh::SetDataSource(TDataSource* Value) {
  if (Value == DataSource()) return;
  TCustomDBAxisGridEh::SetDataSource(Value);
  // From one open dataset to another the link stays active.
  CheckIMemTable();
  // The sum list takes the dataset from the link, so this must come after the base class has
  // switched the source.
  FPrivate->FSumList->SetDataSet(DataLink()->DataSet());
  CheckReturnSearchPanelFilter();
}

void TCustomDBGridEh::DataChanged() {
  CheckReturnSearchPanelFilter();
  CheckRowDetailPanelRecord();
  // A dataset put in place of an open one leaves the link active.
  CheckIMemTable();
  // While designed, the sum list leaves the dataset's events alone: the grid
  // counts again itself.
  if (ComponentState().Contains(csDesigning) && FPrivate->FSumList->Active() && !FPrivate->FSumListRecalcing) {
    // Keeps a data change raised by RecalcAll from starting the totals again.
    const TValueRestorer recalcing(FPrivate->FSumListRecalcing, true);
    FPrivate->FSumList->RecalcAll();
  }
  if (!HandleAllocated()) return;
  // With record numbers shown, a count going from 9 to 10 needs one more digit, which can widen
  // the indicator column and then calls for a full layout; otherwise refreshing the row count is
  // enough.
  if (CheckIndicatorColWidthChanged()) {
    LayoutChanged();
  } else {
    UpdateRowCount();
  }
  InvalidateEditor();
  Invalidate();
}

void TCustomDBGridEh::UpdateActive() { FPrivate->SyncCurrentRow(); }

void TCustomDBGridEh::Resize() {
  TCustomDBAxisGridEh::Resize();
  // In auto-fit mode the widths follow the room available, so the whole layout runs.
  if (IsAutoFitColWidthsActiveMode())
    LayoutChanged();
  else
    UpdateRowCount();
  if (RowDetailPanelVisible()) UpdateRowDetailPanel();
}

// Hands the streaming system the row detail panel as the one child reported here; the base class
// is not asked.
void TCustomDBGridEh::GetChildren(const TGetChildProc& Proc, TComponent*) {
  if (TRowDetailPanelControlEh* panel = FPrivate->FRowDetail->Control()) Proc(panel);
}

// Reads the stored grid with two of the reader's handlers replaced for the time of the call, so
// that a row detail panel found in the stream fills the grid's existing panel.
void TCustomDBGridEh::ReadState(TReader* Reader) {
  auto findClass = std::move(Reader->OnFindComponentClass);
  auto create = std::move(Reader->OnCreateComponent);
  // The new handlers refer to locals of this method, so they must be gone before it ends, even
  // after an exception. Being declared after the saved handlers, this guard runs while they still
  // exist.
  const auto restore = ScopeExit([&] {
    Reader->OnFindComponentClass = std::move(findClass);
    Reader->OnCreateComponent = std::move(create);
  });
  Reader->OnFindComponentClass = [&](TReader* R, const String& ClassName, TClass& ComponentClass) {
    // The earlier handler is asked first; the panel class is filled in only if no class was found.
    if (findClass) findClass(R, ClassName, ComponentClass);
    if (!ComponentClass && ClassName == TRowDetailPanelControlEh::StaticClass()->ClassName())
      ComponentClass = TRowDetailPanelControlEh::StaticClass();
  };
  Reader->OnCreateComponent = [&](TReader* R, TClass ComponentClass, TComponent*& Component) {
    // A panel already present is handed to the reader in place of a new one; other requests go to
    // the earlier handler.
    if (ComponentClass && ComponentClass->InheritsFrom(TRowDetailPanelControlEh::StaticClass()) &&
        FPrivate->FRowDetail->Control()) {
      Component = FPrivate->FRowDetail->Control();
      return;
    }
    if (create) create(R, ComponentClass, Component);
  };
  TCustomDBAxisGridEh::ReadState(Reader);
}

void TCustomDBGridEh::CreateWnd() {
  TCustomDBAxisGridEh::CreateWnd();
  FPrivate->FOriginalImeName = ImeName();
  FPrivate->FOriginalImeMode = ImeMode();
  GroupPanelVisibleChanged();
}

void TCustomDBGridEh::CMFontChanged(TMessage& Message) {
  {
    // The flags mark the font refresh as the grid's own and fall back when the block ends, before
    // the base class handles the message.
    const TValueRestorer title(FPrivate->FSelfChangingTitleFont, true);
    const TValueRestorer footer(FPrivate->FSelfChangingFooterFont, true);
    TitleParams()->RefreshDefaultFont();
    FooterParams()->RefreshDefaultFont();
    EmptyDataInfo()->RefreshDefaultFont();
  }
  TCustomDBAxisGridEh::CMFontChanged(Message);
  LayoutChanged();
}

// Decides whether the cursor may go to a cell. True lets the caller make the move; false refuses
// it, or means that this method has already moved the dataset and the cursor itself.
bool TCustomDBGridEh::SelectCell(int ACol, int ARow) {
  TAxisGridDataLinkEh* link = DataLink();
  if (FPrivate->FSyncing) return true;
  if (ACol < FPrivate->FIndicatorOffset) return false;
  const int oldSelected = GetSelectedIndex();
  // Title rows, rows beyond the grid and cells of a closed dataset are accepted without moving a
  // record.
  if (!link->Active() || ARow < FPrivate->FTitleOffset || ARow >= RowCount()) return true;
  if (DataGroupsActive()) return FPrivate->FGroupRows->GroupRowSelectCell(ACol, ARow);
  // Row distance from the current record: with one title row and current data row 2, raw row 5
  // gives 5 - 1 - 2 = 2, so the dataset moves two records on.
  const int delta = ARow - FPrivate->FTitleOffset - CurrentDataRowNum();
  if (delta == 0) {
    // Within the same record only the column changes, and ColExit fires while the old column is
    // still current.
    if (oldSelected != -1 && RawToDataColumn(ACol) != RawToDataColumn(Col())) {
      ColExit();
      FPrivate->FLastSelectedIndex = oldSelected;
    }
    return true;
  }
  if (MemTableSupport()) {
    // The view row is the record number: the cursor goes straight there.
    TDataSet* ds = DataLink()->DataSet();
    // A row past the last view record leaves the dataset where it is.
    if (ARow - FPrivate->FTitleOffset < FIntMemTable->GetViewRecordCount())
      ds->SetRecNo(ARow - FPrivate->FTitleOffset + 1);
  } else {
    link->MoveBy(delta);
  }
  // The dataset's move may have scrolled the rows, so the target row is worked out again from the
  // current record. FSyncing lets this nested move pass straight through SelectCell.
  const TValueRestorer syncing(FPrivate->FSyncing, true);
  MoveColRow(ACol, std::clamp(FPrivate->FTitleOffset + CurrentDataRowNum(), FPrivate->FTitleOffset, RowCount() - 1),
             true, false);
  return false;
}

// The parameter objects' setters and the steps that read them, out of the
// header so that its includers need the parameter classes by declaration
// only.
RTL_OWNED_PROPERTY_SETTER(TCustomDBGridEh, TDBGridTitleParamsEh, TitleParams, )
RTL_OWNED_PROPERTY_SETTER(TCustomDBGridEh, TDBGridIndicatorParamsEh, IndicatorParams, )
RTL_OWNED_PROPERTY_SETTER(TCustomDBGridEh, TDBGridFooterParamsEh, FooterParams, )
RTL_OWNED_PROPERTY_SETTER(TCustomDBGridEh, TGridTreeViewParamsEh, TreeViewParams, )
RTL_OWNED_PROPERTY_SETTER(TCustomDBGridEh, TDBGridSearchPanelEh, SearchPanel, )
RTL_OWNED_PROPERTY_SETTER(TCustomDBGridEh, TGridEmptyDataInfoEh, EmptyDataInfo, )
RTL_OWNED_PROPERTY_SETTER(TCustomDBGridEh, TDBGridEhPopupMenuParams, PopupMenuParams, )
RTL_OWNED_PROPERTY_SETTER(TCustomDBGridEh, TDBGridEhIndicatorTitle, IndicatorTitle, )

TFont* TCustomDBGridEh::GetTitleFont() { return TitleParams()->Font(); }
// The title and footer shortcuts from here on keep no values of their own; reads and writes go to
// the parameter objects.
TFont* TCustomDBGridEh::GetFooterFont() { return FooterParams()->Font(); }
TColor TCustomDBGridEh::DefaultTitleColor() { return TitleParams()->Color(); }
int TCustomDBGridEh::TitleHeight() { return TitleParams()->RowHeight(); }
void TCustomDBGridEh::SetTitleHeight(int Value) { TitleParams()->SetRowHeight(Value); }
int TCustomDBGridEh::TitleLines() { return TitleParams()->RowLines(); }
void TCustomDBGridEh::SetTitleLines(int Value) { TitleParams()->SetRowLines(Value); }
int TCustomDBGridEh::VTitleMargin() { return TitleParams()->VTitleMargin(); }
void TCustomDBGridEh::SetVTitleMargin(int Value) { TitleParams()->SetVTitleMargin(Value); }
bool TCustomDBGridEh::UseMultiTitle() { return TitleParams()->MultiTitle(); }
void TCustomDBGridEh::SetUseMultiTitle(bool Value) { TitleParams()->SetMultiTitle(Value); }

RTL_CLASS_IMPL(TCustomDBGridEh)
RTL_CLASS_IMPL(TDBGridEh)
