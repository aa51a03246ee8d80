// TADOQuery, TADOTable, TADODataSet and TADOCommand.

#include "platform/ado/ADODataSet.h"

#include "platform/ado/ADOConsts.h"
#include "platform/data/DBConsts.h"

// ---------------------------------------------------------------------------
// TADOQuery

TADOQuery::TADOQuery(TComponent* AOwner) : TCustomADODataSet(AOwner), FSQL(std::make_unique<TStringList>()) {
  // A change to the list closes an open dataset, whose rows came from the old text, before the
  // parameters are rebuilt from the new one.
  FSQL->OnChange = [this](TObject*) {
    if (Active()) Close();
    UpdateParameters(FSQL->Text());
  };
}

TADOQuery::~TADOQuery() {
  // The handler captures this, so it is detached before teardown starts and no late change of the
  // list can reach a half-destroyed query.
  FSQL->OnChange = nullptr;
  // Close while this class's parts still exist.
  try {
    // An exception leaving a destructor would end the program, so a failed close is dropped here.
    if (Active()) Close();
  } catch (...) {
  }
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
  SetSort(SplitFieldNames(Value).join(QStringLiteral(", ")));
}

String TADOTable::CommandSQL() const {
  if (FTableName.trimmed().isEmpty()) return String();
  // The whole name is quoted as one identifier: db.t becomes `db.t`, not table t of database db.
  return QStringLiteral("SELECT * FROM ") + OdbcQuoteIdentifier(FTableName.trimmed());
}

// ---------------------------------------------------------------------------
// TADODataSet

TADODataSet::TADODataSet(TComponent* AOwner) : TCustomADODataSet(AOwner) {}

String TADODataSet::CommandSQL() const {
  String text = CommandText();
  if (CommandType() == cmdTable || CommandType() == cmdTableDirect)
    return text.trimmed().isEmpty() ? String() : QStringLiteral("SELECT * FROM ") + OdbcQuoteIdentifier(text.trimmed());
  return text;
}

// ---------------------------------------------------------------------------
// TADOCommand

TADOCommand::TADOCommand(TComponent* AOwner) : TComponent(AOwner) {}

TADOCommand::~TADOCommand() {
  // The connection must not keep a pointer to a destroyed command.
  if (FConnection) FConnection->UnRegisterClient(this);
}

void TADOCommand::SetConnection(TADOConnection* Value) {
  if (Value == FConnection) return;
  if (FConnection) FConnection->UnRegisterClient(this);
  FConnection = Value;
  if (FConnection) FConnection->RegisterClient(this);
}

void TADOCommand::SetCommandText(const String& Value) {
  FCommandText = Value;
  if (FParamCheck) ADOUpdateParameters(FParameters, Value);
}

int TADOCommand::Execute() {
  if (!FConnection) DatabaseErrorMsg(this, SMissingConnection);
  if (!FConnection->Connected()) FConnection->Open();
  String sql = FCommandText;
  if (FCommandType == cmdTable || FCommandType == cmdTableDirect)
    sql = QStringLiteral("SELECT * FROM ") + OdbcQuoteIdentifier(sql.trimmed());
  std::vector<TOdbcParam> params;
  // With FParamCheck off, the text goes to the server as written and no parameters are bound.
  if (FParamCheck) {
    TParsedSQL parsed = ParseSQLParams(sql);
    params = ADOBindParameters(FParameters, parsed, this);
    // The values were bound against the parsed form, so its text has to replace the original.
    sql = parsed.Text;
  }
  // If this throws, FRowsAffected keeps the count of the previous run.
  FRowsAffected = int(FConnection->Odbc().Execute(sql, params));
  return FRowsAffected;
}
