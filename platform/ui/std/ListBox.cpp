/*
 * Keeps the strings, the current index and the selection flags in the component, so they exist
 * with or without a QListWidget. A change of the strings runs ItemsChanged, which fills the widget
 * again, and the widget's signals bring the user's choices back into FItemIndex and FSelected.
 * Both directions share FSyncing: while a TSyncing lives, the signal handlers return at once, so
 * the refill is not taken for a user's choice.
 */
#include "platform/ui/std/ListBox.h"

#include "platform/rtl/RtlConsts.h"

#include <QListWidget>

TCustomListBox::TCustomListBox(TComponent* AOwner) : TNativeControl(AOwner), FItems(std::make_unique<TStringList>()) {
  SetBounds(0, 0, 121, 97);
  SetTabStop(true);
  SetColor(clWindow);
  FItems->OnChange = [this](TObject*) { ItemsChanged(); };
}

TCustomListBox::~TCustomListBox() {
  Destroying();
  // FItems is destroyed only after this body, so its handler goes first and cannot call into a
  // half-destroyed list box.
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
  // The mode goes first: in single selection, ItemsChanged could leave no more than one row
  // selected.
  ApplySelectionMode();
  ItemsChanged();
}

void TCustomListBox::ApplySelectionMode() {
  if (QListWidget* l = List())
    l->setSelectionMode(FMultiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool TCustomListBox::Selected(int Index) const {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  if (!FMultiSelect) return Index == FItemIndex;
  return Index < int(FSelected.size()) && FSelected[size_t(Index)];
}

void TCustomListBox::SetSelected(int Index, bool Value) {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  if (!FMultiSelect) {
    if (Value)
      SetItemIndex(Index);
    else if (Index == FItemIndex)
      SetItemIndex(-1);
    return;
  }
  FSelected.resize(size_t(Count()), false);
  FSelected[size_t(Index)] = Value;
  if (QListWidget* l = List()) {
    TSyncing syncing(this);
    l->item(Index)->setSelected(Value);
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
  for (int i = 0; i < Count(); ++i) SetSelected(i, false);
}

void TCustomListBox::ItemsChanged() {
  // An index past the new end is dropped: 4 with three strings left becomes -1.
  if (FItemIndex >= FItems->Count()) FItemIndex = -1;
  FSelected.resize(size_t(FItems->Count()), false);
  QListWidget* l = List();
  if (!l) return;
  // Clearing the widget reports row -1, which unguarded would overwrite FItemIndex before it is
  // restored below.
  TSyncing syncing(this);
  l->clear();
  for (int i = 0; i < FItems->Count(); ++i) {
    l->addItem(FItems->Strings(i));
    if (FMultiSelect && FSelected[size_t(i)]) l->item(i)->setSelected(true);
  }
  // A plain setCurrentRow also changes the selection and would undo the flags just applied;
  // NoUpdate moves only the current row.
  if (FMultiSelect)
    l->setCurrentRow(FItemIndex, QItemSelectionModel::NoUpdate);
  else
    l->setCurrentRow(FItemIndex);
}

int TCustomListBox::ItemIndex() const { return FItemIndex; }

void TCustomListBox::SetItemIndex(int Value) {
  // A bad index means no item here, where Selected and SetSelected raise an error.
  if (Value < -1 || Value >= FItems->Count()) Value = -1;
  FItemIndex = Value;
  if (QListWidget* l = List()) {
    TSyncing syncing(this);
    l->setCurrentRow(Value);
  }
}

RTL_CLASS_IMPL(TCustomListBox)
RTL_CLASS_IMPL(TListBox)
