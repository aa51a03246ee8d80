#pragma once
// Controls: TControl, TWinControl, TCustomControl, TGraphicControl.
//
// Every control has a QWidget, made when first needed: a windowed control's
// widget is its Handle (HandleAllocated, HandleNeeded, CreateWnd, DestroyWnd,
// RecreateWnd); a graphic control gets a transparent, focus-less widget of its
// own once its parent has a handle.
//
// How messages flow: the widget turns Qt events into messages (WM_LBUTTONDOWN,
// WM_KEYDOWN, WM_PAINT, CM_MOUSEENTER, ...) and hands them to the control's
// WndProc. WndProc (override it to see every message first) calls Dispatch,
// which calls the named handler for the message (WMLButtonDown, CMMouseLeave,
// ...); the handlers call the virtual methods (MouseDown, KeyDown, Paint, ...)
// and those fire the events (OnMouseDown, ...). Unknown messages reach
// DefaultHandler. Perform sends a message straight to WndProc.
//
// A custom control derives from TCustomControl, overrides Paint (drawing on
// Canvas()) and the virtual methods or named handlers it needs, always calling
// the inherited one. Messages of its own: override WndProc, test Msg, and pass
// the rest to the inherited WndProc.

#include "platform/rtl/Classes.h"
#include "platform/rtl/ShortCut.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Messages.h"

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class TControl;
class TWinControl;
class TCustomForm;
class TPopupMenu;
class TControlCanvas;

// A window handle is the control's widget.
using HWND = QWidget*;

using TCursor = int;
enum : TCursor {
  crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6, crSizeNS = -7,
  crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11, crDrag = -12, crNoDrop = -13,
  crHSplit = -14, crVSplit = -15, crMultiDrag = -16, crSQLWait = -17, crNo = -18, crAppStart = -19,
  crHelp = -20, crHandPoint = -21, crSizeAll = -22, crSize = -22
};

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind>;
enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TVerticalAlignment { taAlignTop, taAlignBottom, taVerticalCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
enum TDragMode { dmManual, dmAutomatic };
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };

enum TControlStyleItem {
  csAcceptsControls, csCaptureMouse, csDesignInteractive, csClickEvents, csFramed, csSetCaption,
  csOpaque, csDoubleClicks, csFixedWidth, csFixedHeight, csNoDesignVisible, csReplicatable,
  csNoStdEvents, csDisplayDragImage, csReflector, csActionClient, csMenuEvents, csNeedsBorderPaint,
  csParentBackground, csPannable, csAlignWithMargins, csGestures, csPaintBlackOpaqueOnGlass,
  csOverrideStylePaint
};
using TControlStyle = TSet<TControlStyleItem>;

enum TControlStateItem {
  csLButtonDown, csClicked, csPalette, csReadingState, csAlignmentNeeded, csFocusing, csCreating,
  csPaintCopy, csCustomPaint, csDestroyingHandle, csDocking, csDesignerHide, csPanning,
  csRecreating, csAligning, csGlassPaint, csPrintClient
};
using TControlState = TSet<TControlStateItem>;

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, QChar& Key)>;
using TMouseWheelEvent =
    std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent = std::function<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;
using TContextPopupEvent = std::function<void(TObject* Sender, TPoint MousePos, bool& Handled)>;
using TCanResizeEvent = std::function<void(TObject* Sender, int& NewWidth, int& NewHeight, bool& Resize)>;

// Limits of a control's size (0: none).
struct TSizeConstraints {
  int MinWidth = 0, MinHeight = 0, MaxWidth = 0, MaxHeight = 0;
};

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

// The shift state of mouse key flags (MK_*) and of the keyboard now.
TShiftState KeysToShiftState(Word Keys);
TShiftState KeyboardStateToShiftState();
// The form a control sits on (nullptr when none).
TCustomForm* GetParentForm(TControl* Control, bool TopForm = true);
// The control a window handle belongs to (nullptr for foreign widgets).
TWinControl* FindControl(HWND Handle);
// The control whose widget (windowed or graphic) this is.
TControl* FindControlOfWidget(QWidget* Widget);

// Pops up a control's popup menu; the menus set it (nothing happens until then).
struct TPopupMenuHooks {
  static inline std::function<void(TPopupMenu* Menu, TControl* Control, TPoint ScreenPos)> Popup;
};

// ---- TControl -------------------------------------------------------------

class TControl : public TComponent {
  RTL_CLASS(TControl, TComponent)
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  // Parent and geometry (parent client coordinates).
  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* AParent);
  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
  virtual TRect ClientRect() const;
  int ClientWidth() const { return ClientRect().Width(); }
  int ClientHeight() const { return ClientRect().Height(); }
  void SetClientWidth(int Value);
  void SetClientHeight(int Value);
  void SetClientSize(int W, int H);
  // Screen position of the client area's top-left corner.
  virtual TPoint ClientOrigin() const;
  TPoint ClientToScreen(TPoint P) const;
  TPoint ScreenToClient(TPoint P) const;
  TPoint ClientToParent(TPoint P, TWinControl* AParent = nullptr) const;
  TPoint ParentToClient(TPoint P, TWinControl* AParent = nullptr) const;
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors Value) { FAnchors = Value; }
  TSizeConstraints& Constraints() { return FConstraints; }
  void SetConstraints(const TSizeConstraints& Value);
  bool AutoSize() const { return FAutoSize; }
  virtual void SetAutoSize(bool Value);

  // State.
  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool Value);
  void Show();
  void Hide() { SetVisible(false); }
  // Visible here and in every parent up to a shown window.
  virtual bool Showing() const;
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool Value);
  TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
  TControlState ControlState() const { return FControlState; }
  void SetControlState(TControlState Value) { FControlState = Value; }

  // Text.
  String Caption() const { return GetText(); }
  void SetCaption(const String& Value) { SetText(Value); }
  String Text() const { return GetText(); }
  void SetText(const String& Value);
  virtual String GetText() const { return FText; }
  int GetTextLen() const { return GetText().size(); }

  // Looks.
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  TColor Color() const { return FColor; }
  virtual void SetColor(TColor Value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value);
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool Value);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Value);
  bool ParentBiDiMode() const { return FParentBiDiMode; }
  void SetParentBiDiMode(bool Value);
  bool IsRightToLeft() const { return FBiDiMode != bdLeftToRight; }
  bool UseRightToLeftAlignment() const { return FBiDiMode == bdRightToLeft; }
  bool UseRightToLeftReading() const { return FBiDiMode != bdLeftToRight; }
  bool UseRightToLeftScrollBar() const {
    return FBiDiMode == bdRightToLeft || FBiDiMode == bdRightToLeftNoAlign;
  }
  // DT_RIGHT and DT_RTLREADING as the bidi mode asks, added to Flags.
  unsigned DrawTextBiDiModeFlags(unsigned Flags) const;
  unsigned DrawTextBiDiModeFlagsReadingOnly() const { return UseRightToLeftReading() ? unsigned(DT_RTLREADING) : 0u; }
  TDragMode DragMode() const { return FDragMode; }
  void SetDragMode(TDragMode Value) { FDragMode = Value; }

  // Painting.
  virtual void Invalidate();
  void InvalidateRect(const TRect& R);
  virtual void Update();
  virtual void Repaint();
  void Refresh() { Repaint(); }
  void BringToFront();
  void SendToBack();

  // Messages.
  LRESULT Perform(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
  virtual void WndProc(TMessage& Message);
  virtual void Dispatch(TMessage& Message);
  virtual void DefaultHandler(TMessage& Message);

  // Mouse.
  bool MouseCapture() const;
  void SetMouseCapture(bool Value);
  void BeginDrag(bool Immediate, int Threshold = -1);
  void EndDrag(bool Drop);
  bool Dragging() const { return FDragging; }
  virtual void Click();
  virtual void DblClick();

  bool HasParent() const override { return FParent != nullptr; }
  TComponent* GetParentComponent() const override;

  // The widget standing for this control (nullptr until made).
  QWidget* Widget() const { return FWidget; }

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TMouseWheelEvent OnMouseWheel;
  TMouseWheelUpDownEvent OnMouseWheelDown;
  TMouseWheelUpDownEvent OnMouseWheelUp;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TNotifyEvent OnResize;
  TContextPopupEvent OnContextPopup;
  TCanResizeEvent OnCanResize;

 protected:
  friend class TWinControl;
  friend class TControlWidget;

  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
  virtual bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos);
  virtual bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos);
  virtual void DoContextPopup(TPoint MousePos, bool& Handled);
  virtual void Resize();
  virtual bool CanResize(int& NewWidth, int& NewHeight);
  virtual bool CanAutoSize(int& NewWidth, int& NewHeight) { return false; }
  virtual void AdjustSize();
  virtual void RequestAlign();
  virtual void Changed() { Perform(CM_CHANGED, 0, LPARAM(this)); }
  virtual void SetTextValue(const String& Value) { FText = Value; }
  virtual void ParentFontChanged();
  virtual void ParentColorChanged();
  // The widget's geometry in its parent widget (client offset included).
  virtual void UpdateWidgetGeometry();
  // Makes (or drops) the widget of a graphic control to follow the parent.
  virtual void UpdateWidget();
  virtual void DestroyWidget();
  void ApplyWidgetLooks();
  // Anchored controls follow their parent's resize.
  void ParentResized(int DX, int DY);

  // Named message handlers.
  virtual void WMLButtonDown(TMessage& Message);
  virtual void WMLButtonUp(TMessage& Message);
  virtual void WMLButtonDblClk(TMessage& Message);
  virtual void WMRButtonDown(TMessage& Message);
  virtual void WMRButtonUp(TMessage& Message);
  virtual void WMRButtonDblClk(TMessage& Message);
  virtual void WMMButtonDown(TMessage& Message);
  virtual void WMMButtonUp(TMessage& Message);
  virtual void WMMButtonDblClk(TMessage& Message);
  virtual void WMMouseMove(TMessage& Message);
  virtual void WMMouseWheel(TMessage& Message);
  virtual void WMContextMenu(TMessage& Message);
  virtual void WMCancelMode(TMessage& Message);
  virtual void WMPaint(TMessage& Message);
  virtual void WMTimer(TMessage& Message) { DefaultHandler(Message); }
  virtual void WMSize(TMessage& Message) { DefaultHandler(Message); }
  virtual void WMMove(TMessage& Message) { DefaultHandler(Message); }
  virtual void WMSetCursor(TMessage& Message);
  virtual void WMNCHitTest(TMessage& Message);
  virtual void CMMouseEnter(TMessage& Message);
  virtual void CMMouseLeave(TMessage& Message);
  virtual void CMMouseWheel(TMessage& Message);
  virtual void CMEnabledChanged(TMessage& Message);
  virtual void CMVisibleChanged(TMessage& Message);
  virtual void CMFontChanged(TMessage& Message);
  virtual void CMColorChanged(TMessage& Message);
  virtual void CMTextChanged(TMessage& Message);
  virtual void CMParentFontChanged(TMessage& Message);
  virtual void CMParentColorChanged(TMessage& Message);
  virtual void CMParentShowHintChanged(TMessage& Message);
  virtual void CMBiDiModeChanged(TMessage& Message);
  virtual void CMParentBiDiModeChanged(TMessage& Message);
  virtual void CMHintShow(TMessage& Message) { DefaultHandler(Message); }
  virtual void CMCancelMode(TMessage& Message) { DefaultHandler(Message); }
  virtual void CMHitTest(TMessage& Message) { Message.Result = HTCLIENT; }
  virtual void CMCursorChanged(TMessage& Message);
  virtual void CMShowHintChanged(TMessage& Message);

  void Notification(TComponent* AComponent, TOperation Operation) override;

  TWinControl* FParent = nullptr;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TAlign FAlign = alNone;
  TAnchors FAnchors{akLeft, akTop};
  TSizeConstraints FConstraints;
  bool FAutoSize = false;
  bool FVisible = true;
  bool FEnabled = true;
  TControlStyle FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  TControlState FControlState;
  String FText;
  std::unique_ptr<TFont> FFont;
  bool FParentFont = true;
  TColor FColor = clWindow;
  bool FParentColor = true;
  String FHint;
  bool FShowHint = false;
  bool FParentShowHint = true;
  TCursor FCursor = crDefault;
  TPopupMenu* FPopupMenu = nullptr;
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FParentBiDiMode = true;
  TDragMode FDragMode = dmManual;
  bool FDragging = false;
  QWidget* FWidget = nullptr;
  bool FMouseInControl = false;
  bool FUpdatingFont = false;
};

// ---- TWinControl ----------------------------------------------------------

enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TFormBorderStyle = TBorderStyle;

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
  void SetTabStop(bool Value);
  int TabOrder() const;
  void SetTabOrder(int Value);
  // Tab order of the windowed children, each list ordered by TabOrder.
  void GetTabOrderList(std::vector<TWinControl*>& List);
  TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent);
  void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);

  // Looks.
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool Value);
  bool ParentCtl3D() const { return FParentCtl3D; }
  void SetParentCtl3D(bool Value) { FParentCtl3D = Value; }
  bool DoubleBuffered() const { return FDoubleBuffered; }
  void SetDoubleBuffered(bool Value) { FDoubleBuffered = Value; }
  bool ParentDoubleBuffered() const { return FParentDoubleBuffered; }
  void SetParentDoubleBuffered(bool Value) { FParentDoubleBuffered = Value; }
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

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  TKeyEvent OnKeyUp;

  // Keyboard processing (the form's key preview calls these).
  bool DoKeyDown(TMessage& Message);
  bool DoKeyPress(TMessage& Message);
  bool DoKeyUp(TMessage& Message);

  void DefaultHandler(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;

 protected:
  friend class TControl;
  friend class TControlWidget;
  friend class TCustomForm;
  friend void ShowPopupWindow(TWinControl* Popup, const TRect& R);

  virtual void CreateParams(TCreateParams& Params);
  virtual void CreateWnd();
  virtual void CreateHandle();
  virtual void DestroyWnd();
  virtual void CreateWindowHandle(const TCreateParams& Params);
  // Called once the widget exists (after its children's widgets).
  virtual void CreateWndDone() {}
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

  std::vector<TControl*> FControls;     // all children, z-order
  std::vector<TWinControl*> FTabList;   // windowed children in tab order
  std::unique_ptr<TBrush> FBrush;
  HWND FParentWindow = nullptr;
  bool FTabStop = false;
  bool FCtl3D = true;
  bool FParentCtl3D = true;
  bool FDoubleBuffered = false;
  bool FParentDoubleBuffered = true;
  int FBorderWidth = 0;
  int FAlignLevel = 0;
  bool FPopupWindow = false;       // a top-level popup shown without activation
  TRect FNonClient;                // insets of the client area (left, top, right, bottom)
  DWORD FStyle = 0, FExStyle = 0;  // from CreateParams
};

// ---- TCustomControl and TGraphicControl ----------------------------------

// The canvas a control paints on. Outside painting it only measures.
class TControlCanvas : public TCanvas {
  RTL_CLASS(TControlCanvas, TCanvas)
 public:
  TControlCanvas() = default;
  TControl* Control() const { return FControl; }
  void SetControl(TControl* Value) { FControl = Value; }

 private:
  TControl* FControl = nullptr;
};

class TCustomControl : public TWinControl {
  RTL_CLASS(TCustomControl, TWinControl)
 public:
  explicit TCustomControl(TComponent* AOwner);
  ~TCustomControl() override;
  TCanvas* Canvas() const { return FCanvas.get(); }

  TNotifyEvent OnPaint;

 protected:
  virtual void Paint();
  void PaintWindow(HDC DC) override;

 private:
  std::unique_ptr<TControlCanvas> FCanvas;
};

class TGraphicControl : public TControl {
  RTL_CLASS(TGraphicControl, TControl)
 public:
  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;
  TCanvas* Canvas() const { return FCanvas.get(); }

 protected:
  virtual void Paint() {}
  void WMPaint(TMessage& Message) override;

 private:
  std::unique_ptr<TControlCanvas> FCanvas;
};

// ---- message queue, timers, capture, key state ----------------------------

struct TMsg {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  TPoint pt;
};

LRESULT SendMessage(HWND Handle, UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
inline LRESULT SendMessageW(HWND Handle, UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0) {
  return SendMessage(Handle, Msg, WParam, LParam);
}
// Queues the message on the event loop; it is delivered to the window's
// control after the events already queued. False for a null handle.
bool PostMessage(HWND Handle, UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
// Looks for a queued (posted) message to Handle (nullptr: any window) within
// [MsgFilterMin, MsgFilterMax] (0, 0: any); PM_REMOVE takes it off the queue.
bool PeekMessage(TMsg& Msg, HWND Handle, UINT MsgFilterMin, UINT MsgFilterMax, UINT RemoveMsg);
// Asks the running event loop to end.
void PostQuitMessage(int ExitCode);

// Window timers: WM_TIMER with the id every Elapse milliseconds until killed.
// Setting an id again restarts it.
uintptr_t SetTimer(HWND Handle, uintptr_t IDEvent, UINT Elapse);
bool KillTimer(HWND Handle, uintptr_t IDEvent);

HWND SetCapture(HWND Handle);
bool ReleaseCapture();
HWND GetCapture();
HWND GetFocus();
HWND SetFocus(HWND Handle);
bool IsWindowVisible(HWND Handle);
bool IsWindowEnabled(HWND Handle);
bool IsChild(HWND Parent, HWND Child);
bool InvalidateRect(HWND Handle, const TRect* R, bool Erase = true);
bool ValidateRect(HWND Handle, const TRect* R);
bool UpdateWindow(HWND Handle);
bool GetWindowRect(HWND Handle, TRect& R);
bool GetClientRect(HWND Handle, TRect& R);
bool ClientToScreen(HWND Handle, TPoint& P);
bool ScreenToClient(HWND Handle, TPoint& P);
bool ShowWindow(HWND Handle, int CmdShow);
bool GetCursorPos(TPoint& P);

// Key state: the high bit (the value is negative) while the key is down; bit 0
// toggles with each press (Caps Lock and the like).
int16_t GetKeyState(int VirtKey);
int16_t GetAsyncKeyState(int VirtKey);
// Ms between the two clicks of a double click.
UINT GetDoubleClickTime();
// Time of the message being handled (ms, the tick clock).
DWORD GetMessageTime();

// The Qt key behind a virtual-key code and back.
Word QtKeyToVirtualKey(int QtKey);

// Sends CM_CANCELMODE to the form's active control and WM_CANCELMODE to the
// control holding the mouse capture, except to Sender.
void SendCancelMode(TControl* Sender);
