// Number fields: storage, range checks and text.

#include "platform/data/NumericFields.h"

#include "platform/data/DBConsts.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>

TNumericField::TNumericField(TComponent* AOwner, TFieldType dataType, int defaultWidth)
    : TField(AOwner, dataType, defaultWidth) {
  // The same value as the default the header republishes for Alignment; change the two together.
  SetAlignment(taRightJustify);
}

// The locale's own separator counts first; "." and "," stand in for it unless one of them groups
// thousands. With "," as decimal and "." as thousand separator, "." is refused, while with a space
// for thousands it is accepted.
bool TNumericField::IsDecimalPoint(QChar ch) {
  return ch == FormatSettings.DecimalSeparator ||
         ((ch == QLatin1Char('.') || ch == QLatin1Char(',')) && ch != FormatSettings.ThousandSeparator);
}

// Tests one character without its position, so "1-2e" passes here and is left to the parsing in
// ConvertToStorage.
bool TNumericField::IsValidChar(QChar ch) const {
  return ch.isDigit() || ch == QLatin1Char('+') || ch == QLatin1Char('-') || IsDecimalPoint(ch) ||
         ch == QLatin1Char('E') || ch == QLatin1Char('e');
}

String TNumericField::LocaleDecimalText(const String& text) {
  String out = text;
  // Thousand separators stay in the text, because IsDecimalPoint refuses them; the parser gets
  // them as typed.
  for (QChar& c : out)
    if (IsDecimalPoint(c)) c = FormatSettings.DecimalSeparator;
  return out;
}

namespace {

// A value outside a field's limits: the range, or the least value alone
// when the greatest is the type's own.
template <typename T>
[[noreturn]] void RaiseFieldRangeError(const TField* Field, const String& Value, T Lo, T Hi, bool LowerOnly,
                                       String (*ToStr)(T)) {
  // With a lower limit alone, Hi is left out of the message: the float and fixed-point callers
  // pass a MaxValue of 0 there, which would read as a real limit.
  if (LowerOnly)
    throw EDatabaseError(FieldValueText(FieldValueMessages.BelowMinimum, Value, Field->DisplayName(), ToStr(Lo)));
  throw EDatabaseError(
      FieldValueText(FieldValueMessages.OutOfRange, Value, Field->DisplayName(), ToStr(Lo), ToStr(Hi)));
}

// One-argument functions that match the ToStr pointer RaiseFieldRangeError takes for each T.
String FieldInt64Text(Int64 V) { return IntToStr(V); }
String FieldFloatText(double V) { return FloatToStr(V); }
String FieldCurrencyText(::Currency V) { return CurrToStr(V); }

}  // namespace

// ---- integers ----------------------------------------------------------------

double TIntegerField::GetAsFloat() const { return double(GetAsLargeInt()); }

bool TIntegerField::IsValidChar(QChar ch) const {
  return ch.isDigit() || ch == QLatin1Char('+') || ch == QLatin1Char('-');
}

Variant TIntegerField::ConvertToStorage(const Variant& v) const {
  // A blank value becomes Null before any parsing or range check, so limits never reject it.
  if (IsBlankValue(v)) return Variant::Null();
  Int64 value;
  if (v.IsText()) {
    value = ParseFieldText<Int64>(v.AsString(), TryStrToInt64, FieldValueMessages.NotAWholeNumber);
  } else if (v.VType() == varDouble || v.VType() == varSingle || v.VType() == varCurrency || v.VType() == varDate) {
    const double d = v.AsDouble();
    // The bounds lie just inside the Int64 range, because casting a double beyond that range, or a
    // NaN, is undefined.
    if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18) DatabaseErrorMsg(DataSet(), SFieldValueError, DisplayName());
    // Rounds by the current rounding mode; under the default one halves go to the even number, so
    // 2.5 gives 2 and 3.5 gives 4.
    value = Int64(std::nearbyint(d));
  } else {
    value = v.AsInt64();
  }
  Int64 lo = FMinRange, hi = FMaxRange;
  // A MaxValue of 0 counts as unset only under a positive MinValue. MinValue -5 with MaxValue 0 is
  // the range -5 to 0.
  const bool lowerOnly = MaxValue() == 0 && MinValue() > 0;
  if (MinValue() != 0 || MaxValue() != 0) {
    // The field's own limits can only narrow the type's range. For a byte field, MinValue 10 with
    // MaxValue 0 gives 10 to 255, and MinValue 0 with MaxValue 300 gives 0 to 255.
    lo = std::max(lo, MinValue());
    if (!lowerOnly) hi = std::min(hi, MaxValue());
  }
  // Below a least value of the field's own, that bound is what the user
  // needs; past the type's greatest, the whole range (never "at least 1"
  // for a number far above it).
  if (value < lo || value > hi)
    RaiseFieldRangeError<Int64>(this, IntToStr(value), lo, hi, value < lo && hi == FMaxRange && lo > FMinRange,
                                FieldInt64Text);
  // These two kinds hold values beyond a 32-bit Integer and stay 64-bit; the range check above
  // makes the narrowing below lossless for the others.
  if (DataType() == ftLargeint || DataType() == ftLongWord) return Variant(value);
  return Variant(Integer(value));
}

void TIntegerField::GetText(String& text, bool displayText) const {
  Variant v = GetData();
  if (v.IsNull() || v.IsEmpty()) {
    text.clear();
    return;
  }
  const String& fmt = TextFormat(displayText);
  const Int64 i = v.AsInt64();
  text = fmt.isEmpty() ? IntToStr(i) : FormatFloat(fmt, double(i));
}

// ---- floats --------------------------------------------------------------------

void TFloatField::SetPrecision(int v) {
  // Out-of-range requests are pulled in rather than refused: 1 becomes 2, and 20 becomes 15.
  FPrecision = std::clamp(v, 2, 15);
  LayoutChanged();
}

Variant TFloatField::ConvertToStorage(const Variant& v) const {
  if (IsBlankValue(v)) return Variant::Null();
  const double d =
      v.IsText() ? ParseFieldText<double>(LocaleDecimalText(v.AsString()), TryStrToFloat, FieldValueMessages.NotANumber)
                 : v.AsDouble();
  // Text that parses to infinity or NaN is reported as not a number, before the limits are looked
  // at.
  if (v.IsText() && !std::isfinite(d)) TextConversionError(FieldValueMessages.NotANumber, v.AsString());
  if (MinValue() != 0 || MaxValue() != 0) {
    // Same rule as for integers: MinValue 5 with MaxValue 0 accepts 7, while MinValue -5 with
    // MaxValue 0 refuses it.
    const bool lowerOnly = MaxValue() == 0 && MinValue() > 0;
    if (d < MinValue() || (!lowerOnly && d > MaxValue()))
      RaiseFieldRangeError<double>(this, FloatToStr(d), MinValue(), MaxValue(), lowerOnly, FieldFloatText);
  }
  return Variant(d);
}

void TFloatField::GetText(String& text, bool displayText) const {
  Variant v = GetData();
  if (v.IsNull() || v.IsEmpty()) {
    text.clear();
    return;
  }
  const double d = v.AsDouble();
  const String& fmt = TextFormat(displayText);
  // A pattern wins over Currency, and Currency over the general form.
  if (!fmt.isEmpty()) {
    text = FormatFloat(fmt, d);
  } else if (Currency()) {
    // The edit text uses the fixed form, without currency symbol or thousand separators, so that
    // it can be typed over and parsed again.
    text = FloatToStrF(d, displayText ? ffCurrency : ffFixed, FPrecision, FormatSettings.CurrencyDecimals);
  } else {
    text = FloatToStrF(d, ffGeneral, FPrecision, 0);
  }
}

// ---- fixed point -----------------------------------------------------------------

Variant TBCDField::ConvertToStorage(const Variant& v) const {
  if (IsBlankValue(v)) return Variant::Null();
  // The value becomes a Currency first, so the limits are compared with exactly what is stored.
  const ::Currency c = v.IsText() ? ParseFieldText<::Currency>(LocaleDecimalText(v.AsString()), TryStrToCurr,
                                                               FieldValueMessages.NotANumber)
                                  : v.AsCurrency();
  if (MinValue().Raw != 0 || MaxValue().Raw != 0) {
    const bool lowerOnly = MaxValue().Raw == 0 && MinValue().Raw > 0;
    if (c < MinValue() || (!lowerOnly && c > MaxValue()))
      RaiseFieldRangeError<::Currency>(this, CurrToStr(c), MinValue(), MaxValue(), lowerOnly, FieldCurrencyText);
  }
  return Variant(c);
}

void TBCDField::GetText(String& text, bool displayText) const {
  Variant v = GetData();
  if (v.IsNull() || v.IsEmpty()) {
    text.clear();
    return;
  }
  const ::Currency c = v.AsCurrency();
  const String& fmt = TextFormat(displayText);
  if (!fmt.isEmpty()) {
    text = FormatCurr(fmt, c);
  } else if (Currency()) {
    text = CurrToStrF(c, displayText ? ffCurrency : ffFixed, FormatSettings.CurrencyDecimals);
  } else {
    text = CurrToStr(c);
  }
}

// ---- exact decimal ---------------------------------------------------------------

namespace {

bool ReadBcd(const String& text, TBcd& out) {
  // The separator passed must be the locale's, since LocaleDecimalText has just written it into
  // the text.
  return TryStrToBcd(TNumericField::LocaleDecimalText(text), out, FormatSettings.DecimalSeparator);
}

}  // namespace

TBcd TFMTBCDField::Stored() const {
  const Variant v = GetData();
  TBcd b;
  // Reads the record's text with the default separator, not the locale's. Null and unreadable text
  // both give zero, so callers that must tell null apart test IsNull first.
  if (v.IsNull() || v.IsEmpty() || !TryStrToBcd(v.AsString(), b)) return TBcd();
  return b;
}

Variant TFMTBCDField::Fitted(const TBcd& v) const {
  TBcd r;
  const int scale = std::clamp(Size(), 0, TBcd::MaxPrecision);
  // Digits are counted after rounding, so a carry counts too. With Precision 5 and Size 2, 123.456
  // becomes 123.46 and fits, but 999.995 becomes 1000.00, four digits before the point where three
  // are allowed, and raises. One digit before the point is allowed even when Size equals
  // Precision.
  if (!BcdRescale(v, scale, r) || r.Precision() - scale > std::max(1, Precision() - scale))
    DatabaseErrorMsg(DataSet(), SFieldValueError, DisplayName());
  // Written with the default separator, the form Stored and StorageToValue read back whatever the
  // locale.
  return Variant(BcdToStr(r));
}

Variant TFMTBCDField::ConvertToStorage(const Variant& v) const {
  if (IsBlankValue(v)) return Variant::Null();
  TBcd b;
  // Text, Currency and whole numbers each reach TBcd without passing through a double, which would
  // lose digits; the double is the last resort.
  if (v.IsText()) {
    b = ParseFieldText<TBcd>(v.AsString(), ReadBcd, FieldValueMessages.NotANumber);
  } else if (v.VType() == varCurrency) {
    b = CurrencyToBcd(v.AsCurrency());
  } else if (VarIsOrdinal(v)) {
    b = IntToBcd(v.AsInt64());
  } else if (!DoubleToBcd(v.AsDouble(), b)) {
    DatabaseErrorMsg(DataSet(), SFieldValueError, DisplayName());
  }
  return Fitted(b);
}

Variant TFMTBCDField::StorageToValue(const Variant& raw) const {
  TBcd b;
  // Anything that is not readable decimal text is handed back unchanged.
  if (raw.IsNull() || raw.IsEmpty() || !raw.IsText() || !TryStrToBcd(raw.AsString(), b)) return raw;
  ::Currency c;
  // 123.45 comes back as a Currency; 0.123456 has more than four decimals and comes back as a
  // Double.
  if (BcdToCurrency(b, c)) return Variant(c);
  return Variant(BcdToDouble(b));
}

TBcd TFMTBCDField::AsBcd() const { return Stored(); }
// Fits the value first, so SetData receives digits already rounded to Size and checked against
// Precision.
void TFMTBCDField::SetAsBcd(const TBcd& v) { SetData(Fitted(v)); }

String TFMTBCDField::GetAsString() const {
  // Without this test a null would read as "0", because Stored returns zero for it.
  if (IsNull()) return String();
  return BcdToStr(Stored(), FormatSettings.DecimalSeparator);
}

Int64 TFMTBCDField::GetAsLargeInt() const {
  TBcd r;
  // Rounds to a whole number first, so 2.5 reads as 3. At scale 0 Digits is the number itself and
  // is checked against the Int64 limits before the cast; null reads as 0.
  if (!BcdRescale(Stored(), 0, r) || r.Digits > std::numeric_limits<Int64>::max() ||
      r.Digits < std::numeric_limits<Int64>::min())
    AccessError("Largeint");
  return Int64(r.Digits);
}

double TFMTBCDField::GetAsFloat() const { return BcdToDouble(Stored()); }

::Currency TFMTBCDField::GetAsCurrency() const {
  TBcd r;
  ::Currency c;
  // Cuts to four decimals at most and never adds any: 1.23456 is read as 1.2346, 1.5 keeps its one
  // decimal. What still does not fit a Currency raises.
  if (!BcdRescale(Stored(), std::min(4, Stored().Scale), r) || !BcdToCurrency(r, c)) AccessError("Currency");
  return c;
}

// Text of spaces alone clears the field; other text is passed on untrimmed.
void TFMTBCDField::SetAsStringValue(const String& v) { SetData(v.trimmed().isEmpty() ? Variant::Null() : Variant(v)); }
void TFMTBCDField::SetAsFloatValue(double v) { SetData(Variant(v)); }
void TFMTBCDField::SetAsCurrencyValue(::Currency v) { SetData(Variant(v)); }
void TFMTBCDField::SetAsLargeIntValue(Int64 v) { SetData(Variant(static_cast<long long>(v))); }

void TFMTBCDField::GetText(String& text, bool displayText) const {
  if (IsNull()) {
    text.clear();
    return;
  }
  const TBcd v = Stored();
  const String& fmt = TextFormat(displayText);
  ::Currency c;
  if (!fmt.isEmpty()) {
    // The pattern is applied to the exact Currency where there is one, and to the nearest double
    // otherwise.
    text = BcdToCurrency(v, c) ? FormatCurr(fmt, c) : FormatFloat(fmt, BcdToDouble(v));
  } else if (Currency() && BcdToCurrency(v, c)) {
    // A value that is not exactly a Currency skips the money form and is shown below with every
    // digit, rather than rounded.
    text = CurrToStrF(c, displayText ? ffCurrency : ffFixed, FormatSettings.CurrencyDecimals);
  } else {
    text = BcdToStr(v, FormatSettings.DecimalSeparator);
  }
}

// Each class declared with RTL_CLASS in the header has its line here; a new field kind needs both.
RTL_CLASS_IMPL(TNumericField)
RTL_CLASS_IMPL(TIntegerField)
RTL_CLASS_IMPL(TSmallintField)
RTL_CLASS_IMPL(TShortintField)
RTL_CLASS_IMPL(TByteField)
RTL_CLASS_IMPL(TWordField)
RTL_CLASS_IMPL(TLongWordField)
RTL_CLASS_IMPL(TAutoIncField)
RTL_CLASS_IMPL(TLargeintField)
RTL_CLASS_IMPL(TFloatField)
RTL_CLASS_IMPL(TCurrencyField)
RTL_CLASS_IMPL(TExtendedField)
RTL_CLASS_IMPL(TSingleField)
RTL_CLASS_IMPL(TBCDField)
RTL_CLASS_IMPL(TFMTBCDField)
