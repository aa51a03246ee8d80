#include "platform/ado/SQLParams.h"

#include "platform/data/DBConsts.h"

namespace {

bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

}  // namespace

TParsedSQL ParseSQLParams(const String& sql) {
  TParsedSQL out;
  String& text = out.Text;
  text.reserve(sql.size());
  qsizetype i = 0, n = sql.size();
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
        int idx = -1;
        for (int k = 0; k < out.Names.size(); ++k)
          if (out.Names[k].compare(name, Qt::CaseInsensitive) == 0) idx = k;
        if (idx < 0) {
          idx = int(out.Names.size());
          out.Names << name;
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
  std::vector<Kept> kept;
  for (int i = 0; i < params.Count(); ++i)
    kept.push_back({params.Items(i)->Name(), params.Items(i)->DataType(), params.Items(i)->Value()});
  params.Clear();
  for (const String& name : parsed.Names) {
    TParam* p = params.Add(name);
    for (const Kept& k : kept) {
      if (k.Name.compare(name, Qt::CaseInsensitive) == 0) {
        p->SetDataType(k.Type);
        if (!k.Value.IsEmpty()) p->SetValue(k.Value);
        break;
      }
    }
  }
}

std::vector<TOdbcParam> ADOBindParameters(const TParameters& params, const TParsedSQL& parsed,
                                          const TComponent* owner) {
  std::vector<TOdbcParam> out;
  out.reserve(parsed.Occurrences.size());
  for (int idx : parsed.Occurrences) {
    const String& name = parsed.Names[idx];
    TParam* p = params.FindParam(name);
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
