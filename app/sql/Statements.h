#pragma once
// The program's SQL statements. Every statement the service desk runs is
// kept, by name, in app/sql/statements.sql, built into the program as a
// resource; windows, tools, tests and benchmarks read them from there:
//
//   q->SQL()->SetStrings(StatementLines("OrdersList"));
//   q->SQL()->SetText(StatementWith("RowById", {{"table", "main"}}));
//   Conn->Execute(StatementWithIdSet("ReferenceDelete", {{"table", "works"}}, "main_id", ids));
//
// A name the file does not hold raises EStatementError: it is a fault of
// the program, not of the data.

#include "platform/rtl/Exception.h"
#include "platform/rtl/Types.h"

#include <QStringList>

#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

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
// A condition that Column ("main_id", or "o.main_id" with its table's
// alias) is one of Ids, written in decimal: each run of
// three or more consecutive ids as a range, the others in one list
// ("(`main_id` BETWEEN 3 AND 900 OR `main_id` IN (1,1000))"). A million
// ids the server numbered one after the other make a statement of a few
// words. Ids are sorted without repeats; none raises EStatementError.
String IdSetCondition(const char* Column, std::span<const int> Ids);
// The statement Name with its slot "{rows}" filled by IdSetCondition over
// Column and Ids, and its identifier slots as StatementWith fills them.
String StatementWithIdSet(const char* Name, std::initializer_list<std::pair<const char*, const char*>> Identifiers,
                          const char* Column, std::span<const int> Ids);
// Sql with every list marker ":Marker" widened into Count markers
// ":Marker1, :Marker2, ...", one per value of the list; Count must be 1 or
// more (an empty IN ( ) is not SQL).
String ExpandListMarker(const String& Sql, const char* Marker, int Count);
// The names of the markers ExpandListMarker writes, in order.
QStringList ListMarkerNames(const char* Marker, int Count);

// The statements of a text in the file's form ("-- name:" lines), by name;
// the program's own come from its resource. Exposed for the file's checks.
std::vector<std::pair<String, QStringList>> ParseStatements(const String& Text);
