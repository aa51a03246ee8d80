#pragma once
// TfrxInheritErrorForm: asked when a report that is made to inherit from a
// template has objects whose names the template has too: "Delete
// duplicates" (chosen at first) or "Rename duplicates", then OK; Cancel
// leaves the report as it was.
//
//   TfrxInheritErrorForm form(nullptr);
//   if (form.ShowModal() == mrOk) deleteThem = form.DeleteRB()->Checked();
//
// InstallPreviewFactories makes it the report's InheritConflictPrompt.

#include "platform/ui/Forms.h"

class TButton;
class TImage;
class TLabel;
class TRadioButton;

class TfrxInheritErrorForm : public TForm {
  RTL_CLASS(TfrxInheritErrorForm, TForm)
 public:
  explicit TfrxInheritErrorForm(TComponent* AOwner);

  TImage* Icon() const { return FIcon; }
  TLabel* MessageL() const { return FMessageL; }
  TRadioButton* DeleteRB() const { return FDeleteRB; }
  TRadioButton* RenameRB() const { return FRenameRB; }
  TButton* OkB() const { return FOkB; }
  TButton* CancelB() const { return FCancelB; }

 private:
  TImage* FIcon = nullptr;
  TLabel* FMessageL = nullptr;
  TRadioButton* FDeleteRB = nullptr;
  TRadioButton* FRenameRB = nullptr;
  TButton* FOkB = nullptr;
  TButton* FCancelB = nullptr;
};
