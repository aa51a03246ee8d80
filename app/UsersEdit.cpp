// TfUsersEdit: the user record dialog.

#include "app/UsersEdit.h"

#include "app/AppConsts.h"
#include "app/FormParts.h"
#include "platform/rtl/ColorValues.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/Edit.h"
#include "platform/ui/std/GroupBox.h"
#include "platform/ui/std/Label.h"
#include "platform/ui/std/RadioGroup.h"

// Builds the user record dialog in code and keeps OK in step with its two password edits. Login
// and name are bound to the data source, while the passwords and the rights level are plain
// controls that the users list reads after OK. A change in either password edit runs a comparison
// that sets both the button and the colours.
TfUsersEdit* fUsersEdit = nullptr;

namespace {

// Top is measured inside the group: 22 puts the label at 22 and the edit at 40 to 63, and 68 puts
// the second edit at 86 to 109.
TEdit* AddPasswordEdit(TfUsersEdit* Form, TGroupBox* Group, const char* Name, const char* Label, int Top) {
  auto* l = new TLabel(Form);
  l->SetParent(Group);
  l->SetCaption(RtlMsg(Label));
  l->SetBounds(10, Top, 240, 16);
  auto* e = new TEdit(Form);
  e->SetName(QString::fromLatin1(Name));
  e->SetParent(Group);
  e->SetBounds(10, Top + 18, 256, 23);
  e->SetPasswordChar(QChar(0x2022));
  l->SetFocusControl(e);
  return e;
}

}  // namespace

TfUsersEdit::TfUsersEdit(TComponent* AOwner) : TfRecordDialog(AOwner) {
  fUsersEdit = this;
  SetName(QStringLiteral("fUsersEdit"));
  SetupDialog(SCaptionUsersEdit, 500);
  TDataSource* source = DataSource1;
  // The fields take the left part, the rights level the right.
  constexpr int leftWidth = 300;
  SetClientWidth(leftWidth);
  DBEdit1 = AddEdit(SLabelLogin, source, "login", "DBEdit1");
  DBEdit2 = AddEdit(SLabelUserName, source, "name", "DBEdit2");
  GroupBox1 = new TGroupBox(this);
  GroupBox1->SetName(QStringLiteral("GroupBox1"));
  GroupBox1->SetCaption(RtlMsg(SGroupChangePassword));
  AddControl(nullptr, GroupBox1, 120);
  Edit1 = AddPasswordEdit(this, GroupBox1, "Edit1", SLabelPassword, 22);
  Edit2 = AddPasswordEdit(this, GroupBox1, "Edit2", SLabelPasswordAgain, 68);
  Edit1->OnChange = [this](TObject* s) { Edit1Change(s); };
  Edit2->OnChange = [this](TObject* s) { Edit2Change(s); };
  // Read before the rights group is made, since that group is placed by hand beside the fields;
  // giving the same value back through SetNextTop lets the layout go on below them.
  const int fieldsBottom = NextTop();
  SetClientWidth(500);

  rgRigths = new TRadioGroup(this);
  rgRigths->SetName(QStringLiteral("rgRigths"));
  rgRigths->SetParent(this);
  rgRigths->SetCaption(RtlMsg(SGroupRights));
  rgRigths->Items()->SetText(RtlMsg(SRightsLevels));
  rgRigths->SetBounds(leftWidth, 10, 500 - leftWidth - FieldLeft(), fieldsBottom - 18);
  // The starting choice for the first new user; FormShow leaves the index alone, so a later Add
  // finds the last one.
  rgRigths->SetItemIndex(0);
  SetNextTop(fieldsBottom);
  FinishLayout();
  OnShow = [this](TObject* s) { FormShow(s); };
  GuardRecordDialog(this, DataSource1);
}

void TfUsersEdit::FormShow(TObject*) {
  Edit1->SetText(String());
  Edit2->SetText(String());
}

void TfUsersEdit::ShowPasswordsMatch(bool Match) {
  btnOk->SetEnabled(Match);
  for (TEdit* e : {Edit1, Edit2}) e->SetColor(Match ? clWindow : clRed);
}

void TfUsersEdit::Edit1Change(TObject*) {
  ShowPasswordsMatch(Edit1->Text().isEmpty() || Edit1->Text() == Edit2->Text());
}

void TfUsersEdit::Edit2Change(TObject*) { ShowPasswordsMatch(Edit1->Text() == Edit2->Text()); }

RTL_CLASS_IMPL(TfUsersEdit)
