#pragma once
// Values of the in-memory table data: the variant type that each dataset
// field type is held in, byte arrays for binary values, and the cast every
// stored value goes through.
//
//   Variant v;
//   DataVarCast(v, Variant("12"), varInteger);  // 12
//   DataVarCast(v, Null(), varInteger);         // Null
//
// Texts of 8-bit string fields are the platform's texts kept under the
// varString code; their bytes are those of the ANSI code page (CodePage.h).
// Two types have no variant type of their own here: SQL time stamps are held
// as dates (varDate) and FMT-BCD decimals as doubles (varDouble), as the
// data-access layer holds them.

#include "platform/data/DBTypes.h"
#include "platform/rtl/Variant.h"

#include <QByteArray>

// The type code of a one-dimensional variant array of bytes.
constexpr TVarType VarArrayOfBytesVarType = varArray | varByte;

// The variant type in which values of a dataset field type are held.
TVarType MTFieldTypeVarType(TFieldType DataType);
// Field types whose values a stream holds as binary data.
bool MTIsBinaryFieldType(TFieldType DataType);

// A byte array copied, or the bytes of an 8-bit string in a byte array
// [0 .. length - 1]; any other value leaves VarBytesValue untouched.
void VarToVarBytes(const Variant& Value, Variant& VarBytesValue);
// A byte array back to a byte array (AVarType = VarArrayOfBytesVarType) or
// to an 8-bit string (varString); other types leave Value untouched.
void VarBytesToVar(const Variant& VarBytesValue, Variant& Value, TVarType AVarType);
// Casts Source to AVarType for storing: Null stays Null, Empty stays Empty,
// varVariant keeps the value, a byte array becomes an 8-bit string through
// VarBytesToVar and a text a byte array through VarToVarBytes; anything else
// goes through VarAsType, which raises on impossible casts.
void DataVarCast(Variant& Dest, const Variant& Source, TVarType AVarType);

// The bytes of a byte array (empty for any other value).
QByteArray VarBytesToByteArray(const Variant& VarBytesValue);
// A byte array [0 .. size - 1] holding Bytes.
Variant ByteArrayToVarBytes(const QByteArray& Bytes);
