#include "controls/PopupCalendar.h"

#include "controls/ComboEdit.h"
#include "controls/PopupWatch.h"
#include "platform/ui/MessageQueue.h"

#include <QCalendarWidget>
#include <QLayout>
#include <QWidget>

TPopupMonthCalendarEh::TPopupMonthCalendarEh(TComponent* AOwner)
    : TMonthCalendar(AOwner), FWatch(std::make_unique<TPopupWatchEh>()) {
  SetVisible(false);
  SetTabStop(false);
  UpdateBorderWidth();
  FWatch->OnOutside = [this](bool Press) {
    // A press outside closes at once; the edit's window losing the
    // activation closes after that message.
    if (Press)
      CloseUp(false);
    else
      PostCloseUp(false);
  };
}

TPopupMonthCalendarEh::~TPopupMonthCalendarEh() { FWatch->Attach(nullptr); }

void TPopupMonthCalendarEh::CloseUp(bool Accept) { CloseUpThroughOwnerEh(this, Accept); }

void TPopupMonthCalendarEh::PostCloseUp(bool Accept) {
  if (HandleAllocated()) PostMessage(Handle(), CMCloseUpEh, Accept ? 1 : 0, 0);
}

void TPopupMonthCalendarEh::CreateParams(TCreateParams& Params) {
  TMonthCalendar::CreateParams(Params);
  PopupCreateParamsEh(Params, Ctl3D());
}

void TPopupMonthCalendarEh::CreateWnd() {
  TMonthCalendar::CreateWnd();
  FWatch->Attach(Handle());
  // The month fills the client area; the border is painted around it.
  const TPoint o = ClientOffset();
  const int frameW = Width() - ClientWidth(), frameH = Height() - ClientHeight();
  if (QLayout* l = Handle()->layout()) l->setContentsMargins(o.X, o.Y, frameW - o.X, frameH - o.Y);
  // As small as the month needs, with the border around it.
  if (QWidget* c = NativeWidget()) {
    const QSize s = c->sizeHint().expandedTo(c->minimumSizeHint());
    SetBounds(Left(), Top(), s.width() + frameW, s.height() + frameH);
  }
}

QWidget* TPopupMonthCalendarEh::CreateNative(QWidget* Parent) {
  QWidget* w = TMonthCalendar::CreateNative(Parent);
  // A click on a day takes the date; the title's arrows and menus only
  // navigate (they click no day).
  if (auto* c = qobject_cast<QCalendarWidget*>(w))
    QObject::connect(c, &QCalendarWidget::clicked, c, [this](QDate) { PostCloseUp(true); });
  return w;
}

void TPopupMonthCalendarEh::Dispatch(TMessage& Message) {
  if (Message.Msg == CMCloseUpEh) {
    CloseUp(Message.WParam != 0);
    return;
  }
  TMonthCalendar::Dispatch(Message);
}

void TPopupMonthCalendarEh::KeyDown(Word& Key, TShiftState Shift) {
  if (!CloseUpKeyEh(this, Key)) TMonthCalendar::KeyDown(Key, Shift);
}

void TPopupMonthCalendarEh::CMCtl3DChanged(TMessage& Message) {
  TMonthCalendar::CMCtl3DChanged(Message);
  UpdateBorderWidth();
  if (HandleAllocated()) RecreateWnd();
}

void TPopupMonthCalendarEh::WMNCCalcSize(TMessage& Message) {
  TMonthCalendar::WMNCCalcSize(Message);
  if (auto* r = reinterpret_cast<TRect*>(Message.LParam)) r->Inflate(-FBorderWidth, -FBorderWidth);
}

void TPopupMonthCalendarEh::WMNCPaint(TMessage& Message) {
  TMonthCalendar::WMNCPaint(Message);
  if (auto* dc = reinterpret_cast<TCanvas*>(Message.LParam); dc && Ctl3D()) DrawBorder(dc);
}

void TPopupMonthCalendarEh::DrawBorder(TCanvas* Canvas) { DrawPopupBorderEh(Canvas, Rect(0, 0, Width(), Height())); }

RTL_CLASS_IMPL(TPopupMonthCalendarEh)
