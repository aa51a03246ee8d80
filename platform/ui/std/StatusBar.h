#pragma once
// TStatusBar: a bar of text panels at the bottom of a window, or one simple
// panel (SimplePanel, or no panels at all) showing SimpleText; the last panel
// takes the rest of the width.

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

 protected:
  void Paint() override;

 private:
  std::vector<TStatusPanel> FPanels;
};
