/*
 * Groups a table's records by one or more column levels and keeps the tree of groups in step with
 * the settings and the data. A level counts as active once it has a column; the settings hold the
 * active levels and their columns in two parallel lists. A change of a level reaches
 * CheckActiveGroupLevels through the collection's Update, which compares those lists with the
 * levels and rebuilds the tree when they differ. Table events enter through ViewDataEvent and
 * become single-record updates or a full rebuild. Record keys are arrays made by ReadKeyValue, and
 * CompareGroupKeysEh defines an order for such arrays and their elements. Color, row height and
 * footer settings fall back from the level to the shared settings until a level has its own.
 */
#include "grouping/GridDataGroups.h"

#include "grouping/GridDataGroupFooters.h"
#include "grouping/GridGroupDataTree.h"
#include "grouping/StoredValue.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

RTL_CLASS_IMPL(TGridGroupLinePenEh)
RTL_CLASS_IMPL(TGridDataGroupRowDefValuesEh)
RTL_CLASS_IMPL(TGridDataGroupLevelEh)
RTL_CLASS_IMPL(TGridDataGroupLevelsEh)
RTL_CLASS_IMPL(TGridDataGroupsEh)

// ---- the order of keys -------------------------------------------------------

namespace {

// The declaration order is the sort order between kinds of values: an empty key comes before Null,
// Null before False, and every number before every text.
enum TKeyRank { krEmpty, krNull, krBoolean, krNumber, krDate, krText, krArray, krOther };

TKeyRank KeyRank(const Variant& V) {
  if (V.IsEmpty()) return krEmpty;
  if (V.IsNull()) return krNull;
  if (V.IsArray()) return krArray;
  if (V.IsText()) return krText;
  // An object reference is no number (it reports itself as Int64).
  if (VarIsNumber(V)) return krNumber;
  // The mask strips the modifier flags from the type code, so only the base type is compared with
  // the cases.
  switch (V.VType() & varTypeMask) {
    case varBoolean: return krBoolean;
    case varDate: return krDate;
    default: return krOther;
  }
}

// Text comparison may return a number of any size; this brings it to -1, 0 or 1, the same results
// CompareOf gives.
int Sign(int V) { return V < 0 ? -1 : (V > 0 ? 1 : 0); }

template <typename T>
int CompareOf(const T& A, const T& B) {
  // Compares instead of subtracting, because the difference of two far-apart integers could
  // overflow and turn the sign round.
  return A < B ? -1 : (B < A ? 1 : 0);
}

// Two values of one rank that the variant comparison may refuse: by their
// texts then.
int CompareSameRank(const Variant& A, const Variant& B) {
  // The fallback also compares the complete text forms, so two values that cannot be compared as
  // variants still get a definite order instead of ending the sort with an exception.
  try {
    return Sign(VarCompare(A, B));
  } catch (const Exception&) {
    return Sign(VarToStr(A).compare(VarToStr(B)));
  }
}

}  // namespace

// Returns -1, 0 or 1. Two plain integers take a short path; otherwise the ranks decide first, and
// only values of equal rank are compared by content. The number 10 therefore precedes the text
// "9", whatever the text says.
int CompareGroupKeysEh(const Variant& A, const Variant& B) {
  if (A.Kind() == varInteger && B.Kind() == varInteger) return CompareOf(A.AsInteger(), B.AsInteger());
  const TKeyRank ra = KeyRank(A), rb = KeyRank(B);
  if (ra != rb) return ra < rb ? -1 : 1;
  switch (ra) {
    case krEmpty:
    case krNull: return 0;
    case krNumber:
      // Whole numbers are compared as Int64 because a double is exact only up to 2^53:
      // 9007199254740992 and 9007199254740993 would come out equal as doubles and fall into one
      // group.
      if (VarIsWholeKind(A) && VarIsWholeKind(B)) return CompareOf(A.AsInt64(), B.AsInt64());
      return CompareOf(A.AsDouble(), B.AsDouble());
    case krText:
      // Two Unicode strings are compared directly by their characters, so case matters here; other
      // pairs of text types go through the variant comparison.
      if (A.Kind() == varUString && B.Kind() == varUString) return Sign(A.AsString().compare(B.AsString()));
      return CompareSameRank(A, B);
    case krArray: {
      // The element walk below handles one dimension only; arrays of any other shape are left to
      // the general comparison.
      if (VarArrayDimCount(A) != 1 || VarArrayDimCount(B) != 1) return CompareSameRank(A, B);
      const int la = VarArrayLowBound(A, 1), ha = VarArrayHighBound(A, 1);
      const int lb = VarArrayLowBound(B, 1), hb = VarArrayHighBound(B, 1);
      // Counts offsets from each array's own low bound, so arrays with different bounds still pair
      // first element with first. The first difference decides: ["A", 3] against ["A", 7] gives 0
      // for "A", then -1.
      for (int i = 0; la + i <= ha && lb + i <= hb; ++i)
        if (int c = CompareGroupKeysEh(A[la + i], B[lb + i])) return c;
      // All shared elements are equal, so the shorter array comes first: [1, 2] against [1, 2, 5]
      // compares 1 with 2 and gives -1.
      return CompareOf(ha - la, hb - lb);
    }
    default: return CompareSameRank(A, B);
  }
}

// Null and empty values give an empty text. Format applies to numeric values only, so a text or
// date value ignores it and is converted in the default way.
String IGridDataGroupsHostEh::DataGroupsFieldValueToText(const Variant& Value, TField* Field, const String& Format) {
  if (Value.IsNull() || Value.IsEmpty()) return String();
  if (!Format.isEmpty() && VarIsNumeric(Value)) return FormatFloat(Format, Value.AsDouble());
  return VarToStr(Value);
}

// ---- the line under group rows -------------------------------------------------

void TGridGroupLinePenEh::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  if (FDataGroups) FDataGroups->DrawFormatChanged();
}

void TGridGroupLinePenEh::SetWidth(int Value) {
  if (FWidth == Value) return;
  FWidth = Value;
  if (FDataGroups) FDataGroups->DrawFormatChanged();
}

// ---- group row defaults ----------------------------------------------------------

TGridDataGroupRowDefValuesEh::TGridDataGroupRowDefValuesEh(TGridDataGroupsEh* ADataGroups)
    : FDataGroups(ADataGroups), FBottomLine(std::make_unique<TGridGroupLinePenEh>(ADataGroups)) {}

TGridDataGroupRowDefValuesEh::~TGridDataGroupRowDefValuesEh() = default;

// Levels without a stored value of their own read these defaults at each call, so a change here
// can alter many group rows at once and the footers are rebuilt.
void TGridDataGroupRowDefValuesEh::StructureChanged() {
  if (FDataGroups) FDataGroups->FooterStructureChanged();
}

// ---- a level -------------------------------------------------------------------------

TGridDataGroupLevelEh::TGridDataGroupLevelEh(TCollection* ACollection)
    : TCollectionItem(ACollection), FFooters(std::make_unique<TGridDataGroupFootersEh>(this)) {}

TGridDataGroupLevelEh::~TGridDataGroupLevelEh() {
  // Out of the collection first: its update examines the active levels,
  // which must no longer see this one.
  SetCollection(nullptr);
}

// Finds the settings through the owning collection, or nullptr when the level is in no collection
// or in one of another kind. FLevelsClass remembers the class that last passed the dynamic_cast,
// so repeated calls with the same collection class skip that test.
TGridDataGroupsEh* TGridDataGroupLevelEh::DataGroups() const {
  TCollection* collection = Collection();
  if (!collection) return nullptr;
  const TClass cls = collection->ClassType();
  if (cls != FLevelsClass) {
    if (!dynamic_cast<TGridDataGroupLevelsEh*>(collection)) return nullptr;
    FLevelsClass = cls;
  }
  return static_cast<TGridDataGroupLevelsEh*>(collection)->DataGroup();
}

IGridDataGroupsHostEh* TGridDataGroupLevelEh::Host() const {
  TGridDataGroupsEh* groups = DataGroups();
  return groups ? groups->Host() : nullptr;
}

// Setting or clearing the column is what makes a level active or inactive. Changed(false) leads to
// the collection's Update and from there to CheckActiveGroupLevels.
void TGridDataGroupLevelEh::SetColumn(TPersistent* Value) {
  if (FColumn == Value) return;
  FColumn = Value;
  Changed(false);
}

// The position among the levels that have a column, which may differ from the collection index:
// with levels on City, no column and Year, Year has collection index 2 but active index 1. An
// inactive level gives -1.
int TGridDataGroupLevelEh::ActiveIndex() const {
  TGridDataGroupsEh* groups = DataGroups();
  if (!groups) return -1;
  for (int i = 0; i < groups->ActiveGroupLevelsCount(); ++i)
    if (groups->ActiveGroupLevels(i) == this) return i;
  return -1;
}

TColor TGridDataGroupLevelEh::Color() const { return FParentColor ? DefaultColor() : FColor; }

void TGridDataGroupLevelEh::SetColor(TColor Value) {
  // The early return needs both conditions: while the parent's color is in use, FColor is only a
  // leftover, and setting that same value must still make it the level's own.
  if (!FParentColor && FColor == Value) return;
  FColor = Value;
  FParentColor = false;
  DrawFormatChanged();
}

// FColor is kept when the parent's color is taken, so switching back to false shows the former own
// color again.
void TGridDataGroupLevelEh::SetParentColor(bool Value) {
  if (FParentColor == Value) return;
  FParentColor = Value;
  DrawFormatChanged();
}

// A new order needs no new grouping, so it goes to OrderChanged and not through Changed, which
// would only compare levels and columns and find nothing different.
void TGridDataGroupLevelEh::SetSortOrder(TSortOrderEh Value) {
  if (FSortOrder == Value) return;
  FSortOrder = Value;
  if (auto* levels = dynamic_cast<TGridDataGroupLevelsEh*>(Collection())) levels->OrderChanged(this);
}

TColor TGridDataGroupLevelEh::DefaultColor() const {
  TGridDataGroupsEh* groups = DataGroups();
  return groups ? groups->Color() : FColor;
}

TColor TGridDataGroupLevelEh::DefaultFooterColor() const {
  TGridDataGroupsEh* groups = DataGroups();
  return groups ? groups->DefaultFooterColor() : FColor;
}

// Repaints only; changes that affect the rows themselves go through StructureChanged, which
// rebuilds the footers.
void TGridDataGroupLevelEh::DrawFormatChanged() {
  if (IGridDataGroupsHostEh* host = Host()) host->Invalidate();
}

void TGridDataGroupLevelEh::StructureChanged() {
  if (TGridDataGroupsEh* groups = DataGroups()) groups->FooterStructureChanged();
}

// The stored pattern: the own value while stored, else the row defaults'.
int TGridDataGroupLevelEh::RowHeight() const {
  if (FRowHeightStored) return FRowHeight;
  TGridDataGroupsEh* groups = DataGroups();
  return groups ? groups->GroupRowDefValues()->RowHeight() : 0;
}

void TGridDataGroupLevelEh::SetRowHeight(int Value) {
  if (SetStoredValue(FRowHeight, FRowHeightStored, Value)) StructureChanged();
}

void TGridDataGroupLevelEh::SetRowHeightStored(bool Value) {
  // The default, read while the flag is clear.
  const bool stored = FRowHeightStored;
  // RowHeight returns the own value while the flag is set, so the flag is cleared for the one read
  // that must give the default. With 30 stored and 20 in the row defaults, current becomes 20.
  FRowHeightStored = false;
  const int current = RowHeight();
  // Put back before SetStoredFlag, which has to see the real former state to tell whether the flag
  // changes.
  FRowHeightStored = stored;
  SetStoredFlag(FRowHeightStored, FRowHeight, Value, current);
}

int TGridDataGroupLevelEh::RowLines() const {
  if (FRowLinesStored) return FRowLines;
  TGridDataGroupsEh* groups = DataGroups();
  return groups ? groups->GroupRowDefValues()->RowLines() : 0;
}

void TGridDataGroupLevelEh::SetRowLines(int Value) {
  if (SetStoredValue(FRowLines, FRowLinesStored, Value)) StructureChanged();
}

void TGridDataGroupLevelEh::SetRowLinesStored(bool Value) {
  // The default, read while the flag is clear.
  const bool stored = FRowLinesStored;
  FRowLinesStored = false;
  const int current = RowLines();
  FRowLinesStored = stored;
  SetStoredFlag(FRowLinesStored, FRowLines, Value, current);
}

bool TGridDataGroupLevelEh::FooterInGroupRow() const {
  if (FFooterInGroupRowStored) return FFooterInGroupRow;
  TGridDataGroupsEh* groups = DataGroups();
  return groups ? groups->GroupRowDefValues()->FooterInGroupRow() : false;
}

void TGridDataGroupLevelEh::SetFooterInGroupRow(bool Value) {
  if (SetStoredValue(FFooterInGroupRow, FFooterInGroupRowStored, Value)) StructureChanged();
}

void TGridDataGroupLevelEh::SetFooterInGroupRowStored(bool Value) {
  // The default, read while the flag is clear.
  const bool stored = FFooterInGroupRowStored;
  FFooterInGroupRowStored = false;
  const bool current = FooterInGroupRow();
  FFooterInGroupRowStored = stored;
  SetStoredFlag(FFooterInGroupRowStored, FFooterInGroupRow, Value, current);
}

void TGridDataGroupLevelEh::SetFooters(TGridDataGroupFootersEh* Value) { FFooters->Assign(Value); }

// ParentFooters selects the shared footers of the settings; a level that belongs to no settings
// uses its own collection even then, so the result is not null.
TGridDataGroupFootersEh* TGridDataGroupLevelEh::UsedFooters() const {
  TGridDataGroupsEh* groups = DataGroups();
  return FParentFooters && groups ? groups->Footers() : FFooters.get();
}

int TGridDataGroupLevelEh::VisibleFootersCount() const { return UsedFooters()->Count(); }

TGridDataGroupFooterEh* TGridDataGroupLevelEh::VisibleFooter(int Index) const { return UsedFooters()->Items(Index); }

void TGridDataGroupLevelEh::CollapseNodes() {
  const int i = ActiveIndex();
  // Tree levels are numbered one higher than active indexes: the second active level has index 1
  // and is level 2 in the tree. An inactive level has no nodes and is passed over.
  if (i >= 0) DataGroups()->GroupDataTree()->CollapseLevel(i + 1);
}

void TGridDataGroupLevelEh::ExpandNodes() {
  const int i = ActiveIndex();
  if (i >= 0) DataGroups()->GroupDataTree()->ExpandLevel(i + 1);
}

// Gives the field only while its dataset is open, so GetKeyValue does not read a value from a
// closed one.
TField* TGridDataGroupLevelEh::ColumnActiveField() const {
  IGridDataGroupsHostEh* host = Host();
  if (!FColumn || !host) return nullptr;
  TField* field = host->DataGroupsColumnField(FColumn);
  return field && field->DataSet() && field->DataSet()->Active() ? field : nullptr;
}

String TGridDataGroupLevelEh::GetGroupRowText(TGroupDataTreeNodeEh*) { return String(); }

Variant TGridDataGroupLevelEh::GetKeyValue() {
  if (OnGetKeyValue) {
    OnGetKeyValue(this);
    return Variant();
  }
  if (TField* field = ColumnActiveField()) return field->Value();
  return Variant();
}

String TGridDataGroupLevelEh::GetKeyValueAsText(TGroupDataTreeNodeEh* GroupDataTreeNode) {
  return VarToStr(GroupDataTreeNode->KeyValue());
}

// With a grid named Grid1 and a column on the field City the result is Grid1.DataGrouping['City'];
// with neither host nor column the collection item's own name is used.
String TGridDataGroupLevelEh::DisplayName() const {
  String name;
  if (IGridDataGroupsHostEh* host = Host()) name = host->DataGroupsGridName() + ".DataGrouping";
  if (FColumn)
    if (TField* field = Host()->DataGroupsColumnField(FColumn)) name += "['" + field->FieldName() + "']";
  return name.isEmpty() ? TCollectionItem::DisplayName() : name;
}

void TGridDataGroupLevelEh::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TGridDataGroupLevelEh*>(Source);
  if (!src) {
    TCollectionItem::Assign(Source);
    return;
  }
  FColor = src->FColor;
  FParentColor = src->FParentColor;
  FSortOrder = src->FSortOrder;
  FRowHeight = src->FRowHeight;
  FRowHeightStored = src->FRowHeightStored;
  FRowLines = src->FRowLines;
  FRowLinesStored = src->FRowLinesStored;
  FFooterInGroupRow = src->FFooterInGroupRow;
  FFooterInGroupRowStored = src->FFooterInGroupRowStored;
  FParentFooters = src->FParentFooters;
  // Comes last because a new column triggers the level check and possibly a rebuild, which must
  // already find the copied sort order and footer settings.
  SetColumn(src->Column());
}

// ---- the levels --------------------------------------------------------------------

TGridDataGroupLevelsEh::TGridDataGroupLevelsEh(TGridDataGroupsEh* ADataGroups, TClass AItemClass)
    : TCollection(AItemClass), FDataGroups(ADataGroups) {}

TPersistent* TGridDataGroupLevelsEh::GetOwner() const { return FDataGroups; }

// Item is not looked at: adding, removing, moving or changing a level can each shift the active
// list, so the whole list is checked every time.
void TGridDataGroupLevelsEh::Update(TCollectionItem* Item) {
  if (FDataGroups) FDataGroups->CheckActiveGroupLevels();
}

// An inactive level just keeps its new order until it gets a column. An index of 0 or more also
// proves that FDataGroups is set, as ActiveIndex gives -1 without settings.
void TGridDataGroupLevelsEh::OrderChanged(TGridDataGroupLevelEh* Item) {
  const int i = Item->ActiveIndex();
  if (i >= 0) FDataGroups->ResortActiveLevel(i, Item->SortOrder());
}

// ---- the settings ------------------------------------------------------------------

TGridDataGroupsEh::TGridDataGroupsEh(IGridDataGroupsHostEh* AHost, TClass ALevelClass)
    : FHost(AHost),
      FFootersDefValues(std::make_unique<TGridDataGroupFootersDefValuesEh>(this)),
      FGroupRowDefValues(std::make_unique<TGridDataGroupRowDefValuesEh>(this)) {
  FFooters = std::make_unique<TGridDataGroupFootersEh>(this);
  FGroupLevels =
      std::make_unique<TGridDataGroupLevelsEh>(this, ALevelClass ? ALevelClass : TGridDataGroupLevelEh::StaticClass());
  // Made last: CheckActiveGroupLevels and FooterStructureChanged do nothing until the tree exists,
  // so notifications during construction have no effect.
  FGroupDataTree = std::make_unique<TGridGroupDataTreeEh>(this);
}

TGridDataGroupsEh::~TGridDataGroupsEh() {
  // The levels and footers leave without asking the tree or the grid (a
  // descendant's host may be gone already).
  FHost = nullptr;
  FActive = false;
  // Emptied while the levels and footers still exist, so that no node outlives them.
  FGroupDataTree->Clear();
  FGroupLevels.reset();
  // These lists do not own their entries; after the reset above they would hold pointers to freed
  // levels.
  FActiveGroupLevels.clear();
  FActiveGroupColumns.clear();
  FFooters.reset();
  FGroupDataTree.reset();
}

void TGridDataGroupsEh::SetActive(bool Value) {
  if (FActive == Value) return;
  FActive = Value;
  ActiveChanged();
}

TColor TGridDataGroupsEh::Color() const { return FParentColor ? DefaultColor() : FColor; }

void TGridDataGroupsEh::SetColor(TColor Value) {
  if (!FParentColor && FColor == Value) return;
  FColor = Value;
  FParentColor = false;
  DrawFormatChanged();
}

void TGridDataGroupsEh::SetParentColor(bool Value) {
  if (FParentColor == Value) return;
  FParentColor = Value;
  DrawFormatChanged();
}

void TGridDataGroupsEh::SetGroupLevels(TGridDataGroupLevelsEh* Value) { FGroupLevels->Assign(Value); }

bool TGridDataGroupsEh::IsGroupLevelsStored() const { return FGroupLevels->Count() > 0; }

void TGridDataGroupsEh::SetFooters(TGridDataGroupFootersEh* Value) { FFooters->Assign(Value); }

bool TGridDataGroupsEh::IsFootersStored() const { return FFooters && FFooters->Count() > 0; }

void TGridDataGroupsEh::SetFootersDefValues(TGridDataGroupFootersDefValuesEh* Value) {
  FFootersDefValues->Assign(Value);
}

void TGridDataGroupsEh::SetGroupPanelVisible(bool Value) {
  if (FGroupPanelVisible == Value) return;
  FGroupPanelVisible = Value;
  if (FHost) FHost->GroupPanelVisibleChanged();
}

void TGridDataGroupsEh::SetShiftFolldataGroupRow(bool Value) {
  if (FShiftFolldataGroupRow == Value) return;
  FShiftFolldataGroupRow = Value;
  if (FHost) FHost->LayoutChanged();
}

// Without a host there is no grid to ask, and the own FColor serves as the default.
TColor TGridDataGroupsEh::DefaultColor() const { return FHost ? FHost->DataGroupsDefaultColor() : FColor; }

TColor TGridDataGroupsEh::DefaultFooterColor() const {
  return FHost ? FHost->DataGroupsDefaultFooterColor() : DefaultColor();
}

void TGridDataGroupsEh::DrawFormatChanged() {
  if (FHost) FHost->Invalidate();
}

Variant TGridDataGroupsEh::GetKeyValueForViewRecNo(int ViewRecNo) {
  // Always a read of its own: the current record's buffer may not hold the
  // record's latest values while the table reports a change of it.
  TMemTableInstantReadEh read(MemTable(), ViewRecNo);
  // The read object has to live until this call returns, because the levels take their field
  // values from the record it makes available.
  return ReadKeyValue(ViewRecNo);
}

// Builds one value per active level plus the record number as the last element, so levels on City
// and Year at record 5 may give ["Paris", 2020, 5]. The number orders records of the same group
// and keeps their keys distinct. The caller must have made the record current for field reads.
Variant TGridDataGroupsEh::ReadKeyValue(int ViewRecNo) {
  const int n = ActiveGroupLevelsCount();
  std::vector<Variant> key(size_t(n) + 1);
  for (int i = 0; i < n; ++i) key[size_t(i)] = FActiveGroupLevels[size_t(i)]->GetKeyValue();
  key[size_t(n)] = ViewRecNo;
  return VarArrayOf(key);
}

void TGridDataGroupsEh::SetDataSetKeyValue(const Variant& FullKey) {
  if (!FullKey.IsArray() || !FHost) return;
  // The strict comparison with the high bound leaves out the last element, the record number: for
  // ["Paris", 2020, 5] the bound is 2 and only elements 0 and 1 are written to fields. A key with
  // fewer values than active levels sets just the leading ones.
  for (int i = 0; i < ActiveGroupLevelsCount() && i < VarArrayHighBound(FullKey, 1); ++i) {
    TPersistent* column = FActiveGroupColumns[size_t(i)];
    if (TField* field = column ? FHost->DataGroupsColumnField(column) : nullptr) field->SetValue(FullKey[i]);
  }
}

// Rebuilds the entire tree, and only when grouping is in effect and there is a table to read from.
void TGridDataGroupsEh::ActiveGroupingStructChanged() {
  if (IsGroupingWorks() && MemTable()) FGroupDataTree->RebuildDataTreeEx();
}

// Both lists are filled together so that one index fits both. The column is copied because the
// level's own column may change later; CheckActiveGroupLevels finds such a change by comparing it
// with the copy.
void TGridDataGroupsEh::RebuildActiveGroupLevels() {
  FActiveGroupLevels.clear();
  FActiveGroupColumns.clear();
  for (int i = 0; i < FGroupLevels->Count(); ++i) {
    TGridDataGroupLevelEh* level = FGroupLevels->Items(i);
    if (!level->Column()) continue;
    FActiveGroupLevels.push_back(level);
    FActiveGroupColumns.push_back(level->Column());
  }
}

namespace {

// A change of the grouping structure, told to the table for its length.
class TGroupingStructChange {
 public:
  // A null table makes the whole object do nothing. Otherwise the destructor ends the change on
  // every way out of the scope, exceptions included, and copying is forbidden since a copy would
  // end it twice.
  explicit TGroupingStructChange(IMemTableEh* Table) : FTable(Table) {
    if (FTable) FTable->BeginGroupingStructChange();
  }
  ~TGroupingStructChange() {
    if (FTable) FTable->EndGroupingStructChange(true);
  }
  TGroupingStructChange(const TGroupingStructChange&) = delete;
  TGroupingStructChange& operator=(const TGroupingStructChange&) = delete;

 private:
  IMemTableEh* FTable;
};

}  // namespace

void TGridDataGroupsEh::CheckActiveGroupLevels() {
  if (!FGroupLevels || !FGroupDataTree) return;  // still being made, or being freed
  // Counts the leading active levels that are unchanged in both level and column. Going from City,
  // Year, Month to City, Month stops at Month with k = 1.
  int k = 0;
  bool changed = false;
  for (int i = 0; i < FGroupLevels->Count(); ++i) {
    TGridDataGroupLevelEh* level = FGroupLevels->Items(i);
    if (!level->Column()) continue;
    if (k < ActiveGroupLevelsCount() && FActiveGroupLevels[size_t(k)] == level &&
        FActiveGroupColumns[size_t(k)] == level->Column()) {
      ++k;
    } else {
      changed = true;
      break;
    }
  }
  // The loop does not notice levels dropped from the end: going from City, Year to City leaves
  // changed false, but k is 1 and the old count 2. Only when both tests agree is there nothing to
  // do, which spares a rebuild for changes such as a color.
  if (!changed && k == ActiveGroupLevelsCount()) return;
  // Runs before the lists are replaced, while they still describe the levels the nodes were built
  // with.
  FGroupDataTree->DeleteRecordNodesUpToLevel(k + 1);
  {
    // Locals are destroyed in reverse order, so the table ends its change while the tree is still
    // locked. A data-changed event sent at that moment reaches ViewDataEvent, which skips its
    // rebuild because the update count is not 0.
    TUpdateLock treeLock(FGroupDataTree.get());
    TGroupingStructChange tableChange(FActive ? MemTable() : nullptr);
    RebuildActiveGroupLevels();
  }
  // Outside the block on purpose: the lock is released and the new lists are in place, so a single
  // rebuild covers the change.
  if (FActive) ActiveGroupingStructChanged();
}

void TGridDataGroupsEh::ResortActiveLevel(int LevelIndex, TSortOrderEh SortOrder) {
  FGroupDataTree->ResortLevel(LevelIndex, SortOrder);
}

void TGridDataGroupsEh::FooterStructureChanged() {
  if (FActive && FGroupDataTree) FGroupDataTree->RebuildFooters();
}

// Recalculates the values in the existing footer nodes without rebuilding them, then has the grid
// update its row heights.
void TGridDataGroupsEh::FooterValuesChanged() {
  if (!IsGroupingWorks() || !FGroupDataTree) return;
  FGroupDataTree->RecalculateFootersValues();
  if (FHost) FHost->UpdateAllDataRowHeights();
}

void TGridDataGroupsEh::ColumnsChanged() {
  // Before ColumnsLoaded the stored footer items are not yet paired with their columns by
  // position, so a check at that time would work on unbound items.
  if (!FColumsLoaded || !FActive) return;
  bool changed = false;
  for (int i = 0; i < FFooters->Count(); ++i)
    if (FFooters->Items(i)->CheckColumnsChanged()) changed = true;
  // Every footer is rebound first, without stopping at the first change, and one rebuild then
  // serves them all.
  if (changed) FGroupDataTree->RebuildFooters();
}

void TGridDataGroupsEh::ColumnsLoaded() {
  FColumsLoaded = true;
  for (int i = 0; i < FFooters->Count(); ++i) FFooters->Items(i)->ColumnsLoaded();
}

void TGridDataGroupsEh::ViewDataEvent(int RowNum, TMTViewEventTypeEh Event, int OldRowNum) {
  if (!IsGroupingWorks()) return;
  // Inserted, changed and deleted rows update the tree for that one record. A moved row is treated
  // like a general data change and rebuilds everything, so OldRowNum is not needed.
  switch (Event) {
    case mtRowInsertedEh: FGroupDataTree->RecordInserted(RowNum); break;
    case mtRowChangedEh: FGroupDataTree->RecordChanged(RowNum); break;
    case mtRowDeletedEh: FGroupDataTree->RecordDeleted(RowNum); break;
    case mtRowMovedEh:
    case mtViewDataChangedEh:
      // While the tree is locked the event is dropped, not queued; whoever holds the lock has to
      // rebuild afterwards, as CheckActiveGroupLevels does.
      if (FGroupDataTree->UpdateCount() == 0) FGroupDataTree->RebuildDataTreeEx();
      break;
  }
}

void TGridDataGroupsEh::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TGridDataGroupsEh*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  // The active state is copied before the levels, so the level check set off by the next line
  // already sees the new state and rebuilds the tree only if grouping is on.
  SetActive(src->Active());
  FGroupLevels->Assign(src->GroupLevels());
  SetGroupPanelVisible(src->GroupPanelVisible());
}
