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
// The grid makes them through its CreateScrollBar.

#include "controls/GridScrollBar.h"

#include <memory>

class THorzDBGridEhScrollBar;

class TDBGridEhScrollBarPanel : public TPersistent {
  RTL_CLASS(TDBGridEhScrollBarPanel, TPersistent)
 public:
  explicit TDBGridEhScrollBarPanel(THorzDBGridEhScrollBar* AScrollBar = nullptr) : FScrollBar(AScrollBar) {}
  TCustomGridEh* Grid() const;
  // A change shows or hides the panel and lays the grid's areas out again.
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  RTL_PUBLISH(Visible, .Default(false))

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
  std::unique_ptr<TDBGridEhScrollBarPanel> FExtraPanel;
};

class TVertDBGridEhScrollBar : public TGridScrollBarEh {
  RTL_CLASS(TVertDBGridEhScrollBar, TGridScrollBarEh)
 public:
  explicit TVertDBGridEhScrollBar(TCustomGridEh* AGrid = nullptr, TScrollBarKind AKind = sbVertical)
      : TGridScrollBarEh(AGrid, AKind) {}
  void SmoothStepChanged() override {}
};
