// The filter drop-down form opened from a column title (filter in the titles).
// The filters' part (grid/DBGridEhFiltersView.h) opens it and takes its
// values back; the grid's steps hand over to it.
#include "controls/BaseControl.h"
#include "controls/DropDownForm.h"
#include "controls/DropDownFormCallParams.h"
#include "controls/DynVars.h"
#include "grid/DBGridEhDataGroups.h"
#include "grid/DBGridEhFiltersView.h"
#include "grid/DBGridEhPrivate.h"
#include "grid/DBGridFilterDropDownFormIntf.h"
#include "platform/rtl/Lists.h"
#include "platform/ui/Application.h"
#include "platform/ui/WinApi.h"

#include <memory>

// Opens a filter form under a grid column's title and, when it closes, turns the ticked values
// into the column's filter. The grid's methods here pass straight to the filters' part, which
// calls back through the grid for the drop-down, the value list and the closing step.
// InTitleDropDownForRect fills the form, records the open column and starts the form without
// waiting. InTitleFormClosed later clears that record, frees the run's parameters and applies an
// accepted choice. A message posted at closing links the two, so that one press does not close and
// reopen the same form.
TDBGridFilterDropDownFormProcEh DBGridFilterDropDownFormProc = nullptr;

namespace {

// The run's system parameters: the column whose form is open.
class TInTitleFilterSysParamsEh : public TDropDownFormSysParams {
 public:
  // Travels with the run and is read back at closing to name the column in the posted message;
  // null there means no message is posted.
  TColumnEh* Column = nullptr;
};

}  // namespace

TGridDataGroupLevelEh* TCustomDBGridEh::InTitleFilterListboxGroupLevel() const {
  return FPrivate->FFiltersView->InTitleListGroupLevel();
}

void TCustomDBGridEh::InTitleFilterListboxDropDown(TColumnEh* Column) {
  FPrivate->FFiltersView->InTitleDropDown(Column);
}

void TCustomDBGridEh::InTitleFilterDropDownFormForRect(TColumnEh* Column, const TRect& ForRect) {
  FPrivate->FFiltersView->InTitleDropDownForRect(Column, ForRect);
}

void TCustomDBGridEh::InTitleFilterDropDownFormCallbackProc(TCustomDropDownFormEh* DropDownForm, bool Accept,
                                                            TDynVarsEh* DynParams, TDropDownFormSysParams* SysParams) {
  FPrivate->FFiltersView->InTitleFormClosed(DropDownForm, Accept, DynParams, SysParams);
}

// ---- the part's in-title filter ----

TGridDataGroupLevelEh* TDBGridFiltersViewEh::InTitleListGroupLevel() const {
  return FInTitleFilterListboxVisible ? FGrid.DataGrouping()->FilterListLevel() : nullptr;
}

void TDBGridFiltersViewEh::InTitleDropDown(TColumnEh* Column) {
  if (!Column) return;
  if (FInTitleFilterListboxVisible) FGrid.InTitleFilterListboxCloseUp(false);
  // A title's list: no group level behind it.
  if (!FInTitleFilterListboxVisible) FGrid.DataGrouping()->SetFilterListLevel(nullptr);
  // Row 0 is the title row; the rectangle is in the grid's client coordinates and is converted to
  // screen ones in InTitleDropDownForRect.
  const TRect r = FGrid.CellRect(FGrid.ColumnIndexToGridCol(Column->Index()), 0);
  FGrid.InTitleFilterDropDownFormForRect(Column, r);
  FGrid.InvalidateTitle();
}

void TDBGridFiltersViewEh::InTitleDropDownForRect(TColumnEh* Column, const TRect& ForRect) {
  if (!DBGridFilterDropDownFormProc || !FGrid.HandleAllocated()) return;
  // The press that has just closed this column's form does not open it again.
  TMsg queued;
  // InTitleFormClosed posts this WM_USER message with the grid's handle and the column's address.
  // PM_NOREMOVE only looks, leaving the message queued for the grid, and the address is compared,
  // not followed. Another column's address does not match, so its form still opens.
  if (PeekMessage(queued, FGrid.Widget(), WM_USER, WM_USER, PM_NOREMOVE) && queued.wParam == WPARAM(FGrid.Handle()) &&
      queued.lParam == LPARAM(Column))
    return;
  // Only the corner is converted and the size carried over: a 80 by 20 cell at (10, 0), in a grid
  // whose client origin is at (300, 200), gives (310, 200, 390, 220).
  const TPoint tl = FGrid.ClientToScreen(TPoint(ForRect.Left, ForRect.Top));
  const TRect screenRect(tl.X, tl.Y, tl.X + ForRect.Width(), tl.Y + ForRect.Height());
  IDBGridFilterDropDownFormEh* intf = DBGridFilterDropDownFormProc();
  if (!intf) return;
  TCustomDropDownFormEh* form = intf->DropDownForm();
  form->SetBiDiMode(FGrid.BiDiMode());
  intf->SetColumn(Column);
  // The form keeps its list between runs, so old values go first. The order matters: the values
  // are filled in, the form prepares its data for them, and then the check marks are set from the
  // column's present filter.
  intf->BaseList()->Clear();
  FGrid.DefaultFillSTFilterListDataValues(Column, intf->BaseList());
  intf->InitDataForBaseList();
  Column->STFilter()->UpdateValuesCheckingStateFromFilter(intf->BaseList(), intf->ListValuesCheckingState());

  auto vars = std::make_unique<TDynVarsEh>(&FGrid);
  auto sys = std::make_unique<TInTitleFilterSysParamsEh>();
  // The form survives its closing and can be used for the next column, which is why its column,
  // list and read-only state are set on each opening.
  sys->SetFreeFormOnClose(false);
  sys->Column = Column;
  form->SetReadOnly(false);
  vars->CreateDynVar(QStringLiteral("Column"), static_cast<TObject*>(Column));
  TDropDownFormCallParamsEh* params = Column->STFilter()->DropDownFormParams();
  if (params && params->SaveFormSize()) {
    const int w = form->Width(), h = form->Height();
    // A stored size of zero or less keeps the form's own: with 0 by 250 stored, a 200 by 300 form
    // becomes 200 by 250.
    form->SetBounds(form->Left(), form->Top(), params->FormWidth() > 0 ? params->FormWidth() : w,
                    params->FormHeight() > 0 ? params->FormHeight() : h);
  }
  // Recorded before the form starts, because the closing callback resets both fields; setting them
  // afterwards could mark a form as open that had already closed.
  FInTitleFilterListboxColumn = Column;
  FInTitleFilterListboxVisible = true;
  // Both parameter objects are released to the run here and come back through the callback, where
  // InTitleFormClosed deletes them.
  form->ExecuteNomodal(
      screenRect, nullptr, FGrid.UseRightToLeftAlignment() ? taRightJustify : taLeftJustify, vars.release(),
      sys.release(), [Grid = &FGrid](TCustomDropDownFormEh* F, bool Accept, TDynVarsEh* V, TDropDownFormSysParams* S) {
        Grid->InTitleFilterDropDownFormCallbackProc(F, Accept, V, S);
      });
}

void TDBGridFiltersViewEh::InTitleFormClosed(TCustomDropDownFormEh* DropDownForm, bool Accept, TDynVarsEh* DynParams,
                                             TDropDownFormSysParams* SysParams) {
  auto* sys = dynamic_cast<TInTitleFilterSysParamsEh*>(SysParams);
  // Must come before SysParams is deleted, since sys points to the same object. Posting, not
  // sending, leaves the message in the queue for InTitleDropDownForRect to find.
  if (sys && sys->Column && FGrid.HandleAllocated())
    PostMessage(FGrid.Handle(), WM_USER, WPARAM(FGrid.Handle()), LPARAM(sys->Column));
  delete DynParams;
  delete SysParams;
  FInTitleFilterListboxVisible = false;
  FGrid.DataGrouping()->SetFilterListLevel(nullptr);
  // The column is copied and the open state cleared before the filter is applied, so code run by
  // SetDataFilter already sees the form as closed.
  TColumnEh* column = FInTitleFilterListboxColumn;
  FInTitleFilterListboxColumn = nullptr;
  auto* intf = dynamic_cast<IDBGridFilterDropDownFormEh*>(DropDownForm);
  if (Accept && intf && column) {
    // Called from the form's closing inside an event handler: a filter the
    // dataset refuses (a statement the server rejects) is reported, not
    // thrown out of the event loop.
    try {
      column->STFilter()->UpdateFilterFromValuesCheckingState(intf->BaseList(), intf->ListValuesCheckingState());
      FGrid.SetDataFilter();
    } catch (...) {
      if (Application) Application->HandleException(&FGrid);
    }
  }
  FGrid.Invalidate();
}
