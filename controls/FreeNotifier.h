#pragma once
// TFreeNotifierEh: hears of the destruction of the components that an object
// which is no component itself refers to (an edit button's action, menu and
// image lists; a lookup setting's dataset), so that the object can clear its
// references before they dangle.
//
//   FNotifier = std::make_unique<TFreeNotifierEh>([this](TComponent* C) { Forget(C); });
//   FNotifier->SetWatched({FAction, FDropdownMenu});   // after every change
//
// The callback runs once per removed component that is watched.

#include "platform/rtl/Classes.h"

#include <functional>
#include <initializer_list>
#include <vector>

class TFreeNotifierEh : public TComponent {
  RTL_CLASS(TFreeNotifierEh, TComponent)
 public:
  explicit TFreeNotifierEh(std::function<void(TComponent* Removed)> OnRemove);
  ~TFreeNotifierEh() override;

  // Watches exactly these components (nullptr entries and repeats ignored).
  void SetWatched(std::initializer_list<TComponent*> Components);
  void SetWatched(const std::vector<TComponent*>& Components);
  bool Watches(TComponent* Component) const;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  std::function<void(TComponent*)> FOnRemove;
  std::vector<TComponent*> FWatched;
};
