/*
 * Gives data grids one shared object that carries out their dataset work (sorting, filtering,
 * searching, moving records) and answers questions about their columns. A dataset step goes first
 * to an event handler where the step has one, then to the features object that a registered
 * function finds for the dataset; only text search, the find dialog and the filter value list have
 * a further fallback. Grids register themselves for notification and are told when the center is
 * destroyed. The global center is created on first request and can be replaced, which destroys the
 * previous one.
 */
#include "grid/DBGridEhCenter.h"

#include "controls/DatasetFieldValueList.h"
#include "dbcontrols/LookupData.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhUtils.h"
#include "grid/InplaceFilterEdit.h"
#include "grid/LocateDatasetText.h"
#include "grid/GridConsts.h"
#include "grid/STFilter.h"
#include "gridfilter/FilterBuilders.h"
#include "platform/data/DataSet.h"
#include "platform/data/StringField.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>
#include <memory>

// Stays empty until a find dialog is plugged in; ExecuteFindDialog tests it before the call.
TExecuteDBGridEhFindDialogProc ExecuteDBGridEhFindDialogProc;

namespace {
// Held in a function-local static so that it exists on first use, even when a registration runs
// during the static initialisation of another unit.
TDBGridEhDatasetFeaturesProc& FeaturesProc() {
  static TDBGridEhDatasetFeaturesProc proc;
  return proc;
}
}  // namespace

void SetDBGridEhDatasetFeaturesProc(TDBGridEhDatasetFeaturesProc Proc) { FeaturesProc() = std::move(Proc); }

// Null means that the dataset has no special support: there is no dataset, no function is
// registered, or the function found nothing. Callers test for it and never delete the result.
IDBGridDatasetFeaturesEh* GetDBGridEhDatasetFeatures(TDataSet* DataSet) {
  if (!DataSet || !FeaturesProc()) return nullptr;
  return FeaturesProc()(DataSet);
}

TDBGridEhCenter::TDBGridEhCenter() = default;

// The grids are not owned, only told, the last registered first.
TDBGridEhCenter::~TDBGridEhCenter() {
  for (auto it = FGrids.rbegin(); it != FGrids.rend(); ++it) (*it)->CenterGone();
  FGrids.clear();
}

// A grid is listed once however often it registers, so one removal is enough. The list holds bare
// pointers that the destructor calls through: a grid must remove itself before it dies.
void TDBGridEhCenter::AddChangeNotification(TCustomDBGridEh* Grid) {
  if (!GridInChangeNotification(Grid)) FGrids.push_back(Grid);
}

void TDBGridEhCenter::RemoveChangeNotification(TCustomDBGridEh* Grid) {
  FGrids.erase(std::remove(FGrids.begin(), FGrids.end(), Grid), FGrids.end());
}

bool TDBGridEhCenter::GridInChangeNotification(TCustomDBGridEh* Grid) const {
  return std::find(FGrids.begin(), FGrids.end(), Grid) != FGrids.end();
}

// ---- dataset steps -------------------------------------------------------------------------

void TDBGridEhCenter::ApplySorting(TObject*, TCustomDBGridEh* Grid) {
  // A handler replaces the default step entirely, and it receives the center as sender, not the
  // object passed in. ApplyFilter works the same way.
  if (OnApplySorting)
    OnApplySorting(this, Grid);
  else
    DefaultApplySorting(Grid);
}

void TDBGridEhCenter::DefaultApplySorting(TCustomDBGridEh* Grid) {
  TDataSet* ds = DBGridEhDataSet(Grid);
  // The features are null for a null dataset, so ds can be used once they are found. Without
  // features the call does nothing.
  if (IDBGridDatasetFeaturesEh* f = GetDBGridEhDatasetFeatures(ds)) f->ApplySorting(Grid, ds, ds->Active());
}

void TDBGridEhCenter::ApplyFilter(TObject*, TCustomDBGridEh* Grid) {
  if (OnApplyFilter)
    OnApplyFilter(this, Grid);
  else
    DefaultApplyFilter(Grid);
}

void TDBGridEhCenter::DefaultApplyFilter(TCustomDBGridEh* Grid) {
  TDataSet* ds = DBGridEhDataSet(Grid);
  if (IDBGridDatasetFeaturesEh* f = GetDBGridEhDatasetFeatures(ds)) f->ApplyFilter(Grid, ds, ds->Active());
}

void TDBGridEhCenter::ApplySimpleTextFilter(TCustomDBGridEh* Grid, const String& FieldNames, int Operation,
                                            const String& FilterText) {
  TDataSet* ds = DBGridEhDataSet(Grid);
  if (IDBGridDatasetFeaturesEh* f = GetDBGridEhDatasetFeatures(ds))
    f->ApplySimpleTextFilter(ds, FieldNames, FilterText, Operation);
}

// A Sender that is not a grid reaches the default step as a null grid.
bool TDBGridEhCenter::MoveRecords(TObject* Sender, const std::vector<TBookmark>& BookmarkList, int ToRecNo,
                                  bool CheckOnly) {
  return DefaultMoveRecords(dynamic_cast<TCustomDBGridEh*>(Sender), BookmarkList, ToRecNo, CheckOnly);
}

bool TDBGridEhCenter::DefaultMoveRecords(TCustomDBGridEh* Grid, const std::vector<TBookmark>& BookmarkList, int ToRecNo,
                                         bool CheckOnly) {
  TDataSet* ds = DBGridEhDataSet(Grid);
  IDBGridDatasetFeaturesEh* f = GetDBGridEhDatasetFeatures(ds);
  // False also when the dataset has no features: such records cannot be moved. CheckOnly is passed
  // through, so it is up to the features to honour it.
  return f && f->MoveRecords(Grid, BookmarkList, ToRecNo, CheckOnly);
}

bool TDBGridEhCenter::LocateText(TCustomDBGridEh* Grid, const String& FieldName, const String& Text,
                                 TLocateTextOptionsEh Options, TLocateTextDirectionEh Direction,
                                 TLocateTextMatchingEh Matching, TLocateTextTreeFindRangeEh TreeFindRange,
                                 unsigned TimeOut) {
  // The handler's result is final: when it returns false, the default search is not tried.
  if (OnLocateText) return OnLocateText(Grid, FieldName, Text, Options, Direction, Matching, TreeFindRange, TimeOut);
  return DefaultLocateText(Grid, FieldName, Text, Options, Direction, Matching, TreeFindRange, TimeOut);
}

bool TDBGridEhCenter::DefaultLocateText(TCustomDBGridEh* Grid, const String& FieldName, const String& Text,
                                        TLocateTextOptionsEh Options, TLocateTextDirectionEh Direction,
                                        TLocateTextMatchingEh Matching, TLocateTextTreeFindRangeEh TreeFindRange,
                                        unsigned TimeOut) {
  TDataSet* ds = DBGridEhDataSet(Grid);
  if (IDBGridDatasetFeaturesEh* f = GetDBGridEhDatasetFeatures(ds))
    return f->LocateText(Grid, FieldName, Text, Options, Direction, Matching, TreeFindRange, TimeOut);
  // The general search works on any dataset without features and takes no tree range, so
  // TreeFindRange has no effect here.
  return DefaultLocateDatasetTextEh(Grid, FieldName, Text, Options, Direction, Matching, TimeOut);
}

void TDBGridEhCenter::ExecuteFindDialog(TCustomDBGridEh* Grid, const String& Text, const String& FieldName,
                                        bool Modal) {
  TDataSet* ds = DBGridEhDataSet(Grid);
  // Features take over the dialog completely; the global dialog function serves only datasets
  // without them, and with neither nothing opens.
  if (IDBGridDatasetFeaturesEh* f = GetDBGridEhDatasetFeatures(ds)) {
    f->ExecuteFindDialog(Grid, Text, FieldName, Modal);
    return;
  }
  if (ExecuteDBGridEhFindDialogProc) ExecuteDBGridEhFindDialogProc(Grid, Text, String(), Modal);
}

// ---- column questions ----------------------------------------------------------------------

namespace {
// A list of accepted types: a field type not named here, and not an integer type, counts as not
// comparable.
bool FieldTypeComparable(TFieldType T) {
  if (IsIntegerFieldType(T)) return true;
  switch (T) {
    case ftString:
    case ftBoolean:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftMemo:
    case ftFmtMemo:
    case ftFixedChar:
    case ftWideString:
    case ftADT:
    case ftVariant:
    case ftGuid:
    case ftTimeStamp:
    case ftFMTBcd:
    case ftFixedWideChar:
    case ftWideMemo:
    case ftOraTimeStamp:
    case ftOraInterval:
    case ftExtended: return true;
    default: return false;
  }
}
}  // namespace

bool TDBGridEhCenter::CanColumnValueReadAsText(TCustomDBGridEh* Grid, TColumnEh* Column) {
  return ColumnValueTypeIsComparable(Grid, Column);
}

bool TDBGridEhCenter::ColumnValueTypeIsComparable(TCustomDBGridEh*, TColumnEh* Column) {
  // A column bound to no field name is accepted, as there is no type to object to. A column with a
  // name but no field behind it is refused below.
  if (!Column || Column->FieldName().isEmpty()) return true;
  TField* f = Column->Field();
  return f && FieldTypeComparable(f->DataType());
}

// Picks the marker for the first sort of a column: text and memo fields start with smUpEh, which
// GetSortOrderForSortMarker maps to ascending, while numbers, dates and columns without a field
// start with smDownEh, descending. The class test also covers descendants of TStringField,
// whatever their data type.
TSortMarkerEh TDBGridEhCenter::GetFirstSortMarkerState(TCustomDBGridEh*, TColumnEh* Column) {
  TField* f = Column ? Column->Field() : nullptr;
  if (!f) return smDownEh;
  if (dynamic_cast<TStringField*>(f)) return smUpEh;
  const TFieldType t = f->DataType();
  return t == ftMemo || t == ftFmtMemo || t == ftWideMemo ? smUpEh : smDownEh;
}

TSortOrderEh TDBGridEhCenter::GetSortOrderForSortMarker(TCustomDBGridEh*, TColumnEh*, TSortMarkerEh SortMarker) {
  switch (SortMarker) {
    case smDownEh: return soDescEh;
    case smUpEh: return soAscEh;
    // No marker has no sort order, so it leaves the switch and raises; callers must handle
    // unsorted columns before asking.
    case smNoneEh: break;
  }
  RaiseMsg<Exception>(SSortOrderForNoneNotDefined);
}

TSTFilterDefaultOperatorEh TDBGridEhCenter::GetSTFilterDefaultOperator(TCustomDBGridEh*, TColumnEh* Column,
                                                                       TSTOperandTypeEh OperandType) {
  // A lookup column is compared for equality whatever the operand type, so this test precedes the
  // choice by type.
  if (Column && Column->GetBarType() == ctLookupField) return fdoEqual;
  switch (OperandType) {
    case botNumber: return STFilterDefaultNumberOperator();
    case botDateTime: return STFilterDefaultDateTimeOperator();
    case botBoolean: return STFilterDefaultBooleanOperator();
    default: return STFilterDefaultStringOperator();
  }
}

String TDBGridEhCenter::GetColumnTextForGroupingBar(TCustomDBGridEh*, TColumnEh* Column) {
  return Column ? Column->Title()->Caption() : String();
}

int TDBGridEhCenter::CalcIndicatorRowNumAreaWidth(TCustomDBGridEh* Grid) {
  return Grid->DefaultCalcIndicatorRowNumAreaWidth();
}

void TDBGridEhCenter::DefaultFillSTFilterListCommandValues(TCustomDBGridEh* Grid, TColumnEh* Column, TStrings* Items,
                                                           bool InstantApply) {
  // Must run first: the popup item objects attached to the lines below are created here, and they
  // identify each command, not its text.
  CreateFilterPopupListboxItems();
  Items->BeginUpdate();
  // The sort commands appear only where the title could sort as well: automatic sort marking is on
  // and the column's title is a button.
  if (Grid->OptionsEh().Contains(dghAutoSortMarking) && Column && Column->Title()->TitleButton()) {
    Items->AddObject(QStringLiteral("(Сортировка по возрастанию)"), PopupListboxItemEhSortAsc);
    Items->AddObject(QStringLiteral("(Сортировка по убыванию)"), PopupListboxItemEhSortDes);
    Items->AddObject(QStringLiteral("-"), PopupListboxItemEhLine);
  }
  Items->AddObject(QStringLiteral("(Очистить фильтр)"), PopupListboxItemEhClearFilter);
  // With instant applying there is nothing left to confirm, so the apply command is omitted.
  if (!InstantApply) Items->AddObject(QStringLiteral("(Применить фильтр)"), PopupListboxItemEhApplyFilter);
  Items->AddObject(QStringLiteral("(Условие...)"), PopupListboxItemEhDialog);
  Items->AddObject(QStringLiteral("(Все)"), PopupListboxItemEhAll);
  Items->AddObject(QStringLiteral("(Не пустые)"), PopupListboxItemEhNotEmties);
  Items->EndUpdate();
}

// The base version for features without a list of their own. It calls the center's standard fill,
// not the default one: the default would find these features again and recurse without end.
void IDBGridDatasetFeaturesEh::FillSTFilterListDataValues(TCustomDBGridEh* Grid, TColumnEh* Column, TStrings* Items) {
  if (Grid && Grid->Center()) Grid->Center()->StandardFillSTFilterListDataValues(Grid, Column, Items);
}

void TDBGridEhCenter::DefaultFillSTFilterListDataValues(TCustomDBGridEh* Grid, TColumnEh* Column, TStrings* Items) {
  if (IDBGridDatasetFeaturesEh* f = GetDBGridEhDatasetFeatures(DBGridEhDataSet(Grid)))
    f->FillSTFilterListDataValues(Grid, Column, Items);
  else
    StandardFillSTFilterListDataValues(Grid, Column, Items);
}

void TDBGridEhCenter::StandardFillSTFilterListDataValues(TCustomDBGridEh* Grid, TColumnEh* Column, TStrings* Items) {
  // Without a column, or without a value list for it, Items stays as it was. Values are appended;
  // the list is not cleared here.
  if (!Column) return;
  IMemTableDataFieldValueListEh* list = Column->GetCurrentFieldValueList();
  Items->BeginUpdate();
  // Closes the update even if building the filter or reading the values throws.
  auto end = ScopeExit([Items] { Items->EndUpdate(); });
  if (list) {
    // A list over the grid's own records offers the values of the records
    // that pass the other columns' filters.
    String filter;
    if (Column->FieldValueListOfGridRecords()) {
      TDBGridFeaturesStateEh state;
      state.DataSet = DBGridEhDataSet(Grid);
      AddColumnFiltersToFeaturesState(Grid->Columns(), state, Column);
      filter = GetExpressionAsFilterString(state, GetOneExpressionAsLocalFilterString, nullptr, false, true,
                                           ncsAsIsNullEh);
    }
    // The filter has to be set before GetValues, which reads the list under it. It is set on every
    // fill, so one from an earlier call does not linger.
    list->SetFilter(filter);
    TStrings* values = list->GetValues();
    // Recoding is skipped when the filter has its own list source, since the values then need not
    // be the column's keys.
    const bool recode = !Column->STFilter()->ListSource() && Column->HasKeyList() && Column->HasPickList();
    for (int i = 0; i < values->Count(); ++i) {
      String text = values->Strings(i);
      // A column with a key list and a pick list shows each key's text.
      if (recode) {
        // Keys and texts are paired by position: with keys 1, 2, 3 and texts Open, Closed, the
        // value 2 is found at index 1 and shown as Closed. The value 3 has no text at index 2 and
        // stays as it is, as does a value that is not a key.
        const int at = Column->KeyList()->IndexOf(text);
        if (at >= 0 && at < Column->PickList()->Count()) text = Column->PickList()->Strings(at);
      }
      Items->Add(text);
    }
  }
}

// ---- the global instance -------------------------------------------------------------------

namespace {
std::unique_ptr<TDBGridEhCenter>& DataGridCenterHolder() {
  static std::unique_ptr<TDBGridEhCenter> holder;
  return holder;
}
}  // namespace

// Never returns null: a missing center is created on the spot, also after
// SetDBGridEhCenter(nullptr). The module start-up runs before that on each call.
TDBGridEhCenter* DBGridEhCenter() {
  DBGridEhModuleStartUp();
  auto& h = DataGridCenterHolder();
  if (!h) h = std::make_unique<TDBGridEhCenter>();
  return h.get();
}

// Takes ownership, so NewCenter must come from new and must not be deleted by the caller. The
// holder already has the new center when the old one is destroyed, so a grid that asks for the
// global center while being told gets the new one. Pointers to the old center are invalid
// afterwards.
TDBGridEhCenter* SetDBGridEhCenter(TDBGridEhCenter* NewCenter) {
  DataGridCenterHolder().reset(NewCenter);
  return NewCenter;
}

RTL_CLASS_IMPL(TDBGridEhCenter)
