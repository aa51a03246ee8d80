#pragma once
// TfrxSearchDialog: asks for the text to find in a preview, whether the
// search starts at the first page and whether letter case matters. It opens
// with the text last confirmed in any preview of the program, selected.
//
//   TfrxSearchDialog dialog(nullptr);
//   if (dialog.ShowModal() == mrOk) find(dialog.TextE()->Text(), ...);

#include "platform/ui/Forms.h"

class TButton;
class TCheckBox;
class TEdit;
class TGroupBox;
class TLabel;
class TPanel;

class TfrxSearchDialog : public TForm {
  RTL_CLASS(TfrxSearchDialog, TForm)
 public:
  explicit TfrxSearchDialog(TComponent* AOwner);
  ~TfrxSearchDialog() override;

  // The text last confirmed with OK, shared by every dialog of the program.
  static String LastText();
  static void SetLastText(const String& Value);

  TLabel* TextL() const { return FTextL; }
  TEdit* TextE() const { return FTextE; }
  TGroupBox* SearchL() const { return FSearchL; }
  TCheckBox* TopCB() const { return FTopCB; }
  TCheckBox* CaseCB() const { return FCaseCB; }
  TButton* OkB() const { return FOkB; }
  TButton* CancelB() const { return FCancelB; }
  TPanel* ReplacePanel() const { return FReplacePanel; }
  TEdit* ReplaceE() const { return FReplaceE; }

 protected:
  void DoShow() override;
  void DoHide() override;
  void Activate() override;
  void KeyDown(Word& Key, TShiftState Shift) override;

 private:
  // The form's height follows the panels shown.
  void SizeToPanels();

  TLabel* FTextL = nullptr;
  TEdit* FTextE = nullptr;
  TGroupBox* FSearchL = nullptr;
  TCheckBox* FTopCB = nullptr;
  TCheckBox* FCaseCB = nullptr;
  TButton* FOkB = nullptr;
  TButton* FCancelB = nullptr;
  TPanel* FReplacePanel = nullptr;
  TLabel* FReplaceL = nullptr;
  TEdit* FReplaceE = nullptr;
};
