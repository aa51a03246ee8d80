/*
 * Joins the grid to the grouping model: an adapter gives the model the grid's dataset, columns,
 * colours, fonts and footer handlers, and passes the model's change reports back to the grid. The
 * settings object holds the levels, each bound to a grid column from which it builds its group
 * keys and row texts. Fonts are inherited from the grid through the settings to the levels until
 * one is changed directly. While the grid is loading, column names are only stored, and
 * ResetGroupLevelNames has to bind them afterwards.
 */
#include "grid/DBGridEhDataGroups.h"

#include "controls/DataFunctions.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridParams.h"
#include "grouping/GridDataGroupFooters.h"
#include "grouping/GridGroupDataTree.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/ui/Font.h"

// The stored pointer is only compared with the levels now in the list and not followed, so a level
// that has since been removed yields nullptr.
TDBGridEhDataGroupLevelEh* TDBGridEhDataGroupsEh::FilterListLevel() const {
  for (int i = 0; FFilterListLevel && i < GroupLevels()->Count(); ++i)
    if (Levels(i) == FFilterListLevel) return FFilterListLevel;
  return nullptr;
}

RTL_CLASS_IMPL(TDBGridEhDataGroupLevelEh)
RTL_CLASS_IMPL(TDBGridEhDataGroupsEh)

namespace {

// A font copied with its change report held back.
void CopyFontQuietly(TFont* Target, TFont* Source) {
  // With the handler in place, Assign would reach FontChanged, which takes a changed font for the
  // user's own and clears FParentFont. Copying an inherited font would then end the inheritance.
  TNotifyEvent saved = std::move(Target->OnChange);
  Target->OnChange = nullptr;
  Target->Assign(Source);
  Target->OnChange = std::move(saved);
}

}  // namespace

// The grid as the grouping model sees it.
class TDBGridEhDataGroupsHostEh : public IGridDataGroupsHostEh {
 public:
  explicit TDBGridEhDataGroupsHostEh(TCustomDBGridEh* AGrid) : FGrid(AGrid) {}
  // Set by the settings' constructor and cleared by their destructor, so the footer steps test it
  // before use.
  TDBGridEhDataGroupsEh* Groups = nullptr;

  // A column the grid still holds; nullptr for one that is gone.
  TColumnEh* LiveColumn(TPersistent* Column) const {
    auto* column = dynamic_cast<TColumnEh*>(Column);
    if (!column || !FGrid || !IsLiveObject(column) || column->Collection() != FGrid->Columns()) return nullptr;
    return column;
  }

  TDataSet* DataGroupsDataSet() override {
    return FGrid && FGrid->DataSource() ? FGrid->DataSource()->DataSet() : nullptr;
  }
  // The cast gives nullptr when there is no dataset or it doesn't offer the memory table
  // interface; grouping can't work then.
  IMemTableEh* DataGroupsMemTable() override { return dynamic_cast<IMemTableEh*>(DataGroupsDataSet()); }
  bool DataGroupsLoading() override { return FGrid && FGrid->ComponentState().Contains(csLoading); }
  String DataGroupsGridName() override { return FGrid ? FGrid->Name() : String(); }
  void DataGroupsVisibleChanged() override {
    if (FGrid) FGrid->DataGroupsVisibleChanged();
  }
  void UpdateAllDataRowHeights() override {
    if (FGrid) FGrid->UpdateAllDataRowHeights();
  }
  void Invalidate() override {
    if (FGrid) FGrid->Invalidate();
  }
  void LayoutChanged() override {
    if (FGrid) FGrid->LayoutChanged();
  }
  void DataGroupsGotoRecordViewNo(int ViewNo) override {
    if (FGrid) FGrid->DataGroupsGotoRecordViewNo(ViewNo, false);
  }
  int DataGroupsGroupNodeHeight(TGroupDataTreeNodeEh* Node) override {
    return FGrid ? FGrid->CalcHeightForGroupNode(Node) : 0;
  }
  int DataGroupsRecordRowHeight() override { return FGrid ? FGrid->StdDefaultRowHeight() : 0; }
  void GroupPanelVisibleChanged() override {
    if (FGrid && !FGrid->ComponentState().Contains(csLoading)) FGrid->GroupPanelVisibleChanged();
  }
  TColor DataGroupsDefaultColor() override { return FGrid ? FGrid->Color() : clWindow; }
  TColor DataGroupsDefaultFooterColor() override { return FGrid ? FGrid->FooterParams()->GetColor() : clWindow; }
  // Returns a new font that the caller owns. The footer font is copied before OnChange is
  // attached, so the caller gets no report for the initial copy.
  TPersistent* DataGroupsCreateFont(std::function<void()> OnChange) override {
    auto font = std::make_unique<TFont>();
    if (FGrid) font->Assign(FGrid->GetFooterFont());
    font->OnChange = [OnChange = std::move(OnChange)](TObject*) {
      if (OnChange) OnChange();
    };
    return font.release();
  }
  TPersistent* DataGroupsDefaultFooterFont() override { return FGrid ? FGrid->GetFooterFont() : nullptr; }
  // Follows the default without a change report, and leaves a font that is already equal
  // untouched.
  void DataGroupsFollowFont(TPersistent* Font, TPersistent* Default) override {
    auto* target = dynamic_cast<TFont*>(Font);
    auto* source = dynamic_cast<TFont*>(Default);
    if (target && source && !target->IsEqual(source)) CopyFontQuietly(target, source);
  }
  int DataGroupsColumnCount() override { return FGrid ? FGrid->Columns()->Count() : 0; }
  // Index must lie below DataGroupsColumnCount, which is 0 without a grid.
  TPersistent* DataGroupsColumn(int Index) override { return FGrid->Column(Index); }
  TField* DataGroupsColumnField(TPersistent* Column) override {
    TColumnEh* column = LiveColumn(Column);
    return column ? column->Field() : nullptr;
  }
  String DataGroupsColumnDisplayFormat(TPersistent* Column) override {
    TColumnEh* column = LiveColumn(Column);
    return column ? column->DisplayFormat() : String();
  }
  String DataGroupsFieldValueToText(const Variant& Value, TField* Field, const String& Format) override {
    return FieldValueToDispayValue(Value, Field, Format);
  }
  // The footer steps: the column's handler, then the grid's unless the
  // column's did the step.
  bool DataGroupFooterAggregateValue(TGridDataGroupFooterColumnItemEh* Item, Variant& AValue,
                                     TGroupDataTreeNodeEh* Node) override {
    bool processed = false;
    // No handler runs while the grid is loading; false tells the model that the step was not done
    // here.
    if (DataGroupsLoading()) return false;
    TColumnEh* column = LiveColumn(Item->Column());
    if (column && column->OnDataGroupFooterAggregateValue)
      column->OnDataGroupFooterAggregateValue(FGrid, column, Item->Footer(), Item, AValue, Node, processed);
    // column is nullptr here when the item's column is no longer one of the grid's, so a grid-wide
    // handler has to allow for that.
    if (!processed && Groups && Groups->OnDataGroupFooterAggregateValue)
      Groups->OnDataGroupFooterAggregateValue(FGrid, column, Item->Footer(), Item, AValue, Node, processed);
    return processed;
  }
  bool DataGroupFooterFinalizeValue(TGridDataGroupFooterColumnItemEh* Item, Variant& AValue) override {
    bool processed = false;
    if (DataGroupsLoading()) return false;
    TColumnEh* column = LiveColumn(Item->Column());
    if (column && column->OnDataGroupFooterFinalizeValue)
      column->OnDataGroupFooterFinalizeValue(FGrid, column, Item->Footer(), Item, AValue, processed);
    if (!processed && Groups && Groups->OnDataGroupFooterFinalizeValue)
      Groups->OnDataGroupFooterFinalizeValue(FGrid, column, Item->Footer(), Item, AValue, processed);
    return processed;
  }
  bool DataGroupFooterToDisplayText(TGridDataGroupFooterColumnItemEh* Item, Variant& AValue,
                                    String& DisplayValue) override {
    bool processed = false;
    if (DataGroupsLoading()) return false;
    TColumnEh* column = LiveColumn(Item->Column());
    // Both handlers work on the same DisplayValue. A column handler that leaves processed false
    // therefore passes its text on to the grid-wide one, which may change it again.
    if (column && column->OnDataGroupFooterToDisplayText)
      column->OnDataGroupFooterToDisplayText(FGrid, column, Item->Footer(), Item, AValue, DisplayValue, processed);
    if (!processed && Groups && Groups->OnDataGroupFooterToDisplayText)
      Groups->OnDataGroupFooterToDisplayText(FGrid, column, Item->Footer(), Item, AValue, DisplayValue, processed);
    return processed;
  }

 private:
  TCustomDBGridEh* FGrid;
};

// ---- a level ------------------------------------------------------------------------------

TDBGridEhDataGroupLevelEh::TDBGridEhDataGroupLevelEh(TCollection* ACollection)
    : TGridDataGroupLevelEh(ACollection), FFont(std::make_unique<TFont>()) {
  RefreshDefaultFont();
  // From here on a direct change of the font reaches FontChanged and makes it the level's own.
  FFont->OnChange = [this](TObject*) { FontChanged(); };
}

// The handler captures this, so it is detached before the level is taken apart.
TDBGridEhDataGroupLevelEh::~TDBGridEhDataGroupLevelEh() { FFont->OnChange = nullptr; }

TDBGridEhDataGroupsEh* TDBGridEhDataGroupLevelEh::DBGroups() const {
  return dynamic_cast<TDBGridEhDataGroupsEh*>(DataGroups());
}

TCustomDBGridEh* TDBGridEhDataGroupLevelEh::Grid() const {
  TDBGridEhDataGroupsEh* groups = DBGroups();
  return groups ? groups->Grid() : nullptr;
}

// Gives the column only while it belongs to this level's grid. The methods below take nullptr as a
// level without a column and then leave out captions, handlers and redrawing.
TColumnEh* TDBGridEhDataGroupLevelEh::GridColumn() const {
  TCustomDBGridEh* grid = Grid();
  auto* column = dynamic_cast<TColumnEh*>(Column());
  if (!column || !grid || !IsLiveObject(column) || column->Collection() != grid->Columns()) return nullptr;
  return column;
}

String TDBGridEhDataGroupLevelEh::ColumnName() const {
  TColumnEh* column = GridColumn();
  return column ? column->GetName() : String();
}

// Without a grid, or while it is loading, the columns may not exist yet, so the name is kept in
// FLoadingColumnName for ResetGroupLevelNames.
void TDBGridEhDataGroupLevelEh::SetColumnName(const String& Value) {
  TCustomDBGridEh* grid = Grid();
  if (!grid || grid->ComponentState().Contains(csLoading)) {
    FLoadingColumnName = Value;
    return;
  }
  // Names are compared without regard to case and the first match wins. If none matches, found
  // stays null and the level's column is cleared.
  TColumnEh* found = nullptr;
  for (int i = 0; i < grid->Columns()->Count() && !found; ++i)
    if (grid->Column(i)->GetName().compare(Value, Qt::CaseInsensitive) == 0) found = grid->Column(i);
  SetColumn(found);
}

// An inherited font is brought up to date on each reading, so a changed parent font needs no
// notice to the levels.
TFont* TDBGridEhDataGroupLevelEh::Font() const {
  if (FParentFont) RefreshDefaultFont();
  return FFont.get();
}

// The copy goes through OnChange, so a changed font also turns ParentFont off.
void TDBGridEhDataGroupLevelEh::SetFont(TFont* Value) { FFont->Assign(Value); }

// Turning inheritance on copies the settings' font at once; turning it off keeps the present font
// as the starting point.
void TDBGridEhDataGroupLevelEh::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  RefreshDefaultFont();
  DrawFormatChanged();
}

void TDBGridEhDataGroupLevelEh::RefreshDefaultFont() const {
  if (!FParentFont) return;
  // Asking the settings for their font first refreshes it from the grid if they inherit too, so
  // one call brings the whole chain up to date.
  TDBGridEhDataGroupsEh* groups = DBGroups();
  TFont* source = groups ? groups->Font() : nullptr;
  if (source && !FFont->IsEqual(source)) CopyFontQuietly(FFont.get(), source);
}

// Reached only by direct changes, since inherited copies are made with the handler removed.
void TDBGridEhDataGroupLevelEh::FontChanged() {
  FParentFont = false;
  DrawFormatChanged();
}

void TDBGridEhDataGroupLevelEh::DrawFormatChanged() {
  if (TCustomDBGridEh* grid = GridColumn() ? Grid() : nullptr) {
    grid->Invalidate();
    grid->UpdateAllDataRowHeights();
  }
}

// A caption of City, a display value of Paris and 12 records give "City: Paris (12)"; without a
// column the text starts at the value.
String TDBGridEhDataGroupLevelEh::GetGroupRowText(TGroupDataTreeNodeEh* GroupDataTreeNode) {
  TColumnEh* column = GridColumn();
  String text;
  if (column) text = column->Title()->Caption() + ": ";
  text += GroupDataTreeNode->DisplayValue() + " (" + QString::number(GroupDataTreeNode->DataItemCount()) + ")";
  if (column) {
    TDBGridEhDataGroupsEh* groups = DBGroups();
    // The settings' handler runs first and the level's own last, both on the same text, so the
    // level has the final word.
    if (groups && groups->OnDataGroupGetRowText) groups->OnDataGroupGetRowText(Grid(), GroupDataTreeNode, text);
    if (OnGetGroupRowText) OnGetGroupRowText(Grid(), GroupDataTreeNode, text);
  }
  return text;
}

// The base key passes through the column's, the settings' and the level's handlers in that order.
// Each receives the key as the one before left it, so the order decides the group a record falls
// into.
Variant TDBGridEhDataGroupLevelEh::GetKeyValue() {
  Variant key = TGridDataGroupLevelEh::GetKeyValue();
  if (TColumnEh* column = GridColumn()) {
    if (column->OnGroupGetKeyValue) column->OnGroupGetKeyValue(Grid(), column, key);
    TDBGridEhDataGroupsEh* groups = DBGroups();
    if (groups && groups->OnGroupGetKeyValue) groups->OnGroupGetKeyValue(Grid(), this, key);
    if (OnGetKeyValue) OnGetKeyValue(Grid(), this, key);
  }
  return key;
}

String TDBGridEhDataGroupLevelEh::GetKeyValueAsText(TGroupDataTreeNodeEh* GroupDataTreeNode) {
  TColumnEh* column = GridColumn();
  if (!column) return VarToStr(GroupDataTreeNode->KeyValue());
  // The text is taken from the column, not made from the node's key; the key is handed to the
  // handlers beside it.
  String text = column->DisplayText();
  TDBGridEhDataGroupsEh* groups = DBGroups();
  if (groups && groups->OnGroupGetKeyValueAsText)
    groups->OnGroupGetKeyValueAsText(Grid(), GroupDataTreeNode, GroupDataTreeNode->KeyValue(), text);
  if (OnGetKeyValueAsText) OnGetKeyValueAsText(Grid(), GroupDataTreeNode, GroupDataTreeNode->KeyValue(), text);
  return text;
}

void TDBGridEhDataGroupLevelEh::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TDBGridEhDataGroupLevelEh*>(Source);
  if (!src) {
    TGridDataGroupLevelEh::Assign(Source);
    return;
  }
  TGridDataGroupLevelEh::Assign(src);
  // Another grid's column is bound by name.
  if (src->Grid() != Grid()) {
    // A column object belongs to one grid, so between two grids the source's column name is looked
    // up among this grid's columns. If this grid is still loading, the name waits like any other.
    if (Grid()) SetColumnName(src->ColumnName());
  }
  // The font must come before the flag: SetFont can clear ParentFont through FontChanged, and
  // SetParentFont then settles it. An inherited source font is not copied, because this level
  // takes the font of its own settings.
  if (!src->ParentFont()) SetFont(src->Font());
  SetParentFont(src->ParentFont());
  OnGetKeyValue = src->OnGetKeyValue;
  OnGetKeyValueAsText = src->OnGetKeyValueAsText;
  OnGetGroupRowText = src->OnGetGroupRowText;
}

// ---- the settings ------------------------------------------------------------------------

TDBGridEhDataGroupsEh::TDBGridEhDataGroupsEh(TCustomDBGridEh* AGrid)
    : TDBGridEhDataGroupsEh(AGrid, new TDBGridEhDataGroupsHostEh(AGrid)) {}

// Takes the adapter as a parameter so that the same object can be handed to the base class and
// kept in FHostAdapter.
TDBGridEhDataGroupsEh::TDBGridEhDataGroupsEh(TCustomDBGridEh* AGrid, TDBGridEhDataGroupsHostEh* AHost)
    : TGridDataGroupsEh(AHost, TDBGridEhDataGroupLevelEh::StaticClass()),
      FGrid(AGrid),
      FHostAdapter(AHost),
      FGroupPanel(std::make_unique<TDBGridEhGroupingPanelEh>(this)),
      FFont(std::make_unique<TFont>()) {
  // The adapter is created before the settings exist, so its link back to them can only be set
  // here.
  FHostAdapter->Groups = this;
  RefreshDefaultFont();
  FFont->OnChange = [this](TObject*) { FontChanged(); };
}

TDBGridEhDataGroupsEh::~TDBGridEhDataGroupsEh() {
  FFont->OnChange = nullptr;
  // The base class is destroyed after this body and was given the adapter too; a cleared link
  // keeps the footer steps from calling handlers of settings already gone.
  FHostAdapter->Groups = nullptr;
}

// Without a grid the settings' own font is its own default; RefreshDefaultFont recognises that
// case and doesn't copy the font onto itself.
TFont* TDBGridEhDataGroupsEh::DefaultFont() const { return FGrid ? FGrid->Font() : FFont.get(); }

TFont* TDBGridEhDataGroupsEh::Font() const {
  if (FParentFont) RefreshDefaultFont();
  return FFont.get();
}

void TDBGridEhDataGroupsEh::SetFont(TFont* Value) { FFont->Assign(Value); }

void TDBGridEhDataGroupsEh::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  RefreshDefaultFont();
  DrawFormatChanged();
}

void TDBGridEhDataGroupsEh::RefreshDefaultFont() const {
  if (!FParentFont) return;
  TFont* source = DefaultFont();
  if (source != FFont.get() && !FFont->IsEqual(source)) CopyFontQuietly(FFont.get(), source);
}

void TDBGridEhDataGroupsEh::FontChanged() {
  // Must be cleared before the levels refresh: they ask for Font(), which would otherwise copy the
  // grid's font back over the change just made.
  FParentFont = false;
  // Levels with a font of their own ignore this call. The others copy without a report, so one
  // DrawFormatChanged afterwards serves them all.
  for (int i = 0; i < GroupLevels()->Count(); ++i) Levels(i)->RefreshDefaultFont();
  DrawFormatChanged();
}

// Being switched on is not enough: grouping also needs a grid, a memory table and an active data
// link. Levels are not asked for here, which is what IsGroupingWorksWithLevel adds.
bool TDBGridEhDataGroupsEh::IsGroupingWorks() const {
  if (!Active() || !FGrid || !MemTable()) return false;
  return FGrid->DataLink() && FGrid->DataLink()->Active();
}

bool TDBGridEhDataGroupsEh::IsGroupingWorksWithLevel() const {
  return IsGroupingWorks() && ActiveGroupLevelsCount() > 0;
}

// Goes through the whole list without stopping at the first match, since more than one level may
// refer to the column, and a level left behind would keep a pointer to it.
void TDBGridEhDataGroupsEh::ColumnDeleting(TColumnEh* Column) {
  for (int i = 0; i < GroupLevels()->Count(); ++i)
    if (Levels(i)->Column() == Column) Levels(i)->SetColumn(nullptr);
}

// Has to run once the grid has left its loading state; before that SetColumnName would only store
// the name again. Levels without a stored name keep their column, and ColumnsLoaded follows when
// the names are bound.
void TDBGridEhDataGroupsEh::ResetGroupLevelNames() {
  for (int i = 0; i < GroupLevels()->Count(); ++i) {
    TDBGridEhDataGroupLevelEh* level = Levels(i);
    if (!level->LoadingColumnName().isEmpty()) level->SetColumnName(level->LoadingColumnName());
  }
  ColumnsLoaded();
}

void TDBGridEhDataGroupsEh::GridColumnsChanged() {
  // While loading, the column list is incomplete, and while the grid is being destroyed it is
  // being taken down, so neither is passed on to the model.
  if (!FGrid || FGrid->ComponentState().Contains(csLoading) || FGrid->ComponentState().Contains(csDestroying)) return;
  // A change can arrive before the model has been told that the columns are loaded; that step
  // comes first.
  if (!ColumnsAreLoaded()) ColumnsLoaded();
  ColumnsChanged();
}

TColor TDBGridEhDataGroupsEh::DefaultFooterColor() const {
  return FGrid ? FGrid->FooterParams()->GetColor() : TGridDataGroupsEh::DefaultFooterColor();
}

void TDBGridEhDataGroupsEh::ActiveChanged() {
  if (!FGrid) return;
  // The grid's rows come from the tree while grouping works.
  if (IsGroupingWorks())
    GroupDataTree()->RebuildDataTreeEx();
  else
    GroupDataTree()->Clear();
  // Comes after the tree is rebuilt or cleared, so that the layout is worked out from the new set
  // of rows.
  FGrid->LayoutChanged();
  if (GroupPanelVisible() && !FGrid->ComponentState().Contains(csLoading)) FGrid->GroupPanelVisibleChanged();
  if (OnActiveGroupingStructChanged) OnActiveGroupingStructChanged(FGrid);
}

void TDBGridEhDataGroupsEh::ActiveGroupingStructChanged() {
  // The base class brings the model up to date first; the grid, the panel and the handler then see
  // the new structure.
  TGridDataGroupsEh::ActiveGroupingStructChanged();
  if (!FGrid) return;
  FGrid->DataGroupsVisibleChanged();
  // The panel's boxes are the active levels'.
  if (GroupPanelVisible() && !FGrid->ComponentState().Contains(csLoading)) FGrid->GroupPanelVisibleChanged();
  if (OnActiveGroupingStructChanged) OnActiveGroupingStructChanged(FGrid);
}

void TDBGridEhDataGroupsEh::DrawFormatChanged() {
  if (!FGrid) return;
  FGrid->Invalidate();
  FGrid->UpdateAllDataRowHeights();
}

void TDBGridEhDataGroupsEh::RebuildActiveGroupLevels() {
  TGridDataGroupsEh::RebuildActiveGroupLevels();
  // The rebuilt list may hold other levels at the same positions, so a remembered index could
  // highlight the wrong one; -1 means none.
  FHotTrackGroupLevelIdx = -1;
  // The grid is told of changed sort marks only while its data link is active.
  if (FGrid && FGrid->DataLink() && FGrid->DataLink()->Active()) FGrid->DoSortMarkingChanged();
}

void TDBGridEhDataGroupsEh::ResortActiveLevel(int LevelIndex, TSortOrderEh SortOrder) {
  TGridDataGroupsEh::ResortActiveLevel(LevelIndex, SortOrder);
  // Reported after the base class has stored and applied the new order, on the same condition as
  // in RebuildActiveGroupLevels.
  if (FGrid && FGrid->DataLink() && FGrid->DataLink()->Active()) FGrid->DoSortMarkingChanged();
}
