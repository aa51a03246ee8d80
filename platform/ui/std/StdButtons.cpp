// Buttons, check boxes, radio buttons and group boxes.
#include "platform/ui/std/StdCtrls.h"

#include "platform/ui/Forms.h"
#include "platform/ui/std/Menus.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

// ---- TButtonControl -------------------------------------------------------------

TButtonControl::TButtonControl(TComponent* AOwner) : TNativeControl(AOwner) {
  FTabStop = true;
  // The Qt button reports clicks; the mouse messages must not click again.
  FControlStyle.Exclude(csClickEvents);
}

int TButtonControl::NativeColorRole() const { return QPalette::Window; }

// Null until the native widget exists, which is why the setters test it. The cast relies on each
// descendant's CreateNative returning a QAbstractButton.
QAbstractButton* TButtonControl::Button() const { return static_cast<QAbstractButton*>(NativeWidget()); }

void TButtonControl::CMDialogChar(TMessage& Message) {
  const QChar key = QChar(char16_t(Message.CharCode())).toUpper();
  // The typed character is upper-cased to match the caption's hotkey. A match moves the focus
  // before the click and sets Result to 1; anything else goes on to the base class.
  if (!key.isNull() && GetHotkey(Caption()) == key && CanFocus()) {
    SetFocus();
    AccelClick();
    Message.Result = 1;
    return;
  }
  TNativeControl::CMDialogChar(Message);
}

void TButtonControl::SetTextValue(const String& Value) {
  TNativeControl::SetTextValue(Value);
  // Before the widget exists there is nothing to update here; NativeCreated copies FText to it
  // later.
  if (QAbstractButton* b = Button()) b->setText(Value);
}

// ---- TButton -----------------------------------------------------------------

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 75, 25); }

QWidget* TButton::CreateNative(QWidget* Parent) {
  auto* b = new QPushButton(Parent);
  // Qt would otherwise let a focused button in a dialog become the default by itself; here
  // FDefault and FActive decide that.
  b->setAutoDefault(false);
  // The widget is also the context object, so the connection ends with it. The UpdatingNative test
  // drops clicks that arrive while the program itself is changing the widget.
  QObject::connect(b, &QPushButton::clicked, b, [this] {
    if (!UpdatingNative()) Click();
  });
  return b;
}

void TButton::NativeCreated() {
  auto* b = static_cast<QPushButton*>(Button());
  b->setText(FText);
  b->setDefault(FDefault);
}

void TButton::SetDefault(bool Value) {
  FDefault = Value;
  if (auto* b = static_cast<QPushButton*>(Button())) b->setDefault(Value);
}

void TButton::Click() {
  // Set before the base Click, so code run by that click sees the result and can still overwrite
  // it.
  if (FModalResult != 0)
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
  TButtonControl::Click();
}

UINT TButton::DialogCode() const { return FDefault || FActive ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON; }

void TButton::CMDialogKey(TMessage& Message) {
  const Word key = Message.CharCode();
  const bool enter = key == VK_RETURN && (FDefault || FActive);
  const bool esc = key == VK_ESCAPE && FCancel;
  // With Shift held, neither Enter nor Escape presses the button and the key goes on to the base
  // class.
  if ((enter || esc) && KeyboardStateToShiftState().Contains(ssShift) == false && CanFocus()) {
    Click();
    Message.Result = 1;
    return;
  }
  TButtonControl::CMDialogKey(Message);
}

void TButton::CMFocusChanged(TMessage& Message) {
  // Enter presses the focused button, or the default one when the focus is
  // on something that is no button.
  auto* focused = reinterpret_cast<TWinControl*>(Message.LParam);
  FActive = focused == this;
  if (!focused || !dynamic_cast<TButton*>(focused)) FActive = FDefault;
  TButtonControl::CMFocusChanged(Message);
}

// ---- TCustomCheckBox ------------------------------------------------------------

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 97, 17); }

QWidget* TCustomCheckBox::CreateNative(QWidget* Parent) {
  auto* b = new QCheckBox(Parent);
  QObject::connect(b, &QCheckBox::clicked, b, [this] {
    if (UpdatingNative()) return;
    // Qt has already changed its own mark by now. Toggle works out the next state from FState, and
    // SetState writes that back to the widget.
    Toggle();
  });
  return b;
}

void TCustomCheckBox::NativeCreated() {
  auto* b = static_cast<QCheckBox*>(Button());
  b->setText(FText);
  b->setTristate(FAllowGrayed);
  b->setCheckState(FState == cbChecked ? Qt::Checked : FState == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
  // Right-to-left layout puts the caption on the left of the box.
  b->setLayoutDirection(FAlignment == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

// With AllowGrayed the cycle is unchecked, grayed, checked, unchecked; without it, grayed is
// skipped.
void TCustomCheckBox::Toggle() {
  switch (FState) {
    case cbUnchecked: SetState(FAllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
  }
}

void TCustomCheckBox::SetState(TCheckBoxState Value) {
  // Asking for the grayed state switches AllowGrayed on rather than being refused.
  if (Value == cbGrayed && !FAllowGrayed) FAllowGrayed = true;
  const bool changed = Value != FState;
  FState = Value;
  if (auto* b = static_cast<QCheckBox*>(Button())) {
    TNativeUpdate upd(this);
    b->setTristate(FAllowGrayed);
    b->setCheckState(Value == cbChecked ? Qt::Checked : Value == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
  }
  // A change made by the program clicks as well, unless FClicksDisabled is set. FState is already
  // stored, so handlers read the new value; setting the same state again refreshes the widget
  // without a click.
  if (changed && !FClicksDisabled) Click();
}

void TCustomCheckBox::SetAllowGrayed(bool Value) {
  FAllowGrayed = Value;
  // FAllowGrayed is already false here and cbUnchecked does not turn it back on. Leaving the
  // grayed state counts as a change, so it can raise a click.
  if (!Value && FState == cbGrayed) SetState(cbUnchecked);
  if (auto* b = static_cast<QCheckBox*>(Button())) b->setTristate(Value);
}

// ---- TRadioButton -----------------------------------------------------------------

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 113, 17); }

QWidget* TRadioButton::CreateNative(QWidget* Parent) {
  auto* b = new QRadioButton(Parent);
  b->setAutoExclusive(false);  // the control unchecks its siblings itself
  QObject::connect(b, &QRadioButton::clicked, b, [this] {
    if (UpdatingNative()) return;
    SetCheckedValue(true);
  });
  return b;
}

void TRadioButton::NativeCreated() {
  auto* b = static_cast<QRadioButton*>(Button());
  b->setText(FText);
  b->setChecked(FChecked);
}

void TRadioButton::SetCheckedValue(bool Value) {
  // Written before the equality test on purpose: with auto-exclusion off, Qt unchecks a checked
  // radio button when it is clicked, and this restores the mark although FChecked is already true.
  if (auto* b = Button()) {
    TNativeUpdate upd(this);
    b->setChecked(Value);
  }
  if (Value == FChecked) return;
  FChecked = Value;
  // The tab stop follows the mark, so Tab reaches the checked button of a group.
  FTabStop = Value;
  if (Value) {
    // A group is the radio buttons directly on one parent. When B is checked while A was, A gets
    // SetCheckedValue(false), which skips this block and so neither recurses further nor clicks;
    // then B clicks once.
    if (TWinControl* p = Parent())
      for (int i = 0; i < p->ControlCount(); ++i)
        if (auto* r = dynamic_cast<TRadioButton*>(p->Controls(i)); r && r != this) r->SetCheckedValue(false);
    if (!FClicksDisabled) Click();
  }
}

// ---- TCustomGroupBox ---------------------------------------------------------------

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TNativeControl(AOwner) {
  SetBounds(0, 0, 185, 105);
  FControlStyle.Include(csAcceptsControls);
}

QWidget* TCustomGroupBox::CreateNative(QWidget* Parent) {
  auto* g = new QGroupBox(Parent);
  // The frame itself takes no focus; that is left to the controls inside it.
  g->setFocusPolicy(Qt::NoFocus);
  return g;
}

void TCustomGroupBox::NativeCreated() {
  static_cast<QGroupBox*>(NativeWidget())->setTitle(FText);
  // Child controls live on the control's own widget, above the Qt frame.
  NativeWidget()->lower();
}

int TCustomGroupBox::NativeColorRole() const { return QPalette::Window; }

void TCustomGroupBox::SetTextValue(const String& Value) {
  TNativeControl::SetTextValue(Value);
  if (auto* g = static_cast<QGroupBox*>(NativeWidget())) g->setTitle(Value);
}

void TCustomGroupBox::AdjustClientRect(TRect& Rect) {
  // Below the caption, inside the frame.
  QFontMetrics fm(Font()->Handle());
  // With a font height of 15, a rectangle of (0, 0) to (185, 105) shrinks to (2, 17) to (183,
  // 103).
  Rect.Top += fm.height() + 2;
  Rect.Left += 2;
  Rect.Right -= 2;
  Rect.Bottom -= 2;
}
