#pragma once
// The settings of one of the base grid's scroll bars: when it shows (always,
// never, or when the grid's rolling cells do not fit), its thickness, whether
// the grid follows the thumb while it is dragged, and whether it scrolls by
// pixels ("smooth") or by whole cells. The grid owns one per axis
// (HorzScrollBar, VertScrollBar) and asks it while it lays out its areas:
//
//   Grid->VertScrollBar()->SetVisibleMode(sbAlwaysShowEh);
//   Grid->HorzScrollBar()->SetSmoothStep(true);
//
// The bar itself is a control in a panel along the grid's edge (see
// GridScrollBarPanel.h); these settings reach it through the grid.

#include "platform/rtl/Classes.h"
#include "platform/rtl/Property.h"
#include "platform/ui/std/ScrollBar.h"

class TCustomGridEh;

enum TScrollBarVisibleModeEh { sbAlwaysShowEh, sbNeverShowEh, sbAutoShowEh };
RTL_ENUM_INFO(TScrollBarVisibleModeEh, "sbAlwaysShowEh", "sbNeverShowEh", "sbAutoShowEh")

class TGridScrollBarEh : public TPersistent {
  RTL_CLASS(TGridScrollBarEh, TPersistent)
 public:
  explicit TGridScrollBarEh(TCustomGridEh* AGrid = nullptr, TScrollBarKind AKind = sbHorizontal);

  // From another scroll bar's settings only Tracking is taken.
  void Assign(TPersistent* Source) override;

  TCustomGridEh* Grid() const { return FGrid; }
  TScrollBarKind Kind() const { return FKind; }

  // The grid scrolls while the thumb is dragged (else when it is let go).
  RTL_PROPERTY(bool, Tracking, true, )
  // A change lays the grid out again.
  RTL_PROPERTY(TScrollBarVisibleModeEh, VisibleMode, sbAutoShowEh, LayoutChanged())
  // VisibleMode is not "never"; True selects the automatic mode.
  bool Visible() const { return FVisibleMode != sbNeverShowEh; }
  void SetVisible(bool Value) { SetVisibleMode(Value ? sbAutoShowEh : sbNeverShowEh); }
  RTL_PUBLISH(Visible, .Stored(false))
  // Scroll by pixels instead of whole cells.
  RTL_PROPERTY(bool, SmoothStep, false, SmoothStepChanged())
  // The thickness; 0 takes the grid's default (the system's scroll-bar size).
  RTL_PROPERTY(int, Size, 0, SizeChanged())

  virtual void SmoothStepChanged() {}
  virtual void ScrollBarPanelChanged();
  // Whether the bar must show now: by the mode, and for the automatic mode
  // when the grid's rolling cells of this direction do not fit.
  virtual bool CheckScrollBarMustBeShown();
  virtual bool IsScrollBarShowing() { return CheckScrollBarMustBeShown(); }
  bool CheckHideScrollBar() { return !CheckScrollBarMustBeShown(); }
  virtual bool IsKeepMaxSizeInDefault() { return false; }
  virtual bool ScrollBarPanel() { return true; }
  // The thickness in use.
  virtual int ActualSize();
  // The thickness of the bar control inside its panel.
  virtual int ActualScrollBarBoxSize();

  // The parameters of the bar control in the grid's panel of this kind.
  void GetScrollBarParams(int& APosition, int& AMin, int& AMax, int& APageSize);
  void SetParams(int APosition, int AMin, int APageSize, int AMax);

 private:
  TCustomGridEh* FGrid;
  TScrollBarKind FKind;
  // The grid lays itself out again (a mode or a size changed).
  void LayoutChanged();
  void SizeChanged();
};
