/*
 * Builds the drop-down form that sorts and filters one grid column: menu buttons stacked above a
 * search box and a value list. A clicked button executes its command item with the form's list box
 * as sender, and the item works its way from that list box to the owning form, its column and the
 * grid. The items therefore hold no column themselves and can be shared. The form is made at the
 * first request, kept in DBGridFilterDropDownForm and offered to the grid through a function that
 * InstallDBGridFilterDropDownForm registers.
 */
#include "gridtools/DBGridFilterDropDownForms.h"

#include "dbcontrols/DBEditEh.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhRes.h"
#include "grouping/GridDataGroups.h"
#include "grid/DBGridEhStyle.h"
#include "gridtools/DBGridEhSimpleFilterDialog.h"
#include "platform/ui/Application.h"

TDBGridFilterDropDownForm* DBGridFilterDropDownForm = nullptr;

namespace {

// Each stays null until its function below is first called; later calls return the same object.
TDDFormListboxItemEhSort* GSortAsc = nullptr;
TDDFormListboxItemEhSort* GSortDes = nullptr;
TDDFormListboxItemEhSpec* GClearFilter = nullptr;
TDDFormListboxItemEhSpec* GClearColumnFilter = nullptr;
TDDFormListboxItemEhSpec* GDialog = nullptr;

}  // namespace

TDDFormListboxItemEhSort* ListboxItemEhSortAsc() {
  if (!GSortAsc) GSortAsc = new TDDFormListboxItemEhSort(smUpEh);
  return GSortAsc;
}
TDDFormListboxItemEhSort* ListboxItemEhSortDes() {
  if (!GSortDes) GSortDes = new TDDFormListboxItemEhSort(smDownEh);
  return GSortDes;
}
TDDFormListboxItemEhSpec* ListboxItemEhClearFilter() {
  if (!GClearFilter) GClearFilter = new TDDFormListboxItemEhSpec(ptFilterSpecItemClearFilterDDF);
  return GClearFilter;
}
TDDFormListboxItemEhSpec* ListboxItemEhClearColumnFilter() {
  if (!GClearColumnFilter) GClearColumnFilter = new TDDFormListboxItemEhSpec(ptFilterSpecItemClearColumnFilterDDF);
  return GClearColumnFilter;
}
TDDFormListboxItemEhSpec* ListboxItemEhDialog() {
  if (!GDialog) GDialog = new TDDFormListboxItemEhSpec(ptFilterSpecItemDialogDDF);
  return GDialog;
}

// ---- menu button with a sort marker --------------------------------------------------------

void TDBGridMenuButtonEh::Paint() {
  // The inherited painting comes first, since it would otherwise cover the marker.
  TMenuButtonEh::Paint();
  if (FSortState != smNoneEh) DrawSortMarket();
}

void TDBGridMenuButtonEh::DrawSortMarket() {
  auto* form = dynamic_cast<TDBGridFilterDropDownForm*>(DropDownForm());
  TCustomDBGridEh* grid = form && form->Column() ? form->Column()->DBGrid() : nullptr;
  // Without a form, column or grid the default style draws the marker.
  TDBGridEhStyle* style = grid && grid->Style() ? grid->Style() : DBGridEhDefaultStyle();
  const TSortMarkerStyleEh smStyle = grid ? grid->GetSortMarkerStyle() : smstDefaultEh;
  TCanvas* c = Canvas();
  const int side = ClientHeight();
  // The marker is centred in a square as high as the button, at the left edge or, right to left,
  // at the right one. With a height of 20 and a marker of 8 by 6, it starts 6 to the right and 7
  // below the square's corner.
  const TRect square = UseRightToLeftAlignment() ? Bounds(ClientWidth() - side, 0, side, side) : Bounds(0, 0, side, side);
  const TSize size = style->GetSortMarkerSize(c, smStyle);
  const TRect marker = Bounds(square.Left + (square.Width() - size.cx) / 2, square.Top + (square.Height() - size.cy) / 2,
                              size.cx, size.cy);
  style->DrawSortMarker(c, smStyle, grid, FSortState, false, marker);
}

// ---- the form ----------------------------------------------------------------------------

TDBGridFilterDropDownForm::TDBGridFilterDropDownForm(TComponent* AOwner) : TFilterDropDownForm(AOwner) {
  SetName(QStringLiteral("DBGridFilterDropDownForm"));
  SetCaption(QStringLiteral("DBGridFilterDropDownForm"));
  FSortButton1 = NewMenuButton(QStringLiteral("(Сортировка по возрастанию)"), ListboxItemEhSortAsc(), smUpEh);
  FSortButton2 = NewMenuButton(QStringLiteral("(Сортировка по убыванию)"), ListboxItemEhSortDes(), smDownEh);
  FLineMenuButton1 = NewMenuButton(QStringLiteral("-"), nullptr, smNoneEh);
  FClearFilterButton = NewMenuButton(QStringLiteral("(Очистить фильтр)"), ListboxItemEhClearFilter(), smNoneEh);
  FClearColumnFilterButton =
      NewMenuButton(QStringLiteral("(Очистить фильтр в столбце)"), ListboxItemEhClearColumnFilter(), smNoneEh);
  FCustomFilterButton = NewMenuButton(QStringLiteral("(Условие...)"), ListboxItemEhDialog(), smNoneEh);
  FLineMenuButton2 = NewMenuButton(QStringLiteral("-"), nullptr, smNoneEh);
  // The search box and the list are placed below the last line button, so this full layout has to
  // wait until all the buttons exist.
  RealignControls();
}

TDBGridFilterDropDownForm::~TDBGridFilterDropDownForm() {
  // Only the shared form clears the global; destroying another instance leaves it alone. After
  // that, GetDefaultDBGridFilterDropDownForm makes a new form instead of returning a dangling
  // pointer.
  if (DBGridFilterDropDownForm == this) DBGridFilterDropDownForm = nullptr;
}

// Action is null for the separator lines, which MenuButtonClick then ignores. The button is owned
// by the form, so the captured this in its click handler stays valid as long as the button does.
TDBGridMenuButtonEh* TDBGridFilterDropDownForm::NewMenuButton(const String& Caption, TCustomListboxItemEh* Action,
                                                              TSortMarkerEh Sort) {
  auto* b = new TDBGridMenuButtonEh(this);
  b->SetParent(this);
  b->SetCaption(Caption);
  b->SetCaptionMargin(LeftMargin());
  b->SetDropDownForm(this);
  b->SetActionItem(Action);
  b->SetSortState(Sort);
  b->SetHeight(b->IsLine() ? 5 : MenuItemHeight());
  if (b->IsLine()) b->SetEnabled(false);
  b->OnClick = [this](TObject* Sender) { MenuButtonClick(Sender); };
  // Stacked from the top in the order made (RealignControls).
  int top = 0;
  // The new button goes below the lowest one so far: after two buttons of height 20 it starts at
  // 40. It is itself already among the controls through SetParent, so it must be left out.
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* other = dynamic_cast<TDBGridMenuButtonEh*>(Controls(i)); other && other != b)
      top = std::max(top, other->Top() + other->Height());
  b->SetTop(top);
  b->SetAnchors(TAnchors{akLeft, akTop, akRight});
  return b;
}

void TDBGridFilterDropDownForm::RealignControls() {
  TFilterDropDownForm::RealignControls();
  // Until the constructor has made the first button, only the inherited layout applies.
  if (!FSortButton1) return;
  int top = 0;
  // The order of this list is the order on screen, whatever positions the buttons had before.
  for (TDBGridMenuButtonEh* b : {FSortButton1, FSortButton2, FLineMenuButton1, FClearFilterButton,
                                 FClearColumnFilterButton, FCustomFilterButton, FLineMenuButton2}) {
    b->SetBounds(0, top, ClientWidth(), b->Height());
    top += b->Height();
  }
  const int w = ClientWidth();
  const int editTop = FLineMenuButton2->Top() + FLineMenuButton2->Height() + 5;
  const bool rtl = UseRightToLeftAlignment();
  // LeftMargin is kept free on the leading side and 5 on the other. With a client width of 200 and
  // a margin of 24 the box is 171 wide, starting at 24, or at 5 when right to left.
  SearchEdit()->SetBounds(rtl ? 5 : LeftMargin(), editTop, w - LeftMargin() - 5, SearchEdit()->Height());
  const int listTop = editTop + SearchEdit()->Height() + 5;
  // The list fills the space down to Panel1; on a very low form its height stops at 0 instead of
  // going negative.
  FilterList()->SetBounds(rtl ? 5 : LeftMargin(), listTop, w - LeftMargin() - 5,
                          std::max(0, Panel1->Top() - listTop));
}

void TDBGridFilterDropDownForm::MenuButtonClick(TObject* Sender) {
  auto* button = dynamic_cast<TMenuButtonEh*>(Sender);
  if (!button || !button->ActionItem()) return;
  // The command runs before the form closes because it reads the column from the form. By then its
  // work is done, so the form closes with mrCancel, not as a confirmed choice.
  button->ActionItem()->Execute(FilterList(), -1, TPoint(0, 0), TShiftState());
  SetModalResult(mrCancel);
  Close();
}

// ---- command items -----------------------------------------------------------------------

TDBGridFilterDropDownForm* TDDFormGridFilterPopupListboxItemEh::FilterForm(TCustomListboxEh* Sender) {
  // The link is the list box's owner. A list box owned by anything else gives null, and the
  // commands then do nothing.
  return Sender ? dynamic_cast<TDBGridFilterDropDownForm*>(Sender->Owner()) : nullptr;
}

TColumnEh* TDDFormGridFilterPopupListboxItemEh::GetColumn(TCustomListboxEh* Sender) {
  TDBGridFilterDropDownForm* f = FilterForm(Sender);
  return f ? f->Column() : nullptr;
}

TGridDataGroupLevelEh* TDDFormGridFilterPopupListboxItemEh::GetGroupLevel(TCustomListboxEh* Sender) {
  TColumnEh* column = GetColumn(Sender);
  TCustomDBGridEh* grid = column ? column->DBGrid() : nullptr;
  return grid ? grid->InTitleFilterListboxGroupLevel() : nullptr;
}

void TDDFormListboxItemEhSort::Execute(TCustomListboxEh* Sender, int, TPoint, TShiftState) {
  TColumnEh* column = GetColumn(Sender);
  TCustomDBGridEh* grid = column ? column->DBGrid() : nullptr;
  if (!grid) return;
  // Opened from a group panel box: the command sorts the level's groups.
  if (TGridDataGroupLevelEh* level = GetGroupLevel(Sender)) {
    // A state of smNoneEh leaves the group order as it is. Either way the column's title marker is
    // not touched.
    if (FSortState != smNoneEh) level->SetSortOrder(FSortState == smUpEh ? soAscEh : soDescEh);
    return;
  }
  // The marker is set first, so the grid already finds the new state when it is told of the
  // change.
  column->Title()->SetSortMarker(FSortState);
  grid->DoSortMarkingChanged();
}

void TDDFormListboxItemEhSpec::Execute(TCustomListboxEh* Sender, int, TPoint, TShiftState) {
  TColumnEh* column = GetColumn(Sender);
  TCustomDBGridEh* grid = column ? column->DBGrid() : nullptr;
  if (!grid) return;
  switch (FType) {
    case ptFilterSpecItemClearFilterDDF:
      grid->ClearFilter();
      grid->SetDataFilter();
      break;
    case ptFilterSpecItemClearColumnFilterDDF:
      // An empty expression clears this column only, while the case above clears the filter of the
      // whole grid. Both need SetDataFilter for the change to reach the data.
      column->STFilter()->SetExpressionStr(String());
      grid->SetDataFilter();
      break;
    case ptFilterSpecItemDialogDDF:
      // A cancelled dialog applies nothing. After OK with InstantApply off, the new text stays in
      // the column's filter but is not applied here.
      if (StartDBGridEhColumnFilterDialog(column) && grid->STFilter()->InstantApply()) grid->SetDataFilter();
      break;
    case ptFilterApplyDDF:
      // The check marks of the value list must be turned into the column's filter before
      // SetDataFilter applies it.
      if (TDBGridFilterDropDownForm* f = FilterForm(Sender))
        column->STFilter()->UpdateFilterFromValuesCheckingState(f->BaseList(), f->ListValuesCheckingState());
      grid->SetDataFilter();
      break;
  }
}

IDBGridFilterDropDownFormEh* GetDefaultDBGridFilterDropDownForm() {
  // Application owns the form, so it outlives the grids that use it.
  if (!DBGridFilterDropDownForm) DBGridFilterDropDownForm = new TDBGridFilterDropDownForm(Application);
  return DBGridFilterDropDownForm;
}

void InstallDBGridFilterDropDownForm() {
  InitRes();
  // Only the function is registered; the form itself is not built until it is first asked for.
  DBGridFilterDropDownFormProc = GetDefaultDBGridFilterDropDownForm;
}

RTL_CLASS_IMPL(TDBGridMenuButtonEh)
RTL_CLASS_IMPL(TDBGridFilterDropDownForm)
RTL_CLASS_IMPL(TDDFormGridFilterPopupListboxItemEh)
RTL_CLASS_IMPL(TDDFormListboxItemEhSort)
RTL_CLASS_IMPL(TDDFormListboxItemEhSpec)
