#pragma once
// TFilterDropDownForm: a drop-down form that lists values with check boxes
// under a select-all row "(Выбрать все элементы)", with a search edit that
// narrows the list while the user types, and OK and Cancel buttons. The
// caller fills BaseList(), calls InitDataForBaseList(), sets the checks it
// wants in ListValuesCheckingState() and shows the form; after OK it reads
// the checks back. The form knows nothing of grids (the grid's form,
// DBGridFilterDropDownForms.h, adds its menu commands above the search).
//
//   TFilterDropDownForm* f = GetFilterDropDownFormProc();
//   f->BaseList()->Assign(values);
//   f->InitDataForBaseList();
//   f->ExecuteNomodal(rect, nullptr, taLeftJustify, vars, sys, callback);
//
// Rows carry shared item objects (ListboxItemEhData, ListboxItemEhSelectAll)
// that draw them and take their mouse and key calls. A click toggles a
// value; a press on one value dragged to another gives the whole range the
// opposite of the first value's state; Space toggles the current row. The
// select-all row changes only the rows the search leaves visible.
//
// One form serves the program: made on first use, owned by the application.

#include "controls/DropDownForm.h"
#include "controls/Listbox.h"
#include "platform/rtl/OwnedPtr.h"

#include <memory>
#include <vector>

class TButton;
class TDBEditEh;
class TFilterDropDownForm;
class TPanel;
class TStringList;

// A button that looks like a popup menu item; the caption "-" makes it a
// separator line. A click runs its ActionItem through the form.
class TMenuButtonEh : public TCustomControlEh {
  RTL_CLASS(TMenuButtonEh, TCustomControlEh)
 public:
  explicit TMenuButtonEh(TComponent* AOwner);
  TCustomListboxItemEh* ActionItem() const { return FActionItem; }
  void SetActionItem(TCustomListboxItemEh* Value) { FActionItem = Value; }
  int CaptionMargin() const { return FCaptionMargin; }
  void SetCaptionMargin(int Value) { FCaptionMargin = Value; }
  TFilterDropDownForm* DropDownForm() const { return FDropDownForm; }
  void SetDropDownForm(TFilterDropDownForm* Value) { FDropDownForm = Value; }
  bool IsLine() const { return Caption() == QStringLiteral("-"); }
  bool MouseInControl() const { return FMouseInControl; }

 protected:
  void Paint() override;
  void CMMouseEnter(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;
  TCanvas* PaintCanvas() const { return FCanvas; }

 private:
  TCustomListboxItemEh* FActionItem = nullptr;
  bool FMouseInControl = false;
  TCanvas* FCanvas = nullptr;
  int FCaptionMargin = 0;
  TFilterDropDownForm* FDropDownForm = nullptr;
};

class TFilterDropDownForm : public TCustomDropDownFormEh {
  RTL_CLASS(TFilterDropDownForm, TCustomDropDownFormEh)
 public:
  explicit TFilterDropDownForm(TComponent* AOwner);
  ~TFilterDropDownForm() override;

  TPanel* Panel1 = nullptr;
  TButton* bOk = nullptr;
  TButton* bCancel = nullptr;

  TDBEditEh* SearchEdit() const { return FSearchEdit; }
  TCustomListboxEh* FilterList() const { return FFilterList; }
  TStringList* BaseList() const { return FBaseList.get(); }
  std::vector<bool>& ListValuesCheckingState() { return FListValuesCheckingState; }
  // The base index each visible row shows (-1: the select-all row).
  const std::vector<int>& ListRefCheckingState() const { return FListRefCheckingState; }
  TCheckBoxState SelectAllState() const { return FSelectAllState; }
  int PopupListboxDownIndex() const { return FPopupListboxDownIndex; }
  int PopupListboxDragHoverIndex() const { return FPopupListboxDragHoverIndex; }
  bool EnterNotClearData() const { return FEnterNotClearData; }
  int MenuItemHeight() const { return FMenuItemHeight; }
  int LeftMargin() const { return FLeftMargin; }

  // Gives every value without an item object the shared data item; every
  // value starts unchecked.
  virtual void InitDataForBaseList();
  // Lists the values that contain the search text (any case) under the
  // select-all row; a key waiting for the search edit stops a long refill.
  virtual void RefilterList();
  virtual void SearchEditButtonClick();
  virtual void FilterListKeyPress(QChar& Key);
  virtual void Init();
  virtual void RealignControls();
  void UpdateSelectAllState();
  void UpdateFilterFromValuesCheckingState() { UpdateSelectAllState(); }
  void SearchEditChanged();
  void bOkClick();
  void bCancelClick();
  void InitForm(TComponent* Host, TDynVarsEh* DynParams) override;

  // What the rows' item objects do (ItemIndex: the visible row).
  void ItemMouseDown(int ItemIndex, TMouseButton Button);
  void ItemMouseMove(int ItemIndex, bool DataRow);
  void ItemMouseUp(int ItemIndex, TPoint InItemPos, TShiftState Shift, bool DataRow);
  void ExecuteDataRow(int ItemIndex);
  void ExecuteSelectAll();
  // The check of a visible row (the select-all state for the select-all row).
  TCheckBoxState RowCheckState(int ItemIndex) const;

 protected:
  void DrawBorder(TCanvas* Canvas, const TRect& R) override;

 private:
  TDBEditEh* FSearchEdit = nullptr;
  TCustomListboxEh* FFilterList = nullptr;
  bool FInternalChanging = false;
  TOwnedPtr<TStringList> FBaseList;
  int FPopupListboxDownIndex = -1;
  int FPopupListboxDragHoverIndex = -1;
  TCheckBoxState FSelectAllState = cbUnchecked;
  std::vector<bool> FListValuesCheckingState;
  std::vector<int> FListRefCheckingState;
  bool FEnterNotClearData = false;
  bool FInFilterListBox = false;
  int FMenuItemHeight = 0;
  int FLeftMargin = 0;
};

// The item objects of the form's rows: they work on the form that owns the list.
class TDDFormFilterPopupListboxItemEh : public TCustomListboxItemEh {
  RTL_CLASS(TDDFormFilterPopupListboxItemEh, TCustomListboxItemEh)
 public:
  static TFilterDropDownForm* FilterForm(TCustomListboxEh* Sender);
};

class TDDFormListboxItemEhData : public TDDFormFilterPopupListboxItemEh {
  RTL_CLASS(TDDFormListboxItemEhData, TDDFormFilterPopupListboxItemEh)
 public:
  bool CanFocus(TCustomListboxEh*, int) override { return false; }
  String GetDisplayText(TCustomListboxEh* Sender, int ItemIndex) override;
  void DrawItem(TCustomListboxEh* Sender, int ItemIndex, const TRect& ARect, TGridDrawState State) override;
  void MouseDown(TCustomListboxEh* Sender, int ItemIndex, TPoint InItemPos, TMouseButton Button,
                 TShiftState Shift) override;
  void MouseMove(TCustomListboxEh* Sender, int ItemIndex, TPoint InItemPos, TShiftState Shift) override;
  void MouseUp(TCustomListboxEh* Sender, int ItemIndex, TPoint InItemPos, TMouseButton Button,
               TShiftState Shift) override;
  void KeyPress(TCustomListboxEh*, int, QChar&, TShiftState, bool&) override {}
  void Execute(TCustomListboxEh* Sender, int ItemIndex, TPoint InItemPos, TShiftState Shift) override;
};

class TDDFormListboxItemEhSelectAll : public TDDFormFilterPopupListboxItemEh {
  RTL_CLASS(TDDFormListboxItemEhSelectAll, TDDFormFilterPopupListboxItemEh)
 public:
  bool CanFocus(TCustomListboxEh*, int) override { return false; }
  void DrawItem(TCustomListboxEh* Sender, int ItemIndex, const TRect& ARect, TGridDrawState State) override;
  void MouseDown(TCustomListboxEh* Sender, int ItemIndex, TPoint InItemPos, TMouseButton Button,
                 TShiftState Shift) override;
  void MouseMove(TCustomListboxEh*, int, TPoint, TShiftState) override {}
  void MouseUp(TCustomListboxEh* Sender, int ItemIndex, TPoint InItemPos, TMouseButton Button,
               TShiftState Shift) override;
  bool IsDataItem() override { return false; }
  void Execute(TCustomListboxEh* Sender, int ItemIndex, TPoint InItemPos, TShiftState Shift) override;
};

// The shared item objects (made with the first form, kept to the end).
TDDFormListboxItemEhData* ListboxItemEhData();
TDDFormListboxItemEhSelectAll* ListboxItemEhSelectAll();

using TGetFilterDropDownFormProcEh = TFilterDropDownForm* (*)();
extern TGetFilterDropDownFormProcEh GetFilterDropDownFormProc;
extern TFilterDropDownForm* FilterDropDownForm;
// The program's one form of the class, made on first call.
TFilterDropDownForm* GetDefaultFilterDropDownForm();
