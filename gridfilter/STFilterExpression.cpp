// The operator tables of the filter language and the cleared record.

#include "gridfilter/STFilterExpression.h"

#include <algorithm>

// Turns the parts of a parsed condition into forms other code can use: operator text, a flat list
// of operand values, a quoted literal, and the operator and wildcards behind a default operator.
// The functions keep no state and do not call each other, so their order is free. The parser asks
// here for its default operator, and the writers of filter literals quote through here.
String STFilterOperatorsStrMapEh(TSTFilterOperatorEh Operator) {
  switch (Operator) {
    case foEqual: return QStringLiteral("=");
    case foNotEqual: return QStringLiteral("<>");
    case foGreaterThan: return QStringLiteral(">");
    case foLessThan: return QStringLiteral("<");
    case foGreaterOrEqual: return QStringLiteral(">=");
    case foLessOrEqual: return QStringLiteral("<=");
    case foLike: return QStringLiteral("~");
    case foNotLike: return QStringLiteral("!~");
    case foIn: return QStringLiteral("In");
    case foNotIn: return QStringLiteral("!In");
    // All four kinds share one word, so this text alone does not tell Null from not Null.
    case foNull:
    case foNotNull:
    case foEqualToNull:
    case foNotEqualToNull: return QStringLiteral("Null");
    case foAND: return QStringLiteral("AND");
    case foOR: return QStringLiteral("OR");
    case foNon:
    case foValue: break;
  }
  return String();
}

// ExpressionType is left out, so the record can be parsed into again without setting its type
// anew.
void ClearSTFilterExpression(TSTFilterExpressionEh& FExpression) {
  FExpression.Operator1 = foNon;
  FExpression.Operand1 = Variant::Null();
  FExpression.Relation = foNon;
  FExpression.Operator2 = foNon;
  FExpression.Operand2 = Variant::Null();
}

std::vector<Variant> STFilterOperandValues(const Variant& Operand) {
  std::vector<Variant> out;
  if (VarIsArray(Operand)) {
    // Bounds 0 to 2 give 3. The floor of 0 keeps a negative count from becoming a huge size_t.
    out.reserve(size_t(std::max(0, VarArrayHighBound(Operand, 1) - VarArrayLowBound(Operand, 1) + 1)));
    for (int i = VarArrayLowBound(Operand, 1), n = VarArrayHighBound(Operand, 1); i <= n; ++i)
      out.push_back(VarArrayGet(Operand, {i}));
  } else {
    // A single Null also becomes one element, not an empty list.
    out.push_back(Operand);
  }
  return out;
}

String QuotedSTFilterValue(const String& S) {
  String q = S;
  // Doubled before the outer quotes are added, or those would be doubled too: O'Neil becomes
  // 'O''Neil'.
  q.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + q + QLatin1Char('\'');
}

TSTDefaultOperatorEntryEh OperatorForDefaultOperators(TSTFilterDefaultOperatorEh DefaultOperator) {
  switch (DefaultOperator) {
    case fdoAuto: return {foNon, false, false};
    case fdoEqual: return {foEqual, false, false};
    case fdoNotEqual: return {foNotEqual, false, false};
    case fdoGreaterThan: return {foGreaterThan, false, false};
    case fdoLessThan: return {foLessThan, false, false};
    case fdoGreaterOrEqual: return {foGreaterOrEqual, false, false};
    case fdoLessOrEqual: return {foLessOrEqual, false, false};
    case fdoLike: return {foLike, false, false};
    case fdoNotLike: return {foNotLike, false, false};
    case fdoIn: return {foIn, false, false};
    case fdoNotIn: return {foNotIn, false, false};
    // Leading flag first, then trailing: abc becomes abc% here, %abc for fdoEndsWith and %abc% for
    // fdoContains.
    case fdoBeginsWith: return {foLike, false, true};
    case fdoDoesntBeginWith: return {foNotLike, false, true};
    case fdoEndsWith: return {foLike, true, false};
    case fdoDoesntEndWith: return {foNotLike, true, false};
    case fdoContains: return {foLike, true, true};
    case fdoDoesntContain: return {foNotLike, true, true};
  }
  // Reached only by a value outside the enum, which is treated like fdoAuto.
  return {foNon, false, false};
}
