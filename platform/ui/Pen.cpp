/*
 * Builds a fresh QPen from the current settings at every Handle call.
 */
#include "platform/ui/Pen.h"

#include <QPen>

void TPen::SetWidth(int Value) {
  if (Value < 0 || Value == FWidth) return;
  FWidth = Value;
  Changed();
}

QPen TPen::Handle() const {
  if (FStyle == psClear) return QPen(Qt::NoPen);
  QColor c = ToQColor(FColor);
  if (FMode == pmBlack) c = Qt::black;
  if (FMode == pmWhite) c = Qt::white;
  QPen p(c);
  // Widths 0 and 1 become Qt's cosmetic width 0, one device pixel whatever the painter's scale.
  p.setWidth(FWidth <= 1 ? 0 : FWidth);
  p.setCapStyle(Qt::FlatCap);
  p.setJoinStyle(Qt::MiterJoin);
  switch (FStyle) {
    // Qt counts dashes in pen widths: at width 3, {6, 2} draws 18 and skips 6.
    case psDash: p.setDashPattern({6, 2}); break;
    case psDot:
    case psAlternate: p.setDashPattern({1, 1}); break;
    case psDashDot: p.setDashPattern({6, 2, 1, 2}); break;
    case psDashDotDot: p.setDashPattern({6, 2, 1, 2, 1, 2}); break;
    default: break;
  }
  return p;
}

RTL_CLASS_IMPL(TPen)
