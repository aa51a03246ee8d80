/*
 * Stores a tree of components in a binary stream as tagged values and rebuilds it from one. The
 * writer walks an object's property list, lets DefineProperties add custom data, then recurses
 * into children, while a path prefix flattens sub-objects into dotted names. The reader follows
 * the same layout and picks the conversion from the property's declared kind, with a found flag
 * linking it to DefineProperties. References to components are stored by name and collected during
 * the read, so they are resolved once the whole tree exists, and Loaded is called after that.
 * Changing what a write method emits means changing its read method and SkipValue too.
 */
#include "platform/rtl/Filer.h"
#include "platform/rtl/RtlConsts.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StrUtils.h"

#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

// Extended floats are copied between integers and stream bytes with memcpy, so the host's byte
// order becomes the stream's.
static_assert(std::endian::native == std::endian::little, "streams are little-endian");

namespace {

// ---- 80-bit floats --------------------------------------------------------

void DoubleToExtended(double d, unsigned char out[10]) {
  // The ten bytes are a 64-bit mantissa whose top bit is the explicit leading 1, then 16 bits of
  // sign and exponent with bias 16383 instead of 1023. For 1.0, exp is 1023, so exp80 is 16383 and
  // mant is just bit 63. The 52 fraction bits move up by 11 to sit right below that bit.
  const uint64_t bits = std::bit_cast<uint64_t>(d);
  const uint16_t sign = uint16_t((bits >> 63) & 1);
  const int exp = int((bits >> 52) & 0x7FF);
  const uint64_t frac = bits & ((uint64_t(1) << 52) - 1);
  uint64_t mant = 0;
  int exp80 = 0;
  if (exp == 0x7FF) {  // infinity, NaN
    // The fraction is kept so that a NaN stays distinct from infinity, which has nothing below the
    // top bit.
    exp80 = 0x7FFF;
    mant = (uint64_t(1) << 63) | (frac << 11);
  } else if (exp == 0) {
    // A subnormal is frac * 2^-1074 with no implied leading 1, so its highest set bit is moved to
    // bit 63 and the exponent adjusted. For frac = 1, top is 0, mant is bit 63 and exp80 is 15309.
    // Zero skips this and keeps a zero mantissa and exponent.
    if (frac != 0) {  // subnormal: normalise
      const int top = 63 - std::countl_zero(frac);
      mant = frac << (63 - top);
      exp80 = top - 1074 + 16383;
    }
  } else {
    exp80 = exp - 1023 + 16383;
    mant = (uint64_t(1) << 63) | (frac << 11);
  }
  const uint16_t se = uint16_t((sign << 15) | exp80);
  std::memcpy(out, &mant, 8);
  std::memcpy(out + 8, &se, 2);
}

// Computes mant * 2^(exp80 - 16383 - 63): for 1.0 that is 2^63 * 2^-63. Mantissas made by
// DoubleToExtended have 11 zero low bits and convert exactly; others are rounded to double
// precision, and values beyond its range become infinity.
double ExtendedToDouble(const unsigned char in[10]) {
  uint64_t mant;
  uint16_t se;
  std::memcpy(&mant, in, 8);
  std::memcpy(&se, in + 8, 2);
  const bool negative = (se & 0x8000) != 0;
  const int exp80 = se & 0x7FFF;
  double v;
  if (exp80 == 0x7FFF)
    v = (mant << 1) == 0 ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
  else if (mant == 0)
    v = 0;
  else
    v = std::ldexp(double(mant), exp80 - 16383 - 63);
  // Negating instead of multiplying in the sign earlier keeps negative zero.
  return negative ? -v : v;
}

// Decodes names as UTF-8 and falls back to the ANSI code page when the bytes are not valid UTF-8.
// The decoder does its work when the result is assigned to s, so hasError() has to be asked after
// that.
String DecodeShort(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  String s = utf8(bytes);
  return utf8.hasError() ? AnsiToUnicode(bytes) : s;
}

// Names the object in error messages; gives an empty string for a null instance.
String InstanceName(TPersistent* Instance) {
  if (auto* c = dynamic_cast<TComponent*>(Instance)) return c->Name();
  return Instance ? Instance->GetNamePath() : String();
}

}  // namespace

// ---- TFiler ---------------------------------------------------------------

TFiler::TFiler(TStream* Stream) : FStream(Stream) {
  if (!Stream) RaiseMsg<EStreamError>(SNoFilerStream);
}

// ---- TWriter --------------------------------------------------------------

TWriter::TWriter(TStream* Stream, int) : TFiler(Stream) {}

// The callback has to write exactly one complete value after the name, because the reader expects
// a name followed by one value and SkipValue steps over just one.
void TWriter::DefineProperty(const String& Name, const TReaderProc&, const TWriterProc& WriteData, bool HasData) {
  if (!HasData || !WriteData) return;
  WritePropName(Name);
  WriteData(this);
}

// The data goes to a memory stream first because its length has to be written ahead of the bytes.
void TWriter::DefineBinaryProperty(const String& Name, const TStreamProc&, const TStreamProc& WriteData, bool HasData) {
  if (!HasData || !WriteData) return;
  WritePropName(Name);
  TMemoryStream m;
  WriteData(&m);
  WriteBinary(m.Bytes());
}

void TWriter::WriteSignature() { WriteBytes("TPF0", 4); }

void TWriter::WriteValue(TValueType Value) { WriteRaw<Byte>(Value); }

// Writes a length byte and the UTF-8 bytes, without a type tag. The limit counts bytes, not
// characters: 128 two-byte characters make 256 and raise. An empty string is a lone zero byte,
// which WriteSet uses as its end mark.
void TWriter::WriteStr(const String& Value) {
  const QByteArray bytes = Value.toUtf8();
  if (bytes.size() > 255) RaiseMsg<EWriteError>(SNameTooLong, Value.left(40));
  WriteRaw<Byte>(Byte(bytes.size()));
  WriteBytes(bytes.constData(), bytes.size());
}

// Inside a sub-object the prefix holds the path so far, so "Font." and "Size" give "Font.Size".
// The 255-byte limit of WriteStr applies to the whole path.
void TWriter::WritePropName(const String& PropName) { WriteStr(FPropPath + PropName); }

// Picks the narrowest type that holds the value: 127 takes vaInt8, 128 takes vaInt16. Readers
// therefore have to accept each width, whatever the property's own size.
void TWriter::WriteInteger(Int64 Value) {
  if (Value >= INT8_MIN && Value <= INT8_MAX) {
    WriteValue(vaInt8);
    WriteRaw<int8_t>(int8_t(Value));
  } else if (Value >= INT16_MIN && Value <= INT16_MAX) {
    WriteValue(vaInt16);
    WriteRaw<int16_t>(int16_t(Value));
  } else if (Value >= INT32_MIN && Value <= INT32_MAX) {
    WriteValue(vaInt32);
    WriteRaw<int32_t>(int32_t(Value));
  } else {
    WriteValue(vaInt64);
    WriteRaw<int64_t>(Value);
  }
}

void TWriter::WriteBoolean(bool Value) { WriteValue(Value ? vaTrue : vaFalse); }

// Stored as a one-character string; ReadChar rejects other lengths.
void TWriter::WriteChar(QChar Value) { WriteString(String(Value)); }

// ASCII text reads back the same under the ANSI decoding that ReadString applies to vaString and
// vaLString; other text is stored as UTF-8 so it does not depend on a code page.
void TWriter::WriteString(const String& Value) {
  if (!IsAsciiText(Value)) {
    WriteUTF8Str(Value);
    return;
  }
  const QByteArray bytes = Value.toLatin1();
  // One length byte reaches 255, so a text of 256 characters moves to vaLString with a four-byte
  // length.
  if (bytes.size() <= 255) {
    WriteValue(vaString);
    WriteRaw<Byte>(Byte(bytes.size()));
  } else {
    WriteValue(vaLString);
    WriteRaw<int32_t>(int32_t(bytes.size()));
  }
  WriteBytes(bytes.constData(), bytes.size());
}

// The count is in UTF-16 units, not bytes, so the reader and SkipValue double it.
void TWriter::WriteWideString(const String& Value) {
  WriteValue(vaWString);
  WriteRaw<int32_t>(int32_t(Value.size()));
  WriteBytes(Value.utf16(), Value.size() * 2);
}

void TWriter::WriteUTF8Str(const String& Value) {
  const QByteArray bytes = Value.toUtf8();
  WriteValue(vaUTF8String);
  WriteRaw<int32_t>(int32_t(bytes.size()));
  WriteBytes(bytes.constData(), bytes.size());
}

// The extended format holds a double without loss, so the value survives the round trip.
void TWriter::WriteFloat(double Value) {
  unsigned char ext[10];
  DoubleToExtended(Value, ext);
  WriteValue(vaExtended);
  WriteBytes(ext, 10);
}

void TWriter::WriteDouble(double Value) {
  WriteValue(vaDouble);
  WriteRaw<double>(Value);
}

void TWriter::WriteSingle(float Value) {
  WriteValue(vaSingle);
  WriteRaw<float>(Value);
}

// Stores the raw integer, so the amount is not rounded through a double.
void TWriter::WriteCurrency(Currency Value) {
  WriteValue(vaCurrency);
  WriteRaw<int64_t>(Value.Raw);
}

void TWriter::WriteDate(TDateTime Value) {
  WriteValue(vaDate);
  WriteRaw<double>(Value);
}

// These four names have tags of their own and carry no text; ReadIdent turns the tags back into
// the names. The comparison ignores case, so "TRUE" comes back as "True".
void TWriter::WriteIdent(const String& Ident) {
  if (SameText(Ident, QStringLiteral("False")))
    WriteValue(vaFalse);
  else if (SameText(Ident, QStringLiteral("True")))
    WriteValue(vaTrue);
  else if (SameText(Ident, QStringLiteral("nil")))
    WriteValue(vaNil);
  else if (SameText(Ident, QStringLiteral("Null")))
    WriteValue(vaNull);
  else {
    WriteValue(vaIdent);
    WriteStr(Ident);
  }
}

// Stores the names of the set bits, closed by an empty string: bits 101 give the names of ordinals
// 0 and 2. The unsigned shift lets bit 63 be tested as well.
void TWriter::WriteSet(PTypeInfo SetType, Int64 Bits) {
  WriteValue(vaSet);
  PTypeInfo comp = SetType ? SetType->CompType : nullptr;
  for (int bit = 0; bit < 64; ++bit) {
    if (!(uint64_t(Bits) & (uint64_t(1) << bit))) continue;
    const String name = GetEnumName(comp, bit);
    // An empty name would read back as the end of the set, so an element without a name is an
    // error.
    if (name.isEmpty()) RaiseMsg<EWriteError>(SSetElementNoName, bit);
    WriteStr(name);
  }
  WriteStr(String());
}

void TWriter::WriteVariant(const Variant& Value) {
  // An array becomes a list of its elements, and an element that is itself an array becomes a
  // nested list. The index bounds are not stored.
  if (Value.IsArray()) {
    WriteListBegin();
    for (int i = VarArrayLowBound(Value, 1); i <= VarArrayHighBound(Value, 1); ++i) {
      const Variant item = Value.GetElement({i});
      if (item.IsNull()) {
        // vaNull would end the list: a Null element is the identifier Null.
        WriteValue(vaIdent);
        WriteStr(QStringLiteral("Null"));
      } else {
        WriteVariant(item);
      }
    }
    WriteListEnd();
    return;
  }
  // Integer kinds share one encoding sized by value, so the original width is lost: an Int64
  // holding 5 comes back as an Integer.
  if (VarTypeIsInteger(Value.Kind())) {
    WriteInteger(Value.AsInt64());
    return;
  }
  switch (Value.Kind()) {
    case varEmpty: WriteValue(vaNil); break;
    case varNull: WriteValue(vaNull); break;
    case varBoolean: WriteBoolean(Value.AsBoolean()); break;
    case varSingle: WriteSingle(float(Value.AsDouble())); break;
    case varDouble: WriteFloat(Value.AsDouble()); break;
    case varCurrency: WriteCurrency(Value.AsCurrency()); break;
    case varDate: WriteDate(Value.AsDateTime()); break;
    default:
      if (Value.IsText()) {
        WriteString(Value.AsString());
        break;
      }
      RaiseMsg<EWriteError>(SCannotWriteVariant, VarTypeAsText(Value.VType()));
  }
}

void TWriter::WriteBinary(const QByteArray& Bytes) {
  WriteValue(vaBinary);
  WriteRaw<int32_t>(int32_t(Bytes.size()));
  WriteBytes(Bytes.constData(), Bytes.size());
}

// The items follow one another as property lists, and a final end mark closes the collection. A
// null collection is written as an empty one.
void TWriter::WriteCollection(TCollection* Value) {
  WriteValue(vaCollection);
  if (Value) {
    const String saved = FPropPath;
    // Item properties are named relative to the item. With the outer prefix left in place, an
    // item's "Width" inside "Grid" would be stored as "Grid.Width" and not be found on reading.
    FPropPath.clear();
    for (int i = 0; i < Value->Count(); ++i) {
      WriteListBegin();
      WriteProperties(Value->Items(i));
      WriteListEnd();
    }
    FPropPath = saved;
  }
  WriteListEnd();
}

// Writes no end mark: the caller closes the list, since a sub-object's properties go into the list
// of the object that holds it.
void TWriter::WriteProperties(TPersistent* Instance) {
  for (PPropInfo p : GetPropList(Instance->ClassType())) WriteProperty(Instance, p);
  Instance->DefineProperties(this);
}

// Leaves out methods, properties not marked as stored, null objects and simple values equal to
// their default. A property left out keeps the value the object already has when it is read, so a
// declared default has to match what the constructor sets.
void TWriter::WriteProperty(TPersistent* Instance, const TPropInfo* P) {
  const TTypeKind kind = P->Kind();
  if (kind == tkMethod || !IsStoredProp(Instance, P)) return;
  if (kind == tkClass) {
    TObject* obj = GetObjectProp(Instance, P);
    if (!obj) return;
    if (auto* c = dynamic_cast<TComponent*>(obj)) {
      // A reference, by name (qualified when it lives elsewhere).
      String name = c->Name();
      // Without a name there is nothing to refer to, so the property is left out.
      if (name.isEmpty()) return;
      TComponent* root = LookupRoot();
      // A component owned by something other than the lookup root becomes "Owner.Name", such as
      // "Form2.Table1", which FindNamed resolves. The bare name is kept for the root itself and
      // when the owner is missing or unnamed.
      if (c != root && c->Owner() && c->Owner() != root && !c->Owner()->Name().isEmpty())
        name = c->Owner()->Name() + QLatin1Char('.') + name;
      WritePropName(P->Name);
      WriteIdent(name);
    } else if (auto* coll = dynamic_cast<TCollection*>(obj)) {
      WritePropName(P->Name);
      WriteCollection(coll);
    } else if (auto* sub = dynamic_cast<TPersistent*>(obj)) {
      // A sub-object has no value of its own in the stream. Its properties are written with a
      // longer prefix, which ReadProperty follows part by part.
      const String saved = FPropPath;
      FPropPath += P->Name + QLatin1Char('.');
      WriteProperties(sub);
      FPropPath = saved;
    }
    return;
  }
  if (IsDefaultPropValue(Instance, P)) return;
  WritePropName(P->Name);
  PTypeInfo type = P->PropType;
  switch (kind) {
    case tkInteger:
    case tkInt64: WriteInteger(GetOrdProp(Instance, P)); break;
    case tkChar:
    case tkWChar: WriteChar(QChar(char16_t(GetOrdProp(Instance, P)))); break;
    case tkEnumeration:
      // Booleans get a bare tag and other enumerations their name, so stored values do not depend
      // on ordinal numbers.
      if (type == TypeInfoBoolean())
        WriteBoolean(GetOrdProp(Instance, P) != 0);
      else
        WriteIdent(GetEnumName(type, int(GetOrdProp(Instance, P))));
      break;
    case tkSet: WriteSet(type, GetOrdProp(Instance, P)); break;
    case tkFloat: {
      const Variant v = GetPropValue(Instance, P);
      if (type->FloatType == TFloatType::ftCurr)
        WriteCurrency(v.AsCurrency());
      else if (type->IsDateTime)
        WriteDate(v.AsDateTime());
      else if (type->FloatType == TFloatType::ftSingle)
        WriteSingle(float(v.AsDouble()));
      else
        WriteFloat(v.AsDouble());
      break;
    }
    case tkVariant: WriteVariant(GetVariantProp(Instance, P)); break;
    default: WriteString(GetStrProp(Instance, P)); break;
  }
}

// The layout is class name, component name, properties, end mark, children, end mark. The second
// mark is written even when children are ignored, because ReadComponent expects both.
void TWriter::WriteComponent(TComponent* Component) {
  WriteStr(Component->ClassName());
  WriteStr(Component->Name());
  WriteProperties(Component);
  WriteListEnd();
  if (!FIgnoreChildren) Component->GetChildren([this](TComponent* Child) { WriteComponent(Child); }, Root());
  WriteListEnd();
}

void TWriter::WriteRootComponent(TComponent* Root) {
  SetRoot(Root);
  // A lookup root set beforehand is kept; it decides which references WriteProperty qualifies.
  if (!FLookupRoot) SetLookupRoot(Root);
  WriteSignature();
  WriteComponent(Root);
}

// ---- TReader --------------------------------------------------------------

TReader::TReader(TStream* Stream, int) : TFiler(Stream) {}

TReader::~TReader() = default;

void TReader::PropertyError(const String& Message) { throw EReadError(Message); }

// Called through DefineProperties once per custom property, it acts on the one whose name
// ReadProperty put in FPropName. FFound reports the match back. ReadData has to consume the whole
// value, or the next name is read from the wrong place.
void TReader::DefineProperty(const String& Name, const TReaderProc& ReadData, const TWriterProc&, bool) {
  if (FFound || !SameText(Name, FPropName)) return;
  FFound = true;
  if (ReadData)
    ReadData(this);
  else
    SkipValue();
}

void TReader::DefineBinaryProperty(const String& Name, const TStreamProc& ReadData, const TStreamProc&, bool) {
  if (FFound || !SameText(Name, FPropName)) return;
  FFound = true;
  // The bytes are taken from the stream even without a callback, so reading goes on at the next
  // property.
  TMemoryStream m(ReadBinary());
  if (ReadData) ReadData(&m);
}

void TReader::ReadSignature() {
  char sig[4] = {};
  if (FStream->Read(sig, 4) != 4 || std::memcmp(sig, "TPF0", 4) != 0) RaiseMsg<EReadError>(SInvalidStreamFormat);
}

TValueType TReader::ReadValue() {
  const Byte b = ReadRaw<Byte>();
  // Tags above vaDouble are rejected here, so a tag added after it needs this bound raised.
  if (b > vaDouble) RaiseMsg<EReadError>(SInvalidStreamFormat);
  return TValueType(b);
}

// Peeks by reading the tag and stepping back one byte, so the stream has to be seekable.
TValueType TReader::NextValue() {
  const TValueType v = ReadValue();
  FStream->Seek(-1, soCurrent);
  return v;
}

void TReader::CheckValue(TValueType Expected) {
  if (ReadValue() != Expected) RaiseMsg<EReadError>(SInvalidPropertyValue);
}

String TReader::ReadStr() {
  const Byte len = ReadRaw<Byte>();
  QByteArray bytes(len, Qt::Uninitialized);
  ReadBytes(bytes.data(), len);
  return DecodeShort(bytes);
}

// Accepts the four widths WriteInteger chooses from and widens them with their sign.
Int64 TReader::ReadInt64() {
  switch (ReadValue()) {
    case vaInt8: return ReadRaw<int8_t>();
    case vaInt16: return ReadRaw<int16_t>();
    case vaInt32: return ReadRaw<int32_t>();
    case vaInt64: return ReadRaw<int64_t>();
    default: RaiseMsg<EReadError>(SInvalidPropertyValue);
  }
}

Integer TReader::ReadInteger() {
  const Int64 v = ReadInt64();
  // A wider value raises instead of being cut: 3000000000 does not fit.
  if (v < INT32_MIN || v > INT32_MAX) RaiseMsg<EReadError>(SInvalidPropertyValue);
  return Integer(v);
}

bool TReader::ReadBoolean() {
  switch (ReadValue()) {
    case vaTrue: return true;
    case vaFalse: return false;
    default: RaiseMsg<EReadError>(SInvalidPropertyValue);
  }
}

QChar TReader::ReadChar() {
  const String s = ReadString();
  if (s.size() != 1) RaiseMsg<EReadError>(SInvalidPropertyValue);
  return s[0];
}

String TReader::ReadString() {
  switch (ReadValue()) {
    case vaString: {
      const Byte len = ReadRaw<Byte>();
      QByteArray bytes(len, Qt::Uninitialized);
      ReadBytes(bytes.data(), len);
      return AnsiToUnicode(bytes);
    }
    case vaLString: return AnsiToUnicode(FStream->ReadBytes(ReadCount()));
    case vaWString: {
      // The unit of 2 makes ReadCount check the byte size, count * 2, before the string is
      // allocated.
      const int32_t count = ReadCount(2);
      String s(count, Qt::Uninitialized);
      ReadBytes(s.data(), Int64(count) * 2);
      return s;
    }
    case vaUTF8String: return String::fromUtf8(FStream->ReadBytes(ReadCount()));
    default: RaiseMsg<EReadError>(SInvalidPropertyValue);
  }
}

// Peeks first because ReadInt64, the fallback for whole numbers, reads the tag itself. Integers
// beyond 2^53 may be rounded.
double TReader::ReadFloat() {
  switch (NextValue()) {
    case vaExtended: {
      ReadValue();
      unsigned char ext[10];
      ReadBytes(ext, 10);
      return ExtendedToDouble(ext);
    }
    case vaDouble:
    case vaDate: ReadValue(); return ReadRaw<double>();
    case vaSingle: ReadValue(); return ReadRaw<float>();
    case vaCurrency: ReadValue(); return Currency::FromRaw(ReadRaw<int64_t>()).ToDouble();
    default: return double(ReadInt64());
  }
}

float TReader::ReadSingle() { return float(ReadFloat()); }

Currency TReader::ReadCurrency() {
  // An amount stored as currency is taken over as its raw integer; other numeric forms pass
  // through a double.
  if (NextValue() == vaCurrency) {
    ReadValue();
    return Currency::FromRaw(ReadRaw<int64_t>());
  }
  return Currency::FromDouble(ReadFloat());
}

TDateTime TReader::ReadDate() { return ReadFloat(); }

String TReader::ReadIdent() {
  switch (ReadValue()) {
    case vaIdent: return ReadStr();
    case vaFalse: return QStringLiteral("False");
    case vaTrue: return QStringLiteral("True");
    case vaNil: return QStringLiteral("nil");
    case vaNull: return QStringLiteral("Null");
    default: RaiseMsg<EReadError>(SInvalidPropertyValue);
  }
}

// An empty set is just the end mark and gives 0, and a repeated name has no further effect. An
// unknown name, or an ordinal that does not fit 64 bits, raises.
Int64 TReader::ReadSet(PTypeInfo SetType) {
  CheckValue(vaSet);
  PTypeInfo comp = SetType ? SetType->CompType : nullptr;
  uint64_t bits = 0;
  while (true) {
    const String name = ReadStr();
    if (name.isEmpty()) break;
    const int v = GetEnumValue(comp, name);
    if (v < 0 || v >= 64) RaiseMsg<EReadError>(SInvalidPropertyValue);
    bits |= uint64_t(1) << v;
  }
  return Int64(bits);
}

Variant TReader::ReadVariant() {
  // The tag is only peeked at because the methods called below read it themselves; the cases that
  // call none of them consume it with ReadValue.
  switch (NextValue()) {
    case vaNil: ReadValue(); return Variant();
    case vaNull: ReadValue(); return Variant::Null();
    case vaFalse:
    case vaTrue: return Variant(ReadBoolean());
    case vaInt8:
    case vaInt16:
    case vaInt32: return Variant(ReadInteger());
    case vaInt64: return Variant(ReadInt64());
    case vaSingle: return Variant(ReadSingle());
    case vaCurrency: return Variant(ReadCurrency());
    case vaDate: return Variant::FromDateTime(ReadDate());
    case vaExtended:
    case vaDouble: return Variant(ReadFloat());
    case vaString:
    case vaLString:
    case vaWString:
    case vaUTF8String: return Variant(ReadString());
    case vaIdent: {
      const String ident = ReadIdent();
      // Undoes the spelling WriteVariant uses for a Null inside a list. Another identifier becomes
      // text.
      return SameText(ident, QStringLiteral("Null")) ? Variant::Null() : Variant(ident);
    }
    case vaList: {
      ReadValue();
      std::vector<Variant> items;
      while (!EndOfList()) items.push_back(ReadVariant());
      ReadListEnd();
      return VarArrayOf(items);
    }
    default: RaiseMsg<EReadError>(SInvalidPropertyValue);
  }
}

QByteArray TReader::ReadBinary() {
  CheckValue(vaBinary);
  return FStream->ReadBytes(ReadCount());
}

// Checks a length against what is left in the stream before the caller allocates for it. Unit is
// the bytes per element, and the product is 64-bit: 1500000000 units of 2 bytes would overflow 32
// bits.
int32_t TReader::ReadCount(int Unit) {
  const int32_t count = ReadRaw<int32_t>();
  if (count < 0) RaiseMsg<EReadError>(SInvalidStreamFormat);
  if (FStream->Position() + Int64(count) * Unit > FStream->Size()) RaiseMsg<EReadError>(SReadError);
  return count;
}

// Steps over one value of whatever type without converting it, recursing through lists and
// collections. It has to consume exactly the bytes the matching write method produced, or
// everything after is misread.
void TReader::SkipValue() {
  auto skipBytes = [this](Int64 n) {
    // A negative or oversized length is refused, so a damaged stream cannot move the position
    // backwards or past the end.
    if (n < 0 || FStream->Position() + n > FStream->Size()) RaiseMsg<EReadError>(SReadError);
    FStream->Seek(n, soCurrent);
  };
  switch (ReadValue()) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil: break;
    case vaList:
      while (!EndOfList()) SkipValue();
      ReadListEnd();
      break;
    case vaInt8: skipBytes(1); break;
    case vaInt16: skipBytes(2); break;
    case vaInt32:
    case vaSingle: skipBytes(4); break;
    case vaInt64:
    case vaCurrency:
    case vaDate:
    case vaDouble: skipBytes(8); break;
    case vaExtended: skipBytes(10); break;
    case vaString:
    case vaIdent: skipBytes(ReadRaw<Byte>()); break;
    case vaLString:
    case vaBinary:
    case vaUTF8String: skipBytes(ReadRaw<int32_t>()); break;
    case vaWString: skipBytes(Int64(ReadRaw<int32_t>()) * 2); break;
    case vaSet:
      // Reads the names up to and including the empty one that ends the set.
      while (!ReadStr().isEmpty()) {}
      break;
    case vaCollection:
      while (!EndOfList()) {
        const TValueType v = NextValue();
        // An item may start with an order number, which is dropped as in ReadCollection.
        if (v == vaInt8 || v == vaInt16 || v == vaInt32) ReadInteger();
        ReadListBegin();
        while (!EndOfList()) {
          ReadStr();
          SkipValue();
        }
        ReadListEnd();
      }
      ReadListEnd();
      break;
  }
}

void TReader::ReadCollection(TCollection* Collection) {
  CheckValue(vaCollection);
  TUpdateLock lock(Collection);
  // Stored items replace the existing ones instead of being added to them; an empty stored
  // collection leaves the existing items alone.
  if (!EndOfList()) Collection->Clear();
  while (!EndOfList()) {
    const TValueType v = NextValue();
    if (v == vaInt8 || v == vaInt16 || v == vaInt32) ReadInteger();  // item order, unused
    TCollectionItem* item = Collection->Add();
    ReadListBegin();
    while (!EndOfList()) ReadProperty(item);
    ReadListEnd();
  }
  ReadListEnd();
}

// The property's declared kind picks the reader, and that reader checks the stored tag, so a value
// of an unsuitable type raises.
void TReader::ReadPropValue(TPersistent* Instance, const TPropInfo* P) {
  PTypeInfo type = P->PropType;
  switch (P->Kind()) {
    case tkClass: {
      const TValueType v = NextValue();
      if (v == vaCollection) {
        // Items are loaded into the collection the object already holds; none is created here, so
        // a property without one is an error.
        auto* coll = dynamic_cast<TCollection*>(GetObjectProp(Instance, P));
        if (!coll) RaiseMsg<EReadError>(SInvalidPropertyValue);
        ReadCollection(coll);
      } else {
        // The component referred to may come later in the stream, so its name is kept for
        // FixupReferences. Only nil can be assigned at once.
        const String ident = ReadIdent();
        if (SameText(ident, QStringLiteral("nil")))
          SetObjectProp(Instance, P, nullptr);
        else
          FFixups.push_back(Fixup{Instance, P, ident});
      }
      return;
    }
    // The name is still read so that the stream moves on to the next property.
    case tkMethod: ReadIdent(); return;  // handlers are bound in code, not by name
    case tkInteger:
    case tkInt64: SetOrdProp(Instance, P, ReadInt64()); return;
    case tkChar:
    case tkWChar: SetOrdProp(Instance, P, ReadChar().unicode()); return;
    case tkEnumeration: {
      // Accepts an ordinal as well as a name. Booleans arrive here as the identifiers "True" and
      // "False".
      const TValueType v = NextValue();
      if (v == vaInt8 || v == vaInt16 || v == vaInt32) {
        SetOrdProp(Instance, P, ReadInteger());
        return;
      }
      const int ord = GetEnumValue(type, ReadIdent());
      if (ord < 0) RaiseMsg<EReadError>(SInvalidPropertyValue);
      SetOrdProp(Instance, P, ord);
      return;
    }
    case tkSet: SetOrdProp(Instance, P, ReadSet(type)); return;
    case tkFloat:
      // Currency goes through a Variant so that it does not pass through a double on the way.
      if (type->FloatType == TFloatType::ftCurr)
        SetPropValue(Instance, P, Variant(ReadCurrency()));
      else
        SetFloatProp(Instance, P, ReadFloat());
      return;
    case tkVariant: SetVariantProp(Instance, P, ReadVariant()); return;
    default: SetStrProp(Instance, P, ReadString()); return;
  }
}

void TReader::ReadProperty(TPersistent* Instance) {
  const String name = ReadStr();
  try {
    TPersistent* target = Instance;
    const QStringList parts = name.split(QLatin1Char('.'));
    // Every part but the last has to be an object property: for "Font.Size" the object in Font
    // becomes the target and Size is set on it. A missing or null object on the way is reported as
    // an unknown property.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
      PPropInfo p = GetPropInfo(target, parts[i]);
      TPersistent* sub = p && p->Kind() == tkClass ? dynamic_cast<TPersistent*>(GetObjectProp(target, p)) : nullptr;
      if (!sub) RaiseMsg<EReadError>(SUnknownProperty, name);
      target = sub;
    }
    const String last = parts.last();
    if (PPropInfo p = GetPropInfo(target, last)) {
      ReadPropValue(target, p);
      return;
    }
    // Not in the property list, so DefineProperties is given the chance to claim the name; the
    // overridden DefineProperty methods compare it with FPropName and set FFound.
    FPropName = last;
    FFound = false;
    target->DefineProperties(this);
    if (!FFound) RaiseMsg<EReadError>(SUnknownProperty, name);
    FFound = false;
  } catch (const Exception& e) {
    FFound = false;
    const String message = QStringLiteral("Error reading %1.%2: %3").arg(InstanceName(Instance), name, e.Message());
    // Without an OnError handler, or when it leaves handled false, the failure goes on as
    // EReadError with the object and property named.
    bool handled = false;
    if (OnError) OnError(this, message, handled);
    if (!handled) throw EReadError(message);
    // The value may be partly read: only a value not yet touched can be skipped.
    if (message.contains(QStringLiteral("does not exist"))) SkipValue();
  }
}

// Asks the hook first, then searches below the lookup root, then among global components. Returns
// null when a part of the name is not found.
TComponent* TReader::FindNamed(const String& Name) {
  TComponent* found = nullptr;
  if (OnFindComponent) {
    OnFindComponent(this, Name, found);
    if (found) return found;
  }
  TComponent* root = LookupRoot();
  const QStringList parts = Name.split(QLatin1Char('.'));
  // Reached when the first part is neither the root's name nor a component of the root, or when
  // there is no root.
  if (!root || (!SameText(parts[0], root->Name()) && !root->FindComponent(parts[0]))) {
    // Another form or data module: "Form2.Table1".
    TComponent* at = FindGlobalComponent(parts[0]);
    for (qsizetype i = 1; at && i < parts.size(); ++i) at = at->FindComponent(parts[i]);
    return at;
  }
  // With a root named Form1, "Form1.Table1" starts at the root and looks up the second part,
  // "Form1" alone is the root itself, and "Table1" is looked up directly in it.
  TComponent* at = SameText(parts[0], root->Name()) && parts.size() > 1 ? root : nullptr;
  qsizetype i = at ? 1 : 0;
  if (!at) {
    if (SameText(parts[0], root->Name()) && parts.size() == 1) return root;
    at = root->FindComponent(parts[0]);
    i = 1;
  }
  for (; at && i < parts.size(); ++i) at = at->FindComponent(parts[i]);
  return at;
}

void TReader::FixupReferences() {
  std::vector<Fixup> fixups;
  // Swapping empties the list, so the next read starts without old entries.
  fixups.swap(FFixups);
  for (const Fixup& f : fixups) {
    TComponent* c = FindNamed(f.Name);
    if (!c) continue;  // unresolved references stay nil
    try {
      SetObjectProp(f.Instance, f.PropInfo, c);
    } catch (const EPropertyError&) {
      // A component of the wrong class is not assigned.
    }
  }
}

// Loads one component with its children. A component passed in is filled; with null, one of that
// name is looked for in the root, and a new one is created when there is none.
TComponent* TReader::ReadComponent(TComponent* Component) {
  // Optional flags byte (inherited / child position / inline).
  Byte flags = 0;
  ReadBytes(&flags, 1);
  // A high half of 0xF marks a flags byte. Otherwise the byte is already the length of the class
  // name and is put back, which works for class names shorter than 240 bytes. With 0xF2 a child
  // position follows, which is read and dropped.
  if ((flags & 0xF0) == 0xF0) {
    if (flags & 0x02) ReadInteger();
  } else {
    FStream->Seek(-1, soCurrent);
  }
  const String className = ReadStr();
  const String name = ReadStr();
  bool created = false;
  if (!Component && Root() && !name.isEmpty()) Component = Root()->FindComponent(name);
  if (!Component) {
    TClass cls = nullptr;
    if (OnFindComponentClass) OnFindComponentClass(this, className, cls);
    // The hook may choose the class; the lookup by name is used when it leaves cls null.
    if (!cls) cls = FindClass(className);
    // A component the hook hands over stays its owner's when reading fails.
    if (OnCreateComponent) OnCreateComponent(this, cls, Component);
    if (!Component) {
      // The root becomes the owner, however deep the component sits in the tree.
      Component = cls->CreateAs<TComponent>(Root());
      created = true;
    }
  }
  // A component made here is taken back out and freed when it fails to load.
  auto discard = ScopeExit([&] {
    if (!created) return;
    // The entry has to go before the delete, or ReadRootComponent could call Loaded on a freed
    // component.
    FLoaded.erase(std::remove(FLoaded.begin(), FLoaded.end(), Component), FLoaded.end());
    delete Component;
  });
  // An existing component keeps a name it already has. The guard above is in place by now, so a
  // new component is freed if setting the name raises.
  if (!name.isEmpty() && (created || Component->Name().isEmpty())) Component->SetName(name);
  Component->Loading();
  FLoaded.push_back(Component);
  while (!EndOfList()) ReadProperty(Component);
  ReadListEnd();
  // The first end mark closed the properties; ReadState reads the children up to the second.
  Component->ReadState(this);
  ReadListEnd();
  // Released last, so a failure among the children also discards a component made here.
  discard.Release();
  return Component;
}

// Passing null lets ReadComponent find or create each child by name. The end mark stays in the
// stream for ReadComponent to consume.
void TComponent::ReadState(TReader* Reader) {
  while (!Reader->EndOfList()) Reader->ReadComponent(nullptr);
}

// Reads the signature and the tree, then resolves references, then calls Loaded. A null Root makes
// it create one from the stored class name, which then belongs to the caller.
TComponent* TReader::ReadRootComponent(TComponent* Root) {
  ReadSignature();
  const qsizetype start = FStream->Position();
  std::unique_ptr<TComponent> made;  // a root made here, freed when it fails to load
  if (!Root) {
    // Peek the class name to create the root.
    Byte flags = 0;
    ReadBytes(&flags, 1);
    if ((flags & 0xF0) != 0xF0) FStream->Seek(-1, soCurrent);
    const String className = ReadStr();
    // Goes back to just after the signature because ReadComponent reads the header again from its
    // start.
    FStream->SetPosition(start);
    made.reset(FindClass(className)->CreateAs<TComponent>(nullptr));
    Root = made.get();
  }
  SetRoot(Root);
  if (!FLookupRoot) SetLookupRoot(Root);
  // Drops entries that a failed earlier read may have left.
  FLoaded.clear();
  ReadComponent(Root);
  // Has to follow the whole tree, since a reference may point forward, and precede Loaded, so that
  // components find their references set.
  FixupReferences();
  std::vector<TComponent*> loaded;
  // Components were added before their children were read, so Loaded reaches a parent before its
  // children.
  loaded.swap(FLoaded);
  for (TComponent* c : loaded) c->Loaded();
  // Ownership is given up only here: an exception before this point, also from Loaded, frees a
  // root made here but leaves a passed one alone.
  return made ? made.release() : Root;
}

void WriteComponentToStream(TStream* Stream, TComponent* Instance) {
  TWriter w(Stream);
  w.WriteRootComponent(Instance);
}

// With a null Instance the component is created, and the caller has to free it.
TComponent* ReadComponentFromStream(TStream* Stream, TComponent* Instance) {
  TReader r(Stream);
  return r.ReadRootComponent(Instance);
}

RTL_CLASS_IMPL(TFiler)
RTL_CLASS_IMPL(TWriter)
RTL_CLASS_IMPL(TReader)
