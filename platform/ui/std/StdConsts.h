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
