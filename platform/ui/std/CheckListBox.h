#pragma once
// TCheckListBox: a list box with a check box at each item; a click on one
// fires OnClickCheck.

#include "platform/ui/std/ListBox.h"

class TCheckListBox : public TCustomListBox {
  RTL_CLASS(TCheckListBox, TCustomListBox)
 public:
  explicit TCheckListBox(TComponent* AOwner) : TCustomListBox(AOwner) {}
  bool Checked(int Index) const;
  // Raises EListError for a bad index.
  void SetChecked(int Index, bool Value);

  RTL_EVENT(TNotifyEvent, OnClickCheck)

 protected:
  void ItemsChanged() override;
  void NativeCreated() override;

 private:
  std::vector<bool> FChecked;
};
