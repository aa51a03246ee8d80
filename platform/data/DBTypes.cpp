#include "platform/data/DBTypes.h"

#include "platform/rtl/Classes.h"

namespace {
const char* const kTypeNames[] = {
    "ftUnknown", "ftString", "ftSmallint", "ftInteger", "ftWord",
    "ftBoolean", "ftFloat", "ftCurrency", "ftBCD", "ftDate",
    "ftTime", "ftDateTime", "ftBytes", "ftVarBytes", "ftAutoInc",
    "ftBlob", "ftMemo", "ftGraphic", "ftFmtMemo", "ftParadoxOle",
    "ftDBaseOle", "ftTypedBinary", "ftCursor", "ftFixedChar", "ftWideString",
    "ftLargeint", "ftADT", "ftArray", "ftReference", "ftDataSet",
    "ftOraBlob", "ftOraClob", "ftVariant", "ftInterface", "ftIDispatch",
    "ftGuid", "ftTimeStamp", "ftFMTBcd", "ftFixedWideChar", "ftWideMemo",
    "ftOraTimeStamp", "ftOraInterval", "ftLongWord", "ftShortint", "ftByte",
    "ftExtended", "ftConnection", "ftParams", "ftStream", "ftTimeStampOffset",
    "ftObject", "ftSingle"};
}  // namespace

String FieldTypeName(TFieldType t) {
  const int i = int(t);
  if (i < 0 || i >= int(sizeof(kTypeNames) / sizeof(kTypeNames[0]))) return String();
  return QString::fromLatin1(kTypeNames[i]);
}

bool IsBlobFieldType(TFieldType t) {
  return (t >= ftBlob && t <= ftTypedBinary) || t == ftOraBlob || t == ftOraClob ||
         t == ftWideMemo;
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
