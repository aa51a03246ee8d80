// TfLogin: the sign-in dialog.

#include "app/Login.h"

#include "app/AppConsts.h"
#include "app/ListDialog.h"
#include "app/DataModule.h"
#include "app/LookupBox.h"
#include "dbcontrols/DBEditEh.h"
#include "platform/data/DataLink.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/Edit.h"
#include "platform/ui/std/Label.h"

// Builds the sign-in dialog entirely in its constructor and checks nothing itself. The lookup box
// lists DM->tUsers through dsUsers, the password is typed into Edit1, and the two buttons only
// close the dialog with a modal result. Whoever shows it reads that result and the fields.
TfLogin* fLogin = nullptr;

TfLogin::TfLogin(TComponent* AOwner) : TForm(AOwner) {
  fLogin = this;
  SetupFixedDialog(this, "fLogin", SCaptionLogin, 400, 170);

  dsUsers = new TDataSource(this);
  dsUsers->SetName(QStringLiteral("dsUsers"));
  // DM must already exist here, so the data module is created before this dialog.
  dsUsers->SetDataSet(DM->tUsers);

  Image1 = AddEmblem(this);

  Label1 = new TLabel(this);
  Label1->SetName(QStringLiteral("Label1"));
  Label1->SetParent(this);
  Label1->SetCaption(RtlMsg(SLoginUser));
  Label1->SetBounds(128, 14, 258, 16);
  DBLookupComboboxEh1 =
      CreateLookupBox(this, this, dsUsers, QStringLiteral("id"), QStringLiteral("name"));
  DBLookupComboboxEh1->SetName(QStringLiteral("DBLookupComboboxEh1"));
  DBLookupComboboxEh1->SetBounds(128, 32, 258, 24);
  DBLookupComboboxEh1->SetTabOrder(0);
  // Set after the box is created, since the label needs the control it passes focus to.
  Label1->SetFocusControl(DBLookupComboboxEh1);

  Label2 = new TLabel(this);
  Label2->SetName(QStringLiteral("Label2"));
  Label2->SetParent(this);
  Label2->SetCaption(RtlMsg(SLoginPassword));
  Label2->SetBounds(128, 66, 258, 16);
  Edit1 = new TEdit(this);
  Edit1->SetName(QStringLiteral("Edit1"));
  Edit1->SetParent(this);
  Edit1->SetBounds(128, 84, 258, 24);
  Edit1->SetPasswordChar(QChar(0x2022));
  Edit1->SetTabOrder(1);
  Label2->SetFocusControl(Edit1);

  btnOk = AddDialogButton(this, "btnOk", SButtonOk, mrOk, 204, 130);
  btnOk->SetTabOrder(2);
  btnCancel = AddDialogButton(this, "btnCancel", SButtonCancel, mrCancel, 298, 130);
  btnCancel->SetTabOrder(3);

  // Typing starts at the user list, and Tab then follows the orders 0 to 3: user, password, Ok,
  // Cancel.
  SetActiveControl(DBLookupComboboxEh1);
}

RTL_CLASS_IMPL(TfLogin)
