/*
 * Draws two kinds of report object, lines with optional arrowheads and pictures, and loads
 * pictures from files, streams and blob fields. In both Draw methods BeginDraw comes first,
 * because the device coordinates used afterwards depend on the scale and offset it is given. A
 * picture reports its changes through a callback that resizes the view and sets a flag; Diff later
 * uses the flag to hand the picture to the page store. Painter state is saved and restored around
 * each change of it.
 */
#include "report/LineView.h"

#include "platform/print/paper/DrawnImage.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "report/DiffAttr.h"
#include "report/Interfaces.h"
#include "report/Report.h"
#include "report/ReportConsts.h"
#include "report/Resources.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr unsigned E_INVALIDARG = 0x80070057u;

// Reads the low byte first, so 42 4D gives 0x4D42. The uchar casts stop bytes above 127 from being
// sign-extended. The caller checks that the bytes exist.
quint16 Word16(const QByteArray& B, int At) { return quint16(uchar(B[At])) | quint16(uchar(B[At + 1])) << 8; }
quint32 Word32(const QByteArray& B, int At) { return quint32(Word16(B, At)) | quint32(Word16(B, At + 2)) << 16; }

}  // namespace

// ---- lines -------------------------------------------------------------------------

TfrxCustomLineView::TfrxCustomLineView(TComponent* AOwner) : TfrxStretcheable(AOwner) {
  ExcludeComponentStyle(csDefaultDiff);
}

// Flags 0 is a straight line and 1 a plain diagonal; 2 adds an arrow at the end, 3 at the start
// and 4 at both.
TfrxCustomLineView::TfrxCustomLineView(TComponent* AOwner, Word Flags) : TfrxCustomLineView(AOwner) {
  SetIsDesigning(true);
  SetDiagonal((Flags & 0xFFFF) != 0);
  SetArrowEnd(Flags == 2 || Flags == 4);
  SetArrowStart(Flags == 3 || Flags == 4);
}

String TfrxCustomLineView::GetDescription() const { return frxResources()->Get(QStringLiteral("obLine")); }

// Returns the tip, which is (X2, Y2), and then the two corners of the base. Each corner lies w
// from the line, so the base is 2w wide. Length and width both take the horizontal scale, which
// keeps the arrow's shape.
std::array<QPoint, 3> TfrxCustomLineView::ArrowPoints(int X1, int Y1, int X2, int Y2) const {
  const double w = ArrowWidth() * ScaleX(), l = ArrowLength() * ScaleX();
  double bx = 0, by = 0;
  QPointF c1, c2;
  // Lines spanning 8 pixels or less across are treated as vertical, which also keeps the slope's
  // divisor away from zero.
  if (std::abs(X2 - X1) > 8) {
    // The point on the line at distance L from the tip, between the ends.
    const double k = double(Y2 - Y1) / (X2 - X1);
    const double a = std::atan(k);
    // The horizontal share of length l. For a line (0, 0)-(40, 30) with l 10, k is 0.75, dx is 8
    // and the base centre is (32, 24).
    const double dx = l / std::sqrt(1 + k * k);
    bx = X2 - dx;
    // A line running right to left has its base on the other side of the tip: from 40 to 0 with dx
    // 8, -8 is outside and 8 is taken.
    if (bx < std::min(X1, X2) || bx > std::max(X1, X2)) bx = X2 + dx;
    by = Y2 + k * (bx - X2);
    if (Y1 == Y2) {
      c1 = QPointF(bx, by - w);
      c2 = QPointF(bx, by + w);
    } else {
      // Steps w at right angles to the line. With w 5 the example above gives corners (35, 20) and
      // (29, 28).
      c1 = QPointF(bx + w * std::sin(a), by - w * std::cos(a));
      c2 = QPointF(bx - w * std::sin(a), by + w * std::cos(a));
    }
  } else {
    bx = X2;
    by = Y2 - l;
    if (by < std::min(Y1, Y2) || by > std::max(Y1, Y2)) by = Y2 + l;
    c1 = QPointF(bx - w, by);
    c2 = QPointF(bx + w, by);
  }
  auto round = [](const QPointF& P) { return QPoint(int(Round(P.x())), int(Round(P.y()))); };
  return {QPoint(X2, Y2), round(c1), round(c2)};
}

void TfrxCustomLineView::DrawArrow(int X1, int Y1, int X2, int Y2) {
  QPainter& p = *Canvas();
  const auto pts = ArrowPoints(X1, Y1, X2, Y2);
  const QColor color = frxColor(Frame()->Color());
  if (ArrowSolid()) {
    p.setPen(QPen(color, 1));
    p.setBrush(color);
    const QPoint tri[3] = {pts[0], pts[1], pts[2]};
    p.drawPolygon(tri, 3);
  } else {
    // At least one pixel wide, however small the scale. The round caps close the joint where the
    // two strokes meet at the tip.
    p.setPen(QPen(color, std::max<Int64>(1, Round(Frame()->Width() * ScaleX())), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(pts[1], pts[0]);
    p.drawLine(pts[0], pts[2]);
  }
}

void TfrxCustomLineView::Draw(QPainter* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) {
  // A straight line is collapsed onto its longer side, and this changes the object itself: 3 by
  // 200 becomes width 0 with a left frame. It has to precede BeginDraw so that the coordinates
  // come from the collapsed size.
  if (!Diagonal()) {
    if (Width() <= Height()) {
      SetWidth(0);
      Frame()->SetTyp(TfrxFrameTypes{ftLeft});
    } else {
      SetHeight(0);
      Frame()->SetTyp(TfrxFrameTypes{ftTop});
    }
  }
  BeginDraw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
  if (!Canvas) return;
  if (!Diagonal()) {
    DrawFrame();
  } else {
    // Returning here skips the arrows too.
    if (Frame()->Color() == clTransparent || Frame()->Width() == 0) return;
    QPainter& p = *Canvas;
    p.save();
    auto restore = ScopeExit([&] { p.restore(); });
    // Moves whole coordinates to pixel centres.
    p.translate(0.5, 0.5);
    const TfrxFrameStyle st = Frame()->Style();
    Qt::PenStyle ps = Qt::SolidLine;
    if (st == fsDash) ps = Qt::DashLine;
    if (st == fsDot || st == fsAltDot || st == fsSquare) ps = Qt::DotLine;
    if (st == fsDashDot) ps = Qt::DashDotLine;
    if (st == fsDashDotDot) ps = Qt::DashDotDotLine;
    // Width 0 is a one-pixel pen under any painter scale; the thickness comes from the parallel
    // lines of frxDrawLine. Styles not tested above stay solid.
    p.setPen(QPen(frxColor(Frame()->Color()), 0, ps));
    frxDrawLine(p, FX(), FY(), FX1(), FY1(), FrameWidth());
  }
  if (!ArrowStart() && !ArrowEnd()) return;
  QPainter& p = *Canvas;
  p.save();
  auto restore = ScopeExit([&] { p.restore(); });
  p.translate(0.5, 0.5);
  // DrawArrow puts the tip at its second point, hence the swapped ends.
  if (ArrowStart()) DrawArrow(FX1(), FY1(), FX(), FY());
  if (ArrowEnd()) DrawArrow(FX(), FY(), FX1(), FY1());
}

// ---- pictures ----------------------------------------------------------------------

TfrxPictureView::TfrxPictureView(TComponent* AOwner) : TfrxView(AOwner), FPicture(std::make_unique<TfrxPicture>()) {
  ExcludeComponentStyle(csDefaultDiff);
  SetColor(clWhite);
  FPicture->OnChange = [this](TObject*) { PictureChanged(); };
}

// Detached first, so that nothing the picture does while being destroyed calls into a view that is
// half gone.
TfrxPictureView::~TfrxPictureView() { FPicture->OnChange = nullptr; }

String TfrxPictureView::GetDescription() const { return frxResources()->Get(QStringLiteral("obPicture")); }

void TfrxPictureView::SetAutoSize(bool Value) {
  FAutoSize = Value;
  // Without an image the present size stays.
  if (Value && !FPicture->Image().isNull()) {
    SetWidth(FPicture->Width());
    SetHeight(FPicture->Height());
  }
}

void TfrxPictureView::SetTransparent(bool Value) {
  FTransparent = Value;
  // Replaces whatever background colour was set before, so a custom colour must be set after this
  // call.
  SetColor(Value ? clTransparent : clWhite);
}

// Runs through OnChange whenever the picture reports a change, and so covers loading and clearing
// without each caller having to remember it.
void TfrxPictureView::PictureChanged() {
  SetAutoSize(FAutoSize);
  FPictureChanged = true;
}

// Returns 0 or E_INVALIDARG and reads from the start or the current position to the end. A 0 says
// that the kind was recognised or there was nothing to read, not that the image could be decoded.
unsigned TfrxPictureView::LoadPictureFromStream(TStream* Stream, bool ResetStreamPos) {
  const Int64 start = ResetStreamPos ? 0 : Stream->Position();
  Stream->SetPosition(start);
  QByteArray data = Stream->ReadAll();
  if (data.isEmpty()) return 0;
  // An optional header: 1, 256 and the length of what follows.
  if (data.size() >= 8 && Word16(data, 0) == 1 && Word16(data, 2) == 256 && Word32(data, 4) == quint32(data.size() - 8))
    data.remove(0, 8);
  const int n = int(data.size());
  TfrxPicture::TKind kind = TfrxPicture::pkNone;
  static const QByteArray png("\x89PNG\r\n\x1a\n", 8);
  // The tests run from clear signatures to weak ones. The icon test looks at one word only, so it
  // must stay last. Each length check comes before the reads it protects.
  if (n >= 14 && Word16(data, 0) == 19778)
    kind = TfrxPicture::pkBitmap;
  else if (n >= 2 && uchar(data[0]) == 255 && uchar(data[1]) == 216)
    kind = TfrxPicture::pkJPEG;
  else if (n >= 8 && data.startsWith(png))
    kind = TfrxPicture::pkPNG;
  else if (n >= 22 && Word32(data, 0) == 0x9AC6CDD7u)
    kind = TfrxPicture::pkMetafile;
  else if (n >= 108 && data.mid(40, 4) == " EMF")
    kind = TfrxPicture::pkMetafile;
  else if (n >= 6 && Word16(data, 2) < 2)
    kind = TfrxPicture::pkIcon;
  if (kind == TfrxPicture::pkNone) {
    FPicture->Clear();
    return E_INVALIDARG;
  }
  FPicture->LoadFromBytes(data, kind);
  return 0;
}

void TfrxPictureView::GetData() {
  TfrxView::GetData();
  // A file link takes precedence over a data field.
  if (!FileLink().isEmpty()) {
    // A file that cannot be read leaves the picture empty for this output,
    // and the report's errors say why.
    const String name = ExpandVariables(FileLink());
    String why;
    // A false result and an exception both end up as text in why, so one bad file does not stop
    // the rest of the report.
    try {
      if (!FPicture->LoadFromFile(name)) why = RtlMsg(SfrxNotAPicture, name);
    } catch (const Exception& e) {
      why = e.Message();
    }
    if (!why.isEmpty()) {
      FPicture->Clear();
      if (TfrxReport* report = Report()) report->Errors()->Add(Name() + QStringLiteral(": ") + why);
    }
  } else if (IsDataField() && DataSet()->IsBlobField(DataField())) {
    TMemoryStream s;
    DataSet()->AssignBlobTo(DataField(), &s);
    // Read from position 0, wherever the copy left the stream.
    LoadPictureFromStream(&s, true);
  }
}

QRect TfrxPictureView::ImageRect() const {
  // Built from two corners, so right() is exactly FX1. Widths here are therefore right minus left,
  // not QRect's width(), which is one more.
  QRect r(QPoint(FX(), FY()), QPoint(FX1(), FY1()));
  const QImage& img = FPicture->Image();
  if (img.isNull()) return r;
  if (Stretched()) {
    if (KeepAspectRatio()) {
      // The smaller factor wins so that the whole image fits. A 100 by 100 image in a 200 by 100
      // box has kx 2 and ky 1, becomes 100 wide and, if centred, moves right by 50.
      const double kx = double(FDX()) / img.width(), ky = double(FDY()) / img.height();
      if (ky > kx)
        r.setBottom(r.top() + int(Round(img.height() * kx)));
      else
        r.setRight(r.left() + int(Round(img.width() * ky)));
      if (Center()) r.translate((FDX() - r.right() + r.left()) / 2, (FDY() - r.bottom() + r.top()) / 2);
    }
  } else {
    // Shifted before the size is set, since right and bottom are then counted from the moved
    // corner. An image larger than the box gives a negative shift: 140 in 100 starts at -20.
    if (Center())
      r.translate((FDX() - int(Round(ScaleX() * img.width()))) / 2, (FDY() - int(Round(ScaleY() * img.height()))) / 2);
    r.setRight(r.left() + int(Round(ScaleX() * img.width())));
    r.setBottom(r.top() + int(Round(ScaleY() * img.height())));
  }
  return r;
}

void TfrxPictureView::Draw(QPainter* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) {
  BeginDraw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
  if (!Canvas) return;
  DrawBackground();
  const QImage& img = FPicture->Image();
  if (!img.isNull()) {
    QPainter& p = *Canvas;
    p.save();
    auto restore = ScopeExit([&] { p.restore(); });
    // An image at its own size can exceed the box. Intersecting keeps any clip the painter already
    // had.
    if (!Stretched()) p.setClipRect(QRect(FX(), FY(), FDX(), FDY()), Qt::IntersectClip);
    const QRect r = ImageRect();
    // A device rectangle (x, y)-(x1, y1) covers x .. x1 - 1.
    const QRect target(r.left(), r.top(), r.right() - r.left(), r.bottom() - r.top());
    p.setRenderHint(QPainter::SmoothPixmapTransform, HightQuality() || IsPrinting());
    QImage drawn = img;
    if (FTransparent) {
      drawn = img.convertToFormat(QImage::Format_ARGB32);
      // Alpha is forced to opaque on both sides, so only the colour counts and it must match
      // exactly. Matching pixels become 0, fully transparent; the stored picture is untouched.
      const QRgb key = frxColor(TransparentColor()).rgb() | 0xFF000000u;
      for (int y = 0; y < drawn.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(drawn.scanLine(y));
        for (int x = 0; x < drawn.width(); ++x)
          if ((line[x] | 0xFF000000u) == key) line[x] = 0;
      }
    }
    // The file object must live through drawImage and carries the cache key of the very image
    // drawn. Transparent pictures are left out because their pixels differ from the file's.
    if (FPicture->Kind() == TfrxPicture::pkJPEG && !FTransparent) {
      // The file itself, for a PDF that can embed it as it is.
      TfrxDrawnImage file(FPicture->Data(), drawn.cacheKey());
      p.drawImage(target, drawn);
    } else {
      p.drawImage(target, drawn);
    }
  } else if (!FPicture->Refusal().isEmpty()) {
    // A picture refused (too large, or damaged) says why in its box.
    QPainter& p = *Canvas;
    p.save();
    auto restore = ScopeExit([&] { p.restore(); });
    const QRect box(FX(), FY(), FDX(), FDY());
    p.setClipRect(box, Qt::IntersectClip);
    QFont font(QStringLiteral("Arial"));
    // Follows the vertical scale, but never below 1, as QFont needs a positive pixel size.
    font.setPixelSize(std::max(1, int(Round(8 * ScaleY))));
    p.setFont(font);
    p.setPen(QColor(128, 128, 128));
    p.drawText(box.adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextWordWrap, FPicture->Refusal());
  }
  // Drawn last, so the frame lies over the picture's edges, and drawn even when there is no
  // picture.
  DrawFrame();
}

String TfrxPictureView::Diff(TfrxComponent* AComponent) {
  // Has to come before ImageIndex() is read below, so that an index assigned while the store takes
  // the picture reaches the text. An unchanged picture is not handed over again.
  if (FPictureChanged) {
    TfrxReport* report = Report();
    if (report && report->PreviewPages()) report->PreviewPages()->AddPicture(this);
    FPictureChanged = false;
  }
  String s = TfrxView::Diff(AComponent);
  frxAddDiffAttr(s, "ImageIndex", QString::number(ImageIndex()));
  if (FTransparent) frxAddDiffAttr(s, "Transparent", QStringLiteral("1"));
  if (TransparentColor() != clWhite)
    frxAddDiffAttr(s, "TransparentColor", QString::number(TransparentColor()));
  return s;
}

RTL_CLASS_IMPL(TfrxCustomLineView)
RTL_CLASS_IMPL(TfrxLineView)
RTL_CLASS_IMPL(TfrxPictureView)
