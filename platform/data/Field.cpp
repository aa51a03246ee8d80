// TField: identity, settings, value access and text.

#include "platform/data/Field.h"

#include "platform/data/DBConsts.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

// Gives a field its value by way of the dataset's active record buffer, at the slot assigned when
// the dataset opened. Reads go through GetData and are converted from there; writes end in
// SetData, which checks the state, converts, validates, stores and then notifies the dataset.
// Settings that the binding rests on can be changed only while the dataset is closed. Lookup
// fields fetch their value from a second dataset, with an optional cache, and writing one sets its
// key fields instead. A factory at the end picks the field class for a column type.
TField::TField(TComponent* AOwner, TFieldType dataType, int defaultWidth)
    : TComponent(AOwner), FDataType(dataType), FDefaultWidth(defaultWidth) {}

TField::~TField() {
  // Both partners hold a reference to this field, so it is taken out of each before it goes; the
  // dataset's destructor relies on this to empty its list.
  if (FLookupDataSet) FLookupDataSet->RemoveFreeNotification(this);
  if (FDataSet) FDataSet->Fields().Remove(this);
}

Variant TField::NullVariant() { return Variant::Null(); }

void TField::Assign(TPersistent* Source) {
  if (!Source) {
    Clear();
    return;
  }
  if (auto* field = dynamic_cast<TField*>(Source)) {
    // Copies the value of the other field, not its settings.
    SetValue(field->Value());
    return;
  }
  TComponent::Assign(Source);
}

void TField::LayoutChanged() {
  if (FDataSet) FDataSet->DataEvent(deLayoutChange, 0);
}

void TField::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Answers the FreeNotification asked for in SetLookupDataSet. Without it the pointer would
  // outlive the dataset. The cached results came from that dataset and go with it.
  if (Operation == opRemove && AComponent == FLookupDataSet) {
    FLookupDataSet = nullptr;
    FLookupList.clear();
  }
}

void TField::SetDataSet(TDataSet* value) {
  if (value == FDataSet) return;
  if (FDataSet) {
    // The old dataset must be closed too, since its buffers are laid out with a slot for this
    // field.
    FDataSet->CheckInactive();
    FDataSet->Fields().Remove(this);
    FDataSet = nullptr;
    FSlot = -1;
  }
  if (value) {
    value->CheckInactive();
    value->Fields().Add(this);  // raises for a name the dataset has already
    // Set only after Add has succeeded, so a refused name leaves the field without a dataset, not
    // half attached.
    FDataSet = value;
  }
}

void TField::SetFieldName(const String& value) {
  // Columns are found by field name in BindFields, so a rename in an open dataset would not match
  // the binding.
  if (FDataSet) FDataSet->CheckInactive();
  FFieldName = value;
}

void TField::SetFieldKind(TFieldKind value) {
  if (FDataSet) FDataSet->CheckInactive();
  FFieldKind = value;
}

int TField::Index() const { return FDataSet ? FDataSet->Fields().IndexOf(this) : -1; }

// Out-of-range positions are clamped: with 5 fields, 9 becomes 4 and -1 becomes 0. This is allowed
// while the dataset is open, because values are read by FSlot and not by the position in the list.
void TField::SetIndex(int value) {
  if (!FDataSet) return;
  TFields& fields = FDataSet->Fields();
  const int cur = fields.IndexOf(this);
  if (value < 0) value = 0;
  if (value >= fields.Count()) value = fields.Count() - 1;
  if (cur == value || cur < 0) return;
  fields.Move(cur, value);
  FDataSet->DataEvent(deLayoutChange, 0);
}

void TField::SetDisplayLabel(const String& value) {
  // A label equal to the field name is stored as empty, that is, as no label of its own.
  FDisplayLabel = value == FFieldName ? String() : value;
  LayoutChanged();
}

void TField::SetDisplayWidth(int value) {
  if (value == FDisplayWidth) return;
  FDisplayWidth = value;
  LayoutChanged();
}

void TField::SetSize(int value) {
  if (FDataSet) FDataSet->CheckInactive();
  FSize = value;
}

bool TField::CanModify() const {
  if (ReadOnly() || !FDataSet) return false;
  // While calculated values are being worked out only calculated fields may be written, whatever
  // the dataset itself allows.
  if (FDataSet->State() == dsCalcFields) return Calculated();
  if (FFieldKind == fkLookup) {
    if (!FDataSet->CanModify()) return false;
    // Writing a lookup field really writes its key fields, so one missing or read-only key makes
    // the whole field read-only.
    for (const String& name : SplitFieldNames(FKeyFields)) {
      TField* key = FDataSet->FindField(name);
      if (!key || !key->CanModify()) return false;
    }
    return true;
  }
  return FFieldKind == fkData && FDataSet->CanModify();
}

// ---- lookup settings -------------------------------------------------------

void TField::SetKeyFields(const String& value) {
  if (FDataSet) FDataSet->CheckInactive();
  FKeyFields = value;
}

void TField::SetLookupDataSet(TDataSet* value) {
  if (value == FLookupDataSet) return;
  if (FDataSet) FDataSet->CheckInactive();
  // Catches a field that already belongs to the dataset. BindFields tests again, because the field
  // may be attached only after this setting was made.
  if (value && value == FDataSet) DatabaseErrorMsg(this, SCircularDataLink);
  if (FLookupDataSet) FLookupDataSet->RemoveFreeNotification(this);
  FLookupDataSet = value;
  if (FLookupDataSet) FLookupDataSet->FreeNotification(this);
  FLookupList.clear();
}

void TField::SetLookupKeyFields(const String& value) {
  if (FDataSet) FDataSet->CheckInactive();
  FLookupKeyFields = value;
}

void TField::SetLookupResultField(const String& value) {
  if (FDataSet) FDataSet->CheckInactive();
  FLookupResultField = value;
}

void TField::SetLookupCache(bool value) {
  FLookupCache = value;
  // Dropped on either change, so a cache turned on again starts without old results.
  FLookupList.clear();
}

// Cached results do not follow changes in the lookup records. BindFields calls this, so each
// opening starts with an empty cache.
void TField::RefreshLookupList() { FLookupList.clear(); }

Variant TField::CalcLookupValue() {
  if (!FDataSet || !FLookupDataSet || !FLookupDataSet->Active()) return Variant::Null();
  std::vector<TField*> keys;
  FDataSet->GetFieldList(keys, FKeyFields);
  std::vector<Variant> keyValues;
  keyValues.reserve(keys.size());
  String cacheKey;
  for (TField* k : keys) {
    Variant v = k->Value();
    // One null part is enough to end the search, even when the other key fields have values.
    if (v.IsNull() || v.IsEmpty()) return Variant::Null();  // no key, no value
    if (FLookupCache) {
      cacheKey += VarToStr(v);
      // The separator keeps composite keys apart: "1" and "23" would otherwise give the same text
      // as "12" and "3".
      cacheKey += QChar(0x1F);
    }
    keyValues.push_back(std::move(v));
  }
  if (FLookupCache) {
    auto it = FLookupList.find(cacheKey);
    if (it != FLookupList.end()) return it->second;
  }
  // A single key is passed as a plain value, several as one array in the order of the key fields.
  const Variant key = keyValues.size() == 1 ? keyValues[0] : VarArrayOf(keyValues);
  Variant result = FLookupDataSet->Lookup(FLookupKeyFields, key, FLookupResultField);
  // A search that found nothing is cached as well, so it is not repeated for the next record with
  // the same key.
  if (FLookupCache) FLookupList[cacheKey] = result;
  return result;
}

// ---- raw data ----------------------------------------------------------------

Variant TField::GetData() const {
  // While OnValidate runs, the handler reads the proposed value here, though the buffer still
  // holds the old one.
  if (FValidating) return FValidateValue;
  if (!FDataSet || FSlot < 0) return Variant::Null();
  const TRecordBuffer* buf = FDataSet->ActiveRecBuf();
  // A buffer without this slot, such as one reset to no values, reads as null.
  if (!buf || FSlot >= buf->ValueCount()) return Variant::Null();
  return buf->Value(FSlot);
}

// The order protects the record: the checks, the conversion and OnValidate all come before the
// write, so an exception from any of them leaves the buffer as it was.
void TField::SetData(const Variant& value) {
  TDataSet* ds = FDataSet;
  if (!ds || FSlot < 0) DatabaseErrorMsg(ds, SDataSetClosed);
  const TDataSetState st = ds->State();
  if (st == dsCalcFields) {
    if (!Calculated()) DatabaseErrorMsg(ds, SFieldReadOnly, DisplayName());
  } else {
    // An instant read shows another record: a write would go nowhere.
    if (!IsEditModeState(st) || ds->ReadingOtherRecord()) DatabaseErrorMsg(ds, SNotEditing);
    if (FFieldKind == fkLookup) {
      // Writing a lookup field selects the lookup record with that result
      // and copies its key into the key fields.
      if (ReadOnly()) DatabaseErrorMsg(ds, SFieldReadOnly, DisplayName());
      if (!FLookupDataSet || !FLookupDataSet->Active()) DatabaseErrorMsg(ds, SLookupInfoError, DisplayName());
      // A null or empty value skips the search and clears the key fields.
      Variant keys = VarIsNull(value) || VarIsEmpty(value)
                         ? Variant::Null()
                         : FLookupDataSet->Lookup(FLookupResultField, value, FLookupKeyFields);
      ds->SetFieldValues(FKeyFields, keys);
      // The field's own slot is not written here. Changing the key fields raises deFieldChange for
      // them, and the dataset recalculates the lookup value then if FAutoCalcFields is on.
      return;
    }
    if (ReadOnly() || Calculated()) DatabaseErrorMsg(ds, SFieldReadOnly, DisplayName());
  }
  TRecordBuffer* buf = ds->ActiveRecBuf();
  if (!buf) DatabaseErrorMsg(ds, SNotEditing);
  Variant v = ConvertToStorage(value);
  if (OnValidate) {
    // Puts GetData and IsNull into validation mode for the handler. Both members are restored on
    // leaving, also when the handler raises to refuse the value.
    TValueRestorer validating(FValidating, true);
    TValueRestorer proposed(FValidateValue, v);
    OnValidate(this);
  }
  buf->SetValue(FSlot, std::move(v));
  // Calculation must stay silent: DataEvent answers deFieldChange by calculating the fields, so an
  // event from there would start the calculation again.
  if (st != dsCalcFields && st != dsFilter) ds->DataEvent(deFieldChange, NativeInt(this));
}

// Tries the conversion and throws the result away, so only its exceptions matter. OnValidate is
// not called.
void TField::Validate(const Variant& value) { (void)ConvertToStorage(value); }

// The base takes any value as it is and only turns empty into null. Descendants override it to
// parse and limit values, as TDateTimeField does.
Variant TField::ConvertToStorage(const Variant& v) const {
  if (VarIsEmpty(v)) return Variant::Null();
  return v;
}

void TField::AccessError(const char* typeName) const {
  RaiseMsg<EDatabaseError>(DatabaseMessage(SFieldAccessError), DisplayName(), QString::fromLatin1(typeName));
}

// ---- values ------------------------------------------------------------------

bool TField::IsNull() const {
  // Has to agree with GetData, so that an OnValidate handler can test the proposed value for null.
  if (FValidating) return VarIsNull(FValidateValue) || VarIsEmpty(FValidateValue);
  if (!FDataSet || FSlot < 0) return true;
  const TRecordBuffer* buf = FDataSet->ActiveRecBuf();
  if (!buf) return true;
  if (FSlot >= buf->ValueCount()) return true;
  const Variant& v = buf->Value(FSlot);
  return v.IsNull() || v.IsEmpty();
}

Variant TField::GetAsVariant() const { return GetData(); }

void TField::SetAsVariant(const Variant& v) {
  if (VarIsNull(v) || VarIsEmpty(v)) {
    SetData(Variant::Null());
    return;
  }
  // Text takes the route of string assignment, so a descendant's override applies to it:
  // TDateTimeField leaves the value alone when the text is the one already shown.
  if (v.IsText()) {
    SetAsStringValue(v.AsString());
    return;
  }
  SetData(v);
}

String TField::GetAsString() const { return VarToStr(GetData()); }

// The value read as T: zero for null, a text parsed as T, anything else
// converted by the Variant.
template <typename T>
T TField::ReadAs(T (Variant::*convert)() const, bool (*parse)(const String&, T&), const char* msg) const {
  const Variant v = GetData();
  // Null therefore reads as 0 or false; callers that must tell the two apart need IsNull.
  if (v.IsNull() || v.IsEmpty()) return T();
  return v.IsText() ? ParseText<T>(v.AsString(), parse, msg) : (v.*convert)();
}

Int64 TField::GetAsLargeInt() const { return ReadAs<Int64>(&Variant::AsInt64, TryStrToInt64, SInvalidInteger); }
double TField::GetAsFloat() const { return ReadAs<double>(&Variant::AsDouble, TryStrToFloat, SInvalidFloat); }
::Currency TField::GetAsCurrency() const {
  return ReadAs<::Currency>(&Variant::AsCurrency, TryStrToCurr, SInvalidFloat);
}
TDateTime TField::GetAsDateTime() const {
  return ReadAs<TDateTime>(&Variant::AsDateTime, TryStrToDateTime, SInvalidDateTime);
}
bool TField::GetAsBoolean() const { return ReadAs<bool>(&Variant::AsBoolean, TryStrToBool, SInvalidBoolean); }

Integer TField::AsInteger() const {
  const Int64 v = GetAsLargeInt();
  // A value outside 32 bits raises instead of wrapping: 3000000000 is above 2147483647 and is
  // refused.
  if (v < INT32_MIN || v > INT32_MAX) AccessError("Integer");
  return Integer(v);
}

void TField::SetAsStringValue(const String& v) { SetData(Variant(v)); }
void TField::SetAsLargeIntValue(Int64 v) { SetData(Variant(v)); }
void TField::SetAsFloatValue(double v) { SetData(Variant(v)); }
void TField::SetAsCurrencyValue(::Currency v) { SetData(Variant(v)); }
void TField::SetAsDateTimeValue(TDateTime v) { SetData(Variant::FromDateTime(v)); }
void TField::SetAsBooleanValue(bool v) { SetData(Variant(v)); }

AnsiString TField::AsAnsiString() const { return UnicodeToAnsi(GetAsString()); }
void TField::SetAsAnsiString(const AnsiString& v) { SetAsStringValue(AnsiToUnicode(v)); }

QByteArray TField::AsBytes() const {
  Variant v = GetData();
  if (v.IsNull() || v.IsEmpty()) return QByteArray();
  // In blob and byte fields the content counts as raw bytes and is handed over as such; text of
  // other fields is encoded as UTF-8.
  if (v.IsText())
    return IsBlob() || FDataType == ftBytes || FDataType == ftVarBytes ? v.AsBytes() : v.AsString().toUtf8();
  return VarToStr(v).toUtf8();
}

void TField::SetAsBytes(const QByteArray& v) { SetData(Variant::FromBytes(v)); }

Variant TField::OldValue() const {
  if (!FDataSet || FSlot < 0) return Variant::Null();
  // A new record has no stored values yet.
  if (FDataSet->State() == dsInsert) return Variant::Null();
  const TRecordBuffer* old = FDataSet->OldRecBuf();
  // Outside an edit there is no saved copy, and the current value is also the stored one.
  if (!old) return Value();
  return StorageToValue(old->Value(FSlot));
}

// ---- text --------------------------------------------------------------------

void TField::GetText(String& text, bool) const { text = VarToStr(GetData()); }

String TField::Text() const {
  String s;
  // A handler replaces GetText completely. The text starts empty, so a handler that sets nothing
  // yields an empty string. The flag is false for the text to edit and true in DisplayText.
  if (OnGetText)
    OnGetText(const_cast<TField*>(this), s, false);
  else
    GetText(s, false);
  return s;
}

String TField::DisplayText() const {
  String s;
  if (OnGetText)
    OnGetText(const_cast<TField*>(this), s, true);
  else
    GetText(s, true);
  return s;
}

void TField::SetText(const String& value) {
  // With a handler the value is not stored here; the handler has to assign it to the field itself.
  if (OnSetText)
    OnSetText(this, value);
  else
    SetAsStringValue(value);
}

void TField::FocusControl() {
  if (!FDataSet) return;
  // The links get the address of a field reference that a control may clear
  // once it took the focus.
  TField* field = this;
  // The address is that of a local variable and is valid only during this call, so a receiver may
  // clear the pointer but must not keep its address.
  FDataSet->DataEvent(deFocusControl, NativeInt(&field));
}

bool TField::IsValidChar(QChar ch) const {
  // Any printable character, and control characters for the editor.
  return !ch.isNull();
}

// ---- factory -------------------------------------------------------------------

TField* CreateFieldForType(TFieldType type, TComponent* owner) {
  // Classes that serve several types get the exact one through SetDataTypeInternal; otherwise a
  // ftFixedChar column would yield a field that reports the default type of its class.
  switch (type) {
    case ftString:
    case ftFixedChar: {
      auto* f = new TStringField(owner);
      f->SetFixedChar(type == ftFixedChar);
      f->SetDataTypeInternal(type);
      return f;
    }
    case ftWideString:
    case ftFixedWideChar: {
      auto* f = new TWideStringField(owner);
      f->SetFixedChar(type == ftFixedWideChar);
      f->SetDataTypeInternal(type);
      return f;
    }
    case ftGuid: return new TGuidField(owner);
    case ftSmallint: return new TSmallintField(owner);
    case ftShortint: return new TShortintField(owner);
    case ftByte: return new TByteField(owner);
    case ftInteger: return new TIntegerField(owner);
    case ftWord: return new TWordField(owner);
    case ftLongWord: return new TLongWordField(owner);
    case ftAutoInc: return new TAutoIncField(owner);
    case ftLargeint: return new TLargeintField(owner);
    case ftBoolean: return new TBooleanField(owner);
    case ftFloat: return new TFloatField(owner);
    case ftCurrency: return new TCurrencyField(owner);
    case ftExtended: return new TExtendedField(owner);
    case ftSingle: return new TSingleField(owner);
    case ftBCD: return new TBCDField(owner);
    case ftFMTBcd: return new TFMTBCDField(owner);
    case ftDate: return new TDateField(owner);
    case ftTime: return new TTimeField(owner);
    case ftDateTime: return new TDateTimeField(owner);
    case ftTimeStamp:
    case ftOraTimeStamp: {
      auto* f = new TSQLTimeStampField(owner);
      f->SetDataTypeInternal(type);
      return f;
    }
    case ftBytes:
    case ftVarBytes: {
      auto* f = new TBytesField(owner);
      f->SetDataTypeInternal(type);
      return f;
    }
    case ftBlob:
    case ftTypedBinary:
    case ftOraBlob:
    case ftParadoxOle:
    case ftDBaseOle: {
      auto* f = new TBlobField(owner);
      f->SetDataTypeInternal(type);
      // Blob fields hold their kind apart from the data type, so both are set to the column's
      // type.
      f->SetBlobType(type);
      return f;
    }
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob: {
      auto* f = new TMemoField(owner);
      f->SetDataTypeInternal(type);
      f->SetBlobType(type);
      return f;
    }
    case ftWideMemo: return new TWideMemoField(owner);
    case ftGraphic: return new TGraphicField(owner);
    case ftVariant: return new TVariantField(owner);
    // A type without a class of its own gives nullptr, so a caller must test the result before
    // using it.
    default: return nullptr;
  }
}

RTL_CLASS_IMPL(TField)
