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

String DBFmt(const char* pattern, const String& a1, const String& a2, const String& a3,
             const String& a4) {
  String s = QString::fromUtf8(pattern);
  // Replace %1..%4 in one pass so that arguments holding "%2" stay intact.
  String out;
  out.reserve(s.size() + a1.size() + a2.size());
  const String* args[] = {&a1, &a2, &a3, &a4};
  for (int i = 0; i < s.size(); ++i) {
    if (s[i] == QLatin1Char('%') && i + 1 < s.size() && s[i + 1] >= QLatin1Char('1') &&
        s[i + 1] <= QLatin1Char('4')) {
      out += *args[s[i + 1].unicode() - '1'];
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

void DatabaseErrorFmt(const char* pattern, const String& a1, const TComponent* component) {
  DatabaseError(DBFmt(pattern, a1), component);
}

void DatabaseErrorFmt(const char* pattern, const String& a1, const String& a2,
                      const TComponent* component) {
  DatabaseError(DBFmt(pattern, a1, a2), component);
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
