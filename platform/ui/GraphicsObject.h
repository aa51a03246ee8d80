#pragma once
// TGraphicsObject: the base of the canvas's drawing tools (font, pen, brush).
// A change of a property reports itself through OnChange; Assign copies the
// published properties of another object of the same kind and reports the
// whole copy once.

#include "platform/rtl/Classes.h"

class TGraphicsObject : public TPersistent {
  RTL_CLASS(TGraphicsObject, TPersistent)
 public:
  void Assign(TPersistent* Source) override;

  TNotifyEvent OnChange;

 protected:
  // Reports a change (held back while Assign copies).
  virtual void Changed();

 private:
  bool FAssigning = false;
};
