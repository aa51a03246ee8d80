#pragma once
// Messages of the grid tools: the filter texts of the grid's filter row and
// the errors of the dataset features, raised with RaiseMsg
// (platform/rtl/RtlConsts.h):
//
//   RaiseMsg<Exception>(SNotSQLBasedDataSet, DataSet->ClassName());
//
// The filter messages are followed directly by the whole filter text (%1).

#include "platform/rtl/RtlConsts.h"

// ---- reading a filter text ------------------------------------------------------
constexpr char SSTFilterMissingQuote[] = "Отсутствует кавычка: %1";
constexpr char SSTFilterMissingBracket[] = "'(' пропущена: %1";
constexpr char SSTFilterInvalidExpression[] = "Ошибка в выражении: %1";
constexpr char SSTFilterMissingBeforeNull[] = "Пропущено выражение перед Null: %1";
constexpr char SSTFilterMissingAfterOperator[] = "Пропущено выражение после оператора: %1";
constexpr char SSTFilterWrongExpression[] = "Неверное выражение: %1";
constexpr char SSTFilterMissingRelation[] = "Пропущен AND или OR: %1";

// ---- writing a filter into an SQL text -------------------------------------------
// A value of a condition holds a line break (which the line-wise rewrite of
// the SQL text cannot carry) or a NUL character (which ends the statement
// text for the driver).
constexpr char SSTFilterInvalidChar[] = "Значение фильтра не может содержать перевод строки или символ с кодом 0: %1";

// ---- dataset features ----------------------------------------------------------------
constexpr char SNotSQLBasedDataSet[] = "%1 is not SQL based dataset";
constexpr char SSQLFeaturesLocalSort[] = "TSQLDatasetFeaturesEh can not sort data in dataset \"%1\" in local mode";
