#pragma once
// The editor of the data grid's filter row and the items of its drop-down
// list.
//
// TInplaceFilterEditEh is the combo box the grid floats over the filter cell
// being edited (TCustomDBGridEh::StartEditFilter makes it on first use and
// keeps it, hidden between edits, until the grid goes). Its list shows the
// command items first (sorting, clearing, applying, the condition dialog,
// all values, non-empty values), then the column's distinct values with a
// check box each; the empty value shows as "(Пустые)".
//
// Every list item carries one of the shared item objects below (made once by
// the grid module's start-up, DBGridEhModuleStartUp, and never freed): the
// object draws the item and carries out a click or Enter on it. The objects
// keep no state of their own; what a list needs (the check flags, the
// pressed and hovered item of a drag) lives in the column's filter, which
// an item reaches through the editor that owns the list.
//
//   Items->AddObject("(Очистить фильтр)", PopupListboxItemEhClearFilter);
//   Items->AddObject("Apple", PopupListboxItemEhData);

#include "controls/Listbox.h"
#include "dbcontrols/DBComboBoxEh.h"
#include "grid/DBGridColumns.h"

class TColumnEh;
class TCustomDBGridEh;
class TGridDataGroupLevelEh;

class TInplaceFilterEditEh : public TDBComboBoxEh {
  RTL_CLASS(TInplaceFilterEditEh, TDBComboBoxEh)
 public:
  explicit TInplaceFilterEditEh(TComponent* AOwner);

  // The grid that owns the editor.
  TCustomDBGridEh* GetGrid() const;
  // The column whose filter cell is being edited (set by the grid).
  TColumnEh* Column() const { return FColumn; }
  void SetColumn(TColumnEh* Value) { FColumn = Value; }
  // Sets the value, then shows AText for it (a key-valued filter shows its
  // names).
  void SetKeyDisplayText(const Variant& AValue, const String& AText);
  // The index of the next value item after Index, or of the previous one
  // before it (a negative Index starts after the last item); Index itself
  // when there is none, and -1 for a result outside the items.
  int NextIndexFor(int Index);
  int PrevIndexFor(int Index);
  // Steps the list's current item to the next or previous value item.
  void SelectNextValue(bool IsPrior) override;
  // Toggling a value keeps the list open.
  void CloseUp(bool Accept) override;
  // Whether the editor's last focus loss went to its grid; asking forgets it
  // (the grid asks when it gains the focus).
  bool TakeFocusLostToGrid();
  using TCustomDBComboBoxEh::GetItemsList;
  using TCustomDBComboBoxEh::GetPopupListbox;
  using TCustomDBComboBoxEh::ItemIndex;

 protected:
  void UpdatePopupListboxItemIndex() override {}
  TColor GetPopupListboxColor() const override;
  TFont* SelfPopupListboxFont() const override;
  bool ShowPopupListbox() override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;

 private:
  TColumnEh* FColumn = nullptr;
  bool FFocusLostToGrid = false;
};

// A list item of the filter row's list or of a title's filter list.
class TDBGridFilterPopupListboxItemEh : public TPopupListboxItemEh {
  RTL_CLASS(TDBGridFilterPopupListboxItemEh, TPopupListboxItemEh)
 public:
  // The column whose filter the list shows: the editor's column.
  virtual TColumnEh* GetColumn(TCustomListboxEh* Sender);
  // The group level whose list is open (none: grouping has no lists).
  virtual TGridDataGroupLevelEh* GetGroupLevel(TCustomListboxEh* Sender) { return nullptr; }
  bool CanFocus(TCustomListboxEh* Sender, int ItemIndex) override { return false; }
};

// A separator line.
class TPopupListboxItemEhLine : public TDBGridFilterPopupListboxItemEh {
  RTL_CLASS(TPopupListboxItemEhLine, TDBGridFilterPopupListboxItemEh)
 public:
  bool IsDataItem() override { return false; }
  bool CloseOnExecute(TCustomListboxEh* Sender, int ItemIndex) override { return false; }
  void DrawItem(TCustomListboxEh* Sender, int ItemIndex, const TRect& ARect, TGridDrawState State) override;
};

// Sorts the column ascending (smUpEh) or descending (smDownEh).
class TPopupListboxItemEhSort : public TDBGridFilterPopupListboxItemEh {
  RTL_CLASS(TPopupListboxItemEhSort, TDBGridFilterPopupListboxItemEh)
 public:
  explicit TPopupListboxItemEhSort(TSortMarkerEh ASortState = smUpEh) : FSortState(ASortState) {}
  TSortMarkerEh SortState() const { return FSortState; }
  bool IsDataItem() override { return false; }
  void Execute(TCustomListboxEh* Sender, int ItemIndex, TPoint InItemPos, TShiftState Shift) override;
  void DrawItem(TCustomListboxEh* Sender, int ItemIndex, const TRect& ARect, TGridDrawState State) override;

 private:
  TSortMarkerEh FSortState;
};

enum TPopupListboxItemEhSpecType {
  ptFilterSpecItemClearFilter,
  ptFilterSpecItemAll,
  ptFilterSpecItemEmpties,
  ptFilterSpecItemNotEmties,
  ptFilterSpecItemDialog,
  ptFilterApply
};

// A command: clear, all, empties, non-empties, the condition dialog, apply.
class TPopupListboxItemEhSpec : public TDBGridFilterPopupListboxItemEh {
  RTL_CLASS(TPopupListboxItemEhSpec, TDBGridFilterPopupListboxItemEh)
 public:
  explicit TPopupListboxItemEhSpec(TPopupListboxItemEhSpecType AType = ptFilterSpecItemClearFilter) : FType(AType) {}
  TPopupListboxItemEhSpecType Type() const { return FType; }
  bool IsDataItem() override { return false; }
  void Execute(TCustomListboxEh* Sender, int ItemIndex, TPoint InItemPos, TShiftState Shift) override;
  void DrawItem(TCustomListboxEh* Sender, int ItemIndex, const TRect& ARect, TGridDrawState State) override;

 private:
  TPopupListboxItemEhSpecType FType;
};

// One distinct value with its check box. A click toggles it and keeps the
// list open; a drag over several values sets them all to the inverse of the
// value pressed first; Enter (with no click before) checks it alone.
class TPopupListboxItemEhData : public TDBGridFilterPopupListboxItemEh {
  RTL_CLASS(TPopupListboxItemEhData, TDBGridFilterPopupListboxItemEh)
 public:
  bool CloseOnExecute(TCustomListboxEh* Sender, int ItemIndex) override { return false; }
  String GetDisplayText(TCustomListboxEh* Sender, int ItemIndex) override;
  void KeyPress(TCustomListboxEh*, int, QChar&, TShiftState, bool&) override {}
  void MouseDown(TCustomListboxEh* Sender, int ItemIndex, TPoint InItemPos, TMouseButton Button,
                 TShiftState Shift) override;
  void MouseMove(TCustomListboxEh* Sender, int ItemIndex, TPoint InItemPos, TShiftState Shift) override;
  using TPopupListboxItemEh::MouseUp;
  void MouseUp(TCustomListboxEh* Sender, int ItemIndex, TPoint InItemPos, TMouseButton Button, TShiftState Shift,
               bool& IsCloseListbox) override;
  void Execute(TCustomListboxEh* Sender, int ItemIndex, TPoint InItemPos, TShiftState Shift) override;
  void DrawItem(TCustomListboxEh* Sender, int ItemIndex, const TRect& ARect, TGridDrawState State) override;
};

// The shared item objects (made by DBGridEhModuleStartUp).
extern TPopupListboxItemEhSort* PopupListboxItemEhSortAsc;
extern TPopupListboxItemEhSort* PopupListboxItemEhSortDes;
extern TPopupListboxItemEhLine* PopupListboxItemEhLine;
extern TPopupListboxItemEhSpec* PopupListboxItemEhClearFilter;
extern TPopupListboxItemEhSpec* PopupListboxItemEhAll;
extern TPopupListboxItemEhSpec* PopupListboxItemEhEmpties;
extern TPopupListboxItemEhSpec* PopupListboxItemEhNotEmties;
extern TPopupListboxItemEhSpec* PopupListboxItemEhDialog;
extern TPopupListboxItemEhSpec* PopupListboxItemEhApplyFilter;
extern TPopupListboxItemEhData* PopupListboxItemEhData;
// Makes them (once); the module's start-up calls it.
void CreateFilterPopupListboxItems();

// The simple filter dialog for a column's filter (installed by the grid
// tools at start; empty until then): true when it closed with OK and the
// column's filter text was replaced.
using TStartDBGridEhColumnFilterDialogProc = std::function<bool(TColumnEh* Column)>;
extern TStartDBGridEhColumnFilterDialogProc StartDBGridEhColumnFilterDialogProc;
