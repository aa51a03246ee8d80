// The data grid's side of the navigator in its horizontal scroll bar: the
// scroll-bar panels of the data grid's kind, the navigator shown with the
// bar's extra panel, and the navigator's button event.
#include "grid/DBGridEh.h"
#include "grid/DBGridEhNavigatorPanel.h"

// Makes the data grid's own kind of panel; the kind passed on decides about the navigator, since
// the panel's constructor builds one for sbHorizontal alone. The navigator's settings live in that
// extra panel and not in the grid. The properties below look the panel up again at each call;
// while there is none, reading gives a default and writing does nothing.
TGridScrollBarPanelControlEh* TCustomDBGridEh::CreateHorzScrollBarPanelControl() {
  return new TDBGridEhScrollBarPanelControl(this, sbHorizontal);
}

TGridScrollBarPanelControlEh* TCustomDBGridEh::CreateVertScrollBarPanelControl() {
  return new TDBGridEhScrollBarPanelControl(this, sbVertical);
}

// Null when the horizontal panel is missing or of another kind, so the callers test the result
// before they use it.
TDBGridEhScrollBarPanelControl* TCustomDBGridEh::NavigatorScrollBarPanel() const {
  return dynamic_cast<TDBGridEhScrollBarPanelControl*>(HorzScrollBarPanelControl());
}

void TCustomDBGridEh::NotifyNavigatorSelectionChanged() {
  if (TDBGridEhScrollBarPanelControl* p = NavigatorScrollBarPanel()) p->GridSelectionChanged();
}

// The handler gets Processed by reference. Setting it to true makes NavBtnClick skip its own
// action on the data set; without a handler the value stays as the caller passed it.
void TCustomDBGridEh::NavigatorPanelButtonClick(TNavigateBtnEh AButton, bool& Processed) {
  if (OnNavigatorPanelButtonClick) OnNavigatorPanelButtonClick(this, AButton, Processed);
}

TNavButtonSetEh TDBGridEhScrollBarPanel::NavigatorButtons() const {
  auto* g = dynamic_cast<TCustomDBGridEh*>(Grid());
  TDBGridEhScrollBarPanelControl* p = g ? g->NavigatorScrollBarPanel() : nullptr;
  return p && p->ExtraPanel() ? p->ExtraPanel()->VisibleButtons() : AllNavButtonsEh();
}

void TDBGridEhScrollBarPanel::SetNavigatorButtons(TNavButtonSetEh Value) {
  auto* g = dynamic_cast<TCustomDBGridEh*>(Grid());
  TDBGridEhScrollBarPanelControl* p = g ? g->NavigatorScrollBarPanel() : nullptr;
  if (p && p->ExtraPanel()) p->ExtraPanel()->SetVisibleButtons(Value);
}

TGridSBItemsEh TDBGridEhScrollBarPanel::VisibleItems() const {
  auto* g = dynamic_cast<TCustomDBGridEh*>(Grid());
  TDBGridEhScrollBarPanelControl* p = g ? g->NavigatorScrollBarPanel() : nullptr;
  return p && p->ExtraPanel() ? p->ExtraPanel()->VisibleItems()
                              : TGridSBItemsEh{gsbiRecordsInfoEh, gsbiNavigator, gsbiSelAggregationInfoEh};
}

void TDBGridEhScrollBarPanel::SetVisibleItems(TGridSBItemsEh Value) {
  auto* g = dynamic_cast<TCustomDBGridEh*>(Grid());
  TDBGridEhScrollBarPanelControl* p = g ? g->NavigatorScrollBarPanel() : nullptr;
  if (p && p->ExtraPanel()) p->ExtraPanel()->SetVisibleItems(Value);
}
