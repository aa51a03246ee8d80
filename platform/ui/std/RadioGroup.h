#pragma once
// TCustomRadioGroup and TRadioGroup: a group box with a radio button for each
// of its Items, in Columns; ItemIndex is the checked one. A click on a button
// (that CanModify allows) checks it and clicks the group; so do the arrows,
// which move the keyboard from the focused button to the next (Right, Down)
// or the previous one (Left, Up), wrapping around at the ends. Tab stops at
// the checked button alone (the first while none is checked).

#include "platform/rtl/Lists.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/std/GroupBox.h"
#include "platform/ui/std/RadioButton.h"

#include <memory>
#include <vector>

class TCustomRadioGroup : public TCustomGroupBox {
  RTL_CLASS(TCustomRadioGroup, TCustomGroupBox)
 public:
  explicit TCustomRadioGroup(TComponent* AOwner);
  ~TCustomRadioGroup() override;
  int Columns() const { return FColumns; }
  void SetColumns(int Value);
  RTL_PUBLISH(Columns, .Default(1))
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  RTL_PUBLISH(ItemIndex, .Default(-1))
  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  RTL_PUBLISH(Items)
  // The radio button of item Index.
  TRadioButton* Buttons(int Index) const { return FButtons.at(size_t(Index)); }

 protected:
  void Resize() override;
  // The caption and the font move the frame's inside: the buttons follow.
  void SetTextValue(const String& Value) override;
  void CMFontChanged(TMessage& Message) override;
  void CMChildKey(TMessage& Message) override;
  // May the user check another button now?
  virtual bool CanModify() { return true; }

 private:
  void UpdateButtons();
  // One button an item, captions and checks as the items and ItemIndex say.
  void UpdateButtonList();
  void ArrangeButtons();
  void UpdateTabStops();

  TOwnedPtr<TStringList> FItems;
  std::vector<TRadioButton*> FButtons;  // children of the group, owned by it
  int FItemIndex = -1;
  int FColumns = 1;
  bool FUpdating = false;
};

class TRadioGroup : public TCustomRadioGroup {
  RTL_CLASS(TRadioGroup, TCustomRadioGroup)
 public:
  explicit TRadioGroup(TComponent* AOwner) : TCustomRadioGroup(AOwner) {}
  RTL_PUBLISH(Caption)
};
