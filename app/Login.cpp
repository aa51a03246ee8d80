// TfLogin: the sign-in dialog.

#include "app/Login.h"

#include "app/AppConsts.h"
#include "app/AppImages.h"
#include "app/DataModule.h"
#include "app/LookupBox.h"
#include "dbcontrols/DBEditEh.h"
#include "platform/data/DataLink.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/Edit.h"
#include "platform/ui/std/Image.h"
#include "platform/ui/std/Label.h"

TfLogin* fLogin = nullptr;

TfLogin::TfLogin(TComponent* AOwner) : TForm(AOwner) {
  fLogin = this;
  SetName(QStringLiteral("fLogin"));
  SetCaption(RtlMsg(SCaptionLogin));
  SetBorderStyle(bsDialog);
  SetBorderIcons(TBorderIcons{biSystemMenu});
  SetPosition(poMainFormCenter);
  SetClientWidth(400);
  SetClientHeight(170);

  dsUsers = new TDataSource(this);
  dsUsers->SetName(QStringLiteral("dsUsers"));
  dsUsers->SetDataSet(DM->tUsers);

  Image1 = new TImage(this);
  Image1->SetName(QStringLiteral("Image1"));
  Image1->SetParent(this);
  Image1->SetBounds(14, 16, 96, 96);
  TBitmap emblem;
  emblem.SetImage(AppEmblem(96));
  Image1->Picture()->SetGraphic(&emblem);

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

  btnOk = new TButton(this);
  btnOk->SetName(QStringLiteral("btnOk"));
  btnOk->SetParent(this);
  btnOk->SetCaption(RtlMsg(SButtonOk));
  btnOk->SetModalResult(mrOk);
  btnOk->SetDefault(true);
  btnOk->SetBounds(204, 130, 88, 27);
  btnOk->SetTabOrder(2);
  btnCancel = new TButton(this);
  btnCancel->SetName(QStringLiteral("btnCancel"));
  btnCancel->SetParent(this);
  btnCancel->SetCaption(RtlMsg(SButtonCancel));
  btnCancel->SetModalResult(mrCancel);
  btnCancel->SetCancel(true);
  btnCancel->SetBounds(298, 130, 88, 27);
  btnCancel->SetTabOrder(3);

  SetActiveControl(DBLookupComboboxEh1);
}

RTL_CLASS_IMPL(TfLogin)
