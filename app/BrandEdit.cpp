// TfBrandEdit: the brand record dialog.

#include "app/BrandEdit.h"

#include "app/AppConsts.h"
#include "app/FormParts.h"

// Builds a record dialog with a single edit, in a fixed sequence: set up, add the field, finish
// the layout, then guard the form.
TfBrandEdit* fBrandEdit = nullptr;

TfBrandEdit::TfBrandEdit(TComponent* AOwner) : TfRecordDialog(AOwner) {
  fBrandEdit = this;
  SetName(QStringLiteral("fBrandEdit"));
  SetupDialog(SCaptionBrandEdit, 360);
  DBEdit1 = AddEdit(SLabelName, DataSource1, "name", "DBEdit1");
  FinishLayout();
  GuardRecordDialog(this, DataSource1);
}

RTL_CLASS_IMPL(TfBrandEdit)
