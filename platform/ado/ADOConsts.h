#pragma once
// The ADO layer's messages: every text its errors show, and the sources they
// name, spelled once. The texts the user may know from the class library's
// ADO components are kept word for word.
//
//   RaiseOle(SSourceConnection, SObjectOpen);            // EOleException with a source
//   DatabaseErrorMsg(this, SMissingConnection);          // EDatabaseError (DBConsts.h)
//
// Placeholders are %1, %2, ... filled in order.

#include "platform/ado/OleException.h"
#include "platform/rtl/RtlConsts.h"

// ---- the components errors name as their source ------------------------------
constexpr char SSourceConnection[] = "ADODB.Connection";
constexpr char SSourceProvider[] = "Microsoft OLE DB Provider for ODBC Drivers";
constexpr char SSourceCursorEngine[] = "Microsoft Cursor Engine";

// ---- connections and commands ------------------------------------------------
constexpr char SObjectClosed[] = "Operation is not allowed when the object is closed.";
constexpr char SObjectOpen[] = "Operation is not allowed when the object is open.";
constexpr char SProviderNotFound[] = "Provider cannot be found. It may not be properly installed.";
constexpr char SNoDataSource[] =
    "[Microsoft][ODBC Driver Manager] Data source name not found and no default driver specified";
constexpr char SNoDataSourceState[] = "IM002";
constexpr char SInvalidConnectionString[] =
    "Format of the initialization string is invalid (unterminated quoted value of \"%1\")";
constexpr char SMissingParameterValues[] = "No value given for one or more required parameters.";
constexpr char SOneTransaction[] = "Only one transaction can be active on this session.";
constexpr char SNoTransaction[] = "No transaction is active.";
// The answer to a COMMIT was lost and the server could not be asked since
// (ODBC's state of a connection failure during a transaction).
constexpr char SCommitOutcomeUnknown[] =
    "The connection was lost while the changes were being committed; whether they were saved is not known. "
    "Save again once the server answers: what was saved already is not saved twice.";
constexpr char SCommitOutcomeUnknownState[] = "08007";

// ---- datasets ------------------------------------------------------------------
constexpr char SMissingConnection[] = "Missing Connection or ConnectionString";
constexpr char SCommandTextNotSet[] = "Command text was not set for the command object.";
constexpr char SNoResultSet[] = "CommandText does not return a result set";
constexpr char SColumnsChanged[] = "The columns of the statement changed; close and open the dataset";
constexpr char SNoKeyInformation[] = "Insufficient key column information for updating or refreshing.";
// A reference written by a record points at a row deleted meanwhile: %1 the
// reference's table, %2 its key.
// A fetched value whose length, as the driver reports it, is past what the
// server sends, or no length at all (OdbcValueRoom).
constexpr char SValueTooLong[] = "The value of column %1 is %2 bytes long, more than the %3 a value may take";
constexpr char SValueWithoutLength[] = "The driver gave no length (%2) for a value of column %1";
constexpr char SReferenceGone[] = "The row %2 of %1 the record refers to no longer exists; nothing was saved.";
constexpr char SRowNotLocated[] =
    "Row cannot be located for updating. Some values may have been changed since it was last read.";

// ---- the ODBC layer: what a failed call says when the driver says nothing ----
constexpr char SDriverManagerInit[] = "The ODBC driver manager cannot be initialised";
constexpr char SCannotAllocConnection[] = "Cannot allocate a connection";
constexpr char SCannotConnect[] = "The connection cannot be opened";
constexpr char SCannotSetCommitMode[] = "Cannot change the commit mode";
constexpr char SCannotCommit[] = "The transaction cannot be committed";
constexpr char SCannotRollback[] = "The transaction cannot be rolled back";
constexpr char SCannotAllocStatement[] = "Cannot allocate a statement";
constexpr char SCannotBindParameter[] = "Cannot bind a parameter";
constexpr char SStatementFailed[] = "The statement failed";
constexpr char SCannotDescribe[] = "Cannot describe the result";
constexpr char SCannotReadValue[] = "Cannot read a value";
constexpr char SCannotFetch[] = "Cannot fetch a row";
constexpr char SQueryTimeout[] = "Query timeout expired";
constexpr char SQueryTimeoutState[] = "HYT00";
constexpr char SNulInConnectionString[] = "The connection string contains a NUL character";
constexpr char SNulInStatement[] = "The statement text contains a NUL character";
// ODBC numbers a statement's parameters in 16 bits.
constexpr char STooManyParameters[] = "A statement takes at most %1 parameters, not %2";

// Raises EOleException with Msg filled by Args, naming Source.
template <typename... A>
[[noreturn]] void RaiseOle(const char* Source, const char* Msg, const A&... Args) {
  throw EOleException(RtlMsg(Msg, Args...), String::fromUtf8(Source));
}
