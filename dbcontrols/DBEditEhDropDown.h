#pragma once
// The drop-down of an edit button: which button's popup (a drop-down form, a
// descendant's list or calendar) is open, whether the click that ends the
// press must leave it open, and the markers a closed popup leaves in the
// message queue so that the press that closed it does not open it again.
// The edit owns it (TCustomDBEditEh::ButtonDropDown): its drop-down steps
// hand over to it (the part's code is in DBEditEhDropDown.cpp).
#include "platform/ui/Messages.h"

class TCustomDBEditEh;
class TEditButtonEh;
class TEditButtonControlEh;
class TObject;

class TDBEditDropDownEh {
 public:
  explicit TDBEditDropDownEh(TCustomDBEditEh& AEdit) : FEdit(AEdit) {}
  TDBEditDropDownEh(const TDBEditDropDownEh&) = delete;
  TDBEditDropDownEh& operator=(const TDBEditDropDownEh&) = delete;

  TCustomDBEditEh& Edit() const { return FEdit; }
  bool DroppedDown() const { return FDroppedDown; }
  TEditButtonEh* Button() const { return FDroppedDownButton; }
  TEditButtonControlEh* ButtonControl() const { return FDroppedDownButtonControl; }
  // The click that ends the press which opened the popup leaves it open.
  bool NoClickCloseUp() const { return FNoClickCloseUp; }
  void SetNoClickCloseUp(bool Value) { FNoClickCloseUp = Value; }

  // The edit's SetEditButtonDroppedDown and SetEditButtonClosedUp: the
  // button stays pressed while its popup is open.
  void SetDroppedDown(TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl);
  void SetClosedUp();
  // A click of a button control ended: true when it closes the open popup
  // (the click of the control that opened it, not the one that ends the
  // opening press).
  bool ClickClosesUp(const TObject* Sender) const;
  // The edit's PostDropDownFormClosedMarker, DropDownFormClosedMarkerPending
  // and PopupClosedByPress.
  void PostClosedMarker(TEditButtonEh* EditButton);
  bool ClosedMarkerPending(TEditButtonEh* EditButton) const;
  bool ClosedByPress(UINT Msg, const TEditButtonControlEh* EditButtonControl) const;

 private:
  TCustomDBEditEh& FEdit;
  bool FDroppedDown = false;
  TEditButtonEh* FDroppedDownButton = nullptr;
  TEditButtonControlEh* FDroppedDownButtonControl = nullptr;
  bool FNoClickCloseUp = false;
};
