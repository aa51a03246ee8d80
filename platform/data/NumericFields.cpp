// Number fields: storage, range checks and text.

#include "platform/data/NumericFields.h"

#include "platform/data/DBConsts.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>

TNumericField::TNumericField(TComponent* AOwner, TFieldType dataType, int defaultWidth)
    : TField(AOwner, dataType, defaultWidth) {
  SetAlignment(taRightJustify);
}

bool TNumericField::IsValidChar(QChar ch) const {
  return ch.isDigit() || ch == QLatin1Char('+') || ch == QLatin1Char('-') || ch == FormatSettings.DecimalSeparator ||
         ch == QLatin1Char('E') || ch == QLatin1Char('e');
}

// ---- integers ----------------------------------------------------------------

double TIntegerField::GetAsFloat() const { return double(GetAsLargeInt()); }

Variant TIntegerField::ConvertToStorage(const Variant& v) const {
  if (IsBlankValue(v)) return Variant::Null();
  Int64 value;
  if (v.IsText()) {
    value = ParseText<Int64>(v.AsString(), TryStrToInt64, SInvalidInteger);
  } else if (v.VType() == varDouble || v.VType() == varSingle || v.VType() == varCurrency || v.VType() == varDate) {
    const double d = v.AsDouble();
    if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18) DatabaseErrorMsg(DataSet(), SFieldValueError, DisplayName());
    value = Int64(std::nearbyint(d));
  } else {
    value = v.AsInt64();
  }
  Int64 lo = FMinRange, hi = FMaxRange;
  if (MinValue() != 0 || MaxValue() != 0) {
    lo = std::max(lo, MinValue());
    hi = std::min(hi, MaxValue());
  }
  if (value < lo || value > hi)
    DatabaseErrorMsg(DataSet(), SFieldRangeError, IntToStr(value), DisplayName(), IntToStr(lo), IntToStr(hi));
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
  FPrecision = std::clamp(v, 2, 15);
  LayoutChanged();
}

Variant TFloatField::ConvertToStorage(const Variant& v) const {
  if (IsBlankValue(v)) return Variant::Null();
  const double d = v.IsText() ? ParseText<double>(v.AsString(), TryStrToFloat, SInvalidFloat) : v.AsDouble();
  if ((MinValue() != 0 || MaxValue() != 0) && (d < MinValue() || d > MaxValue()))
    DatabaseErrorMsg(DataSet(), SFieldRangeError, FloatToStr(d), DisplayName(), FloatToStr(MinValue()),
                     FloatToStr(MaxValue()));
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
  if (!fmt.isEmpty()) {
    text = FormatFloat(fmt, d);
  } else if (Currency()) {
    text = FloatToStrF(d, displayText ? ffCurrency : ffFixed, FPrecision, FormatSettings.CurrencyDecimals);
  } else {
    text = FloatToStrF(d, ffGeneral, FPrecision, 0);
  }
}

// ---- fixed point -----------------------------------------------------------------

Variant TBCDField::ConvertToStorage(const Variant& v) const {
  if (IsBlankValue(v)) return Variant::Null();
  const ::Currency c = v.IsText() ? ParseText<::Currency>(v.AsString(), TryStrToCurr, SInvalidFloat) : v.AsCurrency();
  if ((MinValue().Raw != 0 || MaxValue().Raw != 0) && (c < MinValue() || c > MaxValue()))
    DatabaseErrorMsg(DataSet(), SFieldRangeError, CurrToStr(c), DisplayName(), CurrToStr(MinValue()),
                     CurrToStr(MaxValue()));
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
