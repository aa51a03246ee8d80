#pragma once
// Drop-down forms: a borderless form that opens right below (or, without
// room, above) an edit control or a grid cell, with a thin frame, size grips
// in its lower (or upper) corners, a sizing bar along its free edge and a
// close button. It takes its input from a collection of named dynamic
// variables (DynVars.h) and writes its results back into it only when it
// closes with OK:
//
//   class TPickForm : public TCustomDropDownFormEh {
//     void InitForm(TComponent* Host, TDynVarsEh* DynParams) override { ...read... }
//     void ReturnParams(TComponent* Host, TDynVarsEh* DynParams) override { ...write... }
//   };
//   if (form->Execute(edit, nullptr, taLeftJustify, vars)) ...          // modal run
//   form->ExecuteNomodal(rect, nullptr, taLeftJustify, vars, sys, callback);  // popup
//
// The form never takes the activation from the form that opened it: the focus
// stays in the edit, the form takes the keys while it shows (TPopupWatchEh)
// and closes when the user presses a mouse button outside it (as a desktop
// form closes on losing the activation), with Accept false. Esc closes it
// the same way; OK is the form's own: ModalResult mrOk, then Close().
//
// The placement functions keep every drop-down window within the work area
// of the monitor nearest its host.

#include "controls/BaseControl.h"
#include "controls/DropDownFormSysParams.h"
#include "controls/SizeGrip.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/Forms.h"
#include "platform/ui/std/ExtCtrls.h"

#include <functional>
#include <memory>

class TDynVarsEh;
class TPopupWatchEh;
class TCustomDropDownFormEh;

enum TDropLayoutEh { dlAboveControlEh, dlUnderControlEh };
enum TDropDownFormElementEh { ddfeLeftGripEh, ddfeRightGripEh, ddfeCloseButtonEh, ddfeSizingBarEh };
RTL_ENUM_INFO(TDropDownFormElementEh, "ddfeLeftGripEh", "ddfeRightGripEh", "ddfeCloseButtonEh", "ddfeSizingBarEh")
using TDropDownFormElementsEh = TSet<TDropDownFormElementEh>;
RTL_SET_INFO(TDropDownFormElementsEh, TDropDownFormElementEh)

using TInitDropDownFormEventEh = std::function<void(TCustomDropDownFormEh* Sender, TDynVarsEh* DynParams)>;
using TPutBackFormParamsEventEh = std::function<void(TCustomDropDownFormEh* Sender, TDynVarsEh* DynParams)>;

// A window that takes its input values as dynamic variables and gives its
// results back as such (the drop-down forms, the memo and rich-text editor
// windows).
class IDynParamsInteractableEh {
 public:
  virtual ~IDynParamsInteractableEh() = default;
  virtual void SetInDynParams(TDynVarsEh* DynParams) = 0;
  virtual TDynVarsEh* GetOutDynParams() = 0;
};

// What a drop-down form offers whoever opens it.
class IDropDownFormEh {
 public:
  virtual ~IDropDownFormEh() = default;
  virtual bool Execute(TControl* RelativePosControl, TControl* DownStateControl, TAlignment Align,
                       TDynVarsEh* DynParams) = 0;
  virtual void ExecuteNomodal(const TRect& RelativePosRect, TControl* DownStateControl, TAlignment Align,
                              TDynVarsEh* DynParams, TDropDownFormSysParams* SysParams,
                              TDropDownFormCallbackProcEh CallbackProc) = 0;
  virtual bool GetReadOnly() = 0;
  virtual void SetReadOnly(bool Value) = 0;
  virtual void Close() = 0;
};

// The close button in the form's corner: a click closes the form.
class TDDFCloseButtonEh : public TCustomControlEh {
  RTL_CLASS(TDDFCloseButtonEh, TCustomControlEh)
 public:
  explicit TDDFCloseButtonEh(TComponent* AOwner);

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void CMMouseEnter(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;

 private:
  bool FDown = false;
  bool FHot = false;
};

// The bar along the form's free edge that sizes it up and down.
class TDDFSizingBarEh : public TCustomPanel {
  RTL_CLASS(TDDFSizingBarEh, TCustomPanel)
 public:
  explicit TDDFSizingBarEh(TComponent* AOwner);
  TWinControl* HostControl() const { return FHostControl; }
  void SetHostControl(TWinControl* Value) { FHostControl = Value; }
  // The strip, in pixels, that grabs the mouse.
  int SizingArea() const { return FSizingArea; }

 protected:
  void Resize() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  bool InSizingArea(int Y) const;
  TWinControl* FHostControl = nullptr;
  TPoint FMouseDownPos{-1, -1};
  int FSizingArea = 10;
};

class TCustomDropDownFormEh : public TCustomForm, public IDropDownFormEh, public IDynParamsInteractableEh {
  RTL_CLASS(TCustomDropDownFormEh, TCustomForm)
 public:
  explicit TCustomDropDownFormEh(TComponent* AOwner);
  ~TCustomDropDownFormEh() override;

  RTL_PROPERTY(TDropDownFormElementsEh, FormElements,
               (TDropDownFormElementsEh{ddfeLeftGripEh, ddfeRightGripEh, ddfeCloseButtonEh, ddfeSizingBarEh}), )
  // False makes it an ordinary window; a change makes the window again.
  RTL_PROPERTY(bool, DropDownMode, true, if (HandleAllocated()) RecreateWnd())
  RTL_EVENT(TInitDropDownFormEventEh, OnInitForm)
  RTL_EVENT(TPutBackFormParamsEventEh, OnReturnParams)
  // Deactivation (a press outside) does not close the form.
  RTL_PUBLIC_PROPERTY(bool, KeepFormVisible, false, )
  int FrameWidth() const { return FBorderWidth; }
  TDropLayoutEh DropLayout() const { return FDropLayout; }
  bool ModalMode() const { return FModalMode; }
  TDynVarsEh* DynParams() const { return FDynParams; }
  // The system parameters of the open non-modal run (its opener's kind of
  // them), or none.
  TDropDownFormSysParams* SysParams() const { return FSysParams; }
  TSizeGripEh* SizeGrip() const { return FSizeGrip; }
  TSizeGripEh* SizeGrip2() const { return FSizeGrip2; }
  TDDFCloseButtonEh* CloseButton() const { return FCloseButton; }
  TDDFSizingBarEh* SizingBar() const { return FSizingBar; }

  // A modal run below or above RelativePosControl; true when closed with OK.
  bool Execute(TControl* RelativePosControl, TControl* DownStateControl, TAlignment Align,
               TDynVarsEh* DynParams) override;
  // A run next to a screen rectangle; CallbackProc when the form closes.
  void ExecuteNomodal(const TRect& RelativePosRect, TControl* DownStateControl, TAlignment Align, TDynVarsEh* DynParams,
                      TDropDownFormSysParams* SysParams, TDropDownFormCallbackProcEh CallbackProc) override;
  bool GetReadOnly() override { return FReadOnly; }
  void SetReadOnly(bool Value) override { FReadOnly = Value; }
  void Close() override { TCustomForm::Close(); }
  // Leaves drop-down mode and shows the form as an ordinary window.
  void Show();
  // Leaves drop-down mode, becomes a centred dialog; InitForm with the
  // stored variables (an empty collection when none were stored), and on OK
  // ReturnParams.
  TModalResult ShowModal();
  void SetInDynParams(TDynVarsEh* DynParams) override { FDynParams = DynParams; }
  TDynVarsEh* GetOutDynParams() override { return FDynParams; }
  virtual void InitForm(TComponent* Host, TDynVarsEh* DynParams);
  virtual void ReturnParams(TComponent* Host, TDynVarsEh* DynParams);
  // The shared instance of this form's class (nullptr: none).
  virtual TCustomDropDownFormEh* GetGlobalRef();
  static TCustomDropDownFormEh* GlobalRefOf(TClass AClass);
  // The shared instance of AClass (a TCustomDropDownFormEh class), made by
  // the first call that needs it; nullptr when the class keeps none.
  static TCustomDropDownFormEh* SharedOf(TClass AClass);
  // Places the form at HostRect (screen); false when it went above.
  bool AdjustDropDownForm(const TRect& HostRect, TAlignment Align);
  // Closes the form as a loss of the activation does (modal result 0).
  void CloseOnDeactivate();
  // Called from the callback of a non-modal run: the form does not close,
  // and the run goes on with the same variables, system parameters and
  // callback (a result the form returned could not be written back).
  void KeepRunOpen() { FKeepRunOpen = true; }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DoClose(TCloseAction& Action) override;
  void Resize() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void WMNCCalcSize(TMessage& Message) override;
  void WMNCPaint(TMessage& Message) override;
  virtual void DrawBorder(TCanvas* Canvas, const TRect& R);
  virtual void InitElements();
  // A descendant that is shared registers its instance (and unregisters it).
  void SetGlobalRef(TCustomDropDownFormEh* Value);

 private:
  void PlaceGrips(bool Under);
  void UpdateGrips();
  TSizeGripEh* FSizeGrip = nullptr;
  TSizeGripEh* FSizeGrip2 = nullptr;
  TDDFCloseButtonEh* FCloseButton = nullptr;
  TDDFSizingBarEh* FSizingBar = nullptr;
  int FBorderWidth = 3;
  TDropDownFormCallbackProcEh FCallbackProc;
  bool FReadOnly = false;
  TDropLayoutEh FDropLayout = dlUnderControlEh;
  TDynVarsEh* FDynParams = nullptr;
  TDropDownFormSysParams* FSysParams = nullptr;
  bool FModalMode = false;
  bool FActivateClosing = false;
  bool FModalDeactivated = false;
  bool FKeepRunOpen = false;
  TCustomForm* FMasterForm = nullptr;
  TOwnedPtr<TPopupWatchEh> FWatch;
};

// The top-left point for a drop-down window at MasterAbsRect (screen): below
// it, or above when it passes the work area below and fits above (or has
// more room there); shortened to the room it gets and kept within the work
// area of the monitor nearest MasterAbsRect. The window is told on which
// sides its grip belongs (CMSetSizeGripChangePosition, twice).
TPoint AlignDropDownWindowRect(const TRect& MasterAbsRect, TWinControl* DropDownWin, TAlignment Align);
// The same for a host control's bounds on the screen.
TPoint AlignDropDownWindow(TWinControl* MasterWin, TWinControl* DropDownWin, TAlignment Align);
