#pragma once
// The standard controls' messages, raised with RaiseMsg (platform/rtl/RtlConsts.h):
//
//   RaiseMsg<EMenuError>(SMenuIndexError);
//
// A list of a control (items, panels, buttons, nodes) raises the rtl's
// ListIndexError for a bad index.

#include "platform/rtl/RtlConsts.h"

constexpr char SMenuIndexError[] = "Menu index out of range";
constexpr char SMenuReinserted[] = "Menu inserted twice";
constexpr char SMenuInsertedIntoItself[] = "Menu inserted into itself";
constexpr char SScrollBarRange[] = "Scroll bar property out of range";
constexpr char SNoDefaultPrinter[] = "There is no default printer currently selected";
// A date (or time) typed in part, one that does not exist (31 February),
// or one outside the dates a picker takes, as the user leaves the control
// (%1 the control's label, %2 the text; %3 and %4 the first and last date).
constexpr char SDateTimeIncomplete[] =
    "Поле «%1»: дата «%2» введена не полностью. Введите её целиком или очистите поле.";
constexpr char SDateTimeNotReal[] = "Поле «%1»: даты «%2» не существует. Исправьте её.";
constexpr char SDateTimeOutOfRange[] = "Поле «%1»: дата «%2» вне допустимых пределов (с %3 по %4).";
