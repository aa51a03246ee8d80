#pragma once
// TfrxProgress: the small borderless window the report shows while it
// builds, prints or exports: a message, an optional bar and a Cancel button
// that sets Terminated, which the report polls to stop. While it lives, the
// form that was active is disabled, so the user can only cancel.
//
//   TfrxProgress progress(nullptr);
//   progress.Execute(0, "", true, false);       // shown at once
//   progress.SetMessage("Page 3");             // while working
//   if (progress.Terminated()) ...              // the user pressed Cancel

#include "platform/ui/Form.h"
#include "platform/ui/std/NativeControl.h"

class TButton;
class TLabel;
class TPanel;

// A progress bar over the platform's own.
class TfrxProgressBar : public TNativeControl {
  RTL_CLASS(TfrxProgressBar, TNativeControl)
 public:
  explicit TfrxProgressBar(TComponent* AOwner);

  int Min() const { return FMin; }
  void SetMin(int Value);
  int Max() const { return FMax; }
  void SetMax(int Value);
  int Position() const { return FPosition; }
  void SetPosition(int Value);
  RTL_PROPERTY(int, Step, 1, )

 protected:
  QWidget* CreateNative(QWidget* Parent) override;
  void NativeCreated() override;

 private:
  int FMin = 0;
  int FMax = 100;
  int FPosition = 0;
};

class TfrxProgress : public TForm {
  RTL_CLASS(TfrxProgress, TForm)
 public:
  explicit TfrxProgress(TComponent* AOwner);
  // Enables the remembered form again.
  ~TfrxProgress() override;

  // Shows the window: Cancel when Canceled, the bar (0 to MaxValue) when
  // Progress, the message Msg.
  void Execute(int MaxValue, const String& Msg, bool Canceled, bool Progress);
  void Reset() { SetPosition(0); }
  // One step, while below the bar's maximum.
  void Tick();

  bool Terminated() const { return FTerminated; }
  // True also hides the window.
  void SetTerminated(bool Value);
  int Position() const { return FPosition; }
  void SetPosition(int Value);
  const String& Message() const { return FMessage; }
  void SetMessage(const String& Value);
  bool ShowProgress() const { return FProgress; }
  void SetShowProgress(bool Value);

  TPanel* Panel1() const { return FPanel1; }
  TLabel* LMessage() const { return FLMessage; }
  TfrxProgressBar* Bar() const { return FBar; }
  TButton* CancelB() const { return FCancelB; }
  TCustomForm* ActiveForm() const { return FActiveForm; }

 protected:
  void DoHide() override;

 private:
  void CancelBClick(TObject* Sender);
  // A press on the body drags the borderless window.
  void BodyMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void EnableActiveForm();

  TPanel* FPanel1 = nullptr;
  TLabel* FLMessage = nullptr;
  TfrxProgressBar* FBar = nullptr;
  TButton* FCancelB = nullptr;
  TCustomForm* FActiveForm = nullptr;
  bool FTerminated = false;
  int FPosition = 0;
  String FMessage;
  bool FProgress = false;
};
