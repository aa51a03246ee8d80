/*
 * Implements a field descriptor: its settings, its place in a structure, and the reading and
 * writing of one value. FDataStruct is the link both sides share: SetDataStruct and
 * LeaveDataStruct change it together with the structure's list, and the structure then reshapes
 * its stored records to match. Setters store a value and call Changed, which passes the news to
 * the structure if there is one. Values are read back in the variant type of VarDataType, which
 * has to be recomputed with UpdateVarDataType when the data type changes.
 */
#include "grouping/MTDataField.h"

#include "grouping/GroupingConsts.h"
#include "grouping/MTDataStruct.h"
#include "grouping/MTDataValues.h"
#include "grouping/MemTableData.h"
#include "platform/data/Field.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/StrUtils.h"

#include <QUuid>

PTypeInfo MTAlignmentTypeInfo() {
  static const PTypeInfo info =
      MakeEnumTypeInfo(QStringLiteral("TAlignment"), {"taLeftJustify", "taRightJustify", "taCenter"});
  return info;
}

// Names are listed by position, so their order has to follow the TFieldType enumeration.
PTypeInfo MTFieldTypeTypeInfo() {
  static const PTypeInfo info = MakeEnumTypeInfo(
      QStringLiteral("TFieldType"),
      {"ftUnknown",    "ftString",          "ftSmallint",      "ftInteger",     "ftWord",         "ftBoolean",
       "ftFloat",      "ftCurrency",        "ftBCD",           "ftDate",        "ftTime",         "ftDateTime",
       "ftBytes",      "ftVarBytes",        "ftAutoInc",       "ftBlob",        "ftMemo",         "ftGraphic",
       "ftFmtMemo",    "ftParadoxOle",      "ftDBaseOle",      "ftTypedBinary", "ftCursor",       "ftFixedChar",
       "ftWideString", "ftLargeint",        "ftADT",           "ftArray",       "ftReference",    "ftDataSet",
       "ftOraBlob",    "ftOraClob",         "ftVariant",       "ftInterface",   "ftIDispatch",    "ftGuid",
       "ftTimeStamp",  "ftFMTBcd",          "ftFixedWideChar", "ftWideMemo",    "ftOraTimeStamp", "ftOraInterval",
       "ftLongWord",   "ftShortint",        "ftByte",          "ftExtended",    "ftConnection",   "ftParams",
       "ftStream",     "ftTimeStampOffset", "ftObject",        "ftSingle"});
  return info;
}

TMTDataFieldEh::TMTDataFieldEh(TComponent* AOwner)
    : TComponent(AOwner), FGUID(QUuid::createUuid().toString(QUuid::WithBraces).toUpper()) {
  // A virtual call from a constructor reaches this class's versions, so the type computed here is
  // that of ftUnknown; a derived class has to call UpdateVarDataType again once its own DataType
  // is in force.
  UpdateVarDataType();
}

TMTDataFieldEh::~TMTDataFieldEh() { LeaveDataStruct(); }

void TMTDataFieldEh::LeaveDataStruct() {
  if (!FDataStruct) return;
  TMTDataStructEh* s = FDataStruct;
  FDataStruct = nullptr;
  s->RemoveFromList(this);
}

void TMTDataFieldEh::SetDataStruct(TMTDataStructEh* AValue) {
  if (FDataStruct == AValue) return;
  LeaveDataStruct();
  FDataStruct = AValue;
  // Joining appends the descriptor, and with it a Null column in the stored records.
  if (AValue) AValue->AppendToList(this);
}

int TMTDataFieldEh::Index() const {
  if (!FDataStruct) return -1;
  for (int i = 0; i < FDataStruct->Count(); ++i)
    if (FDataStruct->DataFields(i) == this) return i;
  return -1;
}

void TMTDataFieldEh::SetIndex(int Value) {
  if (!FDataStruct) return;
  FDataStruct->MoveInList(this, Value);
}

void TMTDataFieldEh::Changed() {
  if (FDataStruct) FDataStruct->FieldChanged();
}

void TMTDataFieldEh::SetFieldName(const String& Value) {
  if (Value == FFieldName) return;
  // Both checks run before anything is stored, so a refused name leaves the descriptor unchanged.
  if (FDataStruct && FDataStruct->MemTableData()) FDataStruct->MemTableData()->CheckInactive();
  // A change of case only, such as qty to Qty, skips the check, which ignores case and would find
  // this very field.
  if (FDataStruct && !AnsiSameText(Value, FFieldName)) FDataStruct->CheckFieldName(Value);
  const String name = CreateUniqueName(Value);
  FFieldName = Value;
  SetName(name);
  Changed();
}

String TMTDataFieldEh::CreateUniqueName(const String& Value) const {
  auto crunch = [](const String& S) {
    String r;
    r.reserve(S.size());
    for (QChar c : S) {
      // Only ASCII letters, digits and underscores survive, so a name written wholly in another
      // script becomes empty and falls back to the class name.
      const char16_t u = c.unicode();
      if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_') r += c;
    }
    return r;
  };
  String base = crunch(Value);
  if (base.isEmpty() || base[0].isDigit()) {
    // A component name may not start with a digit: in a TMTStringDataFieldEh, the field name 2nd
    // Qty gives 2ndQty and then MTStringDataFieldEh2ndQty.
    String prefix = ClassName();
    if (prefix.startsWith(QLatin1Char('T'))) prefix.remove(0, 1);
    base = crunch(prefix + base);
  }
  // The first try carries no number, so a second field crunched to Total becomes Total2 and a
  // third Total3.
  for (int number = 1;; ++number) {
    const String candidate = number == 1 ? base : base + String::number(number);
    // The descriptor's own name does not count: a descriptor read from a
    // stream already has the name its field name gives.
    bool unique = true;
    if (FDataStruct) {
      for (int i = 0; i < FDataStruct->Count() && unique; ++i) {
        const TMTDataFieldEh* other = FDataStruct->DataFields(i);
        if (other != this && AnsiSameText(other->Name(), candidate)) unique = false;
      }
    }
    // Nor may the owner's other components, or the parts of the store, which
    // a stream finds by name ("DataStruct", "RecordsList").
    for (TComponent* scope : {Owner(), static_cast<TComponent*>(FDataStruct ? FDataStruct->MemTableData() : nullptr)}) {
      // The structure is passed over as a scope because its descriptors were compared above.
      if (!unique || !scope || scope == FDataStruct) continue;
      TComponent* other = scope->FindComponent(candidate);
      if (other && other != this) unique = false;
    }
    if (unique) return candidate;
  }
}

void TMTDataFieldEh::SetDisplayWidth(int Value) {
  if (FDisplayWidth == Value) return;
  FDisplayWidth = Value;
  Changed();
}

void TMTDataFieldEh::SetSize(int Value) {
  if (!CanDinaSize()) RaiseMsg<EDatabaseError>(SMTInvalidFieldSize);
  SetSizeRaw(Value);
}

void TMTDataFieldEh::SetSizeRaw(int Value) {
  if (FSize == Value) return;
  FSize = Value;
  Changed();
}

TVarType TMTDataFieldEh::GetVarDataType() const { return MTFieldTypeVarType(DataType()); }

void TMTDataFieldEh::AssignDataType(TFieldType) { RaiseMsg<EDatabaseError>(SMTCantAssignDataType); }

void TMTDataFieldEh::AssignProps(TField* Field) {
  SetAlignment(Field->Alignment());
  SetDefaultExpression(Field->DefaultExpression());
  SetDisplayLabel(Field->DisplayLabel());
  SetDisplayWidth(Field->DisplayWidth());
  SetEditMask(Field->EditMask());
  SetRequired(Field->Required());
  SetVisible(Field->Visible());
  // Switched on only; a field without arAutoInc leaves the descriptor's flag as it is.
  if (Field->AutoGenerateValue() == arAutoInc) SetAutoIncrement(true);
  if (CanDinaSize()) SetSize(Field->Size());
}

void TMTDataFieldEh::AssignPropsTo(TField* Field) {
  Field->SetAlignment(Alignment());
  Field->SetDefaultExpression(DefaultExpression());
  Field->SetDisplayLabel(DisplayLabel());
  // The raw width is passed on, so an unset 0 stays 0 instead of turning into the default width.
  Field->SetDisplayWidth(FDisplayWidth);
  Field->SetEditMask(EditMask());
  Field->SetRequired(Required());
  Field->SetVisible(Visible());
  if (AutoIncrement()) Field->SetAutoGenerateValue(arAutoInc);
}

void TMTDataFieldEh::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TMTDataFieldEh*>(Source);
  if (!src) {
    TComponent::Assign(Source);
    return;
  }
  SetFieldName(src->FieldName());
  if (CanDinaSize() && src->CanDinaSize()) SetSize(src->Size());
  SetAlignment(src->Alignment());
  SetDefaultExpression(src->DefaultExpression());
  SetDisplayLabel(src->DisplayLabel());
  SetDisplayWidth(src->FDisplayWidth);
  SetEditMask(src->EditMask());
  SetRequired(src->Required());
  SetVisible(src->Visible());
  SetAutoIncrement(src->AutoIncrement());
}

TComponent* TMTDataFieldEh::GetParentComponent() const { return FDataStruct; }

void TMTDataFieldEh::SetParentComponent(TComponent* AParent) {
  if (ComponentState().Contains(csLoading)) return;
  // Refers to the structure without joining its list.
  FDataStruct = dynamic_cast<TMTDataStructEh*>(AParent);
}

void TMTDataFieldEh::Loading() {
  TComponent::Loading();
  auto* store = dynamic_cast<TMemTableDataEh*>(Owner());
  if (FDataStruct || !store) return;
  store->JoinReadField(this);
}

void TMTDataFieldEh::WriteDataToWriter(TWriter* Writer, const Variant& Value) {
  if (MTIsBinaryFieldType(DataType())) {
    Variant bytes;
    if (!Value.IsNull()) VarToVarBytes(Value, bytes);
    // Null goes out as an empty block, which ReadDataFromReader turns back into Null.
    Writer->WriteBinary(VarBytesToByteArray(bytes));
    return;
  }
  // Empty is refused because the stream uses it to stand for Null, and the two could not be told
  // apart on reading.
  if (Value.IsEmpty()) RaiseMsg<EWriteError>(SMTWriteEmptyValue);
  Writer->WriteVariant(Value.IsNull() ? Variant() : Value);
}

Variant TMTDataFieldEh::ReadDataFromReader(TReader* Reader) {
  if (MTIsBinaryFieldType(DataType())) {
    if (Reader->NextValue() != vaBinary) {
      // Skipping first leaves the reader after the bad value when the error is raised.
      Reader->SkipValue();
      RaiseMsg<EReadError>(SInvalidPropertyValue);
    }
    const QByteArray bytes = Reader->ReadBinary();
    if (bytes.isEmpty()) return Variant::Null();
    Variant result;
    VarBytesToVar(ByteArrayToVarBytes(bytes), result, VarDataType());
    return result;
  }
  const Variant v = Reader->ReadVariant();
  if (v.IsEmpty() || v.IsNull()) return Variant::Null();
  Variant result;
  // A stream may hold the value in another variant type, so it is cast to the one the field keeps.
  DataVarCast(result, v, VarDataType());
  return result;
}

RTL_CLASS_IMPL(TMTDataFieldEh)
