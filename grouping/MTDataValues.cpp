/*
 * Decides which variant type a dataset field's values are stored in and converts values between
 * text and byte arrays. DataVarCast ties the conversions together: it settles null, empty and
 * already matching sources itself, hands text and byte-array pairs to VarToVarBytes or
 * VarBytesToVar, and leaves other casts to VarAsType. Those two helpers turn characters into bytes
 * and back through the ANSI code page. Nothing is remembered between calls.
 */
#include "grouping/MTDataValues.h"

#include "platform/rtl/CodePage.h"

TVarType MTFieldTypeVarType(TFieldType DataType) {
  switch (DataType) {
    case ftUnknown:
    case ftCursor:
    case ftADT:
    case ftArray:
    case ftReference:
    case ftDataSet:
    case ftConnection:
    case ftParams:
    case ftStream: return varError;
    case ftSmallint: return varSmallint;
    case ftInteger:
    case ftWord:
    case ftAutoInc: return varInteger;
    case ftBoolean: return varBoolean;
    case ftFloat:
    case ftExtended: return varDouble;
    case ftCurrency:
    case ftBCD: return varCurrency;
    case ftDate:
    case ftTime:
    case ftDateTime: return varDate;
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftOraBlob: return VarArrayOfBytesVarType;
    case ftWideString:
    case ftFixedWideChar:
    case ftWideMemo: return varOleStr;
    case ftLargeint: return varInt64;
    case ftVariant: return varVariant;
    case ftInterface: return varUnknown;
    case ftIDispatch: return varDispatch;
    case ftTimeStamp:
    case ftOraTimeStamp: return varDate;
    case ftFMTBcd: return varDouble;
    case ftLongWord: return varLongWord;
    case ftShortint: return varShortInt;
    case ftByte: return varByte;
    case ftTimeStampOffset:
    case ftObject:
    case ftSingle: return varEmpty;
    // Plain string types have no case of their own and land here, as does a type added later until
    // it gets one.
    default: return varString;
  }
}

// ftCursor, ftADT and the structured types after them count as binary here although
// MTFieldTypeVarType gives varError for them, so neither function can be derived from the other.
bool MTIsBinaryFieldType(TFieldType DataType) {
  switch (DataType) {
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftCursor:
    case ftADT:
    case ftArray:
    case ftReference:
    case ftDataSet: return true;
    default: return false;
  }
}

QByteArray VarBytesToByteArray(const Variant& VarBytesValue) {
  if (VarBytesValue.VType() != VarArrayOfBytesVarType || VarArrayDimCount(VarBytesValue) != 1) return {};
  // The array's own bounds are used, so [1 .. 3] gives three bytes just as [0 .. 2] does.
  const int low = VarArrayLowBound(VarBytesValue, 1);
  const int high = VarArrayHighBound(VarBytesValue, 1);
  QByteArray bytes;
  bytes.reserve(high - low + 1);
  for (int i = low; i <= high; ++i) bytes.append(char(VarBytesValue.GetElement({i}).AsInteger()));
  return bytes;
}

Variant ByteArrayToVarBytes(const QByteArray& Bytes) {
  Variant result = VarArrayCreate({0, int(Bytes.size()) - 1}, varByte);
  // The cast keeps bytes above 127 positive where char is signed: 0xE9 is stored as 233, not as
  // -23.
  for (int i = 0; i < int(Bytes.size()); ++i) result.PutElement({i}, Variant(static_cast<unsigned char>(Bytes[i])));
  return result;
}

void VarToVarBytes(const Variant& Value, Variant& VarBytesValue) {
  if (Value.VType() == VarArrayOfBytesVarType)
    VarBytesValue = Value;
  else if (Value.VType() == varString)
    VarBytesValue = ByteArrayToVarBytes(UnicodeToAnsi(Value.AsString()));
}

void VarBytesToVar(const Variant& VarBytesValue, Variant& Value, TVarType AVarType) {
  if (AVarType == VarArrayOfBytesVarType)
    Value = VarBytesValue;
  else if (AVarType == varString)
    Value = Variant::FromText(AnsiToUnicode(VarBytesToByteArray(VarBytesValue)), varString);
}

void DataVarCast(Variant& Dest, const Variant& Source, TVarType AVarType) {
  if (Source.IsNull()) {
    Dest = Variant::Null();
  } else if (Source.IsEmpty()) {
    Dest = Variant();
  } else if (AVarType == varVariant || Source.Kind() == AVarType) {
    Dest = Source;
  } else if (Source.VType() == VarArrayOfBytesVarType && AVarType == varString) {
    VarBytesToVar(Source, Dest, varString);
  } else if (Source.IsText() && AVarType == VarArrayOfBytesVarType) {
    // VarToVarBytes takes a varString or a byte array; without the cast first, a varOleStr text
    // would leave Dest unchanged.
    VarToVarBytes(VarAsType(Source, varString), Dest);
  } else {
    Dest = VarAsType(Source, AVarType);
  }
}
