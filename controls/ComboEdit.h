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

class TComponent;

class IComboEditEh {
 public:
  virtual ~IComboEditEh() = default;
  virtual void CloseUp(bool Accept) = 0;
};

// The combo-edit interface of a component (nullptr when it has none).
IComboEditEh* ComboEditOf(TComponent* AComponent);
