// The filter drop-down form opened from a column title (filter in the titles).
#include "controls/BaseControl.h"
#include "controls/DropDownForm.h"
#include "controls/DropDownFormCallParams.h"
#include "controls/DynVars.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhDataGroups.h"
#include "grid/DBGridEhFiltersView.h"
#include "grid/DBGridFilterDropDownFormIntf.h"
#include "platform/rtl/Lists.h"
#include "platform/ui/Application.h"
#include "platform/ui/WinApi.h"

#include <memory>

// Opens a modeless form of filter values beneath a column title and turns the user's choice into
// that column's filter. The title cell's rectangle goes to the opening method, which fills the
// form's value list, ticks it from the column's current filter and shows it. Closing the form runs
// the callback, which resets the open state and, on acceptance, writes the ticks back and applies
// the filter. The two halves share the column and the visible flag in FFiltersView. While
// DBGridFilterDropDownFormProc is null, no form opens.
TDBGridFilterDropDownFormProcEh DBGridFilterDropDownFormProc = nullptr;

namespace {

// The run's system parameters: the column whose form is open.
class TInTitleFilterSysParamsEh : public TDropDownFormSysParams {
 public:
  TColumnEh* Column = nullptr;
};

}  // namespace

// Null whenever no list is open, even if the grouping still holds a level.
TGridDataGroupLevelEh* TCustomDBGridEh::InTitleFilterListboxGroupLevel() const {
  return FFiltersView->FInTitleFilterListboxVisible ? DataGrouping()->FilterListLevel() : nullptr;
}

void TCustomDBGridEh::InTitleFilterListboxDropDown(TColumnEh* Column) {
  if (!Column) return;
  if (FFiltersView->FInTitleFilterListboxVisible) InTitleFilterListboxCloseUp(false);
  // A title's list: no group level behind it.
  if (!FFiltersView->FInTitleFilterListboxVisible) DataGrouping()->SetFilterListLevel(nullptr);
  const TRect r = CellRect(ColumnIndexToGridCol(Column->Index()), 0);
  InTitleFilterDropDownFormForRect(Column, r);
  InvalidateTitle();
}

void TCustomDBGridEh::InTitleFilterDropDownFormForRect(TColumnEh* Column, const TRect& ForRect) {
  if (!DBGridFilterDropDownFormProc || !HandleAllocated()) return;
  // The press that has just closed this column's form does not open it again.
  TMsg queued;
  // The callback posts this message with the grid's handle and the column. PM_NOREMOVE leaves it
  // queued, and comparing lParam lets a press on another column's title still open that column's
  // form.
  if (PeekMessage(queued, Widget(), WM_USER, WM_USER, PM_NOREMOVE) && queued.wParam == WPARAM(Handle()) &&
      queued.lParam == LPARAM(Column))
    return;
  const TPoint tl = ClientToScreen(TPoint(ForRect.Left, ForRect.Top));
  const TRect screenRect(tl.X, tl.Y, tl.X + ForRect.Width(), tl.Y + ForRect.Height());
  IDBGridFilterDropDownFormEh* intf = DBGridFilterDropDownFormProc();
  if (!intf) return;
  TCustomDropDownFormEh* form = intf->DropDownForm();
  form->SetBiDiMode(BiDiMode());
  intf->SetColumn(Column);
  intf->BaseList()->Clear();
  // The list must be filled before the checking states are worked out, because they are computed
  // against its entries.
  DefaultFillSTFilterListDataValues(Column, intf->BaseList());
  intf->InitDataForBaseList();
  Column->STFilter()->UpdateValuesCheckingStateFromFilter(intf->BaseList(), intf->ListValuesCheckingState());

  auto vars = std::make_unique<TDynVarsEh>(this);
  auto sys = std::make_unique<TInTitleFilterSysParamsEh>();
  // The form outlives its closing, so a form handed out again can still hold the previous column's
  // list; hence the refill above.
  sys->SetFreeFormOnClose(false);
  sys->Column = Column;
  form->SetReadOnly(false);
  vars->CreateDynVar(QStringLiteral("Column"), static_cast<TObject*>(Column));
  TDropDownFormCallParamsEh* params = Column->STFilter()->DropDownFormParams();
  if (params && params->SaveFormSize()) {
    const int w = form->Width(), h = form->Height();
    // A saved extent of zero or less keeps the form's own: a saved 300 by 0 on a 200 by 250 form
    // gives 300 by 250.
    form->SetBounds(form->Left(), form->Top(), params->FormWidth() > 0 ? params->FormWidth() : w,
                    params->FormHeight() > 0 ? params->FormHeight() : h);
  }
  FFiltersView->FInTitleFilterListboxColumn = Column;
  FFiltersView->FInTitleFilterListboxVisible = true;
  // Ownership of both parameter objects passes on here; the callback deletes them.
  form->ExecuteNomodal(screenRect, nullptr, UseRightToLeftAlignment() ? taRightJustify : taLeftJustify, vars.release(),
                       sys.release(),
                       [this](TCustomDropDownFormEh* F, bool Accept, TDynVarsEh* V, TDropDownFormSysParams* S) {
                         InTitleFilterDropDownFormCallbackProc(F, Accept, V, S);
                       });
}

void TCustomDBGridEh::InTitleFilterDropDownFormCallbackProc(TCustomDropDownFormEh* DropDownForm, bool Accept,
                                                            TDynVarsEh* DynParams, TDropDownFormSysParams* SysParams) {
  auto* sys = dynamic_cast<TInTitleFilterSysParamsEh*>(SysParams);
  // Posted rather than sent, so that it waits in the queue for the check made on opening. It reads
  // the column from SysParams and so must precede the delete.
  if (sys && sys->Column && HandleAllocated()) PostMessage(Handle(), WM_USER, WPARAM(Handle()), LPARAM(sys->Column));
  delete DynParams;
  delete SysParams;
  FFiltersView->FInTitleFilterListboxVisible = false;
  DataGrouping()->SetFilterListLevel(nullptr);
  // Copied before the field is cleared. The open state is reset before the filter is applied, so a
  // refused filter cannot leave the grid believing its list is still open.
  TColumnEh* column = FFiltersView->FInTitleFilterListboxColumn;
  FFiltersView->FInTitleFilterListboxColumn = nullptr;
  auto* intf = dynamic_cast<IDBGridFilterDropDownFormEh*>(DropDownForm);
  if (Accept && intf && column) {
    // Called from the form's closing inside an event handler: a filter the
    // dataset refuses (a statement the server rejects) is reported, not
    // thrown out of the event loop.
    try {
      column->STFilter()->UpdateFilterFromValuesCheckingState(intf->BaseList(), intf->ListValuesCheckingState());
      SetDataFilter();
    } catch (...) {
      if (Application) Application->HandleException(this);
    }
  }
  Invalidate();
}
