#pragma once
// TUpDown: two arrows that step Position between Min and Max by Increment
// (wrapping round with Wrap); the Associate control shows the position as its
// text, and a number typed there counts as the position. OnChanging may
// refuse a step; OnClick follows one.

#include "platform/ui/Controls.h"

#include <functional>

enum TUDBtnType { btNext, btPrev };
using TUDClickEvent = std::function<void(TObject* Sender, TUDBtnType Button)>;
using TUDChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

class TUpDown : public TCustomControl {
  RTL_CLASS(TUpDown, TCustomControl)
 public:
  explicit TUpDown(TComponent* AOwner);
  // Placed beside the control, as tall as it.
  TWinControl* Associate() const { return FAssociate; }
  void SetAssociate(TWinControl* Value);
  RTL_PUBLISH(Associate)
  RTL_PROPERTY(int, Increment, 1, )
  int Max() const { return FMax; }
  void SetMax(int Value);
  RTL_PUBLISH(Max, .Default(100))
  int Min() const { return FMin; }
  void SetMin(int Value);
  RTL_PUBLISH(Min, .Default(0))
  int Position() const { return FPosition; }
  void SetPosition(int Value);
  RTL_PUBLISH(Position, .Default(0))
  RTL_PROPERTY(bool, Wrap, false, )
  // One step up (btNext) or down, as a click on an arrow.
  void Step(TUDBtnType Button);

  RTL_EVENT(TUDClickEvent, OnClick)
  RTL_EVENT(TUDChangingEvent, OnChanging)

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void UpdateAssociate();

 private:
  int FPosition = 0, FMin = 0, FMax = 100;
  int FPressed = -1;
  TWinControl* FAssociate = nullptr;
};
