// TfValueEdit: the item dialog and its article code button.

#include "app/ValueEdit.h"

#include "app/AppConsts.h"
#include "app/DataModule.h"
#include "app/FormParts.h"
#include "app/ListDialogDelete.h"
#include "app/ListKeys.h"
#include "app/LookupBox.h"
#include "app/Value.h"
#include "controls/EditButtons.h"
#include "dbcontrols/DBEditEh.h"
#include "platform/data/DataLink.h"
#include "platform/data/Field.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <utility>

// Builds the item dialog and carries out its article code button. The constructor binds the three
// controls to DataSource1 and sets the handlers. The "+" handler may have to post a new record to
// get its id, and then keeps that id in FSavedForCode. This field links the click to the closing:
// OnShow clears it, and OnClose calls DropItemSavedForCode, which deletes the record unless the
// dialog ended with mrOk.
TfValueEdit* fValueEdit = nullptr;

TfValueEdit::TfValueEdit(TComponent* AOwner) : TfRecordDialog(AOwner) {
  fValueEdit = this;
  SetName(QStringLiteral("fValueEdit"));
  SetupDialog(SCaptionValueEdit, 420);
  dsDevType = new TDataSource(this);
  dsDevType->SetName(QStringLiteral("dsDevType"));
  dsDevType->SetDataSet(DM->tDevType);
  DBLookupComboboxEh1 = CreateLookupBox(this, this, dsDevType, QStringLiteral("id"), QStringLiteral("name"));
  DBLookupComboboxEh1->SetName(QStringLiteral("DBLookupComboboxEh1"));
  DBLookupComboboxEh1->SetDataSource(DataSource1);
  DBLookupComboboxEh1->SetDataField(QStringLiteral("deviceType_id"));
  AddControl(SLabelDeviceType, DBLookupComboboxEh1);
  DBEditEh1 = new TDBEditEh(this);
  DBEditEh1->SetName(QStringLiteral("DBEditEh1"));
  DBEditEh1->SetDataSource(DataSource1);
  DBEditEh1->SetDataField(QStringLiteral("vendor"));
  TEditButtonEh* plus = DBEditEh1->EditButtons()->Add();
  plus->SetStyle(ebsPlusEh);
  plus->SetHint(HintWithKey(SHintArticleCode, SKeyAdd));
  // Its key, Insert (which adds in every list), while the field has the
  // keyboard.
  plus->SetShortCut(TShortCut(VK_INSERT));
  plus->SetVisible(true);
  DBEditEh1->SetShowHint(true);
  plus->OnClick = [this](TObject* s, bool& handled) { DBEditEh1EditButtons0Click(s, handled); };
  AddControl(SLabelVendor, DBEditEh1);
  DBEdit2 = AddEdit(SLabelName, DataSource1, "name", "DBEdit2");
  FinishLayout();
  SetActiveControl(DBLookupComboboxEh1);
  // The dialog can be shown again, so each showing starts with no item to drop.
  OnShow = [this](TObject*) { FSavedForCode = 0; };
  OnClose = [this](TObject*, TCloseAction&) { DropItemSavedForCode(); };
  GuardRecordDialog(this, DataSource1);
}

TfValueEdit::~TfValueEdit() {
  // Cleared only while it still points here: a dialog created later has put itself in the global.
  if (fValueEdit == this) fValueEdit = nullptr;
}

void TfValueEdit::DBEditEh1EditButtons0Click(TObject*, bool& Handled) {
  Handled = true;
  TDataSet* item = DataSource1->DataSet();
  if (!item || !item->Active()) return;
  TField* id = item->FieldByName(QStringLiteral("id"));
  if (id->IsNull() || id->AsInteger() <= 0) {
    if (DialogService().MessageBox(RtlMsg(SSaveFirst), RtlMsg(SCaptionConfirm), MB_YESNO | MB_ICONQUESTION) != IDYES)
      return;
    // The new item is saved even when nothing was typed: the code is made
    // from the id the server gives it, never from an empty one.
    item->UpdateRecord();
    // Post comes after UpdateRecord, which moves the text still in the controls into the record.
    // The id is read again afterwards; without one there is no code to make.
    item->Post();
    if (id->IsNull() || id->AsInteger() <= 0) return;
    // Noted before Edit, so that the item is still dropped on closing if Edit raises.
    FSavedForCode = id->AsInteger();
    item->Edit();
  }
  // Brings the typed text into the field, so that the comparison below sees what the user sees.
  if (item->State() == dsEdit || item->State() == dsInsert) item->UpdateRecord();
  const String code = ArticleCode(id->AsInteger());
  TField* vendor = item->FieldByName(QStringLiteral("vendor"));
  // For id 42 the code is V000000042; if it is there already, the record is not put into edit
  // state for nothing.
  if (vendor->AsString() == code) return;
  if (item->State() != dsEdit && item->State() != dsInsert) item->Edit();
  vendor->SetAsString(code);
}

void TfValueEdit::DropItemSavedForCode() {
  // Zeroed before the work, so that a second call finds nothing to delete, even after a failed
  // delete.
  const int saved = std::exchange(FSavedForCode, 0);
  if (saved <= 0 || ModalResult() == mrOk) return;
  TDataSet* item = DataSource1->DataSet();
  // The handler left the record in edit state; those changes are given up before its row is
  // deleted.
  if (item && Editing(item)) item->Cancel();
  try {
    DeleteRecords(QStringLiteral("value"), {saved});
  } catch (const Exception& e) {
    // (Used meanwhile on another workstation: it stays, and the message
    // says where it is used.)
    Application->ShowException(e);
  }
}

RTL_CLASS_IMPL(TfValueEdit)
