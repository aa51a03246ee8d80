#include "platform/ado/ConnectionString.h"

#include "platform/ado/ADOConsts.h"
#include "platform/ado/OleException.h"

#include <QRegularExpression>

namespace {

bool IsBlank(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// V with every C doubled, in one pass (replacing each in place moves the
// rest of the text once per thousand of them).
String Doubled(const String& v, QChar c) {
  const qsizetype count = v.count(c);
  if (count == 0) return v;
  String s;
  s.reserve(v.size() + count);
  qsizetype from = 0;
  for (qsizetype at = v.indexOf(c); at >= 0; at = v.indexOf(c, at + 1)) {
    s.append(QStringView(v).mid(from, at + 1 - from));
    s.append(c);
    from = at + 1;
  }
  s.append(QStringView(v).mid(from));
  return s;
}

// A value as it must be written: as it is when it holds none of the
// characters with a meaning in the string and no blanks at its ends, else
// between Open and Close with Close doubled inside.
String QuotedValue(const String& v, const char* meaningful, QChar open, QChar close) {
  bool plain = v.isEmpty() || (!IsBlank(v.front()) && !IsBlank(v.back()));
  for (const char* c = meaningful; plain && *c; ++c) plain = !v.contains(QLatin1Char(*c));
  if (plain) return v;
  return open + Doubled(v, close) + close;
}

// An ODBC value: braced when it holds a ";" or a brace.
String OdbcValue(const String& v) { return QuotedValue(v, ";{}", QLatin1Char('{'), QLatin1Char('}')); }

// An ADO value: double-quoted when it holds a ";" or a quote.
String AdoValue(const String& v) { return QuotedValue(v, ";\"'", QLatin1Char('"'), QLatin1Char('"')); }

}  // namespace

namespace {

// The two dialects differ only in how a value may be quoted: ADO takes "..."
// or '...', trims plain values and refuses an unterminated quote; ODBC takes
// {...}, keeps plain values as they are and reads an open brace to the end.
// In both a doubled closing character stands for itself.
struct TConnectionStringDialect {
  bool Ado;
  bool Opens(QChar c) const { return Ado ? (c == QLatin1Char('"') || c == QLatin1Char('\'')) : c == QLatin1Char('{'); }
  QChar Closer(QChar open) const { return Ado ? open : QLatin1Char('}'); }
};

// The longest connection string read (a driver takes a few hundred
// characters); a longer one is refused before its items are copied out.
constexpr qsizetype kMaxConnectionStringLength = 1 << 20;
constexpr char SConnectionStringTooLong[] = "Connection string is %1 characters long, more than the %2 allowed";
constexpr char SConnectionSettingsTooLong[] =
    "The database settings make a connection string of more than %1 characters, more than the %2 allowed";

std::vector<TConnectionStringItem> ParseConnectionString(const String& s, TConnectionStringDialect d) {
  if (s.size() > kMaxConnectionStringLength)
    RaiseMsg<EOleException>(SConnectionStringTooLong, s.size(), kMaxConnectionStringLength);
  std::vector<TConnectionStringItem> items;
  qsizetype i = 0, n = s.size();
  // The next '=' and ';' at or after i, each looked up again only once i
  // has passed it (-1: there is none): the text is read once, however many
  // items it has.
  qsizetype nextEq = -2, nextSemi = -2;
  auto next = [&](qsizetype& cached, char c) {
    if (cached != -1 && cached < i) cached = s.indexOf(QLatin1Char(c), i);
    return cached;
  };
  while (i < n) {
    while (i < n && (IsBlank(s[i]) || s[i] == QLatin1Char(';'))) ++i;
    if (i >= n) break;
    qsizetype eq = next(nextEq, '=');
    qsizetype semi = next(nextSemi, ';');
    if (eq < 0 || (semi >= 0 && semi < eq)) {
      // A key without a value.
      qsizetype end = semi < 0 ? n : semi;
      items.emplace_back(s.mid(i, end - i).trimmed(), String());
      i = end;
      continue;
    }
    String key = s.mid(i, eq - i).trimmed();
    i = eq + 1;
    if (d.Ado)
      while (i < n && IsBlank(s[i])) ++i;
    String value;
    if (i < n && d.Opens(s[i])) {
      const QChar closer = d.Closer(s[i++]);
      bool closed = false;
      while (i < n) {
        if (s[i] == closer) {
          if (i + 1 < n && s[i + 1] == closer) {
            value += closer;
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        value += s[i++];
      }
      if (!closed && d.Ado) RaiseMsg<EOleException>(SInvalidConnectionString, key);
      while (i < n && s[i] != QLatin1Char(';')) ++i;
    } else {
      qsizetype end = next(nextSemi, ';');
      if (end < 0) end = n;
      value = s.mid(i, end - i);
      if (d.Ado) value = value.trimmed();
      i = end;
    }
    items.emplace_back(key, value);
  }
  return items;
}

}  // namespace

std::vector<TConnectionStringItem> ParseADOConnectionString(const String& s) {
  return ParseConnectionString(s, {true});
}

std::vector<TConnectionStringItem> ParseODBCConnectionString(const String& s) {
  return ParseConnectionString(s, {false});
}

String BuildODBCConnectionString(const std::vector<TConnectionStringItem>& items) {
  String out;
  for (const auto& [k, v] : items) out += k + QLatin1Char('=') + OdbcValue(v) + QLatin1Char(';');
  return out;
}

String ConnectionStringValue(const std::vector<TConnectionStringItem>& items, const String& key, bool* found) {
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (it->first.compare(key, Qt::CaseInsensitive) == 0) {
      if (found) *found = true;
      return it->second;
    }
  }
  if (found) *found = false;
  return String();
}

String ODBCConnectionString(const String& adoConnectionString) {
  auto ado = ParseADOConnectionString(adoConnectionString);
  bool hasExt = false, hasUser = false, hasPwd = false, hasCatalog = false, hasSource = false;
  String odbc = ConnectionStringValue(ado, QStringLiteral("Extended Properties"), &hasExt);
  String user = ConnectionStringValue(ado, QStringLiteral("User ID"), &hasUser);
  String pwd = ConnectionStringValue(ado, QStringLiteral("Password"), &hasPwd);
  String catalog = ConnectionStringValue(ado, QStringLiteral("Initial Catalog"), &hasCatalog);
  String source = ConnectionStringValue(ado, QStringLiteral("Data Source"), &hasSource);
  auto items = ParseODBCConnectionString(odbc);
  auto has = [&](std::initializer_list<const char*> keys) {
    for (const char* k : keys) {
      bool f = false;
      ConnectionStringValue(items, QString::fromLatin1(k), &f);
      if (f) return true;
    }
    return false;
  };
  String out = odbc.trimmed();
  auto add = [&](const char* key, const String& value) {
    if (!out.isEmpty() && !out.endsWith(QLatin1Char(';'))) out += QLatin1Char(';');
    out += QString::fromLatin1(key) + QLatin1Char('=') + OdbcValue(value) + QLatin1Char(';');
  };
  if (hasSource && !has({"DSN", "DRIVER", "FILEDSN"})) add("DSN", source);
  if (hasUser && !has({"UID", "USER"})) add("UID", user);
  if (hasPwd && !has({"PWD", "PASSWORD"})) add("PWD", pwd);
  if (hasCatalog && !catalog.isEmpty() && !has({"DATABASE", "DB"})) add("DATABASE", catalog);
  return out;
}

String ADOConnectionString(const TMySQLSettings& s) {
  // The user, password and database are written twice: settings too long
  // for any string to hold are refused before it is built.
  const qsizetype settings = 2 * (s.User.size() + s.Password.size() + s.DB.size()) + s.Host.size() + s.Driver.size();
  if (settings > kMaxConnectionStringLength)
    RaiseMsg<EOleException>(SConnectionSettingsTooLong, settings, kMaxConnectionStringLength);
  String ext = QStringLiteral("DRIVER=") + OdbcValue(s.Driver) + QStringLiteral(";UID=") + OdbcValue(s.User) +
               QStringLiteral(";PWD=") + OdbcValue(s.Password) + QStringLiteral(";SERVER=") + OdbcValue(s.Host) +
               QStringLiteral(";DATABASE=") + OdbcValue(s.DB) + QStringLiteral(";PORT=") + String::number(s.Port) +
               QStringLiteral(";COLUMN_SIZE_S32=1;");
  ext = Doubled(ext, QLatin1Char('"'));
  return QStringLiteral("Provider=MSDASQL.1;Password=") + AdoValue(s.Password) +
         QStringLiteral(";Persist Security Info=True;User ID=") + AdoValue(s.User) +
         QStringLiteral(";Extended Properties=\"") + ext + QStringLiteral("\";Initial Catalog=") + AdoValue(s.DB);
}

String MaskConnectionPasswords(const String& text) {
  // A key, then a value braced ({..}} ..}), quoted ("..""..", '..''..') or
  // plain up to the item's end (";", a closing quote of an outer value, the
  // line's end). An unterminated quote or brace runs to the end of the text.
  static const QRegularExpression password(
      QStringLiteral(
          R"((\b(?:PWD|Password)\s*=\s*)(\{(?:[^}]|\}\})*(?:\}|$)|"(?:[^"]|"")*(?:"|$)|'(?:[^']|'')*(?:'|$)|(?:""|''|[^;"'\r\n])*))"),
      QRegularExpression::CaseInsensitiveOption);
  String out = text;
  out.replace(password, QStringLiteral("\\1***"));
  return out;
}
