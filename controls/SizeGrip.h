#pragma once
// TSizeGripEh: the size grip a drop-down window puts into one of its corners.
// Dragging it with the left button resizes the host (HostControl, else the
// parent) from that corner: the opposite edges stay, the moving edges never
// leave the work area of the monitor nearest the host, and the host never
// gets smaller than its least size. The grip keeps to its corner as the host
// changes (UpdatePosition); ChangePosition moves it to the corner on the
// other side when the window opens above or left of its edit:
//
//   grip->ChangePosition(sgcpToTop);   // bottom right -> top right
//
// DrawSizeGripEh and SizeGripTriangleEh are the painting and the window shape
// the grid's own grip panel shares.

#include "controls/BaseControl.h"
#include "controls/BaseGrid.h"

#include <QPolygon>

using TSizeGripPosition = TSizeGripPostionEh;
// The side a drop-down window's grip moves to (the direction travels as the
// first parameter of CMSetSizeGripChangePosition).
enum TSizeGripChangePosition { sgcpToLeft, sgcpToRight, sgcpToTop, sgcpToBottom };
constexpr UINT CMSetSizeGripChangePosition = WM_USER + 100;

// The corner a grip at From moves to on Request (From when the request does
// not join two corners).
TSizeGripPosition ChangedGripPositionEh(TSizeGripPosition From, TSizeGripChangePosition Request);
// The triangle of a W x H grip in its corner.
QPolygon SizeGripTriangleEh(TSizeGripPosition Position, int W, int H);
// The grip's face in R: the themed size box, or the classic ribs.
void DrawSizeGripEh(TCanvas* Canvas, const TRect& R, TSizeGripPosition Position);

class TSizeGripEh : public TCustomControlEh {
  RTL_CLASS(TSizeGripEh, TCustomControlEh)
 public:
  explicit TSizeGripEh(TComponent* AOwner);

  RTL_PUBLIC_PROPERTY(TSizeGripPosition, Position, sgpBottomRight, UpdateWindowRegion(); Invalidate())
  RTL_PUBLIC_PROPERTY(bool, TriangleWindow, true, UpdateWindowRegion())
  // The control the grip resizes (nullptr: its parent).
  TWinControl* HostControl() const { return FHostControl ? FHostControl : Parent(); }
  void SetHostControl(TWinControl* Value) { FHostControl = Value; }
  void ChangePosition(TSizeGripChangePosition NewPosition);
  // Puts the grip into its host's client corner.
  void UpdatePosition();
  void UpdateWindowRegion();
  RTL_EVENT(TNotifyEvent, OnParentResized)

 protected:
  void CreateWnd() override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  virtual void ParentResized();

 private:
  TPoint FInitScreenMousePos;
  TPoint FLastPos{-1, -1};
  bool FInternalMove = false;
  bool FTracking = false;
  // At the press: the host's client width, client height, width, height.
  TRect FParentRect;
  TWinControl* FHostControl = nullptr;
};
