/*
 * Turns dataset field types into descriptor classes and subtypes, and copies settings between
 * dataset fields and descriptors. Six constant tables link the two sides: a subtype's number is
 * the position of its dataset field type, so AssignDataType searches a table and DataType()
 * indexes it. A new subtype goes through the family's setter, which stores it, calls
 * UpdateVarDataType() and then Changed(). AssignProps reads a dataset field, AssignPropsTo writes
 * one and Assign copies another descriptor; a source or target of a foreign class skips the
 * family's settings and is left to the base class.
 */
#include "grouping/MTTypedDataFields.h"

#include "grouping/GroupingConsts.h"
#include "platform/data/Field.h"

#include <cmath>
#include <iterator>

// Entries stand in the order of TStringDataFieldTypesEh: fdtGuidEh is 3 and entry 3 is ftGuid.
// Moving an entry without its enumerator would make both lookups give the wrong type.
const TFieldType StringDataFieldsToFields[6] = {ftString, ftFixedChar,     ftWideString,
                                                ftGuid,   ftFixedWideChar, ftOraInterval};
// Entries 5 (ftBCD) and 8 (ftFMTBcd) are the two whose subtypes pass CanDinaSize().
const TFieldType NumericDataFieldsToFields[13] = {ftSmallint, ftInteger, ftWord,     ftFloat,  ftCurrency,
                                                  ftBCD,      ftAutoInc, ftLargeint, ftFMTBcd, ftLongWord,
                                                  ftShortint, ftByte,    ftExtended};
const TFieldType DateTimeDataFieldsToFields[3] = {ftDate, ftTime, ftDateTime};
const TFieldType InterfaceDataFieldsToFields[2] = {ftInterface, ftIDispatch};
// Byte arrays count as variants: ftBytes gives 1 and ftVarBytes 2, and only these two subtypes can
// size.
const TFieldType VariantDataFieldsToFields[3] = {ftVariant, ftBytes, ftVarBytes};
const TFieldType SQLTimeStampDataFieldsToFields[2] = {ftTimeStamp, ftOraTimeStamp};

namespace {

// The subtype whose dataset field type is FieldType, or -1.
template <size_t N>
int SubtypeOf(const TFieldType (&Table)[N], TFieldType FieldType) {
  // The entries of a table are distinct, so the first match is the only one: ftBCD in the numeric
  // table gives 5, which is fdtBCDEh.
  for (size_t i = 0; i < N; ++i)
    if (Table[i] == FieldType) return int(i);
  // No subtype has this number. DefaultDataFieldClass takes it as a sign to try the next family,
  // AcceptedSubtype as an error.
  return -1;
}

// As SubtypeOf, for callers that cast the result to an enumeration: a type outside the table
// raises EDatabaseError, so that -1 never reaches the cast.
template <size_t N>
int AcceptedSubtype(const TFieldType (&Table)[N], TFieldType FieldType) {
  const int subtype = SubtypeOf(Table, FieldType);
  if (subtype < 0) RaiseMsg<EDatabaseError>(SMTCanNotAssignDataType);
  return subtype;
}

}  // namespace

// Families without a table (object references, Booleans, blobs) are settled in the switch, the
// others by searching the tables. The result is only a class: a descriptor created from it has its
// initial subtype, such as fdtSmallintEh for a number, until AssignDataType is called.
TMTDataFieldClassEh DefaultDataFieldClass(TFieldType DataType) {
  switch (DataType) {
    // ftUnknown is a valid request here: the object reference descriptor gives the same type back
    // from DataType().
    case ftUnknown: return TMTRefObjectFieldEh::StaticClass();
    case ftBoolean: return TMTBooleanDataFieldEh::StaticClass();
    case ftMemo:
    case ftFmtMemo:
    case ftBlob:
    case ftGraphic:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftOraBlob:
    case ftOraClob:
    case ftWideMemo: return TMTBlobDataFieldEh::StaticClass();
    // Not yet a refusal, the tables below still have to be searched.
    default: break;
  }
  // No field type occurs in two tables, so the order of these searches does not affect the result.
  if (SubtypeOf(StringDataFieldsToFields, DataType) >= 0) return TMTStringDataFieldEh::StaticClass();
  if (SubtypeOf(NumericDataFieldsToFields, DataType) >= 0) return TMTNumericDataFieldEh::StaticClass();
  if (SubtypeOf(DateTimeDataFieldsToFields, DataType) >= 0) return TMTDateTimeDataFieldEh::StaticClass();
  if (SubtypeOf(VariantDataFieldsToFields, DataType) >= 0) return TMTVariantDataFieldEh::StaticClass();
  if (SubtypeOf(InterfaceDataFieldsToFields, DataType) >= 0) return TMTInterfaceDataFieldEh::StaticClass();
  if (SubtypeOf(SQLTimeStampDataFieldsToFields, DataType) >= 0) return TMTSQLTimeStampDataFieldEh::StaticClass();
  // An unsupported type is reported by the result, whereas AssignDataType of the table families
  // raises.
  return nullptr;
}

// ---- strings ---------------------------------------------------------------

TMTStringDataFieldEh::TMTStringDataFieldEh(TComponent* AOwner) : TMTDataFieldEh(AOwner) {
  // Needed in each constructor of the families: while the base constructor runs, virtual calls do
  // not reach this class's DataType() yet.
  UpdateVarDataType();
  // The same 20 is returned by DefaultSize() and published as the default of Size. All three have
  // to agree, since a stream leaves out a value equal to the published default and reading then
  // relies on what the constructor set.
  if (Size() == 0) SetSizeRaw(20);
}

// The subtype is stored first, so that DataType() already gives the new type while
// UpdateVarDataType() and Changed() run. Setting the present value again sends no Changed().
void TMTStringDataFieldEh::SetStringDataType(TStringDataFieldTypesEh Value) {
  if (FStringDataType == Value) return;
  FStringDataType = Value;
  UpdateVarDataType();
  Changed();
}

// The search runs before the setter, so a refused type raises and leaves the field as it was.
void TMTStringDataFieldEh::AssignDataType(TFieldType FieldType) {
  SetStringDataType(TStringDataFieldTypesEh(AcceptedSubtype(StringDataFieldsToFields, FieldType)));
}

// Fields that are not a TStringField fail the cast, and the descriptor then keeps its two flags.
void TMTStringDataFieldEh::AssignProps(TField* Field) {
  TMTDataFieldEh::AssignProps(Field);
  if (auto* f = dynamic_cast<TStringField*>(Field)) {
    SetFixedChar(f->FixedChar());
    SetTransliterate(f->Transliterate());
  }
}

// The mirror of AssignProps: a setting added to one of them needs adding to the other, or it is
// lost on the way back.
void TMTStringDataFieldEh::AssignPropsTo(TField* Field) {
  TMTDataFieldEh::AssignPropsTo(Field);
  if (auto* f = dynamic_cast<TStringField*>(Field)) {
    f->SetFixedChar(FixedChar());
    f->SetTransliterate(Transliterate());
  }
}

// The subtype goes over before the base class does its part, so the base Assign already works on a
// field of the source's type. A source of another family goes to the base class alone.
void TMTStringDataFieldEh::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TMTStringDataFieldEh*>(Source)) {
    SetStringDataType(src->StringDataType());
    SetFixedChar(src->FixedChar());
    SetTransliterate(src->Transliterate());
  }
  TMTDataFieldEh::Assign(Source);
}

// ---- numbers ---------------------------------------------------------------

TMTNumericDataFieldEh::TMTNumericDataFieldEh(TComponent* AOwner) : TMTDataFieldEh(AOwner) {
  UpdateVarDataType();
  // Set here because the base constructor cannot reach this class's DefaultAlignment(); the two
  // have to name the same alignment.
  SetAlignment(taRightJustify);
}

void TMTNumericDataFieldEh::SetNumericDataType(TNumericDataFieldTypesEh Value) {
  if (FNumericDataType == Value) return;
  FNumericDataType = Value;
  UpdateVarDataType();
  // Both calls read the new subtype, so this must follow the assignment. From fdtSmallintEh with
  // size 0 to fdtBCDEh the size becomes 4; from fdtBCDEh with size 2 to fdtFMTBcdEh it stays 2.
  if (CanDinaSize() && Size() == 0) SetSizeRaw(DefaultSize());
  Changed();
}

// A BCD field is one place wider than its precision: the initial precision 15 gives 16. With
// precision 0 it falls through to 10, like the remaining subtypes.
int TMTNumericDataFieldEh::GetDefaultWidth() const {
  if (FNumericDataType == fdtLargeintEh) return 15;
  if ((FNumericDataType == fdtBCDEh || FNumericDataType == fdtFMTBcdEh) && Precision() > 0) return Precision() + 1;
  return 10;
}

// ftFMTBcd, at position 8, becomes fdtFMTBcdEh and receives size 4 from the setter if it had none.
void TMTNumericDataFieldEh::AssignDataType(TFieldType FieldType) {
  SetNumericDataType(TNumericDataFieldTypesEh(AcceptedSubtype(NumericDataFieldsToFields, FieldType)));
}

void TMTNumericDataFieldEh::AssignProps(TField* Field) {
  TMTDataFieldEh::AssignProps(Field);
  // Tested apart from the chain below, because the formats belong to the common numeric class and
  // the chain adds what a particular class has.
  if (auto* f = dynamic_cast<TNumericField*>(Field)) {
    SetDisplayFormat(f->DisplayFormat());
    SetEditFormat(f->EditFormat());
  }
  // At most one branch of the chain applies. Limits are kept as double for all subtypes, hence the
  // conversions.
  if (auto* f = dynamic_cast<TIntegerField*>(Field)) {
    SetMaxValue(double(f->MaxValue()));
    SetMinValue(double(f->MinValue()));
  } else if (auto* f = dynamic_cast<TFMTBCDField*>(Field)) {
    SetCurrency(f->Currency());
    SetPrecision(f->Precision());
    // The Size of a dataset BCD field is its number of decimals. Only a subtype that can size
    // takes it, so the subtype has to be right before this runs: an fdtIntegerEh descriptor leaves
    // its size alone.
    if (CanDinaSize()) SetScale(f->Size());
  } else if (auto* f = dynamic_cast<TFloatField*>(Field)) {
    SetCurrency(f->Currency());
    SetMaxValue(f->MaxValue());
    SetMinValue(f->MinValue());
    SetPrecision(f->Precision());
  } else if (auto* f = dynamic_cast<TBCDField*>(Field)) {
    SetCurrency(f->Currency());
    SetMaxValue(f->MaxValue().ToDouble());
    SetMinValue(f->MinValue().ToDouble());
    SetPrecision(f->Precision());
    if (CanDinaSize()) SetScale(f->Size());
  }
}

// Tests the classes in the same order as AssignProps, so that a field is read and written by the
// same branch.
void TMTNumericDataFieldEh::AssignPropsTo(TField* Field) {
  TMTDataFieldEh::AssignPropsTo(Field);
  if (auto* f = dynamic_cast<TNumericField*>(Field)) {
    f->SetDisplayFormat(DisplayFormat());
    f->SetEditFormat(EditFormat());
  }
  if (auto* f = dynamic_cast<TIntegerField*>(Field)) {
    // The limits are cut towards zero: 99.9 becomes 99 and -2.5 becomes -2. They must lie within
    // the range of Int64, outside which the cast is undefined.
    f->SetMaxValue(Int64(std::trunc(MaxValue())));
    f->SetMinValue(Int64(std::trunc(MinValue())));
  } else if (auto* f = dynamic_cast<TFMTBCDField*>(Field)) {
    f->SetCurrency(Currency());
    f->SetPrecision(Precision());
    f->SetSize(Scale());
  } else if (auto* f = dynamic_cast<TFloatField*>(Field)) {
    f->SetCurrency(Currency());
    f->SetMaxValue(MaxValue());
    f->SetMinValue(MinValue());
    f->SetPrecision(Precision());
  } else if (auto* f = dynamic_cast<TBCDField*>(Field)) {
    f->SetCurrency(Currency());
    // The leading :: is needed: inside this class Currency alone names the getter of the property,
    // not the type.
    f->SetMaxValue(::Currency::FromDouble(MaxValue()));
    f->SetMinValue(::Currency::FromDouble(MinValue()));
    f->SetPrecision(Precision());
    f->SetSize(Scale());
  }
}

void TMTNumericDataFieldEh::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TMTNumericDataFieldEh*>(Source)) {
    // May set the size to 4 by way of the setter. The base Assign runs last and so has the final
    // word on the common settings.
    SetNumericDataType(src->NumericDataType());
    SetDisplayFormat(src->DisplayFormat());
    SetEditFormat(src->EditFormat());
    SetCurrency(src->Currency());
    SetMaxValue(src->MaxValue());
    SetMinValue(src->MinValue());
    SetPrecision(src->Precision());
  }
  TMTDataFieldEh::Assign(Source);
}

// ---- dates -----------------------------------------------------------------

TMTDateTimeDataFieldEh::TMTDateTimeDataFieldEh(TComponent* AOwner) : TMTDataFieldEh(AOwner) { UpdateVarDataType(); }

// Changes the type only: DisplayFormat stays as it was, also when a date becomes a time.
void TMTDateTimeDataFieldEh::SetDateTimeDataType(TDateTimeDataFieldTypesEh Value) {
  if (FDateTimeDataType == Value) return;
  FDateTimeDataType = Value;
  UpdateVarDataType();
  Changed();
}

// ftTimeStamp and ftOraTimeStamp raise here, as they belong to TMTSQLTimeStampDataFieldEh.
void TMTDateTimeDataFieldEh::AssignDataType(TFieldType FieldType) {
  SetDateTimeDataType(TDateTimeDataFieldTypesEh(AcceptedSubtype(DateTimeDataFieldsToFields, FieldType)));
}

void TMTDateTimeDataFieldEh::AssignProps(TField* Field) {
  TMTDataFieldEh::AssignProps(Field);
  if (auto* f = dynamic_cast<TDateTimeField*>(Field)) SetDisplayFormat(f->DisplayFormat());
}

void TMTDateTimeDataFieldEh::AssignPropsTo(TField* Field) {
  TMTDataFieldEh::AssignPropsTo(Field);
  if (auto* f = dynamic_cast<TDateTimeField*>(Field)) f->SetDisplayFormat(DisplayFormat());
}

void TMTDateTimeDataFieldEh::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TMTDateTimeDataFieldEh*>(Source)) {
    SetDateTimeDataType(src->DateTimeDataType());
    SetDisplayFormat(src->DisplayFormat());
  }
  TMTDataFieldEh::Assign(Source);
}

// ---- blobs -----------------------------------------------------------------

TMTBlobDataFieldEh::TMTBlobDataFieldEh(TComponent* AOwner) : TMTDataFieldEh(AOwner) { UpdateVarDataType(); }

// The value is not checked and becomes DataType() as it is, so callers have to pass a blob type.
void TMTBlobDataFieldEh::SetBlobType(TBlobType Value) {
  if (FBlobType == Value) return;
  FBlobType = Value;
  UpdateVarDataType();
  Changed();
}

void TMTBlobDataFieldEh::AssignDataType(TFieldType FieldType) {
  // A type outside the range, such as ftString, leaves the blob type unchanged without an
  // exception, where the table families raise.
  if (FieldType >= ftBlob && FieldType <= ftWideMemo) SetBlobType(FieldType);
}

void TMTBlobDataFieldEh::AssignProps(TField* Field) {
  TMTDataFieldEh::AssignProps(Field);
  if (auto* f = dynamic_cast<TBlobField*>(Field)) {
    // The blob type is taken from the dataset field itself, so a memo field makes this an ftMemo
    // descriptor without a call of AssignDataType.
    SetBlobType(f->BlobType());
    SetGraphicHeader(f->GraphicHeader());
  }
}

void TMTBlobDataFieldEh::AssignPropsTo(TField* Field) {
  TMTDataFieldEh::AssignPropsTo(Field);
  if (auto* f = dynamic_cast<TBlobField*>(Field)) {
    f->SetBlobType(BlobType());
    f->SetGraphicHeader(GraphicHeader());
  }
}

void TMTBlobDataFieldEh::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TMTBlobDataFieldEh*>(Source)) {
    SetBlobType(src->BlobType());
    SetGraphicHeader(src->GraphicHeader());
    SetTransliterate(src->Transliterate());
  }
  TMTDataFieldEh::Assign(Source);
}

// ---- Booleans --------------------------------------------------------------

TMTBooleanDataFieldEh::TMTBooleanDataFieldEh(TComponent* AOwner) : TMTDataFieldEh(AOwner) { UpdateVarDataType(); }

// With a single possible type there is nothing to store, so the call is purely a check.
void TMTBooleanDataFieldEh::AssignDataType(TFieldType FieldType) {
  if (FieldType != ftBoolean) RaiseMsg<EDatabaseError>(SMTCanNotAssignDataType);
}

void TMTBooleanDataFieldEh::AssignProps(TField* Field) {
  TMTDataFieldEh::AssignProps(Field);
  if (auto* f = dynamic_cast<TBooleanField*>(Field)) SetDisplayValues(f->DisplayValues());
}

void TMTBooleanDataFieldEh::AssignPropsTo(TField* Field) {
  TMTDataFieldEh::AssignPropsTo(Field);
  if (auto* f = dynamic_cast<TBooleanField*>(Field)) f->SetDisplayValues(DisplayValues());
}

void TMTBooleanDataFieldEh::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TMTBooleanDataFieldEh*>(Source)) SetDisplayValues(src->DisplayValues());
  TMTDataFieldEh::Assign(Source);
}

// ---- interfaces ------------------------------------------------------------

TMTInterfaceDataFieldEh::TMTInterfaceDataFieldEh(TComponent* AOwner) : TMTDataFieldEh(AOwner) { UpdateVarDataType(); }

void TMTInterfaceDataFieldEh::SetInterfaceDataType(TInterfaceDataFieldTypesEh Value) {
  if (FInterfaceDataType == Value) return;
  FInterfaceDataType = Value;
  UpdateVarDataType();
  Changed();
}

void TMTInterfaceDataFieldEh::AssignDataType(TFieldType FieldType) {
  SetInterfaceDataType(TInterfaceDataFieldTypesEh(AcceptedSubtype(InterfaceDataFieldsToFields, FieldType)));
}

// The subtype is all this family adds, so AssignProps and AssignPropsTo remain those of the base
// class.
void TMTInterfaceDataFieldEh::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TMTInterfaceDataFieldEh*>(Source)) SetInterfaceDataType(src->InterfaceDataType());
  TMTDataFieldEh::Assign(Source);
}

// ---- variants --------------------------------------------------------------

TMTVariantDataFieldEh::TMTVariantDataFieldEh(TComponent* AOwner) : TMTDataFieldEh(AOwner) { UpdateVarDataType(); }

// Switching to fdtBytes or fdtVarBytes turns CanDinaSize() on, but this setter does not touch the
// size itself.
void TMTVariantDataFieldEh::SetVariantDataType(TVariantDataFieldTypesEh Value) {
  if (FVariantDataType == Value) return;
  FVariantDataType = Value;
  UpdateVarDataType();
  Changed();
}

void TMTVariantDataFieldEh::AssignDataType(TFieldType FieldType) {
  SetVariantDataType(TVariantDataFieldTypesEh(AcceptedSubtype(VariantDataFieldsToFields, FieldType)));
}

void TMTVariantDataFieldEh::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TMTVariantDataFieldEh*>(Source)) SetVariantDataType(src->VariantDataType());
  TMTDataFieldEh::Assign(Source);
}

// ---- object references -----------------------------------------------------

TMTRefObjectFieldEh::TMTRefObjectFieldEh(TComponent* AOwner) : TMTDataFieldEh(AOwner) { UpdateVarDataType(); }

// Accepts just what DataType() returns. There is no subtype, hence no setter and no Assign of its
// own.
void TMTRefObjectFieldEh::AssignDataType(TFieldType FieldType) {
  if (FieldType != ftUnknown) RaiseMsg<EDatabaseError>(SMTCanNotAssignDataType);
}

// ---- SQL time stamps -------------------------------------------------------

TMTSQLTimeStampDataFieldEh::TMTSQLTimeStampDataFieldEh(TComponent* AOwner) : TMTDataFieldEh(AOwner) {
  UpdateVarDataType();
}

void TMTSQLTimeStampDataFieldEh::SetSQLTimeStampDataFieldType(TSQLTimeStampDataFieldTypesEh Value) {
  if (FSQLTimeStampDataFieldType == Value) return;
  FSQLTimeStampDataFieldType = Value;
  UpdateVarDataType();
  Changed();
}

// ftOraTimeStamp gives 1, fdtOraTimeStampEh; ftDateTime is not in this table and raises.
void TMTSQLTimeStampDataFieldEh::AssignDataType(TFieldType FieldType) {
  SetSQLTimeStampDataFieldType(
      TSQLTimeStampDataFieldTypesEh(AcceptedSubtype(SQLTimeStampDataFieldsToFields, FieldType)));
}

void TMTSQLTimeStampDataFieldEh::AssignProps(TField* Field) {
  TMTDataFieldEh::AssignProps(Field);
  if (auto* f = dynamic_cast<TDateTimeField*>(Field)) SetDisplayFormat(f->DisplayFormat());
}

void TMTSQLTimeStampDataFieldEh::AssignPropsTo(TField* Field) {
  TMTDataFieldEh::AssignPropsTo(Field);
  if (auto* f = dynamic_cast<TDateTimeField*>(Field)) f->SetDisplayFormat(DisplayFormat());
}

void TMTSQLTimeStampDataFieldEh::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TMTSQLTimeStampDataFieldEh*>(Source))
    SetSQLTimeStampDataFieldType(src->SQLTimeStampDataFieldType());
  TMTDataFieldEh::Assign(Source);
}

// One line for each class declared with RTL_CLASS in the header; a new descriptor class needs its
// own.
RTL_CLASS_IMPL(TMTStringDataFieldEh)
RTL_CLASS_IMPL(TMTNumericDataFieldEh)
RTL_CLASS_IMPL(TMTDateTimeDataFieldEh)
RTL_CLASS_IMPL(TMTBlobDataFieldEh)
RTL_CLASS_IMPL(TMTBooleanDataFieldEh)
RTL_CLASS_IMPL(TMTInterfaceDataFieldEh)
RTL_CLASS_IMPL(TMTVariantDataFieldEh)
RTL_CLASS_IMPL(TMTRefObjectFieldEh)
RTL_CLASS_IMPL(TMTSQLTimeStampDataFieldEh)
