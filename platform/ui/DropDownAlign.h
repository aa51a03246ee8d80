#pragma once
// TDropDownAlign: how a drop-down window lines up with the control that
// drops it down: its left edges together, its right edges together, or
// centred under it. Drop-down lists, forms and calendars share it.

#include "platform/rtl/TypInfo.h"

enum TDropDownAlign { daLeft, daRight, daCenter };
RTL_ENUM_INFO(TDropDownAlign, "daLeft", "daRight", "daCenter")
