#include "platform/ui/GraphicsObject.h"

void TGraphicsObject::Changed() {
  if (OnChange) OnChange(this);
}
