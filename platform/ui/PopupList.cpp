/*
 * Keeps plain menu pointers, without owning them, so a menu must be removed before it is
 * destroyed.
 */
#include "platform/ui/PopupList.h"

#include <algorithm>

void TPopupList::Add(TPopupMenu* Menu) {
  if (std::find(FMenus.begin(), FMenus.end(), Menu) == FMenus.end()) FMenus.push_back(Menu);
}

void TPopupList::Remove(TPopupMenu* Menu) { FMenus.erase(std::remove(FMenus.begin(), FMenus.end(), Menu), FMenus.end()); }

RTL_CLASS_IMPL(TPopupList)
