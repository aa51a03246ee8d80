#pragma once
// TCustomForm and TForm: a top-level window with its border, position and
// state, shown modeless or modal, that keeps track of the focused control and
// previews the keys of its controls.

#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/ControlCanvas.h"
#include "platform/ui/WinControl.h"

class QEventLoop;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon>;
enum TDefaultMonitor { dmDesktop, dmPrimary, dmMainForm, dmActiveForm };

RTL_ENUM_INFO(TFormStyle, "fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop")
RTL_ENUM_INFO(TPosition, "poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
              "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter")
RTL_ENUM_INFO(TWindowState, "wsNormal", "wsMinimized", "wsMaximized")
RTL_ENUM_INFO(TBorderIcon, "biSystemMenu", "biMinimize", "biMaximize", "biHelp")
RTL_SET_INFO(TBorderIcons, TBorderIcon)
RTL_ENUM_INFO(TDefaultMonitor, "dmDesktop", "dmPrimary", "dmMainForm", "dmActiveForm")

using TModalResult = int;
enum : TModalResult {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
  mrAll = 8,
  mrNoToAll = 9,
  mrYesToAll = 10,
  mrClose = 11
};

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
using TShortCutEvent = std::function<void(TMessage& Msg, bool& Handled)>;

class TMonitor;

class TCustomForm : public TWinControl {
  RTL_CLASS(TCustomForm, TWinControl)
 public:
  explicit TCustomForm(TComponent* AOwner);
  ~TCustomForm() override;

  // The border and the form style take effect by recreating the window.
  RTL_PROPERTY(TFormBorderStyle, BorderStyle, bsSizeable, RecreateWnd())
  RTL_PROPERTY(TBorderIcons, BorderIcons, (TBorderIcons{biSystemMenu, biMinimize, biMaximize}), )
  RTL_PROPERTY(TPosition, Position, poDesigned, )
  RTL_PROPERTY(TFormStyle, FormStyle, fsNormal, RecreateWnd())
  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState Value);
  RTL_PUBLISH(WindowState, .Default(wsNormal))
  RTL_PROPERTY(bool, KeyPreview, false, )
  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* Control);
  RTL_PUBLISH(ActiveControl)
  RTL_PUBLIC_PROPERTY(TModalResult, ModalResult, mrNone, )
  RTL_PROPERTY(TDefaultMonitor, DefaultMonitor, dmActiveForm, )
  // Inherited settings a form publishes, and its own defaults of them.
  RTL_PUBLISH(Caption)
  RTL_PUBLISH(Ctl3D, .Default(true))
  RTL_PUBLISH(DoubleBuffered, .Default(false))
  RTL_PUBLISH(BorderWidth, .Default(0))
  RTL_REPUBLISH(Color, .Default(clBtnFace))
  RTL_REPUBLISH(ParentColor, .Default(false))
  RTL_REPUBLISH(ParentFont, .Default(false))
  RTL_REPUBLISH(Visible, .Default(false))
  int PixelsPerInch() const { return 96; }
  bool Scaled() const { return false; }
  bool Active() const;
  bool Modal() const { return FModalLoop != nullptr; }
  TMonitor* Monitor() const;
  TCanvas* Canvas() const { return FCanvas.get(); }

  void Show();
  void Hide();
  // Shows the form modally: a nested event loop until ModalResult is set (or
  // the form closes); returns ModalResult. Other windows take no input meanwhile.
  // Esc that no control of the window claims ends it with mrCancel (unless
  // KeyPreview: the form's own key handler decides).
  TModalResult ShowModal();
  void Close();
  virtual bool CloseQuery();
  // Frees the form once the current message is done.
  void Release();
  void SetFocus() override;
  // Moves the keyboard focus to Control (or remembers it until the form shows).
  void FocusControl(TWinControl* Control);
  // Bookkeeping when Control gets the focus: CM_EXIT / CM_ENTER along the way.
  bool SetFocusedControl(TWinControl* Control);
  void FocusNext(TWinControl* From);
  void ControlRemoved(TWinControl* Control);
  // Fires OnCreate (the application calls it for forms it creates).
  void DoCreate();
  void SetVisible(bool Value) override;
  bool Showing() const override;

  RTL_EVENT(TNotifyEvent, OnCreate)
  RTL_EVENT(TNotifyEvent, OnDestroy)
  RTL_EVENT(TNotifyEvent, OnShow)
  RTL_EVENT(TNotifyEvent, OnHide)
  RTL_EVENT(TNotifyEvent, OnActivate)
  RTL_EVENT(TNotifyEvent, OnDeactivate)
  RTL_EVENT(TNotifyEvent, OnPaint)
  RTL_EVENT(TCloseEvent, OnClose)
  RTL_EVENT(TCloseQueryEvent, OnCloseQuery)
  RTL_EVENT(TShortCutEvent, OnShortCut)

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& Action);
  virtual void Activate();
  virtual void Deactivate();
  virtual void Paint();
  void PaintWindow(HDC DC) override;
  bool IsShortCut(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void CMDialogKey(TMessage& Message) override;
  virtual void WMClose(TMessage& Message) { Close(); }
  virtual void WMActivate(TMessage& Message);
  void PlaceOnShow();
  void FitOnScreen();
  void CloseModal();

 private:
  TWindowState FWindowState = wsNormal;
  TWinControl* FActiveControl = nullptr;
  TWinControl* FFocusedControl = nullptr;
  QEventLoop* FModalLoop = nullptr;
  bool FShownOnce = false;
  // Where the window stood maximised when it was last hidden: shown again
  // maximised, it is mapped there at once (the window system forgets the
  // state of a hidden window, and it would show at its normal size first).
  QRect FHiddenMaximized;
  bool FActive = false;
  TOwnedPtr<TControlCanvas> FCanvas;
};

class TForm : public TCustomForm {
  RTL_CLASS(TForm, TCustomForm)
 public:
  explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
};

using TFormClass = TClass;
