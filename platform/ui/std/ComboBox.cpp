/*
 * Runs a drop-down list over a QComboBox and keeps it in step with an item list, an index and a
 * text held in the control itself. Those fields stand in while there is no widget, and
 * NativeCreated loads them into a new one. User input comes back through the activated and
 * textEdited signals, which update the fields before events fire. Writes from code run under
 * FSyncing and TNativeUpdate, so they are not taken for the user's.
 */
#include "platform/ui/std/ComboBox.h"

#include "platform/rtl/ScopeGuard.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

TCustomComboBox::TCustomComboBox(TComponent* AOwner) : TNativeControl(AOwner), FItems(std::make_unique<TStringList>()) {
  SetBounds(0, 0, 145, 23);
  SetTabStop(true);
  SetColor(clWindow);
  FItems->OnChange = [this](TObject*) { ItemsChanged(); };
}

TCustomComboBox::~TCustomComboBox() {
  Destroying();
  // The handler captures this, so it is unhooked before the members are destroyed.
  FItems->OnChange = nullptr;
}

QComboBox* TCustomComboBox::Combo() const { return static_cast<QComboBox*>(NativeWidget()); }

QWidget* TCustomComboBox::CreateNative(QWidget* Parent) {
  auto* c = new QComboBox(Parent);
  QObject::connect(c, qOverload<int>(&QComboBox::activated), c, [this](int index) {
    if (FSyncing) return;
    FItemIndex = index;
    FText = index >= 0 ? FItems->Strings(index) : String();
    if (OnSelect) OnSelect(this);
    Change();
  });
  return c;
}

void TCustomComboBox::NativeCreated() {
  QComboBox* c = Combo();
  c->setEditable(FStyle == csDropDown || FStyle == csSimple);
  ApplyDropDownCount();
  // By default Qt adds the entered text to the widget's list on Enter, and its indexes would no
  // longer match FItems.
  c->setInsertPolicy(QComboBox::NoInsert);
  ItemsChanged();
  ConnectLineEdit();
  if (c->lineEdit()) {
    TNativeUpdate upd(this);
    c->setEditText(FText);
  }
}

void TCustomComboBox::ConnectLineEdit() {
  QComboBox* c = Combo();
  // Connecting the same line edit twice would report one keystroke as two changes.
  if (!c || !c->lineEdit() || c->lineEdit() == FLineEdit) return;
  FLineEdit = c->lineEdit();
  // Typing in the box is a change; a pick from the list is reported by activated.
  QObject::connect(c->lineEdit(), &QLineEdit::textEdited, c, [this](const QString& t) {
    if (FSyncing || UpdatingNative()) return;
    FText = t;
    FItemIndex = FItems->IndexOf(t);
    Change();
  });
  WatchNative(c->lineEdit());
}

void TCustomComboBox::NativeDestroying() {
  // Read while the widget still exists, so text typed in it is there for the next NativeCreated.
  FText = GetText();
  FLineEdit = nullptr;
}

void TCustomComboBox::ItemsChanged() {
  if (FSorted && !FItems->Sorted()) FItems->SetSorted(true);
  QComboBox* c = Combo();
  if (!c) return;
  TValueRestorer syncing(FSyncing, true);
  TNativeUpdate upd(this);
  c->clear();
  for (int i = 0; i < FItems->Count(); ++i) c->addItem(FItems->Strings(i));
  // With three items and index 2, deleting one leaves a count of 2, and the index falls back to
  // -1.
  if (FItemIndex >= FItems->Count()) FItemIndex = -1;
  c->setCurrentIndex(FItemIndex);
  // Setting the index overwrites the edit text, so FText goes in after it.
  if (c->isEditable()) c->setEditText(FText);
}

String TCustomComboBox::GetText() const {
  if (QComboBox* c = Combo()) return c->currentText();
  return FText;
}

// In a csDropDownList box an unknown text clears both index and text. The other styles keep the
// text with index -1.
void TCustomComboBox::SetTextValue(const String& Value) {
  FText = Value;
  const int i = FItems->IndexOf(Value);
  if (FStyle == csDropDownList && i < 0) {
    // A list-only box shows list items only.
    SetItemIndex(-1);
    return;
  }
  FItemIndex = i;
  if (QComboBox* c = Combo()) {
    TValueRestorer syncing(FSyncing, true);
    TNativeUpdate upd(this);
    c->setCurrentIndex(i);
    if (c->isEditable()) c->setEditText(Value);
  }
}

int TCustomComboBox::ItemIndex() const { return Combo() ? Combo()->currentIndex() : FItemIndex; }

void TCustomComboBox::SetItemIndex(int Value) {
  if (Value < -1 || Value >= FItems->Count()) Value = -1;
  FItemIndex = Value;
  FText = Value >= 0 ? FItems->Strings(Value) : String();
  if (QComboBox* c = Combo()) {
    TValueRestorer syncing(FSyncing, true);
    TNativeUpdate upd(this);
    c->setCurrentIndex(Value);
    if (c->isEditable()) c->setEditText(FText);
  }
}

void TCustomComboBox::StyleChanged() {
  if (QComboBox* c = Combo()) {
    c->setEditable(FStyle == csDropDown || FStyle == csSimple);
    ConnectLineEdit();
  }
}

void TCustomComboBox::ApplyDropDownCount() {
  if (QComboBox* c = Combo()) c->setMaxVisibleItems(std::max(1, FDropDownCount));
}

bool TCustomComboBox::DroppedDown() const { return Combo() && Combo()->view()->isVisible(); }

void TCustomComboBox::SetDroppedDown(bool Value) {
  QComboBox* c = Combo();
  if (!c) return;
  if (Value) {
    // Fired before the popup opens, so a handler can still fill the list.
    if (OnDropDown) OnDropDown(this);
    c->showPopup();
  } else {
    c->hidePopup();
    if (OnCloseUp) OnCloseUp(this);
  }
}

void TCustomComboBox::Change() {
  if (OnChange) OnChange(this);
}

RTL_CLASS_IMPL(TCustomComboBox)
RTL_CLASS_IMPL(TComboBox)
