#pragma once
// TfUsersEdit: the user record dialog (global fUsersEdit): login and name,
// the group "Сменить пароль" with the password typed twice (Edit1, Edit2,
// bound to no field) and the rights level rgRigths on the right. Shown, it
// empties both password edits; while they differ OK is disabled and both
// are red.

#include "app/ListDialog.h"

class TEdit;
class TGroupBox;
class TRadioGroup;

class TfUsersEdit : public TfRecordDialog {
  RTL_CLASS(TfUsersEdit, TfRecordDialog)
 public:
  explicit TfUsersEdit(TComponent* AOwner);

  TDBEdit* DBEdit1;  // login
  TDBEdit* DBEdit2;  // name
  TGroupBox* GroupBox1;
  TEdit* Edit1;
  TEdit* Edit2;
  TRadioGroup* rgRigths;

  void FormShow(TObject* Sender);
  void Edit1Change(TObject* Sender);
  void Edit2Change(TObject* Sender);

 private:
  // OK enabled, edits in the window colour; or OK disabled, edits red.
  void ShowPasswordsMatch(bool Match);
};

extern TfUsersEdit* fUsersEdit;
