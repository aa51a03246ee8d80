#include "platform/ado/SQLParams.h"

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
    if (c == QLatin1Char('#') ||
        (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-') &&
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
