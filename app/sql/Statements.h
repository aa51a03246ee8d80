#pragma once
// The program's SQL statements. Every statement the service desk runs is
// kept, by name, in app/sql/statements.sql, built into the program as a
// resource; windows, tools, tests and benchmarks read them from there:
//
//   q->SQL()->SetStrings(StatementLines("OrdersList"));
//   q->SQL()->SetText(StatementWith("RowById", {{"table", "main"}}));
//   Conn->Execute(ExpandListMarker(StatementWith("DeleteRowsById", {{"table", "works"}}), "ids", 3), {4, 5, 9});
//
// A name the file does not hold raises EStatementError: it is a fault of
// the program, not of the data.

#include "platform/rtl/Exception.h"
#include "platform/rtl/Types.h"

#include <QStringList>

#include <initializer_list>
#include <vector>
#include <utility>

RTL_DECLARE_EXCEPTION(EStatementError, Exception);

// The lines of the statement Name, as the file holds them.
QStringList StatementLines(const char* Name);
// Its lines joined by line feeds.
String StatementText(const char* Name);
// Every name the file holds, in the file's order.
QStringList StatementNames();
// The statement Name with each identifier slot "{slot}" filled. Only table
// and column names go in (letters, digits and underscores): a value goes
// through a ":name" parameter. A slot left unfilled or a name of any other
// character raises EStatementError.
String StatementWith(const char* Name, std::initializer_list<std::pair<const char*, const char*>> Identifiers);
// The statement Name with its slot "{Slot}" filled by Ids written in
// decimal and separated by commas ("3,5,7"; nothing for no ids). Only whole
// numbers go in this way.
String StatementWithIds(const char* Name, const char* Slot, const std::vector<int>& Ids);
// Sql with every list marker ":Marker" widened into Count markers
// ":Marker1, :Marker2, ...", one per value of the list; Count must be 1 or
// more (an empty IN ( ) is not SQL).
String ExpandListMarker(const String& Sql, const char* Marker, int Count);
// The names of the markers ExpandListMarker writes, in order.
QStringList ListMarkerNames(const char* Marker, int Count);

// The statements of a text in the file's form ("-- name:" lines), by name;
// the program's own come from its resource. Exposed for the file's checks.
std::vector<std::pair<String, QStringList>> ParseStatements(const String& Text);
