// TfUsers: the users list.

#include "app/Users.h"

#include "app/AppConsts.h"
#include "app/DataModule.h"
#include "app/PasswordHash.h"
#include "app/UsersEdit.h"
#include "platform/data/Field.h"
#include "platform/ui/std/Edit.h"
#include "platform/ui/std/RadioGroup.h"

// Lists the user accounts and moves the two values that the record dialog's bound edits don't
// carry: the rights level goes into the radio group before an edit, and after OK it comes back
// with the hash of a newly typed password.
TfUsers* fUsers = nullptr;

TfUsers::TfUsers(TComponent* AOwner) : TfListDialog(AOwner) {
  fUsers = this;
  SetName(QStringLiteral("fUsers"));
  SetupList(SCaptionUsers, 680, 460, DM->tUsers,
            {{"id", SColId, 50}, {"login", SColLogin, 110}, {"name", SColUserName, 350}, {"rights", SColRights, 100}});
}

void TfUsers::BeforeRecordDialog(bool Adding) {
  // A new user starts with the level chosen last.
  if (!Adding) fUsersEdit->rgRigths->SetItemIndex(Table()->FieldByName(QStringLiteral("rights"))->AsInteger());
}

void TfUsers::AfterRecordDialogOk() {
  // The radio position itself is the stored level, so 0 is the first caption; reordering the
  // captions would change what saved rows mean.
  Table()->FieldByName(QStringLiteral("rights"))->SetAsInteger(fUsersEdit->rgRigths->ItemIndex());
  // An empty password keeps the stored one.
  const String password = fUsersEdit->Edit1->Text();
  if (!password.isEmpty()) Table()->FieldByName(QStringLiteral("password"))->SetAsString(PasswordHash(password));
}

TfRecordDialog* TfUsers::RecordDialog() const { return fUsersEdit; }

RTL_CLASS_IMPL(TfUsers)
