#pragma once
// Windows that float over the screen while the user drags in a grid: a
// translucent box (TGridDragBoxEh) and a red marker line with arrow heads
// (TGridMoveLineEh) that shows where a moved column or row will land. They
// are top-level tool windows that never take the focus; one of each serves
// every grid of the program (GetDragBoxEh, GetMoveLineEh), made on first use
// and owned by the application object.
//
//   GetMoveLineEh()->StartShow(Grid, TPoint(x, y), true, 200, Grid);  // over
//   GetMoveLineEh()->MoveToFor(Grid, TPoint(x2, y));                   // follow
//   GetMoveLineEh()->Hide();
//
// Positions are in the client coordinates of the control named.

#include "platform/ui/std/ExtCtrls.h"

class TGridDragWinEh : public TWinControl {
  RTL_CLASS(TGridDragWinEh, TWinControl)
 public:
  explicit TGridDragWinEh(TComponent* AOwner);

  // Opacity (255: opaque) and the colour that shows nothing (0: none).
  RTL_PUBLIC_PROPERTY(Byte, AlphaBlendValue, 200, SetLayeredAttribs())
  RTL_PUBLIC_PROPERTY(TColor, TransparentColorValue, 0, SetLayeredAttribs())

  virtual void MoveToFor(TControl* Control, TPoint NewPos);
  virtual void MoveToFor(TControl* Control, TPoint NewPos, int NewWidth, int NewHeight);
  virtual void StartShow(TControl* Control, TPoint Pos, int Width, int Height);
  virtual void StartShow(TControl* Control, TPoint Pos, int Height);
  // Keeps the place and makes the window 0 by 0 (nothing shows).
  void TemporaryHide();

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  // Opacity, and the colour key as the window's shape (taken from what the
  // window shows at its present size).
  void SetLayeredAttribs();
};

class TGridDragBoxEh : public TGridDragWinEh {
  RTL_CLASS(TGridDragBoxEh, TGridDragWinEh)
 public:
  explicit TGridDragBoxEh(TComponent* AOwner) : TGridDragWinEh(AOwner) {}
};

class TGridMoveLineEh : public TGridDragWinEh {
  RTL_CLASS(TGridMoveLineEh, TGridDragWinEh)
 public:
  explicit TGridMoveLineEh(TComponent* AOwner);

  using TGridDragWinEh::MoveToFor;
  using TGridDragWinEh::StartShow;
  // A vertical marker (for a column) or a horizontal one (for a row) of
  // Size pixels at Pos, the heads reaching 3 and 4 pixels beyond.
  virtual void StartShow(TControl* Control, TPoint Pos, bool AIsVert, int Size, TObject* ACaptureControl);
  void MoveToFor(TControl* Control, TPoint NewPos) override;
  bool IsVert() const { return FIsVert; }

 protected:
  void UpdateOrientationData();

 private:
  bool FIsVert = true;
  TShape* FShapes[14] = {};
};

// The shared drag box and move marker.
TGridDragBoxEh* GetDragBoxEh();
TGridMoveLineEh* GetMoveLineEh();
