// The canvas over QPainter.
#include "platform/ui/Canvas.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextLine.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>

// The canvas's half of one SaveDC level. The painter's half, such as its clip and transform, is on
// QPainter's own stack, so the two must grow and shrink together.
struct TCanvas::SavedState {
  TFont Font;
  TPen Pen;
  TBrush Brush;
  int BkMode = OPAQUE;
  TColor TextColor = clNone;
  TPoint Origin;
};

namespace {

// Maps a pen mode to the painter's way of mixing the pen with what is already there. Modes not
// listed, pmCopy among them, paint normally.
QPainter::CompositionMode ModeFor(TPenMode m) {
  switch (m) {
    case pmXor: return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor: return QPainter::RasterOp_NotSourceXorDestination;
    case pmNot: return QPainter::RasterOp_NotDestination;
    case pmMerge: return QPainter::RasterOp_SourceOrDestination;
    case pmMask: return QPainter::RasterOp_SourceAndDestination;
    case pmNotCopy: return QPainter::RasterOp_NotSource;
    case pmMergePenNot: return QPainter::RasterOp_SourceOrNotDestination;
    case pmMaskPenNot: return QPainter::RasterOp_SourceAndNotDestination;
    case pmMergeNotPen: return QPainter::RasterOp_NotSourceOrDestination;
    case pmMaskNotPen: return QPainter::RasterOp_NotSourceAndDestination;
    // Not (pen or destination) is the same as (not pen) and (not destination), so the name in Qt
    // looks different; pmNotMask below turns round likewise.
    case pmNotMerge: return QPainter::RasterOp_NotSourceAndNotDestination;
    case pmNotMask: return QPainter::RasterOp_NotSourceOrNotDestination;
    case pmNop: return QPainter::CompositionMode_Destination;
    default: return QPainter::CompositionMode_SourceOver;
  }
}

}  // namespace

// The font, pen and brush live as long as the canvas, and their OnChange handlers only mark the
// painter's copy as out of date. The next RequireFont, RequirePen or RequireBrush sends the new
// setting, so several changes in a row cost one update.
TCanvas::TCanvas()
    : FBrush(std::make_unique<TBrush>()), FFont(std::make_unique<TFont>()), FPen(std::make_unique<TPen>()) {
  FFont->OnChange = [this](TObject*) {
    FFontValid = false;
    FTextColor = clNone;
  };
  FPen->OnChange = [this](TObject*) { FPenValid = false; };
  FBrush->OnChange = [this](TObject*) {
    FBrushValid = false;
    // The background mode follows the brush: a clear one leaves the background of text alone.
    FBkMode = FBrush->Style() == bsClear ? TRANSPARENT : OPAQUE;
  };
}

TCanvas::~TCanvas() { ReleasePainter(); }

void TCanvas::SetPainter(std::unique_ptr<QPainter> Painter) {
  // The raw overload must run first: it releases the painter owned so far, and would free the new
  // one if that were already stored in FOwnedPainter.
  SetPainter(Painter.get());
  FOwnedPainter = std::move(Painter);
}

// Switches to another painter, or to none with nullptr. The old one is released first, with its
// open SaveDC levels unwound.
void TCanvas::SetPainter(QPainter* Painter) {
  ReleasePainter();
  FPainter = Painter;
  FSaved.clear();
  // The new painter knows nothing of this canvas's settings, so each must be sent again. -1 is no
  // composition mode, which makes the next RequireMode set one.
  FPenValid = FBrushValid = FFontValid = false;
  FMode = -1;
  if (FPainter) {
    // What the painter's owner had already set up, such as an offset, is kept and applied after
    // the canvas's own origin and mirroring.
    FBaseTransform = FPainter->transform();
    FPainter->setRenderHint(QPainter::Antialiasing, false);
    FPainter->setRenderHint(QPainter::TextAntialiasing, true);
    ApplyTransform();
  }
}

void TCanvas::ReleasePainter() {
  if (!FPainter) return;
  // Saves left open are undone, so a borrowed painter goes back at the level it came with. Only
  // the painter is rolled back; the canvas's font, pen and brush keep their present values.
  while (!FSaved.empty()) {
    FPainter->restore();
    FSaved.pop_back();
  }
  if (FOwnedPainter) {
    FOwnedPainter->end();
    FOwnedPainter.reset();
  }
  FPainter = nullptr;
}

void TCanvas::BeginPainter(QPainter* Painter) {
  // Reset before SetPainter, which works out the transform from both.
  FOrigin = TPoint();
  FMirrored = false;
  SetPainter(Painter);
}

void TCanvas::EndPainter() { ReleasePainter(); }

// Makes the painter on demand. False means there is nothing to draw on, and the drawing methods
// then return without an error; the Require methods use FPainter unchecked, so they must come
// after this.
bool TCanvas::HandleNeeded() {
  if (!FPainter) CreateHandle();
  return FPainter != nullptr;
}

TRect TCanvas::DeviceRect() const {
  if (!FPainter || !FPainter->device()) return TRect();
  return Rect(0, 0, FPainter->device()->width(), FPainter->device()->height());
}

void TCanvas::Lock() {
  FMutex.lock();
  ++FLockCount;
}

bool TCanvas::TryLock() {
  if (!FMutex.try_lock()) return false;
  ++FLockCount;
  return true;
}

void TCanvas::Unlock() {
  if (FLockCount == 0) return;
  // Counted down while the mutex is still held, since the next holder changes the count too.
  --FLockCount;
  FMutex.unlock();
}

// Lends the canvas's painter for direct use between a save and a restore. The painter is null when
// the canvas has none, and the canvas must not release or replace it while this object lives.
TCanvasPainter::TCanvasPainter(TCanvas* Canvas)
    : FCanvas(Canvas), FPainter(Canvas && Canvas->HandleNeeded() ? Canvas->Painter() : nullptr) {
  if (FPainter) FPainter->save();
}

TCanvasPainter::~TCanvasPainter() {
  if (!FPainter) return;
  FPainter->restore();
  // Canvas calls made in between may have marked a pen or font as sent that restore() has just
  // taken back, so the marks are cleared.
  FCanvas->Refresh();
}

void TCanvas::Refresh() {
  FPenValid = FBrushValid = FFontValid = false;
  FMode = -1;
}

void TCanvas::Changing() {
  if (OnChanging) OnChanging(this);
}

void TCanvas::Changed() {
  if (OnChange) OnChange(this);
}

// Remembers the last mode sent to save needless calls. Code that sets the painter's composition
// mode itself must put FMode back to -1 or restore the painter, as CopyRect and DrawFocusRect do.
void TCanvas::RequireMode(int Mode) {
  if (Mode == FMode) return;
  FPainter->setCompositionMode(QPainter::CompositionMode(Mode));
  FMode = Mode;
}

void TCanvas::RequirePen() {
  if (!FPenValid) {
    FPainter->setPen(FPen->Handle());
    FPenValid = true;
  }
  // Checked even when the pen is still valid: a fill in between may have switched the mode without
  // touching the pen.
  RequireMode(ModeFor(FPen->Mode()));
}

void TCanvas::RequireBrush() {
  if (FBrushValid) return;
  FPainter->setBrush(FBrush->Handle());
  FBrushValid = true;
}

void TCanvas::RequireFont() {
  if (FFontValid) return;
  FPainter->setFont(FFont->Handle());
  FFontValid = true;
}

// A point is first moved by the origin, then mirrored, then passed through the base transform. On
// a mirrored device 100 wide with origin 5, x = 10 becomes 5 and then 95. Without a painter the
// values just wait for SetPainter.
void TCanvas::ApplyTransform() {
  if (!FPainter) return;
  QTransform t;
  if (FMirrored && FPainter->device()) {
    t.translate(FPainter->device()->width(), 0);
    t.scale(-1, 1);
  }
  t.translate(-FOrigin.X, -FOrigin.Y);
  FPainter->setTransform(t * FBaseTransform);
}

void TCanvas::SetWindowOrg(int X, int Y) {
  FOrigin = TPoint(X, Y);
  ApplyTransform();
}

void TCanvas::SetMirrored(bool Value) {
  FMirrored = Value;
  ApplyTransform();
}

// ---- shapes ---------------------------------------------------------------

void TCanvas::FillRect(const TRect& R) {
  if (R.IsEmpty() || FBrush->Style() == bsClear || !HandleNeeded()) return;
  Changing();
  RequireMode(QPainter::CompositionMode_SourceOver);
  // A solid colour is filled without making a brush for it (a brush of a
  // colour is an allocation, and a grid fills every cell).
  if (FBrush->Style() == bsSolid && !FBrush->Bitmap())
    FPainter->fillRect(R.ToQRect(), ToQColor(FBrush->Color()));
  else
    FPainter->fillRect(R.ToQRect(), FBrush->Handle());
  Changed();
}

void TCanvas::FrameRect(const TRect& R) {
  if (R.IsEmpty() || FBrush->Style() == bsClear || !HandleNeeded()) return;
  Changing();
  RequireMode(QPainter::CompositionMode_SourceOver);
  const QBrush b = FBrush->Handle();
  const int w = R.Width(), h = R.Height();
  FPainter->fillRect(QRect(R.Left, R.Top, w, 1), b);
  // The conditions keep thin frames from painting a pixel twice, which would show with a
  // translucent pattern. A 5 by 3 frame fills 5 + 5 pixels and one on each side, 12 in all.
  if (h > 1) FPainter->fillRect(QRect(R.Left, R.Bottom - 1, w, 1), b);
  if (h > 2) {
    FPainter->fillRect(QRect(R.Left, R.Top + 1, 1, h - 2), b);
    if (w > 1) FPainter->fillRect(QRect(R.Right - 1, R.Top + 1, 1, h - 2), b);
  }
  Changed();
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  if (!HandleNeeded()) return;
  // Corners may come in either order; X2 and Y2 end up just outside the shape.
  if (X2 < X1) std::swap(X1, X2);
  if (Y2 < Y1) std::swap(Y1, Y2);
  if (X2 - X1 < 1 || Y2 - Y1 < 1) return;
  Changing();
  // This also sets the pen's mixing mode, so the interior below is mixed with the destination as
  // the outline is.
  RequirePen();
  const bool noPen = FPen->Style() == psClear;
  if (FBrush->Style() != bsClear) {
    // The interior; with no pen GDI stops one pixel short.
    const QRect inner =
        noPen ? QRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1) : QRect(X1 + 1, Y1 + 1, X2 - X1 - 2, Y2 - Y1 - 2);
    if (inner.width() > 0 && inner.height() > 0) FPainter->fillRect(inner, FBrush->Handle());
  }
  if (!noPen) {
    // The interior is done, so the outline is drawn with no brush; the canvas's own is marked for
    // sending again below.
    FPainter->setBrush(Qt::NoBrush);
    const int pw = std::max(1, FPen->Width());
    if (pw == 1) {
      // A one-pixel outline covers one pixel more than the size given: from 0 to 10 the size is 9
      // and pixels 0 to 9 are drawn.
      FPainter->drawRect(QRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1));
    } else {
      QPen p = FPainter->pen();
      p.setWidth(pw);
      FPainter->setPen(p);
      FPenValid = false;
      // The line is centred on its path, so the path moves in by half the width. For a width of 3
      // between 0 and 10 it runs from 1.5 to 8.5, and the stroke fills exactly 0 to 10.
      const double o = pw / 2.0;
      FPainter->drawRect(QRectF(X1 + o, Y1 + o, X2 - X1 - pw, Y2 - Y1 - pw));
    }
    FBrushValid = false;
  }
  Changed();
}

void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
  if (!HandleNeeded() || X2 - X1 < 1 || Y2 - Y1 < 1) return;
  Changing();
  RequirePen();
  RequireBrush();
  FPainter->setRenderHint(QPainter::Antialiasing, false);
  // X3 and Y3 are the full width and height of the corner's ellipse, while Qt takes radii, hence
  // the halves.
  FPainter->drawRoundedRect(QRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1), X3 / 2.0, Y3 / 2.0);
  Changed();
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  if (!HandleNeeded() || X2 - X1 < 1 || Y2 - Y1 < 1) return;
  Changing();
  RequirePen();
  RequireBrush();
  FPainter->drawEllipse(QRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1));
  Changed();
}

void TCanvas::MoveTo(int X, int Y) { FPenPos = TPoint(X, Y); }

// Draws the line as a filled rectangle and returns true, or returns false with nothing drawn when
// the pen has to do it. It handles lines along one axis with a solid pen at most one pixel wide in
// a plain mode. Between x = 2 and x = 5 it fills 2, 3 and 4 in both directions.
bool TCanvas::LineAsFill(const TPoint& From, const TPoint& To) {
  if (From.X != To.X && From.Y != To.Y) return false;
  if (FPen->Style() != psSolid || FPen->Width() > 1) return false;
  const TPenMode mode = FPen->Mode();
  if (mode != pmCopy && mode != pmBlack && mode != pmWhite) return false;
  // On the screen and in images only: a printer's engine joins lines into
  // paths, and a scaled or antialiased painter draws a line otherwise.
  const QPaintEngine* engine = FPainter->paintEngine();
  // Only a shift is let through, so the rectangle still lands on whole pixels; a mirrored canvas
  // scales by -1 and goes to the pen.
  if (!engine || engine->type() != QPaintEngine::Raster || FPainter->transform().type() > QTransform::TxTranslate ||
      FPainter->testRenderHint(QPainter::Antialiasing))
    return false;
  // pmBlack and pmWhite paint their own colour and ignore the pen's.
  const QColor color = mode == pmBlack   ? QColor(Qt::black)
                       : mode == pmWhite ? QColor(Qt::white)
                                         : ToQColor(FPen->Color());
  // The pixels the pen covers: from the lesser end up to the greater,
  // which is left out, whichever way the line goes.
  const QRect r = From.Y == To.Y ? QRect(std::min(From.X, To.X), From.Y, std::abs(To.X - From.X), 1)
                                 : QRect(From.X, std::min(From.Y, To.Y), 1, std::abs(To.Y - From.Y));
  RequireMode(QPainter::CompositionMode_SourceOver);
  FPainter->fillRect(r, color);
  return true;
}

void TCanvas::LineTo(int X, int Y) {
  const TPoint from = FPenPos;
  // The position moves on before the checks, so a clear pen or a missing painter still leaves the
  // next line starting in the right place.
  FPenPos = TPoint(X, Y);
  if (from == FPenPos || FPen->Style() == psClear || !HandleNeeded()) return;
  Changing();
  // A solid one-pixel line along a row or a column is a fill of its pixels,
  // which leaves the painter's pen alone (a grid's cells change between
  // the text's colour and the lines' on every cell).
  if (!LineAsFill(from, FPenPos)) {
    RequirePen();
    // A flat-capped cosmetic line leaves its end point out, as the desktop does.
    FPainter->drawLine(from.X, from.Y, X, Y);
  }
  Changed();
}

void TCanvas::Polyline(const std::vector<TPoint>& Points) {
  if (Points.empty()) return;
  // A single point only moves the pen; otherwise the pen ends at the last point.
  MoveTo(Points[0].X, Points[0].Y);
  for (size_t i = 1; i < Points.size(); ++i) LineTo(Points[i].X, Points[i].Y);
}

void TCanvas::Polygon(const std::vector<TPoint>& Points) {
  if (Points.size() < 2 || !HandleNeeded()) return;
  Changing();
  RequirePen();
  RequireBrush();
  QPolygon poly;
  for (const TPoint& p : Points) poly << p.ToQPoint();
  // The shape closes itself, and by the odd-even rule an area its outline goes round twice stays
  // empty.
  FPainter->drawPolygon(poly, Qt::OddEvenFill);
  Changed();
}

void TCanvas::DrawFocusRect(const TRect& R) {
  if (R.IsEmpty() || !HandleNeeded()) return;
  // Every other pixel of the border inverted: drawing it twice removes it.
  FPainter->save();
  // White in an exclusive-or inverts the pixel. The mode is set on the painter directly, so FMode
  // still matches once restore() has run.
  FPainter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  const QColor c(255, 255, 255);
  for (int x = R.Left; x < R.Right; x += 2) {
    FPainter->fillRect(QRect(x, R.Top, 1, 1), c);
  }
  // Starts so that the offsets from Left and Top add up to an even number: with a height of 5 at
  // Left, with a height of 4 one pixel in.
  for (int x = R.Left + ((R.Height() - 1) & 1); x < R.Right; x += 2) {
    if (R.Height() > 1) FPainter->fillRect(QRect(x, R.Bottom - 1, 1, 1), c);
  }
  // The sides leave out the top and bottom rows: a corner inverted twice would be back as it was.
  for (int y = R.Top + 2; y < R.Bottom - 1; y += 2) {
    FPainter->fillRect(QRect(R.Left, y, 1, 1), c);
  }
  for (int y = R.Top + 1 + ((R.Width() - 1) & 1); y < R.Bottom - 1; y += 2) {
    if (R.Width() > 1) FPainter->fillRect(QRect(R.Right - 1, y, 1, 1), c);
  }
  FPainter->restore();
  FPenValid = FBrushValid = FFontValid = false;
}

// Fills from the start pixel outwards to its four neighbours. With Surface it covers the connected
// area that has Color; without, it spreads until it meets Color as a border.
void TCanvas::FloodFill(int X, int Y, TColor Color, bool Surface) {
  // Only bitmap canvases can be read back.
  if (!HandleNeeded()) return;
  auto* img = dynamic_cast<QImage*>(FPainter->device());
  if (!img || !img->rect().contains(X, Y)) return;
  // Alpha is forced to opaque on both sides of each comparison, since the fourth byte of an RGB32
  // pixel carries no meaning.
  const QRgb target = ToQColor(Color).rgb() | 0xFF000000;
  const QRgb fill = FBrush->Handle().color().rgb() | 0xFF000000;
  auto px = [&](int x, int y) { return img->pixel(x, y) | 0xFF000000; };
  auto match = [&](int x, int y) { return Surface ? px(x, y) == target : px(x, y) != target; };
  // Pixels that already have the fill colour count as done. Without that test a filled pixel could
  // match again, and the loop would never end.
  if (!match(X, Y) || px(X, Y) == fill) return;
  // A list of its own instead of recursion, so a large area cannot exhaust the call stack.
  std::vector<QPoint> stack{QPoint(X, Y)};
  while (!stack.empty()) {
    QPoint p = stack.back();
    stack.pop_back();
    // Neighbours are pushed unchecked and tested here, so those outside the image or reached twice
    // simply drop out.
    if (!img->rect().contains(p) || !match(p.x(), p.y()) || px(p.x(), p.y()) == fill) continue;
    img->setPixel(p, fill);
    stack.push_back(p + QPoint(1, 0));
    stack.push_back(p + QPoint(-1, 0));
    stack.push_back(p + QPoint(0, 1));
    stack.push_back(p + QPoint(0, -1));
  }
}

// ---- text -----------------------------------------------------------------

int TCanvas::TextWidth(const String& Text) const { return FFont->TextWidth(Text); }

// The height is the font's and does not depend on the text. Like the width it comes from FFont
// alone, so measuring needs no painter.
int TCanvas::TextHeight(const String& Text) const { return FFont->Metrics().height(); }

TSize TCanvas::TextExtent(const String& Text) const { return TSize(FFont->TextWidth(Text), FFont->Metrics().height()); }

TEXTMETRIC TCanvas::TextMetrics() const {
  const QFontMetrics& m = FFont->Metrics();
  TEXTMETRIC tm;
  tm.tmAscent = m.ascent();
  tm.tmDescent = m.descent();
  tm.tmHeight = m.ascent() + m.descent();
  // The part of the height beyond the font's size: ascent 15 and descent 4 at 16 pixels give 3. It
  // is held at 0 where the font is lower than its size.
  tm.tmInternalLeading = std::max(0, tm.tmHeight - FFont->Handle().pixelSize());
  tm.tmExternalLeading = std::max(0, m.leading());
  tm.tmAveCharWidth = m.averageCharWidth();
  tm.tmMaxCharWidth = m.maxWidth();
  tm.tmWeight = FFont->Style().Contains(fsBold) ? 700 : 400;
  tm.tmItalic = FFont->Style().Contains(fsItalic);
  tm.tmOverhang = 0;
  return tm;
}

void TCanvas::TextOut(int X, int Y, const String& Text) {
  const int w = FFont->TextWidth(Text);
  if (HandleNeeded() && !Text.isEmpty()) {
    Changing();
    UiPrivate::DrawTextLine(this, X, Y, Text, w, nullptr, false);
    Changed();
  }
  // The pen moves to the end of the text even when nothing could be drawn, so the next output can
  // carry on from there.
  MoveTo(X + w, Y);
}

void TCanvas::TextRect(const TRect& R, int X, int Y, const String& Text) {
  if (!HandleNeeded()) return;
  Changing();
  const bool opaque = FBrush->Style() != bsClear;
  // The whole rectangle is filled even for an empty text, which clears a cell; a clear brush
  // leaves what is there.
  if (opaque) {
    RequireMode(QPainter::CompositionMode_SourceOver);
    FPainter->fillRect(R.ToQRect(), FBrush->Handle());
  }
  if (!Text.isEmpty()) {
    UiPrivate::DrawTextLine(this, X, Y, Text, FFont->TextWidth(Text), &R, true);
  }
  Changed();
}

int TCanvas::TextRect(TRect& R, const String& Text, unsigned Flags) { return DrawText(this, Text, -1, R, Flags); }

// ---- images ---------------------------------------------------------------

void TCanvas::Draw(int X, int Y, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  Graphic->Draw(this, Bounds(X, Y, Graphic->Width(), Graphic->Height()));
}

void TCanvas::Draw(int X, int Y, TGraphic* Graphic, Byte Opacity) {
  if (!Graphic || Graphic->Empty() || !HandleNeeded()) return;
  FPainter->save();
  // Opacity runs from 0, invisible, to 255, solid; 51 gives 0.2.
  FPainter->setOpacity(Opacity / 255.0);
  Graphic->Draw(this, Bounds(X, Y, Graphic->Width(), Graphic->Height()));
  FPainter->restore();
  // The graphic may have drawn through this canvas, marking settings as sent that restore() then
  // undid.
  Refresh();
}

void TCanvas::StretchDraw(const TRect& R, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  Graphic->Draw(this, R);
}

void TCanvas::DrawImage(const TRect& Dest, const QImage& Image, const QRect& Source) {
  if (Image.isNull() || Dest.IsEmpty() || !HandleNeeded()) return;
  Changing();
  RequireMode(QPainter::CompositionMode_SourceOver);
  // A null Source stands for the whole image.
  const QRect src = Source.isNull() ? Image.rect() : Source;
  FPainter->drawImage(Dest.ToQRect(), Image, src);
  Changed();
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Source, const TRect& SourceRect) {
  if (!Source || !HandleNeeded()) return;
  // The pixels are copied out before anything is drawn, so Source may be this same canvas with
  // overlapping rectangles. A device that is neither an image nor a widget yields none, and
  // nothing is drawn.
  QImage src;
  if (Source->HandleNeeded()) {
    QPaintDevice* dev = Source->FPainter->device();
    if (auto* img = dynamic_cast<QImage*>(dev))
      src = img->copy(SourceRect.ToQRect());
    else if (auto* w = dynamic_cast<QWidget*>(dev))
      src = w->grab(SourceRect.ToQRect()).toImage();
  }
  if (src.isNull()) return;
  Changing();
  // The mode is set directly below, so the remembered one is dropped and the next drawing call
  // sets its own.
  FMode = -1;
  FPainter->setCompositionMode(FCopyMode == cmSrcInvert  ? QPainter::RasterOp_SourceXorDestination
                               : FCopyMode == cmSrcAnd   ? QPainter::RasterOp_SourceAndDestination
                               : FCopyMode == cmSrcPaint ? QPainter::RasterOp_SourceOrDestination
                                                         : QPainter::CompositionMode_SourceOver);
  FPainter->drawImage(Dest.ToQRect(), src);
  Changed();
}

TColor TCanvas::Pixels(int X, int Y) const {
  // Reading may be the first use of the canvas, so the painter is made here although the method is
  // const.
  if (!FPainter) const_cast<TCanvas*>(this)->HandleNeeded();
  if (!FPainter) return clNone;
  auto* img = dynamic_cast<QImage*>(FPainter->device());
  // X and Y are in the canvas's coordinates, while the image is indexed in device pixels. Points
  // outside it give clNone.
  const QPoint p = FPainter->transform().map(QPoint(X, Y));
  if (!img || !img->rect().contains(p)) return clNone;
  return FromQColor(QColor(img->pixel(p)));
}

void TCanvas::SetPixels(int X, int Y, TColor Color) {
  if (!HandleNeeded()) return;
  Changing();
  RequireMode(QPainter::CompositionMode_SourceOver);
  FPainter->fillRect(QRect(X, Y, 1, 1), ToQColor(Color));
  Changed();
}

// ---- clipping and state ---------------------------------------------------

TRect TCanvas::ClipRect() const {
  if (!FPainter) return TRect();
  const QRect dev =
      FPainter->device() ? QRect(0, 0, FPainter->device()->width(), FPainter->device()->height()) : QRect();
  // The device's area seen from the canvas's coordinates: with origin (10, 0), a device 100 wide
  // runs from 10 to 110.
  const QRect logicalDev = FPainter->transform().inverted().mapRect(dev);
  if (!FPainter->hasClipping()) return TRect::From(logicalDev);
  // The painter's clip may have fractions and reach beyond the device, so it is rounded outwards
  // and then cut to it.
  return TRect::From(FPainter->clipBoundingRect().toAlignedRect() & logicalDev);
}

void TCanvas::IntersectClipRect(const TRect& R) {
  if (!HandleNeeded()) return;
  if (FPainter->hasClipping())
    FPainter->setClipRect(R.ToQRect(), Qt::IntersectClip);
  else
    FPainter->setClipRect(R.ToQRect());
}

void TCanvas::ExcludeClipRect(const TRect& R) {
  if (!HandleNeeded()) return;
  // With no clip there is no region to take R from, so the device's whole area serves as the
  // start.
  QRegion base = FPainter->hasClipping() ? FPainter->clipRegion() : QRegion(ClipRect().ToQRect());
  FPainter->setClipRegion(base.subtracted(QRegion(R.ToQRect())));
}

void TCanvas::SelectClipRect(const TRect& R) {
  if (!HandleNeeded()) return;
  FPainter->setClipRect(R.ToQRect());
}

void TCanvas::ResetClip() {
  // Clipping is only switched off; RestoreDC brings back the clip of the saved level.
  if (FPainter) FPainter->setClipping(false);
}

// Does not make a painter: before the first drawing the answer is false.
bool TCanvas::RectVisible(const TRect& R) const {
  if (!FPainter) return false;
  TRect x;
  return IntersectRect(x, R, ClipRect());
}

// Returns the new level, counted from 1, which RestoreDC accepts; 0 means there was no painter and
// nothing was saved.
int TCanvas::SaveDC() {
  if (!HandleNeeded()) return 0;
  FPainter->save();
  FSaved.push_back(std::make_unique<SavedState>());
  SavedState& s = *FSaved.back();
  s.Font.Assign(FFont.get());
  s.Pen.Assign(FPen.get());
  s.Brush.Assign(FBrush.get());
  s.BkMode = FBkMode;
  s.TextColor = FTextColor;
  s.Origin = FOrigin;
  return int(FSaved.size());
}

bool TCanvas::RestoreDC(int Level) {
  if (!FPainter) return false;
  const int n = int(FSaved.size());
  // A negative Level counts back from the newest. With three levels saved, -1 means 3 and undoes
  // one, while -2 means 2 and undoes two. Zero and levels not saved are refused.
  const int target = Level < 0 ? n + Level + 1 : Level;
  if (target < 1 || target > n) return false;
  while (int(FSaved.size()) >= target) {
    SavedState& s = *FSaved.back();
    FFont->Assign(&s.Font);
    FPen->Assign(&s.Pen);
    FBrush->Assign(&s.Brush);
    // Set after the font and brush, whose OnChange handlers overwrite the text colour and the
    // background mode.
    FBkMode = s.BkMode;
    FTextColor = s.TextColor;
    // No ApplyTransform is needed: the painter's restore brings back the transform that belongs to
    // this origin.
    FOrigin = s.Origin;
    FPainter->restore();
    FSaved.pop_back();
  }
  FPenValid = FBrushValid = FFontValid = false;
  return true;
}

TCanvas* ScreenCanvas() {
  // One canvas shared by its callers and made at the first call; a font one of them sets stays for
  // the next.
  static TCanvas canvas;
  return &canvas;
}

RTL_CLASS_IMPL(TCanvas)
