// TfFixPriceEdit: the work record dialog.

#include "app/FixPriceEdit.h"

#include "app/AppConsts.h"
#include "app/DataModule.h"
#include "app/FormParts.h"
#include "app/LookupBox.h"
#include "dbcontrols/DBEditEh.h"
#include "platform/data/DataLink.h"

// Builds the dialog for one work of the price list. It uses two data sources: the inherited
// DataSource1 carries the work being edited, and dsDevType supplies the device types to choose
// from.
TfFixPriceEdit* fFixPriceEdit = nullptr;

TfFixPriceEdit::TfFixPriceEdit(TComponent* AOwner) : TfRecordDialog(AOwner) {
  fFixPriceEdit = this;
  SetName(QStringLiteral("fFixPriceEdit"));
  SetupDialog(SCaptionFixPriceEdit, 420);
  TDataSource* source = DataSource1;
  dsDevType = new TDataSource(this);
  dsDevType->SetName(QStringLiteral("dsDevType"));
  dsDevType->SetDataSet(DM->tDevType);
  // The box lists names from dsDevType but is bound to deviceType_id of the work, so choosing the
  // type with id 7 stores 7 and not its name.
  DBLookupComboboxEh1 = CreateLookupBox(this, this, dsDevType, QStringLiteral("id"), QStringLiteral("name"));
  DBLookupComboboxEh1->SetName(QStringLiteral("DBLookupComboboxEh1"));
  DBLookupComboboxEh1->SetDataSource(source);
  DBLookupComboboxEh1->SetDataField(QStringLiteral("deviceType_id"));
  AddControl(SLabelDeviceType, DBLookupComboboxEh1);
  DBEdit1 = AddEdit(SLabelWork, source, "name", "DBEdit1");
  DBEdit2 = AddNumberEdit(SLabelCost, source, "price", "DBEdit2");
  DBMemo1 = AddMemo(SLabelDescription, source, "description", "DBMemo1", 90);
  FinishLayout();
  // Called when all controls are in place, since it walks them to name the fields.
  GuardRecordDialog(this, DataSource1);
}

RTL_CLASS_IMPL(TfFixPriceEdit)
