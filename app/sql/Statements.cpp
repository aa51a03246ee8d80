// The program's statements: the resource ":/sql/statements.sql" read once,
// on first use.

#include "app/sql/Statements.h"

#include <QFile>
#include <QRegularExpression>


namespace {

// Reads the named SQL texts from the built-in resource and fills their slots. ParseStatements
// splits the text, Statements() keeps the result for the life of the program, and StatementLines
// looks a name up in it; the functions that fill slots start from StatementText. Identifiers are
// checked by IsIdentifier, and ids are written from ints. A fault in the text, a name or a slot is
// raised as EStatementError.
const QLatin1String kNameLine("-- name:");

using TStatements = std::vector<std::pair<String, QStringList>>;

const TStatements& Statements() {
  // A local static is filled on the first call. If the lambda throws, it stays unfilled and the
  // next call tries again.
  static const TStatements statements = [] {
    QFile file(QStringLiteral(":/sql/statements.sql"));
    if (!file.open(QIODevice::ReadOnly))
      throw EStatementError(QStringLiteral("The program's statements are missing (:/sql/statements.sql)"));
    return ParseStatements(QString::fromUtf8(file.readAll()));
  }();
  return statements;
}

// Used for statement names as well as table and column names. A digit cannot come first, and an
// empty string does not match.
bool IsIdentifier(const QString& Name) {
  static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  return identifier.match(Name).hasMatch();
}

}  // namespace

std::vector<std::pair<String, QStringList>> ParseStatements(const String& Text) {
  std::vector<std::pair<String, QStringList>> out;
  // Closes the statement read last: blank lines at its end go, those inside it stay, since callers
  // may count lines. Before the first name there is nothing to close.
  auto finish = [&out] {
    if (out.empty()) return;
    QStringList& lines = out.back().second;
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
    if (lines.isEmpty()) throw EStatementError(QStringLiteral("The statement %1 is empty").arg(out.back().first));
  };
  for (QString line : Text.split(QLatin1Char('\n'))) {
    // Text with CR LF line ends gives the same lines as text with LF alone.
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    // Tested before the plain "--" below, which would otherwise swallow the name lines as
    // comments.
    if (line.startsWith(kNameLine)) {
      finish();
      const String name = line.mid(kNameLine.size()).trimmed();
      if (!IsIdentifier(name)) throw EStatementError(QStringLiteral("A statement name is not a name: \"%1\"").arg(name));
      for (const auto& [known, lines] : out)
        if (known == name) throw EStatementError(QStringLiteral("The statement %1 is named twice").arg(name));
      out.emplace_back(name, QStringList());
    } else if (line.startsWith(QLatin1String("--"))) {
      // Dropped even inside a statement, so such a line does not count in the line numbers of
      // StatementLines. An indented "--" is not caught here and stays in the SQL.
      continue;  // a comment on the statements
    } else if (!out.empty()) {
      out.back().second << line;
    } else if (!line.trimmed().isEmpty()) {
      throw EStatementError(QStringLiteral("Text before the first statement's name: \"%1\"").arg(line));
    }
  }
  // The last statement has no name line after it to close it.
  finish();
  return out;
}

QStringList StatementLines(const char* Name) {
  for (const auto& [name, lines] : Statements())
    if (name == QLatin1String(Name)) return lines;
  throw EStatementError(QStringLiteral("The program has no statement %1").arg(QLatin1String(Name)));
}

String StatementText(const char* Name) { return StatementLines(Name).join(QLatin1Char('\n')); }

QStringList StatementNames() {
  QStringList names;
  for (const auto& [name, lines] : Statements()) names << name;
  return names;
}

namespace {

// Fills the slots in the order given, each wherever it occurs. With {"table", "works"}, "{table}"
// becomes "works"; a slot the text does not hold is an error, so a misspelt one does not pass
// unnoticed.
String FillIdentifiers(const char* Name, String sql,
                       std::initializer_list<std::pair<const char*, const char*>> Identifiers) {
  for (const auto& [slot, identifier] : Identifiers) {
    const String value = QString::fromUtf8(identifier);
    if (!IsIdentifier(value)) throw EStatementError(QStringLiteral("Not a table or column name: \"%1\"").arg(value));
    const String marker = QLatin1Char('{') + QLatin1String(slot) + QLatin1Char('}');
    if (!sql.contains(marker))
      throw EStatementError(QStringLiteral("The statement %1 has no slot %2").arg(QLatin1String(Name), marker));
    sql.replace(marker, value);
  }
  // Looks for anything still shaped like a slot once all the given ones are filled, so that no
  // half-filled statement reaches the server.
  static const QRegularExpression slot(QStringLiteral("\\{[A-Za-z_][A-Za-z0-9_]*\\}"));
  if (const auto left = slot.match(sql); left.hasMatch())
    throw EStatementError(
        QStringLiteral("The slot %1 of the statement %2 is not filled").arg(left.captured(), QLatin1String(Name)));
  return sql;
}

}  // namespace

String StatementWith(const char* Name, std::initializer_list<std::pair<const char*, const char*>> Identifiers) {
  return FillIdentifiers(Name, StatementText(Name), Identifiers);
}

// Walks Ids once, cutting them into runs of consecutive numbers. For 1,3,4,5,1000 the run 3 to 5
// becomes a BETWEEN while 1 and 1000 go to the loose list, giving "(`main_id` BETWEEN 3 AND 5 OR
// `main_id` IN (1,1000))". Unsorted ids would only give shorter runs.
String IdSetCondition(const char* Column, std::span<const int> Ids) {
  const String column = QString::fromUtf8(Column);
  QStringList parts = column.split(QLatin1Char('.'));
  // Each part is quoted by itself: "o.main_id" becomes `o`.`main_id`. An empty part, as in "o.",
  // is refused.
  for (String& part : parts) {
    if (!IsIdentifier(part)) throw EStatementError(QStringLiteral("Not a table or column name: \"%1\"").arg(column));
    part = QLatin1Char('`') + part + QLatin1Char('`');
  }
  if (parts.size() > 2) throw EStatementError(QStringLiteral("Not a table or column name: \"%1\"").arg(column));
  // With no ids the result would be "()", which is not a condition.
  if (Ids.empty()) throw EStatementError(QStringLiteral("An empty set of ids for %1").arg(column));
  const String quoted = parts.join(QLatin1Char('.'));
  // Shorter than a run of this many ids, a BETWEEN saves nothing.
  constexpr size_t kShortestRun = 3;
  QStringList terms;
  QStringList loose;
  for (size_t at = 0; at < Ids.size();) {
    // The run is Ids[at] to Ids[end - 1]. The comparison is made in 64 bits because adding 1 to
    // the largest int would overflow.
    size_t end = at + 1;
    while (end < Ids.size() && Int64(Ids[end]) == Int64(Ids[end - 1]) + 1) ++end;
    if (end - at >= kShortestRun) {
      terms << QStringLiteral("%1 BETWEEN %2 AND %3").arg(quoted).arg(Ids[at]).arg(Ids[end - 1]);
    } else {
      for (size_t i = at; i < end; ++i) loose << QString::number(Ids[i]);
    }
    at = end;
  }
  if (!loose.isEmpty()) terms << quoted + QStringLiteral(" IN (") + loose.join(QLatin1Char(',')) + QLatin1Char(')');
  // The outer brackets keep the ORs together when the statement joins the condition to others with
  // AND.
  return QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

String StatementWithIdSet(const char* Name, std::initializer_list<std::pair<const char*, const char*>> Identifiers,
                          const char* Column, std::span<const int> Ids) {
  String sql = StatementText(Name);
  const String marker = QStringLiteral("{rows}");
  if (!sql.contains(marker))
    throw EStatementError(QStringLiteral("The statement %1 has no slot %2").arg(QLatin1String(Name), marker));
  // The rows go in first: FillIdentifiers refuses a text with any slot left, "{rows}" included.
  // The condition itself holds no braces.
  sql.replace(marker, IdSetCondition(Column, Ids));
  return FillIdentifiers(Name, sql, Identifiers);
}

// Unlike StatementWith, this does not check for other slots; they stay in the text as they are.
String StatementWithIds(const char* Name, const char* Slot, const std::vector<int>& Ids) {
  String sql = StatementText(Name);
  const String marker = QLatin1Char('{') + QLatin1String(Slot) + QLatin1Char('}');
  if (!sql.contains(marker))
    throw EStatementError(QStringLiteral("The statement %1 has no slot %2").arg(QLatin1String(Name), marker));
  QStringList numbers;
  for (int id : Ids) numbers << QString::number(id);
  return sql.replace(marker, numbers.join(QLatin1Char(',')));
}

QStringList ListMarkerNames(const char* Marker, int Count) {
  QStringList names;
  // Numbered from 1: "ids" with a Count of 2 gives ids1 and ids2. Callers bind their values by
  // these names, so ExpandListMarker must take its own from here.
  for (int i = 1; i <= Count; ++i) names << QLatin1String(Marker) + QString::number(i);
  return names;
}

String ExpandListMarker(const String& Sql, const char* Marker, int Count) {
  if (Count < 1) throw EStatementError(QStringLiteral("An empty list for :%1").arg(QLatin1String(Marker)));
  QStringList markers;
  for (const String& name : ListMarkerNames(Marker, Count)) markers << QLatin1Char(':') + name;
  // The whole marker only: ":ids" but not ":idsOther".
  const QRegularExpression marker(QLatin1Char(':') + QRegularExpression::escape(QLatin1String(Marker)) +
                                  QStringLiteral("(?![A-Za-z0-9_])"));
  String out = Sql;
  // With a Count of 3, ":ids" becomes ":ids1, :ids2, :ids3". A marker that occurs twice gets the
  // same names in both places.
  out.replace(marker, markers.join(QStringLiteral(", ")));
  return out;
}
