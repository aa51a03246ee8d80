// TfMainWorkEdit: the work line dialog.

#include "app/MainWorkEdit.h"

#include "app/AppConsts.h"
#include "app/DataModule.h"
#include "app/FormParts.h"
#include "app/LookupBox.h"
#include "dbcontrols/DBEditEh.h"
#include "platform/data/DataLink.h"
#include "platform/dbstd/DBEdit.h"

// Builds the dialog that edits one work line: the lookup box stores the chosen work's id in
// fixprice_id, and two number edits hold quantity and price. All three write through DataSource1,
// which gets no dataset here, so the window that opens the dialog has to bind it first.
TfMainWorkEdit* fMainWorkEdit = nullptr;

TfMainWorkEdit::TfMainWorkEdit(TComponent* AOwner) : TfRecordDialog(AOwner) {
  fMainWorkEdit = this;
  SetName(QStringLiteral("fMainWorkEdit"));
  SetupDialog(SCaptionMainWorkEdit, 420);
  dsFixPrice = new TDataSource(this);
  dsFixPrice->SetName(QStringLiteral("dsFixPrice"));
  // Read at construction, so the data module has to exist before this window is made.
  dsFixPrice->SetDataSet(DM->tFixPrice);
  DBLookupComboboxEh1 = CreateLookupBox(this, this, dsFixPrice, QStringLiteral("id"), QStringLiteral("name"));
  DBLookupComboboxEh1->SetName(QStringLiteral("DBLookupComboboxEh1"));
  // Two sources meet in this box: dsFixPrice fills the list, DataSource1 receives the choice.
  DBLookupComboboxEh1->SetDataSource(DataSource1);
  DBLookupComboboxEh1->SetDataField(QStringLiteral("fixprice_id"));
  AddControl(SLabelWork, DBLookupComboboxEh1);
  DBEdit1 = AddNumberEdit(SLabelQuantity, DataSource1, "quantity", "DBEdit1");
  DBEdit2 = AddNumberEdit(SLabelPrice, DataSource1, "price", "DBEdit2");
  FinishLayout();
  SetActiveControl(DBLookupComboboxEh1);
  GuardRecordDialog(this, DataSource1);
}

RTL_CLASS_IMPL(TfMainWorkEdit)
