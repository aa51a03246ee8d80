// Date picker, month calendar and up-down arrows.
#include "platform/ui/std/ComCtrls.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <cmath>

// Keeps a date picker, a month calendar and an up-down arrow pair in step with what the user sees.
// The two date controls hold their value as a TDateTime and convert it at the Qt boundary with the
// two helpers here; the widget is only a view of the fields. Setters write the field first and
// then push it to the widget if one exists, with FSyncing raised so that the widget's signals are
// ignored. User edits travel the other way, from signal to field to OnChange. The arrows have no
// native widget to mirror: they paint themselves and write their position into an associated
// control.
QDateTime DateTimeToQDateTime(TDateTime Value) {
  Word y, m, d, h, n, s, ms;
  DecodeDate(Value, y, m, d);
  DecodeTime(Value, h, n, s, ms);
  return QDateTime(QDate(y, m, d), QTime(h, n, s, ms));
}

// A TDateTime before day 0 keeps its time as a magnitude below the negative day number, so the
// time is subtracted there. For 29 December 1899, 06:00, date is -1 and time is 0.25, which gives
// -1.25; adding would give -0.75, a different moment.
TDateTime QDateTimeToDateTime(const QDateTime& Value) {
  const QDate d = Value.date();
  const QTime t = Value.time();
  const TDateTime date = EncodeDate(Word(d.year()), Word(d.month()), Word(d.day()));
  const TDateTime time = EncodeTime(Word(t.hour()), Word(t.minute()), Word(t.second()), Word(t.msec()));
  return date >= 0 ? date + time : date - time;
}

// ---- TDateTimePicker ---------------------------------------------------------------

TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TNativeControl(AOwner) {
  SetBounds(0, 0, 186, 23);
  FTabStop = true;
  FParentColor = false;
  FColor = clWindow;
  FDateTime = Now();
}

// Whole days sit before the decimal point and the time of day after it: 45000.75 yields 45000 here
// and 0.75, or 18:00, from Time().
TDateTime TDateTimePicker::Date() const { return std::trunc(FDateTime); }

void TDateTimePicker::SetDate(TDateTime Value) { SetDateTime(std::trunc(Value) + (FDateTime - std::trunc(FDateTime))); }

TDateTime TDateTimePicker::Time() const { return FDateTime - std::trunc(FDateTime); }

void TDateTimePicker::SetTime(TDateTime Value) { SetDateTime(std::trunc(FDateTime) + (Value - std::trunc(Value))); }

// A limit of 0 means there is no limit on that side. OnChange does not fire from here, because
// Apply mutes the widget's signals; it reports user edits only.
void TDateTimePicker::SetDateTime(TDateTime Value) {
  if (FMinDate != 0 && Value < FMinDate) Value = FMinDate;
  if (FMaxDate != 0 && Value > FMaxDate) Value = FMaxDate;
  if (Value == FDateTime) return;
  FDateTime = Value;
  Apply();
}

void TDateTimePicker::SetKind(TDateTimeKind Value) {
  FKind = Value;
  Apply();
}

void TDateTimePicker::SetDateFormat(TDTDateFormat Value) {
  FDateFormat = Value;
  Apply();
}

void TDateTimePicker::SetShowCheckbox(bool Value) {
  FShowCheckbox = Value;
  Apply();
}

void TDateTimePicker::SetChecked(bool Value) {
  FChecked = Value;
  Apply();
}

void TDateTimePicker::SetMinDate(TDateTime Value) {
  FMinDate = Value;
  Apply();
}

void TDateTimePicker::SetMaxDate(TDateTime Value) {
  FMaxDate = Value;
  Apply();
}

// Builds a plain box holding the check box and the edit. Apply finds the two by their object
// names, so the names here and there must match. The box hands its focus to the edit, which makes
// tabbing to the control land in the editable part.
QWidget* TDateTimePicker::CreateNative(QWidget* Parent) {
  auto* box = new QWidget(Parent);
  auto* lay = new QHBoxLayout(box);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(2);
  auto* check = new QCheckBox(box);
  check->setObjectName(QStringLiteral("check"));
  lay->addWidget(check);
  auto* edit = new QDateTimeEdit(box);
  edit->setObjectName(QStringLiteral("edit"));
  lay->addWidget(edit, 1);
  box->setFocusProxy(edit);
  box->setFocusPolicy(Qt::StrongFocus);
  QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, edit, [this](const QDateTime& v) {
    // Apply changes the edit too; without this test a set from code would write the converted
    // value back and raise OnChange.
    if (FSyncing) return;
    FDateTime = QDateTimeToDateTime(v);
    if (OnChange) OnChange(this);
  });
  QObject::connect(check, &QCheckBox::toggled, check, [this, edit](bool on) {
    if (FSyncing) return;
    FChecked = on;
    edit->setEnabled(on);
    if (OnChange) OnChange(this);
  });
  return box;
}

void TDateTimePicker::NativeCreated() { Apply(); }

// Pushes the whole state to the widget at once, so each setter can store its field and call this.
// Before the widget exists it does nothing, and NativeCreated calls it again once there is one.
void TDateTimePicker::Apply() {
  QWidget* box = NativeWidget();
  if (!box) return;
  auto* edit = box->findChild<QDateTimeEdit*>(QStringLiteral("edit"));
  auto* check = box->findChild<QCheckBox*>(QStringLiteral("check"));
  FSyncing = true;
  check->setVisible(FShowCheckbox);
  check->setChecked(FChecked);
  // FChecked matters only while the check box is shown; without the box the edit stays enabled
  // even if FChecked is false.
  edit->setEnabled(!FShowCheckbox || FChecked);
  if (FKind == dtkDate) {
    edit->setCalendarPopup(true);
    // Qt's format letters: the short date "dd.mm.yyyy" is "dd.MM.yyyy".
    edit->setDisplayFormat(FDateFormat == dfShort ? QStringLiteral("dd.MM.yyyy") : QStringLiteral("d MMMM yyyy"));
  } else {
    edit->setCalendarPopup(false);
    edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  }
  // Limits go in before the value, so that setDateTime is judged against the new range and not the
  // one left from an earlier call. Narrowing the range can itself move the edit's value, which
  // FSyncing keeps away from FDateTime.
  if (FMinDate != 0) edit->setMinimumDateTime(DateTimeToQDateTime(FMinDate));
  if (FMaxDate != 0) edit->setMaximumDateTime(DateTimeToQDateTime(FMaxDate));
  edit->setDateTime(DateTimeToQDateTime(FDateTime));
  FSyncing = false;
}

// ---- TMonthCalendar -------------------------------------------------------------------

TMonthCalendar::TMonthCalendar(TComponent* AOwner) : TNativeControl(AOwner) {
  SetBounds(0, 0, 250, 190);
  FTabStop = true;
  FDate = std::trunc(Now());
}

// Drops the time of day, then selects the day with signals muted so that OnChange stays reserved
// for the user's own choice. NativeCreated passes FDate back through here to fill a new widget.
void TMonthCalendar::SetDate(TDateTime Value) {
  FDate = std::trunc(Value);
  if (auto* c = static_cast<QCalendarWidget*>(NativeWidget())) {
    FSyncing = true;
    c->setSelectedDate(DateTimeToQDateTime(FDate).date());
    FSyncing = false;
  }
}

QWidget* TMonthCalendar::CreateNative(QWidget* Parent) {
  auto* c = new QCalendarWidget(Parent);
  c->setGridVisible(false);
  c->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  c->setFirstDayOfWeek(Qt::Monday);
  QObject::connect(c, &QCalendarWidget::selectionChanged, c, [this, c] {
    if (FSyncing) return;
    // The calendar knows only days, so midnight is supplied and FDate stays a whole number.
    FDate = QDateTimeToDateTime(QDateTime(c->selectedDate(), QTime(0, 0)));
    if (OnChange) OnChange(this);
  });
  QObject::connect(c, &QCalendarWidget::clicked, c, [this](QDate) {
    if (!FSyncing && OnClick) OnClick(this);
  });
  return c;
}

void TMonthCalendar::NativeCreated() { SetDate(FDate); }

// ---- TUpDown ---------------------------------------------------------------------------

TUpDown::TUpDown(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 17, 23);
  FParentColor = false;
  FColor = clBtnFace;
}

// The limits may be given in either order: with FMin 10 and FMax 0, a Value of 12 still becomes
// 10. The associated control's text is rewritten even when the position stays the same.
void TUpDown::SetPosition(int Value) {
  FPosition = std::clamp(Value, std::min(FMin, FMax), std::max(FMin, FMax));
  UpdateAssociate();
}

// Setting the position again pulls it inside the new range and refreshes the associated text.
void TUpDown::SetMin(int Value) {
  FMin = Value;
  SetPosition(FPosition);
}

void TUpDown::SetMax(int Value) {
  FMax = Value;
  SetPosition(FPosition);
}

// Asks to be told when the associated control is freed, and withdraws that request from the
// previous one; Notification then clears the pointer. The new control's text is replaced by the
// current position at once.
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
  if (Operation == opRemove && AComponent == FAssociate) FAssociate = nullptr;
}

void TUpDown::UpdateAssociate() {
  if (FAssociate) FAssociate->SetText(QString::number(FPosition));
}

// Takes the typed number as the starting point, asks OnChanging, then moves one increment. The
// typed value is adopted before the question, so a refusal still leaves it in FPosition. Text that
// is no integer is ignored and the old position counts.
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
  // With a range of 0 to 100 and an increment of 5, stepping up from 98 gives 103, which becomes 0
  // when wrapping and 100 otherwise. Wrapping lands on the far limit and does not carry the excess
  // over.
  if (p > hi) p = FWrap ? lo : hi;
  if (p < lo) p = FWrap ? hi : lo;
  SetPosition(p);
  if (OnClick) OnClick(this, Button);
}

void TUpDown::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled()) return;
  // FPressed is 0 for the upper half, 1 for the lower and -1 for neither; Paint compares it with
  // its loop index to draw the sunken button. At a height of 23 the upper half covers Y 0 to 10.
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
  QPainter* p = c->Painter();
  QWidget* w = Widget();
  if (!p || !w) return;
  const int h = Height() / 2;
  for (int i = 0; i < 2; ++i) {
    QStyleOption opt;
    opt.initFrom(w);
    // The lower button takes the odd pixel: a height of 23 splits into 11 and 12, leaving no gap
    // at the bottom.
    opt.rect = QRect(0, i * h, Width(), i ? Height() - h : h);
    opt.state = QStyle::State_Enabled;
    if (!Enabled()) opt.state = QStyle::State_None;
    opt.state |= FPressed == i ? QStyle::State_Sunken : QStyle::State_Raised;
    w->style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &opt, p, w);
    opt.rect.adjust(3, 2, -3, -2);
    w->style()->drawPrimitive(i == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &opt, p, w);
  }
}
