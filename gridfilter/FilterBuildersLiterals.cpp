// The literals of filter texts: values in a local Filter and in SQL, and the
// date-time literals of the kinds of database servers.

#include "gridfilter/FilterBuilders.h"

#include "gridfilter/FilterConsts.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>

namespace {

bool IsFloatKind(const Variant& v) {
  const TVarType k = v.Kind();
  return k == varSingle || k == varDouble || k == varCurrency;
}

// A float with "." whatever the locale says.
String FloatWithPoint(const Variant& v) {
  const double d = v.AsDouble();
  TFormatSettings fs = FormatSettings;
  fs.DecimalSeparator = QLatin1Char('.');
  if (!std::isfinite(d)) RaiseMsg<EConvertError>(SInvalidFloat, FloatToStr(d, fs));
  return FloatToStr(d, fs);
}

// Settings for fixed date patterns: the given separators, the rest as now.
TFormatSettings FixedSeparators(QChar Date, QChar Time) {
  TFormatSettings fs = FormatSettings;
  fs.DateSeparator = Date;
  fs.TimeSeparator = Time;
  return fs;
}

}  // namespace

String VarValueAsLocalFilterStr(const Variant& Value, TDataSet* DataSet,
                                TDateValueToSQLStringProcEh DateValueToSQLStringProc) {
  // Numbers in the Filter's own syntax, which reads "." whatever the locale.
  if (IsFloatKind(Value)) return FloatWithPoint(Value);
  if (Value.Kind() == varDate) {
    if (DateValueToSQLStringProc) return DateValueToSQLStringProc(DataSet, Value);
    return QuotedSTFilterValue(DateTimeToStr(Value.AsDateTime()));
  }
  return QuotedSTFilterValue(VarToStr(Value));
}

String VarValueAsSQLFilterStr(const Variant& Value, TDataSet* DataSet,
                              TDateValueToSQLStringProcEh DateValueToSQLStringProc) {
  String s;
  if (IsFloatKind(Value))
    s = FloatWithPoint(Value);
  else if (Value.Kind() == varDate && DateValueToSQLStringProc)
    s = DateValueToSQLStringProc(DataSet, Value);
  else
    s = QuotedSTFilterValue(VarToStr(Value));
  // The rewrite works line by line and the driver takes the statement up to
  // its first NUL: a value holding either would change the statement.
  if (s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r')) || s.contains(QChar(0)))
    RaiseMsg<Exception>(SSTFilterInvalidChar, VarToStr(Value));
  return s;
}

String DateValueToDataBaseSQLString(const String& DataBaseName, const Variant& Value) {
  const String kind = DataBaseName.toUpper();
  const TDateTime d = Value.AsDateTime();
  if (kind == QLatin1String("MYSQL")) {
    const TFormatSettings fs = FixedSeparators(QLatin1Char('-'), QLatin1Char(':'));
    const bool midnight = FormatDateTime(QStringLiteral("hh:nn:ss"), d, fs) == QLatin1String("00:00:00");
    return QuotedSTFilterValue(
        FormatDateTime(midnight ? QStringLiteral("yyyy-mm-dd") : QStringLiteral("yyyy-mm-dd hh:nn:ss"), d, fs));
  }
  if (kind == QLatin1String("ORACLE")) {
    const String format = FormatSettings.ShortDateFormat;
    return QStringLiteral("TO_DATE('") + FormatDateTime(format, d) + QStringLiteral("','") + format +
           QStringLiteral("')");
  }
  if (kind == QLatin1String("MSACCESS")) {
    const TFormatSettings fs = FixedSeparators(QLatin1Char('/'), FormatSettings.TimeSeparator);
    return QLatin1Char('#') + FormatDateTime(QStringLiteral("MM/DD/YYYY"), d, fs) + QLatin1Char('#');
  }
  if (kind == QLatin1String("MSSQL")) {
    const TFormatSettings fs = FixedSeparators(FormatSettings.DateSeparator, QLatin1Char(':'));
    return QuotedSTFilterValue(FormatDateTime(QStringLiteral("yyyymmdd hh:nn:ss"), d, fs));
  }
  // "STANDARD", "INTRBASE", "INFORMIX", "SYBASE", "DB2" and any other kind.
  return QuotedSTFilterValue(VarToStr(Value));
}

String EscapeLocalLikeWildcards(const String& Text) {
  String s;
  s.reserve(Text.size() + 4);
  for (const QChar c : Text) {
    if (c == QLatin1Char('\\') || c == QLatin1Char('*') || c == QLatin1Char('%') || c == QLatin1Char('?') ||
        c == QLatin1Char('_'))
      s += QLatin1Char('\\');
    s += c;
  }
  return s;
}

String LocalLikeEscapeClause() { return QStringLiteral(" ESCAPE '\\'"); }
