#pragma once
// The grid that hosts an edit box as its in-place editor: it sees the
// edit's keys and messages first and says whether the edit may change while
// its field cannot. The edit owns it (TCustomDBEditEh::Inplace): its
// InplaceEditHolder, SetInplaceEditHolder and InplaceMode hand over to it
// (the part's code is in DBEditEhInplace.cpp).
#include "platform/rtl/Types.h"

class TCustomDBEditEh;
class TWinControl;
class IInplaceEditHolderEh;

class TDBEditInplaceEh {
 public:
  explicit TDBEditInplaceEh(TCustomDBEditEh& AEdit) : FEdit(AEdit) {}
  TDBEditInplaceEh(const TDBEditInplaceEh&) = delete;
  TDBEditInplaceEh& operator=(const TDBEditInplaceEh&) = delete;

  TCustomDBEditEh& Edit() const { return FEdit; }
  TWinControl* Holder() const { return FInplaceEditHolder; }
  // The holder's interface (nullptr outside a grid).
  IInplaceEditHolderEh* HolderIntf() const { return FIntfInplaceEditHolder; }
  bool InplaceMode() const { return FInplaceEditHolder != nullptr; }
  // The edit's SetInplaceEditHolder: a holder that does not offer
  // IInplaceEditHolderEh raises, and the edit keeps the one it had (the
  // edit then sets its window's read-only state again).
  void SetHolder(TWinControl* AHolder);
  // The grid lets the edit change what its field does not.
  bool HolderAllowsChange() const;

 private:
  TCustomDBEditEh& FEdit;
  TWinControl* FInplaceEditHolder = nullptr;
  IInplaceEditHolderEh* FIntfInplaceEditHolder = nullptr;
};
