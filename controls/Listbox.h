#pragma once
// List boxes drawn on the base grid, so that they share its scrolling, its
// scroll-bar panels and its size grip:
//
//   TCustomListboxEh     a one-column grid whose rows are the items of a
//                        string list (or a virtual count), with images and
//                        item objects; ItemIndex -1 stands for no selection
//   TPopupListboxEh      the drop-down list of combo boxes: a top-level popup
//                        that never takes the focus, a 3-D border, a height
//                        of whole rows, hot tracking, incremental search
//   TMRUListboxEh        the drop-down of recent entries (it scrolls with the
//                        grid's own scroll bar)
//   TCustomListboxItemEh objects standing in Items()->Objects(i) that draw
//   TPopupListboxItemEh  and handle their item (with UseItemObjects)
//
//   auto* list = new TPopupListboxEh(edit);    // the edit: an IComboEditEh
//   list->Items()->Assign(values);
//   list->SetRowCount(8);
//   const TPoint p = AlignDropDownWindow(edit, list, taLeftJustify);
//   ShowPopupWindow(list, Bounds(p.X, p.Y, list->Width(), list->Height()));
//
// The popup list takes the keys while it shows (the focus stays in the edit):
// Enter asks its owner's CloseUp(true), Esc and a press outside CloseUp(false);
// a click on an item reaches the owner through OnMouseUp (IsMouseUpCloseListbox
// tells whether the item asked to close). Typed characters search: the first
// item, from the top, that starts with the typed text (any case); a pause of
// more than 2 s starts a new text (GetTickCount, which tests replace).

#include "controls/BaseGrid.h"
#include "controls/SizeGrip.h"
#include "platform/rtl/OwnedPtr.h"

#include <memory>

class TCustomListboxEh;
class TPopupWatchEh;
class TStringList;
class TStrings;
class TCustomImageList;

using TListGetImageIndexEventEh = std::function<void(TObject* Sender, int ItemIndex, int& ImageIndex)>;

// An item object: draws, names and handles its item when the list uses item
// objects.
class TCustomListboxItemEh : public TObject {
  RTL_CLASS(TCustomListboxItemEh, TObject)
 public:
  TCustomListboxItemEh() = default;
  virtual bool CanFocus(TCustomListboxEh* Sender, int ItemIndex) { return true; }
  virtual String GetDisplayText(TCustomListboxEh* Sender, int ItemIndex);
  virtual void DrawItem(TCustomListboxEh* Sender, int ItemIndex, const TRect& ARect, TGridDrawState State);
  virtual void MouseDown(TCustomListboxEh* Sender, int ItemIndex, TPoint InItemPos, TMouseButton Button,
                         TShiftState Shift) {}
  virtual void MouseMove(TCustomListboxEh* Sender, int ItemIndex, TPoint InItemPos, TShiftState Shift) {}
  virtual void MouseUp(TCustomListboxEh* Sender, int ItemIndex, TPoint InItemPos, TMouseButton Button,
                       TShiftState Shift) {}
  virtual void KeyPress(TCustomListboxEh* Sender, int ItemIndex, QChar& Key, TShiftState Shift, bool& IsCloseListbox) {}
  virtual bool IsDataItem() { return true; }
  virtual void Execute(TCustomListboxEh* Sender, int ItemIndex, TPoint InItemPos, TShiftState Shift) {}
};

class TPopupListboxItemEh : public TCustomListboxItemEh {
  RTL_CLASS(TPopupListboxItemEh, TCustomListboxItemEh)
 public:
  TPopupListboxItemEh() = default;
  using TCustomListboxItemEh::MouseUp;
  // Decides through CloseOnExecute whether the release closes the list.
  virtual void MouseUp(TCustomListboxEh* Sender, int ItemIndex, TPoint InItemPos, TMouseButton Button,
                       TShiftState Shift, bool& IsCloseListbox);
  virtual bool CloseOnExecute(TCustomListboxEh* Sender, int ItemIndex) { return true; }
};

class TCustomListboxEh : public TCustomGridEh {
  RTL_CLASS(TCustomListboxEh, TCustomGridEh)
 public:
  explicit TCustomListboxEh(TComponent* AOwner);
  ~TCustomListboxEh() override;

  virtual TStrings* GetItems() const;
  virtual void SetItems(TStrings* Value);
  TStrings* Items() const { return GetItems(); }
  int Count() const;
  // Only for a virtual list (else "Can't assign Count when list is not virtual").
  void SetCount(int Value);
  RTL_PUBLIC_PROPERTY(bool, VirtualItems, false, UpdateRowCount())
  // The height of an item (0: not set); it is the grid's row height.
  RTL_PUBLIC_PROPERTY(int, ItemHeight, 0, SetDefaultRowHeight(FItemHeight); UpdateRowCount())
  // The current row while an item is selected, else -1; a negative value
  // deselects (the current row stays).
  int ItemIndex() const { return FRowSeleced ? Row() : -1; }
  void SetItemIndex(int Value);
  int TopIndex() const { return TopRow(); }
  void SetTopIndex(int Value) { SetTopRow(Value); }
  TCustomImageList* ImageList() const { return FImageList; }
  void SetImageList(TCustomImageList* Value) { FImageList = Value; }
  RTL_PUBLIC_PROPERTY(bool, Sorted, false, )
  RTL_PUBLIC_PROPERTY(bool, UseItemObjects, false, Invalidate())
  RTL_EVENT(TListGetImageIndexEventEh, OnGetImageIndex)

  // The row under Pos (-1 outside the rows).
  int ItemAtPos(TPoint Pos, bool Existing = false);
  TRect ItemRect(int Index) { return CellRect(0, Index); }
  void InvalidateIndex(int Index);
  // An item for a point that may lie outside: above gives the top item, at
  // or below the client area the item at its last line.
  int StrictIndexToClient(int X, int Y);
  // The item object that takes part for Index (nullptr: none).
  TCustomListboxItemEh* ItemObject(int Index) const;
  virtual String GetDisplayText(int Index);
  virtual void GetData(int Index, String& Data);
  virtual void DrawItem(int Index, const TRect& ARect, TGridDrawState State);
  virtual void DefaultDrawItem(int Index, const TRect& ARect, TGridDrawState State);
  virtual int GetTextHeight();

 protected:
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState State) override;
  void FocusCell(int ACol, int ARow, bool MoveAnchor) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Resize() override;
  void ItemsChanged();
  void UpdateRowCount();
  bool RowSelected() const { return FRowSeleced; }
  void SetRowSelected(bool Value) { FRowSeleced = Value; }
  int VirtualRowCount() const { return FVirtualRowCount; }

 private:
  TOwnedPtr<TStringList> FItems;
  int FVirtualRowCount = 0;
  bool FRowSeleced = false;
  TCustomImageList* FImageList = nullptr;
};

class TPopupListboxEh : public TCustomListboxEh {
  RTL_CLASS(TPopupListboxEh, TCustomListboxEh)
 public:
  explicit TPopupListboxEh(TComponent* AOwner);
  ~TPopupListboxEh() override;

  TStrings* GetItems() const override;
  void SetItems(TStrings* Value) override;
  // External items that replace the own ones (not owned); the owner sets Count.
  RTL_PUBLIC_PROPERTY(TStrings*, ExtItems, nullptr, SetVirtualItems(FExtItems != nullptr))
  void GetData(int Index, String& Data) override;
  // The object stored with an external item.
  virtual void SelfOnGetDataObject(TObject* Control, int Index, TObject*& DataObject);
  bool CanFocus() const override { return false; }
  // Whole rows: the height snaps to the border and a number of items.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  int RowCount() const { return FRowCount; }
  void SetRowCount(int Value);
  int BorderWidth() const { return FBorderWidth; }
  // The window's height less its client height.
  int GetBorderSize();
  bool IsMouseUpCloseListbox() const { return FIsMouseUpCloseListbox; }
  RTL_PUBLIC_PROPERTY(bool, SizeGripResized, false, )
  const String& SearchText() const { return FSearchText; }
  int MouseIndex() const { return FMouseIndex; }
  // Moves the size grip to the corner on the requested side.
  void ChangeGripPosition(TSizeGripChangePosition Request);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Resize() override;
  void CMMouseEnter(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;
  void CMCtl3DChanged(TMessage& Message) override;
  void WMNCCalcSize(TMessage& Message) override;
  void WMNCPaint(TMessage& Message) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  virtual void DrawBorder(TCanvas* Canvas);
  void UpdateBorderWidth();

 private:
  void CloseUp(bool Accept);
  int FBorderWidth = 0;
  TPoint FMousePos{-1, -1};
  int FRowCount = 0;
  String FSearchText;
  LongWord FSearchTickCount = 0;
  int FMouseIndex = -1;
  bool FIsMouseUpCloseListbox = false;
  TOwnedPtr<TPopupWatchEh> FWatch;
};

class TMRUListboxEh : public TPopupListboxEh {
  RTL_CLASS(TMRUListboxEh, TPopupListboxEh)
 public:
  explicit TMRUListboxEh(TComponent* AOwner) : TPopupListboxEh(AOwner) {}
};
