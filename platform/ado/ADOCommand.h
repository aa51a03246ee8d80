#pragma once
// TADOCommand: a statement that returns no rows (or a table name with
// CommandType cmdTable), run on a connection with the values of its
// Parameters for the ":name" markers.

#include "platform/ado/ADODataSet.h"

class TADOCommand : public TComponent, public TADOConnectionClient {
  RTL_CLASS(TADOCommand, TComponent)
 public:
  explicit TADOCommand(TComponent* AOwner);
  ~TADOCommand() override;

  RTL_PROPERTY(TCommandType, CommandType, cmdText, )
  const String& CommandText() const { return FCommandText; }
  // Collects the markers into Parameters (with ParamCheck).
  void SetCommandText(const String& Value);
  RTL_PUBLISH(CommandText)
  TADOConnection* Connection() const { return FConnection; }
  void SetConnection(TADOConnection* Value);
  RTL_PUBLISH(Connection)
  TParameters& Parameters() { return FParameters; }
  // Whether the text's markers are collected into Parameters.
  RTL_PROPERTY(bool, ParamCheck, true, )

  // Runs the command with the current parameter values; returns the rows it
  // affected (also kept in RowsAffected).
  int Execute();
  int RowsAffected() const { return FRowsAffected; }

  void ConnectionClosing() override {}
  void ConnectionDestroyed() override { FConnection = nullptr; }

 private:
  TADOConnection* FConnection = nullptr;
  String FCommandText;
  TParameters FParameters;
  int FRowsAffected = 0;
};
