// A statement that returns no rows.

#include "platform/ado/ADOCommand.h"

#include "platform/ado/ADOConsts.h"
#include "platform/data/DBConsts.h"

// Execute opens a closed connection, binds the collected parameters and leaves the running to the
// connection's ExecuteStatement.
TADOCommand::TADOCommand(TComponent* AOwner) : TComponent(AOwner) {}

TADOCommand::~TADOCommand() {
  // The connection calls its clients through raw pointers when it closes, so a destroyed command
  // must leave its list.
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
  if (ParamCheck()) ADOUpdateParameters(FParameters, Value);
}

int TADOCommand::Execute() {
  if (!FConnection) DatabaseErrorMsg(this, SMissingConnection);
  if (!FConnection->Connected()) FConnection->Open();
  String sql = FCommandText;
  if (CommandType() == cmdTable || CommandType() == cmdTableDirect)
    sql = QStringLiteral("SELECT * FROM ") + OdbcQuoteIdentifier(sql.trimmed());
  std::vector<TOdbcParam> params;
  // Without ParamCheck the text goes out as it stands, with no bound values.
  if (ParamCheck()) {
    TParsedSQL parsed = ParseSQLParams(sql);
    params = ADOBindParameters(FParameters, parsed, this);
    sql = parsed.Text;
  }
  // The connection wraps INSERT, UPDATE, DELETE and REPLACE in a transaction, or in a savepoint
  // when one is already open.
  FRowsAffected = int(FConnection->ExecuteStatement(sql, params));
  return FRowsAffected;
}

RTL_CLASS_IMPL(TADOCommand)
