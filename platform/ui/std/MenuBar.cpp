#include "platform/ui/std/MenuBar.h"

#include "platform/ui/std/MainMenu.h"
#include "platform/ui/std/NativeControl.h"

#include <QMenuBar>

namespace {

// The bar: a control aligned to the top whose widget is the menu bar.
class TMenuBarHost : public TNativeControl {
 public:
  TMenuBarHost(TComponent* AOwner, TMainMenu* Menu) : TNativeControl(AOwner), FMenu(Menu) {
    SetAlign(alTop);
    SetHeight(QMenuBar().sizeHint().height());
    FMenu->FreeNotification(this);
  }
  TMainMenu* Menu() const { return FMenu; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TNativeControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FMenu) FMenu = nullptr;
  }
  QWidget* CreateNative(QWidget* Parent) override {
    QMenuBar* bar = FMenu ? FMenu->CreateMenuBar(Parent) : new QMenuBar(Parent);
    bar->setFocusPolicy(Qt::NoFocus);
    return bar;
  }
  void NativeCreated() override {
    const int h = NativeWidget()->sizeHint().height();
    if (h > 0 && h != Height()) SetHeight(h);
  }
  int NativeColorRole() const override { return QPalette::Window; }

 private:
  TMainMenu* FMenu;
};

TMenuBarHost* HostOf(TWinControl* Form) {
  if (!Form) return nullptr;
  for (int i = 0; i < Form->ControlCount(); ++i)
    if (auto* h = dynamic_cast<TMenuBarHost*>(Form->Controls(i))) return h;
  return nullptr;
}

}  // namespace

void SetFormMenu(TWinControl* Form, TMainMenu* Menu) {
  if (!Form) return;
  if (TMenuBarHost* old = HostOf(Form)) {
    if (old->Menu() == Menu) return;
    delete old;
  }
  if (!Menu) return;
  auto* host = new TMenuBarHost(Form, Menu);
  host->SetParent(Form);
  // First among the top-aligned controls: above tool bars.
  host->SendToBack();
  Form->Realign();
}

TMainMenu* FormMenu(TWinControl* Form) {
  TMenuBarHost* h = HostOf(Form);
  return h ? h->Menu() : nullptr;
}
