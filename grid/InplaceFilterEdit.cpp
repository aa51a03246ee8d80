// The filter row's editor and the shared items of its drop-down list.
#include "grid/InplaceFilterEdit.h"

#include "controls/ButtonFaces.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhCenter.h"
#include "grid/DBGridEhStyle.h"
#include "grid/GridConsts.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/WinApi.h"

#include <QWidget>

#include <algorithm>
#include <utility>

// Edits a column's filter in the filter row and supplies the command and value items of its
// drop-down list. The item objects are shared by the lists and hold no column: they reach it
// through the list's owner, the editor, and from there the column's filter and the grid. Ticks
// live in the filter's ListValuesCheckingState, indexed like the list's items, and a change there
// is turned into the filter by UpdateFilterFromValuesCheckingState. While that runs, the filter's
// InFilterListBox flag is set and the editor ignores CloseUp, so the list stays open for more
// ticks.
TPopupListboxItemEhSort* PopupListboxItemEhSortAsc = nullptr;
TPopupListboxItemEhSort* PopupListboxItemEhSortDes = nullptr;
TPopupListboxItemEhLine* PopupListboxItemEhLine = nullptr;
TPopupListboxItemEhSpec* PopupListboxItemEhClearFilter = nullptr;
TPopupListboxItemEhSpec* PopupListboxItemEhAll = nullptr;
TPopupListboxItemEhSpec* PopupListboxItemEhEmpties = nullptr;
TPopupListboxItemEhSpec* PopupListboxItemEhNotEmties = nullptr;
TPopupListboxItemEhSpec* PopupListboxItemEhDialog = nullptr;
TPopupListboxItemEhSpec* PopupListboxItemEhApplyFilter = nullptr;
TPopupListboxItemEhData* PopupListboxItemEhData = nullptr;
TStartDBGridEhColumnFilterDialogProc StartDBGridEhColumnFilterDialogProc;

// PopupListboxItemEhData is both the guard and the last item created, so when it is set the others
// exist too. A new item has to be created before it. Repeated calls do nothing.
void CreateFilterPopupListboxItems() {
  // Shared by every list of the program and alive until it ends.
  if (PopupListboxItemEhData) return;
  PopupListboxItemEhSortAsc = new TPopupListboxItemEhSort(smUpEh);
  PopupListboxItemEhSortDes = new TPopupListboxItemEhSort(smDownEh);
  PopupListboxItemEhLine = new TPopupListboxItemEhLine();
  PopupListboxItemEhClearFilter = new TPopupListboxItemEhSpec(ptFilterSpecItemClearFilter);
  PopupListboxItemEhAll = new TPopupListboxItemEhSpec(ptFilterSpecItemAll);
  PopupListboxItemEhEmpties = new TPopupListboxItemEhSpec(ptFilterSpecItemEmpties);
  PopupListboxItemEhNotEmties = new TPopupListboxItemEhSpec(ptFilterSpecItemNotEmties);
  PopupListboxItemEhDialog = new TPopupListboxItemEhSpec(ptFilterSpecItemDialog);
  PopupListboxItemEhApplyFilter = new TPopupListboxItemEhSpec(ptFilterApply);
  PopupListboxItemEhData = new TPopupListboxItemEhData();
}

namespace {

// The column's filter of the list's editor, or nullptr.
TSTColumnFilterEh* ColumnFilter(TDBGridFilterPopupListboxItemEh* Item, TCustomListboxEh* Sender) {
  TColumnEh* column = Item->GetColumn(Sender);
  return column ? column->STFilter() : nullptr;
}

// A null column gives a null grid, so callers can chain this with GetColumn and test the result
// once.
TCustomDBGridEh* ColumnGrid(TColumnEh* Column) { return Column ? Column->DBGrid() : nullptr; }

// The box at the left of a command item (at the right in a right-to-left
// list), and the text beside it.
void SplitItemRect(TCustomListboxEh* Sender, const TRect& ARect, int BoxWidth, TRect& Box, TRect& Text) {
  Box = ARect;
  Text = ARect;
  // With ARect from 0 to 100 and a BoxWidth of 15, the box is 0 to 15 and the text 15 to 100;
  // right to left, the box is 85 to 100 and the text 0 to 85.
  if (Sender->UseRightToLeftAlignment()) {
    Box.Left = ARect.Right - BoxWidth;
    Text.Right = Box.Left;
  } else {
    Box.Right = ARect.Left + BoxWidth;
    Text.Left = Box.Right;
  }
}

void DrawCommandItem(TCustomListboxEh* Sender, int ItemIndex, const TRect& ARect, TGridDrawState State, TRect& Box) {
  TRect text;
  // The 2 extra pixels make the text of a command start at the same x as the text of a value item,
  // which leaves the same gap after its check box.
  SplitItemRect(Sender, ARect, DefaultCheckBoxWidth() + 2, Box, text);
  TCanvas* C = Sender->Canvas();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Sender->Color());
  // The box is filled here because DefaultDrawItem gets just the text part. It keeps the list's
  // own colour even when the item is selected, and goes back to the caller, which may draw a
  // marker in it.
  C->FillRect(Box);
  Sender->DefaultDrawItem(ItemIndex, text, State);
}

}  // namespace

// ---- the editor ----------------------------------------------------------------------------

TInplaceFilterEditEh::TInplaceFilterEditEh(TComponent* AOwner) : TDBComboBoxEh(AOwner) {
  SetHint(String::fromUtf8(SFilterEditKeysHint));
}

// Null when the owner is not a grid; the focus handlers test for that.
TCustomDBGridEh* TInplaceFilterEditEh::GetGrid() const { return dynamic_cast<TCustomDBGridEh*>(Owner()); }

void TInplaceFilterEditEh::SetKeyDisplayText(const Variant& AValue, const String& AText) {
  SetValue(AValue);
  // The text goes in after the value, so that AText has the last word over a text SetValue may
  // have put there.
  SetText(AText);
}

// Steps to the next value item, passing over commands and separator lines, and returns Index
// unchanged when there is none. With commands at 0 to 3 and values at 4 and 5, -1 leads to 4, 4 to
// 5, and 5 stays 5.
int TInplaceFilterEditEh::NextIndexFor(int Index) {
  TStrings* items = Items();
  for (int i = Index + 1; i < items->Count(); ++i)
    if (dynamic_cast<TPopupListboxItemEhData*>(items->Objects(i))) return i;
  return Index;
}

int TInplaceFilterEditEh::PrevIndexFor(int Index) {
  TStrings* items = Items();
  int result = Index;
  // With no current item (-1) the search starts behind the last one, so stepping back from nothing
  // selects the last value. The original -1 stays in result in case no value is found.
  if (Index < 0) Index = items->Count();
  for (int i = Index - 1; i >= 0; --i)
    if (dynamic_cast<TPopupListboxItemEhData*>(items->Objects(i))) {
      result = i;
      break;
    }
  return result >= items->Count() ? -1 : result;
}

void TInplaceFilterEditEh::SelectNextValue(bool IsPrior) {
  if (!EditCanModify()) return;
  // The list is brought up before the index is read, because the search below runs over Items().
  GetItemsList();
  const int old = ItemIndex();
  const int next = IsPrior ? PrevIndexFor(old) : NextIndexFor(old);
  // An unchanged index means there is no further value in that direction; the editor's text and
  // selection are then left alone.
  if (next == old) return;
  InternalSetItemIndex(next);
  SelectAll();
}

void TInplaceFilterEditEh::WMSetFocus(TMessage& Message) {
  FFocusLostToGrid = false;
  TDBComboBoxEh::WMSetFocus(Message);
  // The grid's current record looks focused only while the caret is not here.
  if (TCustomDBGridEh* grid = GetGrid()) grid->Invalidate();
}

void TInplaceFilterEditEh::WMKillFocus(TMessage& Message) {
  TCustomDBGridEh* grid = GetGrid();
  auto* next = reinterpret_cast<QWidget*>(Message.WParam);
  // WParam carries the widget that receives the focus, null when there is none. HandleAllocated is
  // asked first so that the comparison does not itself create the grid's window.
  FFocusLostToGrid = grid && next && grid->HandleAllocated() && next == grid->Handle();
  TDBComboBoxEh::WMKillFocus(Message);
  if (grid) grid->Invalidate();
}

// Reading the flag also clears it: one loss of focus to the grid is reported once, and a second
// call returns false.
bool TInplaceFilterEditEh::TakeFocusLostToGrid() { return std::exchange(FFocusLostToGrid, false); }

void TInplaceFilterEditEh::CloseUp(bool Accept) {
  // Applying a tick from the open list may ask the editor to close up. InFilterListBox is set for
  // that time, and dropping the request keeps the list open.
  if (FColumn && FColumn->STFilter()->InFilterListBox()) return;
  TDBComboBoxEh::CloseUp(Accept);
}

TColor TInplaceFilterEditEh::GetPopupListboxColor() const {
  // The list takes its colour from the control that holds the editor, and from the editor itself
  // when the holder is not a control. The font below follows the same rule.
  auto* holder = dynamic_cast<TControl*>(InplaceEditHolder());
  return holder ? holder->Color() : Color();
}

TFont* TInplaceFilterEditEh::SelfPopupListboxFont() const {
  auto* holder = dynamic_cast<TControl*>(InplaceEditHolder());
  return holder ? holder->Font() : Font();
}

bool TInplaceFilterEditEh::ShowPopupListbox() {
  TPopupListboxEh* list = GetPopupListbox();
  // Makes the list work through the item objects, on which the drawing, mouse and Execute methods
  // below depend.
  list->SetUseItemObjects(true);
  list->SetHint(Hint());
  // The open list holds the keyboard: Ctrl+Space there ticks the current
  // value through the editor's own key handling, as with the list's owner
  // focused.
  list->OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) {
    // Masking Shift leaves out mouse button states, so Ctrl+Space counts with a button held, while
    // Ctrl+Shift+Space and Ctrl+Alt+Space do not.
    if (Key != VK_SPACE || Shift * TShiftState{ssShift, ssCtrl, ssAlt} != TShiftState{ssCtrl}) return;
    // Zeroing the key marks it as handled, so the list does not act on the space as well.
    Key = 0;
    QChar space(' ');
    if (OnKeyPress) OnKeyPress(this, space);
  };
  return TDBComboBoxEh::ShowPopupListbox();
}

// ---- the items ------------------------------------------------------------------------------

TColumnEh* TDBGridFilterPopupListboxItemEh::GetColumn(TCustomListboxEh* Sender) {
  // The way from a shared item to its column: the list is owned by the editor, and the editor
  // knows the column. In a list owned by anything else the result is null, and the items' actions
  // then do nothing.
  auto* edit = Sender ? dynamic_cast<TInplaceFilterEditEh*>(Sender->Owner()) : nullptr;
  return edit ? edit->Column() : nullptr;
}

void TPopupListboxItemEhLine::DrawItem(TCustomListboxEh* Sender, int, const TRect& ARect, TGridDrawState) {
  TCanvas* C = Sender->Canvas();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Sender->Color());
  C->FillRect(ARect);
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetColor(RGB(192, 192, 192));
  const int y = (ARect.Top + ARect.Bottom) / 2;
  C->MoveTo(ARect.Left, y);
  C->LineTo(ARect.Right, y);
}

void TPopupListboxItemEhSort::Execute(TCustomListboxEh* Sender, int, TPoint, TShiftState) {
  TColumnEh* column = GetColumn(Sender);
  TCustomDBGridEh* grid = ColumnGrid(column);
  if (!column || !grid) return;
  TColumnTitleEh* title = column->Title();
  title->SetSortMarker(FSortState);
  // The rows follow the column chosen: it leads the sort, and the columns
  // marked before keep their markers, in their order, behind it.
  for (int index = title->SortIndex(); index > 1; --index) title->SetSortIndex(index - 1);
  grid->DoSortMarkingChanged();
}

void TPopupListboxItemEhSort::DrawItem(TCustomListboxEh* Sender, int ItemIndex, const TRect& ARect,
                                       TGridDrawState State) {
  TRect box;
  DrawCommandItem(Sender, ItemIndex, ARect, State, box);
  TCustomDBGridEh* grid = ColumnGrid(GetColumn(Sender));
  // Without a grid there is no style to draw the marker with, and the item shows its text alone.
  if (!grid) return;
  TDBGridEhStyle* style = grid->Style() ? grid->Style() : DBGridEhDefaultStyle();
  const TSortMarkerStyleEh smStyle = grid->GetSortMarkerStyle();
  const TSize size = style->GetSortMarkerSize(Sender->Canvas(), smStyle);
  // Centres the marker in the box: 8 pixels in a box of 18 leave 5 on either side.
  const TRect marker =
      Bounds(box.Left + (box.Width() - size.cx) / 2, box.Top + (box.Height() - size.cy) / 2, size.cx, size.cy);
  style->DrawSortMarker(Sender->Canvas(), smStyle, grid, FSortState, false, marker);
}

void TPopupListboxItemEhSpec::Execute(TCustomListboxEh* Sender, int, TPoint, TShiftState) {
  TColumnEh* column = GetColumn(Sender);
  TCustomDBGridEh* grid = ColumnGrid(column);
  if (!column || !grid) return;
  TSTColumnFilterEh* filter = column->STFilter();
  switch (FType) {
    case ptFilterSpecItemClearFilter: grid->ClearFilter(); break;
    case ptFilterSpecItemAll: filter->SetExpressionStr(String()); break;
    case ptFilterSpecItemEmpties: filter->SetExpressionStr(QStringLiteral("=Null")); break;
    case ptFilterSpecItemNotEmties: filter->SetExpressionStr(QStringLiteral("<>Null")); break;
    case ptFilterSpecItemDialog: {
      // The text being typed is the dialog's starting point.
      if (grid->FilterEditMode() && grid->FilterEditVisible()) grid->SetFilterValue(grid->FilterCol());
      // The dialog is a hook that may be unset. When it is missing or returns false, the filter is
      // neither applied nor shown anew.
      if (StartDBGridEhColumnFilterDialogProc && StartDBGridEhColumnFilterDialogProc(column)) {
        if (grid->STFilter()->InstantApply()) grid->SetDataFilter();
        grid->UpdateFilterEdit(true);
      }
      // The dialog branch has already applied its result if InstantApply asks for it, so it must
      // not run on into the common step below.
      return;
    }
    case ptFilterApply: grid->SetDataFilter(); break;
  }
  // Clearing the filter takes effect on the data at once. A new expression from the other commands
  // otherwise waits in the column's filter until it is applied, unless one of the two settings
  // asks for it now.
  if (FType == ptFilterSpecItemClearFilter || grid->Center()->FilterEditCloseUpApplyFilter() ||
      grid->STFilter()->InstantApply())
    grid->SetDataFilter();
}

void TPopupListboxItemEhSpec::DrawItem(TCustomListboxEh* Sender, int ItemIndex, const TRect& ARect,
                                       TGridDrawState State) {
  TRect box;
  DrawCommandItem(Sender, ItemIndex, ARect, State, box);
}

String TPopupListboxItemEhData::GetDisplayText(TCustomListboxEh* Sender, int ItemIndex) {
  String s;
  Sender->GetData(ItemIndex, s);
  // An empty value would be a blank line beside its check box, so it gets a label of its own.
  return s.isEmpty() ? String::fromUtf8(SFilterEmpties) : s;
}

void TPopupListboxItemEhData::MouseDown(TCustomListboxEh* Sender, int ItemIndex, TPoint, TMouseButton Button,
                                        TShiftState) {
  TSTColumnFilterEh* filter = ColumnFilter(this, Sender);
  if (Button != mbLeft || !filter) return;
  // A press starts a range of one item, with both ends on ItemIndex. Nothing is ticked yet:
  // MouseUp decides between a click and a drag.
  filter->SetPopupListboxDownIndex(ItemIndex);
  filter->SetPopupListboxDragHoverIndex(ItemIndex);
  Sender->InvalidateIndex(ItemIndex);
}

void TPopupListboxItemEhData::MouseMove(TCustomListboxEh* Sender, int ItemIndex, TPoint, TShiftState) {
  TSTColumnFilterEh* filter = ColumnFilter(this, Sender);
  // A down index below 0 means no press is under way. Moves within the same item are dropped too,
  // which saves repainting the list for each mouse message.
  if (!filter || filter->PopupListboxDownIndex() < 0 || ItemIndex == filter->PopupListboxDragHoverIndex()) return;
  Sender->InvalidateIndex(filter->PopupListboxDownIndex());
  filter->SetPopupListboxDragHoverIndex(ItemIndex);
  // The whole list is repainted because the highlighted range can shrink as well as grow, or jump
  // over several items.
  Sender->Invalidate();
}

void TPopupListboxItemEhData::MouseUp(TCustomListboxEh* Sender, int ItemIndex, TPoint, TMouseButton, TShiftState Shift,
                                      bool& IsCloseListbox) {
  // Set before the early returns, so a release on a value item keeps the list open whatever
  // happens below.
  IsCloseListbox = false;
  TSTColumnFilterEh* filter = ColumnFilter(this, Sender);
  if (!filter) return;
  // Ends the press on every path out of here, including the returns below. It runs last, so the
  // indexes are read into down and hover while they still hold the range.
  const auto released = ScopeExit([&] {
    filter->SetPopupListboxDownIndex(-1);
    Sender->InvalidateIndex(ItemIndex);
  });
  const int down = filter->PopupListboxDownIndex();
  const int hover = filter->PopupListboxDragHoverIndex();
  if (down < 0) return;
  std::vector<bool>& flags = filter->ListValuesCheckingState();
  if (ItemIndex == down) {
    // Makes Execute keep the other ticks, so a mouse click adds or removes one value instead of
    // starting a new choice.
    filter->SetEnterNotClearData(true);
    Execute(Sender, ItemIndex, TPoint(-1, -1), Shift);
    // Applying the filter may have changed the list, so the index is checked against the count
    // again.
    if (ItemIndex < Sender->Count()) Sender->SetItemIndex(ItemIndex);
  } else if (hover >= 0) {
    // A drag: the range takes the inverse of the value pressed first.
    if (flags.size() < size_t(Sender->Count())) flags.resize(size_t(Sender->Count()), false);
    // Pressing on unticked item 5 and releasing on item 8 ticks 5 to 8, whatever their state was;
    // starting on a ticked one unticks them all. Items in the range that are not values are
    // skipped.
    const bool value = down < int(flags.size()) ? !flags[size_t(down)] : true;
    for (int i = std::min(down, hover); i <= std::max(down, hover) && i < int(flags.size()); ++i)
      if (dynamic_cast<TPopupListboxItemEhData*>(Sender->ItemObject(i))) flags[size_t(i)] = value;
    {
      filter->SetInFilterListBox(true);
      // The inner block limits the flag to the update itself, and the guard resets it even if the
      // update throws.
      const auto left = ScopeExit([&] { filter->SetInFilterListBox(false); });
      filter->UpdateFilterFromValuesCheckingState(Sender->Items(), flags);
    }
    Sender->Invalidate();
  }
}

void TPopupListboxItemEhData::Execute(TCustomListboxEh* Sender, int ItemIndex, TPoint, TShiftState) {
  TSTColumnFilterEh* filter = ColumnFilter(this, Sender);
  if (!filter) return;
  filter->SetInFilterListBox(true);
  const auto done = ScopeExit([&] {
    filter->SetInFilterListBox(false);
    Sender->InvalidateIndex(ItemIndex);
  });
  std::vector<bool>& flags = filter->ListValuesCheckingState();
  // The flags may be fewer than the items; the missing ones are added as unticked.
  if (flags.size() < size_t(Sender->Count())) flags.resize(size_t(Sender->Count()), false);
  // Without EnterNotClearData the choice starts afresh: with ticks on items 0 and 1, executing 1
  // clears both and then ticks 1. With it, 1 is toggled off and 0 stays ticked.
  if (!filter->EnterNotClearData()) std::fill(flags.begin(), flags.end(), false);
  if (ItemIndex >= 0 && ItemIndex < int(flags.size())) flags[size_t(ItemIndex)] = !flags[size_t(ItemIndex)];
  filter->UpdateFilterFromValuesCheckingState(Sender->Items(), flags);
}

void TPopupListboxItemEhData::DrawItem(TCustomListboxEh* Sender, int ItemIndex, const TRect& ARect,
                                       TGridDrawState State) {
  TSTColumnFilterEh* filter = ColumnFilter(this, Sender);
  auto* popup = dynamic_cast<TPopupListboxEh*>(Sender);
  // The hot look is held back while a widget has grabbed the mouse, as during a press.
  const bool hot = popup && popup->MouseIndex() == ItemIndex && !QWidget::mouseGrabber();
  bool dragged = false;
  bool checked = false;
  if (filter) {
    const int down = filter->PopupListboxDownIndex();
    const int hover = filter->PopupListboxDragHoverIndex();
    // The test of down is needed because the hover index keeps its old value after a release;
    // without it the last range would stay highlighted.
    dragged = down >= 0 && ItemIndex >= std::min(down, hover) && ItemIndex <= std::max(down, hover);
    const std::vector<bool>& flags = filter->ListValuesCheckingState();
    // The flags can be shorter than the list until the first tick, so an item beyond their end is
    // drawn unticked.
    checked = ItemIndex >= 0 && ItemIndex < int(flags.size()) && flags[size_t(ItemIndex)];
  }
  TRect box, text;
  SplitItemRect(Sender, ARect, DefaultCheckBoxWidth(), box, text);
  // The text is moved 2 pixels away from the box on the side where the box stands. The strip
  // between them is covered by the fill of the whole item below.
  if (Sender->UseRightToLeftAlignment())
    text.Right = ARect.Right - DefaultCheckBoxWidth() - 2;
  else
    text.Left = ARect.Left + DefaultCheckBoxWidth() + 2;
  TCanvas* C = Sender->Canvas();
  const TColor back = dragged ? clHighlight : Sender->Color();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(back);
  C->FillRect(ARect);
  PaintButtonControlEh(C, box, back, bcsCheckboxEh, dragged ? 1 : 0, false, hot, true,
                       checked ? cbChecked : cbUnchecked);
  // Gives the text the selected look to match the highlighted background. State is a copy, so the
  // caller's value does not change.
  if (dragged) State.Include(gdSelected);
  Sender->DefaultDrawItem(ItemIndex, text, State);
}

RTL_CLASS_IMPL(TInplaceFilterEditEh)
RTL_CLASS_IMPL(TDBGridFilterPopupListboxItemEh)
RTL_CLASS_IMPL(TPopupListboxItemEhLine)
RTL_CLASS_IMPL(TPopupListboxItemEhSort)
RTL_CLASS_IMPL(TPopupListboxItemEhSpec)
RTL_CLASS_IMPL(TPopupListboxItemEhData)
