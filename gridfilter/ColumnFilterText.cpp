// The grid-free parts of a column's filter.

#include "gridfilter/ColumnFilterText.h"

#include "platform/data/DataSet.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Applies Map to the value, or to each element of a list.
Variant MapOperand(const Variant& v, const std::function<Variant(const Variant&)>& Map) {
  // A list comes back as an array even when it holds a single element, so callers that test
  // VarIsArray see the same shape as before.
  if (!VarIsArray(v)) return Map(v);
  std::vector<Variant> out;
  for (const Variant& x : STFilterOperandValues(v)) out.push_back(Map(x));
  return VarArrayOf(out);
}

// This rests on the declaration order of the enum: an operator declared between foEqual and
// foNotIn counts as a comparison, and RecodeKeyList then recodes its operand.
bool IsComparison(TSTFilterOperatorEh O) { return O >= foEqual && O <= foNotIn; }

String OneCondition(TSTFilterOperatorEh O, const Variant& v) {
  switch (O) {
    // The two Null tests ignore v, so their operand may hold anything.
    case foNull: return QStringLiteral("=Null");
    case foNotNull: return QStringLiteral("<>Null");
    case foIn:
    case foNotIn: {
      QStringList items;
      for (const Variant& x : STFilterOperandValues(v)) items << VarValueAsText(x);
      return STFilterOperatorsStrMapEh(O) + QStringLiteral(" (") + items.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    default: return STFilterOperatorsStrMapEh(O) + QLatin1Char(' ') + VarValueAsText(v);
  }
}

// Whether the filter language reads S, written as it is after the operator,
// back as this one value.
bool ReadsBackAsItself(const String& S, TSTFilterOperatorEh Operator) {
  // The test is a round trip through the parser. Operators other than the two list ones are all
  // tried as "=", since what matters is how the operand is read. Under foIn the text a,b comes
  // back as two values and fails, while Nova comes back unchanged and passes.
  const bool list = Operator == foIn || Operator == foNotIn;
  TSTFilterExpressionEh e;
  e.ExpressionType = botString;
  try {
    const bool second = ParseSTFilterExpressionEh(
        list ? QStringLiteral("in (") + S + QLatin1Char(')') : QStringLiteral("= ") + S, e, fdoAuto);
    // The final comparison with S catches text that parses without an error but comes back
    // altered, such as one that lost a blank at its end.
    return !second && e.Operator1 == (list ? foIn : foEqual) && !VarIsArray(e.Operand1) && e.Operand1.IsText() &&
           e.Operand1.AsString() == S;
  } catch (const ESTFilterError&) {
    // A text the parser rejects isn't an error here; it just means that the operand needs quotes.
    return false;
  }
}

}  // namespace

TSTOperandTypeEh STFldTypeMapEh(TFieldType DataType) {
  // Integer types are settled by the helper, so the switch lists just the other numeric types.
  if (IsIntegerFieldType(DataType)) return botNumber;
  switch (DataType) {
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
    case ftExtended: return botNumber;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp: return botDateTime;
    case ftBoolean: return botBoolean;
    case ftString:
    case ftMemo:
    case ftGraphic:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftCursor:
    case ftFixedChar:
    case ftWideString:
    case ftADT:
    case ftArray:
    case ftOraBlob:
    case ftOraClob:
    case ftVariant:
    case ftGuid:
    case ftFixedWideChar:
    case ftWideMemo:
    case ftOraInterval: return botString;
    // With botNon as the expression type, both STFilterExpressionText and GetExpressionAsString
    // return an empty text, so such a column contributes no condition.
    default: return botNon;
  }
}

String VarValueAsText(const Variant& Value) {
  // Null has to be handled before the kinds, or it would end up as quoted text. Integer kinds
  // match none of the tests below and are written in quotes, as '5'.
  if (Value.IsNull()) return QStringLiteral("Null");
  const TVarType k = Value.Kind();
  if (k == varSingle || k == varDouble || k == varCurrency) return VarToStr(Value);
  if (k == varDate) return DateToStr(Value.AsDateTime());
  return QuotedSTFilterValue(VarToStr(Value));
}

String STFilterExpressionText(const TSTFilterExpressionEh& E, bool HasListSource) {
  if (E.ExpressionType == botNon || E.Operator1 == foNon) return String();
  // For a list source the text is the bare values without an operator, and a second condition
  // isn't written.
  if (HasListSource) {
    if (!VarIsArray(E.Operand1)) return VarToStr(E.Operand1);
    QStringList items;
    for (const Variant& x : STFilterOperandValues(E.Operand1)) items << QuotedSTFilterValue(VarToStr(x));
    return items.join(QLatin1Char(','));
  }
  String s = OneCondition(E.Operator1, E.Operand1);
  if (E.Relation != foNon)
    s += QLatin1Char(' ') + STFilterOperatorsStrMapEh(E.Relation) + QLatin1Char(' ') +
         OneCondition(E.Operator2, E.Operand2);
  return s;
}

String OperandVarToStr(const String& S, TSTFilterOperatorEh Operator) {
  return ReadsBackAsItself(S, Operator) ? S : QuotedSTFilterValue(S);
}

String FilterTextFromCheckedValues(const QStringList& Items, const std::vector<bool>& Checked,
                                   TSTOperandTypeEh OperandType) {
  // In these column types an empty text can't be a value, so it stands for Null. With "" and "5"
  // checked in a number column the result is in (Null,'5'); in a string column the empty text
  // stays a quoted empty string.
  const bool nullForEmpty = OperandType == botNumber || OperandType == botDateTime || OperandType == botBoolean;
  QStringList texts;
  // The loop ends with the shorter of the two lists, so items without a flag count as unchecked.
  for (int i = 0; i < Items.size() && size_t(i) < Checked.size(); ++i) {
    if (!Checked[size_t(i)]) continue;
    if (Items[i].isEmpty() && nullForEmpty)
      texts << QStringLiteral("Null");
    else
      texts << QuotedSTFilterValue(Items[i]);
  }
  if (texts.isEmpty()) return String();
  if (texts.size() == 1) return QLatin1Char('=') + texts.front();
  return QStringLiteral("in (") + texts.join(QLatin1Char(',')) + QLatin1Char(')');
}

std::vector<Variant> CheckedValuesOfFilter(const TSTFilterExpressionEh& E) {
  std::vector<Variant> values;
  // The second operand is taken just for an OR with foEqual: "= 1 OR = 2" checks 1 and 2.
  // Operators other than the three below check nothing, because they name no separate values.
  const bool orEqual = E.Relation == foOR && E.Operator2 == foEqual;
  switch (E.Operator1) {
    case foIn: values = STFilterOperandValues(E.Operand1); break;
    case foEqual: values.push_back(E.Operand1); break;
    case foNull: values.push_back(Variant::Null()); break;
    default: return values;
  }
  if (E.Operator1 != foIn && orEqual) values.push_back(E.Operand2);
  return values;
}

void RecodeKeyList(TSTFilterExpressionEh& E, const QStringList& PickList, const QStringList& KeyList,
                   bool DisplayToData) {
  if (PickList.isEmpty() || KeyList.isEmpty()) return;
  const QStringList& from = DisplayToData ? PickList : KeyList;
  const QStringList& to = DisplayToData ? KeyList : PickList;
  auto recode = [&](const Variant& v) -> Variant {
    // Values are matched by their text, and the first match wins among duplicates. With the pick
    // list Yes, No and the key list 1, 0, converting No to data finds index 1 and gives the text
    // 0. A value that isn't found, or whose index lies beyond the end of the other list, stays as
    // it is.
    const int i = int(from.indexOf(VarToStr(v)));
    return i >= 0 && i < to.size() ? Variant(to[i]) : v;
  };
  if (IsComparison(E.Operator1)) E.Operand1 = MapOperand(E.Operand1, recode);
  if (IsComparison(E.Operator2)) E.Operand2 = MapOperand(E.Operand2, recode);
}

void LookupFilterKeys(TSTFilterExpressionEh& E, TDataSet* ListDataSet, const String& ListField,
                      const String& KeyField) {
  if (!ListDataSet || !ListDataSet->Active()) return;
  // A name typed with blanks around it (a blank after a list's comma
  // belongs to the next value) is looked up without them when it is not
  // found as typed.
  auto key = [&](const Variant& v) {
    const Variant k = ListDataSet->Lookup(ListField, v, KeyField);
    // The second lookup runs just for text that trimming would change, so a value without outer
    // blanks costs one lookup. " Nova" is tried as typed first, then as "Nova".
    if (!k.IsNull() || !v.IsText() || v.AsString().trimmed() == v.AsString()) return k;
    return ListDataSet->Lookup(ListField, v.AsString().trimmed(), KeyField);
  };
  if (E.Operator1 != foNon) E.Operand1 = MapOperand(E.Operand1, key);
  if (E.Operator2 != foNon) E.Operand2 = MapOperand(E.Operand2, key);
}
