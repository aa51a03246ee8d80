/*
 * Works out, formats and styles the footer values of a grid's data groups. A collection of footers
 * belongs to one group level or to the groups as a whole, and a footer keeps one item per grid
 * column, in column order. A value starts empty, grows through AggregateValue, is closed by
 * FinalizeValue and becomes text in ConvertToDisplayText; the grid, reached as the host, can take
 * over each of these steps. Settings without a value of their own are read from the parent at each
 * call, and changes are reported up the same chain to the groups.
 */
#include "grouping/GridDataGroupFooters.h"

#include "grouping/GridGroupDataTree.h"
#include "grouping/StoredValue.h"
#include "platform/data/Field.h"
#include "platform/rtl/ScopeGuard.h"

RTL_CLASS_IMPL(TGridDataGroupFooterColumnItemEh)
RTL_CLASS_IMPL(TGridDataGroupFooterColumnItemsEh)
RTL_CLASS_IMPL(TGridDataGroupFooterEh)
RTL_CLASS_IMPL(TGridDataGroupFootersEh)
RTL_CLASS_IMPL(TGridDataGroupFootersDefValuesEh)

String AggrFuncNameEh(TGroupFooterValueTypeEh ValueType) {
  // The " = " belongs to the prefix, so ConvertToDisplayText can put it straight before the value,
  // as in "Sum = 12". Other kinds get no prefix.
  switch (ValueType) {
    case gfvSumEh: return QStringLiteral("Sum = ");
    case gfvAvgEh: return QStringLiteral("Avg = ");
    case gfvCountEh: return QStringLiteral("Cnt = ");
    case gfvMaxEh: return QStringLiteral("Max = ");
    case gfvMinEh: return QStringLiteral("Min = ");
    default: return String();
  }
}

namespace {

const char* const SStaticText = "StaticText";
const char* const SCustom = "Custom";
// The format of an average without a display format of its own.
const char* const SAverageFormat = "0.####";

// The font of a footer or item: made by the grid at the first read, and
// brought to Default at each read while it follows it.
TPersistent* FollowedFont(TOwnedPtr<TPersistent>& Font, IGridDataGroupsHostEh* Host, bool ParentFont,
                          const std::function<TPersistent*()>& Default, std::function<void()> OnChange) {
  // Only the host can make a font, so without one the result is the font made earlier, or null.
  if (!Host) return Font.get();
  // OnChange is handed over only when the font is made; on later reads the handler passed in is
  // dropped.
  if (!Font) Font.reset(Host->DataGroupsCreateFont(std::move(OnChange)));
  if (Font && ParentFont)
    if (TPersistent* source = Default(); source && source != Font.get()) Host->DataGroupsFollowFont(Font.get(), source);
  return Font.get();
}

}  // namespace

// ---- a column item ---------------------------------------------------------------

TGridDataGroupFooterColumnItemEh::TGridDataGroupFooterColumnItemEh(TCollection* ACollection)
    : TCollectionItem(ACollection) {}

// Null while the item is in no collection or in one of another class, so callers check the result.
TGridDataGroupFooterEh* TGridDataGroupFooterColumnItemEh::Footer() const {
  auto* items = dynamic_cast<TGridDataGroupFooterColumnItemsEh*>(Collection());
  return items ? items->Footer() : nullptr;
}

// Climbs from the item through its footer, the footers and the groups; a missing link anywhere
// gives null.
IGridDataGroupsHostEh* TGridDataGroupFooterColumnItemEh::Host() const {
  TGridDataGroupFooterEh* footer = Footer();
  return footer ? footer->Host() : nullptr;
}

// An item not bound to a column has no field, and AggregateValue then treats each record's value
// as Null.
TField* TGridDataGroupFooterColumnItemEh::ColumnField() const {
  IGridDataGroupsHostEh* host = Host();
  return FColumn && host ? host->DataGroupsColumnField(FColumn) : nullptr;
}

// FColor is kept while the parent's colour is followed, so turning ParentColor off brings the
// item's own colour back.
TColor TGridDataGroupFooterColumnItemEh::Color() const { return FParentColor ? DefaultColor() : FColor; }

void TGridDataGroupFooterColumnItemEh::SetColor(TColor Value) {
  // An equal colour is skipped only when the item already uses its own; while it follows the
  // parent, setting the same value must still end the following.
  if (!FParentColor && FColor == Value) return;
  FColor = Value;
  FParentColor = false;
  DrawFormatChanged();
}

void TGridDataGroupFooterColumnItemEh::SetParentColor(bool Value) {
  if (FParentColor == Value) return;
  FParentColor = Value;
  DrawFormatChanged();
}

// Another function needs other totals, so this asks for the values to be worked out again, not
// just for a redraw.
void TGridDataGroupFooterColumnItemEh::SetValueType(TGroupFooterValueTypeEh Value) {
  if (FValueType == Value) return;
  FValueType = Value;
  if (auto* items = dynamic_cast<TGridDataGroupFooterColumnItemsEh*>(Collection())) items->FooterValuesChanged();
}

// The item's own value wins when stored, then the footer's, which may come from the groups'
// defaults; without a footer it is false.
bool TGridDataGroupFooterColumnItemEh::ShowFunctionName() const {
  if (FShowFunctionNameStored) return FShowFunctionName;
  TGridDataGroupFooterEh* footer = Footer();
  return footer ? footer->ShowFunctionName() : false;
}

void TGridDataGroupFooterColumnItemEh::SetShowFunctionName(bool Value) {
  if (SetStoredValue(FShowFunctionName, FShowFunctionNameStored, Value)) DrawFormatChanged();
}

void TGridDataGroupFooterColumnItemEh::SetShowFunctionNameStored(bool Value) {
  TGridDataGroupFooterEh* footer = Footer();
  if (!SetStoredFlag(FShowFunctionNameStored, FShowFunctionName, Value, footer && footer->ShowFunctionName())) return;
  if (auto* items = dynamic_cast<TGridDataGroupFooterColumnItemsEh*>(Collection())) items->FooterValuesChanged();
}

bool TGridDataGroupFooterColumnItemEh::RunTimeCustomizable() const {
  return FRunTimeCustomizableStored ? FRunTimeCustomizable : DefaultRunTimeCustomizable();
}

void TGridDataGroupFooterColumnItemEh::SetRunTimeCustomizable(bool Value) {
  SetStoredValue(FRunTimeCustomizable, FRunTimeCustomizableStored, Value);
}

void TGridDataGroupFooterColumnItemEh::SetRunTimeCustomizableStored(bool Value) {
  SetStoredFlag(FRunTimeCustomizableStored, FRunTimeCustomizable, Value, DefaultRunTimeCustomizable());
}

bool TGridDataGroupFooterColumnItemEh::DefaultRunTimeCustomizable() const {
  TGridDataGroupFooterEh* footer = Footer();
  return footer ? footer->RunTimeCustomizable() : false;
}

// The font is made at the first read even on a const item, hence the cast. The handler given to it
// makes a direct change of the font end the following of the footer's font.
TPersistent* TGridDataGroupFooterColumnItemEh::Font() const {
  auto* self = const_cast<TGridDataGroupFooterColumnItemEh*>(this);
  return FollowedFont(
      FFont, Host(), FParentFont, [this] { return DefaultFont(); },
      [self] {
        // The field is set directly because SetParentFont returns early when the flag is already
        // false, and then later font changes would ask for no redraw.
        self->FParentFont = false;
        self->DrawFormatChanged();
      });
}

void TGridDataGroupFooterColumnItemEh::SetFont(TPersistent* Value) {
  // Copies the contents of Value and does not keep the pointer. Without a host there may be no
  // font to copy into, and then nothing happens.
  if (TPersistent* font = Font(); font && Value && Value != font) font->Assign(Value);
}

void TGridDataGroupFooterColumnItemEh::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  // Turning this on copies nothing yet; the footer's font is taken over at the next call of Font.
  FParentFont = Value;
  DrawFormatChanged();
}

// Reading the footer's font brings that one up to date first, so a change of the grid's default
// reaches the item through both levels.
TPersistent* TGridDataGroupFooterColumnItemEh::DefaultFont() const {
  TGridDataGroupFooterEh* footer = Footer();
  return footer ? footer->Font() : nullptr;
}

TColor TGridDataGroupFooterColumnItemEh::DefaultColor() const {
  TGridDataGroupFooterEh* footer = Footer();
  // Without a footer the item falls back to its own colour, so Color has a result even when
  // detached.
  return footer ? footer->Color() : FColor;
}

void TGridDataGroupFooterColumnItemEh::DrawFormatChanged() {
  if (TGridDataGroupFooterEh* footer = Footer()) footer->DrawFormatChanged();
}

// Reports nothing to the footer; CheckColumnsChanged tells its caller about the change through its
// result.
void TGridDataGroupFooterColumnItemEh::Bind(TPersistent* AColumn, const String& AFieldName) {
  FColumn = AColumn;
  FFieldName = AFieldName;
}

Variant TGridDataGroupFooterColumnItemEh::AggrValue(TGroupDataTreeNodeEh* FooterNode) const {
  // The item's position is the key to its value in the node, so the order of items must be the one
  // the values were worked out with.
  return FooterNode->FooterValues(Index());
}

// Adds the current record to a running value. An empty AValue means no record yet, while Null
// means records but no value so far. For 5, Null and 7 a sum goes 5, 5, 12, a count 1, 1, 2, and
// an average holds the pair of sum and count: (5, 1), (5, 1), (12, 2), which FinalizeValue makes
// 6.
void TGridDataGroupFooterColumnItemEh::AggregateValue(Variant& AValue, TGroupDataTreeNodeEh* Node) {
  TField* field = ColumnField();
  const Variant v = field ? field->Value() : Variant::Null();
  // The host goes first, and when it returns true its AValue stands and the built-in calculation
  // is left out. Items without a function never ask it.
  if (FValueType != gfvNonEh)
    if (IGridDataGroupsHostEh* host = Host())
      if (host->DataGroupFooterAggregateValue(this, AValue, Node)) return;
  if (AValue.IsEmpty()) {
    switch (FValueType) {
      case gfvNonEh: AValue = Variant::Null(); break;
      case gfvSumEh:
      case gfvMaxEh:
      case gfvMinEh: AValue = v.IsNull() ? Variant::Null() : v; break;
      // The average keeps its sum and count apart until the end, as a running average alone could
      // not take in the next value correctly. A first Null gives (Null, 0).
      case gfvAvgEh: AValue = VarArrayOf({v, v.IsNull() ? 0 : 1}); break;
      case gfvCountEh: AValue = v.IsNull() ? 0 : 1; break;
      case gfvStaticTextEh: AValue = SStaticText; break;
      case gfvCustomEh: AValue = SCustom; break;
    }
    return;
  }
  if (FValueType == gfvNonEh) {
    AValue = String();
    return;
  }
  if (FValueType == gfvStaticTextEh || FValueType == gfvCustomEh) {
    AValue = FValueType == gfvStaticTextEh ? SStaticText : SCustom;
    return;
  }
  // From here on a Null value changes nothing: it is neither counted nor added, so the average of
  // 4, Null and 6 is 5.
  if (v.IsNull() || v.IsEmpty()) return;
  switch (FValueType) {
    case gfvSumEh: AValue = AValue.IsNull() ? v : VarAdd(AValue, v); break;
    case gfvAvgEh: {
      const Variant sum = AValue[0];
      // The sum is still Null when the records so far had no value; the first real one then
      // replaces it, so (Null, 0) and 7 give (7, 1).
      AValue.PutElement({0}, sum.IsNull() ? v : VarAdd(sum, v));
      AValue.PutElement({1}, VarAdd(AValue[1], 1));
      break;
    }
    case gfvCountEh: AValue = VarAdd(AValue, 1); break;
    case gfvMaxEh:
      // The Null test comes first, so the first real value is taken over and not compared with
      // Null.
      if (AValue.IsNull() || VarCompare(AValue, v) < 0) AValue = v;
      break;
    case gfvMinEh:
      if (AValue.IsNull() || VarCompare(AValue, v) > 0) AValue = v;
      break;
    default: break;
  }
}

// Call it once the last record is in, since it replaces the average's pair with a plain number
// that AggregateValue could not go on with.
void TGridDataGroupFooterColumnItemEh::FinalizeValue(Variant& AValue) {
  if (FValueType != gfvNonEh)
    if (IGridDataGroupsHostEh* host = Host())
      if (host->DataGroupFooterFinalizeValue(this, AValue)) return;
  // Only a pair is divided; an average that never got a record is not an array and stays empty.
  if (FValueType == gfvAvgEh && AValue.IsArray()) {
    const Variant count = AValue[1];
    // A count of 0 means that the records had only Null values, and the result is Null, not a
    // division by zero.
    AValue = count.AsInt64() == 0 ? Variant::Null() : Variant(AValue[0].AsDouble() / count.AsDouble());
  } else if (FValueType == gfvCountEh && AValue.IsEmpty()) {
    // A count that got no record is still empty and has to show as 0.
    AValue = 0;
  }
}

String TGridDataGroupFooterColumnItemEh::ConvertToDisplayText(const Variant& AValue) {
  IGridDataGroupsHostEh* host = Host();
  if (FValueType != gfvNonEh && host) {
    // The host gets a copy it may change, as AValue is const. Text it supplies is returned as it
    // is, without the function name in front.
    Variant value = AValue;
    String text;
    if (host->DataGroupFooterToDisplayText(this, value, text)) return text;
  }
  String format = DisplayFormat();
  // The item's own format wins over the column's.
  if (format.isEmpty() && host && FColumn) format = host->DataGroupsColumnDisplayFormat(FColumn);
  TField* field = ColumnField();
  String text;
  if (field && host) {
    switch (FValueType) {
      case gfvSumEh:
      case gfvMaxEh:
      case gfvMinEh: text = host->DataGroupsFieldValueToText(AValue, field, format); break;
      case gfvAvgEh:
        // An average passes over the column's format, which may have no decimals and would hide
        // the fraction when 3 and 4 give 3.5.
        text = host->DataGroupsFieldValueToText(AValue, field,
                                                DisplayFormat().isEmpty() ? String(SAverageFormat) : DisplayFormat());
        break;
      default: text = VarToStr(AValue); break;
    }
  } else {
    text = VarToStr(AValue);
  }
  // The range test relies on the enumeration keeping the five calculated kinds together, from
  // gfvSumEh to gfvMinEh.
  if (ShowFunctionName() && FValueType >= gfvSumEh && FValueType <= gfvMinEh) text = AggrFuncNameEh(FValueType) + text;
  return text;
}

// Takes over look and function but not the column or field name, so the target stays bound to its
// own column.
void TGridDataGroupFooterColumnItemEh::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TGridDataGroupFooterColumnItemEh*>(Source);
  if (!src) {
    TCollectionItem::Assign(Source);
    return;
  }
  SetAlignment(src->Alignment());
  // Set directly, as SetColor would switch ParentColor off; the flag is copied by its own setter
  // below.
  FColor = src->FColor;
  SetDisplayFormat(src->DisplayFormat());
  SetParentColor(src->ParentColor());
  // A followed font is not copied, as the next read would overwrite it. The copy must come before
  // SetParentFont, because the font's change handler clears that flag.
  if (!src->ParentFont()) SetFont(src->Font());
  SetParentFont(src->ParentFont());
  SetValueType(src->ValueType());
  // Value and stored flag are copied as a pair, so a setting that follows the default in the
  // source follows it here too. No setter runs for them, hence the redraw request at the end.
  FShowFunctionName = src->FShowFunctionName;
  FShowFunctionNameStored = src->FShowFunctionNameStored;
  FRunTimeCustomizable = src->FRunTimeCustomizable;
  FRunTimeCustomizableStored = src->FRunTimeCustomizableStored;
  DrawFormatChanged();
}

// Adds the bound field to the footer's name, for example ".Footers[0]" and "[Price]".
String TGridDataGroupFooterColumnItemEh::DisplayName() const {
  TGridDataGroupFooterEh* footer = Footer();
  String name = footer ? footer->DisplayName() : TCollectionItem::DisplayName();
  if (!FFieldName.isEmpty()) name += "[" + FFieldName + "]";
  return name;
}

// ---- the column items ----------------------------------------------------------------

TGridDataGroupFooterColumnItemsEh::TGridDataGroupFooterColumnItemsEh(TGridDataGroupFooterEh* AFooter)
    : TCollection(TGridDataGroupFooterColumnItemEh::StaticClass()), FFooter(AFooter) {}

TPersistent* TGridDataGroupFooterColumnItemsEh::GetOwner() const { return FFooter; }

// Compares column pointers, not field names, so two columns on the same field keep separate items.
// Returns -1 when the column has no item.
int TGridDataGroupFooterColumnItemsEh::ItemIndexByColumn(TPersistent* Column) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Column() == Column) return i;
  return -1;
}

void TGridDataGroupFooterColumnItemsEh::FooterValuesChanged() {
  if (FFooter) FFooter->FooterValuesChanged();
}

void TGridDataGroupFooterColumnItemsEh::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TGridDataGroupFooterColumnItemsEh*>(Source);
  if (!src) {
    TCollection::Assign(Source);
    return;
  }
  // Holds the collection's update notices together until all items are in place.
  TUpdateLock lock(this);
  // A larger source grows this collection first: assigning item by item
  // into too few items would fail half-way.
  while (Count() < src->Count()) Add();
  // Items are matched by position, and items beyond the source's count stay as they are.
  for (int i = 0; i < src->Count(); ++i) Items(i)->Assign(src->Items(i));
}

// ---- a footer ------------------------------------------------------------------------

TGridDataGroupFooterEh::TGridDataGroupFooterEh(TCollection* ACollection)
    : TCollectionItem(ACollection), FColumnItems(std::make_unique<TGridDataGroupFooterColumnItemsEh>(this)) {
  IGridDataGroupsHostEh* host = Host();
  // While the grid is loading, the columns are not matched yet; ColumnsLoaded binds the loaded
  // items afterwards. The column items are already made at this point, so they can be filled here.
  if (host && !host->DataGroupsLoading()) CheckColumnsChanged();
}

TGridDataGroupFooterEh::~TGridDataGroupFooterEh() {
  // Leaving the collection tells it (its Update) while this footer is whole.
  SetCollection(nullptr);
}

TGridDataGroupFootersEh* TGridDataGroupFooterEh::Footers() const {
  return dynamic_cast<TGridDataGroupFootersEh*>(Collection());
}

TGridDataGroupsEh* TGridDataGroupFooterEh::MasterGroups() const {
  TGridDataGroupFootersEh* footers = Footers();
  return footers ? footers->GetMasterGroups() : nullptr;
}

IGridDataGroupsHostEh* TGridDataGroupFooterEh::Host() const {
  TGridDataGroupsEh* groups = MasterGroups();
  return groups ? groups->Host() : nullptr;
}

TColor TGridDataGroupFooterEh::Color() const { return FParentColor ? DefaultColor() : FColor; }

void TGridDataGroupFooterEh::SetColor(TColor Value) {
  if (!FParentColor && FColor == Value) return;
  FColor = Value;
  FParentColor = false;
  DrawFormatChanged();
}

void TGridDataGroupFooterEh::SetParentColor(bool Value) {
  if (FParentColor == Value) return;
  FParentColor = Value;
  DrawFormatChanged();
}

// Showing or hiding changes the number of footer rows, so the list of visible footers is rebuilt
// and the groups are told, where a redraw would not be enough.
void TGridDataGroupFooterEh::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  if (TGridDataGroupFootersEh* footers = Footers()) footers->StructureChanged();
}

// The last fallback of the chain that starts at an item: the footer's stored value, else the
// default shared by all footers of the groups.
bool TGridDataGroupFooterEh::ShowFunctionName() const {
  return FShowFunctionNameStored ? FShowFunctionName : DefaultShowFunctionName();
}

void TGridDataGroupFooterEh::SetShowFunctionName(bool Value) {
  if (SetStoredValue(FShowFunctionName, FShowFunctionNameStored, Value)) DrawFormatChanged();
}

void TGridDataGroupFooterEh::SetShowFunctionNameStored(bool Value) {
  if (SetStoredFlag(FShowFunctionNameStored, FShowFunctionName, Value, DefaultShowFunctionName()))
    FooterValuesChanged();
}

bool TGridDataGroupFooterEh::RunTimeCustomizable() const {
  return FRunTimeCustomizableStored ? FRunTimeCustomizable : DefaultRunTimeCustomizable();
}

void TGridDataGroupFooterEh::SetRunTimeCustomizable(bool Value) {
  SetStoredValue(FRunTimeCustomizable, FRunTimeCustomizableStored, Value);
}

void TGridDataGroupFooterEh::SetRunTimeCustomizableStored(bool Value) {
  SetStoredFlag(FRunTimeCustomizableStored, FRunTimeCustomizable, Value, DefaultRunTimeCustomizable());
}

bool TGridDataGroupFooterEh::DefaultShowFunctionName() const {
  TGridDataGroupsEh* groups = MasterGroups();
  return groups ? groups->FootersDefValues()->ShowFunctionName() : false;
}

bool TGridDataGroupFooterEh::DefaultRunTimeCustomizable() const {
  TGridDataGroupsEh* groups = MasterGroups();
  return groups ? groups->FootersDefValues()->RunTimeCustomizable() : false;
}

// The column items follow this font, while the footer itself follows the host's default footer
// font.
TPersistent* TGridDataGroupFooterEh::Font() const {
  auto* self = const_cast<TGridDataGroupFooterEh*>(this);
  return FollowedFont(
      FFont, Host(), FParentFont, [this] { return DefaultFont(); },
      [self] {
        self->FParentFont = false;
        self->DrawFormatChanged();
      });
}

void TGridDataGroupFooterEh::SetFont(TPersistent* Value) {
  if (TPersistent* font = Font(); font && Value && Value != font) font->Assign(Value);
}

void TGridDataGroupFooterEh::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  DrawFormatChanged();
}

TPersistent* TGridDataGroupFooterEh::DefaultFont() const {
  IGridDataGroupsHostEh* host = Host();
  return host ? host->DataGroupsDefaultFooterFont() : nullptr;
}

TColor TGridDataGroupFooterEh::DefaultColor() const {
  TGridDataGroupFootersEh* footers = Footers();
  // Footers of a group level take the level's colour and footers of the groups as a whole take
  // theirs; without either owner the footer's own colour is used.
  if (footers && footers->GroupLevel()) return footers->GroupLevel()->DefaultFooterColor();
  if (footers && footers->Groups()) return footers->Groups()->DefaultFooterColor();
  return FColor;
}

void TGridDataGroupFooterEh::DrawFormatChanged() {
  if (TGridDataGroupFootersEh* footers = Footers()) footers->DrawFormatChanged();
}

void TGridDataGroupFooterEh::FooterValuesChanged() {
  if (TGridDataGroupFootersEh* footers = Footers()) footers->FooterValuesChanged();
}

// Brings the items in line with the grid's columns, one each and in the same order, keeping the
// settings of items whose column is still there. With columns A, B, C and items B, X, A, X is
// deleted, A moves to the front and C is added at the end. The result is true when anything
// changed.
bool TGridDataGroupFooterEh::CheckColumnsChanged() {
  IGridDataGroupsHostEh* host = Host();
  if (!host) return false;
  const int columnCount = host->DataGroupsColumnCount();
  std::vector<TPersistent*> columns;
  for (int c = 0; c < columnCount; ++c) columns.push_back(host->DataGroupsColumn(c));
  bool changed = false;
  // Runs backwards, so a deletion doesn't shift the items still to be checked.
  for (int i = FColumnItems->Count() - 1; i >= 0; --i) {
    TGridDataGroupFooterColumnItemEh* item = FColumnItems->Items(i);
    // The stored column is only compared as a pointer, never used, as it may belong to a column
    // already freed. Items not bound yet are deleted too, so after loading ColumnsLoaded has to
    // come first.
    if (std::find(columns.begin(), columns.end(), item->Column()) == columns.end()) {
      FColumnItems->Delete(i);
      changed = true;
    }
  }
  for (int c = 0; c < columnCount; ++c) {
    TPersistent* column = columns[size_t(c)];
    TField* field = host->DataGroupsColumnField(column);
    const String fieldName = field ? field->FieldName() : String();
    // The positions before c already match their columns, so an item found elsewhere lies to the
    // right and moving it to c disturbs none of them.
    const int p = FColumnItems->ItemIndexByColumn(column);
    if (p == c) {
      if (FColumnItems->Items(p)->FieldName() != fieldName) {
        FColumnItems->Items(p)->Bind(column, fieldName);
        changed = true;
      }
    } else if (p < 0) {
      TGridDataGroupFooterColumnItemEh* item = FColumnItems->Add();
      item->Bind(column, fieldName);
      // Add puts the item at the end, so it has to be moved when its column is further left.
      if (item->Index() != c) item->SetIndex(c);
      changed = true;
    } else {
      FColumnItems->MoveItem(p, c);
      changed = true;
    }
  }
  return changed;
}

// Binds loaded items to the columns purely by position, which holds only while both are in the
// order they were saved in. It adds and deletes nothing and reports no change.
void TGridDataGroupFooterEh::ColumnsLoaded() {
  IGridDataGroupsHostEh* host = Host();
  if (!host) return;
  // Stops at the shorter of the two; the rest is matched by CheckColumnsChanged.
  const int n = std::min(FColumnItems->Count(), host->DataGroupsColumnCount());
  for (int i = 0; i < n; ++i) {
    TPersistent* column = host->DataGroupsColumn(i);
    TField* field = host->DataGroupsColumnField(column);
    FColumnItems->Items(i)->Bind(column, field ? field->FieldName() : String());
  }
}

void TGridDataGroupFooterEh::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TGridDataGroupFooterEh*>(Source);
  if (!src) {
    TCollectionItem::Assign(Source);
    return;
  }
  // Goes past SetColor, which would end the following of the parent's colour. As in the column
  // items, the font is copied before the ParentFont flag, because its change handler clears the
  // flag.
  FColor = src->FColor;
  SetVisible(src->Visible());
  if (!src->ParentFont()) SetFont(src->Font());
  FColumnItems->Assign(src->ColumnItems());
  SetParentColor(src->ParentColor());
  SetParentFont(src->ParentFont());
  FShowFunctionName = src->FShowFunctionName;
  FShowFunctionNameStored = src->FShowFunctionNameStored;
  FRunTimeCustomizable = src->FRunTimeCustomizable;
  FRunTimeCustomizableStored = src->FRunTimeCustomizableStored;
  // Covers the flags copied without setters: the shown function name may differ, so the values are
  // refreshed once at the end.
  FooterValuesChanged();
}

String TGridDataGroupFooterEh::DisplayName() const {
  TGridDataGroupFootersEh* footers = Footers();
  IGridDataGroupsHostEh* host = Host();
  String name = host ? host->DataGroupsGridName() + ".DataGrouping" : String();
  // Only footers of the groups as a whole get an index, as in "Grid1.DataGrouping.Footers[0]";
  // those of a level stop at ".DataGrouping".
  if (footers && footers->Groups()) name += ".Footers[" + QString::number(Index()) + "]";
  return name.isEmpty() ? TCollectionItem::DisplayName() : name;
}

// ---- the footers -----------------------------------------------------------------------

TGridDataGroupFootersEh::TGridDataGroupFootersEh(TPersistent* AOwner, TClass AFooterClass)
    : TCollection(AFooterClass), FOwner(AOwner) {}

// The owner is either a level or the groups, so at most one of GroupLevel and Groups gives a
// result.
TGridDataGroupLevelEh* TGridDataGroupFootersEh::GroupLevel() const {
  return dynamic_cast<TGridDataGroupLevelEh*>(FOwner);
}

TGridDataGroupsEh* TGridDataGroupFootersEh::Groups() const { return dynamic_cast<TGridDataGroupsEh*>(FOwner); }

// Leads to the same groups object from both kinds of owner, so values and structure are handled in
// one place.
TGridDataGroupsEh* TGridDataGroupFootersEh::GetMasterGroups() const {
  if (TGridDataGroupsEh* groups = Groups()) return groups;
  if (TGridDataGroupLevelEh* level = GroupLevel()) return level->DataGroups();
  return nullptr;
}

IGridDataGroupsHostEh* TGridDataGroupFootersEh::Host() const {
  TGridDataGroupsEh* groups = GetMasterGroups();
  return groups ? groups->Host() : nullptr;
}

void TGridDataGroupFootersEh::DrawFormatChanged() {
  if (TGridDataGroupLevelEh* level = GroupLevel())
    level->DrawFormatChanged();
  else if (TGridDataGroupsEh* groups = Groups())
    groups->DrawFormatChanged();
}

void TGridDataGroupFootersEh::StructureChanged() {
  // The visible list is rebuilt first, so that the groups find it up to date when they react.
  RefreshVisibleFooters();
  if (TGridDataGroupsEh* groups = GetMasterGroups()) groups->FooterStructureChanged();
}

void TGridDataGroupFootersEh::FooterValuesChanged() {
  if (TGridDataGroupsEh* groups = GetMasterGroups()) groups->FooterValuesChanged();
}

// Holds plain pointers in collection order and owns none of them; Notify takes a footer out when
// it leaves.
void TGridDataGroupFootersEh::RefreshVisibleFooters() {
  FVisibleFooters.clear();
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Visible()) FVisibleFooters.push_back(Items(i));
}

void TGridDataGroupFootersEh::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  // A footer leaving is gone from the visible list before it is freed.
  if (Action == cnAdded) return;
  auto it = std::find(FVisibleFooters.begin(), FVisibleFooters.end(), Item);
  // A hidden footer was never in the list, so not finding it is normal.
  if (it != FVisibleFooters.end()) FVisibleFooters.erase(it);
}

// A change of a single footer needs nothing here, as the footer's own setters report it.
void TGridDataGroupFootersEh::Update(TCollectionItem* Item) {
  // The whole collection: footers came or went, or it was assigned.
  if (!Item) StructureChanged();
}

// ---- the defaults --------------------------------------------------------------------

void TGridDataGroupFootersDefValuesEh::SetShowFunctionName(bool Value) {
  if (FShowFunctionName == Value) return;
  FShowFunctionName = Value;
  // Footers read the default at each call and keep no copy, so telling the groups is enough.
  if (FDataGroups) FDataGroups->FooterValuesChanged();
}

void TGridDataGroupFootersDefValuesEh::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TGridDataGroupFootersDefValuesEh*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  // The setters are used so that a changed default for the function name reaches the groups; an
  // equal one causes no refresh.
  SetRunTimeCustomizable(src->RunTimeCustomizable());
  SetShowFunctionName(src->ShowFunctionName());
}
