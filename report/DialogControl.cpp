/*
 * Mirrors a dialog object's bounds, visibility and enabled state into an optional window control;
 * without one, the setters change only the object.
 */
#include "report/DialogControl.h"

#include "platform/rtl/RtlMath.h"

TfrxDialogControl::TfrxDialogControl(TComponent* AOwner) : TfrxReportComponent(AOwner) {}

TfrxDialogControl::~TfrxDialogControl() = default;

// Setters called before a control was attached never reached it, so the present state is handed
// over here; null stops after the move.
void TfrxDialogControl::SetControl(std::unique_ptr<TfrxDialogControlWindow> Value) {
  FControl = std::move(Value);
  if (!FControl) return;
  PlaceControl();
  FControl->SetVisible(Visible());
  FControl->SetEnabled(FEnabled);
}

void TfrxDialogControl::SetFocus() {
  if (FControl) FControl->SetFocus();
}

// Each value is rounded alone: Left 10.4 and Width 20.4 give 10 and 20, so the right edge is 30,
// not 31.
void TfrxDialogControl::PlaceControl() {
  if (FControl) FControl->SetBounds(int(Round(Left())), int(Round(Top())), int(Round(Width())), int(Round(Height())));
}

void TfrxDialogControl::SetLeft(double Value) {
  // Stored first, because PlaceControl reads Left() back.
  TfrxReportComponent::SetLeft(Value);
  PlaceControl();
}

void TfrxDialogControl::SetTop(double Value) {
  TfrxReportComponent::SetTop(Value);
  PlaceControl();
}

void TfrxDialogControl::SetWidth(double Value) {
  TfrxReportComponent::SetWidth(Value);
  PlaceControl();
}

void TfrxDialogControl::SetHeight(double Value) {
  TfrxReportComponent::SetHeight(Value);
  PlaceControl();
}

void TfrxDialogControl::SetVisible(bool Value) {
  TfrxReportComponent::SetVisible(Value);
  if (FControl) FControl->SetVisible(Value);
}

void TfrxDialogControl::SetEnabled(bool Value) {
  FEnabled = Value;
  if (FControl) FControl->SetEnabled(Value);
}

RTL_CLASS_IMPL(TfrxDialogControl)
