#pragma once
// The filter language's messages, raised with RaiseMsg (platform/rtl/RtlConsts.h).

#include "platform/rtl/RtlConsts.h"

// ---- reading a filter text of the filter row -----------------------------------
// Each text is followed directly by the whole filter text (%1).
constexpr char SSTFilterMissingQuote[] = "Отсутствует кавычка: %1";
constexpr char SSTFilterMissingBracket[] = "'(' пропущена: %1";
constexpr char SSTFilterInvalidExpression[] = "Ошибка в выражении: %1";
constexpr char SSTFilterMissingBeforeNull[] = "Пропущено выражение перед Null: %1";
constexpr char SSTFilterMissingAfterOperator[] = "Пропущено выражение после оператора: %1";
constexpr char SSTFilterWrongExpression[] = "Неверное выражение: %1";
constexpr char SSTFilterMissingRelation[] = "Пропущен AND или OR: %1";
// The longest filter text read, in characters (after trimming); a longer one
// raises ESTFilterError with SSTFilterTextTooLong: its length (%1) and the
// limit (%2), not the text.
constexpr int kMaxSTFilterTextLength = 4 << 20;
constexpr char SSTFilterTextTooLong[] = "Текст фильтра слишком длинный: %1 символов, допустимо не более %2";
// The most values a list ("in (1, 2, 3)") holds: one more raises
// ESTFilterError with SSTFilterTooManyValues (the limit, %1) at the comma
// before it. Every value of a list is compared with every record filtered.
constexpr int kMaxSTFilterListValues = 65536;
constexpr char SSTFilterTooManyValues[] = "Слишком много значений в списке: допустимо не более %1";

// ---- writing a filter into an SQL text -------------------------------------------
// A value of a condition holds a line break (which the line-wise rewrite of
// the SQL text cannot carry) or a NUL character (which ends the statement
// text for the driver).
constexpr char SSTFilterInvalidChar[] = "Значение фильтра не может содержать перевод строки или символ с кодом 0: %1";
