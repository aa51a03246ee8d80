#pragma once
// TfDevType: the device types list (global fDevType) over the data module's
// tDevType, with "Добавить дочернюю запись" (tbAddChild): a new type whose
// parent_id is the current type's id.

#include "app/ListDialog.h"

class TfDevType : public TfListDialog {
  RTL_CLASS(TfDevType, TfListDialog)
 public:
  explicit TfDevType(TComponent* AOwner);

  TfRecordDialog* RecordDialog() const override;  // fDevTypeEdit

  TToolButton* tbAddChild;

  void tbAddChildClick(TObject* Sender);
};

extern TfDevType* fDevType;
