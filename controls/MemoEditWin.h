#pragma once
// TMemoEditWinEh: the memo editor window, a drop-down form with a plain
// multi-line text and OK and Cancel buttons. The edit controls open the one
// shared window (GetGlobalRef) to edit a long text in a larger window: below
// the edit from a drop-down button, or as a modal dialog from an ellipsis
// button through ShowMemoEditDialogEhProg.
//
//   String text = edit->Text();
//   TRect pos;
//   if (ShowMemoEditDialogEhProg(text, pos, false)) edit->SetText(text);
//
// The text travels in the first dynamic variable of the run; OK writes it
// back there, Cancel leaves it. A read-only window shows the text with OK
// disabled.

#include "controls/DropDownForm.h"
#include "controls/DropDownFormCallParams.h"

#include <functional>

class TBevel;
class TMemo;
class TPanel;
class TSpeedButton;

class TMemoEditWinEh : public TCustomDropDownFormEh {
  RTL_CLASS(TMemoEditWinEh, TCustomDropDownFormEh)
 public:
  explicit TMemoEditWinEh(TComponent* AOwner);
  ~TMemoEditWinEh() override;

  TBevel* Bevel1 = nullptr;
  TMemo* Memo1 = nullptr;
  TPanel* Panel1 = nullptr;
  TSpeedButton* sbOk = nullptr;
  TSpeedButton* SpeedButton2 = nullptr;

  // The shared window, made (owned by the application) on first use.
  TCustomDropDownFormEh* GetGlobalRef() override;
  static TMemoEditWinEh* Shared();
  // How the caller passed its values (by their number).
  TDropDownPassParamsEh PassParams() const { return FPassParams; }

  void CustomDropDownFormEhInitForm(TCustomDropDownFormEh* Sender, TDynVarsEh* DynParams);
  void CustomDropDownFormEhReturnParams(TCustomDropDownFormEh* Sender, TDynVarsEh* DynParams);
  void sbOkClick(TObject* Sender);
  void SpeedButton2Click(TObject* Sender);

 private:
  TDropDownPassParamsEh FPassParams = pspByFieldNamesEh;
};

// The shared memo editor window (nullptr until first used).
extern TMemoEditWinEh* MemoEditWinEh;

// Edits Text in the shared memo editor shown modally; true (and the new
// Text) on OK, false and Text unchanged otherwise. FormPos is not used.
using TShowMemoEditDialogEhProc = std::function<bool(String& Text, TRect& FormPos, bool ReadOnly)>;
extern TShowMemoEditDialogEhProc ShowMemoEditDialogEhProg;
bool DefaultShowMemoEditDialogEh(String& Text, TRect& FormPos, bool ReadOnly);

// Registers the window's class by name (done on first use as well).
void RegisterMemoEditWinEh();
