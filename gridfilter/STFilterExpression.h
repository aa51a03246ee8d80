#pragma once
// The filter language of the grid's filter row: a short text such as
// "> 100", "~ 'abc%' or = Null", "in (1,2,3)" or just "abc", read into a
// TSTFilterExpressionEh record of up to two conditions joined by AND or OR.
//
//   TSTFilterExpressionEh e;
//   e.ExpressionType = botNumber;            // the column's value type: set first
//   ParseSTFilterExpressionEh("> 5 and < 10", e, fdoAuto);
//   // e.Operator1 == foGreaterThan, e.Operand1 == 5.0, e.Relation == foAND, ...
//
// Operands are converted to the value type with the current FormatSettings
// (numbers with its decimal separator, dates in its short date format). A
// text that can't be read raises ESTFilterError, whose message is one of the
// filter messages of gridfilter/FilterConsts.h followed by the whole trimmed text, and
// which tells the 1-based position in that text where reading failed; the
// record is then left as it was.
//
// Builds on platform/rtl alone: no dataset, no grid.

#include "platform/rtl/Exception.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/TypInfo.h"
#include "platform/rtl/Variant.h"

#include <vector>

// The value type of a column's filter.
enum TSTOperandTypeEh { botNon, botString, botNumber, botDateTime, botBoolean };
RTL_ENUM_INFO(TSTOperandTypeEh, "botNon", "botString", "botNumber", "botDateTime", "botBoolean")

// The operators of a condition. foValue is only a kind of lexeme and never
// stands in a finished record; foEqualToNull and foNotEqualToNull appear only
// while a filter text is built (Null compared with "=" and "<>").
enum TSTFilterOperatorEh {
  foNon,
  foEqual,
  foNotEqual,
  foGreaterThan,
  foLessThan,
  foGreaterOrEqual,
  foLessOrEqual,
  foLike,
  foNotLike,
  foIn,
  foNotIn,
  foNull,
  foNotNull,
  foAND,
  foOR,
  foValue,
  foEqualToNull,
  foNotEqualToNull
};
RTL_ENUM_INFO(TSTFilterOperatorEh, "foNon", "foEqual", "foNotEqual", "foGreaterThan", "foLessThan", "foGreaterOrEqual",
              "foLessOrEqual", "foLike", "foNotLike", "foIn", "foNotIn", "foNull", "foNotNull", "foAND", "foOR",
              "foValue", "foEqualToNull", "foNotEqualToNull")

// The display text of each operator, as the filter row writes it back
// ("" for foNon and foValue).
String STFilterOperatorsStrMapEh(TSTFilterOperatorEh Operator);

// The parsed condition of one column.
struct TSTFilterExpressionEh {
  // The value type: an input the caller sets before parsing; the parser never
  // changes it.
  TSTOperandTypeEh ExpressionType = botNon;
  TSTFilterOperatorEh Operator1 = foNon;
  // Null, one value, or a one-dimensional variant array of values (from 0).
  Variant Operand1 = Variant::Null();
  // foNon, foAND or foOR.
  TSTFilterOperatorEh Relation = foNon;
  TSTFilterOperatorEh Operator2 = foNon;
  Variant Operand2 = Variant::Null();
};

// Operators and relation to foNon, operands to Null; ExpressionType stays.
void ClearSTFilterExpression(TSTFilterExpressionEh& FExpression);

// The values of an operand: the elements of a list, else the value itself.
std::vector<Variant> STFilterOperandValues(const Variant& Operand);
// A text as a quoted value of the filter language (and of SQL): in single
// quotes, every inner quote doubled.
String QuotedSTFilterValue(const String& S);

// The operator a text that starts with a bare value takes.
enum TSTFilterDefaultOperatorEh {
  fdoAuto,
  fdoEqual,
  fdoNotEqual,
  fdoGreaterThan,
  fdoLessThan,
  fdoGreaterOrEqual,
  fdoLessOrEqual,
  fdoLike,
  fdoNotLike,
  fdoIn,
  fdoNotIn,
  fdoBeginsWith,
  fdoDoesntBeginWith,
  fdoEndsWith,
  fdoDoesntEndWith,
  fdoContains,
  fdoDoesntContain
};
RTL_ENUM_INFO(TSTFilterDefaultOperatorEh, "fdoAuto", "fdoEqual", "fdoNotEqual", "fdoGreaterThan", "fdoLessThan",
              "fdoGreaterOrEqual", "fdoLessOrEqual", "fdoLike", "fdoNotLike", "fdoIn", "fdoNotIn", "fdoBeginsWith",
              "fdoDoesntBeginWith", "fdoEndsWith", "fdoDoesntEndWith", "fdoContains", "fdoDoesntContain")

// The operator of a default operator (foNon for fdoAuto, which chooses by
// the value type), and the LIKE wildcards "%" it puts around the value.
struct TSTDefaultOperatorEntryEh {
  TSTFilterOperatorEh Operator;
  bool LeadingWildcard;
  bool TrailingWildcard;
};
TSTDefaultOperatorEntryEh OperatorForDefaultOperators(TSTFilterDefaultOperatorEh DefaultOperator);

// A filter text that can't be read or whose operand can't be converted.
class ESTFilterError : public EConvertError {
 public:
  ESTFilterError(const String& Msg, int Position, const String& Operand = String())
      : EConvertError(Msg), FPosition(Position), FOperand(Operand) {}
  // 1-based character position in the trimmed filter text.
  int Position() const { return FPosition; }
  // The operand that could not be converted to a number or a date, as the
  // user wrote it (the default operator's wildcards left out); empty when
  // the text could not be read at all.
  String Operand() const { return FOperand; }
  String ClassName() const override { return QStringLiteral("ESTFilterError"); }
  Exception* Clone() const override { return new ESTFilterError(*this); }
  [[noreturn]] void Raise() const override { throw *this; }

 private:
  int FPosition;
  String FOperand;
};

// Fills FExpression from the filter text Exp. Returns True only when a second
// condition (Relation, Operator2, Operand2) was read. DefaultOperator decides
// the operator of a text that starts with a bare value. Raises ESTFilterError;
// FExpression changes only when the whole text was read and converted.
bool ParseSTFilterExpressionEh(const String& Exp, TSTFilterExpressionEh& FExpression,
                               TSTFilterDefaultOperatorEh DefaultOperator);
