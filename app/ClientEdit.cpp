// TfClientEdit: the client record dialog.

#include "app/ClientEdit.h"

#include "app/AppConsts.h"
#include "app/FormParts.h"
#include "platform/dbstd/DBEdit.h"

// Builds the client's record dialog from four edits and a memo, bound by field name to
// DataSource1; fields are added between SetupDialog and FinishLayout.
TfClientEdit* fClientEdit = nullptr;

TfClientEdit::TfClientEdit(TComponent* AOwner) : TfRecordDialog(AOwner) {
  fClientEdit = this;
  SetName(QStringLiteral("fClientEdit"));
  SetupDialog(SCaptionClientEdit, 420);
  TDataSource* source = DataSource1;
  DBEdit1 = AddEdit(SLabelClientName, source, "name", "DBEdit1");
  DBEdit2 = AddEdit(SLabelAddress, source, "address", "DBEdit2");
  DBEdit3 = AddEdit(SLabelPhone, source, "phone", "DBEdit3");
  DBEdit4 = AddEdit(SLabelPhone2, source, "phone2", "DBEdit4");
  // Both numbers get the same mask and limit, so a main and an additional phone are typed in one
  // format.
  for (TDBEdit* phone : {DBEdit3, DBEdit4}) {
    phone->SetEditMask(RtlMsg(SPhoneMask));
    phone->SetMaxLength(PhoneMaxLength);
  }
  DBMemo1 = AddMemo(SLabelComment, source, "comment", "DBMemo1", 90);
  FinishLayout();
  GuardRecordDialog(this, DataSource1);
}

RTL_CLASS_IMPL(TfClientEdit)
