#include "platform/ado/SQLParams.h"

#include "platform/data/DBConsts.h"

#include <QHash>

namespace {

bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// A name as it is looked up: each character in its folded case (the
// comparison that ignores case folds them so).
String FoldedName(const String& Name) {
  String r = Name;
  for (QChar& c : r) c = c.toCaseFolded();
  return r;
}

}  // namespace

// The longest statement read: the server takes no packet over 16 MB by
// default, so that a longer text could not be sent anyway.
constexpr qsizetype kMaxSQLLength = 16 << 20;
constexpr char SSQLTooLong[] = "SQL text is %1 characters long, more than the %2 allowed";

TParsedSQL ParseSQLParams(const String& sql) {
  if (sql.size() > kMaxSQLLength) RaiseMsg<EDatabaseError>(SSQLTooLong, sql.size(), kMaxSQLLength);
  TParsedSQL out;
  String& text = out.Text;
  text.reserve(sql.size());
  qsizetype i = 0, n = sql.size();
  // The index of each name, by its case-folded form.
  QHash<String, int> indexes;
  auto copyUntilLineEnd = [&] {
    while (i < n && sql[i] != QLatin1Char('\n') && sql[i] != QLatin1Char('\r')) text += sql[i++];
  };
  while (i < n) {
    QChar c = sql[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
      // A literal or quoted identifier; a doubled quote stays inside it. The
      // connection's session treats backslashes as ordinary characters.
      text += sql[i++];
      while (i < n) {
        QChar d = sql[i];
        text += d;
        ++i;
        if (d == c) {
          if (i < n && sql[i] == c) {
            text += sql[i++];
            continue;
          }
          break;
        }
      }
      continue;
    }
    if (c == QLatin1Char('#') || (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-') &&
                                  (i + 2 >= n || sql[i + 2].isSpace()))) {
      copyUntilLineEnd();
      continue;
    }
    if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
      qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
      end = end < 0 ? n : end + 2;
      text += sql.mid(i, end - i);
      i = end;
      continue;
    }
    if (c == QLatin1Char(':')) {
      if (i + 1 < n && sql[i + 1] == QLatin1Char(':')) {
        text += QLatin1Char(':');
        i += 2;
        continue;
      }
      String name;
      qsizetype j = i + 1;
      if (j < n && sql[j] == QLatin1Char('"')) {
        qsizetype end = sql.indexOf(QLatin1Char('"'), j + 1);
        if (end > j + 1) {
          name = sql.mid(j + 1, end - j - 1);
          j = end + 1;
        }
      } else {
        while (j < n && IsNameChar(sql[j])) ++j;
        name = sql.mid(i + 1, j - i - 1);
      }
      if (!name.isEmpty()) {
        const auto found = indexes.constFind(FoldedName(name));
        int idx = found == indexes.constEnd() ? -1 : found.value();
        if (idx < 0) {
          idx = int(out.Names.size());
          out.Names << name;
          indexes.insert(FoldedName(name), idx);
        }
        out.Occurrences.push_back(idx);
        text += QLatin1Char('?');
        i = j;
        continue;
      }
    }
    text += c;
    ++i;
  }
  return out;
}

// ---- values for the driver ------------------------------------------------------

TOdbcParam OdbcParamFromVariant(const Variant& v) {
  if (VarTypeIsInteger(v.VType())) return TOdbcParam::FromInt(v.AsInt64());
  switch (v.VType()) {
    case varEmpty:
    case varNull: return TOdbcParam::FromNull();
    case varBoolean: return TOdbcParam::FromBool(v.AsBoolean());
    case varSingle:
    case varDouble: return TOdbcParam::FromFloat(v.AsDouble());
    case varCurrency: return TOdbcParam::FromFloat(v.AsCurrency().ToDouble());
    case varDate: return TOdbcParam::FromDateTime(v.AsDateTime());
    // Bytes travel as an 8-bit text, one character per byte (blob fields).
    case varString: return TOdbcParam::FromBytes(v.AsBytes());
    default: return TOdbcParam::FromText(v.AsString());
  }
}

// ---- parameter lists ---------------------------------------------------------

void ADOUpdateParameters(TParameters& params, const String& sql) {
  TParsedSQL parsed = ParseSQLParams(sql);
  bool same = parsed.Names.size() == params.Count();
  for (int i = 0; same && i < params.Count(); ++i)
    same = params.Items(i)->Name().compare(parsed.Names[i], Qt::CaseInsensitive) == 0;
  if (same) return;
  struct Kept {
    String Name;
    TFieldType Type;
    Variant Value;
  };
  // The first parameter of each name keeps its type and value.
  QHash<String, Kept> kept;
  for (int i = 0; i < params.Count(); ++i) {
    const String key = FoldedName(params.Items(i)->Name());
    if (!kept.contains(key)) kept.insert(key, {params.Items(i)->Name(), params.Items(i)->DataType(), params.Items(i)->Value()});
  }
  params.Clear();
  for (const String& name : parsed.Names) {
    TParam* p = params.Add(name);
    const auto k = kept.constFind(FoldedName(name));
    if (k != kept.constEnd()) {
      p->SetDataType(k->Type);
      if (!k->Value.IsEmpty()) p->SetValue(k->Value);
    }
  }
}

std::vector<TOdbcParam> ADOBindParameters(const TParameters& params, const TParsedSQL& parsed,
                                          const TComponent* owner) {
  std::vector<TOdbcParam> out;
  out.reserve(parsed.Occurrences.size());
  // The parameter of each name (the first of the list, as FindParam finds
  // it), looked up once per name rather than once per marker.
  QHash<String, TParam*> byName;
  for (int i = params.Count() - 1; i >= 0; --i) byName.insert(FoldedName(params.Items(i)->Name()), params.Items(i));
  for (int idx : parsed.Occurrences) {
    const String& name = parsed.Names[idx];
    TParam* p = byName.value(FoldedName(name));
    if (!p) DatabaseErrorMsg(owner, SParameterNotFound, name);
    Variant v = p->Value();
    if (v.IsEmpty() || v.IsNull()) {
      out.push_back(TOdbcParam::FromNull());
      continue;
    }
    switch (p->DataType()) {
      case ftDate: out.push_back(TOdbcParam::FromDate(v.AsDateTime())); break;
      case ftDateTime:
      case ftTimeStamp: out.push_back(TOdbcParam::FromDateTime(v.AsDateTime())); break;
      case ftString:
      case ftWideString:
      case ftFixedChar:
      case ftFixedWideChar:
      case ftMemo:
      case ftWideMemo: out.push_back(TOdbcParam::FromText(v.AsString())); break;
      case ftBlob:
      case ftBytes:
      case ftVarBytes:
      case ftGraphic:
      case ftTypedBinary:
      case ftOraBlob: {
        // Bytes as one character per byte; a text beyond Latin-1 as UTF-8.
        const String s = v.AsString();
        const bool bytes = std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x100; });
        out.push_back(TOdbcParam::FromBytes(bytes ? s.toLatin1() : s.toUtf8()));
        break;
      }
      default: out.push_back(OdbcParamFromVariant(v)); break;
    }
  }
  return out;
}
