#pragma once
// TPopupMenu: a menu shown at a point, and by a right click on a control
// that has it (AutoPopup). Popup returns at once; the chosen item is clicked
// when the user picks it.

#include "platform/ui/std/Menu.h"

enum TPopupAlignment { paLeft, paRight, paCenter };
RTL_ENUM_INFO(TPopupAlignment, "paLeft", "paRight", "paCenter")

class TPopupMenu : public TMenu {
  RTL_CLASS(TPopupMenu, TMenu)
 public:
  explicit TPopupMenu(TComponent* AOwner);
  ~TPopupMenu() override;

  // Where the menu stands against the point it is shown at.
  RTL_PROPERTY(TPopupAlignment, Alignment, paLeft, )
  // Shown by a right click on a control that has this menu.
  RTL_PROPERTY(bool, AutoPopup, true, )
  // The control the menu was last shown for.
  RTL_PUBLIC_PROPERTY(TComponent*, PopupComponent, nullptr, )
  // Shows the menu at a screen point (OnPopup first); returns at once, the
  // chosen item is clicked when the user picks it.
  virtual void Popup(int X, int Y);
  // The Qt menu now shown (nullptr when closed).
  QMenu* Handle() const { return FShown; }
  // Closes the shown menu.
  void CloseMenu();

  RTL_EVENT(TNotifyEvent, OnClose)
  RTL_EVENT(TNotifyEvent, OnPopup)

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  QMenu* FShown = nullptr;
};
