#pragma once
// TGraphicsObject: the base of the canvas's drawing tools (font, pen, brush).
// A change of any of its properties reports itself through OnChange once;
// Assign copies the published properties and reports the copy once.

#include "platform/rtl/Classes.h"

#include <QRecursiveMutex>

class TGraphicsObject : public TPersistent {
  RTL_CLASS(TGraphicsObject, TPersistent)
 public:
  TNotifyEvent OnChange;
  // Serialises drawing with this object across threads (unused in practice).
  QRecursiveMutex* OwnerLock = nullptr;

 protected:
  virtual void Changed();
};
