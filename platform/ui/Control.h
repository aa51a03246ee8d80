#pragma once
// TControl: a control's place in its parent, its looks, its state and the
// mouse, with the types the controls share (alignment, anchors, cursors,
// styles, events).
//
// Every control has a QWidget, made when first needed: a windowed control's
// widget is its Handle (WinControl.h); a graphic control gets a transparent,
// focus-less widget of its own once its parent has a handle.
//
// How messages flow: the widget turns Qt events into messages (WM_LBUTTONDOWN,
// WM_KEYDOWN, WM_PAINT, CM_MOUSEENTER, ...) and hands them to the control's
// WndProc. WndProc (override it to see every message first) calls Dispatch,
// which calls the named handler for the message (WMLButtonDown, CMMouseLeave,
// ...); the handlers call the virtual methods (MouseDown, KeyDown, Paint, ...)
// and those fire the events (OnMouseDown, ...). Unknown messages reach
// DefaultHandler. Perform sends a message straight to WndProc.
//
// The settings every visible control has at design time are published
// (TypInfo.h) — place and size, Align, Anchors, Visible, Enabled, Font, Color,
// Hint, ShowHint, Cursor, BiDiMode, DragMode and the mouse events — so that
// scripts and the component stream reach them by name; a descendant
// publishes what it adds (Caption or Text, its own settings).

#include "platform/rtl/Classes.h"
#include "platform/rtl/CursorValues.h"
#include "platform/rtl/ShortCut.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/Messages.h"

#include <functional>
#include <memory>

class QWidget;
class TControl;
class TWinControl;
class TCustomForm;
class TPopupMenu;
class TBasicAction;

// A window handle is the control's widget.
using HWND = QWidget*;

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

RTL_ENUM_INFO(TAlign, "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom")
RTL_ENUM_INFO(TAnchorKind, "akLeft", "akTop", "akRight", "akBottom")
RTL_SET_INFO(TAnchors, TAnchorKind)
RTL_ENUM_INFO(TBiDiMode, "bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign", "bdRightToLeftReadingOnly")
RTL_ENUM_INFO(TMouseButton, "mbLeft", "mbRight", "mbMiddle")
RTL_ENUM_INFO(TVerticalAlignment, "taAlignTop", "taAlignBottom", "taVerticalCenter")
RTL_ENUM_INFO(TTextLayout, "tlTop", "tlCenter", "tlBottom")
RTL_ENUM_INFO(TCheckBoxState, "cbUnchecked", "cbChecked", "cbGrayed")
RTL_ENUM_INFO(TDragMode, "dmManual", "dmAutomatic")

enum TControlStyleItem {
  csAcceptsControls,
  csCaptureMouse,
  csDesignInteractive,
  csClickEvents,
  csFramed,
  csSetCaption,
  csOpaque,
  csDoubleClicks,
  csFixedWidth,
  csFixedHeight,
  csNoDesignVisible,
  csReplicatable,
  csNoStdEvents,
  csDisplayDragImage,
  csReflector,
  csActionClient,
  csMenuEvents,
  csNeedsBorderPaint,
  csParentBackground,
  csPannable,
  csAlignWithMargins,
  csGestures,
  csPaintBlackOpaqueOnGlass,
  csOverrideStylePaint
};
using TControlStyle = TSet<TControlStyleItem>;

enum TControlStateItem {
  csLButtonDown,
  csClicked,
  csPalette,
  csReadingState,
  csAlignmentNeeded,
  csFocusing,
  csCreating,
  csPaintCopy,
  csCustomPaint,
  csDestroyingHandle,
  csDocking,
  csDesignerHide,
  csPanning,
  csRecreating,
  csAligning,
  csGlassPaint,
  csPrintClient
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
  void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  RTL_PUBLISH(Left)
  int Top() const { return FTop; }
  void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  RTL_PUBLISH(Top)
  int Width() const { return FWidth; }
  void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  RTL_PUBLISH(Width)
  int Height() const { return FHeight; }
  void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  RTL_PUBLISH(Height)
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
  // Aligning resets the anchors to the top-left and realigns the parent.
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value);
  RTL_PUBLISH(Align, .Default(alNone))
  RTL_PROPERTY(TAnchors, Anchors, (TAnchors{akLeft, akTop}), )
  TSizeConstraints& Constraints() { return FConstraints; }
  void SetConstraints(const TSizeConstraints& Value);
  bool AutoSize() const { return FAutoSize; }
  virtual void SetAutoSize(bool Value);

  // State.
  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool Value);
  RTL_PUBLISH(Visible, .Default(true))
  void Show();
  void Hide() { SetVisible(false); }
  // Visible here and in every parent up to a shown window.
  virtual bool Showing() const;
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool Value);
  RTL_PUBLISH(Enabled, .Default(true))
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

  // Looks. The colour, font, hint flag and bidi mode follow the parent's
  // while the Parent... flag is set; setting them clears it.
  RTL_OWNED_PROPERTY(TFont, Font, , .Stored(&TControl::IsFontStored))
  RTL_PROPERTY(bool, ParentFont, true, ParentFontChanged())
  TColor Color() const { return FColor; }
  virtual void SetColor(TColor Value);
  RTL_PUBLISH(Color, .Default(clWindow).Stored(&TControl::IsColorStored))
  RTL_PROPERTY(bool, ParentColor, true, if (Value) ParentColorChanged())
  RTL_PROPERTY(String, Hint, String(), )
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  RTL_PUBLISH(ShowHint, .Default(false).Stored(&TControl::IsShowHintStored))
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool Value);
  RTL_PUBLISH(ParentShowHint, .Default(true))
  RTL_PROPERTY(TCursor, Cursor, crDefault, Perform(CM_CURSORCHANGED))
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Value);
  RTL_PUBLISH(BiDiMode, .Default(bdLeftToRight).Stored(&TControl::IsBiDiModeStored))
  bool ParentBiDiMode() const { return FParentBiDiMode; }
  void SetParentBiDiMode(bool Value);
  RTL_PUBLISH(ParentBiDiMode, .Default(true))
  bool IsRightToLeft() const { return FBiDiMode != bdLeftToRight; }
  bool UseRightToLeftAlignment() const { return FBiDiMode == bdRightToLeft; }
  bool UseRightToLeftReading() const { return FBiDiMode != bdLeftToRight; }
  bool UseRightToLeftScrollBar() const { return FBiDiMode == bdRightToLeft || FBiDiMode == bdRightToLeftNoAlign; }
  // DT_RIGHT and DT_RTLREADING as the bidi mode asks, added to Flags.
  unsigned DrawTextBiDiModeFlags(unsigned Flags) const;
  unsigned DrawTextBiDiModeFlagsReadingOnly() const { return UseRightToLeftReading() ? unsigned(DT_RTLREADING) : 0u; }
  RTL_PROPERTY(TDragMode, DragMode, dmManual, )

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

  // An action offered to the control (the focused one of the active
  // window, when no handler of the action took it): the control runs it, or
  // sets its state, when it is the action's target; true when it did.
  virtual bool ExecuteAction(TBasicAction* Action);
  virtual bool UpdateAction(TBasicAction* Action);

  bool HasParent() const override { return FParent != nullptr; }
  TComponent* GetParentComponent() const override;

  // The widget standing for this control (nullptr until made).
  QWidget* Widget() const { return FWidget; }

  RTL_EVENT(TNotifyEvent, OnClick)
  RTL_EVENT(TNotifyEvent, OnDblClick)
  RTL_EVENT(TMouseEvent, OnMouseDown)
  RTL_EVENT(TMouseMoveEvent, OnMouseMove)
  RTL_EVENT(TMouseEvent, OnMouseUp)
  RTL_EVENT(TMouseWheelEvent, OnMouseWheel)
  RTL_EVENT(TMouseWheelUpDownEvent, OnMouseWheelDown)
  RTL_EVENT(TMouseWheelUpDownEvent, OnMouseWheelUp)
  RTL_EVENT(TNotifyEvent, OnMouseEnter)
  RTL_EVENT(TNotifyEvent, OnMouseLeave)
  RTL_EVENT(TNotifyEvent, OnResize)
  RTL_EVENT(TContextPopupEvent, OnContextPopup)
  RTL_EVENT(TCanResizeEvent, OnCanResize)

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
  // The text as stored (GetText may answer from elsewhere, an editor's
  // widget); SetTextValue stores it.
  const String& TextValue() const { return FText; }
  virtual void SetTextValue(const String& Value) { FText = Value; }
  virtual void ParentFontChanged();
  // The font changed (by the control's owner or by its parent's font).
  virtual void FontChanged();
  virtual void ParentColorChanged();
  // The mouse is over the control (between CM_MOUSEENTER and CM_MOUSELEAVE).
  bool MouseInControl() const { return FMouseInControl; }
  void SetMouseInControl(bool Value) { FMouseInControl = Value; }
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

  // Fields the standard controls still set directly; use the accessors
  // (Align/SetAlign, AutoSize, Visible/SetVisible, ControlStyle/
  // SetControlStyle, ControlState/SetControlState, TextValue/SetTextValue,
  // Color/SetColor, ShowHint/SetShowHint, Widget,
  // MouseInControl/SetMouseInControl).
  TAlign FAlign = alNone;
  bool FAutoSize = false;
  bool FVisible = true;
  TControlStyle FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  TControlState FControlState;
  String FText;
  TColor FColor = clWindow;
  bool FShowHint = false;
  QWidget* FWidget = nullptr;
  bool FMouseInControl = false;

 private:
  // Takes the parent's bidi mode while ParentBiDiMode is set.
  void FollowParentBiDiMode();
  bool IsFontStored() const { return !FParentFont; }
  bool IsColorStored() const { return !FParentColor; }
  bool IsShowHintStored() const { return !FParentShowHint; }
  bool IsBiDiModeStored() const { return !FParentBiDiMode; }

  TWinControl* FParent = nullptr;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TSizeConstraints FConstraints;
  bool FEnabled = true;
  bool FParentShowHint = true;
  TPopupMenu* FPopupMenu = nullptr;
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FParentBiDiMode = true;
  bool FDragging = false;
  bool FUpdatingFont = false;
};
