/*
 * Searches a table of named values from front to back in both directions, so that where a value or
 * a name occurs twice, the earlier entry wins.
 */
#include "platform/rtl/IdentMaps.h"

bool IntToIdent(int Int, String& Ident, std::span<const TIdentMapEntry> Map) {
  for (const TIdentMapEntry& e : Map)
    if (e.Value == Int) {
      Ident = QString::fromLatin1(e.Name);
      return true;
    }
  return false;
}

// Ident is compared whole and untrimmed, so surrounding blanks prevent a match.
bool IdentToInt(const String& Ident, int& Int, std::span<const TIdentMapEntry> Map) {
  for (const TIdentMapEntry& e : Map)
    if (Ident.compare(QLatin1String(e.Name), Qt::CaseInsensitive) == 0) {
      Int = e.Value;
      return true;
    }
  return false;
}

void GetIdentValues(std::span<const TIdentMapEntry> Map, const std::function<void(const String&)>& Proc) {
  for (const TIdentMapEntry& e : Map) Proc(QString::fromLatin1(e.Name));
}
