#pragma once
// The buttons of a grid column's cell editor: the main button (its style is
// the column's ButtonStyle) and the further buttons, both made on first
// reading by the column, and the button height the grid caches in the
// column when it lays it out. The column owns it (TAxisBarEh::CellButtons):
// its EditButton, EditButtons and button height hand over to it, and it
// asks the column what it needs through IAxisBarCellButtonsHostEh.
#include "platform/rtl/OwnedPtr.h"

#include <memory>

class TAxisBarMainEditButtonEh;
class TEditButtonsEh;
class TObject;

// What the cell editor's buttons ask of their column.
class IAxisBarCellButtonsHostEh {
 public:
  // New buttons of the column's kind (the column's factories).
  virtual std::unique_ptr<TAxisBarMainEditButtonEh> MakeEditButton() = 0;
  virtual std::unique_ptr<TEditButtonsEh> MakeEditButtons() = 0;
  // A button changed (Sender: the main button, nullptr for the further
  // ones): a change of the column.
  virtual void CellButtonChanged(TObject* Sender) = 0;

 protected:
  ~IAxisBarCellButtonsHostEh() = default;
};

class TAxisBarCellButtonsEh {
 public:
  explicit TAxisBarCellButtonsEh(IAxisBarCellButtonsHostEh& AHost) : FHost(AHost) {}
  ~TAxisBarCellButtonsEh();
  TAxisBarCellButtonsEh(const TAxisBarCellButtonsEh&) = delete;
  TAxisBarCellButtonsEh& operator=(const TAxisBarCellButtonsEh&) = delete;

  TAxisBarMainEditButtonEh* EditButton();
  TEditButtonsEh* EditButtons();
  int ButtonHeight() const { return FInplaceEditorButtonHeight; }
  void SetButtonHeight(int Value) { FInplaceEditorButtonHeight = Value; }

 private:
  IAxisBarCellButtonsHostEh& FHost;
  TOwnedPtr<TAxisBarMainEditButtonEh> FEditButton;
  TOwnedPtr<TEditButtonsEh> FEditButtons;
  int FInplaceEditorButtonHeight = 0;
};
