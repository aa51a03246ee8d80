/*
 * Keeps one check flag per row in FChecked and mirrors the flags in the list widget's items.
 * Writes to the widget are made under TSyncing, so the itemChanged handler can tell them from the
 * user's ticks, which it stores and reports through OnClickCheck.
 */
#include "platform/ui/std/CheckListBox.h"

#include "platform/rtl/RtlConsts.h"

#include <QListWidget>

bool TCheckListBox::Checked(int Index) const {
  // A row outside the stored flags reads as unchecked, where SetChecked raises an error.
  return Index >= 0 && Index < int(FChecked.size()) && FChecked[size_t(Index)];
}

void TCheckListBox::SetChecked(int Index, bool Value) {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  // The flags may be fewer than the items; new ones start unchecked.
  FChecked.resize(size_t(Count()), false);
  FChecked[size_t(Index)] = Value;
  if (QListWidget* l = List()) {
    TSyncing syncing(this);
    l->item(Index)->setCheckState(Value ? Qt::Checked : Qt::Unchecked);
  }
}

void TCheckListBox::ItemsChanged() {
  FChecked.resize(size_t(Count()), false);
  TCustomListBox::ItemsChanged();
  if (QListWidget* l = List()) {
    TSyncing syncing(this);
    for (int i = 0; i < l->count(); ++i) {
      // Changing flags or check state makes the widget emit itemChanged, hence the guard above.
      l->item(i)->setFlags(l->item(i)->flags() | Qt::ItemIsUserCheckable);
      l->item(i)->setCheckState(FChecked[size_t(i)] ? Qt::Checked : Qt::Unchecked);
    }
  }
}

void TCheckListBox::NativeCreated() {
  TCustomListBox::NativeCreated();
  QObject::connect(List(), &QListWidget::itemChanged, List(), [this](QListWidgetItem* item) {
    if (Syncing()) return;
    const int row = List()->row(item);
    if (row < 0 || row >= int(FChecked.size())) return;
    const bool v = item->checkState() == Qt::Checked;
    // itemChanged also comes for changes other than the check, such as the text; comparing with
    // the stored flag drops those.
    if (v == FChecked[size_t(row)]) return;
    FChecked[size_t(row)] = v;
    if (OnClickCheck) OnClickCheck(this);
  });
}

RTL_CLASS_IMPL(TCheckListBox)
