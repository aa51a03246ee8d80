#pragma once
// TfLogin: the sign-in dialog "Авторизация" (global fLogin). The list of
// users (the data module's tUsers by name: choosing one moves the table to
// that user) and the password Edit1; "Ok" and "Отмена". The main window
// checks the password of the users table's current record.

#include "platform/ui/Forms.h"

class TButton;
class TCustomDBEditEh;
class TDataSource;
class TEdit;
class TImage;
class TLabel;

class TfLogin : public TForm {
  RTL_CLASS(TfLogin, TForm)
 public:
  explicit TfLogin(TComponent* AOwner);

  TImage* Image1;
  TLabel* Label1;
  TCustomDBEditEh* DBLookupComboboxEh1;
  TLabel* Label2;
  TEdit* Edit1;
  TButton* btnOk;
  TButton* btnCancel;
  TDataSource* dsUsers;

};

extern TfLogin* fLogin;
