#pragma once
// TWinControl: a control with a window handle of its own — children,
// alignment, the keyboard focus and the keys. The handle (a QWidget) is made
// on demand: HandleAllocated, HandleNeeded, CreateWnd, DestroyWnd, RecreateWnd.

#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/Control.h"

#include <vector>

enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TFormBorderStyle = TBorderStyle;
RTL_ENUM_INFO(TBorderStyle, "bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin")

// How a windowed control uses the input method (the composition of far-east
// scripts). imDisable switches the input method off on the control's input
// widget; every other mode leaves it on, the finer ones being a wish the
// input method may follow.
enum TImeMode {
  imDisable,
  imClose,
  imOpen,
  imDontCare,
  imSAlpha,
  imAlpha,
  imHira,
  imSKata,
  imKata,
  imChinese,
  imSHanguel,
  imHanguel
};
RTL_ENUM_INFO(TImeMode, "imDisable", "imClose", "imOpen", "imDontCare", "imSAlpha", "imAlpha", "imHira", "imSKata",
              "imKata", "imChinese", "imSHanguel", "imHanguel")
// The name of an input method; empty for the system's default one.
using TImeName = String;

// The system locale's script families. FarEast: the user's language is
// Chinese, Japanese or Korean; MiddleEast: Arabic, Hebrew, Persian or Urdu.
// Read once from the system locale; a program (or a test) may set them.
struct TSysLocale {
  bool FarEast = false;
  bool MiddleEast = false;
};
TSysLocale& SysLocale();

struct TCreateParams {
  String Caption;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
  HWND WndParent = nullptr;
  struct {
    UINT style = 0;
  } WindowClass;
  String WinClassName;
};

class TWinControl : public TControl {
  RTL_CLASS(TWinControl, TControl)
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  // The widget, made on demand.
  HWND Handle();
  bool HandleAllocated() const { return FWidget != nullptr; }
  void HandleNeeded();
  void RecreateWnd();
  void DestroyHandle();
  // A foreign widget to live in when there is no parent control.
  HWND ParentWindow() const { return FParentWindow; }
  void SetParentWindow(HWND Value);

  // Children.
  int ControlCount() const { return int(FControls.size()); }
  TControl* Controls(int Index) const;
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  bool ContainsControl(TControl* Control) const;
  // The child (enabled or, with AllowDisabled, any) at P in client coordinates.
  TControl* ControlAtPos(TPoint P, bool AllowDisabled, bool AllowWinControls = true) const;
  void DisableAlign();
  void EnableAlign();
  void Realign();
  void FlipChildren(bool AllLevels);

  // Focus.
  virtual bool CanFocus() const;
  bool Focused() const;
  virtual void SetFocus();
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value) { FTabStop = Value; }
  RTL_PUBLISH(TabStop, .Default(false))
  // The place among the parent's windowed children (-1 without a parent).
  int TabOrder() const;
  void SetTabOrder(int Value);
  RTL_PUBLISH(TabOrder, .Default(-1))
  // Tab order of the windowed children, each list ordered by TabOrder.
  void GetTabOrderList(std::vector<TWinControl*>& List);
  TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent);
  void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);

  // The input method. Public here; the controls that take text publish them.
  RTL_PUBLIC_PROPERTY(TImeMode, ImeMode, imDontCare, ImeChanged())
  RTL_PUBLIC_PROPERTY(TImeName, ImeName, TImeName(), ImeChanged())

  // Looks.
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool Value);
  RTL_PUBLIC_PROPERTY(bool, ParentCtl3D, true, )
  RTL_PUBLIC_PROPERTY(bool, DoubleBuffered, false, )
  RTL_PUBLIC_PROPERTY(bool, ParentDoubleBuffered, true, )
  bool ParentBackground() const { return FControlStyle.Contains(csParentBackground); }
  void SetParentBackground(bool Value);
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int Value);
  TBrush* Brush() const { return FBrush.get(); }
  // Client area inside the non-client border, in widget coordinates.
  TRect ClientRect() const override;
  TPoint ClientOrigin() const override;
  // Offset of the client area inside the widget.
  TPoint ClientOffset() const { return TPoint(FNonClient.Left, FNonClient.Top); }

  void Invalidate() override;
  void Update() override;
  void Repaint() override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetVisible(bool Value) override;
  void SetEnabled(bool Value) override;
  void SetParent(TWinControl* AParent) override;
  bool Showing() const override;
  // Scrolls the client area's pixels (and child controls) by DX, DY.
  void ScrollBy(int DX, int DY);
  void ScrollWindow(int DX, int DY, const TRect* Rect = nullptr);

  RTL_EVENT(TNotifyEvent, OnEnter)
  RTL_EVENT(TNotifyEvent, OnExit)
  RTL_EVENT(TKeyEvent, OnKeyDown)
  RTL_EVENT(TKeyPressEvent, OnKeyPress)
  RTL_EVENT(TKeyEvent, OnKeyUp)

  // Keyboard processing (the form's key preview calls these); true when the
  // key was eaten (a handler set it to 0).
  bool DoKeyDown(TMessage& Message);
  bool DoKeyPress(TMessage& Message);
  bool DoKeyUp(TMessage& Message);

  void DefaultHandler(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;

 protected:
  friend class TControl;
  friend class TControlWidget;
  friend void ShowPopupWindow(TWinControl* Popup, const TRect& R);

  virtual void CreateParams(TCreateParams& Params);
  virtual void CreateWnd();
  virtual void CreateHandle();
  virtual void DestroyWnd();
  virtual void CreateWindowHandle(const TCreateParams& Params);
  // Called once the widget exists (after its children's widgets).
  virtual void CreateWndDone() {}
  // Applies ImeMode to the input widget, at its making and at every change.
  // An owner-drawn window reads keys only and keeps its input method off.
  virtual void ImeChanged() {}
  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void KeyPress(QChar& Key);
  virtual void KeyUp(Word& Key, TShiftState Shift);
  virtual void DoEnter();
  virtual void DoExit();
  virtual void AlignControls(TControl* AControl, TRect& Rect);
  virtual void AdjustClientRect(TRect& Rect) {}
  virtual void PaintWindow(HDC DC);
  virtual void PaintHandler(TMessage& Message);
  virtual bool IsShortCut(TMessage& Message) { return false; }
  void UpdateWidgetGeometry() override;
  void UpdateWidget() override;
  void DestroyWidget() override;
  void UpdateShowing();
  void UpdateNonClient();
  bool IsPopupWindow() const { return FPopupWindow; }
  // The window styles CreateParams asked for (WS_*, WS_EX_*).
  DWORD WindowStyle() const { return FStyle; }
  DWORD WindowExStyle() const { return FExStyle; }

  // Named message handlers.
  virtual void WMSetFocus(TMessage& Message);
  virtual void WMKillFocus(TMessage& Message);
  virtual void WMKeyDown(TMessage& Message);
  virtual void WMKeyUp(TMessage& Message);
  virtual void WMChar(TMessage& Message);
  virtual void WMSysKeyDown(TMessage& Message);
  virtual void WMSysKeyUp(TMessage& Message);
  virtual void WMSysChar(TMessage& Message) { DefaultHandler(Message); }
  virtual void WMGetDlgCode(TMessage& Message) { DefaultHandler(Message); }
  virtual void WMEraseBkgnd(TMessage& Message);
  virtual void WMNCCalcSize(TMessage& Message);
  virtual void WMNCPaint(TMessage& Message);
  virtual void WMMouseActivate(TMessage& Message) { DefaultHandler(Message); }
  virtual void WMCommand(TMessage& Message) { DefaultHandler(Message); }
  virtual void WMHScroll(TMessage& Message) { DefaultHandler(Message); }
  virtual void WMVScroll(TMessage& Message) { DefaultHandler(Message); }
  virtual void CNKeyDown(TMessage& Message);
  virtual void CNKeyUp(TMessage& Message) { Message.Result = 0; }
  virtual void CNChar(TMessage& Message) { Message.Result = 0; }
  virtual void CMEnter(TMessage& Message) { DoEnter(); }
  virtual void CMExit(TMessage& Message) { DoExit(); }
  virtual void CMWantSpecialKey(TMessage& Message) { DefaultHandler(Message); }
  virtual void CMChildKey(TMessage& Message);
  virtual void CMDialogKey(TMessage& Message);
  virtual void CMDialogChar(TMessage& Message);
  virtual void CMFocusChanged(TMessage& Message);
  virtual void CMShowingChanged(TMessage& Message);
  virtual void CMCtl3DChanged(TMessage& Message);
  virtual void CMRecreateWnd(TMessage& Message);
  virtual void CMStyleChanged(TMessage& Message) { DefaultHandler(Message); }
  void CMFontChanged(TMessage& Message) override;
  void CMColorChanged(TMessage& Message) override;
  void CMBiDiModeChanged(TMessage& Message) override;
  void CMShowHintChanged(TMessage& Message) override;
  // Sends Msg to every child control.
  void NotifyControls(UINT Msg);
  // Frees the children (they go with their parent).
  void DestroyControls();

  // Fields the standard controls still set directly; use the accessors
  // (TabStop/SetTabStop, BorderWidth/SetBorderWidth).
  bool FTabStop = false;
  int FBorderWidth = 0;

 private:
  std::vector<TControl*> FControls;    // all children, z-order
  std::vector<TWinControl*> FTabList;  // windowed children in tab order
  TOwnedPtr<TBrush> FBrush;
  HWND FParentWindow = nullptr;
  bool FCtl3D = true;
  int FAlignLevel = 0;
  bool FPopupWindow = false;       // a top-level popup shown without activation
  TRect FNonClient;                // insets of the client area (left, top, right, bottom)
  DWORD FStyle = 0, FExStyle = 0;  // from CreateParams

  // A key message's course: the form sees it first when it previews its
  // controls' keys (FormDoKey on the form), then Handle unless the control
  // has no standard events.
  bool DoKey(TMessage& Message, bool (TWinControl::*FormDoKey)(TMessage&),
             const std::function<void(Word& Key)>& Handle);
};
