/*
 * Draws two stacked arrows and turns a left click on either into a step of a bounded integer.
 * MouseDown picks the arrow and calls Step, which asks OnChanging, stores the result through
 * SetPosition and then reports OnClick. SetPosition pushes the number to the associated control as
 * text, and Step reads that text back before it counts.
 */
#include "platform/ui/std/UpDown.h"

#include <QStyle>
#include <QStyleOption>
#include <QWidget>

TUpDown::TUpDown(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 17, 23);
  SetColor(clBtnFace);
}

void TUpDown::SetPosition(int Value) {
  // Sorting the two limits keeps the bounds of std::clamp in order even while Min is above Max.
  FPosition = std::clamp(Value, std::min(FMin, FMax), std::max(FMin, FMax));
  UpdateAssociate();
}

void TUpDown::SetMin(int Value) {
  FMin = Value;
  // Clamps again under the new limit: with Max 100, position 5 becomes 10 when Min is set to 10.
  SetPosition(FPosition);
}

void TUpDown::SetMax(int Value) {
  FMax = Value;
  SetPosition(FPosition);
}

void TUpDown::SetAssociate(TWinControl* Value) {
  if (FAssociate) FAssociate->RemoveFreeNotification(this);
  FAssociate = Value;
  if (Value) {
    Value->FreeNotification(this);
    // Beside the control, as tall as it.
    if (Value->Parent() == Parent()) SetBounds(Value->Left() + Value->Width(), Value->Top(), Width(), Value->Height());
  }
  UpdateAssociate();
}

void TUpDown::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // UpdateAssociate and Step call through this pointer, so it must not outlive the control.
  if (Operation == opRemove && AComponent == FAssociate) FAssociate = nullptr;
}

void TUpDown::UpdateAssociate() {
  if (FAssociate) FAssociate->SetText(QString::number(FPosition));
}

void TUpDown::Step(TUDBtnType Button) {
  // The associated edit's text counts when the user typed a number.
  if (FAssociate) {
    bool ok = false;
    const int typed = FAssociate->Text().trimmed().toInt(&ok);
    if (ok) FPosition = std::clamp(typed, std::min(FMin, FMax), std::max(FMin, FMax));
  }
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  if (!allow) return;
  int p = FPosition + (Button == btNext ? FIncrement : -FIncrement);
  const int lo = std::min(FMin, FMax), hi = std::max(FMin, FMax);
  // Stepping up by 1 from a Max of 100 gives 101, which becomes Min with Wrap and 100 without.
  if (p > hi) p = FWrap ? lo : hi;
  if (p < lo) p = FWrap ? hi : lo;
  SetPosition(p);
  if (OnClick) OnClick(this, Button);
}

void TUpDown::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled()) return;
  FPressed = Y < Height() / 2 ? 0 : 1;
  Invalidate();
  Step(FPressed == 0 ? btNext : btPrev);
}

void TUpDown::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  FPressed = -1;
  Invalidate();
}

void TUpDown::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  QWidget* w = Widget();
  if (!w) return;
  TCanvasPainter p{c};
  if (!p) return;
  const int h = Height() / 2;
  for (int i = 0; i < 2; ++i) {
    QStyleOption opt;
    opt.initFrom(w);
    // The lower arrow takes the odd pixel: a height of 23 splits into 11 and 12, as in MouseDown.
    opt.rect = QRect(0, i * h, Width(), i ? Height() - h : h);
    opt.state = QStyle::State_Enabled;
    if (!Enabled()) opt.state = QStyle::State_None;
    opt.state |= FPressed == i ? QStyle::State_Sunken : QStyle::State_Raised;
    w->style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &opt, p.Get(), w);
    opt.rect.adjust(3, 2, -3, -2);
    w->style()->drawPrimitive(i == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &opt, p.Get(), w);
  }
}

RTL_CLASS_IMPL(TUpDown)
