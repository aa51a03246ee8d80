#pragma once
// TApplication: the event loop, the main form, exceptions that reach the
// loop, and hints.

#include "platform/ui/Form.h"
#include "platform/ui/HintWindow.h"
#include "platform/ui/Screen.h"

class QEventLoop;
class QTimer;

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
// Creates Application and Screen when missing (a QApplication must exist).
void InitApplicationObjects();
// The short part of a hint ("short|long"), and the long one.
String GetShortHint(const String& Hint);
String GetLongHint(const String& Hint);
