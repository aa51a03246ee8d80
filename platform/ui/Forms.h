#pragma once
// Forms, the application object, the screen and the hint window.

#include "platform/rtl/Lists.h"
#include "platform/ui/Controls.h"

#include <QStringList>

class QEventLoop;
class QTimer;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TPosition {
  poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
  poMainFormCenter, poOwnerFormCenter
};
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon>;
enum TDefaultMonitor { dmDesktop, dmPrimary, dmMainForm, dmActiveForm };

using TModalResult = int;
enum : TModalResult {
  mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
  mrAll = 8, mrNoToAll = 9, mrYesToAll = 10, mrClose = 11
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

  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons Value) { FBorderIcons = Value; }
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle Value);
  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState Value);
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool Value) { FKeyPreview = Value; }
  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* Control);
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  TDefaultMonitor DefaultMonitor() const { return FDefaultMonitor; }
  void SetDefaultMonitor(TDefaultMonitor Value) { FDefaultMonitor = Value; }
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

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnPaint;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TShortCutEvent OnShortCut;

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
  void CloseModal();

  TFormBorderStyle FBorderStyle = bsSizeable;
  TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
  TPosition FPosition = poDesigned;
  TFormStyle FFormStyle = fsNormal;
  TWindowState FWindowState = wsNormal;
  TDefaultMonitor FDefaultMonitor = dmActiveForm;
  bool FKeyPreview = false;
  TWinControl* FActiveControl = nullptr;
  TWinControl* FFocusedControl = nullptr;
  TModalResult FModalResult = mrNone;
  QEventLoop* FModalLoop = nullptr;
  bool FShownOnce = false;
  bool FActive = false;
  std::unique_ptr<TControlCanvas> FCanvas;
};

class TForm : public TCustomForm {
  RTL_CLASS(TForm, TCustomForm)
 public:
  explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
};

using TFormClass = TClass;

// ---- hints ----------------------------------------------------------------

struct THintInfo {
  TControl* HintControl = nullptr;
  TPoint HintPos;  // screen
  int HintMaxWidth = 0;
  TColor HintColor = clInfoBk;
  TRect CursorRect;
  TPoint CursorPos;
  int ReshowTimeout = 0;
  int HideTimeout = 0;
  String HintStr;
};

// A frameless, non-activating window showing a hint text.
class THintWindow : public TCustomControl {
  RTL_CLASS(THintWindow, TCustomControl)
 public:
  explicit THintWindow(TComponent* AOwner);
  // Shows the hint in Rect (screen coordinates), kept inside the work area.
  virtual void ActivateHint(TRect Rect, const String& AHint);
  // The size the hint needs when lines wrap at MaxWidth.
  virtual TRect CalcHintRect(int MaxWidth, const String& AHint);
  void ReleaseHandle();

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
};

// ---- screen ---------------------------------------------------------------

class TMonitor : public TObject {
  RTL_CLASS(TMonitor, TObject)
 public:
  TMonitor() = default;
  TRect BoundsRect() const { return FBounds; }
  TRect WorkareaRect() const { return FWorkArea; }
  bool Primary() const { return FPrimary; }
  int MonitorNum() const { return FNum; }
  int Left() const { return FBounds.Left; }
  int Top() const { return FBounds.Top; }
  int Width() const { return FBounds.Width(); }
  int Height() const { return FBounds.Height(); }

 private:
  friend class TScreen;
  TRect FBounds, FWorkArea;
  bool FPrimary = false;
  int FNum = 0;
};

enum TMonitorDefaultTo { mdNearest, mdNull, mdPrimary };

class TScreen : public TComponent {
  RTL_CLASS(TScreen, TComponent)
 public:
  explicit TScreen(TComponent* AOwner);
  ~TScreen() override;

  TCustomForm* ActiveForm() const;
  TWinControl* ActiveControl() const;
  int FormCount() const { return int(FForms.size()); }
  TCustomForm* Forms(int Index) const { return FForms.at(Index); }
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  QCursor Cursors(TCursor Index) const;
  // The installed font families, sorted.
  TStrings* Fonts() const;
  int PixelsPerInch() const { return 96; }
  int Width() const;
  int Height() const;
  TRect DesktopRect() const;
  TRect WorkAreaRect() const;
  int MonitorCount() const;
  TMonitor* Monitors(int Index) const;
  TMonitor* PrimaryMonitor() const;
  TMonitor* MonitorFromRect(const TRect& R, TMonitorDefaultTo Default = mdNearest) const;
  TMonitor* MonitorFromPoint(TPoint P, TMonitorDefaultTo Default = mdNearest) const;
  TMonitor* MonitorFromWindow(HWND Handle, TMonitorDefaultTo Default = mdNearest) const;
  // Replaces the monitors (bounds and work areas) for tests; an empty list goes
  // back to the real screens.
  void SetMonitorsForTesting(const std::vector<std::pair<TRect, TRect>>& Monitors);
  TFont* HintFont() const { return FHintFont.get(); }

 private:
  friend class TCustomForm;
  void RefreshMonitors() const;
  std::vector<TCustomForm*> FForms;
  TCursor FCursor = crDefault;
  mutable std::vector<std::unique_ptr<TMonitor>> FMonitors;
  std::vector<std::pair<TRect, TRect>> FTestMonitors;
  mutable std::unique_ptr<TStringList> FFonts;
  std::unique_ptr<TFont> FHintFont;
  TCustomForm* FLastActive = nullptr;
};

// Where a popup of size W x H goes below Host (screen rectangle): below it when
// it fits in the work area of Host's monitor, else above; moved left to stay
// inside. RightAligned lines its right edge up with Host's.
TRect PlacePopup(const TRect& Host, int W, int H, bool RightAligned = false);
// Moves R (screen coordinates) into the work area of its nearest monitor.
TRect FitInWorkArea(const TRect& R);
// Shows a windowed control as a popup at R (screen), without activating it.
void ShowPopupWindow(TWinControl* Popup, const TRect& R);

// ---- application ----------------------------------------------------------

using TExceptionEvent = std::function<void(TObject* Sender, const Exception& E)>;

class TApplication : public TComponent {
  RTL_CLASS(TApplication, TComponent)
 public:
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;

  void Initialize();
  // Creates a form owned by the application; the first form becomes MainForm.
  template <typename T>
  void CreateForm(T*& Reference) {
    Reference = new T(this);
    if (!FMainForm) FMainForm = Reference;
    Reference->DoCreate();
  }
  TCustomForm* MainForm() const { return FMainForm; }
  void SetMainForm(TCustomForm* Value) { FMainForm = Value; }
  bool ShowMainForm() const { return FShowMainForm; }
  void SetShowMainForm(bool Value) { FShowMainForm = Value; }
  bool MainFormOnTaskBar() const { return FMainFormOnTaskBar; }
  void SetMainFormOnTaskBar(bool Value) { FMainFormOnTaskBar = Value; }
  // Shows the main form and runs the event loop until Terminate (closing the
  // main form terminates).
  void Run();
  void ProcessMessages();
  void HandleMessage();
  void Terminate();
  bool Terminated() const { return FTerminated; }
  // Reports the exception being handled: OnException, else a message box with
  // its message (EAbort stays silent).
  void HandleException(TObject* Sender);
  void ShowException(const Exception& E);
  int MessageBox(const String& Text, const String& Caption, UINT Flags = MB_OK);
  String Title() const;
  void SetTitle(const String& Value) { FTitle = Value; }
  String ExeName() const;
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value);
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value) { FShowHint = Value; }
  TColor HintColor() const { return FHintColor; }
  void SetHintColor(TColor Value) { FHintColor = Value; }
  int HintPause() const { return FHintPause; }
  void SetHintPause(int Value) { FHintPause = Value; }
  int HintShortPause() const { return FHintShortPause; }
  void SetHintShortPause(int Value) { FHintShortPause = Value; }
  int HintHidePause() const { return FHintHidePause; }
  void SetHintHidePause(int Value) { FHintHidePause = Value; }
  void CancelHint();
  void ActivateHint(TPoint CursorPos);
  THintWindow* HintWindow() const { return FHintWindow; }
  bool Active() const;

  TNotifyEvent OnHint;
  TExceptionEvent OnException;
  TNotifyEvent OnIdle;

 private:
  friend class TCustomForm;
  void HintMouseMessage(TControl* Control, TPoint ScreenPos);
  TCustomForm* FMainForm = nullptr;
  bool FShowMainForm = true;
  bool FMainFormOnTaskBar = false;
  bool FTerminated = false;
  QEventLoop* FRunLoop = nullptr;
  String FTitle;
  String FHint;
  bool FShowHint = true;
  TColor FHintColor = clInfoBk;
  int FHintPause = 500;
  int FHintShortPause = 50;
  int FHintHidePause = 2500;
  THintWindow* FHintWindow = nullptr;
  TControl* FHintControl = nullptr;
  QTimer* FHintTimer = nullptr;
  QTimer* FHintHideTimer = nullptr;
  QObject* FHintFilter = nullptr;
};

// Made by the first call; freed at exit.
extern TApplication* Application;
extern TScreen* Screen;
// Creates Application and Screen when missing (a QApplication must exist).
void InitApplicationObjects();
// The short part of a hint ("short|long"), and the long one.
String GetShortHint(const String& Hint);
String GetLongHint(const String& Hint);
