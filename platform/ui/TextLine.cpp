/*
 * Draws a single line of text through the canvas's QPainter, in turn setting a clip where the text
 * could overrun it, filling the background in opaque mode, drawing the text by one of three routes
 * (rotated, right to left, or as cached static text) and underlining one character, then puts back
 * the layout direction and clip it changed.
 */
#include "platform/ui/TextLine.h"

#include <QPainter>

namespace UiPrivate {

void DrawTextLine(TCanvas* C, int X, int Y, const String& Text, int Width, const TRect* Clip, bool Clipped,
                  int UnderlineAt, bool RightToLeft) {
  QPainter* p = C->Painter();
  if (!p) return;
  const TFont* font = C->Font();
  const QFontMetrics& m = font->Metrics();
  const int h = m.height();
  C->RequireFont();
  C->RequireMode(QPainter::CompositionMode_SourceOver);
  const bool rotated = font->Orientation() % 3600 != 0;
  QRect box(X, Y, Width, h);
  const bool needClip = Clipped && Clip && !rotated && !Clip->ToQRect().contains(box);
  if (needClip) {
    p->save();
    p->setClipRect(Clip->ToQRect(), p->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  }
  if (C->BkMode() == OPAQUE && C->Brush()->Style() != bsClear && !rotated)
    p->fillRect(box, ToQColor(C->Brush()->Color()));
  const QColor textColor = ToQColor(C->TextColor());
  if (p->pen().color() != textColor || p->pen().style() != Qt::SolidLine) p->setPen(textColor);
  C->PenChanged();
  if (RightToLeft) p->setLayoutDirection(Qt::RightToLeft);
  if (rotated) {
    p->save();
    p->translate(X, Y);
    // Orientation counts tenths of a degree counterclockwise, while QPainter turns clockwise: 900
    // becomes rotate(-90), text running upwards.
    p->rotate(-font->Orientation() / 10.0);
    p->drawText(QPoint(0, m.ascent()), Text);
    p->restore();
  } else if (RightToLeft) {
    p->drawText(QPoint(X, Y + m.ascent()), Text);
  } else {
    // Static text is placed by its top-left corner, drawText by its baseline, so no ascent is
    // added here.
    p->drawStaticText(QPoint(X, Y), font->StaticText(Text));
  }
  if (UnderlineAt >= 0 && UnderlineAt < Text.size() && !rotated) {
    const int ux = X + m.horizontalAdvance(Text.left(UnderlineAt));
    const int uw = m.horizontalAdvance(Text.mid(UnderlineAt, 1));
    p->fillRect(QRect(ux, Y + m.ascent() + 1, std::max(1, uw), 1), textColor);
  }
  if (RightToLeft) p->setLayoutDirection(Qt::LeftToRight);
  if (needClip) {
    p->restore();
    C->Refresh();
  }
}

}  // namespace UiPrivate
