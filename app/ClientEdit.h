#pragma once
// TfClientEdit: the client record dialog (global fClientEdit), over the
// clients table the clients list binds it to: name, address, the two phones
// (masked "+9(999)999-99-99", at most 16 characters) and the comment. The
// order editor's "+" binds it to the same table and shows it over a new
// client too.

#include "app/ListDialog.h"

class TfClientEdit : public TfRecordDialog {
  RTL_CLASS(TfClientEdit, TfRecordDialog)
 public:
  explicit TfClientEdit(TComponent* AOwner);

  TDBEdit* DBEdit1;  // name
  TDBEdit* DBEdit2;  // address
  TDBEdit* DBEdit3;  // phone
  TDBEdit* DBEdit4;  // phone2
  TDBMemo* DBMemo1;  // comment
};

extern TfClientEdit* fClientEdit;
