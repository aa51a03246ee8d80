#pragma once
// TPopupList: the list of the program's live popup menus, in the order they
// were added; a library that must hear of its menus' commands before they
// close keeps its menus in one (the control library's TPopupListEh).

#include "platform/rtl/Classes.h"

#include <vector>

class TPopupMenu;

class TPopupList : public TComponent {
  RTL_CLASS(TPopupList, TComponent)
 public:
  explicit TPopupList(TComponent* AOwner) : TComponent(AOwner) {}
  // Adds Menu once; Remove takes it out (a menu not in the list is ignored).
  void Add(TPopupMenu* Menu);
  void Remove(TPopupMenu* Menu);
  int Count() const { return int(FMenus.size()); }
  TPopupMenu* Items(int Index) const { return FMenus[size_t(Index)]; }

 private:
  std::vector<TPopupMenu*> FMenus;
};
