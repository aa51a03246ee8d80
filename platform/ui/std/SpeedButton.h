#pragma once
// TSpeedButton: a flat tool button with a glyph (see ButtonGlyph.h) that can
// stay down: buttons of one parent with the same GroupIndex (> 0) stay down
// one at a time; with AllowAllUp the down one may be released.

#include "platform/ui/Controls.h"
#include "platform/ui/std/ButtonGlyph.h"

#include <memory>

class TSpeedButton : public TGraphicControl {
  RTL_CLASS(TSpeedButton, TGraphicControl)
 public:
  explicit TSpeedButton(TComponent* AOwner);
  ~TSpeedButton() override;

  // The whole group takes the setting.
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value);
  RTL_PUBLISH(AllowAllUp, .Default(false))
  RTL_PUBLISH(Caption)
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  RTL_PUBLISH(Down, .Default(false))
  RTL_PROPERTY(bool, Flat, false, Invalidate())
  RTL_OWNED_PROPERTY(TBitmap, Glyph, )
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value);
  RTL_PUBLISH(GroupIndex, .Default(0))
  RTL_PROPERTY(TButtonLayout, Layout, blGlyphLeft, Invalidate())
  // Where the glyph (or the caption) starts; -1 centres them.
  RTL_PROPERTY(int, Margin, -1, Invalidate())
  int NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(int Value);
  RTL_PUBLISH(NumGlyphs, .Default(1))
  RTL_PROPERTY(int, Spacing, 4, Invalidate())
  RTL_PROPERTY(bool, Transparent, true, Invalidate())
  // The state the button draws now.
  TButtonState State() const { return FState; }
  bool MouseInControl() const { return FMouseInControl; }

  void Click() override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void CMMouseEnter(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;
  void UpdateExclusive();
  // Sets the state the button draws (descendants that track their own
  // presses); repaints when it changes.
  void SetButtonState(TButtonState Value);

 private:
  int FGroupIndex = 0;
  bool FDown = false, FAllowAllUp = false;
  bool FDragging = false;
  bool FMouseInControl = false;
  int FNumGlyphs = 1;
  TButtonState FState = bsUp;
};
