/*
 * Readies a control's canvas for one paint.
 */
#include "platform/ui/ControlCanvas.h"

#include "platform/ui/Control.h"

TControlPaint::TControlPaint(TControlCanvas* Canvas, QPainter* Painter) : FBinding(Canvas, Painter) {
  // Needs SetControl called first: the control starts as null.
  Canvas->Font()->Assign(Canvas->Control()->Font());
  Canvas->Brush()->SetColor(Canvas->Control()->Color());
}

RTL_CLASS_IMPL(TControlCanvas)
