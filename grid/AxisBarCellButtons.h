#pragma once
// The buttons of a grid column's cell editor: the main button (its style is
// the column's ButtonStyle) and the further buttons, both made on first
// reading through the column's factories, and the button height the grid
// caches in the column when it lays it out. The column owns it
// (TAxisBarEh::CellButtons): its EditButton, EditButtons and button height
// hand over to it (the part's code is in AxisBar.cpp).
#include "platform/rtl/OwnedPtr.h"

class TAxisBarEh;
class TAxisBarMainEditButtonEh;
class TEditButtonsEh;

class TAxisBarCellButtonsEh {
 public:
  explicit TAxisBarCellButtonsEh(TAxisBarEh& ABar);
  ~TAxisBarCellButtonsEh();
  TAxisBarCellButtonsEh(const TAxisBarCellButtonsEh&) = delete;
  TAxisBarCellButtonsEh& operator=(const TAxisBarCellButtonsEh&) = delete;

  TAxisBarEh& Bar() const { return FBar; }
  // Made by the column's CreateFirstEditButton and CreateEditButtons; a
  // change of either is a change of the column.
  TAxisBarMainEditButtonEh* EditButton();
  TEditButtonsEh* EditButtons();
  int ButtonHeight() const { return FInplaceEditorButtonHeight; }
  void SetButtonHeight(int Value) { FInplaceEditorButtonHeight = Value; }

 private:
  TAxisBarEh& FBar;
  TOwnedPtr<TAxisBarMainEditButtonEh> FEditButton;
  TOwnedPtr<TEditButtonsEh> FEditButtons;
  int FInplaceEditorButtonHeight = 0;
};
