// TfDevTypeEdit: the device type record dialog.

#include "app/DevTypeEdit.h"

#include "app/AppConsts.h"
#include "app/FormParts.h"

// Builds the dialog for one device type, with a text edit and a number edit on the inherited
// DataSource1, and installs the record guard once both edits exist.
TfDevTypeEdit* fDevTypeEdit = nullptr;

TfDevTypeEdit::TfDevTypeEdit(TComponent* AOwner) : TfRecordDialog(AOwner) {
  fDevTypeEdit = this;
  SetName(QStringLiteral("fDevTypeEdit"));
  SetupDialog(SCaptionDevTypeEdit, 360);
  DBEdit1 = AddEdit(SLabelName, DataSource1, "name", "DBEdit1");
  DBEdit2 = AddNumberEdit(SLabelParentId, DataSource1, "parent_id", "DBEdit2");
  FinishLayout();
  GuardRecordDialog(this, DataSource1);
}

RTL_CLASS_IMPL(TfDevTypeEdit)
