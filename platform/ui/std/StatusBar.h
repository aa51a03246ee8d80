#pragma once
// TStatusBar: a bar of text panels at the bottom of a window, or one simple
// panel (SimplePanel, or no panels at all) showing SimpleText; the last panel
// takes the rest of the width. With SizeGrip its bottom-right corner sizes
// the window it lies in, when that window can be sized: dragged, the corner
// follows the mouse (the window manager sizes the window where there is one).

#include "platform/ui/Controls.h"

#include <vector>

// One panel of the status bar: its text, width and alignment.
struct TStatusPanel {
  String Text;
  int Width = 50;
  TAlignment Alignment = taLeftJustify;
};

class TStatusBar : public TCustomControl {
  RTL_CLASS(TStatusBar, TCustomControl)
 public:
  explicit TStatusBar(TComponent* AOwner);
  // Panels: add, then set text and width; Invalidate shows changes made
  // through the references (SetPanelText does it for you).
  int PanelCount() const { return int(FPanels.size()); }
  // Raises EListError for a bad index.
  TStatusPanel& Panels(int Index);
  TStatusPanel& AddPanel();
  void ClearPanels();
  void SetPanelText(int Index, const String& Text);
  RTL_PROPERTY(bool, SimplePanel, false, Invalidate())
  RTL_PROPERTY(String, SimpleText, String(), Invalidate())
  RTL_PROPERTY(bool, SizeGrip, true, Invalidate())
  // The corner that sizes the window (empty when it sizes none).
  TRect GripRect();

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  std::vector<TStatusPanel> FPanels;
  // A drag of the corner that this bar follows itself: where it began on the
  // screen and the window's size then (no drag: Sizing false).
  bool FSizing = false;
  TPoint FSizingFrom;
  TPoint FSizingSize;
};
