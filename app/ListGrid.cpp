// TListGrid: the program's list grid, which keeps Enter for the list.

#include "app/ListGrid.h"

#include "platform/ui/Messages.h"

TListGrid::TListGrid(TComponent* AOwner) : TDBGridEh(AOwner) {}

void TListGrid::CMWantSpecialKey(TMessage& Message) {
  TDBGridEh::CMWantSpecialKey(Message);
  // Enter belongs to the list, never to the window's default button.
  if (Message.CharCode() == VK_RETURN) Message.Result = 1;
}

RTL_CLASS_IMPL(TListGrid)
