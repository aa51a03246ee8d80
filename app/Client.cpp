// TfClient: the clients list.

#include "app/Client.h"

#include "app/AppConsts.h"
#include "app/ClientEdit.h"
#include "app/DataModule.h"

// Sets up a list over DM->tClient, so DM must exist first.
TfClient* fClient = nullptr;

TfClient::TfClient(TComponent* AOwner) : TfListDialog(AOwner) {
  fClient = this;
  SetName(QStringLiteral("fClient"));
  // The columns take 610 of the 700 width; address and comment appear only in the record dialog.
  SetupList(SCaptionClient, 700, 460, DM->tClient, {{"id", SColId, 60}, {"name", SColName, 250}, {"phone", SColPhone, 150}, {"phone2", SColPhone2, 150}});
}

TfRecordDialog* TfClient::RecordDialog() const { return fClientEdit; }

RTL_CLASS_IMPL(TfClient)
