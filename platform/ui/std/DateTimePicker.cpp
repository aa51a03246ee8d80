/*
 * Edits a date or a time of day held in FDateTime, where the whole part is the day and the
 * fraction the time. Values set from code go through SetDateTime and Apply to ShowValue, without
 * OnChange. Typed text goes through SetEdited, and a calendar day through CloseUp; both end in
 * TakeValue, which fires OnChange. While typing, the text may differ from FDateTime: TextIsValue
 * tells the two states apart, and ValidateText settles the difference or raises. The calendar
 * popup is built on the first DropDown and then reused.
 */
#include "platform/ui/std/DateTimePicker.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/std/CalendarLook.h"
#include "platform/ui/std/DateTimePickerText.h"
#include "platform/ui/std/Label.h"
#include "platform/ui/std/MaskEditLogic.h"
#include "platform/ui/std/StdConsts.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

#include <cmath>
#include <functional>

TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TNativeControl(AOwner) {
  SetBounds(0, 0, 186, 23);
  SetTabStop(true);
  SetColor(clWindow);
  FDateTime = Now();
}

TDateTime TDateTimePicker::Date() const { return std::trunc(FDateTime); }

// Replaces the day and keeps the time: 45000.75 (18:00) with a Value of 45010.5 becomes 45010.75.
void TDateTimePicker::SetDate(TDateTime Value) { SetDateTime(std::trunc(Value) + (FDateTime - std::trunc(FDateTime))); }

TDateTime TDateTimePicker::Time() const { return FDateTime - std::trunc(FDateTime); }

// The counterpart of SetDate: the day stays, and the whole part of Value is dropped.
void TDateTimePicker::SetTime(TDateTime Value) { SetDateTime(std::trunc(FDateTime) + (Value - std::trunc(Value))); }

void TDateTimePicker::SetDateTime(TDateTime Value) {
  if (FMinDate != 0 && Value < FMinDate) Value = FMinDate;
  if (FMaxDate != 0 && Value > FMaxDate) Value = FMaxDate;
  // An unchanged value leaves the widget alone, including a text typed in part.
  if (Value == FDateTime) return;
  FDateTime = Value;
  Apply();
}

namespace {

// The picker's widget: the text filling it and, when it is shown, the check
// box inside the text's frame before the text, as part of the field.
class TPickerBox : public QWidget {
 public:
  using QWidget::QWidget;

  // The check box lies over the edit, outside the layout, so the text margin has to keep its place
  // free. With an indicator 13 wide and a frame of 1 it starts at x = 3, and the text margin is
  // 17. In a box 23 high, an indicator 13 high gets y = 5.
  void PlaceCheck() {
    auto* edit = findChild<QLineEdit*>(QStringLiteral("edit"));
    auto* check = findChild<QCheckBox*>(QStringLiteral("check"));
    if (!edit || !check) return;
    int textLeft = 0;
    // isHidden tells whether the box was switched off explicitly. isVisible would also be false
    // before the window is first shown, and the margin would be lost.
    if (!check->isHidden()) {
      QStyleOptionButton opt;
      opt.initFrom(check);
      const QSize s(style()->pixelMetric(QStyle::PM_IndicatorWidth, &opt, check),
                    style()->pixelMetric(QStyle::PM_IndicatorHeight, &opt, check));
      QStyleOptionFrame frame;
      frame.initFrom(edit);
      const int x = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, edit) + 2;
      check->setGeometry(x, (height() - s.height()) / 2, s.width(), s.height());
      // The edit is created after the check box and would otherwise cover it.
      check->raise();
      textLeft = s.width() + 4;
    }
    edit->setTextMargins(textLeft, 0, 0, 0);
  }

 protected:
  // No layout moves the check box, so a new height has to centre it again.
  void resizeEvent(QResizeEvent* E) override {
    QWidget::resizeEvent(E);
    PlaceCheck();
  }
};

// A window closed while a text typed in part stood in the picker: it shows
// the date again when the window is shown next.
class TPickerHideWatch : public QObject {
 public:
  TPickerHideWatch(QObject* Parent, std::function<void()> OnHide) : QObject(Parent), FOnHide(std::move(OnHide)) {}

 protected:
  bool eventFilter(QObject*, QEvent* E) override {
    if (E->type() == QEvent::Hide) FOnHide();
    // False lets the hide go on to the widget as usual.
    return false;
  }

 private:
  std::function<void()> FOnHide;
};

// The arrow of the drop-down button inside the text's frame.
QIcon DropDownArrow(QWidget* W) {
  // Sized in device pixels to stay sharp: at a ratio of 1.5 the pixmap is 18 by 18, while the
  // painter still works in 12 by 12 units.
  QPixmap pm(QSize(12, 12) * W->devicePixelRatioF());
  pm.setDevicePixelRatio(W->devicePixelRatioF());
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  QStyleOption opt;
  opt.initFrom(W);
  opt.rect = QRect(1, 2, 10, 8);
  W->style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &opt, &p, W);
  return QIcon(pm);
}

// The calendar's popup: Esc closes it without a change.
class TCalendarPopupKeys : public QObject {
 public:
  TCalendarPopupKeys(QObject* Parent, TDateTimePicker* Picker) : QObject(Parent), FPicker(Picker) {}

 protected:
  // Installed on the calendar and its child widgets, since a key goes to whichever of them has the
  // focus. Returning true stops Esc there.
  bool eventFilter(QObject*, QEvent* E) override {
    if (E->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(E)->key() != Qt::Key_Escape) return false;
    FPicker->CloseUp(false);
    return true;
  }

 private:
  TDateTimePicker* FPicker;
};

QDate ToQDate(TDateTime Value) {
  Word y, m, d;
  DecodeDate(Value, y, m, d);
  return QDate(y, m, d);
}

}  // namespace

QWidget* TDateTimePicker::CreateNative(QWidget* Parent) {
  auto* box = new TPickerBox(Parent);
  auto* lay = new QHBoxLayout(box);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  auto* check = new QCheckBox(box);  // over the text, placed by the box
  // The object names are how PlaceCheck, Editor and Apply find the parts again; a name changed
  // here must change there too.
  check->setObjectName(QStringLiteral("check"));
  auto* edit = new QLineEdit(box);
  edit->setObjectName(QStringLiteral("edit"));
  // Everything typed goes through the picker's own editing.
  edit->setContextMenuPolicy(Qt::NoContextMenu);
  edit->setAcceptDrops(false);
  edit->setDragEnabled(false);
  // The action becomes a child of the edit, which is why Apply can look it up with findChild.
  QAction* arrow = edit->addAction(DropDownArrow(edit), QLineEdit::TrailingPosition);
  arrow->setObjectName(QStringLiteral("dropDown"));
  QObject::connect(arrow, &QAction::triggered, edit, [this] {
    if (DroppedDown())
      CloseUp(false);
    else
      DropDown();
  });
  lay->addWidget(edit, 1);
  box->installEventFilter(new TPickerHideWatch(box, [this] {
    if (!TextIsValue()) ShowValue();
  }));
  // Focus given to the outer box goes to the edit, where the typing happens.
  box->setFocusProxy(edit);
  box->setFocusPolicy(Qt::StrongFocus);
  QObject::connect(check, &QCheckBox::toggled, check, [this, edit](bool on) {
    // Apply sets the check box too, and that must not be reported as the user's change.
    if (FSyncing) return;
    FChecked = on;
    edit->setEnabled(on);
    if (OnChange) OnChange(this);
  });
  return box;
}

void TDateTimePicker::NativeCreated() { Apply(); }

QLineEdit* TDateTimePicker::Editor() const {
  QWidget* box = NativeWidget();
  return box ? box->findChild<QLineEdit*>(QStringLiteral("edit")) : nullptr;
}

// Does nothing without a widget; the settings wait in their fields until NativeCreated calls it.
void TDateTimePicker::Apply() {
  QWidget* box = NativeWidget();
  if (!box) return;
  QLineEdit* edit = Editor();
  auto* check = box->findChild<QCheckBox*>(QStringLiteral("check"));
  TValueRestorer syncing(FSyncing, true);
  TNativeUpdate upd(this);
  check->setVisible(FShowCheckbox);
  check->setChecked(FChecked);
  // PlaceCheck reads whether the check box is hidden, so it follows setVisible.
  static_cast<TPickerBox*>(box)->PlaceCheck();
  // Checked counts only while the check box is shown; without it the edit stays enabled even when
  // FChecked is false.
  edit->setEnabled(!FShowCheckbox || FChecked);
  if (QAction* arrow = edit->findChild<QAction*>(QStringLiteral("dropDown"))) arrow->setVisible(FKind == dtkDate);
  // A text typed in part is replaced here, so changing a property such as MinDate drops it.
  ShowValue();
}

String TDateTimePicker::EditText() const {
  if (QLineEdit* e = Editor()) return e->text();
  return PickerText::ValueText(FKind, FDateFormat, FDateTime);
}

// A missing or disabled edit counts as showing the value, so a picker switched off by its check
// box can be left without a check.
bool TDateTimePicker::TextIsValue() const {
  QLineEdit* e = Editor();
  if (!e || !e->isEnabled()) return true;
  return e->text() == PickerText::ValueText(FKind, FDateFormat, FDateTime);
}

void TDateTimePicker::ShowValue() {
  QLineEdit* e = Editor();
  if (!e) return;
  const String text = PickerText::ValueText(FKind, FDateFormat, FDateTime);
  if (e->text() == text) return;
  // For a selection the caret is taken as its start, matching the way SelectRange places it.
  const int caret = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
  const bool selected = e->hasFocus() && e->hasSelectedText();
  TNativeUpdate upd(this);
  e->setText(text);
  if (selected && FDateFormat == dfShort) {
    TMaskEditState s{text, caret, 0};
    MaskEditLogic::SetCursor(PickerText::Mask(FKind), s, caret);
    SelectRange(s.SelStart, s.SelLength);
  } else {
    // The new text may be shorter: a caret at 10 in a text of 8 characters goes to 8.
    e->setCursorPosition(std::min(caret, int(text.size())));
  }
}

// Selects backwards, so that cursorPosition gives the start of the selection. Start 3 and Length 2
// call setSelection(5, -2), which selects places 3 and 4 and leaves the caret at 3. With Length 0
// there is just the caret.
void TDateTimePicker::SelectRange(int Start, int Length) {
  QLineEdit* e = Editor();
  if (!e) return;
  TNativeUpdate upd(this);
  // The caret stands at the selection's start, as in the masked edit.
  if (Length > 0)
    e->setSelection(Start + Length, -Length);
  else {
    e->deselect();
    e->setCursorPosition(Start);
  }
}

// The route for the user's changes: it neither limits the value nor touches the text, so callers
// see to both. An equal value fires no event.
void TDateTimePicker::TakeValue(TDateTime Value) {
  if (Value == FDateTime) return;
  FDateTime = Value;
  if (OnChange) OnChange(this);
}

// Text comes in with spaces for blank places, and Shown turns it into what the edit displays. Text
// and selection are in place before TakeValue, so an OnChange handler sees the finished edit. If
// the text is incomplete, not real or out of range, FDateTime keeps its old value and TextIsValue
// reports the difference.
void TDateTimePicker::SetEdited(const String& Text, int SelStart, int SelLength) {
  QLineEdit* e = Editor();
  if (!e) return;
  {
    TNativeUpdate upd(this);
    const String shown = PickerText::Shown(FKind, Text);
    if (e->text() != shown) e->setText(shown);
  }
  SelectRange(SelStart, SelLength);
  TDateTime value = 0;
  if (PickerText::Read(FKind, Text, FDateTime, value) == PickerText::trWhole &&
      PickerText::InRange(FKind, value, FMinDate, FMaxDate))
    TakeValue(value);
}

// ---- checks -----------------------------------------------------------------

String TDateTimePicker::LabelForMessages() const {
  // The first label under the same owner that points its FocusControl here and has a text names
  // the picker; failing that, the component name does.
  if (TComponent* owner = Owner())
    for (int i = 0; i < owner->ComponentCount(); ++i)
      if (auto* label = dynamic_cast<TCustomLabel*>(owner->Components(i)); label && label->FocusControl() == this) {
        const String caption = label->NameForMessages();
        if (!caption.isEmpty()) return caption;
      }
  return Name();
}

void TDateTimePicker::ValidateText() {
  if (TextIsValue()) return;
  const String text = PickerText::Typed(FKind, EditText());
  TDateTime value = 0;
  switch (PickerText::Read(FKind, text, FDateTime, value)) {
    case PickerText::trInPart: {
      // The caret on the first place left blank.
      const TEditMask& mask = PickerText::Mask(FKind);
      // Walks past literals and digits to the first gap: in "12.  .2025" places 0 and 1 are
      // digits, 2 is a dot, and the walk stops at 3.
      int blank = mask.FirstEditPos();
      while (blank < mask.Length() && (mask.IsLiteral(blank) || (blank < text.size() && text[blank].isDigit()))) ++blank;
      TMaskEditState s{text, 0, 0};
      MaskEditLogic::SetCursor(mask, s, blank);
      // The selection is set before raising, so the gap is already marked when the focus comes
      // back.
      SelectRange(s.SelStart, s.SelLength);
      RaiseMsg<EConvertError>(SDateTimeIncomplete, LabelForMessages(), text.trimmed());
    }
    case PickerText::trNotReal: RaiseMsg<EConvertError>(SDateTimeNotReal, LabelForMessages(), text.trimmed());
    // A whole date still has to pass the range check below.
    case PickerText::trWhole: break;
  }
  if (!PickerText::InRange(FKind, value, FMinDate, FMaxDate))
    RaiseMsg<EConvertError>(SDateTimeOutOfRange, LabelForMessages(), text.trimmed(),
                            PickerText::ValueText(FKind, dfShort, FMinDate),
                            PickerText::ValueText(FKind, dfShort, FMaxDate));
  TakeValue(value);
}

void TDateTimePicker::CMExit(TMessage& Message) {
  if (!TextIsValue()) {
    // Refused: back to the picker once the focus change (and the message
    // about it) is over, the text kept as typed.
    RegainFocusLater();
    // When this raises, the rest of the method is skipped, so the return of the focus has to be
    // arranged before it.
    ValidateText();
  }
  TNativeControl::CMExit(Message);
}

void TDateTimePicker::RegainFocusLater() {
  QLineEdit* edit = Editor();
  if (!edit) return;
  QWidget* window = edit->window();
  // The picker's own window may itself be modal; only a different modal window counts as the
  // message.
  const bool messageShown = QApplication::activeModalWidget() && QApplication::activeModalWidget() != window;
  // With edit as the context, the timer's call is dropped if the edit is destroyed first. The
  // delay is 0 when no message is up yet, and 50 ms between looks while one is.
  QTimer::singleShot(messageShown ? 50 : 0, edit, [this, window] {
    if (QWidget* m = QApplication::activeModalWidget(); m && m != window) {
      RegainFocusLater();
      return;
    }
    // Checked again at this late point, as the focus may be back already or the picker may no
    // longer accept it.
    if (!Focused() && CanFocus()) SetFocus();
  });
}

void TDateTimePicker::CMEnter(TMessage& Message) {
  TNativeControl::CMEnter(Message);
  // The caret shows as the character it stands on, selected.
  QLineEdit* e = Editor();
  if (!e || FDateFormat != dfShort || e->hasSelectedText()) return;
  TMaskEditState s{e->text(), e->cursorPosition(), 0};
  // A caret behind the last character has nothing to select: in a mask of 10 places, 10 becomes 9.
  MaskEditLogic::SetCursor(PickerText::Mask(FKind), s, std::min(s.SelStart, PickerText::Mask(FKind).Length() - 1));
  SelectRange(s.SelStart, s.SelLength);
}

void TDateTimePicker::CMWantSpecialKey(TMessage& Message) {
  // Enter checks a text being typed, Esc puts the value's back, before the
  // dialog takes either.
  const Word key = Message.CharCode();
  if ((key == VK_RETURN || key == VK_ESCAPE) && !TextIsValue()) {
    // Claims the key for the picker; KeyDown then runs ValidateText for Enter or ShowValue for
    // Esc.
    Message.Result = 1;
    return;
  }
  TNativeControl::CMWantSpecialKey(Message);
}

// ---- calendar ------------------------------------------------------------------

QWidget* TDateTimePicker::CalendarPopup() const {
  QWidget* box = NativeWidget();
  return box ? box->findChild<QWidget*>(QStringLiteral("calendarPopup")) : nullptr;
}

bool TDateTimePicker::DroppedDown() const {
  QWidget* popup = CalendarPopup();
  return popup && popup->isVisible();
}

void TDateTimePicker::DropDown() {
  QLineEdit* edit = Editor();
  if (!edit || FKind != dtkDate || !edit->isEnabled() || DroppedDown()) return;
  QWidget* popup = CalendarPopup();
  QCalendarWidget* calendar = nullptr;
  if (!popup) {
    // A child of the native widget, so it is destroyed with it and CalendarPopup can find it by
    // name.
    popup = new QWidget(NativeWidget(), Qt::Popup);
    popup->setObjectName(QStringLiteral("calendarPopup"));
    // The press that closes the popup outside it does no more.
    popup->setAttribute(Qt::WA_NoMouseReplay);
    auto* lay = new QHBoxLayout(popup);
    lay->setContentsMargins(0, 0, 0, 0);
    calendar = new QCalendarWidget(popup);
    calendar->setObjectName(QStringLiteral("calendar"));
    SetCalendarLook(calendar);
    lay->addWidget(calendar);
    FramePopupCalendar(popup);
    // A click on a day, or Enter, takes it.
    QObject::connect(calendar, &QCalendarWidget::clicked, popup, [this] { CloseUp(true); });
    QObject::connect(calendar, &QCalendarWidget::activated, popup, [this] { CloseUp(true); });
    auto* keys = new TCalendarPopupKeys(popup, this);
    calendar->installEventFilter(keys);
    for (QWidget* w : calendar->findChildren<QWidget*>()) w->installEventFilter(keys);
  } else {
    calendar = popup->findChild<QCalendarWidget*>(QStringLiteral("calendar"));
  }
  // Range and date are set at each opening, since both may have changed since the last. The range
  // goes first because the calendar fits a selected date into the range it has.
  calendar->setDateRange(FMinDate != 0 ? ToQDate(FMinDate) : QDate(100, 1, 1),
                         FMaxDate != 0 ? ToQDate(FMaxDate) : QDate(9999, 12, 31));
  calendar->setSelectedDate(ToQDate(FDateTime));
  // The height is needed below to choose the side, so the size is settled first.
  popup->adjustSize();
  // Below the picker, or above it where the screen has no room below.
  QWidget* box = NativeWidget();
  QPoint at = box->mapToGlobal(QPoint(0, box->height()));
  if (QScreen* screen = box->screen()) {
    const QRect area = screen->availableGeometry();
    // With the picker's bottom at 1000, a popup 200 high and an area ending at 1079, 1200 is too
    // low. For a picker 23 high the popup then starts at 977 - 200 = 777.
    if (at.y() + popup->height() > area.bottom()) at.setY(box->mapToGlobal(QPoint(0, 0)).y() - popup->height());
    // The inner max keeps the upper bound from falling below the lower one when the popup is wider
    // than the screen, which std::clamp does not allow.
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - popup->width())));
  }
  popup->move(at);
  popup->show();
  calendar->setFocus(Qt::PopupFocusReason);
}

void TDateTimePicker::CloseUp(bool Accept) {
  QWidget* popup = CalendarPopup();
  // Clicked and activated may both come for one choice; the second call finds the popup hidden and
  // stops.
  if (!popup || !popup->isVisible()) return;
  auto* calendar = popup->findChild<QCalendarWidget*>(QStringLiteral("calendar"));
  // Hidden before the value is taken, so an OnChange handler runs with the calendar closed.
  popup->hide();
  if (!Accept || !calendar) return;  // the text stays as it was
  const QDate d = calendar->selectedDate();
  const TDateTime day = EncodeDate(Word(d.year()), Word(d.month()), Word(d.day()));
  // The calendar gives a day without a time, so the old time is added: 45000.75 with day 45010
  // gives 45010.75.
  TakeValue(day + (FDateTime - std::trunc(FDateTime)));
  // The day taken shows, in place of whatever was being typed.
  {
    TNativeUpdate upd(this);
    // Written even when the same day was picked and TakeValue did nothing, since the edit may hold
    // a text typed in part.
    if (QLineEdit* e = Editor()) e->setText(PickerText::ValueText(FKind, FDateFormat, FDateTime));
  }
  // Selects the two places of the day, ready to be typed over.
  if (FDateFormat == dfShort) SelectRange(0, 2);
}

RTL_CLASS_IMPL(TDateTimePicker)
