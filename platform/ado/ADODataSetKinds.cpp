// The ADO dataset kinds: TADOQuery, TADOTable and TADODataSet.

#include "platform/ado/ADODataSet.h"

// ---------------------------------------------------------------------------
// TADOQuery

TADOQuery::TADOQuery(TComponent* AOwner) : TCustomADODataSet(AOwner), FSQL(std::make_unique<TStringList>()) {
  // Every change of the lines ends up here, also one a caller makes directly through SQL(), so
  // SetSQL and SetCommandText do no closing or marker collecting themselves.
  FSQL->OnChange = [this](TObject*) {
    if (Active()) Close();
    UpdateParameters(FSQL->Text());
  };
}

TADOQuery::~TADOQuery() {
  // The handler captures this, so it is detached before teardown begins.
  FSQL->OnChange = nullptr;
  // Close while this class's parts still exist.
  try {
    // An exception leaving a destructor would end the program, so a failing Close is swallowed.
    if (Active()) Close();
  } catch (...) {}
}

void TADOQuery::SetSQL(TStrings* Value) { FSQL->Assign(Value); }

String TADOQuery::CommandSQL() const { return FSQL->Text(); }

int TADOQuery::ExecSQL() { return ExecuteCommand(); }

// ---------------------------------------------------------------------------
// TADOTable

TADOTable::TADOTable(TComponent* AOwner) : TCustomADODataSet(AOwner) { SetCommandType(cmdTable); }

void TADOTable::SetTableName(const String& Value) {
  // Checked before the assignment, so a refused change keeps the old name.
  CheckInactive();
  FTableName = Value;
}

void TADOTable::SetIndexFieldNames(const String& Value) {
  FIndexFieldNames = Value;
  // "City;Name" becomes the sort "City, Name".
  SetSort(SplitFieldNames(Value).join(QStringLiteral(", ")));
}

String TADOTable::CommandSQL() const {
  // A blank name yields an empty statement instead of a SELECT from an empty identifier.
  if (FTableName.trimmed().isEmpty()) return String();
  return QStringLiteral("SELECT * FROM ") + OdbcQuoteIdentifier(FTableName.trimmed());
}

// ---------------------------------------------------------------------------
// TADODataSet

TADODataSet::TADODataSet(TComponent* AOwner) : TCustomADODataSet(AOwner) {}

String TADODataSet::CommandSQL() const {
  String text = CommandText();
  // With cmdTable, " orders " is trimmed and quoted; with cmdText the text passes through
  // untouched.
  if (CommandType() == cmdTable || CommandType() == cmdTableDirect)
    return text.trimmed().isEmpty() ? String() : QStringLiteral("SELECT * FROM ") + OdbcQuoteIdentifier(text.trimmed());
  return text;
}
