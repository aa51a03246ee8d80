/*
 * Writes operators by their enum names and operands with a mark of their kind, so that a number 1
 * and a string '1' can't pass for each other in a comparison. Describe joins the two conditions of
 * a record, and ValueText calls itself for the elements of a list operand.
 */
#pragma once
// Helpers of the grid tools' tests: a parsed filter record written as one
// line ("foGreaterThan n:5 | foAND | foLessThan n:10"), so that tables of
// cases compare whole records.

#include "gridfilter/STFilterExpression.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"

#include <QStringList>

#include <string>

namespace gridtools_test {

inline String ValueText(const Variant& v) {
  if (v.IsNull()) return QStringLiteral("Null");
  if (VarIsArray(v)) {
    QStringList items;
    for (int i = VarArrayLowBound(v, 1); i <= VarArrayHighBound(v, 1); ++i) items << ValueText(VarArrayGet(v, {i}));
    return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
  }
  // The 15 digits hide binary rounding noise, and the point is used whatever the format settings.
  // Other numeric kinds fall through to the quoted form.
  if (v.Kind() == varDouble) return QStringLiteral("n:") + QString::number(v.AsDouble(), 'g', 15);
  if (v.Kind() == varDate) {
    // Invariant settings keep the result independent of those a test has pinned.
    TFormatSettings fs = TFormatSettings::Invariant();
    const TDateTime d = v.AsDateTime();
    // Only hours and minutes are checked, so a time of 00:00:30 also prints as a bare date.
    const bool midnight = FormatDateTime(QStringLiteral("hh:nn"), d, fs) == QLatin1String("00:00");
    return QStringLiteral("d:") +
           FormatDateTime(midnight ? QStringLiteral("yyyy-mm-dd") : QStringLiteral("yyyy-mm-dd hh:nn"), d, fs);
  }
  return QLatin1Char('\'') + VarToStr(v) + QLatin1Char('\'');
}

inline String OperatorName(TSTFilterOperatorEh o) { return GetEnumName(RtlEnumInfo<TSTFilterOperatorEh>::Get(), o); }

// "" for a cleared record.
inline std::string Describe(const TSTFilterExpressionEh& e) {
  if (e.Operator1 == foNon && e.Relation == foNon && e.Operand1.IsNull()) return std::string();
  String s = OperatorName(e.Operator1) + QLatin1Char(' ') + ValueText(e.Operand1);
  if (e.Relation != foNon)
    s += QStringLiteral(" | ") + OperatorName(e.Relation) + QStringLiteral(" | ") + OperatorName(e.Operator2) +
         QLatin1Char(' ') + ValueText(e.Operand2);
  return s.toStdString();
}

}  // namespace gridtools_test
