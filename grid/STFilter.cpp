// A column's filter of the filter row: its text and condition, its field,
// its list dataset, keys and check boxes.

#include "grid/STFilter.h"

#include "controls/DatasetFieldValueList.h"
#include "controls/DropDownFormCallParams.h"
#include "controls/Listbox.h"
#include "grid/AxisBar.h"
#include "grid/AxisGridDataLink.h"
#include "gridfilter/ColumnFilterText.h"
#include "grid/DBAxisGrid.h"
#include "grid/GridConsts.h"
#include "grid/GridAxisBars.h"
#include "gridfilter/GridFeaturesState.h"
#include "platform/data/Field.h"
#include "platform/data/DataLink.h"
#include "platform/data/DBConsts.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Dialogs.h"

namespace {

QStringList ToStringList(TStrings* S) {
  QStringList out;
  if (!S) return out;
  // An absent list reads as an empty one, so callers can pass a column's list without testing it
  // first.
  for (int i = 0; i < S->Count(); ++i) out << S->Strings(i);
  return out;
}

// The value list's items that stand for data values: the data values are
// added without an object (or carry the value item object), the command
// items (sorting, clearing, "(Все)" ...) carry their item object.
bool IsDataItem(TStrings* ss, int Index) {
  TObject* o = ss->Objects(Index);
  if (!o) return true;
  auto* item = dynamic_cast<TCustomListboxItemEh*>(o);
  // An attached object of any other class fails the cast, and its item then counts as a command,
  // not as a value.
  return item && item->IsDataItem();
}

}  // namespace

// ---- ISTFilterGridEh ---------------------------------------------------------------

TSTFilterDefaultOperatorEh ISTFilterGridEh::GetSTFilterDefaultOperator(TBaseColumnEh* Column,
                                                                       const TSTFilterExpressionEh& Expression) {
  // A name chosen from a list is a whole value.
  if (Column && (Column->LookupParams()->LookupActive() || !Column->STFilter()->KeyField().isEmpty())) return fdoEqual;
  return fdoAuto;
}

// ---- the list link ---------------------------------------------------------------------

class TSTColumnFilterEh::TListLink : public TDataLink {
 public:
  explicit TListLink(TSTColumnFilterEh* AFilter) : FFilter(AFilter) {}

 protected:
  // Runs when the list dataset opens and also when it closes; the handler tells the two apart by
  // the link's Active state.
  void ActiveChanged() override { FFilter->ListLinkActiveChange(); }

 private:
  // Not owned: the filter owns this link through FListLink, so the pointer stays valid for as long
  // as the link exists.
  TSTColumnFilterEh* FFilter;
};

// ---- TSTColumnFilterEh -----------------------------------------------------------------

TSTColumnFilterEh::TSTColumnFilterEh(TBaseColumnEh* AColumn)
    : FColumn(AColumn),
      FKeys(std::make_unique<TStringList>()),
      FList(std::make_unique<TStringList>()),
      FListLink(std::make_unique<TListLink>(this)),
      FPopupFilterItems(std::make_unique<TStringList>()),
      FDropDownFormParams(std::make_unique<TDropDownFormCallParamsEh>()) {
  // A new filter starts with a cleared record, so Expression() can be read before any text was
  // parsed.
  ClearSTFilterExpression(FExpression);
}

// Defined here because TListLink and the drop-down form parameters are only forward-declared in
// the header, and the owning pointers need the complete types to delete them.
TSTColumnFilterEh::~TSTColumnFilterEh() = default;

TPersistent* TSTColumnFilterEh::GetOwner() const { return FColumn; }

TCustomDBAxisGridEh* TSTColumnFilterEh::Grid() const { return FColumn ? FColumn->Grid() : nullptr; }

// Casts across from the grid class to the interface. The result is null for a filter without a
// grid and for a grid that doesn't implement the interface, so every caller tests it.
ISTFilterGridEh* TSTColumnFilterEh::GridHost() const { return dynamic_cast<ISTFilterGridEh*>(Grid()); }

// Copies the published settings only. The condition, its text, the chosen key values and the check
// flags stay those of this filter.
void TSTColumnFilterEh::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TSTColumnFilterEh*>(Source)) {
    SetDataField(src->DataField());
    SetVisible(src->Visible());
    SetKeyField(src->KeyField());
    SetListField(src->ListField());
    SetListSource(src->ListSource());
    return;
  }
  TPersistent::Assign(Source);
}

void TSTColumnFilterEh::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  if (FColumn) FColumn->Changed(false);
}

TDataSource* TSTColumnFilterEh::ListSource() const { return FListLink->DataSource(); }

void TSTColumnFilterEh::SetListSource(TDataSource* Value) {
  TCustomDBAxisGridEh* grid = Grid();
  // The message is for the designer at work: it is left out at run time and while a form loads. It
  // only warns, and the source is assigned below either way.
  if (grid && Value && Value == grid->DataSource() && grid->ComponentState().Contains(csDesigning) &&
      !grid->ComponentState().Contains(csLoading))
    ShowMessage(QString::fromUtf8(SSTFilterListSourceIsGridSource));
  FListLink->SetDataSource(Value);
}

void TSTColumnFilterEh::ListLinkActiveChange() {
  if (FListLink->Active() && !ListField().isEmpty() && !KeyField().isEmpty()) {
    TDataSet* list = FListLink->DataSet();
    // Keeps controls bound to the list dataset from following the cursor through the whole loop.
    TControlsDisabled quiet(list);
    TField* listField = list->FieldByName(ListField());
    TField* keyField = list->FieldByName(KeyField());
    for (list->First(); !list->Eof(); list->Next()) {
      // Text and key of a record are added together, so the entries of List and Keys added here
      // pair up by position. Both must be added for each record, even when one is empty.
      FList->Add(listField->AsString());
      FKeys->Add(keyField->AsString());
    }
    list->First();
  }
  // Told on closing too, and for a list without both fields, because the grid's cached value list
  // is outdated in each of these cases.
  if (ISTFilterGridEh* host = GridHost()) host->STFilterListChanged(FColumn);
}

// ---- which field ----------------------------------------------------------------------

TField* TSTColumnFilterEh::LinkedField() const {
  TCustomDBAxisGridEh* grid = Grid();
  if (!grid || !grid->DataLink()->Active() || !FColumn) return nullptr;
  TDataSet* ds = grid->DataLink()->DataSet();
  // Searched by name in the grid's dataset; FindField gives null for an unknown name where
  // FieldByName would raise.
  return ds ? ds->FindField(FColumn->FieldName()) : nullptr;
}

// The filter's own DataField wins, then the key fields of a lookup field, then those of active
// LookupParams, then the column's field. For example, a column on a lookup field CustName whose
// KeyFields is CustNo filters on CustNo, since CustName isn't stored in the records. While the
// grid's link is closed the lookup field can't be seen, and the column's settings decide alone.
String TSTColumnFilterEh::CurrentDataField() {
  if (!DataField().isEmpty()) return DataField();
  if (!FColumn) return String();
  String name =
      FColumn->LookupParams()->LookupActive() ? FColumn->LookupParams()->KeyFieldNames() : FColumn->FieldName();
  TField* f = LinkedField();
  if (f && f->FieldKind() == fkLookup) name = f->KeyFields();
  return name;
}

// Takes the filter's own setting first, then the lookup field, then LookupParams.
// CurrentListDataSet and CurrentListField use the same order; keep the three in step, or a key
// field of one lookup could be searched for in the dataset of another.
String TSTColumnFilterEh::CurrentKeyField() {
  if (!KeyField().isEmpty()) return KeyField();
  if (!FColumn || !Grid() || !Grid()->DataLink()->Active()) return String();
  TField* f = LinkedField();
  if (f && f->FieldKind() == fkLookup) return f->LookupKeyFields();
  if (FColumn->LookupParams()->LookupActive()) return FColumn->LookupParams()->LookupKeyFieldNames();
  return String();
}

TDataSet* TSTColumnFilterEh::CurrentListDataSet() {
  if (ListSource()) return ListSource()->DataSet();
  if (!FColumn || !Grid() || !Grid()->DataLink()->Active()) return nullptr;
  TField* f = LinkedField();
  if (f && f->FieldKind() == fkLookup) return f->LookupDataSet();
  if (FColumn->LookupParams()->LookupActive()) return FColumn->LookupParams()->LookupDataSet();
  return nullptr;
}

String TSTColumnFilterEh::CurrentListField() {
  if (!ListField().isEmpty()) return ListField();
  if (!FColumn || !Grid() || !Grid()->DataLink()->Active()) return String();
  TField* f = LinkedField();
  if (f && f->FieldKind() == fkLookup) return f->LookupResultField();
  if (FColumn->LookupParams()->LookupActive()) return FColumn->LookupParams()->LookupDisplayFieldName();
  return String();
}

Variant TSTColumnFilterEh::GetOperand1() { return CurrentKeyField().isEmpty() ? FExpression.Operand1 : FKeyValues; }

std::shared_ptr<IMemTableDataFieldValueListEh> TSTColumnFilterEh::GetFieldValueList() {
  TCustomDBAxisGridEh* grid = Grid();
  if (!grid || !grid->DataLink()->Active()) return nullptr;
  TDataSource* source = ListSource();
  if (!source || !source->DataSet() || !source->DataSet()->Active()) return nullptr;
  // FColumn needs no test here: Grid() returned a grid, which it does only with a column.
  const String name = ListField().isEmpty() ? FColumn->FieldName() : ListField();
  // A name missing from the list dataset gives no list at all instead of an error when the values
  // are read.
  if (!source->DataSet()->FindField(name)) return nullptr;
  auto list = std::make_shared<TDatasetFieldValueListEh>();
  list->SetFieldName(name);
  list->SetDataSource(source);
  return list;
}

// ---- the condition -------------------------------------------------------------------

String TSTColumnFilterEh::GetExpressionAsString() { return STFilterExpressionText(FExpression, ListSource()); }

// Takes the record as it stands: nothing is parsed and no displayed value is turned into a key.
// The text is rewritten from the record, which also ends the unread state.
void TSTColumnFilterEh::SetExpression(const TSTFilterExpressionEh& Value) {
  FExpression = Value;
  FTextUnread = false;
  FExpressionStr = GetExpressionAsString();
  if (ISTFilterGridEh* host = GridHost()) host->InvalidateTitle();
}

String TSTColumnFilterEh::ParseExpression(const String& Exp) {
  // The record changes only when the whole text was read.
  TSTFilterExpressionEh e = FExpression;
  // What the user types in a lookup column is a displayed name, so it is read as a string even
  // when the key behind it is a number. Without a lookup and without a field, the type of the
  // previous record is kept.
  if (FColumn && FColumn->LookupParams()->LookupActive())
    e.ExpressionType = botString;
  else if (TField* f = FColumn ? FColumn->Field() : nullptr)
    e.ExpressionType = STFldTypeMapEh(f->DataType());
  // The typed words are pick-list texts here too; they become key-list values only after parsing,
  // so the field's own type must not be applied to them.
  if (FColumn && FColumn->HasKeyList() && FColumn->HasPickList()) e.ExpressionType = botString;
  ISTFilterGridEh* host = GridHost();
  const TSTFilterDefaultOperatorEh def = host ? host->GetSTFilterDefaultOperator(FColumn, e) : fdoAuto;
  try {
    ParseSTFilterExpressionEh(Exp, e, def);
  } catch (const ESTFilterError& x) {
    // An operand that is not a number or a date is told as a value typed
    // into the column's field is: in the user's language, naming the column.
    if (x.Operand().isEmpty() || !FColumn || (e.ExpressionType != botDateTime && e.ExpressionType != botNumber)) throw;
    const char* text = e.ExpressionType == botDateTime ? FieldValueMessages.NotADate : FieldValueMessages.NotANumber;
    throw ESTFilterError(FieldValueText(text, x.Operand(), FColumn->Title()->Caption()), x.Position(), x.Operand());
  }
  // Done on the local copy, before it is stored. With a list source of its own, the filter's
  // values belong to that list and the pick list is not consulted.
  if (!ListSource()) CheckRecodeKeyList(e, true);
  FExpression = e;
  // Written after the recoding, so in a key-list column it shows the keys.
  // InternalSetExpressionStr ignores it and keeps the text as typed.
  return GetExpressionAsString();
}

void TSTColumnFilterEh::InternalSetExpressionStr(const String& Value) {
  // Must come first: when it raises, the old text, the unread mark and the record are all still in
  // place.
  ParseExpression(Value);
  FExpressionStr = Value;
  FTextUnread = false;
  if (ISTFilterGridEh* host = GridHost()) host->InvalidateTitle();
  if (ListIsLookup() || (FColumn && FColumn->LookupParams()->LookupActive())) {
    TDataSet* list = CurrentListDataSet();
    // Replaces the displayed values in the record by their keys while the text stays as typed:
    // "Smith" remains in the cell and the operand becomes, say, 12. With a closed list the operand
    // remains the typed name.
    if (list && list->Active()) LookupFilterKeys(FExpression, list, CurrentListField(), CurrentKeyField());
  }
}

void TSTColumnFilterEh::SetExpressionStr(const String& Value) {
  InternalSetExpressionStr(Value);
  if (TCustomDBAxisGridEh* grid = Grid()) grid->Invalidate();
  ISTFilterGridEh* host = GridHost();
  if (host && host->FilterEditVisible()) host->UpdateFilterEdit(true);
}

void TSTColumnFilterEh::KeepUnreadExpressionStr(const String& Value) {
  FExpressionStr = Value;
  FTextUnread = true;
  if (ISTFilterGridEh* host = GridHost()) host->InvalidateTitle();
}

void TSTColumnFilterEh::CheckUnreadExpressionStr() {
  // InternalSetExpressionStr resets the mark only after a successful parse, so a text that is
  // still bad raises again on the next call.
  if (FTextUnread) InternalSetExpressionStr(FExpressionStr);
}

void TSTColumnFilterEh::Clear() {
  // Setting a text doesn't touch FKeyValues, so without this line GetOperand1 would go on
  // returning the old keys in a column with a key field.
  FKeyValues = Variant::Null();
  SetExpressionStr(String());
}

// ---- values, keys and check boxes ---------------------------------------------------

void TSTColumnFilterEh::CheckRecodeKeyList(TSTFilterExpressionEh& AExpression, bool DisplayToData) {
  if (!FColumn || !FColumn->HasKeyList() || !FColumn->HasPickList()) return;
  RecodeKeyList(AExpression, ToStringList(FColumn->PickList()), ToStringList(FColumn->KeyList()), DisplayToData);
}

void TSTColumnFilterEh::SetKeyListValues(const String& AText, const Variant& KeyVals) {
  // Drops the previous condition first, so that nothing of it, such as a second operand, carries
  // over into the record built below.
  SetExpressionStr(String());
  if (KeyVals.IsNull()) {
    FKeyValues = Variant::Null();
    return;
  }
  TSTFilterExpressionEh e = FExpression;
  e.ExpressionType = botString;
  e.Operator1 = foIn;
  e.Operand1 = AText;
  SetExpression(e);
  // The record's operand holds the displayed text, and the keys are held beside it; GetOperand1
  // returns the keys when a key field is in force.
  FKeyValues = KeyVals;
}

void TSTColumnFilterEh::SetKeysFromListValues(TStrings* ss) {
  if (!FListLink->Active() || ListField().isEmpty() || !ss) return;
  TDataSet* list = FListLink->DataSet();
  // Without a KeyField the list's displayed value serves as its own key.
  const String result = KeyField().isEmpty() ? ListField() : KeyField();
  std::vector<Variant> keys;
  QStringList texts;
  // Every string of ss is looked up as a value; command items are not passed over here, so the
  // caller hands in values only.
  for (int i = 0; i < ss->Count(); ++i) {
    keys.push_back(VarToStr(list->Lookup(ListField(), ss->Strings(i), result)));
    texts << QuotedSTFilterValue(ss->Strings(i));
  }
  // An empty ss passes Null, which only clears the filter, instead of a condition that lists no
  // values.
  SetKeyListValues(texts.join(QLatin1Char(',')), keys.empty() ? Variant::Null() : VarArrayOf(keys));
}

void TSTColumnFilterEh::UpdateFilterFromValuesCheckingState(TStrings* ss, std::vector<bool>& CheckStates) {
  TField* f = FColumn ? FColumn->Field() : nullptr;
  const TSTOperandTypeEh type = f ? STFldTypeMapEh(f->DataType()) : botNon;
  QStringList items;
  std::vector<bool> checked;
  for (int i = 0; ss && i < ss->Count(); ++i) {
    if (!IsDataItem(ss, i)) continue;
    items << ss->Strings(i);
    // CheckStates is indexed by position in ss, command items included, while items and checked
    // hold data items only. With one command before "A" and "B" and flags {false, true, false},
    // items is {A, B} and checked is {true, false}. Items beyond the end of CheckStates count as
    // unchecked.
    checked.push_back(size_t(i) < CheckStates.size() && CheckStates[size_t(i)]);
  }
  InternalSetExpressionStr(FilterTextFromCheckedValues(items, checked, type));
  ISTFilterGridEh* host = GridHost();
  if (!host) return;
  if (host->FilterEditVisible()) host->UpdateFilterEdit(true);
  if (host->GridSTFilter() && host->GridSTFilter()->InstantApply()) host->SetDataFilter();
}

Variant TSTColumnFilterEh::KeyToDisplay(const Variant& v) {
  // A closed list can't name its keys: they are shown as they are.
  TDataSet* list = CurrentListDataSet();
  return list && list->Active() ? list->Lookup(CurrentKeyField(), v, CurrentListField()) : v;
}

// Compares by text, and only ever sets flags, so the caller clears CheckStates first if old checks
// are not to remain.
void TSTColumnFilterEh::UpdateValuesCheckingStateFromFilter(TStrings* ss, std::vector<bool>& CheckStates) {
  if (!ss) return;
  std::vector<Variant> values = CheckedValuesOfFilter(FExpression);
  if (ListIsLookup())
    for (Variant& v : values) v = KeyToDisplay(v);
  if (CheckStates.size() < size_t(ss->Count())) CheckStates.resize(size_t(ss->Count()), false);
  const bool keyPickList = FColumn && FColumn->GetBarType() == ctKeyPickList;
  const QStringList pick = keyPickList ? ToStringList(FColumn->PickList()) : QStringList();
  const QStringList keys = keyPickList ? ToStringList(FColumn->KeyList()) : QStringList();
  for (const Variant& v : values) {
    const String value = VarToStr(v);
    for (int i = 0; i < ss->Count(); ++i) {
      if (!IsDataItem(ss, i)) continue;
      String text = ss->Strings(i);
      if (keyPickList) {
        const int at = int(pick.indexOf(text));
        // A key pick list works the other way round: the item's text is turned into its key. With
        // pick texts Open, Closed and keys 1, 2, a condition on 2 checks "Closed", found at
        // position 1. A text without a key at its position is compared as it is.
        if (at >= 0 && at < keys.size()) text = keys[at];
      }
      if (text == value) CheckStates[size_t(i)] = true;
    }
  }
}

String TSTColumnFilterEh::VarToFilterString(const Variant& v, TSTFilterOperatorEh Operator) {
  Variant shown = v;
  if (ListIsLookup()) {
    const String keyField = CurrentKeyField();
    Variant key = v;
    if (v.IsNull() && keyField.contains(QLatin1Char(';'))) {
      // Lookup over several key fields expects one value per field, so a single Null is widened:
      // for "A;B" it becomes an array of two Nulls.
      std::vector<Variant> nulls(size_t(keyField.split(QLatin1Char(';')).size()), Variant::Null());
      key = VarArrayOf(nulls);
    }
    shown = KeyToDisplay(key);
  }
  return OperandVarToStr(VarToStr(shown), Operator);
}

String TSTColumnFilterEh::GetOperandAsString(TSTFilterOperatorEh Operator, const Variant& v) {
  bool isList = VarIsArray(v);
  // With a composite key one value is itself an array, so being an array doesn't yet mean a list.
  // For "A;B", {1, 2} is one key, while {{1, 2}, {3, 4}} is a list of two; the first element
  // decides.
  if (ListIsLookup() && CurrentKeyField().contains(QLatin1Char(';')))
    isList = !v.IsNull() && VarIsArray(v) && !STFilterOperandValues(v).empty() &&
             VarIsArray(STFilterOperandValues(v).front());
  if (!isList) return VarToFilterString(v, Operator);
  QStringList texts;
  for (const Variant& x : STFilterOperandValues(v)) texts << VarToFilterString(x, Operator);
  return texts.join(QLatin1Char(','));
}

RTL_CLASS_IMPL(TSTColumnFilterEh)
RTL_CLASS_IMPL(TSTDBGridEhFilter)

void AddColumnFiltersToFeaturesState(TGridAxisBarsEh* Columns, TDBGridFeaturesStateEh& State, TAxisBarEh* Except) {
  if (!Columns) return;
  for (int i = 0; i < Columns->Count(); ++i) {
    auto* column = dynamic_cast<TBaseColumnEh*>(Columns->Items(i));
    if (!column || column == Except) continue;
    TDBLookupDataEh* lookup = column->LookupParams();
    // This field decides whether the column is taken at all and supplies the Origin; of a
    // composite lookup key only the first field is used.
    TField* field =
        lookup->LookupActive() && !lookup->KeyFields().empty() ? lookup->KeyFields().front() : column->Field();
    if (!field) continue;
    TSTColumnFilterEh* filter = column->STFilter();
    TSTFieldFilterEh f;
    f.FieldName = filter->GetFilterFieldName();
    // With a DataField set, the condition applies to that field, and the Origin of the column's
    // field would name the wrong one.
    if (filter->DataField().isEmpty()) f.FieldOrigin = field->Origin();
    // The last condition that was read: a text kept as unread is not parsed here, so callers who
    // need it run CheckUnreadExpressionStr before.
    f.Expression = filter->Expression();
    State.ColumnFilters.push_back(f);
  }
}
