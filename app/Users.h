#pragma once
// TfUsers: the users list (global fUsers) over the data module's tUsers. Its
// record dialog TfUsersEdit also sets the rights level and the password:
// Edit shows the record's level, Add the level chosen last; OK stores the
// chosen level and, when a password was typed, its hash (PasswordHash).

#include "app/ListDialog.h"

class TfUsers : public TfListDialog {
  RTL_CLASS(TfUsers, TfListDialog)
 public:
  explicit TfUsers(TComponent* AOwner);

  TfRecordDialog* RecordDialog() const override;  // fUsersEdit

 protected:
  void BeforeRecordDialog(bool Adding) override;
  void AfterRecordDialogOk() override;
};

extern TfUsers* fUsers;
