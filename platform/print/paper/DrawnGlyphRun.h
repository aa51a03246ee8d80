#pragma once
// The run of glyphs being drawn, named for a paint engine that writes glyphs
// itself (the PDF writer of platform/print): Qt's public interface hands an
// engine a run's glyph ids without its font, so code that draws a run at the
// painter's origin names it for the duration of the call.
//
//   {
//     TfrxDrawnGlyphRun drawn(run);
//     painter.drawGlyphRun(QPointF(0, 0), run);
//   }

class QGlyphRun;

// The run drawn at the painter's origin now, or null.
extern const QGlyphRun* frxDrawnGlyphRun;

// Names a run for its scope.
class TfrxDrawnGlyphRun {
 public:
  explicit TfrxDrawnGlyphRun(const QGlyphRun& Run) : FPrevious(frxDrawnGlyphRun) { frxDrawnGlyphRun = &Run; }
  ~TfrxDrawnGlyphRun() { frxDrawnGlyphRun = FPrevious; }
  TfrxDrawnGlyphRun(const TfrxDrawnGlyphRun&) = delete;
  TfrxDrawnGlyphRun& operator=(const TfrxDrawnGlyphRun&) = delete;

 private:
  const QGlyphRun* FPrevious;
};
