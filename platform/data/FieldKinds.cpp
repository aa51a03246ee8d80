// The field classes: storage types, conversions and text of each kind.

#include "platform/data/DBConsts.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>
#include <limits>

namespace {

// Converts values on their way into a record and turns stored values into text, with one pair of
// ConvertToStorage and GetText for most families of field classes. ConvertToStorage maps null,
// empty and, for most kinds, blank input to Null, then parses text, checks limits and returns one
// storage type. GetText reads that stored value through GetData, so it relies on the type chosen
// there. Subclasses mostly differ only in the data type, width and limits set by their
// constructors, and the shared code branches on FDataType. CreateFieldForType at the end picks the
// class for a data type.
bool IsNullish(const Variant& v) { return v.IsNull() || v.IsEmpty(); }

}  // namespace

// ---- strings -------------------------------------------------------------------

TStringField::TStringField(TComponent* AOwner) : TField(AOwner) {
  FDataType = ftString;
  FSize = 20;
}

// Text is not trimmed here, so a text of blanks stays a value, unlike in the numeric and date
// kinds.
Variant TStringField::ConvertToStorage(const Variant& v) const {
  if (IsNullish(v)) return Variant::Null();
  String s = v.IsText() ? v.AsString() : VarToStr(v);
  // An empty text is no value, as in the original's string fields.
  if (s.isEmpty()) return Variant::Null();
  // A size of 0 means no limit. Longer text is cut, not refused: with size 5, "abcdefg" is stored
  // as "abcde".
  if (FSize > 0 && s.size() > FSize) s.truncate(FSize);
  return Variant(std::move(s));
}

TWideStringField::TWideStringField(TComponent* AOwner) : TStringField(AOwner) {
  FDataType = ftWideString;
}

TGuidField::TGuidField(TComponent* AOwner) : TStringField(AOwner) {
  FDataType = ftGuid;
  // The inherited limit of 20 would cut a GUID text, which takes 36 characters even without
  // braces.
  FSize = 38;
}

// ---- numbers -------------------------------------------------------------------

TNumericField::TNumericField(TComponent* AOwner) : TField(AOwner) {
  FAlignment = taRightJustify;
}

void TNumericField::SetDisplayFormat(const String& v) {
  FDisplayFormat = v;
  // The text of every record changes with the format, so the links must lay out again; a field
  // without a dataset has nobody to tell.
  if (FDataSet) FDataSet->DataEvent(deLayoutChange, 0);
}

void TNumericField::SetEditFormat(const String& v) {
  FEditFormat = v;
  if (FDataSet) FDataSet->DataEvent(deLayoutChange, 0);
}

// Judges one character without its position, so "1-e" passes here and is refused only when the
// whole text is converted. E and e allow exponents such as 1.5E3.
bool TNumericField::IsValidChar(QChar ch) const {
  return ch.isDigit() || ch == QLatin1Char('+') || ch == QLatin1Char('-') ||
         ch == FormatSettings.DecimalSeparator || ch == QLatin1Char('E') ||
         ch == QLatin1Char('e');
}

// FMinRange and FMaxRange are the limits of the storage type, which subclasses replace in their
// constructors. FMinValue and FMaxValue are separate limits that can only narrow them.
TIntegerField::TIntegerField(TComponent* AOwner)
    : TNumericField(AOwner),
      FMinRange(std::numeric_limits<Integer>::min()),
      FMaxRange(std::numeric_limits<Integer>::max()) {
  FDefaultWidth = 11;
  FDataType = ftInteger;
}

// A double holds whole numbers exactly up to 2^53; larger values are rounded to the nearest one it
// can hold.
double TIntegerField::GetAsFloat() const { return double(GetAsLargeInt()); }

// Text, fractional numbers and other values each reach an Int64 by their own branch, so that one
// range check serves all the integer kinds.
Variant TIntegerField::ConvertToStorage(const Variant& v) const {
  if (IsNullish(v)) return Variant::Null();
  Int64 value;
  if (v.IsText()) {
    const String s = v.AsString().trimmed();
    if (s.isEmpty()) return Variant::Null();
    if (!TryStrToInt64(s, value))
      RaiseMsg<EConvertError>(SInvalidInteger, v.AsString());
  } else if (v.VType() == varDouble || v.VType() == varSingle || v.VType() == varCurrency ||
             v.VType() == varDate) {
    const double d = v.AsDouble();
    // Casting a double outside the Int64 range is undefined, so this must come before the cast.
    // The bound 9.2e18 lies just inside the Int64 limit of about 9.22e18, and NaN needs isfinite
    // because it passes both comparisons.
    if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18)
      DatabaseErrorMsg(FDataSet, SFieldValueError, DisplayName());
    // Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives
    // 4.
    value = Int64(std::nearbyint(d));
  } else {
    value = v.AsInt64();
  }
  Int64 lo = FMinRange, hi = FMaxRange;
  // Both limits at 0 mean none are set; once either differs from 0, both apply. A byte field with
  // limits 10 and 300 accepts 10 to 255, since the type's own maximum still holds.
  if (FMinValue != 0 || FMaxValue != 0) {
    lo = std::max(lo, FMinValue);
    hi = std::min(hi, FMaxValue);
  }
  if (value < lo || value > hi)
    DatabaseErrorMsg(FDataSet, SFieldRangeError, IntToStr(value), DisplayName(), IntToStr(lo), IntToStr(hi));
  // A LongWord reaches 4294967295, beyond the 2147483647 of a 32-bit Integer, so it is stored as
  // Int64 like Largeint. The other kinds have passed a range check that lets the narrowing below
  // keep the value.
  if (FDataType == ftLargeint || FDataType == ftLongWord) return Variant(value);
  return Variant(Integer(value));
}

// Passes the text on unparsed, because the parsing and its error messages are in ConvertToStorage.
// The float, BCD, Boolean and date kinds do the same.
void TIntegerField::SetAsStringValue(const String& v) { SetData(Variant(v)); }

void TIntegerField::GetText(String& text, bool displayText) const {
  Variant v = GetData();
  if (IsNullish(v)) {
    text.clear();
    return;
  }
  // The edit format counts only for edit text and only when set; otherwise the display format
  // serves both texts. With neither set, 1234 reads "1234".
  const String fmt = (displayText || FEditFormat.isEmpty()) ? FDisplayFormat : FEditFormat;
  const Int64 i = v.AsInt64();
  text = fmt.isEmpty() ? IntToStr(i) : FormatFloat(fmt, double(i));
}

TSmallintField::TSmallintField(TComponent* AOwner) : TIntegerField(AOwner) {
  // Six characters hold "-32768", the longest value of this range; the smaller kinds below are
  // sized in the same way.
  FDefaultWidth = 6;
  FDataType = ftSmallint;
  FMinRange = -32768;
  FMaxRange = 32767;
}

TShortintField::TShortintField(TComponent* AOwner) : TIntegerField(AOwner) {
  FDefaultWidth = 4;
  FDataType = ftShortint;
  FMinRange = -128;
  FMaxRange = 127;
}

TByteField::TByteField(TComponent* AOwner) : TIntegerField(AOwner) {
  FDefaultWidth = 3;
  FDataType = ftByte;
  FMinRange = 0;
  FMaxRange = 255;
}

TWordField::TWordField(TComponent* AOwner) : TIntegerField(AOwner) {
  FDefaultWidth = 5;
  FDataType = ftWord;
  FMinRange = 0;
  FMaxRange = 65535;
}

TLongWordField::TLongWordField(TComponent* AOwner) : TIntegerField(AOwner) {
  FDefaultWidth = 10;
  FDataType = ftLongWord;
  FMinRange = 0;
  FMaxRange = 4294967295LL;
}

// Keeps the full Integer range and width. Being read-only is not set here but by
// TFieldDef::CreateField.
TAutoIncField::TAutoIncField(TComponent* AOwner) : TIntegerField(AOwner) {
  FDataType = ftAutoInc;
}

TLargeintField::TLargeintField(TComponent* AOwner) : TIntegerField(AOwner) {
  FDefaultWidth = 15;
  FDataType = ftLargeint;
  // With the full Int64 range the range check in ConvertToStorage can fail only through FMinValue
  // and FMaxValue.
  FMinRange = std::numeric_limits<Int64>::min();
  FMaxRange = std::numeric_limits<Int64>::max();
}

// ---- floats --------------------------------------------------------------------

TFloatField::TFloatField(TComponent* AOwner) : TNumericField(AOwner) { FDataType = ftFloat; }

void TFloatField::SetCurrency(bool v) {
  // Affects only the text, and only while no format applies: GetText looks at the formats first.
  FCurrency = v;
  if (FDataSet) FDataSet->DataEvent(deLayoutChange, 0);
}

void TFloatField::SetPrecision(int v) {
  // Keeps the precision within 2 to 15 significant digits, as many as a double reliably carries: 1
  // becomes 2 and 20 becomes 15.
  if (v < 2) v = 2;
  if (v > 15) v = 15;
  FPrecision = v;
  if (FDataSet) FDataSet->DataEvent(deLayoutChange, 0);
}

// The result is a double for every class derived from this one, including the single and currency
// kinds. Precision is not applied here, so it never alters the stored value.
Variant TFloatField::ConvertToStorage(const Variant& v) const {
  if (IsNullish(v)) return Variant::Null();
  double d;
  if (v.IsText()) {
    const String s = v.AsString().trimmed();
    if (s.isEmpty()) return Variant::Null();
    if (!TryStrToFloat(s, d))
      RaiseMsg<EConvertError>(SInvalidFloat, v.AsString());
  } else {
    d = v.AsDouble();
  }
  // As with integers, two zeros mean no limits, and one nonzero limit puts both in force.
  if ((FMinValue != 0 || FMaxValue != 0) && (d < FMinValue || d > FMaxValue))
    DatabaseErrorMsg(FDataSet, SFieldRangeError, FloatToStr(d), DisplayName(), FloatToStr(FMinValue),
                     FloatToStr(FMaxValue));
  return Variant(d);
}

void TFloatField::SetAsStringValue(const String& v) { SetData(Variant(v)); }

void TFloatField::GetText(String& text, bool displayText) const {
  Variant v = GetData();
  if (IsNullish(v)) {
    text.clear();
    return;
  }
  const double d = v.AsDouble();
  const String fmt = (displayText || FEditFormat.isEmpty()) ? FDisplayFormat : FEditFormat;
  if (!fmt.isEmpty()) {
    text = FormatFloat(fmt, d);
  } else if (FCurrency) {
    // Edit text leaves out the currency symbol and thousands separators: with two decimals, 1234.5
    // is edited as "1234.50".
    text = FloatToStrF(d, displayText ? ffCurrency : ffFixed, FPrecision,
                       FormatSettings.CurrencyDecimals);
  } else {
    text = FloatToStrF(d, ffGeneral, FPrecision, 0);
  }
}

// Values are still doubles, not the fixed-point Currency of TBCDField; only the default text
// differs from a plain float field.
TCurrencyField::TCurrencyField(TComponent* AOwner) : TFloatField(AOwner) {
  FDataType = ftCurrency;
  FCurrency = true;
}

TExtendedField::TExtendedField(TComponent* AOwner) : TFloatField(AOwner) {
  FDataType = ftExtended;
}

TSingleField::TSingleField(TComponent* AOwner) : TFloatField(AOwner) {
  FDataType = ftSingle;
  // A single 0.1 widened to double is about 0.10000000149; seven digits show it as 0.1.
  FPrecision = 7;
}

// Descends from the float field and not from TBCDField, so its values are doubles and
// TFieldDef::CreateField needs a separate cast for it.
TFMTBCDField::TFMTBCDField(TComponent* AOwner) : TFloatField(AOwner) {
  FDataType = ftFMTBcd;
}

// ---- BCD -----------------------------------------------------------------------

TBCDField::TBCDField(TComponent* AOwner) : TNumericField(AOwner) {
  FDataType = ftBCD;
  FSize = 4;
}

Variant TBCDField::ConvertToStorage(const Variant& v) const {
  if (IsNullish(v)) return Variant::Null();
  ::Currency c;
  if (v.IsText()) {
    const String s = v.AsString().trimmed();
    if (s.isEmpty()) return Variant::Null();
    if (!TryStrToCurr(s, c))
      RaiseMsg<EConvertError>(SInvalidFloat, v.AsString());
  } else {
    c = v.AsCurrency();
  }
  if ((FMinValue.Raw != 0 || FMaxValue.Raw != 0) && (c < FMinValue || c > FMaxValue))
    DatabaseErrorMsg(FDataSet, SFieldRangeError, CurrToStr(c), DisplayName(), CurrToStr(FMinValue),
                     CurrToStr(FMaxValue));
  return Variant(c);
}

void TBCDField::SetAsStringValue(const String& v) { SetData(Variant(v)); }

void TBCDField::GetText(String& text, bool displayText) const {
  Variant v = GetData();
  if (IsNullish(v)) {
    text.clear();
    return;
  }
  // The Currency versions of the formatting functions are used throughout, so the value is not
  // turned into a double on its way to text.
  const ::Currency c = v.AsCurrency();
  const String fmt = (displayText || FEditFormat.isEmpty()) ? FDisplayFormat : FEditFormat;
  if (!fmt.isEmpty()) {
    text = FormatCurr(fmt, c);
  } else if (FCurrency) {
    text = CurrToStrF(c, displayText ? ffCurrency : ffFixed, FormatSettings.CurrencyDecimals);
  } else {
    text = CurrToStr(c);
  }
}

// ---- boolean -------------------------------------------------------------------

TBooleanField::TBooleanField(TComponent* AOwner) : TField(AOwner) {
  FDataType = ftBoolean;
}

void TBooleanField::SetDisplayValues(const String& v) {
  FDisplayValues = v;
  // Only the first semicolon splits: "Yes;No" gives both texts, "A;B;C" gives "A" and "B;C".
  // Without a semicolon the whole text stands for true, and false shows as empty.
  const int semi = v.indexOf(QLatin1Char(';'));
  if (v.isEmpty()) {
    FTrueText = QStringLiteral("True");
    FFalseText = QStringLiteral("False");
  } else if (semi < 0) {
    FTrueText = v;
    FFalseText.clear();
  } else {
    FTrueText = v.left(semi);
    FFalseText = v.mid(semi + 1);
  }
  if (FDataSet) FDataSet->DataEvent(deLayoutChange, 0);
}

Variant TBooleanField::ConvertToStorage(const Variant& v) const {
  if (IsNullish(v)) return Variant::Null();
  if (!v.IsText()) return Variant(v.AsBoolean());
  const String s = v.AsString().trimmed();
  // Must come before the prefix tests, since every text starts with an empty one and blank input
  // would then count as true.
  if (s.isEmpty()) return Variant::Null();
  // The display texts first (a prefix is enough, ignoring case), then the
  // runtime's own Boolean texts.
  if (!FTrueText.isEmpty() && FTrueText.startsWith(s, Qt::CaseInsensitive)) return Variant(true);
  if (!FFalseText.isEmpty() && FFalseText.startsWith(s, Qt::CaseInsensitive)) return Variant(false);
  bool b;
  // Lets "True" be accepted even while the display texts are "Yes;No". When a prefix fits both
  // display texts, true has already won above.
  if (TryStrToBool(s, b)) return Variant(b);
  RaiseMsg<EConvertError>(SInvalidBoolean, v.AsString());
}

void TBooleanField::SetAsStringValue(const String& v) { SetData(Variant(v)); }

// Gives the display texts, so with "Yes;No" a true value reads "Yes", which ConvertToStorage
// accepts back.
String TBooleanField::GetAsString() const {
  String s;
  GetText(s, false);
  return s;
}

void TBooleanField::GetText(String& text, bool) const {
  Variant v = GetData();
  if (IsNullish(v))
    text.clear();
  else
    text = v.AsBoolean() ? FTrueText : FFalseText;
}

// ---- dates ---------------------------------------------------------------------

TDateTimeField::TDateTimeField(TComponent* AOwner) : TField(AOwner) {
  FDefaultWidth = 18;
  FDataType = ftDateTime;
}

void TDateTimeField::SetDisplayFormat(const String& v) {
  FDisplayFormat = v;
  if (FDataSet) FDataSet->DataEvent(deLayoutChange, 0);
}

Variant TDateTimeField::ConvertToStorage(const Variant& v) const {
  if (IsNullish(v)) return Variant::Null();
  TDateTime d;
  if (v.IsText()) {
    const String s = v.AsString().trimmed();
    if (s.isEmpty()) return Variant::Null();
    // Time fields parse a time alone; the other kinds, date fields included, also accept a date
    // with a time and drop the unwanted part below.
    bool ok = FDataType == ftTime ? TryStrToTime(s, d) : TryStrToDateTime(s, d);
    if (!ok)
      RaiseMsg<EConvertError>(SInvalidDateTime, v.AsString());
  } else {
    d = v.AsDateTime();
  }
  // A TDateTime counts days in its whole part and the time in its fraction: 45000.75 becomes 45000
  // as a date and 0.75 as a time. The fraction counts forward for negative dates too, so -1.25
  // gives the time 0.25, which is why the sign is dropped.
  if (FDataType == ftDate) d = std::trunc(d);
  if (FDataType == ftTime) d = std::fabs(d - std::trunc(d));
  return Variant::FromDateTime(d);
}

void TDateTimeField::SetAsStringValue(const String& v) { SetData(Variant(v)); }

// Letters are let in for AM and PM marks or month names; whether the text is a date is decided by
// ConvertToStorage.
bool TDateTimeField::IsValidChar(QChar ch) const {
  return ch.isDigit() || ch == FormatSettings.DateSeparator || ch == FormatSettings.TimeSeparator ||
         ch == QLatin1Char(' ') || ch.isLetter();
}

void TDateTimeField::GetText(String& text, bool displayText) const {
  Variant v = GetData();
  if (IsNullish(v)) {
    text.clear();
    return;
  }
  String fmt;
  // The display format is not used for edit text, which follows the date and time settings
  // instead.
  if (displayText && !FDisplayFormat.isEmpty())
    fmt = FDisplayFormat;
  else if (FDataType == ftDate)
    fmt = FormatSettings.ShortDateFormat;
  else if (FDataType == ftTime)
    fmt = FormatSettings.LongTimeFormat;
  else
    fmt = QStringLiteral("c");
  text = FormatDateTime(fmt, v.AsDateTime());
}

// The data type set here makes the inherited code drop the time and use the short date format.
TDateField::TDateField(TComponent* AOwner) : TDateTimeField(AOwner) {
  FDefaultWidth = 10;
  FDataType = ftDate;
}
TTimeField::TTimeField(TComponent* AOwner) : TDateTimeField(AOwner) {
  FDefaultWidth = 10;
  FDataType = ftTime;
}
TSQLTimeStampField::TSQLTimeStampField(TComponent* AOwner) : TDateTimeField(AOwner) {
  FDataType = ftTimeStamp;
}

// ---- blobs ---------------------------------------------------------------------
// Blob bytes are kept as an 8-bit text (one character per byte, Latin-1), so
// that they travel in a Variant unchanged.

TBlobField::TBlobField(TComponent* AOwner) : TField(AOwner) { FDataType = ftBlob; }

QByteArray TBlobField::AsByteArray() const { return AsBytes(); }

// Memo text goes out as UTF-8 and other blobs as their raw bytes. A null field writes nothing.
void TBlobField::SaveToStream(TStream* stream) const {
  const QByteArray bytes = IsNull() ? QByteArray()
                           : FDataType == ftWideMemo || FDataType == ftMemo || FDataType == ftFmtMemo
                               ? GetAsString().toUtf8()
                               : AsBytes();
  if (!bytes.isEmpty()) stream->WriteBuffer(bytes);
}

void TBlobField::LoadFromStream(TStream* stream) {
  // Reads from the current position to the end, so a caller must rewind a stream it has just
  // written.
  const Int64 count = stream->Size() - stream->Position();
  // The buffer can stay uninitialized because ReadBuffer fills it; a position past the end counts
  // as no bytes.
  QByteArray bytes(int(std::max<Int64>(0, count)), Qt::Uninitialized);
  if (count > 0) stream->ReadBuffer(bytes.data(), count);
  // The list of memo types must match the one in SaveToStream, or text would be written in one
  // encoding and read in another.
  if (FDataType == ftWideMemo || FDataType == ftMemo || FDataType == ftFmtMemo)
    SetAsString(QString::fromUtf8(bytes));
  else
    SetAsBytes(bytes);
}

void TBlobField::SaveToFile(const String& fileName) const {
  // An existing file is replaced, and a null field leaves an empty one. The stream closes when it
  // goes out of scope.
  TFileStream stream(fileName, fmCreate);
  SaveToStream(&stream);
}

void TBlobField::LoadFromFile(const String& fileName) {
  TFileStream stream(fileName, fmOpenRead);
  LoadFromStream(&stream);
}

Variant TBlobField::ConvertToStorage(const Variant& v) const {
  if (IsNullish(v)) return Variant::Null();
  if (v.IsText()) {
    if (v.AsString().isEmpty()) return Variant::Null();
    // The varString tag marks the text as 8-bit, one character per byte, not as Unicode text.
    return Variant::FromText(v.AsString(), varString);
  }
  return Variant::FromText(VarToStr(v), varString);
}

void TBlobField::GetText(String& text, bool) const {
  // Upper case tells that there is content and lower case that there is none: "(BLOB)" against
  // "(blob)". The content itself is not shown.
  const char* name = FDataType == ftGraphic ? "GRAPHIC" : "BLOB";
  String s = QString::fromLatin1(name);
  text = QLatin1Char('(') + (IsNull() ? s.toLower() : s) + QLatin1Char(')');
}

TMemoField::TMemoField(TComponent* AOwner) : TBlobField(AOwner) {
  FDataType = ftMemo;
  FBlobType = ftMemo;
}

// Stores ordinary text without the 8-bit tag of TBlobField, so characters beyond Latin-1 survive,
// and applies no length limit.
Variant TMemoField::ConvertToStorage(const Variant& v) const {
  if (IsNullish(v)) return Variant::Null();
  String s = v.IsText() ? v.AsString() : VarToStr(v);
  if (s.isEmpty()) return Variant::Null();
  return Variant(std::move(s));
}

void TMemoField::GetText(String& text, bool) const {
  text = IsNull() ? QStringLiteral("(memo)") : QStringLiteral("(MEMO)");
}

TWideMemoField::TWideMemoField(TComponent* AOwner) : TMemoField(AOwner) {
  FDataType = ftWideMemo;
  // The blob type is held apart from the data type, so both have to be set together.
  FBlobType = ftWideMemo;
}

TGraphicField::TGraphicField(TComponent* AOwner) : TBlobField(AOwner) {
  FDataType = ftGraphic;
  FBlobType = ftGraphic;
}

TVariantField::TVariantField(TComponent* AOwner) : TField(AOwner) { FDataType = ftVariant; }

TBytesField::TBytesField(TComponent* AOwner) : TField(AOwner) { FDataType = ftBytes; }

// Unlike in the blob kinds, an empty text is not turned into Null here.
Variant TBytesField::ConvertToStorage(const Variant& v) const {
  if (IsNullish(v)) return Variant::Null();
  return Variant::FromText(v.IsText() ? v.AsString() : VarToStr(v), varString);
}

void TBytesField::GetText(String& text, bool) const { text = QStringLiteral("(BYTES)"); }

// ---- factory -------------------------------------------------------------------

TField* CreateFieldForType(TFieldType type, TComponent* owner) {
  // A constructor sets just one data type, so the cases that share a class set the requested type
  // afterwards, and the blob cases their blob type too. Without that a ftVarBytes column would
  // report ftBytes.
  switch (type) {
    case ftString: case ftFixedChar: {
      auto* f = new TStringField(owner);
      f->SetFixedChar(type == ftFixedChar);
      f->SetDataTypeInternal(type);
      return f;
    }
    case ftWideString: case ftFixedWideChar: {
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
    case ftTimeStamp: case ftOraTimeStamp: {
      auto* f = new TSQLTimeStampField(owner);
      f->SetDataTypeInternal(type);
      return f;
    }
    case ftBytes: case ftVarBytes: {
      auto* f = new TBytesField(owner);
      f->SetDataTypeInternal(type);
      return f;
    }
    case ftBlob: case ftTypedBinary: case ftOraBlob: case ftParadoxOle: case ftDBaseOle: {
      auto* f = new TBlobField(owner);
      f->SetDataTypeInternal(type);
      f->SetBlobType(type);
      return f;
    }
    case ftMemo: case ftFmtMemo: case ftOraClob: {
      auto* f = new TMemoField(owner);
      f->SetDataTypeInternal(type);
      f->SetBlobType(type);
      return f;
    }
    case ftWideMemo: return new TWideMemoField(owner);
    case ftGraphic: return new TGraphicField(owner);
    case ftVariant: return new TVariantField(owner);
    // TFieldDef::CreateField answers this null with a variant field; other callers must test for
    // it.
    default: return nullptr;
  }
}
