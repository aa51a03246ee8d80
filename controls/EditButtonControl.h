#pragma once
// TEditButtonControlEh: the small button an edit control places inside itself
// for one edit button (TEditButtonEh::CreateEditButtonControl makes it). It is
// a speed button that knows its edit-button style, paints the library's button
// faces (or the images of its TEditButtonImagesEh per state), tells which half
// of an up-down button is pressed, and delivers presses through OnDown:
//
//   OnDown(Sender, TopButton, AutoRepeat, Handled)
//       at once when the left button goes down on it (TopButton: the upper
//       half, or a one-part button); AutoRepeat starts true for the up-down
//       styles and the handler may change it. While it stays true and the
//       button stays down, OnDown comes again after 400 ms and then every
//       100 ms until the mouse goes up.
//
// Moving the pressed mouse from one half of an up-down button into the other
// releases the button (no more repeats, no click on release).
//
// The repeat runs on a timer and follows the tick count (GetTickCount, which
// tests replace): a timer message repeats the press only when at least half
// the interval has passed since the last press or repeat, so that a stray
// early message does not step twice.
//
// TSpeedButtonEh is the same control with Active and Style published (the
// calculator's buttons).

#include "controls/EditButtons.h"
#include "platform/ui/Timer.h"
#include "platform/ui/std/Buttons.h"

class TEditButtonControlEh : public TSpeedButton {
  RTL_CLASS(TEditButtonControlEh, TSpeedButton)
 public:
  explicit TEditButtonControlEh(TComponent* AOwner);
  ~TEditButtonControlEh() override;

  // The owner shows the button as active (the hot look without themes).
  RTL_PUBLIC_PROPERTY(bool, Active, false, Invalidate())
  RTL_PUBLIC_PROPERTY(TEditButtonStyleEh, Style, ebsDropDownEh, Invalidate())
  bool AlwaysDown() const { return FAlwaysDown; }
  // Down in a group of its own (not releasable by a click), upper part pressed.
  void SetAlwaysDown(bool Value);
  // 0 none, 1 the upper (or only) part pressed, 2 the lower half.
  int ButtonNum() const { return FButtonNum; }
  // Sets the speed button's state, the active look and the pressed part at
  // once; repaints unless all three are unchanged.
  void SetState(TButtonState NewState, bool IsActive, int ButtonNum);
  void SetWidthNoNotify(int AWidth);
  // The images per state that a glyph button shows.
  RTL_PUBLIC_PROPERTY(TEditButtonImagesEh*, EditButtonImages, nullptr, Invalidate())

  // Calls OnDown (TopButton, AutoRepeat).
  void EditButtonDown(bool TopButton, bool& AutoRepeat);
  // Disabled, hot, pressed or normal, as the button shows now.
  virtual TEditButtonStateEh GetState() const;
  // The state's image centred in ARect (shifted by 1, 1 while pressed).
  virtual void DrawImages(const TRect& ARect);
  // A caption centred in TextBounds (embossed when disabled).
  void DrawButtonText(TCanvas* ACanvas, const String& ACaption, const TRect& TextBounds, TButtonState AState,
                      unsigned BiDiFlags);
  void DefaultPaint();

  // The repeat timer (made on first use).
  TTimer* GetTimer();
  // Starts the timer with Interval unless it already runs with it.
  void ResetTimer(unsigned Interval);
  // Tick count of the last press or repeat.
  LongWord LastRepeatTick() const { return FLastRepeatTick; }

  void Click() override;

  TButtonDownEventEh OnDown;
  // Replaces the default painting.
  TNotifyEvent OnPaint;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // The pressed part for a point (see ButtonNum).
  void UpdateDownButtonNum(int X, int Y);
  virtual void TimerEvent();

 private:
  void StopTimer();
  bool IsPressedState() const { return State() == bsDown || State() == bsExclusive; }

  bool FAlwaysDown = false;
  int FButtonNum = 0;
  bool FNoDoClick = false;
  TTimer* FTimer = nullptr;
  LongWord FLastRepeatTick = 0;
};

class TSpeedButtonEh : public TEditButtonControlEh {
  RTL_CLASS(TSpeedButtonEh, TEditButtonControlEh)
 public:
  explicit TSpeedButtonEh(TComponent* AOwner) : TEditButtonControlEh(AOwner) {}
  RTL_PUBLISH(Active, .Default(false))
  RTL_PUBLISH(Style, .Default(ebsDropDownEh))
};
