#pragma once
// The parts of a grid column's filter that need no grid: the operand type of
// a field type, the filter text of a parsed condition, the quoting of an
// operand for a filter text, the text made of the checked values of the
// column's value list and the values a condition checks there, the
// conversion between pick-list and key-list values, and display values
// turned into the key values of a lookup list.
//
//   TSTFilterExpressionEh e;
//   e.ExpressionType = STFldTypeMapEh(Field->DataType());
//   ParseSTFilterExpressionEh(Text, e, DefaultOperator);      // STFilterExpression.h
//   LookupFilterKeys(e, Brands, "name", "id");                // "Nova" -> 7
//   STFilterExpressionText(e, false);                          // "= 'Nova'"

#include "gridfilter/STFilterExpression.h"
#include "platform/data/DBTypes.h"

#include <QStringList>

#include <vector>

class TDataSet;

// The operand type of a field type: numbers, dates and times, Boolean,
// string-like types; botNon for the rest (bytes, BLOBs, references, ...).
TSTOperandTypeEh STFldTypeMapEh(TFieldType DataType);

// A value as the filter text writes it: a float in its locale form, a date
// in the locale's short date form (no time), Null as Null, anything else in
// single quotes with inner quotes doubled.
String VarValueAsText(const Variant& Value);

// The filter text of a condition: "> 5 AND < 10", "=Null", "In (1,2)"; empty
// without a value type or a first operator. With a list source, the first
// operand alone as a comma text ('a','b'; one value without quotes).
String STFilterExpressionText(const TSTFilterExpressionEh& E, bool HasListSource);

// An operand for a filter text: quoted (inner quotes doubled) when the
// filter language would not read it back as this one value: a comma under
// IN or NOT IN, a blank or quote at its start, a blank at its end, "AND" or
// "OR" (alone or as its last word), or anything else that would end or split
// it (brackets, an operator after a blank).
String OperandVarToStr(const String& S, TSTFilterOperatorEh Operator);

// The filter text of the checked values of a column's value list (the data
// items' texts and their check flags): "='Nova'" for one, "in ('A','B')" for
// several, "" for none; an empty text is Null in a number, date-time or
// Boolean column.
String FilterTextFromCheckedValues(const QStringList& Items, const std::vector<bool>& Checked,
                                   TSTOperandTypeEh OperandType);

// The values a condition checks in the value list: the list or value of
// foIn; the operand of foEqual (Null for foNull), with the second operand of
// an OR with foEqual.
std::vector<Variant> CheckedValuesOfFilter(const TSTFilterExpressionEh& E);

// Replaces the operand values of the comparisons found in one list by the
// entry at the same index of the other: pick list to key list with
// DisplayToData, else back. Does nothing unless both lists have entries.
void RecodeKeyList(TSTFilterExpressionEh& E, const QStringList& PickList, const QStringList& KeyList,
                   bool DisplayToData);

// Turns the operands typed as display texts into key values: the KeyField
// of the ListDataSet record whose ListField equals the value (or, failing
// that, the value without blanks around it), Null when none. Nothing
// happens while the list dataset is closed.
void LookupFilterKeys(TSTFilterExpressionEh& E, TDataSet* ListDataSet, const String& ListField, const String& KeyField);
