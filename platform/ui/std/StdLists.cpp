// Combo boxes, list boxes and scroll bars.
#include "platform/ui/std/StdCtrls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>

// ---- TCustomComboBox -----------------------------------------------------------

TCustomComboBox::TCustomComboBox(TComponent* AOwner) : TNativeControl(AOwner), FItems(std::make_unique<TStringList>()) {
  SetBounds(0, 0, 145, 23);
  FTabStop = true;
  FParentColor = false;
  FColor = clWindow;
  // Changes to the list, whoever makes them, arrive in ItemsChanged, which refills the widget.
  FItems->OnChange = [this](TObject*) { ItemsChanged(); };
}

TCustomComboBox::~TCustomComboBox() {
  Destroying();
  // The handler captures this object, so it is unhooked before the members are destroyed.
  FItems->OnChange = nullptr;
}

QComboBox* TCustomComboBox::Combo() const { return static_cast<QComboBox*>(NativeWidget()); }

QWidget* TCustomComboBox::CreateNative(QWidget* Parent) {
  auto* c = new QComboBox(Parent);
  // Qt emits activated for a user's choice, not for setCurrentIndex. The index and text are stored
  // before the events, so handlers see the new choice; OnSelect comes before OnChange.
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
  // The line edit exists only in an editable combo box, so this has to precede ConnectLineEdit.
  c->setEditable(FStyle == csDropDown || FStyle == csSimple);
  c->setMaxVisibleItems(std::max(1, FDropDownCount));
  // By default Enter would add the typed text to the widget's list, which would then no longer
  // match FItems.
  c->setInsertPolicy(QComboBox::NoInsert);
  ItemsChanged();
  ConnectLineEdit();
  if (c->lineEdit()) {
    TNativeUpdate upd(this);
    c->setEditText(FText);
  }
}

// Safe to call repeatedly: FLineEdit remembers the line edit already connected, so one keystroke
// does not report several changes. A combo box that is not editable has none, and nothing happens.
void TCustomComboBox::ConnectLineEdit() {
  QComboBox* c = Combo();
  if (!c || !c->lineEdit() || c->lineEdit() == FLineEdit) return;
  FLineEdit = c->lineEdit();
  // Typing in the box is a change; a pick from the list is reported by activated.
  QObject::connect(c->lineEdit(), &QLineEdit::textEdited, c, [this](const QString& t) {
    if (FSyncing || UpdatingNative()) return;
    FText = t;
    // Typed text that matches no item gives -1; text equal to an item selects its index.
    FItemIndex = FItems->IndexOf(t);
    Change();
  });
  WatchNative(c->lineEdit());
}

void TCustomComboBox::NativeDestroying() {
  FText = GetText();
  // The line edit goes with the widget. Forgetting it lets ConnectLineEdit hook up the one of the
  // next widget.
  FLineEdit = nullptr;
}

// Rebuilds the widget's list from FItems. Clearing and filling change the current index and the
// edit text, so both are restored from the fields, and FSyncing keeps the handlers from taking the
// steps in between for user input.
void TCustomComboBox::ItemsChanged() {
  if (FSorted && !FItems->Sorted()) FItems->SetSorted(true);
  QComboBox* c = Combo();
  if (!c) return;
  FSyncing = true;
  TNativeUpdate upd(this);
  c->clear();
  for (int i = 0; i < FItems->Count(); ++i) c->addItem(FItems->Strings(i));
  // After a deletion the index may point past the end: with 3 items left, index 3 becomes -1.
  if (FItemIndex >= FItems->Count()) FItemIndex = -1;
  // Needed even for -1, because Qt selects the first item when an empty combo box is filled.
  c->setCurrentIndex(FItemIndex);
  if (c->isEditable()) c->setEditText(FText);
  FSyncing = false;
}

String TCustomComboBox::GetText() const {
  if (QComboBox* c = Combo()) return c->currentText();
  return FText;
}

void TCustomComboBox::SetTextValue(const String& Value) {
  FText = Value;
  const int i = FItems->IndexOf(Value);
  // An unknown text in a list-only box ends as index -1 and an empty FText.
  if (FStyle == csDropDownList && i < 0) {
    // A list-only box shows list items only.
    SetItemIndex(-1);
    return;
  }
  FItemIndex = i;
  if (QComboBox* c = Combo()) {
    FSyncing = true;
    TNativeUpdate upd(this);
    c->setCurrentIndex(i);
    // Comes after setCurrentIndex, which overwrites the edit text with the item's text, or empties
    // it for -1. No OnChange is fired for a text set by code.
    if (c->isEditable()) c->setEditText(Value);
    FSyncing = false;
  }
}

int TCustomComboBox::ItemIndex() const { return Combo() ? Combo()->currentIndex() : FItemIndex; }

void TCustomComboBox::SetItemIndex(int Value) {
  // An index out of range means no selection here and raises no error.
  if (Value < -1 || Value >= FItems->Count()) Value = -1;
  FItemIndex = Value;
  FText = Value >= 0 ? FItems->Strings(Value) : String();
  if (QComboBox* c = Combo()) {
    FSyncing = true;
    TNativeUpdate upd(this);
    c->setCurrentIndex(Value);
    if (c->isEditable()) c->setEditText(FText);
    FSyncing = false;
  }
}

void TCustomComboBox::SetStyle(TComboBoxStyle Value) {
  FStyle = Value;
  if (QComboBox* c = Combo()) {
    // Qt creates or removes the line edit with this call, so a new one must be connected
    // afterwards.
    c->setEditable(Value == csDropDown || Value == csSimple);
    ConnectLineEdit();
  }
}

void TCustomComboBox::SetDropDownCount(int Value) {
  FDropDownCount = Value;
  // The field keeps the value as given, but the widget gets at least one visible row.
  if (QComboBox* c = Combo()) c->setMaxVisibleItems(std::max(1, Value));
}

void TCustomComboBox::SetSorted(bool Value) {
  FSorted = Value;
  FItems->SetSorted(Value);
}

bool TCustomComboBox::DroppedDown() const { return Combo() && Combo()->view()->isVisible(); }

void TCustomComboBox::SetDroppedDown(bool Value) {
  QComboBox* c = Combo();
  if (!c) return;
  if (Value) {
    // Fired before the list opens, so a handler can still fill the items.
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

// ---- TCustomListBox ------------------------------------------------------------

TCustomListBox::TCustomListBox(TComponent* AOwner) : TNativeControl(AOwner), FItems(std::make_unique<TStringList>()) {
  SetBounds(0, 0, 121, 97);
  FTabStop = true;
  FParentColor = false;
  FColor = clWindow;
  FItems->OnChange = [this](TObject*) { ItemsChanged(); };
}

TCustomListBox::~TCustomListBox() {
  Destroying();
  FItems->OnChange = nullptr;
}

QListWidget* TCustomListBox::List() const { return static_cast<QListWidget*>(NativeWidget()); }

QWidget* TCustomListBox::CreateNative(QWidget* Parent) {
  auto* l = new QListWidget(Parent);
  QObject::connect(l, &QListWidget::currentRowChanged, l, [this](int row) {
    if (FSyncing) return;
    FItemIndex = row;
    if (OnChange) OnChange(this);
  });
  // Rebuilds all flags from the widget, as one click with Shift or Ctrl can change many rows. The
  // bounds test covers a widget row that FItems does not have.
  QObject::connect(l, &QListWidget::itemSelectionChanged, l, [this, l] {
    if (FSyncing) return;
    FSelected.assign(size_t(FItems->Count()), false);
    for (QListWidgetItem* i : l->selectedItems()) {
      const int row = l->row(i);
      if (row >= 0 && row < int(FSelected.size())) FSelected[size_t(row)] = true;
    }
  });
  return l;
}

void TCustomListBox::NativeCreated() {
  // The mode must be set before the rows are filled in: in single selection, marking a second row
  // would unmark the first.
  List()->setSelectionMode(FMultiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  ItemsChanged();
}

void TCustomListBox::SetMultiSelect(bool Value) {
  FMultiSelect = Value;
  if (QListWidget* l = List())
    l->setSelectionMode(Value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool TCustomListBox::Selected(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  // With single selection the current index is the selection; FSelected counts only in a
  // multi-select list. A row for which it has no entry yet is not selected.
  if (!FMultiSelect) return Index == FItemIndex;
  return Index < int(FSelected.size()) && FSelected[size_t(Index)];
}

void TCustomListBox::SetSelected(int Index, bool Value) {
  if (Index < 0 || Index >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  if (!FMultiSelect) {
    if (Value) SetItemIndex(Index);
    else if (Index == FItemIndex) SetItemIndex(-1);
    return;
  }
  FSelected.resize(size_t(Count()), false);
  FSelected[size_t(Index)] = Value;
  if (QListWidget* l = List()) {
    // FSelected already holds the new value, so the selection handler is held off while the widget
    // follows.
    FSyncing = true;
    l->item(Index)->setSelected(Value);
    FSyncing = false;
  }
}

int TCustomListBox::SelCount() const {
  if (!FMultiSelect) return -1;  // as the desktop's single-selection list answers
  int n = 0;
  for (size_t i = 0; i < FSelected.size() && int(i) < Count(); ++i)
    if (FSelected[i]) ++n;
  return n;
}

void TCustomListBox::ClearSelection() {
  // Works for both kinds of list: with single selection, only the call for the current row has an
  // effect.
  for (int i = 0; i < Count(); ++i) SetSelected(i, false);
}

void TCustomListBox::ItemsChanged() {
  if (FItemIndex >= FItems->Count()) FItemIndex = -1;
  // The flags stay with the row numbers: rows cut off at the end lose theirs, and new ones start
  // unselected.
  FSelected.resize(size_t(FItems->Count()), false);
  QListWidget* l = List();
  if (!l) return;
  FSyncing = true;
  l->clear();
  for (int i = 0; i < FItems->Count(); ++i) {
    l->addItem(FItems->Strings(i));
    if (FMultiSelect && FSelected[size_t(i)]) l->item(i)->setSelected(true);
  }
  // NoUpdate moves the current row without touching the selection; a plain setCurrentRow would
  // replace the several marked rows just restored.
  if (FMultiSelect) l->setCurrentRow(FItemIndex, QItemSelectionModel::NoUpdate);
  else l->setCurrentRow(FItemIndex);
  FSyncing = false;
}

int TCustomListBox::ItemIndex() const { return FItemIndex; }

void TCustomListBox::SetItemIndex(int Value) {
  if (Value < -1 || Value >= FItems->Count()) Value = -1;
  FItemIndex = Value;
  if (QListWidget* l = List()) {
    // Moving the row from code does not fire OnChange, as the row handler returns while FSyncing
    // is set.
    FSyncing = true;
    l->setCurrentRow(Value);
    FSyncing = false;
  }
}

void TCustomListBox::SetSorted(bool Value) {
  FSorted = Value;
  FItems->SetSorted(Value);
}

bool TCheckListBox::Checked(int Index) const {
  // An index out of range simply reads as unchecked, whereas SetChecked throws for it.
  return Index >= 0 && Index < int(FChecked.size()) && FChecked[size_t(Index)];
}

void TCheckListBox::SetChecked(int Index, bool Value) {
  if (Index < 0 || Index >= Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  FChecked.resize(size_t(Count()), false);
  FChecked[size_t(Index)] = Value;
  if (QListWidget* l = List()) {
    // Without the flag, setCheckState would reach the itemChanged handler.
    FSyncing = true;
    l->item(Index)->setCheckState(Value ? Qt::Checked : Qt::Unchecked);
    FSyncing = false;
  }
}

void TCheckListBox::ItemsChanged() {
  // Resized before the rows are rebuilt, so that the loop below finds an entry for each row.
  FChecked.resize(size_t(Count()), false);
  TCustomListBox::ItemsChanged();
  if (QListWidget* l = List()) {
    // The inherited call has already reset the flag, so it is set again; otherwise these changes
    // would look like clicks.
    FSyncing = true;
    for (int i = 0; i < l->count(); ++i) {
      l->item(i)->setFlags(l->item(i)->flags() | Qt::ItemIsUserCheckable);
      l->item(i)->setCheckState(FChecked[size_t(i)] ? Qt::Checked : Qt::Unchecked);
    }
    FSyncing = false;
  }
}

void TCheckListBox::NativeCreated() {
  TCustomListBox::NativeCreated();
  QObject::connect(List(), &QListWidget::itemChanged, List(), [this](QListWidgetItem* item) {
    if (FSyncing) return;
    const int row = List()->row(item);
    if (row < 0 || row >= int(FChecked.size())) return;
    const bool v = item->checkState() == Qt::Checked;
    // itemChanged also fires for changes other than the check mark, so only a real difference is
    // stored and reported.
    if (v == FChecked[size_t(row)]) return;
    FChecked[size_t(row)] = v;
    if (OnClickCheck) OnClickCheck(this);
  });
}

// ---- TScrollBar ----------------------------------------------------------------

TScrollBar::TScrollBar(TComponent* AOwner) : TNativeControl(AOwner) {
  SetBounds(0, 0, 121, 17);
  FTabStop = true;
}

QScrollBar* TScrollBar::Bar() const { return static_cast<QScrollBar*>(NativeWidget()); }

int TScrollBar::NativeColorRole() const { return QPalette::Window; }

QWidget* TScrollBar::CreateNative(QWidget* Parent) {
  auto* b = new QScrollBar(Parent);
  // Qt emits this after moving the slider but before changing the value. OnScroll can therefore
  // still correct the position: if a line step proposes 11 and the handler sets 15, writing 15
  // back makes the bar stop there.
  QObject::connect(b, &QScrollBar::actionTriggered, b, [this, b](int action) {
    if (FSyncing) return;
    TScrollCode code = scPosition;
    switch (action) {
      case QAbstractSlider::SliderSingleStepAdd: code = scLineDown; break;
      case QAbstractSlider::SliderSingleStepSub: code = scLineUp; break;
      case QAbstractSlider::SliderPageStepAdd: code = scPageDown; break;
      case QAbstractSlider::SliderPageStepSub: code = scPageUp; break;
      case QAbstractSlider::SliderToMinimum: code = scTop; break;
      case QAbstractSlider::SliderToMaximum: code = scBottom; break;
      case QAbstractSlider::SliderMove: code = scTrack; break;
      default: break;
    }
    int pos = b->sliderPosition();
    Scroll(code, pos);
    b->setSliderPosition(pos);
  });
  QObject::connect(b, &QScrollBar::sliderReleased, b, [this, b] {
    int pos = b->sliderPosition();
    // Ends a drag, telling the handler that no further scTrack follows from it.
    Scroll(scEndScroll, pos);
  });
  return b;
}

void TScrollBar::NativeCreated() { Apply(); }

// Carries all fields to the widget in one go, with FSyncing set so that the action handler ignores
// it.
void TScrollBar::Apply() {
  QScrollBar* b = Bar();
  if (!b) return;
  FSyncing = true;
  b->setOrientation(FKind == sbHorizontal ? Qt::Horizontal : Qt::Vertical);
  // The desktop's range includes the page; Qt's does not.
  b->setRange(FMin, std::max(FMin, FMax - std::max(0, FPageSize - 1)));
  // Without a page size, paging moves by FLargeChange; a step is never below 1.
  b->setPageStep(std::max(1, FPageSize > 0 ? FPageSize : FLargeChange));
  b->setSingleStep(std::max(1, FSmallChange));
  // After setRange, since Qt limits the value to the range in force at that moment.
  b->setValue(FPosition);
  FSyncing = false;
}

// The handler may change Pos through the reference, and the position it leaves is the one taken
// over.
void TScrollBar::Scroll(TScrollCode Code, int& Pos) {
  if (OnScroll) OnScroll(this, Code, Pos);
  if (Pos != FPosition) SetPosition(Pos);
}

void TScrollBar::SetKind(TScrollBarKind Value) {
  if (Value == FKind) return;
  FKind = Value;
  // Width and height trade places, so a 121 by 17 bar becomes 17 by 121 at the same corner.
  SetBounds(Left(), Top(), Height(), Width());
  Apply();
}

void TScrollBar::SetPosition(int Value) { SetParams(Value, FMin, FMax); }

void TScrollBar::SetPageSize(int Value) {
  FPageSize = std::max(0, Value);
  Apply();
}

void TScrollBar::SetParams(int APosition, int AMin, int AMax) {
  // Checked before any field is written, so a refused call leaves the bar as it was. A position
  // outside the range is not an error and is clamped.
  if (AMax < AMin) throw EInvalidOperation(QStringLiteral("Scroll bar property out of range"));
  APosition = std::clamp(APosition, AMin, AMax);
  const bool changed = APosition != FPosition;
  FMin = AMin;
  FMax = AMax;
  FPosition = APosition;
  Apply();
  // Comes last, so the handler sees the new range and position. A change of range alone does not
  // fire it.
  if (changed && OnChange) OnChange(this);
}
