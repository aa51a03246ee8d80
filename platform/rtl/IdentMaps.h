#pragma once
// Tables of named values (colours, cursors, character sets, ...): the name
// of a value and the value of a name (any case), and every name in the
// table's order.
//
//   constexpr TIdentMapEntry kCursorNames[] = {{crDefault, "crDefault"}, ...};
//   String ident;
//   IntToIdent(crHandPoint, ident, kCursorNames);   // "crHandPoint"

#include "platform/rtl/Types.h"

#include <functional>
#include <span>

struct TIdentMapEntry {
  int Value;
  const char* Name;
};

// False when no entry has the value (Ident unchanged).
bool IntToIdent(int Int, String& Ident, std::span<const TIdentMapEntry> Map);
// False when no entry has the name (Int unchanged).
bool IdentToInt(const String& Ident, int& Int, std::span<const TIdentMapEntry> Map);
void GetIdentValues(std::span<const TIdentMapEntry> Map, const std::function<void(const String&)>& Proc);
