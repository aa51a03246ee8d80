/*
 * Shows progress in a small window while the caller's own loop keeps the thread busy. Execute
 * resets the state and shows the window, then SetPosition or Tick moves the bar and processes
 * pending messages, which is when a click on Cancel can arrive and set the flag. The form found
 * active at construction is disabled until the window is hidden or destroyed. The bar keeps its
 * numbers in fields, so they can be set before its native widget exists.
 */
#include "preview/Progress.h"

#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/Label.h"
#include "platform/ui/std/Panel.h"
#include "report/Resources.h"

#include <QProgressBar>
#include <QWidget>
#include <QWindow>

// ---- bar ------------------------------------------------------------------------

TfrxProgressBar::TfrxProgressBar(TComponent* AOwner) : TNativeControl(AOwner) { SetBounds(0, 0, 150, 17); }

QWidget* TfrxProgressBar::CreateNative(QWidget* Parent) {
  auto* bar = new QProgressBar(Parent);
  bar->setTextVisible(false);
  return bar;
}

// Hands over the limits and position that were set while there was no widget to take them.
void TfrxProgressBar::NativeCreated() {
  auto* bar = static_cast<QProgressBar*>(NativeWidget());
  TNativeUpdate update(this);
  bar->setRange(FMin, FMax);
  bar->setValue(FPosition);
}

void TfrxProgressBar::SetMin(int Value) {
  FMin = Value;
  if (FPosition < FMin) FPosition = FMin;
  if (auto* bar = static_cast<QProgressBar*>(NativeWidget())) bar->setRange(FMin, std::max(FMin, FMax));
}

void TfrxProgressBar::SetMax(int Value) {
  FMax = Value;
  if (FPosition > FMax) FPosition = FMax;
  if (auto* bar = static_cast<QProgressBar*>(NativeWidget())) bar->setRange(std::min(FMin, FMax), FMax);
}

void TfrxProgressBar::SetPosition(int Value) {
  // std::clamp is undefined when its upper bound is below the lower one, so the upper bound is
  // raised to FMin if needed.
  FPosition = std::clamp(Value, FMin, std::max(FMin, FMax));
  if (auto* bar = static_cast<QProgressBar*>(NativeWidget())) bar->setValue(FPosition);
}

// ---- window ------------------------------------------------------------------------

TfrxProgress::TfrxProgress(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsNone);
  // Qualified because this class's own SetPosition(int), which moves the bar, hides the form's.
  TForm::SetPosition(poScreenCenter);
  SetClientWidth(271);
  SetClientHeight(101);
  Font()->SetName(QStringLiteral("MS Sans Serif"));
  Font()->SetHeight(-11);

  FPanel1 = new TPanel(this);
  FPanel1->SetParent(this);
  FPanel1->SetAlign(alClient);
  FPanel1->SetBevelWidth(2);
  FPanel1->SetCaption(String());
  FPanel1->OnMouseDown = [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) {
    BodyMouseDown(S, B, Sh, X, Y);
  };

  FLMessage = new TLabel(this);
  FLMessage->SetParent(FPanel1);
  FLMessage->SetAutoSize(false);
  FLMessage->SetBounds(16, 11, 237, 20);
  FLMessage->SetAlignment(taCenter);
  FLMessage->Font()->SetName(QStringLiteral("Tahoma"));
  FLMessage->Font()->SetSize(8);

  FBar = new TfrxProgressBar(this);
  FBar->SetParent(FPanel1);
  FBar->SetBounds(16, 37, 237, 17);

  FCancelB = new TButton(this);
  FCancelB->SetParent(FPanel1);
  FCancelB->SetBounds(100, 64, 75, 25);
  FCancelB->SetCancel(true);
  FCancelB->SetModalResult(mrCancel);
  FCancelB->Font()->SetName(QStringLiteral("Tahoma"));
  FCancelB->Font()->SetSize(8);
  FCancelB->OnClick = [this](TObject* Sender) { CancelBClick(Sender); };

  // FormCreate.
  FCancelB->SetCaption(frxGet(2));
  FActiveForm = Screen ? Screen->ActiveForm() : nullptr;
  // The window must not remember itself, or it would be disabled along with its Cancel button.
  if (FActiveForm == this) FActiveForm = nullptr;
  if (FActiveForm) FActiveForm->SetEnabled(false);
  FBar->SetMin(0);
  FBar->SetMax(100);
  SetPosition(0);
}

TfrxProgress::~TfrxProgress() { EnableActiveForm(); }

void TfrxProgress::EnableActiveForm() {
  // The pointer is kept, so a later Execute can disable the same form again; enabling it twice, on
  // hide and on destruction, does no harm.
  if (FActiveForm) FActiveForm->SetEnabled(true);
}

void TfrxProgress::DoHide() {
  EnableActiveForm();
  TForm::DoHide();
}

void TfrxProgress::Execute(int MaxValue, const String& Msg, bool Canceled, bool Progress) {
  FTerminated = false;
  FCancelB->SetVisible(Canceled);
  SetShowProgress(Progress);
  FBar->SetMin(0);
  SetPosition(0);
  // A MaxValue of 0 makes the range 0 to 0, which QProgressBar shows as a busy indicator, and Tick
  // then does nothing.
  FBar->SetMax(MaxValue);
  SetMessage(Msg);
  if (FActiveForm) FActiveForm->SetEnabled(false);
  Show();
  if (Application) Application->ProcessMessages();
}

void TfrxProgress::SetPosition(int Value) {
  // Stored as given, while the bar clamps its own copy: with a maximum of 100, SetPosition(150)
  // leaves 150 here and 100 on the bar.
  FPosition = Value;
  FBar->SetPosition(Value);
  if (Visible()) {
    BringToFront();
    // Handlers run inside this call, so Terminated may have changed by the time it returns.
    if (Application) Application->ProcessMessages();
  }
}

void TfrxProgress::Tick() {
  if (FPosition < FBar->Max() && FPosition >= FBar->Min()) SetPosition(FPosition + 1);
}

void TfrxProgress::SetMessage(const String& Value) {
  FMessage = Value;
  FLMessage->SetCaption(Value);
  FLMessage->Repaint();
}

void TfrxProgress::SetShowProgress(bool Value) {
  FProgress = Value;
  FBar->SetVisible(Value);
  // Without the bar the message moves down into the space the bar leaves free.
  FLMessage->SetTop(Value ? 15 : 35);
}

void TfrxProgress::SetTerminated(bool Value) {
  FTerminated = Value;
  // Hiding also enables the remembered form, through DoHide. False only clears the flag and does
  // not show the window again.
  if (Value) Hide();
}

void TfrxProgress::CancelBClick(TObject*) { SetTerminated(true); }

void TfrxProgress::BodyMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
  if (Button != mbLeft || !Widget()) return;
  // The window system carries out the drag from here, so no mouse moves are tracked.
  if (QWindow* window = Widget()->window()->windowHandle()) window->startSystemMove();
}

RTL_CLASS_IMPL(TfrxProgressBar)
RTL_CLASS_IMPL(TfrxProgress)
