#include "platform/ui/std/PopupMenu.h"

#include "platform/ui/MessageQueue.h"

#include <QMenu>

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

TPopupMenu::~TPopupMenu() {
  Destroying();
  CloseMenu();
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TMenu::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupComponent) FPopupComponent = nullptr;
}

void TPopupMenu::Popup(int X, int Y) {
  CloseMenu();
  if (OnPopup) OnPopup(this);
  auto* m = new QMenu();
  m->setAttribute(Qt::WA_DeleteOnClose);
  FillQMenu(m, Items());
  FShown = m;
  QObject::connect(m, &QMenu::aboutToHide, m, [this, m] {
    if (FShown == m) FShown = nullptr;
    if (OnClose) OnClose(this);
  });
  // The menu takes the mouse: a control that held it (the button whose
  // press opened the menu) loses it now, as its release goes to the menu.
  // Held on, every later click in its window would reach that control.
  ReleaseCapture();
  QPoint p(X, Y);
  const QSize sz = m->sizeHint();
  if (FAlignment == paRight)
    p.rx() -= sz.width();
  else if (FAlignment == paCenter)
    p.rx() -= sz.width() / 2;
  m->popup(p);
}

void TPopupMenu::CloseMenu() {
  if (QMenu* m = FShown) {
    FShown = nullptr;
    m->close();
  }
}

RTL_CLASS_IMPL(TPopupMenu)
