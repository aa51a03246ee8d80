#pragma once
// TfConfig: the shop's requisites (global fConfig), one record of the data
// module's tConfig: name, INN, OGRN, address, phone and the SMS service's
// API key. The main window's "Реквизиты" puts the record in edit state,
// shows this dialog and posts on OK.

#include "app/ListDialog.h"

class TfConfig : public TfRecordDialog {
  RTL_CLASS(TfConfig, TfRecordDialog)
 public:
  explicit TfConfig(TComponent* AOwner);

  TDataSource* dsConfig;
  TDBEdit* DBEdit1;  // name
  TDBEdit* DBEdit2;  // inn
  TDBEdit* DBEdit3;  // ogrn
  TDBEdit* DBEdit4;  // address
  TDBEdit* DBEdit5;  // phone
  TDBEdit* DBEdit6;  // smsApi
};

extern TfConfig* fConfig;
