#pragma once
// Ownership on the side: a component that a control owns without being its
// owner in the component tree, as a grid owns the data source a form
// designer made for it. The grid (ISideOwnerEh) says which of its
// properties and which classes it can own so; the component
// (ISideOwnedComponentEh) remembers its side owner, and a grid that is given
// another source at design time frees the one it owned (after asking).
//
//   if (auto* owned = dynamic_cast<ISideOwnedComponentEh*>(Source))
//     if (owned->IsSideOwnedBy(Grid)) ...

#include "platform/rtl/Object.h"

class ISideOwnerEh {
 public:
  virtual ~ISideOwnerEh() = default;
  // Whether the component held in property PropertyName may be owned on
  // the side.
  virtual bool IsSideParentableForProperty(const String& PropertyName) = 0;
  // Whether components of ComponentClass may be owned on the side.
  virtual bool CanSideOwnClass(TClass ComponentClass) = 0;
};

class ISideOwnedComponentEh {
 public:
  virtual ~ISideOwnedComponentEh() = default;
  // The control that owns the component on the side; nullptr when none.
  virtual ISideOwnerEh* SideOwner() = 0;
  virtual void SetSideOwner(ISideOwnerEh* Value) = 0;
  bool IsSideOwnedBy(ISideOwnerEh* Owner) { return Owner && SideOwner() == Owner; }
};
