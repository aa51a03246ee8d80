#pragma once
// The column filters as a data grid shows them, and the part that runs them:
// the filter settings (STFilter); the filter row under the titles (starting,
// placing, hiding and stopping its editor, the column being edited, the
// editor's keys and its list of commands and values, a text error waiting
// to be shown, applying and clearing the filters); and the in-title filter's
// drop-down form (opening it under a title, the column whose form is open,
// taking its values back). The grid owns it (TCustomDBGridEh::FiltersView):
// the grid's filter steps hand over to it in one line, and the part calls
// the grid's virtual steps (CanFilterCol, StartEditFilter, CreateFilterEditor,
// UpdateFilterEditProps, the DefaultFillSTFilterList... steps, ApplyFilter,
// ...) through the grid, so a descendant's override still runs, asking what
// the grid keeps to itself through IDBGridFiltersHostEh. Its state is its
// own: the grid reads and changes it through the steps below. The code
// is in DBGridEhFiltersView.cpp (the filter row and its keys) and
// DBGridEhFiltersViewInTitle.cpp (the in-title filter).
#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/ShortCut.h"
#include "platform/rtl/Types.h"
#include "platform/ui/Geometry.h"

#include <memory>

class Exception;
class QChar;
class TColumnEh;
class TComponent;
class TControl;
class TCustomDBGridEh;
class TCustomDropDownFormEh;
class TDropDownFormSysParams;
class TDynVarsEh;
class TGridDataGroupLevelEh;
class TInplaceFilterEditEh;
class TObject;
class TPopupListboxEh;
class TSTColumnFilterEh;
class TSTDBGridEhFilter;
class TStrings;
struct TMessage;
struct TRect;

// What the filter part asks of its grid: the grid's steps it keeps to
// itself, by their names.
class IDBGridFiltersHostEh {
 public:
  // A new filter row editor, and the editor fitted to the column DataCol.
  virtual TInplaceFilterEditEh* CreateFilterEditor() = 0;
  virtual void UpdateFilterEditProps(int DataCol) = 0;
  // The deferred layout the grid inherits from the axis grid.
  virtual void InheritedCMDeferLayout(TMessage& Message) = 0;

 protected:
  ~IDBGridFiltersHostEh() = default;
};

class TDBGridFiltersViewEh {
 public:
  // AGrid: the grid whose columns are filtered; AHost: the same grid's
  // answers to the part.
  TDBGridFiltersViewEh(TCustomDBGridEh& AGrid, IDBGridFiltersHostEh& AHost);
  ~TDBGridFiltersViewEh();
  TDBGridFiltersViewEh(const TDBGridFiltersViewEh&) = delete;
  TDBGridFiltersViewEh& operator=(const TDBGridFiltersViewEh&) = delete;

  TCustomDBGridEh& Grid() const { return FGrid; }
  TSTDBGridEhFilter* Settings() const { return FSTFilter.get(); }
  bool EditMode() const { return FFilterEditMode; }
  int FilterCol() const { return FFilterCol; }
  TInplaceFilterEditEh* Editor() const { return FFilterEdit; }
  bool InTitleListVisible() const { return FInTitleFilterListboxVisible; }
  TColumnEh* InTitleListColumn() const { return FInTitleFilterListboxColumn; }

  // ---- the filter row (the grid's filter-row steps) ----
  // The grid's GetSubTitleRows: one row with a visible filter row under the
  // titles; CheckCellFilter: whether ARow is that row.
  int SubTitleRows() const;
  bool IsFilterRow(int ARow) const;
  // The grid's CanFilterCol, GetFilterValue and SetFilterValue.
  bool CanFilterCol(int DataCol);
  String FilterValue(int DataCol);
  void ReadFilterValue(int DataCol);
  // The grid's FilterEditVisible, CanFilterEditShow, SetFilterEditMode,
  // StartEditFilter, StopEditFilter, HideFilterEdit (HideEditor with
  // StoreText; without it where the editor goes with its grid or column),
  // UpdateFilterEdit, UpdateFilterEditProps and ShowFilterEditorChar.
  bool EditVisible() const;
  bool CanEditShow() const;
  void SetEditMode(bool Value);
  void StartEdit(int DataCol);
  // A press at Pos (the grid's client point) that started the edit of a
  // cell: on the cell's arrow it opens the cell's list at once.
  void PressedAt(TPoint Pos);
  void StopEdit();
  void HideEditor(bool StoreText);
  void UpdateEdit(bool UpdateData);
  void UpdateEditProps(int DataCol);
  void ShowEditorChar(QChar Ch);
  // The grid's GetRestoreStateControl and CMDeferLayout: the open list of
  // the editor keeps its state over a deferred layout.
  TComponent* RestoreStateControl() const;
  void DeferLayout(TMessage& Message);
  // The grid's LoadPopupListboxFilterValues and DefaultFillSTFilterList...
  // steps: the editor's list.
  void LoadListValues(TSTColumnFilterEh* ASTFilter, TStrings* Items, int& NewWidth, TPopupListboxEh* PopupListbox);
  void FillListValues(TColumnEh* Column, TStrings* Items);
  void FillListCommandValues(TColumnEh* Column, TStrings* Items);
  void FillListDataValues(TColumnEh* Column, TStrings* Items);
  // The grid's SetDataFilter and ClearFilter.
  void SetDataFilter();
  void ClearFilter();

  // ---- the filter row's keys ----
  // A key in the filter row's editor (Control; the grid's
  // InplaceEditKeyDown, after right-to-left arrows were swapped): Tab, Home
  // and End, Left and Right at the text's edge (Ctrl: the first or last
  // column) step to the next column that can be filtered; Down (Ctrl+Down
  // staying on the record) goes back to the records; F2 puts the caret at
  // the end. A key taken becomes 0.
  void EditorKeyDown(TControl* Control, Word& Key, TShiftState Shift);
  // A key in the records: Up on the first record (or Ctrl+Up) starts
  // editing the filter row under the titles, in the current column (with
  // dgRowSelect the one edited last while it shows, else the first shown
  // that can be filtered). True when the key was taken.
  bool EnterFromRecords(Word Key, TShiftState Shift);
  // The editor (a component of the grid) is going; a column is going, and
  // the editor on it hides without storing its text; the grid is going, and
  // nothing the editor holds is read now.
  void Forget(TComponent* AComponent);
  void ColumnGoing(TColumnEh* Column);
  void GridGoing();

  // ---- the in-title filter ----
  // The grid's InTitleFilterListboxGroupLevel, InTitleFilterListboxDropDown,
  // InTitleFilterDropDownFormForRect and InTitleFilterDropDownFormCallbackProc.
  TGridDataGroupLevelEh* InTitleListGroupLevel() const;
  void InTitleDropDown(TColumnEh* Column);
  void InTitleDropDownForRect(TColumnEh* Column, const TRect& ForRect);
  void InTitleFormClosed(TCustomDropDownFormEh* DropDownForm, bool Accept, TDynVarsEh* DynParams,
                         TDropDownFormSysParams* SysParams);

 private:
  // A visible filter row under the titles.
  bool UnderTitles() const;
  // The editor's events: Enter applies, Ctrl+Space toggles the list's item;
  // the list is filled, and its choice taken, as it opens and closes.
  void EditKeyPress(TObject* Sender, QChar& Key);
  void EditGetItemsList(TObject* Sender);
  void EditClosingUp(TObject* Sender, bool& Accept);
  void EditCloseUp(TObject* Sender, bool Accept);
  // Shows the reader's message once, after the current step.
  void ReportError(const Exception& E);

  TCustomDBGridEh& FGrid;
  IDBGridFiltersHostEh& FHost;
  TOwnedPtr<TSTDBGridEhFilter> FSTFilter;
  // The filter row: editing and the visible column edited.
  bool FFilterEditMode = false;
  int FFilterCol = -1;
  // The filter row's editor (owned as a component) and a text error
  // waiting to be shown.
  TInplaceFilterEditEh* FFilterEdit = nullptr;
  std::shared_ptr<bool> FFilterErrorPending = std::make_shared<bool>(false);
  // The in-title filter: the column whose drop-down form is open.
  TColumnEh* FInTitleFilterListboxColumn = nullptr;
  bool FInTitleFilterListboxVisible = false;
};
