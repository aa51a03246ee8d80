#pragma once
// TfClient: the clients list (global fClient) over the data module's tClient.

#include "app/ListDialog.h"

class TfClient : public TfListDialog {
  RTL_CLASS(TfClient, TfListDialog)
 public:
  explicit TfClient(TComponent* AOwner);

  TfRecordDialog* RecordDialog() const override;  // fClientEdit
};

extern TfClient* fClient;
