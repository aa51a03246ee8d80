/*
 * Draws a string list, or a bare count of virtual rows, as a one-column grid, and builds the
 * drop-down list of combo boxes on top of it. Item changes run through ItemsChanged to
 * UpdateRowCount, which sizes the grid; painting runs from DrawCell through DrawItem to an item
 * object or DefaultDrawItem. The grid keeps a current row even when nothing is chosen, so the flag
 * FRowSeleced tells whether that row counts as selected. The popup adds external items, whole-row
 * heights, hot tracking and typed search, and hands requests to close to its owner.
 */
#include "controls/Listbox.h"

#include "controls/ButtonFaces.h"
#include "controls/ComboEdit.h"
#include "controls/ControlsConsts.h"
#include "controls/PopupWatch.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Lists.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/WinApi.h"

#include <QWidget>

#include <algorithm>

// ---- item objects -----------------------------------------------------------------

String TCustomListboxItemEh::GetDisplayText(TCustomListboxEh* Sender, int ItemIndex) {
  String s;
  // Asks the list for the raw data, because the list's GetDisplayText would call back into this
  // object without end.
  Sender->GetData(ItemIndex, s);
  return s;
}

void TCustomListboxItemEh::DrawItem(TCustomListboxEh* Sender, int ItemIndex, const TRect& ARect, TGridDrawState State) {
  Sender->DefaultDrawItem(ItemIndex, ARect, State);
}

void TPopupListboxItemEh::MouseUp(TCustomListboxEh* Sender, int ItemIndex, TPoint, TMouseButton, TShiftState,
                                  bool& IsCloseListbox) {
  IsCloseListbox = CloseOnExecute(Sender, ItemIndex);
}

// ---- TCustomListboxEh -------------------------------------------------------------

TCustomListboxEh::TCustomListboxEh(TComponent* AOwner)
    : TCustomGridEh(AOwner), FItems(std::make_unique<TStringList>()) {
  FItems->OnChange = [this](TObject*) { ItemsChanged(); };
  SetOptions(TGridOptionsEh{goDrawFocusSelectedEh});
  SetFixedColCount(0);
  SetFixedRowCount(0);
  SetColCount(1);
  SetRowCount(1);
  HorzScrollBar()->SetVisibleMode(sbNeverShowEh);
  SetSizeGripAlwaysShow(true);
}

// Members are destroyed after this body, so the handler is cut first and no change notice can
// reach a half-destroyed list.
TCustomListboxEh::~TCustomListboxEh() { FItems->OnChange = nullptr; }

TStrings* TCustomListboxEh::GetItems() const { return FItems.get(); }

void TCustomListboxEh::SetItems(TStrings* Value) { FItems->Assign(Value); }

int TCustomListboxEh::Count() const { return FVirtualItems ? FVirtualRowCount : GetItems()->Count(); }

void TCustomListboxEh::SetCount(int Value) {
  if (!FVirtualItems) RaiseMsg<Exception>(SListboxCountNotVirtual);
  FVirtualRowCount = Value;
  UpdateRowCount();
}

void TCustomListboxEh::SetItemIndex(int Value) {
  if (Value < 0) {
    if (FRowSeleced) InvalidateIndex(Row());
    FRowSeleced = false;
    return;
  }
  FocusCell(0, Value, true);
}

void TCustomListboxEh::FocusCell(int ACol, int ARow, bool MoveAnchor) {
  TCustomGridEh::FocusCell(ACol, ARow, MoveAnchor);
  // Choosing the row that is already current changes only the flag, so the row is repainted here
  // to show its highlight.
  if (!FRowSeleced) InvalidateIndex(Row());
  FRowSeleced = true;
}

int TCustomListboxEh::ItemAtPos(TPoint Pos, bool) { return MouseCoord(Pos.X, Pos.Y).Y; }

void TCustomListboxEh::InvalidateIndex(int Index) {
  if (Index >= 0 && Index < RowCount()) InvalidateCell(0, Index);
}

int TCustomListboxEh::StrictIndexToClient(int X, int Y) {
  if (X < 0 || X >= ClientWidth()) X = 0;
  if (Y < 0) return TopIndex();
  if (Y >= ClientHeight()) return ItemAtPos(TPoint(X, ClientHeight() - 1));
  return ItemAtPos(TPoint(X, Y));
}

// Returns nullptr for an index out of range, so the mouse and key handlers pass on results of
// ItemAtPos or ItemIndex unchecked, -1 included.
TCustomListboxItemEh* TCustomListboxEh::ItemObject(int Index) const {
  // Item objects are typed references: anything else stored there (a
  // number, another object) does not take part.
  if (!FUseItemObjects || Index < 0 || Index >= GetItems()->Count()) return nullptr;
  return dynamic_cast<TCustomListboxItemEh*>(GetItems()->Objects(Index));
}

void TCustomListboxEh::GetData(int Index, String& Data) {
  TStrings* items = GetItems();
  Data = Index >= 0 && Index < items->Count() ? items->Strings(Index) : String();
}

String TCustomListboxEh::GetDisplayText(int Index) {
  if (TCustomListboxItemEh* item = ItemObject(Index)) return item->GetDisplayText(this, Index);
  String s;
  GetData(Index, s);
  return s;
}

int TCustomListboxEh::GetTextHeight() {
  Canvas()->Font()->Assign(Font());
  const TEXTMETRIC tm = Canvas()->TextMetrics();
  return tm.tmHeight + tm.tmExternalLeading + tm.tmInternalLeading;
}

void TCustomListboxEh::DrawCell(int, int ARow, const TRect& ARect, TGridDrawState State) {
  if (Count() == 0) {
    Canvas()->FillRect(ARect);
    return;
  }
  // The current row may arrive marked as selected although no item is chosen; the mark is removed
  // before any item is drawn.
  if (!FRowSeleced) State.Exclude(gdSelected);
  DrawItem(ARow, ARect, State);
}

void TCustomListboxEh::DrawItem(int Index, const TRect& ARect, TGridDrawState State) {
  if (TCustomListboxItemEh* item = ItemObject(Index))
    item->DrawItem(this, Index, ARect, State);
  else
    DefaultDrawItem(Index, ARect, State);
}

void TCustomListboxEh::DefaultDrawItem(int Index, const TRect& ARect, TGridDrawState State) {
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  const bool selected = FImageList ? State.Contains(gdSelected) : (Index == ItemIndex() || State.Contains(gdSelected));
  c->Brush()->SetColor(selected ? clHighlight : Color());
  c->Font()->SetColor(selected ? clHighlightText : Font()->Color());
  if (!FImageList) {
    c->FillRect(ARect);
    c->TextRect(ARect, ARect.Left + 2, ARect.Top, GetDisplayText(Index));
    return;
  }
  const bool rtl = UseRightToLeftAlignment();
  // The image cell is the image width plus 4. With images 16 wide and a row from 0 to 200 it
  // covers 0 to 20 and the text starts at 21; right to left it covers 180 to 200, and a text 50
  // wide starts at 200 - 20 - 50 - 2 = 128.
  const int imgW = FImageList->Width() + 4;
  TRect img = ARect, text = ARect;
  if (rtl) {
    img.Left = ARect.Right - imgW;
    text.Right = img.Left;
  } else {
    img.Right = ARect.Left + imgW;
    text.Left = img.Right;
  }
  int imageIndex = Index;
  // The handler receives the list's owner as Sender, not the list, and may replace the default,
  // which is the item's own index.
  if (OnGetImageIndex) OnGetImageIndex(Owner(), Index, imageIndex);
  c->FillRect(img);
  DrawImage(c, img, FImageList, imageIndex, selected);
  if (Index < Count()) {
    const String s = GetDisplayText(Index);
    const int x = rtl ? ARect.Right - imgW - c->TextWidth(s) - 2 : ARect.Left + FImageList->Width() + 5;
    c->TextRect(text, x, ARect.Top, s);
  } else {
    c->FillRect(text);
  }
}

void TCustomListboxEh::KeyDown(Word& Key, TShiftState Shift) {
  // A list with nothing chosen yet (one just dropped down) takes the first
  // Down or Up on the top item shown rather than on the one past the row
  // that is current but not highlighted.
  if (!FRowSeleced && Count() > 0 && (Key == VK_DOWN || Key == VK_UP) &&
      (Shift * TShiftState{ssShift, ssCtrl, ssAlt}).Empty()) {
    Key = 0;
    FocusCell(0, std::clamp(TopIndex(), 0, Count() - 1), true);
    return;
  }
  TCustomGridEh::KeyDown(Key, Shift);
}

void TCustomListboxEh::KeyPress(QChar& Key) {
  if (TCustomListboxItemEh* item = ItemObject(ItemIndex())) {
    bool close = false;
    item->KeyPress(this, ItemIndex(), Key, KeyboardStateToShiftState(), close);
  }
  TCustomGridEh::KeyPress(Key);
}

void TCustomListboxEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomGridEh::MouseDown(Button, Shift, X, Y);
  const int i = ItemAtPos(TPoint(X, Y));
  if (TCustomListboxItemEh* item = ItemObject(i)) item->MouseDown(this, i, TPoint(X, Y), Button, Shift);
}

void TCustomListboxEh::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomGridEh::MouseMove(Shift, X, Y);
  const int i = ItemAtPos(TPoint(X, Y));
  if (TCustomListboxItemEh* item = ItemObject(i)) item->MouseMove(this, i, TPoint(X, Y), Shift);
}

void TCustomListboxEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A release may come after the mouse was dragged out of the window; an item at the edge then
  // takes it. The item object is told before the grid, the reverse of MouseDown.
  const int i = StrictIndexToClient(X, Y);
  if (TCustomListboxItemEh* item = ItemObject(i)) item->MouseUp(this, i, TPoint(X, Y), Button, Shift);
  TCustomGridEh::MouseUp(Button, Shift, X, Y);
}

void TCustomListboxEh::Resize() {
  TCustomGridEh::Resize();
  SetColWidths(0, HandleAllocated() ? GridClientWidth() : Width() - 1);
}

void TCustomListboxEh::ItemsChanged() {
  if (FVirtualItems) return;
  UpdateRowCount();
  Invalidate();
}

void TCustomListboxEh::UpdateRowCount() {
  // The calls name the grid's own methods: in TPopupListboxEh the same names mean the rows its
  // window shows, not the number of items.
  TCustomGridEh::SetRowCount(std::max(1, FVirtualItems ? FVirtualRowCount : GetItems()->Count()));
  for (int i = 0; i < TCustomGridEh::RowCount(); ++i) SetRowHeights(i, DefaultRowHeight());
  if (Row() >= TCustomGridEh::RowCount()) FRowSeleced = false;
}

// ---- TPopupListboxEh --------------------------------------------------------------

TPopupListboxEh::TPopupListboxEh(TComponent* AOwner)
    : TCustomListboxEh(AOwner), FWatch(std::make_unique<TPopupWatchEh>()) {
  SetVisible(false);
  SetBorderStyle(bsNone);
  UpdateBorderWidth();
  FWatch->OnOutside = [this](bool) { CloseUp(false); };
}

TPopupListboxEh::~TPopupListboxEh() { FWatch->Attach(nullptr); }

void TPopupListboxEh::CloseUp(bool Accept) { CloseUpThroughOwnerEh(this, Accept); }

// External items win over the own list. Setting them turns on VirtualItems, so Count() then
// returns what the owner passed to SetCount, and a row past the end of the external list reads as
// empty text.
TStrings* TPopupListboxEh::GetItems() const { return FExtItems ? FExtItems : TCustomListboxEh::GetItems(); }

void TPopupListboxEh::SetItems(TStrings* Value) {
  // With external items the assignment overwrites the caller's list, and the row count does not
  // follow: it is the own list that is wired to ItemsChanged.
  if (FExtItems)
    FExtItems->Assign(Value);
  else
    TCustomListboxEh::SetItems(Value);
}

void TPopupListboxEh::GetData(int Index, String& Data) {
  TStrings* items = GetItems();
  Data = Index >= 0 && Index < items->Count() ? items->Strings(Index) : String();
}

void TPopupListboxEh::SelfOnGetDataObject(TObject*, int Index, TObject*& DataObject) {
  // DataObject is left untouched when nothing is found, so the caller must initialise it.
  if (FExtItems && Index >= 0 && Index < FExtItems->Count()) DataObject = FExtItems->Objects(Index);
}

void TPopupListboxEh::UpdateBorderWidth() { FBorderWidth = Ctl3D() ? 2 : 0; }

void TPopupListboxEh::CMCtl3DChanged(TMessage& Message) {
  TCustomListboxEh::CMCtl3DChanged(Message);
  // The width comes first because the recreated window uses it in WMNCCalcSize; the window is
  // rebuilt since CreateParams depends on Ctl3D().
  UpdateBorderWidth();
  if (HandleAllocated()) RecreateWnd();
}

void TPopupListboxEh::CreateParams(TCreateParams& Params) {
  TCustomListboxEh::CreateParams(Params);
  PopupCreateParamsEh(Params, Ctl3D());
  Params.Style |= WS_CLIPCHILDREN;
}

void TPopupListboxEh::CreateWnd() {
  TCustomListboxEh::CreateWnd();
  // Runs again after RecreateWnd, so the watch follows the new handle.
  FWatch->Attach(Handle());
}

int TPopupListboxEh::GetBorderSize() {
  if (HandleAllocated()) return Height() - ClientHeight();
  // Estimate for a window not yet created: 2 * 2 + 0 = 4 with the 3-D border, 0 + 2 = 2 without
  // it.
  return 2 * FBorderWidth + (Ctl3D() ? 0 : 2);
}

void TPopupListboxEh::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  const int item = ItemHeight() > 0 ? ItemHeight() : GetTextHeight();
  const int border = GetBorderSize();
  // A requested height of 90 with rows of 16 and a border of 4 gives 86 / 16 = 5 rows, and the
  // height becomes 4 + 5 * 16 = 84. At least one row is kept, and the inner max prevents a
  // division by zero.
  FRowCount = std::max(1, (AHeight - border) / std::max(1, item));
  AHeight = border + FRowCount * item;
  if (!ComponentState().Contains(csReading) && !ComponentState().Contains(csDestroying)) {
    AWidth = std::max(AWidth, GetSystemMetrics(SM_CXVSCROLL));
    AHeight = std::max(AHeight, GetSystemMetrics(SM_CYVSCROLL));
  }
  TCustomListboxEh::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TPopupListboxEh::SetRowCount(int Value) {
  // SetBounds divides this back into rows: 8 rows of 16 and a border of 4 ask for 132, and (132 -
  // 4) / 16 is 8 again.
  SetBounds(Left(), Top(), Width(), std::max(Value, 1) * ItemHeight() + GetBorderSize());
}

void TPopupListboxEh::Resize() {
  TCustomListboxEh::Resize();
  FSizeGripResized = true;
  if (UseRightToLeftAlignment()) Invalidate();
}

void TPopupListboxEh::WMNCCalcSize(TMessage& Message) {
  TCustomListboxEh::WMNCCalcSize(Message);
  // Takes the border off each side of the client rectangle; DrawBorder paints in the strip this
  // frees.
  if (auto* r = reinterpret_cast<TRect*>(Message.LParam)) r->Inflate(-FBorderWidth, -FBorderWidth);
}

void TPopupListboxEh::WMNCPaint(TMessage& Message) {
  TCustomListboxEh::WMNCPaint(Message);
  if (auto* dc = reinterpret_cast<TCanvas*>(Message.LParam); dc && Ctl3D()) DrawBorder(dc);
}

void TPopupListboxEh::DrawBorder(TCanvas* Canvas) { DrawPopupBorderEh(Canvas, Rect(0, 0, Width(), Height())); }

void TPopupListboxEh::ChangeGripPosition(TSizeGripChangePosition Request) {
  SetSizeGripPostion(ChangedGripPositionEh(SizeGripPostion(), Request));
}

void TPopupListboxEh::Dispatch(TMessage& Message) {
  if (Message.Msg == CMSetSizeGripChangePosition) {
    ChangeGripPosition(TSizeGripChangePosition(Message.WParam & 0xFF));
    return;
  }
  TCustomListboxEh::Dispatch(Message);
}

void TPopupListboxEh::KeyDown(Word& Key, TShiftState Shift) {
  if (!CloseUpKeyEh(this, Key)) TCustomListboxEh::KeyDown(Key, Shift);
}

void TPopupListboxEh::KeyPress(QChar& Key) {
  TCustomListboxEh::KeyPress(Key);
  const ushort code = Key.unicode();
  if (code == 8 || code == 27) {
    FSearchText.clear();
    return;
  }
  // A Ctrl chord is a command, not a letter to look for.
  if (code < 32 || KeyboardStateToShiftState().Contains(ssCtrl)) return;
  const LongWord now = GetTickCount();
  // Unsigned subtraction survives the wrap of the tick counter: from 0xFFFFFF00 to 0x100 it gives
  // 0x200, which is 512 ms.
  if (int32_t(now - FSearchTickCount) > 2000) FSearchText.clear();
  FSearchTickCount = now;
  if (FSearchText.size() < 32) FSearchText += Key;
  for (int i = 0; i < Count(); ++i) {
    String s;
    GetData(i, s);
    if (s.startsWith(FSearchText, Qt::CaseInsensitive)) {
      SetItemIndex(i);
      break;
    }
  }
  // The key is used up even if no item matched; the selection then stays where it was.
  Key = QChar();
}

void TPopupListboxEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FIsMouseUpCloseListbox = true;
  TCustomListboxEh::MouseDown(Button, Shift, X, Y);
}

void TPopupListboxEh::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomListboxEh::MouseMove(Shift, X, Y);
  int index = ItemAtPos(TPoint(X, Y));
  if (index < 0) index = StrictIndexToClient(X, Y);
  // A move can be reported without the pointer having moved, for example when the list appears
  // under it; ignoring it keeps a selection made by keyboard.
  if (TPoint(X, Y) != FMousePos) {
    if (index >= 0 && index < Count()) SetItemIndex(index);
    const bool held = Shift.Contains(ssLeft) || Shift.Contains(ssRight) || Shift.Contains(ssMiddle);
    if (!held && index != FMouseIndex) {
      if (FMouseIndex < Count()) InvalidateIndex(FMouseIndex);
      InvalidateIndex(index);
      FMouseIndex = index;
    }
  }
  FMousePos = TPoint(X, Y);
}

void TPopupListboxEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FIsMouseUpCloseListbox = true;
  const int index = ItemAtPos(TPoint(X, Y));
  if (auto* item = dynamic_cast<TPopupListboxItemEh*>(ItemObject(index))) {
    // The flag must be final before OnMouseUp, where the owner can read it. This path skips the
    // inherited MouseUp, so it cancels the mouse mode and raises the event itself.
    item->MouseUp(this, index, TPoint(X, Y), Button, Shift, FIsMouseUpCloseListbox);
    CancelMode();
    if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
    return;
  }
  TCustomListboxEh::MouseUp(Button, Shift, X, Y);
}

void TPopupListboxEh::CMMouseEnter(TMessage& Message) {
  TCustomListboxEh::CMMouseEnter(Message);
  InvalidateIndex(ItemIndex());
}

void TPopupListboxEh::CMMouseLeave(TMessage& Message) {
  TCustomListboxEh::CMMouseLeave(Message);
  InvalidateIndex(ItemIndex());
}

bool TPopupListboxEh::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  if (TCustomListboxEh::DoMouseWheelDown(Shift, MousePos)) return true;
  // The list moves by one row when the grid did not use the wheel, and true is returned either way
  // so that the wheel stops here.
  SafeSetTopRow(TopIndex() + 1);
  return true;
}

bool TPopupListboxEh::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (TCustomListboxEh::DoMouseWheelUp(Shift, MousePos)) return true;
  SafeSetTopRow(std::max(0, TopIndex() - 1));
  return true;
}

RTL_CLASS_IMPL(TCustomListboxItemEh)
RTL_CLASS_IMPL(TPopupListboxItemEh)
RTL_CLASS_IMPL(TCustomListboxEh)
RTL_CLASS_IMPL(TPopupListboxEh)
RTL_CLASS_IMPL(TMRUListboxEh)
