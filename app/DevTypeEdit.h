#pragma once
// TfDevTypeEdit: the device type record dialog (global fDevTypeEdit): the
// name and the parent's id.

#include "app/ListDialog.h"

class TfDevTypeEdit : public TfRecordDialog {
  RTL_CLASS(TfDevTypeEdit, TfRecordDialog)
 public:
  explicit TfDevTypeEdit(TComponent* AOwner);

  TDBEdit* DBEdit1;    // name
  TDBEditEh* DBEdit2;  // parent_id
};

extern TfDevTypeEdit* fDevTypeEdit;
