#pragma once
// TSortOrderEh: ascending or descending, the order of a grid's sort markers
// and of a group level's groups.

#include "platform/rtl/TypInfo.h"

enum TSortOrderEh { soAscEh, soDescEh };
RTL_ENUM_INFO(TSortOrderEh, "soAscEh", "soDescEh")
