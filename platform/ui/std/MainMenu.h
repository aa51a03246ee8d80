#pragma once
// TMainMenu: the menu of a window, shown as menu bars (CreateMenuBar, or the
// window's bar through SetFormMenu in MenuBar.h) that follow its items.

#include "platform/ui/std/Menu.h"

#include <vector>

class QMenuBar;
class QWidget;

class TMainMenu : public TMenu {
  RTL_CLASS(TMainMenu, TMenu)
 public:
  explicit TMainMenu(TComponent* AOwner);
  ~TMainMenu() override;
  // A menu bar showing the top items (owned by the caller's widget tree);
  // it follows later changes of the items.
  QMenuBar* CreateMenuBar(QWidget* Parent);
  void MenuChanged() override;

 private:
  void FillBar(QMenuBar* Bar);

  std::vector<QMenuBar*> FBars;
};
