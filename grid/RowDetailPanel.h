#pragma once
// The data grid's row detail panel: a window of the application's own
// controls that opens under the current row. TRowDetailPanelEh is the
// grid's RowDetailPanel settings; TRowDetailPanelControlEh the child window
// "RowDetailData" every data grid makes, on which the application places its
// controls.
//
//   grid->RowDetailPanel()->SetActive(true);      // the +/- sign shows
//   grid->RowDetailPanel()->SetHeight(150);       // 0: down to the footer
//   grid->RowDetailPanel()->SetVertSizing(true);  // a sizing bar at the bottom
//   edit->SetParent(grid->RowDetailPanelControl());
//
// The sign (18 pixels at the left of the first visible column) and the keys
// (Ctrl+Down, numeric *, +, -) open and close it; any move to another record
// closes it. The grid places the window (TCustomDBGridEh::
// UpdateRowDetailPanel, grid/DBGridEhRowDetail.cpp) and grows the current
// row by the panel's height.

#include "platform/ui/CustomControl.h"
#include "platform/ui/std/Panel.h"

class TCustomDBGridEh;

class TRowDetailPanelEh : public TPersistent {
  RTL_CLASS(TRowDetailPanelEh, TPersistent)
 public:
  explicit TRowDetailPanelEh(TCustomDBGridEh* AGrid = nullptr);

  TCustomDBGridEh* Grid() const { return FGrid; }
  // The grid offers panels: switching off closes an open one.
  bool Active() const { return FActive; }
  void SetActive(bool Value);
  RTL_PUBLISH(Active, .Default(false))
  // Open under the current row (the grid asks its events first).
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // Wanted width: 0 up to the right end of the data area.
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  RTL_PUBLISH(Width, .Default(0))
  // Wanted height, at least MinHeight and at most a positive MaxHeight; 0
  // down to the footer area.
  int Height() const { return FHeight; }
  void SetHeight(int Value);
  RTL_PUBLISH(Height, .Default(120))
  int MinHeight() const { return FMinHeight; }
  void SetMinHeight(int Value);
  RTL_PUBLISH(MinHeight, .Default(1))
  int MaxHeight() const { return FMaxHeight; }
  void SetMaxHeight(int Value);
  RTL_PUBLISH(MaxHeight, .Default(0))
  // A sizing bar at the bottom edge by which the user drags the height.
  bool VertSizing() const { return FVertSizing; }
  void SetVertSizing(bool Value);
  RTL_PUBLISH(VertSizing, .Default(false))
  int SizingBarHeight() const { return FSizingBarHeight; }
  void SetSizingBarHeight(int Value);
  RTL_PUBLISH(SizingBarHeight, .Default(8))
  bool SizingBarBeveled() const { return FSizingBarBeveled; }
  void SetSizingBarBeveled(bool Value);
  RTL_PUBLISH(SizingBarBeveled, .Default(true))
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  RTL_PUBLISH(BorderStyle, .Default(bsSingle))
  // The bevels of the window's frame, inside its border: with a BevelKind
  // other than bkNone each edge of BevelEdges takes BevelWidth pixels for
  // each cut that is not bvNone (the outer cut outside the inner one).
  RTL_PROPERTY(TBevelEdges, BevelEdges, AllBevelEdges(), Changed())
  RTL_PROPERTY(TBevelCut, BevelInner, bvRaised, Changed())
  RTL_PROPERTY(TBevelCut, BevelOuter, bvLowered, Changed())
  RTL_PROPERTY(TBevelKind, BevelKind, bkNone, Changed())
  RTL_PROPERTY(int, BevelWidth, 1, Changed())
  // The grid's colour while ParentColor; setting Color clears ParentColor.
  TColor Color() const;
  void SetColor(TColor Value);
  bool IsColorStored() const;
  RTL_PUBLISH(Color, .Stored(&TRowDetailPanelEh::IsColorStored))
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  RTL_PUBLISH(ParentColor, .Default(false))
  // The window's own flag: when clear, its context menu is not the grid's.
  bool ParentPopupMenu() const;
  void SetParentPopupMenu(bool Value);
  // The control that takes the focus when the user moves into the panel.
  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* Value);
  // Copies only Active.
  void Assign(TPersistent* Source) override;
  // The control is going (the grid's notification).
  void Forget(TComponent* AComponent) {
    if (AComponent == FActiveControl) FActiveControl = nullptr;
  }

  // The grid's row detail part opened or closed the panel (Visible follows
  // without asking the grid again) and placed it: the height the current
  // row grows by while it is open.
  void MarkVisible(bool Value) {
    FVisible = Value;
    FRowExtent = 0;
  }
  int RowExtent() const { return FRowExtent; }
  void SetRowExtent(int Value) { FRowExtent = Value; }

 private:
  void Changed();
  TCustomDBGridEh* FGrid;
  bool FActive = false;
  bool FVisible = false;
  int FWidth = 0;
  int FHeight = 120;
  TWinControl* FActiveControl = nullptr;
  TBorderStyle FBorderStyle = bsSingle;
  TColor FColor = clBtnFace;
  bool FParentColor = false;
  bool FVertSizing = false;
  int FMaxHeight = 0;
  int FMinHeight = 1;
  int FSizingBarHeight = 8;
  bool FSizingBarBeveled = true;
  // The height the current row grows by while the panel is open (the grid
  // keeps it; the window may show less of it until the grid scrolls).
  int FRowExtent = 0;
};

class TRowDetailPanelControlEh : public TCustomControl {
  RTL_CLASS(TRowDetailPanelControlEh, TCustomControl)
 public:
  explicit TRowDetailPanelControlEh(TComponent* AOwner);

  // The copies of the settings the grid hands over when it places the
  // window; a change of the frame makes the window again.
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  // The bevels inside the border, around the client area and above the
  // sizing bar (TRowDetailPanelEh's).
  RTL_PROPERTY(TBevelEdges, BevelEdges, AllBevelEdges(), FrameChanged())
  RTL_PROPERTY(TBevelCut, BevelInner, bvRaised, FrameChanged())
  RTL_PROPERTY(TBevelCut, BevelOuter, bvLowered, FrameChanged())
  RTL_PROPERTY(TBevelKind, BevelKind, bkNone, FrameChanged())
  RTL_PROPERTY(int, BevelWidth, 1, FrameChanged())
  bool VertSizing() const { return FVertSizing; }
  void SetVertSizing(bool Value);
  int SizingBarHeight() const { return FSizingBarHeight; }
  void SetSizingBarHeight(int Value);
  bool SizingBarBeveled() const { return FSizingBarBeveled; }
  void SetSizingBarBeveled(bool Value);
  bool ParentPopupMenu() const { return FParentPopupMenu; }
  void SetParentPopupMenu(bool Value) { FParentPopupMenu = Value; }
  // The settings whose Height a drag of the sizing bar sets.
  TRowDetailPanelEh* Settings() const { return FSettings; }
  void SetSettings(TRowDetailPanelEh* Value) { FSettings = Value; }
  // The hit test of a point in client coordinates: HTBOTTOM over the sizing
  // zone (the lowest SizingBarHeight pixels of the client area and the bar
  // below it) while VertSizing is on, HTCLIENT otherwise.
  int HitTest(int X, int Y);
  // The last hit test fell on the sizing zone.
  bool SizeArea() const { return FSizeArea; }
  // A drag of the sizing bar is going on.
  bool SizingBarDragging() const { return FDragging; }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void WMContextMenu(TMessage& Message) override;
  void WMNCCalcSize(TMessage& Message) override;
  void WMNCPaint(TMessage& Message) override;
  void WMNCHitTest(TMessage& Message) override;
  void CMChildKey(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Paint() override;

 private:
  void FrameChanged();
  void PaintBevels(TCanvas* DC);
  TBorderStyle FBorderStyle = bsSingle;
  bool FParentPopupMenu = true;
  bool FVertSizing = false;
  int FSizingBarHeight = 8;
  bool FSizingBarBeveled = true;
  TPoint FDownGlobPos;
  int FYDelta = 0;
  bool FSizeArea = false;
  bool FDragging = false;
  TPoint FHitTest;
  TRowDetailPanelEh* FSettings = nullptr;
};
