// Writing the records of an ADO dataset back to its update table.

#include "platform/ado/ADODataSet.h"

#include "platform/ado/ADOConsts.h"
#include "platform/ado/ADOReferences.h"
#include "platform/data/Bcd.h"
#include "platform/data/DBConsts.h"
#include "platform/rtl/ScopeGuard.h"

namespace {

bool SameValue(const Variant& a, const Variant& b) {
  bool an = a.IsNull() || a.IsEmpty(), bn = b.IsNull() || b.IsEmpty();
  if (an || bn) return an == bn;
  if (a.IsText() != b.IsText()) return false;
  if (a.IsText()) return a.AsString() == b.AsString();  // exact, case and all
  try {
    return VarCompareValue(a, b) == vrEqual;
  } catch (const Exception&) {
    return false;
  }
}

// Runs the write of DataSet's record: a refusal the user can mend (a value
// missing or not fitting its column, a key taken) is raised in the words of
// the data layer's messages in force, naming the field by its label.
template <typename F>
void WriteOf(const TDataSet* DataSet, F Write) {
  try {
    Write();
  } catch (const EOleException& e) {
    const String local = LocalServerWriteMessage(DataSet, e.NativeError(), e.Message());
    if (local.isEmpty()) throw;
    throw EOleException(local, e.Source(), e.SQLState(), e.NativeError());
  }
}

}  // namespace

void TCustomADODataSet::CheckUpdatable() {
  if (FUpdateTable.isEmpty()) RaiseOle(SSourceCursorEngine, SNoKeyInformation);
  if (!FConnection) RaiseOle(SSourceCursorEngine, SObjectClosed);
  // After a lost connection, a write connects again; a failure to connect
  // reads as a failed write (what was typed stays in its window).
  TOdbcConnection& odbc = FConnection->Odbc();
  const bool wasWriting = odbc.Writing();
  odbc.SetWriting(true);
  auto writing = ScopeExit([&odbc, wasWriting] { odbc.SetWriting(wasWriting); });
  CheckConnection();
}

String TCustomADODataSet::UpdateTableSQL() const {
  const String table = OdbcQuoteIdentifier(FUpdateTable);
  return FUpdateCatalog.isEmpty() ? table : OdbcQuoteIdentifier(FUpdateCatalog) + QLatin1Char('.') + table;
}

TOdbcParam TCustomADODataSet::ValueParam(int def, const Variant& v) const {
  if (v.IsNull() || v.IsEmpty()) return TOdbcParam::FromNull();
  if (IsIntegerFieldType(FTypes[size_t(def)])) return TOdbcParam::FromInt(v.AsInt64());
  switch (FTypes[size_t(def)]) {
    case ftBoolean: return TOdbcParam::FromBool(v.AsBoolean());
    case ftFloat:
    case ftCurrency:
    case ftSingle:
    case ftExtended: return TOdbcParam::FromFloat(v.AsDouble());
    case ftFMTBcd: {
      // The exact digits the field keeps.
      TBcd b;
      if (v.IsText() && TryStrToBcd(v.AsString(), b)) return TOdbcParam::FromText(BcdToStr(b));
      if (v.VType() == varCurrency) return TOdbcParam::FromText(BcdToStr(CurrencyToBcd(v.AsCurrency())));
      if (VarIsOrdinal(v)) return TOdbcParam::FromInt(v.AsInt64());
      return TOdbcParam::FromFloat(v.AsDouble());
    }
    case ftBCD: {
      // Exact decimal text, so that no digit is lost on the way.
      Currency c = v.AsCurrency();
      Int64 raw = c.Raw;
      String s = raw < 0 ? QStringLiteral("-") : String();
      Int64 a = raw < 0 ? -raw : raw;
      s += String::number(a / Currency::Scale) + QLatin1Char('.') +
           String::number(a % Currency::Scale).rightJustified(4, QLatin1Char('0'));
      return TOdbcParam::FromText(s);
    }
    case ftDate: return TOdbcParam::FromDate(v.AsDateTime());
    case ftDateTime:
    case ftTimeStamp: return TOdbcParam::FromDateTime(v.AsDateTime(), FieldDefs()[def]->Size());
    case ftTime: return TOdbcParam::FromText(OdbcTimeText(v.AsDateTime()));
    case ftBlob:
    case ftVarBytes:
    case ftBytes: return TOdbcParam::FromBytes(v.AsBytes());
    default: return TOdbcParam::FromText(v.AsString());
  }
}

String TCustomADODataSet::RowCriteria(const TMemRow& row, const std::vector<size_t>& changed,
                                      std::vector<TOdbcParam>& params) const {
  String where;
  auto add = [&](size_t i, const String& test) {
    where += where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
    where += test;
  };
  for (size_t i = 0; i < FColumns.size(); ++i) {
    if (!FColumns[i].Key) continue;
    const Variant& v = row.Values[i];
    if (v.IsNull() || v.IsEmpty()) RaiseOle(SSourceCursorEngine, SNoKeyInformation);
    add(i, OdbcQuoteIdentifier(FColumns[i].BaseColumn) + QStringLiteral(" = ?"));
    params.push_back(ValueParam(int(i), v));
  }
  for (size_t i : changed) {
    if (FColumns[i].Key) continue;
    const String col = OdbcQuoteIdentifier(FColumns[i].BaseColumn);
    const Variant& v = row.Values[i];
    const TFieldType type = FTypes[i];
    if ((v.IsNull() || v.IsEmpty()) && (type == ftDate || type == ftDateTime)) {
      // The value read as Null may be a date without a month or a day.
      add(i, QStringLiteral("(%1 IS NULL OR MONTH(%1) = 0 OR DAYOFMONTH(%1) = 0)").arg(col));
      continue;
    }
    if ((type == ftFMTBcd || type == ftBCD) && !v.IsNull() && !v.IsEmpty()) {
      // Compared as the decimal it is, not as a text or a double.
      const int scale = std::clamp(FieldDefs()[int(i)]->Size(), 0, 30);
      add(i, col + QStringLiteral(" <=> CAST(? AS DECIMAL(65,%1))").arg(scale));
    } else {
      add(i, col + QStringLiteral(" <=> ?"));
    }
    params.push_back(ValueParam(int(i), v));
  }
  return where;
}

void TCustomADODataSet::CheckReferences(const TMemRow& row, const std::vector<size_t>& columns) const {
  for (const TADOReference& ref : ADOReferences()) {
    if (ref.Table.compare(FUpdateTable, Qt::CaseInsensitive) != 0) continue;
    for (size_t i : columns) {
      if (!FColumns[i].Writable || FColumns[i].BaseColumn.compare(ref.Column, Qt::CaseInsensitive) != 0) continue;
      const Variant& v = row.Values[i];
      if (v.IsNull() || v.IsEmpty() || v.IsText()) continue;
      const Int64 key = v.AsInt64();
      if (key <= 0) continue;  // "none"
      const String sql = QStringLiteral("SELECT 1 FROM ") + OdbcQuoteIdentifier(ref.Target) +
                         QStringLiteral(" WHERE ") + OdbcQuoteIdentifier(ref.TargetKey) +
                         QStringLiteral(" = ? LOCK IN SHARE MODE");
      if (!OdbcQuery(FConnection->Odbc(), sql, {TOdbcParam::FromInt(key)}).Rows.empty()) continue;
      const String msg = ref.Message.isEmpty() ? RtlMsg(SReferenceGone, ref.Target, key)
                                               : RtlMsg(ref.Message.toUtf8().constData(), key);
      throw EADOReferenceGone(msg, ref);
    }
  }
}

bool TCustomADODataSet::RowHolds(const TMemRow& row, const std::vector<size_t>& columns) const {
  std::vector<TOdbcParam> params;
  const String sql = QStringLiteral("SELECT 1 FROM ") + UpdateTableSQL() + RowCriteria(row, columns, params);
  return !OdbcQuery(FConnection->Odbc(), sql, params).Rows.empty();
}

bool TCustomADODataSet::ChangedMeanwhile(const EOleException& e, const TMemRow& row,
                                         const std::vector<size_t>& columns) const {
  // A deadlock, or on a cluster a write another node committed first: the
  // write was undone whole. Only a change of the row makes a retry useless.
  if (e.NativeError() != 1213 || !FConnection->Connected()) return false;
  std::vector<TOdbcParam> params;
  const String sql = QStringLiteral("SELECT 1 FROM ") + UpdateTableSQL() + RowCriteria(row, columns, params) +
                     QStringLiteral(" LOCK IN SHARE MODE");
  // Read after the other workstation's write has ended (the shared lock
  // waits for it), and on a Galera cluster after every write the cluster
  // ordered before (the other node's change may still be on its way into
  // this one); a server without that setting reads as it is.
  for (const String& head : {QStringLiteral("SET STATEMENT wsrep_sync_wait = 1 FOR "), String()}) {
    try {
      return OdbcQuery(FConnection->Odbc(), head + sql, params).Rows.empty();
    } catch (const EOleException& failed) {
      FConnection->Odbc().ClearErrors();
      if (failed.ConnectionLost()) return false;
    }
  }
  return false;
}

void TCustomADODataSet::DoApplyInsert(TMemRow& row) {
  CheckUpdatable();
  if (ResolveUnsureInsert(row)) return;
  String cols, marks;
  std::vector<TOdbcParam> params;
  int autoInc = -1;
  // The columns the statement gives values: what the row holds once the
  // insert landed.
  std::vector<size_t> given;
  for (size_t i = 0; i < FColumns.size(); ++i) {
    const TADOColumnInfo& c = FColumns[i];
    if (!c.Writable) continue;
    if (c.AutoIncrement) {
      autoInc = int(i);
      continue;  // filled by the server
    }
    const Variant& v = row.Values[i];
    if (v.IsNull() || v.IsEmpty()) continue;  // unassigned: the server's default applies
    if (!cols.isEmpty()) {
      cols += QStringLiteral(", ");
      marks += QStringLiteral(", ");
    }
    cols += OdbcQuoteIdentifier(c.BaseColumn);
    marks += QLatin1Char('?');
    params.push_back(ValueParam(int(i), v));
    given.push_back(i);
  }
  const String sql = QStringLiteral("INSERT INTO ") + UpdateTableSQL() + QStringLiteral(" (") + cols +
                     QStringLiteral(") VALUES (") + marks + QLatin1Char(')');
  // The key is read back in the insert's transaction: a connection lost in
  // between undoes the insert, so that posting again inserts once. A commit
  // whose answer was lost is looked for by that key and every value the
  // insert gave: a server that forgot the insert (it crashed, or rolled it
  // back as the connection went) may have given the key to another
  // workstation's row since, which is not this one. When the server cannot
  // be asked, the next post of the record looks first (ResolveUnsureInsert).
  TMemRow written = row;
  std::vector<size_t> all(FColumns.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = i;
  auto read = [&] {
    CheckReferences(row, all);
    if (autoInc < 0) return;
    TOdbcTable t = OdbcQuery(FConnection->Odbc(), QStringLiteral("SELECT LAST_INSERT_ID()"));
    if (t.Rows.empty() || t.Rows[0][0].isNull()) return;
    const String id = t.Rows[0][0];
    Variant& key = written.Values[size_t(autoInc)];
    switch (FTypes[size_t(autoInc)]) {
      case ftFMTBcd: key = Variant(id); break;  // BIGINT UNSIGNED
      case ftLargeint: key = Variant(static_cast<long long>(id.toLongLong())); break;
      default: key = Variant(id.toInt()); break;
    }
  };
  const bool keyed = autoInc >= 0;
  auto known = [&] {
    return keyed && !written.Values[size_t(autoInc)].IsNull() && !written.Values[size_t(autoInc)].IsEmpty();
  };
  std::function<bool()> landed;
  if (keyed) landed = [&] { return known() && RowHolds(written, given); };
  try {
    FRowsAffected = int(FConnection->ExecuteWrite(sql, params, read, landed));
  } catch (const EOleException& e) {
    if (known() && e.SQLState() == QLatin1String(SCommitOutcomeUnknownState))
      Unsure(TUnsureWrite::Insert, written, given);
    throw;
  }
  FConnection->WroteInTransaction(this);
  if (known()) row.Values[size_t(autoInc)] = written.Values[size_t(autoInc)];
}

void TCustomADODataSet::Unsure(TUnsureWrite kind, const TMemRow& row, const std::vector<size_t>& columns) {
  FUnsure = kind;
  FUnsureRow = row;
  FUnsureColumns = columns;
}

bool TCustomADODataSet::ResolveUnsureInsert(TMemRow& row) {
  if (FUnsure != TUnsureWrite::Insert) return false;
  // Raises while the server is still away: the record stays unsure. The
  // row is this record's when it holds every value the insert gave; a row
  // with the key alone is another's that took the key the server forgot.
  const bool there = RowHolds(FUnsureRow, FUnsureColumns);
  FUnsure = TUnsureWrite::None;
  if (!there) return false;  // the commit did not land: insert as new
  // It landed: what was typed since goes to that row.
  for (size_t i = 0; i < FColumns.size(); ++i)
    if (FColumns[i].AutoIncrement) row.Values[i] = FUnsureRow.Values[i];
  DoApplyUpdate(FUnsureRow, row);
  return true;
}

void TCustomADODataSet::DoApplyUpdate(const TMemRow& oldRow, TMemRow& newRow) {
  CheckUpdatable();
  // An earlier post of this edit whose commit answer was lost: when it
  // landed, the row holds its values and only what changed since is written.
  TMemRow landedRow;
  const TMemRow* from = &oldRow;
  if (FUnsure == TUnsureWrite::Update) {
    if (RowHolds(FUnsureRow, FUnsureColumns)) {
      landedRow = FUnsureRow;
      from = &landedRow;
    }
    FUnsure = TUnsureWrite::None;
  }
  String sets;
  std::vector<TOdbcParam> params;
  std::vector<size_t> changed;
  for (size_t i = 0; i < FColumns.size(); ++i) {
    const TADOColumnInfo& c = FColumns[i];
    if (!c.Writable) continue;
    if (SameValue(from->Values[i], newRow.Values[i])) continue;
    if (!sets.isEmpty()) sets += QStringLiteral(", ");
    sets += OdbcQuoteIdentifier(c.BaseColumn) + QStringLiteral(" = ?");
    params.push_back(ValueParam(int(i), newRow.Values[i]));
    changed.push_back(i);
  }
  if (sets.isEmpty()) return;  // nothing of the table changed
  const String where = RowCriteria(*from, changed, params);
  const String sql = QStringLiteral("UPDATE ") + UpdateTableSQL() + QStringLiteral(" SET ") + sets + where;
  // A write of its own (not inside a transaction of several writes, whose
  // loss the connection reports as it is).
  const bool alone = !FConnection->InTransaction();
  // The server counts the rows the criteria matched: none means the row was
  // deleted, or its changed columns changed, meanwhile. A commit whose
  // answer was lost landed when the row holds the new values.
  try {
    FRowsAffected = int(FConnection->ExecuteWrite(
        sql, params, [&] { CheckReferences(newRow, changed); }, [&] { return RowHolds(newRow, changed); }));
  } catch (const EOleException& e) {
    if (e.SQLState() == QLatin1String(SCommitOutcomeUnknownState)) Unsure(TUnsureWrite::Update, newRow, changed);
    // Refused because another workstation changed the row first: as when
    // the row is found changed at once.
    if (alone && ChangedMeanwhile(e, *from, changed)) RaiseOle(SSourceCursorEngine, SRowNotLocated);
    throw;
  }
  if (FRowsAffected == 0) RaiseOle(SSourceCursorEngine, SRowNotLocated);
  FConnection->WroteInTransaction(this);
}

void TCustomADODataSet::DoApplyDelete(const TMemRow& row) {
  CheckUpdatable();
  std::vector<TOdbcParam> params;
  const String sql = QStringLiteral("DELETE FROM ") + UpdateTableSQL() + RowCriteria(row, {}, params);
  // A delete whose COMMIT answer was lost landed when the row is gone.
  const bool alone = !FConnection->InTransaction();
  try {
    FRowsAffected = int(FConnection->ExecuteWrite(sql, params, {}, [&] { return !RowHolds(row, {}); }));
  } catch (const EOleException& e) {
    if (alone && ChangedMeanwhile(e, row, {})) RaiseOle(SSourceCursorEngine, SRowNotLocated);
    throw;
  }
  if (FRowsAffected == 0) RaiseOle(SSourceCursorEngine, SRowNotLocated);
  FConnection->WroteInTransaction(this);
  // The server's result no longer has the row: the rows still to fetch
  // start one earlier.
  if (RowsPending()) --FServerRowsHeld;
}

// ---- after the server threw away what was written ------------------------------

void TCustomADODataSet::TransactionRolledBack() {
  FStale = true;
  RefreshIfStale();
}

void TCustomADODataSet::ConnectionRestored() { RefreshIfStale(); }

void TCustomADODataSet::RefreshIfStale() {
  if (!FStale || FRunning || State() != dsBrowse || !FConnection || !FConnection->Connected()) return;
  try {
    Refresh();
  } catch (const EOleException&) {
    // Still stale: the next re-query, post or reconnect tries again.
  }
}

// The edit of a stale dataset ended: its rows are re-read (the record just
// posted is written whatever the re-read does, so a failure of it leaves the
// rows for later rather than failing the post).
void TCustomADODataSet::InternalPost() {
  WriteOf(this, [this] { TCustomInMemoryDataSet::InternalPost(); });
  RefetchIfStale();
}

void TCustomADODataSet::InternalCancel() {
  FUnsure = TUnsureWrite::None;
  TCustomInMemoryDataSet::InternalCancel();
  RefetchIfStale();
}

void TCustomADODataSet::RefetchIfStale() {
  if (!FStale || !FConnection || !FConnection->Connected()) return;
  try {
    RefetchRows();
  } catch (const EOleException&) {
    // Still stale: tried again later.
  }
}
