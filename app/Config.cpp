// TfConfig: the shop's requisites.

#include "app/Config.h"

#include "app/AppConsts.h"
#include "app/DataModule.h"
#include "app/FormParts.h"
#include "platform/data/DataLink.h"

// Builds the dialog for the shop's settings record: the constructor binds a data source of its own
// to the data module's tConfig, puts one edit per field on it, lays the form out and installs the
// record guard. DM must exist by then.
TfConfig* fConfig = nullptr;

TfConfig::TfConfig(TComponent* AOwner) : TfRecordDialog(AOwner) {
  fConfig = this;
  SetName(QStringLiteral("fConfig"));
  SetupDialog(SCaptionConfig, 420);
  dsConfig = new TDataSource(this);
  dsConfig->SetName(QStringLiteral("dsConfig"));
  dsConfig->SetDataSet(DM->tConfig);
  DBEdit1 = AddEdit(SLabelName, dsConfig, "name", "DBEdit1");
  DBEdit2 = AddEdit(SLabelInn, dsConfig, "inn", "DBEdit2");
  DBEdit3 = AddEdit(SLabelOgrn, dsConfig, "ogrn", "DBEdit3");
  DBEdit4 = AddEdit(SLabelAddress, dsConfig, "address", "DBEdit4");
  DBEdit5 = AddEdit(SLabelPhone, dsConfig, "phone", "DBEdit5");
  DBEdit6 = AddEdit(SLabelSmsApi, dsConfig, "smsApi", "DBEdit6");
  FinishLayout();
  // Last, because the guard names the fields after the edits already on the form.
  GuardRecordDialog(this, dsConfig);
}

RTL_CLASS_IMPL(TfConfig)
