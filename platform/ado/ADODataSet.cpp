// Opening, fetching and parameters of the ADO datasets.

#include "platform/ado/ADODataSet.h"

#include "platform/ado/ADOConsts.h"
#include "platform/data/DBConsts.h"
#include "platform/rtl/ScopeGuard.h"

#include <QSet>

#include <cmath>

namespace {

TFieldType FieldTypeOf(const TOdbcColumn& c) {
  switch (c.Kind) {
    case TOdbcKind::Integer:
      // Each kind in a field that holds its whole range: INT UNSIGNED (an
      // auto-increment key too) in a 64-bit field.
      if (c.SqlType == -5 /* SQL_BIGINT */) return ftLargeint;
      if (c.SqlType == 4 /* SQL_INTEGER */) return c.Unsigned ? ftLargeint : (c.AutoIncrement ? ftAutoInc : ftInteger);
      if (c.SqlType == 5 /* SQL_SMALLINT */) return c.Unsigned ? ftInteger : ftSmallint;
      return ftSmallint;  // TINYINT, signed or not
    case TOdbcKind::Boolean: return ftBoolean;
    case TOdbcKind::Float: return ftFloat;
    case TOdbcKind::Decimal:
      // Fixed-point values that always fit the currency type (at most four
      // decimals and fourteen digits before the point) stay exact in it;
      // wider ones (sums of integers come as DECIMAL(32,0) and more, and
      // BIGINT UNSIGNED) in the exact decimal field.
      return c.SqlType != -5 && c.Decimals <= 4 && c.Size - c.Decimals <= 14 ? ftBCD : ftFMTBcd;
    case TOdbcKind::String: return ftWideString;
    case TOdbcKind::Memo: return ftWideMemo;
    case TOdbcKind::Date: return ftDate;
    case TOdbcKind::Time: return ftTime;
    case TOdbcKind::DateTime: return ftDateTime;
    case TOdbcKind::Bytes: return c.Size > 0 && c.Size <= 8000 ? ftVarBytes : ftBlob;
  }
  return ftWideString;
}

// Puts the rows of a result into a record store whose columns follow the
// fields: values of each kind as the fields keep them.
class StoreSink : public TOdbcRowSink {
 public:
  StoreSink(const std::vector<TFieldType>& types, TRecordStore& store) : Types(types), Store(store) {}
  void BeginRow() override { Row = Store.AddRow(); }
  void Null(int) override {}  // a new row's cells are null
  void Int(int col, Int64 v) override {
    if (Types[size_t(col)] == ftBoolean)
      Store.SetBool(Row, col, v != 0);
    else
      Store.SetInt(Row, col, v);
  }
  void Float(int col, double v) override { Store.SetDouble(Row, col, v); }
  void Text(int col, const char* utf8, qsizetype len) override {
    if (Types[size_t(col)] == ftBCD) {
      const String t = String::fromLatin1(utf8, len);
      Currency c;
      if (OdbcDecimalToCurrency(t, c))
        Store.SetCurrencyRaw(Row, col, c.Raw);
      else
        Store.Set(Row, col, Variant(t.toDouble()));
    } else {
      Store.SetText(Row, col, utf8, len);  // texts, and a decimal's exact digits
    }
  }
  void When(int col, TDateTime v) override { Store.SetDouble(Row, col, v); }
  void Bytes(int col, const char* data, qsizetype len) override { Store.SetBytes(Row, col, data, len); }
  void LargeBytes(int col, QByteArray&& data) override { Store.SetBytes(Row, col, std::move(data)); }
  void LargeText(int col, QByteArray&& utf8) override {
    if (Types[size_t(col)] == ftBCD)
      Text(col, utf8.constData(), utf8.size());
    else
      Store.SetText(Row, col, std::move(utf8));
  }

  const std::vector<TFieldType>& Types;
  TRecordStore& Store;
  int Row = -1;
};

// Whether a LIMIT clause may follow the statement: a SELECT with no LIMIT,
// INTO, FOR (UPDATE) or LOCK (IN SHARE MODE) of its own outside brackets,
// quotes and comments.
bool TakesLimit(const String& sql) {
  QStringList words;
  int depth = 0;
  const qsizetype n = sql.size();
  for (qsizetype i = 0; i < n;) {
    const QChar c = sql[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
      for (++i; i < n && sql[i] != c; ++i)
        if (sql[i] == QLatin1Char('\\') && c != QLatin1Char('`')) ++i;
      ++i;
    } else if (c == QLatin1Char('#') || (c == QLatin1Char('-') && sql.mid(i, 3) == QLatin1String("-- "))) {
      while (i < n && sql[i] != QLatin1Char('\n')) ++i;
    } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
      const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
      i = end < 0 ? n : end + 2;
    } else if (c == QLatin1Char('(')) {
      ++depth, ++i;
    } else if (c == QLatin1Char(')')) {
      --depth, ++i;
    } else if (c.isLetter() || c == QLatin1Char('_')) {
      qsizetype j = i;
      while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_'))) ++j;
      if (depth == 0) words << sql.mid(i, j - i).toUpper();
      i = j;
    } else {
      ++i;
    }
  }
  if (words.isEmpty() || words.first() != QLatin1String("SELECT")) return false;
  for (const char* w : {"LIMIT", "INTO", "FOR", "LOCK", "PROCEDURE"})
    if (words.contains(QLatin1String(w))) return false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// TCustomADODataSet

TCustomADODataSet::TCustomADODataSet(TComponent* AOwner) : TCustomInMemoryDataSet(AOwner) {}

void TCustomADODataSet::SetCommandText(const String& Value) {
  if (Value == FCommandText) return;
  if (Active()) Close();
  FCommandText = Value;
  if (FCommandType != cmdTable && FCommandType != cmdTableDirect) UpdateParameters(Value);
}

TCustomADODataSet::~TCustomADODataSet() {
  if (FConnection) FConnection->UnRegisterClient(this);
  FConnection = nullptr;
}

void TCustomADODataSet::SetConnection(TADOConnection* Value) {
  if (Value == FConnection) return;
  CheckInactive();
  if (FConnection) FConnection->UnRegisterClient(this);
  FConnection = Value;
  if (FConnection) FConnection->RegisterClient(this);
}

void TCustomADODataSet::SetLockType(TADOLockType Value) {
  CheckInactive();
  FLockType = Value;
}

void TCustomADODataSet::ConnectionClosing() {
  if (Active()) Close();
}

void TCustomADODataSet::ConnectionDestroyed() { FConnection = nullptr; }

void TCustomADODataSet::CheckConnection() const {
  if (!FConnection) DatabaseErrorMsg(this, SMissingConnection);
  // A closed connection opens on demand, as ADO's does.
  if (!FConnection->Connected()) FConnection->Open();
}

void TCustomADODataSet::UpdateParameters(const String& sql) {
  if (FParamCheck) ADOUpdateParameters(FParameters, sql);
}

int TCustomADODataSet::ExecuteCommand() {
  CheckConnection();
  TParsedSQL parsed = ParseSQLParams(CommandSQL());
  std::vector<TOdbcParam> params =
      FParamCheck ? ADOBindParameters(FParameters, parsed, this) : std::vector<TOdbcParam>{};
  String text = FParamCheck ? parsed.Text : CommandSQL();
  FRowsAffected = int(FConnection->ExecuteStatement(text, params));
  return FRowsAffected;
}

String TCustomADODataSet::BoundStatement(std::vector<TOdbcParam>& params, bool wrapped) {
  String sql = CommandSQL();
  if (sql.trimmed().isEmpty()) RaiseOle(SSourceProvider, SCommandTextNotSet);
  TParsedSQL parsed = ParseSQLParams(sql);
  if (FParamCheck) {
    params = ADOBindParameters(FParameters, parsed, this);
    sql = parsed.Text;
  }
  if (wrapped) {
    while (!sql.isEmpty() && (sql.back().isSpace() || sql.back() == QLatin1Char(';'))) sql.chop(1);
  }
  return sql;
}

Int64 TCustomADODataSet::CountRows() {
  CheckConnection();
  TValueRestorer running(FRunning, true);
  std::vector<TOdbcParam> params;
  const String sql =
      QStringLiteral("SELECT COUNT(*) FROM (\n") + BoundStatement(params, true) + QStringLiteral("\n) AS `counted`");
  try {
    const TOdbcTable t = OdbcQuery(FConnection->Odbc(), sql, params);
    bool ok = false;
    const Int64 n = t.Rows.empty() || t.Rows[0].empty() ? -1 : t.Rows[0][0].toLongLong(&ok);
    return ok ? n : -1;
  } catch (const EOleException&) {
    // A statement the server takes but cannot count as a derived table (two
    // columns of one name): the rows are counted once they are all read.
    return -1;
  }
}

namespace {

// The whole numbers of a result's one column.
class TResultKeySink : public TOdbcRowSink {
 public:
  explicit TResultKeySink(std::vector<Int64>& Keys) : FKeys(Keys) {}
  void Null(int) override {}
  void Int(int, Int64 v) override { FKeys.push_back(v); }
  void Float(int, double v) override { FKeys.push_back(Int64(v)); }
  void Text(int, const char* utf8, qsizetype len) override {
    FKeys.push_back(QByteArray::fromRawData(utf8, len).toLongLong());
  }
  void When(int, TDateTime) override {}
  void Bytes(int, const char*, qsizetype) override {}

 private:
  std::vector<Int64>& FKeys;
};

}  // namespace

bool TCustomADODataSet::ResultKeys(const String& Column, std::vector<Int64>& Keys) {
  CheckConnection();
  TValueRestorer running(FRunning, true);
  std::vector<TOdbcParam> params;
  const String sql = QStringLiteral("SELECT `result`.") + OdbcQuoteIdentifier(Column) + QStringLiteral(" FROM (\n") +
                     BoundStatement(params, true) + QStringLiteral("\n) AS `result`");
  std::vector<Int64> keys;
  keys.reserve(size_t(std::max<Int64>(0, KnownRecordCount())));
  try {
    TOdbcStatement st(FConnection->Odbc());
    st.SetDescribeSources(false);
    st.Execute(sql, params);
    TResultKeySink sink(keys);
    st.FetchAll(sink);
  } catch (const EOleException& e) {
    if (e.ConnectionLost()) throw;
    // A statement the server cannot take as a derived table (two columns
    // of one name), or without such a column.
    FConnection->Odbc().ClearErrors();
    return false;
  }
  Keys = std::move(keys);
  return true;
}

Int64 TCustomADODataSet::Run(std::vector<TOdbcColumn>& columns, std::unique_ptr<TRecordStore>* fresh,
                             TRecordStore* into, bool define, const String& limit, const TRowFilter* rows) {
  CheckConnection();
  TValueRestorer running(FRunning, true);
  std::vector<TOdbcParam> params;
  String sql = BoundStatement(params, !limit.isEmpty() || rows);
  if (rows) {
    // The server merges the derived table into the statement and finds the
    // rows by the condition's index.
    sql = QStringLiteral("SELECT * FROM (\n") + sql + QStringLiteral("\n) AS `narrowed` WHERE ") + rows->Where;
    params.insert(params.end(), rows->Params.begin(), rows->Params.end());
  }
  if (!limit.isEmpty()) sql += QLatin1Char('\n') + limit;
  TOdbcStatement st(FConnection->Odbc());
  st.Execute(sql, params);
  if (!st.HasResult()) DatabaseErrorMsg(this, SNoResultSet);
  columns = st.Columns();
  if (define) DefineFields(columns);
  if (!fresh && !into) return 0;
  // The same columns as the fields were made for.
  if (columns.size() != FTypes.size()) DatabaseErrorMsg(this, SColumnsChanged);
  for (size_t i = 0; i < columns.size(); ++i)
    if (FieldTypeOf(columns[i]) != FTypes[i]) DatabaseErrorMsg(this, SColumnsChanged);
  if (fresh) {
    *fresh = NewStore();
    into = fresh->get();
  }
  StoreSink sink(FTypes, *into);
  return st.FetchAll(sink);
}

std::unique_ptr<TRecordStore> TCustomADODataSet::FetchFirstRows(std::vector<TOdbcColumn>& columns, bool define,
                                                                 bool& pending, Int64& total) {
  const bool limited = FInitialFetch > 0 && TakesLimit(CommandSQL());
  std::unique_ptr<TRecordStore> rows;
  const Int64 fetched = Run(columns, &rows, nullptr, define,
                            limited ? QStringLiteral("LIMIT ") + String::number(FInitialFetch) : String());
  pending = limited && fetched >= FInitialFetch;
  FServerRowsHeld = fetched;
  total = pending ? CountRows() : fetched;
  return rows;
}

void TCustomADODataSet::FetchPendingRows() {
  // With a key the whole result is read again and the rows held are left
  // out by it: rows that other workstations added or deleted meanwhile move
  // the others, and a second part read by position would then repeat or
  // skip rows. Without a key, the rows after those held, by position.
  TRecordStore& store = Store();
  const int first = store.RowCount();
  std::vector<size_t> keys;
  for (size_t i = 0; i < FColumns.size(); ++i)
    if (FColumns[i].Key) keys.push_back(i);
  auto keyOf = [&](int slot) {
    String k;
    for (size_t i : keys) k += VarToStr(store.Get(slot, int(i))) + QChar(0x1F);
    return k;
  };
  std::vector<TOdbcColumn> columns;
  Run(columns, nullptr, &store, false,
      keys.empty() ? QStringLiteral("LIMIT ") + String::number(std::max<Int64>(0, FServerRowsHeld)) +
                         QStringLiteral(", 18446744073709551615")
                   : String());
  SetRowsPending(false);
  if (keys.empty()) {
    AdoptRows(first);
    return;
  }
  QSet<String> held;
  for (int slot = 0; slot < first; ++slot) held.insert(keyOf(slot));
  AdoptRows(first, [&](int slot) { return !held.contains(keyOf(slot)); });
}

void TCustomADODataSet::DefineFields(const std::vector<TOdbcColumn>& columns) {
  FieldDefs().Clear();
  FTypes.clear();
  FLabelsRepeat = false;
  for (const TOdbcColumn& c : columns) {
    TFieldType t = FieldTypeOf(c);
    FTypes.push_back(t);
    int size = 0;
    if (t == ftWideString)
      size = int(std::max<Int64>(1, std::min<Int64>(c.Size, 65535)));
    else if (t == ftVarBytes)
      size = int(c.Size);
    else if (t == ftBCD || t == ftFMTBcd)
      size = c.Decimals;
    else if (t == ftDateTime || t == ftTime)
      size = c.Decimals;  // digits of a second
    String name = c.Name;
    // Duplicate labels ("SELECT a.name, b.name") get a suffix, as the
    // class library numbers them.
    for (int n = 1; FieldDefs().IndexOf(name) >= 0; ++n) name = c.Name + QLatin1Char('_') + String::number(n);
    if (name != c.Name) FLabelsRepeat = true;
    TFieldDef* d = FieldDefs().Add(name, t, size, false);
    // BIGINT UNSIGNED has 20 digits, whatever size the driver gives it.
    if (t == ftBCD || t == ftFMTBcd) d->SetPrecision(int(std::max<Int64>(c.Size, c.SqlType == -5 ? 20 : 1)));
    if (c.AutoIncrement) d->SetAutoIncrement(true);
    if (c.BaseTable.isEmpty()) d->SetReadOnly(true);  // computed by the statement
    if (!c.Nullable && !c.AutoIncrement && !c.BaseTable.isEmpty()) d->SetRequired(true);
  }
}

void TCustomADODataSet::FindUpdateTable(const std::vector<TOdbcColumn>& columns) {
  FUpdateCatalog.clear();
  FUpdateTable.clear();
  FUpdateAlias.clear();
  FColumns.assign(columns.size(), TADOColumnInfo());
  for (size_t i = 0; i < columns.size(); ++i) {
    FColumns[i].Catalog = columns[i].Catalog;
    FColumns[i].BaseTable = columns[i].BaseTable;
    FColumns[i].BaseColumn = columns[i].BaseColumn;
    FColumns[i].TableAlias = columns[i].TableAlias;
    FColumns[i].AutoIncrement = columns[i].AutoIncrement;
  }
  // Candidates in the order their first column appears.
  // A column of the candidate table: same database, table and alias.
  auto sameTable = [](const TOdbcColumn& a, const TOdbcColumn& b) {
    return a.Catalog == b.Catalog && a.BaseTable == b.BaseTable && a.TableAlias == b.TableAlias;
  };
  std::vector<const TOdbcColumn*> tried;
  for (const TOdbcColumn& c : columns) {
    if (c.BaseTable.isEmpty()) continue;
    if (std::any_of(tried.begin(), tried.end(), [&](const TOdbcColumn* t) { return sameTable(*t, c); })) continue;
    tried.push_back(&c);
    QStringList keys;
    try {
      keys = FConnection->Odbc().PrimaryKey(c.Catalog, c.BaseTable);
    } catch (const EOleException&) {
      continue;  // e.g. a view without keys
    }
    if (keys.isEmpty()) continue;
    bool all = true;
    for (const String& k : keys) {
      bool found = false;
      for (const TOdbcColumn& o : columns)
        if (sameTable(o, c) && o.BaseColumn.compare(k, Qt::CaseInsensitive) == 0) found = true;
      all = all && found;
    }
    if (!all) continue;
    FUpdateCatalog = c.Catalog;
    FUpdateTable = c.BaseTable;
    FUpdateAlias = c.TableAlias;
    QStringList seen;
    for (size_t i = 0; i < columns.size(); ++i) {
      const TOdbcColumn& o = columns[i];
      if (!sameTable(o, c)) continue;
      if (seen.contains(o.BaseColumn, Qt::CaseInsensitive)) continue;  // the same column twice
      seen << o.BaseColumn;
      FColumns[i].Writable = true;
      FColumns[i].Key = keys.contains(o.BaseColumn, Qt::CaseInsensitive);
    }
    return;
  }
}

void TCustomADODataSet::OpenData() {
  std::vector<TOdbcColumn> columns;
  bool pending = false;
  Int64 total = -1;
  std::unique_ptr<TRecordStore> rows = FetchFirstRows(columns, true, pending, total);
  FindUpdateTable(columns);
  ReplaceRows(std::move(rows));
  SetRowsPending(pending, total);
}

void TCustomADODataSet::CloseData() {}

void TCustomADODataSet::InternalInitFieldDefs() {
  std::vector<TOdbcColumn> columns;
  Run(columns, nullptr, nullptr, true);
}

void TCustomADODataSet::InternalRefresh() { RefetchRows(); }

void TCustomADODataSet::RefetchRows() {
  std::vector<Variant> key;
  TMemRow current;
  if (CursorRow(current))
    for (size_t i = 0; i < FColumns.size(); ++i)
      if (FColumns[i].Key) key.push_back(current.Values[i]);
  std::vector<TOdbcColumn> columns;
  std::unique_ptr<TRecordStore> rows;
  FServerRowsHeld = Run(columns, &rows, nullptr, false);
  ReplaceRows(std::move(rows));
  FStale = false;
  if (key.empty()) return;
  for (int r = 0; r < RowCount(); ++r) {
    const TMemRow row = Row(r);
    size_t k = 0;
    bool same = true;
    for (size_t i = 0; i < FColumns.size() && same; ++i)
      if (FColumns[i].Key) same = VarSameValue(row.Values[i], key[k++]);
    if (same) {
      if (BookmarkIdValid(row.Id)) InternalGotoBookmark(row.Id);
      return;
    }
  }
}

void TCustomADODataSet::Requery() {
  CheckActive();
  CheckBrowseMode();
  // Fetch first: a failure leaves the records as they were.
  std::vector<TOdbcColumn> columns;
  bool pending = false;
  Int64 total = -1;
  std::unique_ptr<TRecordStore> rows = FetchFirstRows(columns, false, pending, total);
  TControlsDisabled quiet(this);
  ReplaceRows(std::move(rows));
  SetRowsPending(pending, total);
  FStale = false;
  First();
}

bool TCustomADODataSet::RefreshRecord() {
  CheckActive();
  CheckBrowseMode();
  TMemRow current;
  if (!ActiveRow(current)) return false;
  TRowFilter key;
  for (size_t i = 0; i < FColumns.size(); ++i) {
    if (!FColumns[i].Key) continue;
    key.Where += (key.Where.isEmpty() ? String() : QStringLiteral(" AND ")) +
                 OdbcQuoteIdentifier(FieldDefs()[int(i)]->Name()) + QStringLiteral(" <=> ?");
    key.Params.push_back(ValueParam(int(i), current.Values[i]));
  }
  // A result whose column names repeat cannot be narrowed as a derived table.
  if (key.Params.empty() || FLabelsRepeat) return false;
  std::vector<TOdbcColumn> columns;
  std::unique_ptr<TRecordStore> rows;
  Run(columns, &rows, nullptr, false, String(), &key);
  if (rows->RowCount() == 0) return false;
  std::vector<Variant> values(size_t(rows->ColumnCount()));
  for (int i = 0; i < rows->ColumnCount(); ++i) values[size_t(i)] = rows->Get(0, i);
  ChangeRow(current.Id, values);
  UpdateCursorPos();
  Resync(TResyncMode());
  return true;
}

bool TCustomADODataSet::GetCanModify() const { return FLockType != ltReadOnly; }

RTL_CLASS_IMPL(TCustomADODataSet)
RTL_CLASS_IMPL(TADOQuery)
RTL_CLASS_IMPL(TADOTable)
RTL_CLASS_IMPL(TADODataSet)
