/*
 * Turns a colour, a style and an optional pattern bitmap into the QBrush that canvases fill with.
 */
#include "platform/ui/Brush.h"

#include "platform/ui/Bitmap.h"

#include <QBrush>

void TBrush::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TBrush*>(Source)) FBitmap = b->FBitmap;  // not published
  TGraphicsObject::Assign(Source);
}

void TBrush::SetColor(TColor Value) {
  // A clear brush goes on even for its present colour: bsClear with clWhite, set to clWhite, must
  // still become bsSolid.
  if (Value == FColor && FStyle != bsClear) return;
  FColor = Value;
  if (FStyle == bsClear) FStyle = bsSolid;
  Changed();
}

void TBrush::SetBitmap(TBitmap* Value) {
  FBitmap = Value;
  Changed();
}

QBrush TBrush::Handle() const {
  // A bitmap with pixels wins over the style, bsClear included; an empty one is passed over.
  if (FBitmap && !FBitmap->Empty()) return QBrush(FBitmap->ToImage());
  const QColor c = ToQColor(FColor);
  switch (FStyle) {
    case bsClear: return QBrush(Qt::NoBrush);
    case bsHorizontal: return QBrush(c, Qt::HorPattern);
    case bsVertical: return QBrush(c, Qt::VerPattern);
    case bsFDiagonal: return QBrush(c, Qt::FDiagPattern);
    case bsBDiagonal: return QBrush(c, Qt::BDiagPattern);
    case bsCross: return QBrush(c, Qt::CrossPattern);
    case bsDiagCross: return QBrush(c, Qt::DiagCrossPattern);
    default: return QBrush(c);
  }
}

RTL_CLASS_IMPL(TBrush)
