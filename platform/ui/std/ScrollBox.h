#pragma once
// Scrolling containers: TScrollingWinControl scrolls its child controls with
// two scroll bars (TControlScrollBar), TScrollBox is the one with a border.
//
// A scroll bar's Range is the extent of the content, Position how far it is
// scrolled; with AutoScroll the ranges follow the child controls. A bar shows
// while it is Visible and the content is larger than the client area.

#include "platform/ui/Controls.h"
#include "platform/ui/std/ScrollBar.h"

#include <algorithm>
#include <memory>

class QScrollBar;
class TScrollingWinControl;

enum TScrollBarInc { sbiDefault };

class TControlScrollBar : public TPersistent {
  RTL_CLASS(TControlScrollBar, TPersistent)
 public:
  TControlScrollBar(TScrollingWinControl* Control, TScrollBarKind Kind) : FControl(Control), FKind(Kind) {}
  TScrollBarKind Kind() const { return FKind; }
  int Increment() const { return FIncrement; }
  void SetIncrement(int Value) { FIncrement = std::max(1, Value); }
  RTL_PUBLISH(Increment, .Default(8))
  int Position() const { return FPosition; }
  void SetPosition(int Value);
  RTL_PUBLISH(Position, .Default(0))
  // Setting the range turns AutoScroll off.
  int Range() const { return FRange; }
  void SetRange(int Value);
  RTL_PUBLISH(Range, .Default(0))
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  RTL_PUBLISH(Visible, .Default(true))
  // Shown: visible and the content larger than the client area.
  bool IsScrollBarVisible() const;

 private:
  friend class TScrollingWinControl;
  TScrollingWinControl* FControl;
  TScrollBarKind FKind;
  int FPosition = 0, FRange = 0, FIncrement = 8;
  bool FVisible = true;
};

class TScrollingWinControl : public TCustomControl {
  RTL_CLASS(TScrollingWinControl, TCustomControl)
 public:
  explicit TScrollingWinControl(TComponent* AOwner);
  ~TScrollingWinControl() override;
  // With AutoScroll the ranges follow the child controls.
  RTL_PROPERTY(bool, AutoScroll, true, UpdateScrollBars())
  RTL_OWNED_PROPERTY(TControlScrollBar, HorzScrollBar, )
  RTL_OWNED_PROPERTY(TControlScrollBar, VertScrollBar, )
  // Scrolls so that the control is in view.
  void ScrollInView(TControl* AControl);
  // Recomputes the ranges and shows or hides the bars.
  void UpdateScrollBars();

 protected:
  friend class TControlScrollBar;
  void CreateWndDone() override;
  void Resize() override;
  void AdjustClientRect(TRect& Rect) override;
  void Paint() override;
  void ScrollTo(TScrollBarKind Kind, int Position);
  int BarSize() const;

 private:
  bool FUpdating = false;
  QScrollBar* FQHorz = nullptr;
  QScrollBar* FQVert = nullptr;
};

class TScrollBox : public TScrollingWinControl {
  RTL_CLASS(TScrollBox, TScrollingWinControl)
 public:
  explicit TScrollBox(TComponent* AOwner);
  RTL_PUBLIC_PROPERTY(TBorderStyle, BorderStyle, bsSingle, Invalidate())

 protected:
  void Paint() override;
};
