#pragma once
// ADO datasets over ODBC: TCustomADODataSet and its kinds TADOQuery (SQL
// text), TADOTable (a whole table) and TADODataSet (command text).
//
// Every dataset uses a static client-side cursor whatever CursorType and
// CursorLocation say: opening runs the statement and fetches the whole result
// into memory. RecNo and RecordCount are exact, bookmarks survive edits.
// With InitialFetch a large SELECT shows its first rows at once and fetches
// the others when a move, search or count needs them.
//
// Writing back: Post of an edit or an insert and Delete write the record to
// the "update table": the first base table of the result (in its own
// database) whose primary key columns are all in the result (found from the
// driver's column attributes and the table's key). Only columns of that
// table (under the same alias) are written; joined and computed columns stay
// in memory. Identifiers are quoted, values bound as parameters.
//
// An UPDATE or DELETE finds its row by the key and, for an UPDATE, by the
// original values of the columns it changes (NULL-safe): when another user
// changed or deleted the row meanwhile, nothing is written and Post raises
// "Row cannot be located for updating...". An insert reads back its
// auto-increment key at once, in the same transaction, so that a failure
// between the two leaves no row behind. Each write changes all or nothing
// (TADOConnection::ExecuteWrite). A failed write raises and leaves the
// dataset in its edit or insert state with the values typed; after a lost
// connection the next Post connects again. A write whose COMMIT answer was
// lost is looked for on the server (an insert by its key and every value it
// gave, an edit by its new values) and counts as done when it landed; when
// the server cannot be asked, the next Post of the record looks first. A
// write of its own (outside a transaction the program began) refused as a
// deadlock or, on a Galera cluster, as a conflict with another node's
// commit (1213) raises "Row cannot be located..." when another
// workstation changed the row first. A write whose reference
// columns point at a row gone meanwhile is refused (ADOReferences.h).

#include "platform/ado/ADOConnection.h"
#include "platform/ado/SQLParams.h"
#include "platform/data/InMemoryDataSet.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/OwnedPtr.h"

#include <memory>
#include <vector>

enum TCursorType { ctUnspecified, ctOpenForwardOnly, ctKeyset, ctDynamic, ctStatic };
RTL_ENUM_INFO(TCursorType, "ctUnspecified", "ctOpenForwardOnly", "ctKeyset", "ctDynamic", "ctStatic")
enum TCursorLocation { clUseServer, clUseClient };
RTL_ENUM_INFO(TCursorLocation, "clUseServer", "clUseClient")
enum TADOLockType { ltUnspecified, ltReadOnly, ltPessimistic, ltOptimistic, ltBatchOptimistic };
RTL_ENUM_INFO(TADOLockType, "ltUnspecified", "ltReadOnly", "ltPessimistic", "ltOptimistic", "ltBatchOptimistic")
// What a command text is: a statement (cmdText), a table name (cmdTable,
// cmdTableDirect); the other kinds are read as statements.
enum TCommandType { cmdUnknown, cmdText, cmdTable, cmdStoredProc, cmdFile, cmdTableDirect };
RTL_ENUM_INFO(TCommandType, "cmdUnknown", "cmdText", "cmdTable", "cmdStoredProc", "cmdFile", "cmdTableDirect")

// What the driver told about one column of the result.
struct TADOColumnInfo {
  String Catalog;
  String BaseTable;
  String BaseColumn;
  String TableAlias;
  bool AutoIncrement = false;
  bool Writable = false;  // a column of the update table
  bool Key = false;       // a key column of the update table
};

class TCustomADODataSet : public TCustomInMemoryDataSet, public TADOConnectionClient {
  RTL_CLASS(TCustomADODataSet, TCustomInMemoryDataSet)
 public:
  explicit TCustomADODataSet(TComponent* AOwner);
  ~TCustomADODataSet() override;

  // Whether the command text is a statement or a table name (published
  // before the text, which it decides about).
  RTL_PROPERTY(TCommandType, CommandType, cmdText, )
  // The command: a statement, or a table name with CommandType cmdTable. A
  // query's command text is its SQL text, a table's its table name. Changing
  // it closes an open dataset and collects the markers into Parameters.
  virtual String CommandText() const { return FCommandText; }
  virtual void SetCommandText(const String& Value);
  // The grids' SQL rewrite finds a query's SQL and a dataset's command text
  // by name.
  RTL_PUBLISH(CommandText)

  TADOConnection* Connection() const { return FConnection; }
  // The dataset must be closed.
  void SetConnection(TADOConnection* Value);
  RTL_PUBLISH(Connection)

  // Kept for the callers that set them: every dataset uses a static
  // client-side cursor.
  RTL_PROPERTY(TCursorLocation, CursorLocation, clUseClient, )
  RTL_PROPERTY(TCursorType, CursorType, ctKeyset, )
  // ltReadOnly makes the dataset read-only; the others write back as above.
  // The dataset must be closed.
  TADOLockType LockType() const { return FLockType; }
  void SetLockType(TADOLockType Value);
  RTL_PUBLISH(LockType, .Default(ltOptimistic))

  // Rows fetched by Open and Requery: 0 fetches the whole result. N > 0 runs
  // the SELECT limited to its first N rows ("LIMIT N" on a line of its own
  // after the text); the dataset is then not sequenced until the others are
  // fetched ("LIMIT N, ..."), the first time a move past the last row held,
  // Last, RecordCount, a search that finds nothing, a local sort or filter
  // or a new record needs them. With the update table's key the second fetch
  // reads the whole result and leaves out the rows held, so that rows other
  // workstations added or deleted in between neither repeat nor hide rows
  // (without a key it reads the rows after those held). A statement that
  // cannot take a LIMIT (not a SELECT, or one with a LIMIT, INTO, FOR UPDATE
  // or LOCK of its own) is fetched whole. When rows are left pending, the
  // server counts the whole result too (one "SELECT COUNT(*)" over the
  // statement), so that KnownRecordCount sizes a grid's scroll bar at once.
  RTL_PROPERTY(int, InitialFetch, 0, )

  // Values for the ":name" markers of the statement.
  TParameters& Parameters() { return FParameters; }
  const TParameters& Parameters() const { return FParameters; }
  // Whether the statement's markers are collected into Parameters.
  RTL_PROPERTY(bool, ParamCheck, true, )

  // Re-runs the statement with the current parameter values and stays open,
  // on the first record. A failure leaves the records as they were.
  void Requery();
  // Reads the current record again: the statement's result narrowed to the
  // row with the update table's key of that record, its values (joined and
  // computed ones too) shown in place; the other records stay as they are.
  // False, with nothing changed, when the dataset has no such key, the
  // row is no longer in the result (deleted, or filtered out) or the
  // statement cannot be narrowed (its columns' names repeat).
  bool RefreshRecord();

  // The whole numbers of Column (a key, "id") in every row of the statement's
  // result as the server has it now, the rows held and those still pending
  // alike, without reading the rows: one statement over the dataset's own
  // as a derived table, which gives that column alone. False, with Keys
  // untouched, when the server cannot run it so (two columns of one name, no
  // such column); a lost connection raises.
  bool ResultKeys(const String& Column, std::vector<Int64>& Keys);

  // The table rows are written to ("" when the result can't be written) and
  // its database, and what is known of each column (by field definition).
  String UpdateTable() const { return FUpdateTable; }
  String UpdateCatalog() const { return FUpdateCatalog; }
  const std::vector<TADOColumnInfo>& ColumnInfo() const { return FColumns; }

  // Rows affected by the last statement run (ExecSQL, or a write-back).
  int RowsAffected() const { return FRowsAffected; }

  void ConnectionClosing() override;
  void ConnectionDestroyed() override;
  void TransactionRolledBack() override;
  void ConnectionRestored() override;

 protected:
  // The statement to run: the SQL text, command text or table statement.
  virtual String CommandSQL() const = 0;
  // The statement's markers changed (new text): rebuild Parameters, keeping
  // the values of names that stay.
  void UpdateParameters(const String& sql);
  // Runs the statement that returns no rows; returns the rows affected.
  int ExecuteCommand();

  void OpenData() override;
  void CloseData() override;
  void InternalInitFieldDefs() override;
  bool GetCanModify() const override;
  void DoApplyInsert(TMemRow& row) override;
  void DoApplyUpdate(const TMemRow& oldRow, TMemRow& newRow) override;
  void DoApplyDelete(const TMemRow& row) override;
  void InternalRefresh() override;
  void InternalPost() override;
  void InternalCancel() override;
  void FetchPendingRows() override;

 private:
  void CheckConnection() const;
  // Runs the statement (with Limit, a LIMIT clause, on a line after it);
  // Define: makes the field definitions from its columns. Its rows go to a
  // new store for the fields (Fresh), or are appended to Into; with neither
  // the statement is only described. Raises when the columns are not those
  // of the fields. Returns the rows fetched.
  // The statement narrowed to the rows that pass Where (on the result's
  // column names, with the values of Params).
  struct TRowFilter {
    String Where;
    std::vector<TOdbcParam> Params;
  };
  Int64 Run(std::vector<TOdbcColumn>& columns, std::unique_ptr<TRecordStore>* fresh, TRecordStore* into, bool define,
            const String& limit = String(), const TRowFilter* rows = nullptr);
  // The statement's text with its parameters bound (Params), ready to be
  // wrapped (Wrapped: without a closing semicolon).
  String BoundStatement(std::vector<TOdbcParam>& params, bool wrapped);
  // Fetches the rows into a new store, the first InitialFetch rows of them
  // when the statement takes a LIMIT (then leaving the others pending, and
  // Total the number of all its rows, -1 when the server could not count).
  std::unique_ptr<TRecordStore> FetchFirstRows(std::vector<TOdbcColumn>& columns, bool define, bool& pending,
                                               Int64& total);
  // The rows of the whole statement, counted by the server; -1 when it
  // cannot count them.
  Int64 CountRows();
  void DefineFields(const std::vector<TOdbcColumn>& columns);
  void FindUpdateTable(const std::vector<TOdbcColumn>& columns);
  void CheckUpdatable();
  String UpdateTableSQL() const;
  // " WHERE key = ? AND ... AND changed <=> ? ...": the row by its key and
  // the original values of the columns in Changed.
  String RowCriteria(const TMemRow& row, const std::vector<size_t>& changed, std::vector<TOdbcParam>& params) const;
  TOdbcParam ValueParam(int def, const Variant& v) const;
  // Raises EADOReferenceGone when a value of Row in Columns points at a row
  // gone from its table (ADOReferences.h), reading that row under a shared
  // lock; inside the write's transaction.
  void CheckReferences(const TMemRow& row, const std::vector<size_t>& columns) const;
  // Whether the update table has Row's row (by its key) holding Row's
  // values in Columns.
  bool RowHolds(const TMemRow& row, const std::vector<size_t>& columns) const;
  // Whether the write of Row failed with E because another workstation
  // changed the row first (a deadlock or a cluster's conflict, 1213, when
  // the row no longer holds Row's values in Columns).
  bool ChangedMeanwhile(const EOleException& e, const TMemRow& row, const std::vector<size_t>& columns) const;
  // A write of the record whose commit answer was lost while the server
  // could not be asked: the next post looks for it first.
  enum class TUnsureWrite { None, Insert, Update };
  void Unsure(TUnsureWrite kind, const TMemRow& row, const std::vector<size_t>& columns);
  // A post of the record whose earlier insert may have landed: looks for it
  // and, when it is there, writes Row's changes to it and returns true.
  bool ResolveUnsureInsert(TMemRow& row);
  // Re-reads the rows after the server threw away what this dataset wrote
  // (see TransactionRolledBack), when it can now.
  void RefreshIfStale();
  void RefetchIfStale();
  // Fetches the rows again and makes the row with the key of the active
  // record current when it is still there.
  void RefetchRows();

  TADOConnection* FConnection = nullptr;
  TADOLockType FLockType = ltOptimistic;
  String FCommandText;
  TParameters FParameters;
  String FUpdateCatalog;
  String FUpdateTable;
  String FUpdateAlias;
  bool FStale = false;
  bool FRunning = false;
  bool FLabelsRepeat = false;  // two columns of the result have one name
  // With rows pending: how many rows of the server's result come before
  // those still to fetch.
  Int64 FServerRowsHeld = 0;
  std::vector<TADOColumnInfo> FColumns;
  std::vector<TFieldType> FTypes;
  int FRowsAffected = 0;
  // The record as written when the outcome of its commit became unknown
  // (an insert with the key the server gave it), and the columns written.
  TUnsureWrite FUnsure = TUnsureWrite::None;
  TMemRow FUnsureRow;
  std::vector<size_t> FUnsureColumns;
};

// A dataset over an SQL text.
class TADOQuery : public TCustomADODataSet {
  RTL_CLASS(TADOQuery, TCustomADODataSet)
 public:
  explicit TADOQuery(TComponent* AOwner);
  ~TADOQuery() override;

  // The statement, one string per line, kept exactly as written. Changing it
  // closes an open query and collects its ":name" markers into Parameters.
  TStringList* SQL() const { return FSQL.get(); }
  void SetSQL(TStrings* Value);
  RTL_PUBLISH_CODE(SQL) {
    P.template Prop<TADOQuery>(
        "SQL", [](TADOQuery* Q) -> TStrings* { return Q->SQL(); }, [](TADOQuery* Q, TStrings* V) { Q->SetSQL(V); });
  }
  // The SQL text (lines joined with CR LF); setting it sets the lines.
  String CommandText() const override { return FSQL->Text(); }
  void SetCommandText(const String& Value) override { FSQL->SetText(Value); }

  // Runs a statement that returns no rows; returns (and keeps in
  // RowsAffected) the number of rows it affected.
  int ExecSQL();

 protected:
  String CommandSQL() const override;

 private:
  TOwnedPtr<TStringList> FSQL;
};

// A dataset over a whole table ("SELECT * FROM `table`").
class TADOTable : public TCustomADODataSet {
  RTL_CLASS(TADOTable, TCustomADODataSet)
 public:
  explicit TADOTable(TComponent* AOwner);

  String TableName() const { return FTableName; }
  // Raises while open.
  void SetTableName(const String& Value);
  RTL_PUBLISH(TableName)
  String CommandText() const override { return FTableName; }
  void SetCommandText(const String& Value) override { SetTableName(Value); }
  // Client-side order: field names separated by ";" (the first varies
  // slowest). Kept while open.
  String IndexFieldNames() const { return FIndexFieldNames; }
  void SetIndexFieldNames(const String& Value);
  RTL_PUBLISH(IndexFieldNames)

 protected:
  String CommandSQL() const override;

 private:
  String FTableName;
  String FIndexFieldNames;
};

// A dataset over a command text (a statement, or a table name with
// CommandType cmdTable).
class TADODataSet : public TCustomADODataSet {
  RTL_CLASS(TADODataSet, TCustomADODataSet)
 public:
  explicit TADODataSet(TComponent* AOwner);

 protected:
  String CommandSQL() const override;
};
