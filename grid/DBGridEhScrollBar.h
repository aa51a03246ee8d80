#pragma once
// The data grid's scroll-bar settings: the horizontal one
// (THorzDBGridEhScrollBar) owns an extra panel (TDBGridEhScrollBarPanel)
// that shows inside the horizontal scroll-bar strip; while it is visible the
// strip shows even when every column fits. The vertical one
// (TVertDBGridEhScrollBar) scrolls by records, never smoothly by pixels.
//
//   auto* horz = static_cast<THorzDBGridEhScrollBar*>(grid->HorzScrollBar());
//   horz->ExtraPanel()->SetVisible(true);   // the strip shows at once
//
// The grid makes them through its CreateScrollBar; the panels that hold the
// bars are TDBGridEhScrollBarPanelControl (DBGridEhNavigatorPanel.h).

#include "controls/GridScrollBar.h"
#include "platform/rtl/OwnedPtr.h"

#include <memory>

class THorzDBGridEhScrollBar;

// The navigator's buttons (TDBGridEhNavigatorPanel, DBGridEhNavigatorPanel.h)
// and the items of the horizontal strip's extra panel.
enum TNavigateBtnEh {
  nbFirstEh,
  nbPriorEh,
  nbNextEh,
  nbLastEh,
  nbInsertEh,
  nbDeleteEh,
  nbEditEh,
  nbPostEh,
  nbCancelEh,
  nbRefreshEh
};
RTL_ENUM_INFO(TNavigateBtnEh, "nbFirstEh", "nbPriorEh", "nbNextEh", "nbLastEh", "nbInsertEh", "nbDeleteEh",
              "nbEditEh", "nbPostEh", "nbCancelEh", "nbRefreshEh")
using TNavButtonSetEh = TSet<TNavigateBtnEh>;
RTL_SET_INFO(TNavButtonSetEh, TNavigateBtnEh)
inline TNavButtonSetEh AllNavButtonsEh() {
  return TNavButtonSetEh{nbFirstEh, nbPriorEh, nbNextEh,  nbLastEh,   nbInsertEh,
                         nbDeleteEh, nbEditEh, nbPostEh, nbCancelEh, nbRefreshEh};
}
enum TGridSBItemEh { gsbiRecordsInfoEh, gsbiNavigator, gsbiSelAggregationInfoEh };
RTL_ENUM_INFO(TGridSBItemEh, "gsbiRecordsInfoEh", "gsbiNavigator", "gsbiSelAggregationInfoEh")
using TGridSBItemsEh = TSet<TGridSBItemEh>;
RTL_SET_INFO(TGridSBItemsEh, TGridSBItemEh)

class TDBGridEhScrollBarPanel : public TPersistent {
  RTL_CLASS(TDBGridEhScrollBarPanel, TPersistent)
 public:
  explicit TDBGridEhScrollBarPanel(THorzDBGridEhScrollBar* AScrollBar = nullptr) : FScrollBar(AScrollBar) {}
  TCustomGridEh* Grid() const;
  // A change shows or hides the panel and lays the grid's areas out again.
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  RTL_PUBLISH(Visible, .Default(false))
  // The navigator's buttons and items, kept by the navigator of the grid's
  // horizontal scroll-bar panel.
  TNavButtonSetEh NavigatorButtons() const;
  void SetNavigatorButtons(TNavButtonSetEh Value);
  RTL_PUBLISH(NavigatorButtons, .Default(AllNavButtonsEh()))
  TGridSBItemsEh VisibleItems() const;
  void SetVisibleItems(TGridSBItemsEh Value);
  RTL_PUBLISH(VisibleItems, .Default(TGridSBItemsEh{gsbiRecordsInfoEh, gsbiNavigator, gsbiSelAggregationInfoEh}))

 private:
  THorzDBGridEhScrollBar* FScrollBar;
  bool FVisible = false;
};

class THorzDBGridEhScrollBar : public TGridScrollBarEh {
  RTL_CLASS(THorzDBGridEhScrollBar, TGridScrollBarEh)
 public:
  explicit THorzDBGridEhScrollBar(TCustomGridEh* AGrid = nullptr, TScrollBarKind AKind = sbHorizontal);
  ~THorzDBGridEhScrollBar() override;
  TDBGridEhScrollBarPanel* ExtraPanel() const { return FExtraPanel.get(); }
  void SetExtraPanel(TDBGridEhScrollBarPanel* Value) { FExtraPanel->Assign(Value); }
  RTL_PUBLISH(ExtraPanel)
  // From another bar of this kind the extra panel too.
  void Assign(TPersistent* Source) override;

  void SmoothStepChanged() override {}
  // Shown while the extra panel is visible, else by the base rule.
  bool CheckScrollBarMustBeShown() override;
  // The horizontal bar keeps the system's size while the extra panel shows
  // beside a vertical bar of the default size.
  bool IsKeepMaxSizeInDefault() override;
  bool ScrollBarPanel() override { return FExtraPanel->Visible(); }
  int ActualScrollBarBoxSize() override;

 private:
  TOwnedPtr<TDBGridEhScrollBarPanel> FExtraPanel;
};

class TVertDBGridEhScrollBar : public TGridScrollBarEh {
  RTL_CLASS(TVertDBGridEhScrollBar, TGridScrollBarEh)
 public:
  explicit TVertDBGridEhScrollBar(TCustomGridEh* AGrid = nullptr, TScrollBarKind AKind = sbVertical)
      : TGridScrollBarEh(AGrid, AKind) {}
  void SmoothStepChanged() override {}
};
