#pragma once
// TDBGridFilterDropDownForm: the value list of TFilterDropDownForm with, above
// its search edit, menu-like commands for the column: sort ascending, sort
// descending, clear the grid's filter, clear this column's filter and open
// the condition dialog. A command closes the form with Cancel, so the value
// checks of that showing are never applied.
//
// A data grid whose filter sits in the titles opens the form from a title's
// filter button (TCustomDBGridEh::InTitleFilterListboxDropDown) through
// DBGridFilterDropDownFormProc, which InstallDBGridFilterDropDownForm sets at
// start; OK applies the checked values as the column's filter at once.

#include "grid/DBGridFilterDropDownFormIntf.h"
#include "grid/DBGridColumns.h"
#include "gridtools/FilterDropDownForms.h"

class TColumnEh;
class TGridDataGroupLevelEh;

enum TPopupListboxItemEhSpecTypeDDF {
  ptFilterSpecItemClearFilterDDF,
  ptFilterSpecItemClearColumnFilterDDF,
  ptFilterSpecItemDialogDDF,
  ptFilterApplyDDF
};

// A menu button that may show a sort marker at its near end.
class TDBGridMenuButtonEh : public TMenuButtonEh {
  RTL_CLASS(TDBGridMenuButtonEh, TMenuButtonEh)
 public:
  explicit TDBGridMenuButtonEh(TComponent* AOwner) : TMenuButtonEh(AOwner) {}
  TSortMarkerEh SortState() const { return FSortState; }
  void SetSortState(TSortMarkerEh Value) { FSortState = Value; }

 protected:
  void Paint() override;
  virtual void DrawSortMarket();

 private:
  TSortMarkerEh FSortState = smNoneEh;
};

class TDBGridFilterDropDownForm : public TFilterDropDownForm, public IDBGridFilterDropDownFormEh {
  RTL_CLASS(TDBGridFilterDropDownForm, TFilterDropDownForm)
 public:
  explicit TDBGridFilterDropDownForm(TComponent* AOwner);
  ~TDBGridFilterDropDownForm() override;

  TColumnEh* Column() const { return FColumn; }
  TDBGridMenuButtonEh* SortButton1() const { return FSortButton1; }
  TDBGridMenuButtonEh* SortButton2() const { return FSortButton2; }
  TDBGridMenuButtonEh* ClearFilterButton() const { return FClearFilterButton; }
  TDBGridMenuButtonEh* ClearColumnFilterButton() const { return FClearColumnFilterButton; }
  TDBGridMenuButtonEh* CustomFilterButton() const { return FCustomFilterButton; }
  TDBGridMenuButtonEh* LineMenuButton1() const { return FLineMenuButton1; }
  TDBGridMenuButtonEh* LineMenuButton2() const { return FLineMenuButton2; }

  // Runs the clicked button's command and closes the form with Cancel.
  virtual void MenuButtonClick(TObject* Sender);
  void RealignControls() override;

  // IDBGridFilterDropDownFormEh
  TCustomDropDownFormEh* DropDownForm() override { return this; }
  void SetColumn(TColumnEh* Value) override { FColumn = Value; }
  TStringList* BaseList() override { return TFilterDropDownForm::BaseList(); }
  std::vector<bool>& ListValuesCheckingState() override { return TFilterDropDownForm::ListValuesCheckingState(); }
  void InitDataForBaseList() override { TFilterDropDownForm::InitDataForBaseList(); }

 private:
  TDBGridMenuButtonEh* NewMenuButton(const String& Caption, TCustomListboxItemEh* Action, TSortMarkerEh Sort);
  TColumnEh* FColumn = nullptr;
  TDBGridMenuButtonEh* FSortButton1 = nullptr;
  TDBGridMenuButtonEh* FSortButton2 = nullptr;
  TDBGridMenuButtonEh* FLineMenuButton1 = nullptr;
  TDBGridMenuButtonEh* FClearFilterButton = nullptr;
  TDBGridMenuButtonEh* FClearColumnFilterButton = nullptr;
  TDBGridMenuButtonEh* FCustomFilterButton = nullptr;
  TDBGridMenuButtonEh* FLineMenuButton2 = nullptr;
};

// The item objects of the grid form's commands.
class TDDFormGridFilterPopupListboxItemEh : public TCustomListboxItemEh {
  RTL_CLASS(TDDFormGridFilterPopupListboxItemEh, TCustomListboxItemEh)
 public:
  static TDBGridFilterDropDownForm* FilterForm(TCustomListboxEh* Sender);
  static TColumnEh* GetColumn(TCustomListboxEh* Sender);
  // The group level whose panel box opened the form (nullptr: a title's).
  static TGridDataGroupLevelEh* GetGroupLevel(TCustomListboxEh* Sender);
};

class TDDFormListboxItemEhSort : public TDDFormGridFilterPopupListboxItemEh {
  RTL_CLASS(TDDFormListboxItemEhSort, TDDFormGridFilterPopupListboxItemEh)
 public:
  explicit TDDFormListboxItemEhSort(TSortMarkerEh ASortState = smUpEh) : FSortState(ASortState) {}
  TSortMarkerEh SortState() const { return FSortState; }
  bool IsDataItem() override { return false; }
  void Execute(TCustomListboxEh* Sender, int ItemIndex, TPoint InItemPos, TShiftState Shift) override;

 private:
  TSortMarkerEh FSortState;
};

class TDDFormListboxItemEhSpec : public TDDFormGridFilterPopupListboxItemEh {
  RTL_CLASS(TDDFormListboxItemEhSpec, TDDFormGridFilterPopupListboxItemEh)
 public:
  explicit TDDFormListboxItemEhSpec(TPopupListboxItemEhSpecTypeDDF AType = ptFilterSpecItemClearFilterDDF)
      : FType(AType) {}
  TPopupListboxItemEhSpecTypeDDF Type() const { return FType; }
  bool IsDataItem() override { return false; }
  void Execute(TCustomListboxEh* Sender, int ItemIndex, TPoint InItemPos, TShiftState Shift) override;

 private:
  TPopupListboxItemEhSpecTypeDDF FType;
};

TDDFormListboxItemEhSort* ListboxItemEhSortAsc();
TDDFormListboxItemEhSort* ListboxItemEhSortDes();
TDDFormListboxItemEhSpec* ListboxItemEhClearFilter();
TDDFormListboxItemEhSpec* ListboxItemEhClearColumnFilter();
TDDFormListboxItemEhSpec* ListboxItemEhDialog();

extern TDBGridFilterDropDownForm* DBGridFilterDropDownForm;
// The program's one grid form, made on first call (owned by the application).
IDBGridFilterDropDownFormEh* GetDefaultDBGridFilterDropDownForm();
// Sets DBGridFilterDropDownFormProc (and makes the shared images).
void InstallDBGridFilterDropDownForm();
