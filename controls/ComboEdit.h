#pragma once
// IComboEditEh: what a combo-like edit (an edit box with a drop-down, a grid's
// in-place editor) offers the popups it opens. Every drop-down popup of the
// library (list boxes, the calendar) ends through its owner's CloseUp: True
// takes the value the popup shows (Enter, a click on a value), False drops it
// (Esc, a click outside, the loss of the keyboard).
//
//   class TMyEdit : public TEdit, public IComboEditEh {
//     void CloseUp(bool Accept) override { ...hide the popup, take its value... }
//   };
//
// A popup finds the interface on its Owner (ComboEditOf).

#include "platform/rtl/Types.h"

class TComponent;

class IComboEditEh {
 public:
  virtual ~IComboEditEh() = default;
  virtual void CloseUp(bool Accept) = 0;
};

class TWinControl;

// The combo-edit interface of a component (nullptr when it has none, or
// while it is being freed).
IComboEditEh* ComboEditOf(TComponent* AComponent);
// Closes Popup through its owner's CloseUp (an owner without one: the popup
// just hides); nothing while the popup is being freed.
void CloseUpThroughOwnerEh(TWinControl* Popup, bool Accept);
// Enter (accept) and Esc (refuse) close Popup through its owner; true when
// Key was one of them (it is then 0).
bool CloseUpKeyEh(TWinControl* Popup, Word& Key);
