/*
 * Turns QPainter calls into PDF content operators, appended to the open page of a TfrxPdfDocument.
 * The device owns the document and the engine; NewPage and Close let the engine finish a page
 * before the document moves on. State changes are only recorded in updateState, and the clip,
 * colours, widths and fonts are written when a drawing needs them and they differ from what the
 * content already holds. Lines wait in FStrokeLines and text stays in an open text object, so that
 * neighbouring calls share one path or one BT block. A page must be open before anything can be
 * drawn.
 */
#include "platform/print/PdfDevice.h"

#include "platform/print/PdfDocument.h"
#include "platform/print/paper/DrawnGlyphRun.h"
#include "platform/print/paper/DrawnImage.h"

#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmap>
#include <QRawFont>
#include <QTextItem>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Because PrimitiveTransform and PixmapTransform are claimed, Qt passes shapes in the painter's
// own coordinates, and the methods below must map them through FMatrix.
constexpr QPaintEngine::PaintEngineFeatures kPdfEngineFeatures =
    QPaintEngine::PrimitiveTransform | QPaintEngine::PixmapTransform | QPaintEngine::PainterPaths |
    QPaintEngine::AlphaBlend | QPaintEngine::ConstantOpacity | QPaintEngine::Antialiasing |
    QPaintEngine::PaintOutsidePaintEvent;

// The rectangle a closed path of four axis-parallel sides encloses.
bool PdfPathRect(const QPainterPath& Path, QRectF& Rect) {
  // Five elements are a path that returns to its start, four one that leaves the last side
  // implied, which filling and clipping close anyway.
  const int n = Path.elementCount();
  if (n != 5 && n != 4) return false;
  if (Path.elementAt(0).type != QPainterPath::MoveToElement) return false;
  for (int i = 1; i < n; ++i)
    if (Path.elementAt(i).type != QPainterPath::LineToElement) return false;
  // The comparisons are exact, so a slightly rotated rectangle stays a general path. The corners
  // (0,0), (10,0), (10,5), (0,5) pass as horizontalFirst and give a rectangle 10 wide and 5 high.
  const QPointF a = Path.elementAt(0), b = Path.elementAt(1), c = Path.elementAt(2), d = Path.elementAt(3);
  const bool horizontalFirst = a.y() == b.y() && b.x() == c.x() && c.y() == d.y() && d.x() == a.x();
  const bool verticalFirst = a.x() == b.x() && b.y() == c.y() && c.x() == d.x() && d.y() == a.y();
  if (!horizontalFirst && !verticalFirst) return false;
  if (n == 5 && QPointF(Path.elementAt(4)) != a) return false;
  // Opposite corners are enough; normalized() covers paths that start at another corner or run the
  // other way round.
  Rect = QRectF(a, c).normalized();
  return true;
}

}  // namespace

// The engine writes the page's content in device pixels: each page starts
// with a matrix from pixels (y down) to points (y up).
class TfrxPdfEngine : public QPaintEngine {
 public:
  // The document is borrowed: the device creates it first and hands over its pointer. Dpi has to
  // be positive, since PageStarted divides by it.
  TfrxPdfEngine(TfrxPdfDocument* Document, int Dpi) : QPaintEngine(kPdfEngineFeatures), FDoc(Document), FDpi(Dpi) {}

  bool begin(QPaintDevice*) override {
    setActive(true);
    return true;
  }
  bool end() override {
    setActive(false);
    return true;
  }
  Type type() const override { return QPaintEngine::User; }

  // A new page: the painter's clip holds on it too.
  void PageStarted(double HeightPt) {
    // At 1200 dpi k is 0.06, and the matrix 0.06 0 0 -0.06 0 HeightPt puts pixel (0,0) at the top
    // left corner of the page, with y growing downwards.
    QByteArray& c = FDoc->Content();
    const double k = 72.0 / FDpi;
    c.append("q ");
    frxPdfNumber(c, k);
    c.append(" 0 0 ");
    frxPdfNumber(c, -k);
    c.append(" 0 ");
    frxPdfNumber(c, HeightPt);
    // There are two saved states: the outer q lies before the matrix, the inner one after it. A
    // clip change pops and reopens only the inner one, so the matrix stays in force.
    c.append(" cm\nq\n");
    FAppliedClip = false;
    // The new page's content has no clip yet; marking it dirty makes the first drawing write the
    // painter's current one.
    FClipDirty = true;
    Forget();
  }
  void PageEnding() {
    // The device calls this before its first page too, when there is nothing to finish.
    if (!FDoc->PageOpen()) return;
    // Pending lines belong to this page and need its matrix and clip, so they are written before
    // the two Q operators close both saved states.
    EndStroke();
    EndText();
    FDoc->Content().append("Q\nQ\n");
  }

  void updateState(const QPaintEngineState& State) override {
    const DirtyFlags flags = State.state();
    // Lines of one pen stay one path until the pen, the matrix, the
    // opacity or the clip change.
    if (FStrokeOpen &&
        ((flags & (DirtyClipEnabled | DirtyClipRegion | DirtyClipPath)) ||
         ((flags & DirtyTransform) && State.transform() != FMatrix) || ((flags & DirtyPen) && State.pen() != FPen) ||
         ((flags & DirtyOpacity) && State.opacity() != FOpacity)))
      EndStroke();
    // The pending lines have to be written before this point, because StrokeSetup reads FPen,
    // FMatrix and FOpacity as they were when the lines were drawn. The matrix comes first among
    // the new values since the clip cases below map through it.
    if (flags & DirtyTransform) FMatrix = State.transform();
    if (flags & DirtyPen) FPen = State.pen();
    if (flags & DirtyBrush) FBrush = State.brush();
    if (flags & DirtyOpacity) FOpacity = State.opacity();
    if (flags & DirtyClipEnabled) {
      FClipEnabled = State.isClipEnabled();
      // Nothing is written here. Begin compares the wanted clip with the applied one at the next
      // drawing, so clips set and replaced without drawing leave no trace in the content.
      FClipDirty = true;
    }
    if (flags & DirtyClipRegion) {
      const QRegion region = State.clipRegion();
      QPainterPath path;
      // A single rectangle that is only moved or scaled remains a rectangle, which PdfPathRect can
      // recognise and Begin can write as one "re" operator.
      if (region.rectCount() == 1 && FMatrix.type() <= QTransform::TxScale) {
        path.addRect(FMatrix.mapRect(QRectF(region.boundingRect())));
      } else {
        QPainterPath logical;
        logical.addRegion(region);
        path = FMatrix.map(logical);
      }
      SetClip(path, State.clipOperation());
    }
    if (flags & DirtyClipPath) SetClip(FMatrix.map(State.clipPath()), State.clipOperation());
  }

  void drawRects(const QRectF* Rects, int Count) override {
    if (Count <= 0 || !Begin()) return;
    const bool fill = FBrush.style() != Qt::NoBrush, stroke = FPen.style() != Qt::NoPen;
    if (!fill && !stroke) return;
    QByteArray& c = FDoc->Content();
    // Without rotation or shear a mapped rectangle keeps axis-parallel sides and fits the "re"
    // operator; otherwise its four corners are mapped and written as a closed polygon.
    if (FMatrix.type() <= QTransform::TxScale) {
      for (int i = 0; i < Count; ++i) {
        const QRectF r = FMatrix.mapRect(Rects[i]);
        frxPdfNumber(c, r.x());
        c.append(' ');
        frxPdfNumber(c, r.y());
        c.append(' ');
        frxPdfNumber(c, r.width());
        c.append(' ');
        frxPdfNumber(c, r.height());
        c.append(" re\n");
      }
    } else {
      for (int i = 0; i < Count; ++i) Polygon(FMatrix.map(QPolygonF(Rects[i])), true);
    }
    // The rectangles form one path with one painting operator under the nonzero rule, so where
    // filled ones overlap a translucent brush is applied once.
    Paint(fill, stroke, false);
  }
  void drawRects(const QRect* Rects, int Count) override {
    // The max keeps a negative count from making an invalid range; the QRectF overload then
    // returns at once for it.
    std::vector<QRectF> r(Rects, Rects + std::max(0, Count));
    drawRects(r.data(), Count);
  }

  void drawLines(const QLineF* Lines, int Count) override {
    if (Count <= 0 || FPen.style() == Qt::NoPen) return;
    // The lines of one pen are kept and written as one path when something
    // else than text is drawn, the pen or the clip change or the page ends:
    // the frames of a table's cells then share their sides and join their
    // edges into lines across the table. Text drawn meanwhile is written
    // before them (it lies inside its frames; where it touches a line, the
    // line is drawn over it).
    if (!FStrokeOpen) {
      // Begin is needed just for the first line of a batch: a later clip change ends the batch in
      // updateState, so the clip applied here holds for all its lines. Before the first page the
      // lines are dropped.
      if (!Begin(true)) return;
      FStrokeOpen = true;
    }
    // The ends are stored in device pixels, so EndStroke writes them without mapping them again.
    for (int i = 0; i < Count; ++i) FStrokeLines.push_back({FMatrix.map(Lines[i].p1()), FMatrix.map(Lines[i].p2())});
  }
  void drawLines(const QLine* Lines, int Count) override {
    std::vector<QLineF> l(Lines, Lines + std::max(0, Count));
    drawLines(l.data(), Count);
  }

  void drawPolygon(const QPointF* Points, int Count, PolygonDrawMode Mode) override {
    if (Count <= 0 || !Begin()) return;
    // A polyline is an open path: it is never filled, whatever the brush, and Polygon leaves it
    // unclosed.
    const bool fill = Mode != PolylineMode && FBrush.style() != Qt::NoBrush, stroke = FPen.style() != Qt::NoPen;
    if (!fill && !stroke) return;
    QPolygonF polygon;
    polygon.reserve(Count);
    for (int i = 0; i < Count; ++i) polygon.append(FMatrix.map(Points[i]));
    Polygon(polygon, Mode != PolylineMode);
    // Only OddEvenMode picks the starred operators; the winding and convex modes use the nonzero
    // rule.
    Paint(fill, stroke, Mode == OddEvenMode);
  }
  void drawPolygon(const QPoint* Points, int Count, PolygonDrawMode Mode) override {
    std::vector<QPointF> p(Points, Points + std::max(0, Count));
    drawPolygon(p.data(), Count, Mode);
  }

  void drawPath(const QPainterPath& Path) override {
    if (Path.isEmpty() || !Begin()) return;
    const bool fill = FBrush.style() != Qt::NoBrush, stroke = FPen.style() != Qt::NoPen;
    if (!fill && !stroke) return;
    PathOps(FMatrix.map(Path));
    Paint(fill, stroke, Path.fillRule() == Qt::OddEvenFill);
  }

  void drawPixmap(const QRectF& R, const QPixmap& Pixmap, const QRectF& Source) override {
    drawImage(R, Pixmap.toImage(), Source, Qt::AutoColor);
  }

  void drawImage(const QRectF& R, const QImage& Image, const QRectF& Source, Qt::ImageConversionFlags) override {
    if (Image.isNull() || R.isEmpty() || !Begin()) return;
    const QRect whole = Image.rect();
    // A fractional source is widened to whole pixels and cut to the image, so copy() below never
    // reads outside it.
    const QRect part = Source.toAlignedRect() & whole;
    if (part.isEmpty()) return;
    // A whole picture decoded from a JPEG file goes in as that file.
    int index = -1;
    // The file's bytes may stand in for the image only when the cache key shows the same pixels,
    // the whole picture is used and there is no alpha channel, which JPEG cannot carry.
    if (const TfrxDrawnImageData* file = frxDrawnImageData;
        file && file->CacheKey == Image.cacheKey() && part == whole && !Image.hasAlphaChannel())
      index = FDoc->JpegIndex(*file->Data);
    // A negative index from the JPEG attempt falls back to embedding the pixels; if that gives a
    // negative index too, nothing is drawn.
    if (index < 0) index = FDoc->ImageIndex(part == whole ? Image : Image.copy(part));
    if (index < 0) return;
    // Images take the fill alpha. It is set before the "q" below, so that it outlives the matching
    // Q and FFillAlpha stays true.
    SetAlpha(int(std::lround(255 * FOpacity)), -1);
    // PDF draws an image into the unit square with its top row at y = 1. For R at (10,20), 100
    // wide and 50 high, (0,0) goes to (10,70) and (0,1) to (10,20), the top left corner; FMatrix
    // then leads to device pixels.
    const QTransform m = QTransform(R.width(), 0, 0, -R.height(), R.left(), R.bottom()) * FMatrix;
    QByteArray& c = FDoc->Content();
    c.append("q ");
    for (double v : {m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), m.dy()}) {
      frxPdfNumber(c, v);
      c.append(' ');
    }
    c.append("cm /Im");
    c.append(QByteArray::number(index));
    c.append(" Do Q\n");
  }

  void drawTextItem(const QPointF& P, const QTextItem& Item) override {
    // While a glyph run is set, its own glyphs and positions are drawn, and P and the item's text
    // are not used. No characters are known for it, hence the null codes.
    if (const QGlyphRun* run = frxDrawnGlyphRun) {
      DrawRun(run->rawFont(), run->glyphIndexes(), run->positions(), nullptr);
      return;
    }
    const QString text = Item.text();
    if (text.isEmpty()) return;
    const QFont font = Item.font();
    QRawFont raw = RawFontOf(font);
    // The characters as code points with their glyphs; a character the
    // font lacks makes the whole item a path of the font's fallbacks.
    QList<quint32> glyphs;
    std::vector<char32_t> codes;
    glyphs.reserve(text.size());
    codes.reserve(size_t(text.size()));
    const char16_t* s = reinterpret_cast<const char16_t*>(text.constData());
    bool missing = !raw.isValid();
    for (qsizetype i = 0; i < text.size() && !missing; ++i) {
      char32_t code = s[i];
      QChar pair[2] = {QChar(s[i]), QChar()};
      int n = 1;
      // A surrogate pair is one character with one glyph: D83D DE00 becomes code point 1F600, and
      // the extra step of i skips its second half. This keeps glyphs and codes the same length.
      if (QChar::isHighSurrogate(s[i]) && i + 1 < text.size() && QChar::isLowSurrogate(s[i + 1])) {
        code = QChar::surrogateToUcs4(s[i], s[i + 1]);
        pair[1] = QChar(s[i + 1]);
        n = 2;
        ++i;
      }
      quint32 g = 0;
      int count = 1;
      // Glyph 0 is the font's mark for a character it lacks, so it counts as missing even when the
      // lookup succeeds.
      if (!raw.glyphIndexesForChars(pair, n, &g, &count) || g == 0) {
        missing = true;
        break;
      }
      glyphs.append(g);
      codes.push_back(code);
    }
    if (missing) {
      QPainterPath path;
      path.addText(P, font, text);
      // Qt draws text in the pen's colour, so the outline is filled with that and not with the
      // brush.
      FillPath(path, FPen.color());
      return;
    }
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
    QPointF at = P;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
      positions.append(at);
      // Each glyph starts where the advances of those before it end; a glyph without an advance
      // adds nothing.
      at += i < advances.size() ? advances[i] : QPointF();
    }
    DrawRun(raw, glyphs, positions, codes.data());
  }

 private:
  // ---- state written lazily --------------------------------------------------------

  // The page's own state, which every "Q" of a clip returns to: the
  // defaults of a content stream.
  void Forget() {
    // These values must match what a Q brings back. If an old colour were remembered here, Color
    // would take it as already set and the next drawing would come out in the default black. The
    // font -1 matches no index, so Tf is written again.
    FCurFill = FCurStroke = 0;
    FCurWidth = 1;
    FCurDash = "[] 0 d\n";
    FCurCap = FCurJoin = 0;
    FCurFont = -1;
    FCurFontSize = -1;
    FFillAlpha = FStrokeAlpha = 255;
  }

  // Applies the clip before drawing: false when nothing can be drawn (before
  // the first page). Text and lines keep the text object and the pending
  // lines open; everything else ends both first.
  bool Begin(bool TextOrLines = false) {
    if (!FDoc->PageOpen()) return false;
    if (!TextOrLines) {
      EndStroke();
      EndText();
    }
    if (!FClipDirty) return true;
    FClipDirty = false;
    const bool on = FHasClip && FClipEnabled;
    // Dirty means only that the clip was touched. Saving and restoring the painter often brings
    // back the same path, and then the open text and the content stay as they are.
    if (on == FAppliedClip && (!on || FClip == FAppliedPath)) return true;
    // What is pending was drawn under the old clip, so it has to be written before that clip is
    // dropped. A text object must also end before the Q.
    EndStroke();
    EndText();
    QByteArray& c = FDoc->Content();
    // PDF can only narrow a clip, so a new one starts from the page's unclipped state. Losing that
    // state also loses colours, widths and font, hence Forget.
    c.append("Q\nq\n");
    Forget();
    FAppliedClip = on;
    if (!on) return true;
    FAppliedPath = FClip;
    QRectF r;
    if (PdfPathRect(FClip, r)) {
      RectOp(r);
    } else {
      PathOps(FClip);
    }
    // The "n" ends the path without painting it. A plain rectangle encloses the same area under
    // both rules and takes the plain W.
    c.append(FClip.fillRule() == Qt::OddEvenFill && !PdfPathRect(FClip, r) ? "W* n\n" : "W n\n");
    return true;
  }

  // Path is already in device pixels, so a later change of the painter's matrix does not move the
  // clip.
  void SetClip(const QPainterPath& Path, Qt::ClipOperation Operation) {
    FClipDirty = true;
    switch (Operation) {
      case Qt::NoClip:
        FHasClip = false;
        FClip = QPainterPath();
        return;
      case Qt::ReplaceClip:
        FHasClip = true;
        FClip = Path;
        return;
      case Qt::IntersectClip:
        // Intersecting with no clip at all is the same as setting one.
        if (!FHasClip) {
          FHasClip = true;
          FClip = Path;
          return;
        }
        QRectF a, b;
        // Two rectangles are intersected by their coordinates, which keeps the result a rectangle:
        // spans 0 to 100 and 50 to 150 give 50 to 100. Other shapes need the general path
        // operation.
        if (PdfPathRect(FClip, a) && PdfPathRect(Path, b)) {
          FClip = QPainterPath();
          const QRectF r = a & b;
          FClip.addRect(r.isValid() ? r : QRectF(a.topLeft(), QSizeF(0, 0)));
        } else {
          FClip = FClip.intersected(Path);
        }
        return;
    }
  }

  void Color(const QColor& C, bool Stroke) {
    // The alpha is left out here, as it goes through SetAlpha; colours that differ only in alpha
    // need no new operator.
    const QRgb rgb = C.rgb() & 0xFFFFFF;
    if (Stroke ? FCurStroke == rgb : FCurFill == rgb) return;
    QByteArray& c = FDoc->Content();
    static const auto component = [](QByteArray& Out, int V) {
      if (V == 0 || V == 255) {
        Out.append(V ? '1' : '0');
        return;
      }
      // Rounded to the nearest thousandth: 128 gives 128127 / 255 = 502, written as 0.502. The
      // largest value to get here, 254, gives 996, so three digits are always enough.
      const int thousandths = (V * 1000 + 127) / 255;
      Out.append("0.");
      Out.append(char('0' + thousandths / 100));
      Out.append(char('0' + thousandths / 10 % 10));
      Out.append(char('0' + thousandths % 10));
    };
    component(c, qRed(rgb));
    c.append(' ');
    component(c, qGreen(rgb));
    c.append(' ');
    component(c, qBlue(rgb));
    c.append(Stroke ? " RG\n" : " rg\n");
    (Stroke ? FCurStroke : FCurFill) = rgb;
  }

  void SetAlpha(int Fill, int Stroke) {
    // A negative argument keeps the present value, because one graphics state names both alphas.
    // Asking for fill 128 and stroke -1 while the stroke is opaque selects the state for (128,
    // 255).
    if (Fill < 0) Fill = FFillAlpha < 0 ? 255 : FFillAlpha;
    if (Stroke < 0) Stroke = FStrokeAlpha < 0 ? 255 : FStrokeAlpha;
    if (Fill == FFillAlpha && Stroke == FStrokeAlpha) return;
    const int gs = FDoc->AlphaState(Fill, Stroke);
    QByteArray& c = FDoc->Content();
    c.append("/GS");
    c.append(QByteArray::number(gs));
    c.append(" gs\n");
    FFillAlpha = Fill;
    FStrokeAlpha = Stroke;
  }

  // The pen's or brush's own alpha and the painter's opacity multiply: alpha 128 at opacity 0.5
  // gives 64.
  int AlphaOf(const QColor& C) const { return int(std::lround(C.alpha() * FOpacity)); }

  void StrokeStyle() {
    QByteArray& c = FDoc->Content();
    double width = FPen.widthF();
    if (width <= 0) width = 1;  // cosmetic: one device pixel
    // PDF has one line width, so a matrix that scales the axes differently is averaged through its
    // area: factors 2 and 8 give the square root of 16, and a pen of 0.5 becomes 2. Cosmetic pens
    // keep their width in device pixels.
    if (!FPen.isCosmetic() && FMatrix.type() > QTransform::TxTranslate)
      width *= std::sqrt(std::abs(FMatrix.determinant()));
    if (width != FCurWidth) {
      frxPdfNumber(c, width);
      c.append(" w\n");
      FCurWidth = width;
    }
    const int cap = FPen.capStyle() == Qt::FlatCap ? 0 : FPen.capStyle() == Qt::RoundCap ? 1 : 2;
    if (cap != FCurCap) {
      c.append(char('0' + cap));
      c.append(" J\n");
      FCurCap = cap;
    }
    const int join = FPen.joinStyle() == Qt::RoundJoin ? 1 : FPen.joinStyle() == Qt::BevelJoin ? 2 : 0;
    if (join != FCurJoin) {
      c.append(char('0' + join));
      c.append(" j\n");
      FCurJoin = join;
    }
    QByteArray dash;
    if (FPen.style() != Qt::SolidLine) {
      dash.append('[');
      // Qt counts dashes in pen widths while PDF wants lengths, so a pattern of 4 2 with a width
      // of 3 is written as 12 6. Pens thinner than a pixel use one pixel as the unit, which keeps
      // their dashes from shrinking away.
      const double unit = std::max(width, 1.0);
      for (qreal v : FPen.dashPattern()) {
        frxPdfNumber(dash, v * unit);
        dash.append(' ');
      }
      dash.append("] 0 d\n");
    } else {
      dash = "[] 0 d\n";
    }
    if (dash != FCurDash) {
      c.append(dash);
      FCurDash = dash;
    }
  }

  void StrokeSetup() {
    SetAlpha(-1, AlphaOf(FPen.color()));
    Color(FPen.color(), true);
    StrokeStyle();
  }

  // Writes the pending lines in the pen they were drawn with: a line drawn
  // again in an opaque solid pen is written once, and such lines along one
  // row or column that meet or overlap are joined.
  void EndStroke() {
    if (!FStrokeOpen) return;
    FStrokeOpen = false;
    // Path operators cannot stand inside a text object. This is also why text drawn since the
    // first pending line lies before the lines in the content.
    EndText();
    // The setup has to come before the test below, which reads the FStrokeAlpha it sets.
    StrokeSetup();
    QByteArray& c = FDoc->Content();
    auto line = [&](const QPointF& A, const QPointF& B) {
      Point(A);
      c.append(" m ");
      Point(B);
      c.append(" l\n");
    };
    // A dash pattern starts anew on each separate line, so joining dashed lines would shift their
    // dashes.
    if (FStrokeAlpha != 255 || FPen.style() != Qt::SolidLine) {
      for (const TLine& l : FStrokeLines) line(l.A, l.B);
    } else {
      // Horizontal and vertical lines as spans along their row or column
      // (in hundredths of a pixel), the others as they are, once each.
      struct TSpan {
        // At is the row's y or the column's x; From is less than To. Sorting by At and then From
        // puts the spans that can be joined next to each other.
        qint64 At, From, To;
        bool operator<(const TSpan& O) const { return At != O.At ? At < O.At : From < O.From; }
      };
      std::vector<TSpan> rows, columns;
      std::vector<std::array<qint64, 4>> others;
      // Rounding lets lines meet that differ by a tiny fraction: 10.001 and 10.004 both become
      // 1000.
      auto h = [](double V) { return std::llround(V * 100); };
      for (const TLine& l : FStrokeLines) {
        const qint64 x1 = h(l.A.x()), y1 = h(l.A.y()), x2 = h(l.B.x()), y2 = h(l.B.y());
        // A line whose two ends round to the same point fits neither test and goes to the others,
        // so it is still written.
        if (y1 == y2 && x1 != x2)
          rows.push_back({y1, std::min(x1, x2), std::max(x1, x2)});
        else if (x1 == x2 && y1 != y2)
          columns.push_back({x1, std::min(y1, y2), std::max(y1, y2)});
        else
          others.push_back({x1, y1, x2, y2});
      }
      auto join = [&](std::vector<TSpan>& Spans, bool Rows) {
        std::sort(Spans.begin(), Spans.end());
        for (size_t i = 0; i < Spans.size();) {
          TSpan span = Spans[i++];
          // Touching ends count as meeting. On one row, 0 to 1000, 1000 to 2000 and 2500 to 3000
          // become two lines, from 0 to 20 and from 25 to 30 pixels. The max keeps a long span
          // from being cut short by one lying inside it.
          while (i < Spans.size() && Spans[i].At == span.At && Spans[i].From <= span.To)
            span.To = std::max(span.To, Spans[i++].To);
          const QPointF a = Rows ? QPointF(span.From / 100.0, span.At / 100.0) : QPointF(span.At / 100.0, span.From / 100.0);
          const QPointF b = Rows ? QPointF(span.To / 100.0, span.At / 100.0) : QPointF(span.At / 100.0, span.To / 100.0);
          line(a, b);
        }
      };
      join(rows, true);
      join(columns, false);
      std::sort(others.begin(), others.end());
      others.erase(std::unique(others.begin(), others.end()), others.end());
      for (const auto& o : others) line(QPointF(o[0] / 100.0, o[1] / 100.0), QPointF(o[2] / 100.0, o[3] / 100.0));
    }
    c.append("S\n");
    FStrokeLines.clear();
  }

  void EndText() {
    if (!FTextOpen) return;
    FTextOpen = false;
    // The font set by Tf belongs to the graphics state and outlives ET, so FCurFont is kept.
    FDoc->Content().append("ET\n");
  }

  // Ends the path with its painting operator.
  void Paint(bool Fill, bool Stroke, bool EvenOdd) {
    QByteArray& c = FDoc->Content();
    // A part that is not painted passes -1 and leaves its alpha alone. The callers have already
    // returned when there is neither fill nor stroke, so the last branch below is a plain stroke.
    SetAlpha(Fill ? AlphaOf(FBrush.color()) : -1, Stroke ? AlphaOf(FPen.color()) : -1);
    if (Fill) Color(FBrush.color(), false);
    if (Stroke) {
      Color(FPen.color(), true);
      StrokeStyle();
    }
    if (Fill && Stroke)
      c.append(EvenOdd ? "B*\n" : "B\n");
    else if (Fill)
      c.append(EvenOdd ? "f*\n" : "f\n");
    else
      c.append("S\n");
  }

  void FillPath(const QPainterPath& Path, const QColor& Color_) {
    // Begin without its flag ends the open text object and the pending lines, which DrawRun's
    // fallback relies on, having begun in text mode.
    if (Path.isEmpty() || !Begin()) return;
    PathOps(FMatrix.map(Path));
    SetAlpha(AlphaOf(Color_), -1);
    Color(Color_, false);
    FDoc->Content().append(Path.fillRule() == Qt::OddEvenFill ? "f*\n" : "f\n");
  }

  void Point(const QPointF& P) {
    QByteArray& c = FDoc->Content();
    frxPdfNumber(c, P.x());
    c.append(' ');
    frxPdfNumber(c, P.y());
  }

  void RectOp(const QRectF& R) {
    QByteArray& c = FDoc->Content();
    Point(R.topLeft());
    c.append(' ');
    frxPdfNumber(c, R.width());
    c.append(' ');
    frxPdfNumber(c, R.height());
    c.append(" re\n");
  }

  void Polygon(const QPolygonF& P, bool Close) {
    QByteArray& c = FDoc->Content();
    for (qsizetype i = 0; i < P.size(); ++i) {
      Point(P[i]);
      c.append(i == 0 ? " m\n" : " l\n");
    }
    // Closing gives the first corner a proper line join instead of two separate caps.
    if (Close) c.append("h\n");
  }

  void PathOps(const QPainterPath& Path) {
    QByteArray& c = FDoc->Content();
    const int n = Path.elementCount();
    for (int i = 0; i < n; ++i) {
      const QPainterPath::Element& e = Path.elementAt(i);
      switch (e.type) {
        case QPainterPath::MoveToElement:
          Point(e);
          c.append(" m\n");
          break;
        case QPainterPath::LineToElement:
          Point(e);
          c.append(" l\n");
          break;
        case QPainterPath::CurveToElement:
          // Qt stores a curve as three elements: the first control point here, then the second one
          // and the end point as data elements. They are written together as one "c", and the
          // index skips the two already used.
          if (i + 2 < n) {
            Point(e);
            c.append(' ');
            Point(Path.elementAt(i + 1));
            c.append(' ');
            Point(Path.elementAt(i + 2));
            c.append(" c\n");
            i += 2;
          }
          break;
        case QPainterPath::CurveToDataElement: break;
      }
    }
  }

  QRawFont RawFontOf(const QFont& Font) {
    // The cache is keyed by the whole font description, size included, so text in a repeated font
    // does not resolve its raw font again.
    const QString key = Font.key();
    auto it = FRawFonts.constFind(key);
    if (it != FRawFonts.constEnd()) return it.value();
    const QRawFont raw = QRawFont::fromFont(Font);
    FRawFonts.insert(key, raw);
    return raw;
  }

  int FontOf(const QRawFont& Raw) {
    for (const auto& [font, index] : FFonts)
      if (font == Raw) return index;
    const int index = FDoc->FontIndex(Raw);
    // Clearing loses only remembered answers; the document is asked again for fonts that come
    // back. A negative index is remembered as well, so a font that cannot be embedded is not tried
    // for each run.
    if (FFonts.size() >= 256) FFonts.clear();  // sizes without end (a damaged report): looked up again
    FFonts.emplace_back(Raw, index);
    return index;
  }

  // Glyphs at their positions (baseline points in the painter's
  // coordinates), in the pen's colour.
  void DrawRun(const QRawFont& Raw, const QList<quint32>& Glyphs, const QList<QPointF>& Positions,
               const char32_t* Codes) {
    // Glyphs without a position, or positions without a glyph, are left out.
    const qsizetype n = std::min(Glyphs.size(), Positions.size());
    if (n == 0 || !Begin(true)) return;
    const QColor color = FPen.color();
    const int font = FontOf(Raw);
    if (font < 0) {
      // No TrueType outlines to embed: the glyphs' shapes.
      QPainterPath path;
      for (qsizetype i = 0; i < n; ++i) path.addPath(Raw.pathForGlyph(Glyphs[i]).translated(Positions[i]));
      FillPath(path, color);
      return;
    }
    // The document has to learn which glyphs the page uses; Codes adds their characters and is
    // null for a ready glyph run.
    FDoc->UseGlyphs(font, reinterpret_cast<const unsigned*>(Glyphs.constData()), int(n), Codes);
    SetAlpha(AlphaOf(color), -1);
    Color(color, false);
    QByteArray& c = FDoc->Content();
    const double size = Raw.pixelSize();
    if (!FTextOpen) {
      c.append("BT\n");
      FTextOpen = true;
      // BT resets the text matrix, so a first line cannot be placed relative to an earlier one and
      // must set its own Tm.
      FTextPlain = false;  // no line started yet
    }
    if (font != FCurFont || size != FCurFontSize) {
      c.append("/F");
      c.append(QByteArray::number(font));
      c.append(' ');
      frxPdfNumber(c, size);
      c.append(" Tf\n");
      FCurFont = font;
      FCurFontSize = size;
    }
    // Glyph widths come in thousandths of the font size: at 20 pixels k is 0.02, and a width of
    // 500 moves the text by 10 pixels.
    const double k = size / 1000;
    // Text space: x along the baseline, y up, one unit a pixel of the
    // painter's coordinates. Under a matrix that only moves, a line starts
    // by its distance from the last one (Td), in hundredths of a pixel as
    // written, so that no rounding adds up.
    const QTransform& m = FMatrix;
    const bool plain = m.m11() == 1 && m.m12() == 0 && m.m21() == 0 && m.m22() == 1;
    // The clamp keeps the product within what a 64-bit integer can hold, even for absurd
    // positions.
    auto hundredths = [](double V) { return double(std::llround(std::clamp(V, -1e8, 1e8) * 100)) / 100; };
    qsizetype i = 0;
    while (i < n) {
      const QPointF p = Positions[i];
      const double e = hundredths(m.m11() * p.x() + m.m21() * p.y() + m.dx()),
                   f = hundredths(m.m12() * p.x() + m.m22() * p.y() + m.dy());
      // Td counts y upwards while device y grows downwards, hence the swapped difference: from a
      // line at (100,200) to one at (100,230) it writes 0 -30.
      if (plain && FTextPlain) {
        frxPdfNumber(c, e - FTextLine.x());
        c.append(' ');
        frxPdfNumber(c, FTextLine.y() - f);
        c.append(" Td [<");
      } else {
        // The second axis is negated because the page matrix already flips y; without that the
        // letters would stand upside down.
        for (double v : {m.m11(), m.m12(), -m.m21(), -m.m22(), e, f}) {
          frxPdfNumber(c, v);
          c.append(' ');
        }
        c.append("Tm [<");
        FTextPlain = plain;
      }
      // Showing glyphs does not move the point Td counts from, so the line's start is remembered
      // and not the place where its text ended.
      FTextLine = QPointF(e, f);
      double pen = p.x();  // where the glyphs' own widths have moved the text
      qsizetype j = i;
      // A line takes in glyphs as long as they share the same y; the next different baseline
      // starts another round of the outer loop.
      for (; j < n && Positions[j].y() == p.y(); ++j) {
        const double gap = Positions[j].x() - pen;
        // A glyph is moved only when the font's widths would put it a
        // device pixel or more away from its place.
        if (j > i && std::abs(gap) >= 1) {
          c.append('>');
          // TJ subtracts its numbers, in thousandths of the font size, so a move to the right is
          // negative: a gap of 3 pixels at k = 0.02 is written as -150.
          frxPdfNumber(c, -gap / k);
          c.append('<');
          pen = Positions[j].x();
        }
        PdfGlyph(c, Glyphs[j]);
        // Smaller gaps are not forgotten: pen follows the font's widths and not the wanted
        // positions, so they add up until a correction is due.
        pen += FDoc->GlyphWidth(font, Glyphs[j]) * k;
      }
      c.append(">] TJ\n");
      i = j;
    }
  }

  static void PdfGlyph(QByteArray& Out, unsigned Glyph) {
    static const char digits[] = "0123456789ABCDEF";
    // Each glyph takes exactly four hex digits, the high ones first: glyph 1A3 is written as 01A3.
    const char buf[4] = {digits[(Glyph >> 12) & 15], digits[(Glyph >> 8) & 15], digits[(Glyph >> 4) & 15],
                         digits[Glyph & 15]};
    Out.append(buf, 4);
  }

  TfrxPdfDocument* FDoc;
  int FDpi;
  QTransform FMatrix;
  QPen FPen;
  QBrush FBrush;
  double FOpacity = 1;
  // The clip in device pixels, and the one the page's content holds.
  QPainterPath FClip, FAppliedPath;
  // FHasClip and FClipEnabled are the painter's wish, FAppliedClip what the content holds;
  // FClipDirty says that the two may differ.
  bool FHasClip = false, FClipEnabled = true, FClipDirty = false, FAppliedClip = false;
  // What the content has set already.
  QRgb FCurFill = 0, FCurStroke = 0;
  double FCurWidth = 1;
  QByteArray FCurDash;
  int FCurCap = 0, FCurJoin = 0, FCurFont = -1;
  double FCurFontSize = -1;
  // Until the first page starts no alpha is known; Forget then sets both to opaque.
  int FFillAlpha = -1, FStrokeAlpha = -1;
  bool FStrokeOpen = false;
  struct TLine {
    QPointF A, B;  // device pixels
  };
  std::vector<TLine> FStrokeLines;
  // The text object open, and the start of its current line (Td moves
  // from it) when its Tm set a matrix that only moves.
  bool FTextOpen = false;
  bool FTextPlain = false;
  QPointF FTextLine;
  std::vector<std::pair<QRawFont, int>> FFonts;
  QHash<QString, QRawFont> FRawFonts;
};

// ---- device ----------------------------------------------------------------------

TfrxPdfDevice::TfrxPdfDevice(int Dpi)
    : FDpi(Dpi > 0 ? Dpi : 1200),
      FDocument(std::make_unique<TfrxPdfDocument>()),
      FEngine(std::make_unique<TfrxPdfEngine>(FDocument.get(), FDpi)) {}

// Defined here, where the engine is a complete type, as deleting it requires.
TfrxPdfDevice::~TfrxPdfDevice() = default;

bool TfrxPdfDevice::Open(const QString& FileName, const QString& Title) { return FDocument->Open(FileName, Title); }

void TfrxPdfDevice::NewPage(const QSizeF& SizePt) {
  // The old page is finished first, while Content() still belongs to it.
  FEngine->PageEnding();
  // PDF readers take pages of 1 to 14,400 points a side (200 inches).
  FPageSize = SizePt.isValid() && !SizePt.isEmpty() && std::isfinite(SizePt.width()) && std::isfinite(SizePt.height())
                  ? QSizeF(std::clamp(SizePt.width(), 1.0, 14400.0), std::clamp(SizePt.height(), 1.0, 14400.0))
                  : QSizeF(595.28, 841.89);
  // The document must open the page before the engine writes the starting matrix into it. Both get
  // the corrected height, so the flipped y axis starts at the real top edge.
  FDocument->BeginPage(FPageSize.width(), FPageSize.height());
  FEngine->PageStarted(FPageSize.height());
}

bool TfrxPdfDevice::Close() {
  // Lines and text still pending on the last page would be lost if the document closed first.
  FEngine->PageEnding();
  return FDocument->Close();
}

void TfrxPdfDevice::Abort() { FDocument->Abort(); }

QString TfrxPdfDevice::Error() const { return FDocument->Error(); }

QStringList TfrxPdfDevice::Warnings() const { return FDocument->Warnings(); }

int TfrxPdfDevice::PageCount() const { return FDocument->PageCount(); }

QPaintEngine* TfrxPdfDevice::paintEngine() const { return FEngine.get(); }

int TfrxPdfDevice::devType() const { return QInternal::Printer; }

int TfrxPdfDevice::metric(PaintDeviceMetric Metric) const {
  // Pixels per point. At 1200 dpi a width of 595.28 points is reported as 9921 pixels and 210
  // millimetres.
  const double k = FDpi / 72.0;
  switch (Metric) {
    case PdmWidth: return int(std::lround(FPageSize.width() * k));
    case PdmHeight: return int(std::lround(FPageSize.height() * k));
    case PdmWidthMM: return int(std::lround(FPageSize.width() * 25.4 / 72));
    case PdmHeightMM: return int(std::lround(FPageSize.height() * 25.4 / 72));
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return FDpi;
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDevicePixelRatio: return 1;
    // The same ratio of 1, in the fixed-point scale Qt uses for this metric.
    case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
    default: return QPaintDevice::metric(Metric);
  }
}
