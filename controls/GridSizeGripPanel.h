#pragma once
// The size grip in a corner of a base grid: dragging it with the left button
// resizes the top-level window that holds the grid (a drop-down form or a
// popup list) from that corner, the opposite edges staying in place and the
// window never getting smaller than its least size. The grid makes two (the
// square between its scroll bars and an extra grip for the other corners)
// and sets their corner, shape and activity in UpdateScrollBarPanels.

#include "controls/BaseGrid.h"
#include "platform/ui/std/ExtCtrls.h"

// When the grip works: never, when it sits in the corner of a sizable
// window, or always.
enum TGripActiveStatusEh { gasNeverEh, gasAutoEh, gasAlwaysEh };

class TSizeGripPanelEh : public TCustomPanel {
  RTL_CLASS(TSizeGripPanelEh, TCustomPanel)
 public:
  explicit TSizeGripPanelEh(TComponent* AOwner);

  // The window is clipped to the triangle of its corner.
  RTL_PUBLIC_PROPERTY(bool, TriangleWindow, false, UpdateWindowRegion())
  RTL_PUBLIC_PROPERTY(TGripActiveStatusEh, GripActiveStatus, gasNeverEh, UpdateCursor(); Invalidate())
  RTL_PUBLIC_PROPERTY(TSizeGripPostionEh, Position, sgpBottomRight, UpdateWindowRegion(); Invalidate())

  bool CheckGripActive();
  // The window the grip resizes: the top-level control holding it.
  TWinControl* GetForm();
  // That window is sizable and its client corner lies within 3 pixels of
  // the grip's corner.
  bool CheckInCorner();
  // The least width and height a drag leaves the window.
  TSize MinFormSize();

 protected:
  void Paint() override;
  void Resize() override;
  void CreateWnd() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void UpdateWindowRegion();

 private:
  void UpdateCursor();
  TPoint FInitFormSize;
  TPoint FInitFormPos;
  TPoint FMouseMousePos{-1, -1};
};
