/*
 * Classifies field types, raises database errors and splits field-name lists. SplitFieldNames
 * calls ExtractFieldName repeatedly, and the 1-based position it advances is the only state
 * carried between calls.
 */
#include "platform/data/DBTypes.h"

#include "platform/rtl/Classes.h"

String FieldTypeName(TFieldType t) { return GetEnumName(RtlEnumInfo<TFieldType>::Get(), int(t)); }

bool IsBlobFieldType(TFieldType t) {
  // A range test on ordinals, so it depends on the order of TFieldType.
  return (t >= ftBlob && t <= ftTypedBinary) || t == ftOraBlob || t == ftOraClob || t == ftWideMemo;
}

bool IsIntegerFieldType(TFieldType t) {
  switch (t) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    case ftLongWord:
    case ftShortint:
    case ftByte: return true;
    default: return false;
  }
}

void DatabaseError(const String& message, const TComponent* component) {
  if (component && !component->Name().isEmpty())
    throw EDatabaseError(component->Name() + QStringLiteral(": ") + message);
  throw EDatabaseError(message);
}

String ExtractFieldName(const String& fields, int& pos) {
  int i = pos;
  while (i <= fields.size() && fields[i - 1] != QLatin1Char(';')) ++i;
  String result = fields.mid(pos - 1, i - pos).trimmed();
  // Steps past the separator so the next call starts on a name: for "a;b" pos goes 1, 3, 4, and 4
  // exceeds the size, which ends the split.
  if (i <= fields.size() && fields[i - 1] == QLatin1Char(';')) ++i;
  pos = i;
  return result;
}

QStringList SplitFieldNames(const String& fields) {
  QStringList list;
  int pos = 1;
  while (pos <= fields.size()) {
    String name = ExtractFieldName(fields, pos);
    if (!name.isEmpty()) list << name;
  }
  return list;
}
