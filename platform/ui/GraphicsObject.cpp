/*
 * Copies one drawing tool's properties into another and turns the property changes on the way into
 * a single OnChange.
 */
#include "platform/ui/GraphicsObject.h"

#include "platform/rtl/ScopeGuard.h"

void TGraphicsObject::Assign(TPersistent* Source) {
  const bool sameKind =
      Source && Source != this && (Source->InheritsFrom(ClassType()) || InheritsFrom(Source->ClassType()));
  if (!sameKind) {
    TPersistent::Assign(Source);
    return;
  }
  {
    // Ends before Changed below, which would otherwise return silently.
    TValueRestorer<bool> quiet(FAssigning, true);
    TPersistent::Assign(Source);
  }
  Changed();
}

void TGraphicsObject::Changed() {
  if (FAssigning) return;
  if (OnChange) OnChange(this);
}

RTL_CLASS_IMPL(TGraphicsObject)
