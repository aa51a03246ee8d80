/*
 * Runs a push button that tracks which half of an up-down face is held, repeats the press while it
 * stays held, and paints itself. MouseDown lets the base class set the pressed state, puts the
 * half into FButtonNum (0 none, 1 upper or whole, 2 lower), calls OnDown and may start the timer.
 * TimerEvent calls OnDown again until the handler declines or MouseUp stops the timer. Painting
 * reads the same FButtonNum, so a change of it asks for a repaint.
 */
#include "controls/EditButtonControl.h"

#include "controls/ButtonFaces.h"
#include "controls/ColorFunctions.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeGuard.h"

#include <QStyle>
#include <QStyleOption>
#include <QWidget>

namespace {

TDrawButtonControlStyleEh FaceStyle(TEditButtonStyleEh Style) {
  switch (Style) {
    case ebsEllipsisEh: return bcsEllipsisEh;
    case ebsUpDownEh: return bcsUpDownEh;
    case ebsPlusEh: return bcsPlusEh;
    case ebsMinusEh: return bcsMinusEh;
    case ebsAltDropDownEh: return bcsAltDropDownEh;
    case ebsAltUpDownEh: return bcsAltUpDownEh;
    case ebsDropDownEh:
    case ebsGlyphEh: break;
  }
  return bcsDropDownEh;
}

// Milliseconds before the first repeat. TimerEvent recognises the first phase by comparing the
// timer's interval with this value, so it must differ from the next one.
constexpr unsigned kFirstRepeatInterval = 400;
constexpr unsigned kNextRepeatInterval = 100;

}  // namespace

TEditButtonControlEh::TEditButtonControlEh(TComponent* AOwner) : TSpeedButton(AOwner) {}

TEditButtonControlEh::~TEditButtonControlEh() {
  // The timer is owned by this button and outlives this destructor body, so its handler, which
  // captures this, is unhooked before the base class frees it.
  if (FTimer) FTimer->OnTimer = nullptr;
}

void TEditButtonControlEh::SetState(TButtonState NewState, bool IsActive, int ButtonNum) {
  if (NewState == State() && IsActive == FActive && ButtonNum == FButtonNum) return;
  FActive = IsActive;
  FButtonNum = ButtonNum;
  SetButtonState(NewState);
  Invalidate();
}

void TEditButtonControlEh::SetWidthNoNotify(int AWidth) { SetBounds(Left(), Top(), AWidth, Height()); }

void TEditButtonControlEh::SetAlwaysDown(bool Value) {
  FAlwaysDown = Value;
  if (Value) {
    // A speed button outside a group does not stay down, so the group comes before SetDown. The
    // way back allows all-up first, since the group's pressed button could not rise otherwise.
    SetGroupIndex(1);
    SetDown(true);
    SetAllowAllUp(false);
    FButtonNum = 1;
  } else {
    SetAllowAllUp(true);
    SetDown(false);
    SetGroupIndex(0);
    FButtonNum = 0;
  }
  Invalidate();
}

void TEditButtonControlEh::EditButtonDown(bool TopButton, bool& AutoRepeat) {
  bool handled = false;
  if (OnDown) OnDown(this, TopButton, AutoRepeat, handled);
}

TEditButtonStateEh TEditButtonControlEh::GetState() const {
  if (!Enabled()) return ebstDisabledEh;
  if (State() == bsUp && !Down() && MouseInControl()) return ebstHotEh;
  if (State() == bsDown || Down()) return ebstPressedEh;
  return ebstNormalEh;
}

void TEditButtonControlEh::UpdateDownButtonNum(int X, int Y) {
  int num = 0;
  if (IsPressedState()) {
    if (IsUpDownStyleEh(FStyle)) {
      // The upper half, the lower half, and between them the middle row of
      // an odd height, which belongs to neither.
      const int half = Height() / 2;
      // Height 21 gives half 10: rows 0 to 9 are button 1, rows 11 to 20 are button 2 and row 10
      // is 0. At height 20 no row is left between.
      if (Y < half)
        num = 1;
      else if (Y >= Height() - half)
        num = 2;
    } else {
      num = 1;
    }
  }
  if (num == FButtonNum) return;
  FButtonNum = num;
  Invalidate();
}

// ---- press and repeat --------------------------------------------------------

TTimer* TEditButtonControlEh::GetTimer() {
  if (!FTimer) {
    FTimer = new TTimer(this);
    FTimer->SetEnabled(false);
    FTimer->OnTimer = [this](TObject*) { TimerEvent(); };
  }
  return FTimer;
}

void TEditButtonControlEh::ResetTimer(unsigned Interval) {
  TTimer* t = GetTimer();
  if (t->Enabled() && t->Interval() == Interval) return;
  t->SetEnabled(false);
  t->SetInterval(Interval);
  t->SetEnabled(true);
}

void TEditButtonControlEh::StopTimer() {
  if (FTimer) FTimer->SetEnabled(false);
}

void TEditButtonControlEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  bool autoRepeat = IsUpDownStyleEh(FStyle);
  // The base call comes first: UpdateDownButtonNum reads the pressed state it sets, and would
  // otherwise yield 0 and end the press here.
  TSpeedButton::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  UpdateDownButtonNum(X, Y);
  if (FButtonNum == 0) return;
  FLastRepeatTick = GetTickCount();
  EditButtonDown(FButtonNum == 1, autoRepeat);
  if (autoRepeat) ResetTimer(kFirstRepeatInterval);
}

void TEditButtonControlEh::TimerEvent() {
  // The default is renewed on every tick, so without an up-down style the handler must ask for
  // repetition each time; leaving it false stops the timer below.
  bool autoRepeat = IsUpDownStyleEh(FStyle);
  if (!IsPressedState()) return;
  // Timer messages only wake the button up; the tick count says whether the
  // repeat is due.
  const LongWord now = GetTickCount();
  // Half the interval must have passed: 200 ms in the first phase, 50 ms later. In the later phase
  // a tick 30 ms after the last repeat is dropped.
  if (now - FLastRepeatTick < GetTimer()->Interval() / 2) return;
  if (GetTimer()->Interval() == kFirstRepeatInterval) ResetTimer(kNextRepeatInterval);
  FLastRepeatTick = now;
  EditButtonDown(FButtonNum == 1, autoRepeat);
  if (!autoRepeat) StopTimer();
}

void TEditButtonControlEh::MouseMove(TShiftState Shift, int X, int Y) {
  TSpeedButton::MouseMove(Shift, X, Y);
  if (!MouseCapture() || !IsUpDownStyleEh(FStyle) || State() != bsDown) return;
  // Leaving the pressed half for the other one releases the button.
  const int half = Height() / 2;
  // With height 21 and the upper half pressed, row 10 keeps the press and row 11 ends it. The
  // timer runs on until MouseUp, but TimerEvent does nothing while the button is up.
  if ((FButtonNum == 2 && Y < half) || (FButtonNum == 1 && Y >= Height() - half)) SetButtonState(bsUp);
}

void TEditButtonControlEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  {
    // Read before the base call, which lifts the button: an up-down button already released by
    // leaving its half must not click. The scope exit clears the flag even when a click handler
    // raises.
    FNoDoClick = IsUpDownStyleEh(FStyle) && !IsPressedState();
    auto reset = ScopeExit([this] { FNoDoClick = false; });
    TSpeedButton::MouseUp(Button, Shift, X, Y);
  }
  UpdateDownButtonNum(X, Y);
  StopTimer();
}

void TEditButtonControlEh::Click() {
  if (FNoDoClick) return;
  TSpeedButton::Click();
}

// ---- painting ----------------------------------------------------------------

void TEditButtonControlEh::Paint() {
  if (OnPaint)
    OnPaint(this);
  else
    DefaultPaint();
}

void TEditButtonControlEh::DrawImages(const TRect& ARect) {
  if (!FEditButtonImages) return;
  const TEditButtonStateEh state = GetState();
  TCustomImageList* list = FEditButtonImages->GetStateImages(state);
  const int index = FEditButtonImages->GetStateIndex(state);
  if (!list || index < 0 || index >= list->Count()) return;
  int x = ARect.Left + (ARect.Width() - list->Width()) / 2;
  int y = ARect.Top + (ARect.Height() - list->Height()) / 2;
  if (FButtonNum > 0) {
    ++x;
    ++y;
  }
  list->Draw(Canvas(), x, y, index, Enabled());
}

void TEditButtonControlEh::DrawButtonText(TCanvas* ACanvas, const String& ACaption, const TRect& TextBounds,
                                          TButtonState AState, unsigned BiDiFlags) {
  ACanvas->Font()->Assign(Font());
  ACanvas->Brush()->SetStyle(bsClear);
  const int h = ACanvas->TextHeight(QStringLiteral("Wg"));
  TRect r = TextBounds;
  // Centred by the height of "Wg", so the caption's own letters do not shift it. Bounds 0 to 21
  // with a text height of 14 give a top of 8 / 2 = 4 and a bottom of 18.
  r.Top = (TextBounds.Top + TextBounds.Bottom - h + 1) / 2;
  r.Bottom = r.Top + h;
  const unsigned flags = DT_CENTER | DT_SINGLELINE | BiDiFlags;
  if (AState == bsDisabled) {
    TRect shadow = r;
    shadow.Offset(1, 1);
    ACanvas->Font()->SetColor(clBtnHighlight);
    DrawText(ACanvas->Handle(), ACaption, -1, shadow, flags);
    ACanvas->Font()->SetColor(clBtnShadow);
  }
  DrawText(ACanvas->Handle(), ACaption, -1, r, flags);
}

void TEditButtonControlEh::DefaultPaint() {
  TCanvas* c = Canvas();
  const TRect r = ClientRect();
  const bool active = ThemesEnabled() ? MouseInControl() : FActive;
  const int pressed = IsPressedState() ? FButtonNum : 0;

  if (FStyle != ebsGlyphEh) {
    PaintButtonControlEh(c, r, clWindow, FaceStyle(FStyle), pressed, Flat(), active, Enabled(), cbUnchecked);
    return;
  }
  if (FEditButtonImages && FEditButtonImages->NormalImages()) {
    PaintEditButtonBackgroundEh(c, r, clWindow, pressed > 0, Flat(), active, Enabled(), cbUnchecked);
    DrawImages(r);
    return;
  }

  const TColor parentColor = Parent() ? Parent()->Color() : clBtnFace;
  if (ThemesEnabled()) {
    if (Flat() && !active && Enabled() && !IsPressedState() && Glyph()->Empty()) {
      // A flat caption button at rest: the parent's background with the
      // tool-button face of the hot look.
      c->Brush()->SetColor(parentColor);
      c->Brush()->SetStyle(bsSolid);
      c->FillRect(r);
      if (TCanvasPainter p{c}) {
        QWidget* w = Widget();
        if (QStyle* st = w ? w->style() : nullptr) {
          QStyleOptionButton opt;
          opt.rect = QRect(r.Left, r.Top, r.Width(), r.Height());
          opt.state = QStyle::State_Enabled | QStyle::State_Raised | QStyle::State_MouseOver;
          st->drawPrimitive(QStyle::PE_PanelButtonTool, &opt, p.Get(), w);
        }
      }
      DrawButtonText(c, Caption(), r, State(), DrawTextBiDiModeFlags(0));
      return;
    }
    TSpeedButton::Paint();
    return;
  }
  if (!Flat()) {
    TSpeedButton::Paint();
    return;
  }
  {
    // The base class paints within a rectangle one pixel smaller on each side, which keeps the
    // edge for the frame below. The clip ends with this block, or it would cut that frame off.
    TRect inner = r;
    inner.Inflate(-1, -1);
    TClipRectangleEh clip(c, inner);
    TSpeedButton::Paint();
  }
  TRect frame = r;
  if (active) {
    DrawEdge(c->Handle(), frame, IsPressedState() ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  } else {
    // At rest the frame takes the parent's colour, so the flat button shows no border.
    c->Brush()->SetColor(parentColor);
    c->Brush()->SetStyle(bsSolid);
    c->FrameRect(frame);
  }
}

RTL_CLASS_IMPL(TEditButtonControlEh)
RTL_CLASS_IMPL(TSpeedButtonEh)
