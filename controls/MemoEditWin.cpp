/*
 * Builds the memo editor window and carries its text in and out of a run.
 * DefaultShowMemoEditDialogEh puts the text in a variable, hands it to the shared window and shows
 * that modally; the OnInitForm handler fills the memo, the buttons set the modal result, and the
 * OnReturnParams handler stores the memo's text. MemoEditWinEh holds the shared window: the
 * constructor sets it, the destructor clears it, and Shared makes a window when it is null.
 */
#include "controls/MemoEditWin.h"

#include "controls/DynVars.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Application.h"
#include "platform/ui/std/Bevel.h"
#include "platform/ui/std/Memo.h"
#include "platform/ui/std/Panel.h"
#include "platform/ui/std/SpeedButton.h"

#include <memory>

TMemoEditWinEh* MemoEditWinEh = nullptr;
TShowMemoEditDialogEhProc ShowMemoEditDialogEhProg = DefaultShowMemoEditDialogEh;

void RegisterMemoEditWinEh() { RegisterClass(TMemoEditWinEh::StaticClass()); }

TMemoEditWinEh::TMemoEditWinEh(TComponent* AOwner) : TCustomDropDownFormEh(AOwner) {
  RegisterMemoEditWinEh();
  // The first window the application owns is the shared one.
  if (!MemoEditWinEh && AOwner && AOwner == Application) {
    MemoEditWinEh = this;
    SetGlobalRef(this);
  }
  SetCaption("MemoEditWinEh");
  SetClientWidth(447);
  SetClientHeight(324);
  Bevel1 = new TBevel(this);
  Bevel1->SetParent(this);
  Bevel1->SetShape(bsLeftLine);
  Bevel1->SetWidth(2);
  Bevel1->SetAlign(alRight);
  Panel1 = new TPanel(this);
  Panel1->SetParent(this);
  Panel1->SetBevelOuter(bvNone);
  Panel1->SetWidth(80);
  Panel1->SetAlign(alRight);
  sbOk = new TSpeedButton(this);
  sbOk->SetParent(Panel1);
  sbOk->SetBounds(6, 15, 68, 22);
  sbOk->SetCaption("OK");
  sbOk->OnClick = [this](TObject* Sender) { sbOkClick(Sender); };
  SpeedButton2 = new TSpeedButton(this);
  SpeedButton2->SetParent(Panel1);
  SpeedButton2->SetBounds(6, 40, 68, 22);
  SpeedButton2->SetCaption("Cancel");
  SpeedButton2->OnClick = [this](TObject* Sender) { SpeedButton2Click(Sender); };
  Memo1 = new TMemo(this);
  Memo1->SetParent(this);
  Memo1->SetBorderStyle(bsNone);
  Memo1->SetScrollBars(ssVertical);
  Memo1->SetAlign(alClient);
  SetActiveControl(Memo1);
  OnInitForm = [this](TCustomDropDownFormEh* Sender, TDynVarsEh* DynParams) {
    CustomDropDownFormEhInitForm(Sender, DynParams);
  };
  OnReturnParams = [this](TCustomDropDownFormEh* Sender, TDynVarsEh* DynParams) {
    CustomDropDownFormEhReturnParams(Sender, DynParams);
  };
}

// Another instance being destroyed must leave the shared pointer alone. Once the shared window has
// cleared it, the next call of Shared makes a new window instead of returning a freed one.
TMemoEditWinEh::~TMemoEditWinEh() {
  if (MemoEditWinEh == this) {
    MemoEditWinEh = nullptr;
    SetGlobalRef(nullptr);
  }
}

TCustomDropDownFormEh* TMemoEditWinEh::GetGlobalRef() { return Shared(); }

TMemoEditWinEh* TMemoEditWinEh::Shared() {
  if (!MemoEditWinEh) {
    InitApplicationObjects();
    // The result of new is not kept, because the constructor stores the window in MemoEditWinEh
    // itself when the owner is Application.
    new TMemoEditWinEh(Application);
  }
  return MemoEditWinEh;
}

void TMemoEditWinEh::CustomDropDownFormEhInitForm(TCustomDropDownFormEh*, TDynVarsEh* DynParams) {
  FPassParams = PassParamsForCountEh(DynParams ? DynParams->Count() : 0);
  // A null DynParams relies on the count of 0 giving pspByFieldNamesEh, since every other mode
  // reads Items(0) here.
  if (FPassParams != pspByFieldNamesEh) Memo1->SetText(DynParams->Items(0)->AsString());
  sbOk->SetEnabled(!GetReadOnly());
  Memo1->SetReadOnly(GetReadOnly());
}

void TMemoEditWinEh::CustomDropDownFormEhReturnParams(TCustomDropDownFormEh*, TDynVarsEh* DynParams) {
  if (DynParams && DynParams->Count() > 0) DynParams->Items(0)->SetValue(Memo1->GetText());
}

void TMemoEditWinEh::sbOkClick(TObject*) {
  // A modal run ends on the result alone; in drop-down mode the window has to be closed as well.
  SetModalResult(mrOk);
  if (DropDownMode()) Close();
}

void TMemoEditWinEh::SpeedButton2Click(TObject*) {
  SetModalResult(mrCancel);
  if (DropDownMode()) Close();
}

bool DefaultShowMemoEditDialogEh(String& Text, TRect&, bool ReadOnly) {
  TMemoEditWinEh* win = TMemoEditWinEh::Shared();
  // The text goes in and comes back as the window's one unnamed variable.
  IDynParamsInteractableEh* params = win;
  auto vars = std::make_unique<TDynVarsEh>(nullptr);
  vars->CreateDynVar(String(), Variant(Text));
  params->SetInDynParams(vars.get());
  // Runs on every way out, an exception included, and before vars is freed because it is declared
  // later, so the window is not left with a pointer to a dead variable list.
  auto forget = ScopeExit([params] { params->SetInDynParams(nullptr); });
  win->SetReadOnly(ReadOnly);
  if (win->ShowModal() != mrOk) return false;
  TDynVarsEh* out = params->GetOutDynParams();
  if (!out || out->Count() == 0) return false;
  Text = out->Items(0)->AsString();
  return true;
}

RTL_CLASS_IMPL(TMemoEditWinEh)
