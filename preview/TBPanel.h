#pragma once
// TfrxTBPanel: a small panel that puts other controls (the zoom box, the
// page number) on a tool bar. Inside a panel it lines up on top when that
// panel's own parent stands at a side, else on the left.

#include "platform/ui/std/Panel.h"

class TfrxTBPanel : public TPanel {
  RTL_CLASS(TfrxTBPanel, TPanel)
 public:
  explicit TfrxTBPanel(TComponent* AOwner);
  void SetParent(TWinControl* AParent) override;
};
