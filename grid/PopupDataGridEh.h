#pragma once
// TPopupDataGridEh: the lookup grid (grid/DBLookupGridEh.h) as a drop-down
// list: a top-most tool window of its own that never takes the focus or the
// activation, with a size grip, whose choice follows the mouse pointer while
// no button is held. Its owner (a grid column's cell editor, a lookup combo
// box) keeps the focus, forwards its keys to KeyDown and KeyUp, and closes
// it when OnMouseCloseUp reports a release that should close it:
//
//   auto* list = new TPopupDataGridEh(owner);
//   list->OnMouseCloseUp = [](TObject*, bool Accept) { ... close, taking the choice when Accept ... };
//   list->OnUserKeyValueChange = [](TObject*) { ... show SelectedItem in the edit ... };
//   list->SetListSource(source); list->SetKeyField("id"); list->SetListField("name;phone");
//   list->SetKeyValue(current);
//   list->SetClientWidth(list->GetColumnsWidthToFit());
//   list->SetSizeGripResized(false);
//   ... place and show it under the edit ...
//
// OnUserKeyValueChange follows only the changes the user's keys and mouse
// made, never a KeyValue the owner set. ResetHighlightSubstr highlights the
// owner's filter text in the first column, case-insensitive.

#include "controls/SizeGrip.h"
#include "grid/DBLookupGridEh.h"

using TMouseCloseUpEventEh = std::function<void(TObject* Sender, bool Accept)>;

class TPopupDataGridEh : public TDBLookupGridEh {
  RTL_CLASS(TPopupDataGridEh, TDBLookupGridEh)
 public:
  explicit TPopupDataGridEh(TComponent* AOwner);
  ~TPopupDataGridEh() override;

  // The owner keeps the real focus.
  bool CanFocus() const override { return false; }
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  // Removes the highlight; a non-empty Text is highlighted in the first
  // column, case-insensitive, in pale yellow.
  void ResetHighlightSubstr(const String& Text);
  // Set by every resize; the owner clears it before showing the list and
  // reads it after closing to keep a size the user chose.
  RTL_PUBLIC_PROPERTY(bool, SizeGripResized, false, )
  // A mouse press in the grid began a choice.
  bool KeySelection() const { return FKeySelection; }
  // Moves the size grip to the corner on the requested side.
  void ChangeGripPosition(TSizeGripChangePosition Request);
  // The least size: two scroll bars wide, the border and one data row (and
  // the special row) high.
  bool CheckNewSize(int& NewWidth, int& NewHeight);
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  RTL_EVENT(TMouseCloseUpEventEh, OnMouseCloseUp)
  RTL_EVENT(TNotifyEvent, OnUserKeyValueChange)

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;
  void WndProc(TMessage& Message) override;
  void KeyValueChanged() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void WMSize(TMessage& Message) override;
  // With Ctl3D a raised one-pixel edge on every side (the grid's sunken
  // one is white on the right and at the bottom, unseen on a white list).
  void DrawBorder(TCanvas* WindowCanvas) override;

 private:
  bool FUserKeyValueChanged = false;
  bool FKeySelection = false;
};
