/*
 * Keeps a list of watched components in step with their free notifications, and passes each
 * watched removal on to one callback.
 */
#include "controls/FreeNotifier.h"

#include <algorithm>

TFreeNotifierEh::TFreeNotifierEh(std::function<void(TComponent*)> OnRemove)
    : TComponent(nullptr), FOnRemove(std::move(OnRemove)) {}

TFreeNotifierEh::~TFreeNotifierEh() {
  // Cleared first, so that nothing arriving while the watches are given up can call into the
  // owner.
  FOnRemove = nullptr;
  SetWatched({});
}

bool TFreeNotifierEh::Watches(TComponent* Component) const {
  return std::find(FWatched.begin(), FWatched.end(), Component) != FWatched.end();
}

void TFreeNotifierEh::SetWatched(std::initializer_list<TComponent*> Components) {
  SetWatched(std::vector<TComponent*>(Components));
}

void TFreeNotifierEh::SetWatched(const std::vector<TComponent*>& Components) {
  std::vector<TComponent*> wanted;
  for (TComponent* c : Components)
    if (c && std::find(wanted.begin(), wanted.end(), c) == wanted.end()) wanted.push_back(c);
  // Only differences are registered: going from A, B to B, C drops A, adds C and leaves B alone.
  for (TComponent* c : FWatched)
    if (std::find(wanted.begin(), wanted.end(), c) == wanted.end()) c->RemoveFreeNotification(this);
  for (TComponent* c : wanted)
    if (!Watches(c)) c->FreeNotification(this);
  FWatched = std::move(wanted);
}

void TFreeNotifierEh::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove || !Watches(AComponent)) return;
  // Erased before the callback, which may call SetWatched; the dying component must not be in the
  // list then.
  FWatched.erase(std::remove(FWatched.begin(), FWatched.end(), AComponent), FWatched.end());
  if (FOnRemove) FOnRemove(AComponent);
}

RTL_CLASS_IMPL(TFreeNotifierEh)
