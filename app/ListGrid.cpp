// TListGrid: the program's list grid, which keeps Enter for the list.

#include "app/ListGrid.h"

#include "grid/DBGridEhSelection.h"
#include "platform/data/DataLink.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Messages.h"

TListGrid::TListGrid(TComponent* AOwner) : TDBGridEh(AOwner) {}

void TListGrid::CMWantSpecialKey(TMessage& Message) {
  TDBGridEh::CMWantSpecialKey(Message);
  // Enter belongs to the list, never to the window's default button.
  if (Message.CharCode() == VK_RETURN) Message.Result = 1;
}

void TListGrid::KeyDown(Word& Key, TShiftState Shift) {
  const bool copy =
      (Shift * TShiftState{ssShift, ssCtrl, ssAlt}) == TShiftState{ssCtrl} && (Key == 'C' || Key == VK_INSERT);
  TDataSet* records = DataSource() ? DataSource()->DataSet() : nullptr;
  if (!copy || Selection()->SelectionType() != gstNon || !records || !records->Active() || records->IsEmpty()) {
    TDBGridEh::KeyDown(Key, Shift);
    return;
  }
  // The row the list highlights is what the user copies: selected for the
  // copy, and no longer once it is done.
  SelectedRows()->SetCurrentRowSelected(true);
  const auto unselect = ScopeExit([this] { SelectedRows()->Clear(); });
  TDBGridEh::KeyDown(Key, Shift);
}

RTL_CLASS_IMPL(TListGrid)
