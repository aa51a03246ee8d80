#pragma once
// TfrxPasswordForm: asks for the password of a protected report (a report
// file loaded outside a build). The edit shows "*" for every character.
//
//   TfrxPasswordForm form(nullptr);
//   if (form.ShowModal() == mrOk) entered = form.PasswordE()->Text();

#include "platform/ui/Forms.h"

class TButton;
class TEdit;
class TLabel;

class TfrxPasswordForm : public TForm {
  RTL_CLASS(TfrxPasswordForm, TForm)
 public:
  explicit TfrxPasswordForm(TComponent* AOwner);

  TLabel* PasswordL() const { return FPasswordL; }
  TEdit* PasswordE() const { return FPasswordE; }
  TButton* OkB() const { return FOkB; }
  TButton* CancelB() const { return FCancelB; }

 private:
  TLabel* FPasswordL = nullptr;
  TEdit* FPasswordE = nullptr;
  TButton* FOkB = nullptr;
  TButton* FCancelB = nullptr;
};
