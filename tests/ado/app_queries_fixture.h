#pragma once
// The SQL texts the application runs, read from the program's statements,
// and ad-hoc texts of the tests themselves.

#include "app/sql/Statements.h"

#include <QStringList>

namespace AppSql {

inline QStringList Lines(std::initializer_list<const char*> lines) {
  QStringList out;
  for (const char* l : lines) out << QString::fromUtf8(l);
  return out;
}

// The program's own statement Name, line by line as its windows hold it.
inline QStringList Of(const char* Name) { return StatementLines(Name); }

// The orders list: 17 lines, line 16 the filter line, line 17 the sort line.
inline QStringList Main() { return Of("OrdersList"); }

inline QStringList Stock() { return Of("StockDocuments"); }

// The statement of the items list on lines 1 to 35, then four empty lines
// (line 38 the filter line), as the catalogue window holds it.
inline QStringList Value() {
  QStringList l = Of("ItemsWithResidues");
  l << QString() << QString() << QString() << QString();
  return l;
}

inline QStringList Kassa() { return Of("CashReport"); }

}  // namespace AppSql
