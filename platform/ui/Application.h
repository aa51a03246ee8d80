#pragma once
// TApplication: the event loop, the main form, exceptions that reach the
// loop, and hints.

#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/Form.h"
#include "platform/ui/HintWindow.h"
#include "platform/ui/Screen.h"

#include <memory>

class QEventLoop;
class QObject;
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
  RTL_PUBLIC_PROPERTY(TCustomForm*, MainForm, nullptr, )
  RTL_PUBLIC_PROPERTY(bool, ShowMainForm, true, )
  RTL_PUBLIC_PROPERTY(bool, MainFormOnTaskBar, false, )
  // Shows the main form and runs the event loop until Terminate (closing the
  // main form terminates). Each Run starts afresh: the Terminate that ended
  // an earlier one is forgotten.
  void Run();
  void ProcessMessages();
  void HandleMessage();
  void Terminate();
  bool Terminated() const { return FTerminated; }
  // Reports the exception being handled: OnException, else a message box with
  // its message (EAbort stays silent).
  void HandleException(TObject* Sender);
  // Runs Body where an exception must not go further (a call from Qt, a
  // destructor): what it throws is reported by the application, as
  // HandleException does, for Sender. False when it threw.
  static bool ReportExceptions(TObject* Sender, const std::function<void()>& Body);
  // The exception's message in a message box with the error icon, captioned
  // ErrorCaption (the title while that is empty).
  void ShowException(const Exception& E);
  RTL_PUBLIC_PROPERTY(String, ErrorCaption, String(), )
  int MessageBox(const String& Text, const String& Caption, UINT Flags = MB_OK);
  String Title() const;
  void SetTitle(const String& Value) { FTitle = Value; }
  String ExeName() const;
  // The long hint of the control under the mouse; a change fires OnHint.
  RTL_PUBLIC_PROPERTY(String, Hint, String(), if (OnHint) OnHint(this))
  RTL_PUBLIC_PROPERTY(bool, ShowHint, true, )
  RTL_PUBLIC_PROPERTY(TColor, HintColor, clInfoBk, )
  // Milliseconds before a hint shows, between hints, and until it hides.
  RTL_PUBLIC_PROPERTY(int, HintPause, 500, )
  RTL_PUBLIC_PROPERTY(int, HintShortPause, 50, )
  RTL_PUBLIC_PROPERTY(int, HintHidePause, 2500, )
  void CancelHint();
  void ActivateHint(TPoint CursorPos);
  // The mouse left one of the program's windows: once it is over none of
  // them, the hint goes and Hint is empty (so that a status bar showing it
  // does not keep an old one).
  void HintMouseLeft();
  THintWindow* HintWindow() const { return FHintWindow; }
  bool Active() const;

  TNotifyEvent OnHint;
  TExceptionEvent OnException;
  TNotifyEvent OnIdle;

 private:
  void HintMouseMessage(TControl* Control, TPoint ScreenPos);
  bool FTerminated = false;
  QEventLoop* FRunLoop = nullptr;
  String FTitle;
  THintWindow* FHintWindow = nullptr;  // owned as a component
  TControl* FHintControl = nullptr;
  TOwnedPtr<QTimer> FHintTimer;
  TOwnedPtr<QTimer> FHintHideTimer;
  TOwnedPtr<QObject> FHintFilter;
};

// Made by the first call; freed at exit.
extern TApplication* Application;
// Creates Application and Screen when missing (a QApplication must exist).
void InitApplicationObjects();
// The short part of a hint ("short|long"), and the long one.
String GetShortHint(const String& Hint);
String GetLongHint(const String& Hint);
