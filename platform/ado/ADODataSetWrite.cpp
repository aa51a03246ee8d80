// Writing the records of an ADO dataset back to its update table.

#include "platform/ado/ADODataSet.h"

#include "platform/ado/ADOConsts.h"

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

}  // namespace

void TCustomADODataSet::CheckUpdatable() const {
  if (FUpdateTable.isEmpty()) RaiseOle(SSourceCursorEngine, SNoKeyInformation);
  if (!FConnection || !FConnection->Connected()) RaiseOle(SSourceCursorEngine, SObjectClosed);
}

TOdbcParam TCustomADODataSet::ValueParam(int def, const Variant& v) const {
  if (v.IsNull() || v.IsEmpty()) return TOdbcParam::FromNull();
  switch (FTypes[size_t(def)]) {
    case ftSmallint:
    case ftInteger:
    case ftAutoInc:
    case ftLargeint:
    case ftWord:
    case ftByte:
    case ftShortint:
    case ftLongWord: return TOdbcParam::FromInt(v.AsInt64());
    case ftBoolean: return TOdbcParam::FromBool(v.AsBoolean());
    case ftFloat:
    case ftCurrency:
    case ftFMTBcd:
    case ftSingle:
    case ftExtended: return TOdbcParam::FromFloat(v.AsDouble());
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
    case ftTimeStamp: return TOdbcParam::FromDateTime(v.AsDateTime());
    case ftTime: {
      int y, m, d, h, n, s, ms;
      OdbcDecodeDateTime(v.AsDateTime(), y, m, d, h, n, s, ms);
      return TOdbcParam::FromText(QStringLiteral("%1:%2:%3")
                                      .arg(h, 2, 10, QLatin1Char('0'))
                                      .arg(n, 2, 10, QLatin1Char('0'))
                                      .arg(s, 2, 10, QLatin1Char('0')));
    }
    case ftBlob:
    case ftVarBytes:
    case ftBytes: return TOdbcParam::FromBytes(v.AsString().toLatin1());
    default: return TOdbcParam::FromText(v.AsString());
  }
}

std::vector<TOdbcParam> TCustomADODataSet::KeyParams(const TMemRow& row, String& where) const {
  std::vector<TOdbcParam> params;
  for (size_t i = 0; i < FColumns.size(); ++i) {
    if (!FColumns[i].Key) continue;
    const Variant& v = row.Values[i];
    if (v.IsNull() || v.IsEmpty()) RaiseOle(SSourceCursorEngine, SNoKeyInformation);
    where += where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
    where += OdbcQuoteIdentifier(FColumns[i].BaseColumn) + QStringLiteral(" = ?");
    params.push_back(ValueParam(int(i), v));
  }
  return params;
}

Int64 TCustomADODataSet::Write(const String& sql, const std::vector<TOdbcParam>& params) {
  Int64 n = FConnection->Odbc().Execute(sql, params);
  FRowsAffected = int(n);
  return n;
}

// After a statement that changed no row: is the row still there? The server
// counts only rows whose values really changed, so an UPDATE that writes the
// values the row already has reports none.
void TCustomADODataSet::CheckRowFound(const TMemRow& row) {
  String where;
  std::vector<TOdbcParam> params = KeyParams(row, where);
  TOdbcTable t = OdbcQuery(FConnection->Odbc(),
                           QStringLiteral("SELECT COUNT(*) FROM ") + OdbcQuoteIdentifier(FUpdateTable) + where, params);
  if (t.Rows.empty() || t.Rows[0][0].toLongLong() == 0) RaiseOle(SSourceCursorEngine, SRowNotLocated);
}

void TCustomADODataSet::DoApplyInsert(TMemRow& row) {
  CheckUpdatable();
  String cols, marks;
  std::vector<TOdbcParam> params;
  int autoInc = -1;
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
  }
  String sql = QStringLiteral("INSERT INTO ") + OdbcQuoteIdentifier(FUpdateTable) + QStringLiteral(" (") + cols +
               QStringLiteral(") VALUES (") + marks + QLatin1Char(')');
  Write(sql, params);
  if (autoInc >= 0) {
    TOdbcTable t = OdbcQuery(FConnection->Odbc(), QStringLiteral("SELECT LAST_INSERT_ID()"));
    if (!t.Rows.empty() && !t.Rows[0][0].isNull()) {
      Int64 id = t.Rows[0][0].toLongLong();
      row.Values[size_t(autoInc)] =
          FTypes[size_t(autoInc)] == ftLargeint ? Variant(static_cast<long long>(id)) : Variant(int(id));
    }
  }
}

void TCustomADODataSet::DoApplyUpdate(const TMemRow& oldRow, TMemRow& newRow) {
  CheckUpdatable();
  String sets;
  std::vector<TOdbcParam> params;
  for (size_t i = 0; i < FColumns.size(); ++i) {
    const TADOColumnInfo& c = FColumns[i];
    if (!c.Writable) continue;
    if (SameValue(oldRow.Values[i], newRow.Values[i])) continue;
    if (!sets.isEmpty()) sets += QStringLiteral(", ");
    sets += OdbcQuoteIdentifier(c.BaseColumn) + QStringLiteral(" = ?");
    params.push_back(ValueParam(int(i), newRow.Values[i]));
  }
  if (sets.isEmpty()) return;  // nothing of the table changed
  String where;
  std::vector<TOdbcParam> keys = KeyParams(oldRow, where);
  params.insert(params.end(), keys.begin(), keys.end());
  if (Write(QStringLiteral("UPDATE ") + OdbcQuoteIdentifier(FUpdateTable) + QStringLiteral(" SET ") + sets + where,
            params) == 0)
    CheckRowFound(oldRow);
}

void TCustomADODataSet::DoApplyDelete(const TMemRow& row) {
  CheckUpdatable();
  String where;
  std::vector<TOdbcParam> params = KeyParams(row, where);
  if (Write(QStringLiteral("DELETE FROM ") + OdbcQuoteIdentifier(FUpdateTable) + where, params) == 0)
    RaiseOle(SSourceCursorEngine, SRowNotLocated);
}
