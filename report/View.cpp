/*
 * Draws the rectangular objects of a report with their background, frame and shadow, and writes
 * how one object differs from another as XML attributes. Drawing starts in BeginDraw, which stores
 * the canvas, the scales and the bounds in device pixels; DrawBackground, DrawFrame and DrawShape
 * work from those stored values, so they need a new BeginDraw after a change of bounds or scale.
 * Around the filling in of data, BeforePrint keeps the tag and URL texts, GetData replaces their
 * bracketed expressions, and AfterPrint puts the originals back. Creating or destroying a view and
 * changing its frame advance one counter shared by all views.
 */
#include "report/View.h"

#include "platform/rtl/RtlMath.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "report/Report.h"
#include "report/Resources.h"
#include "report/XMLDocument.h"
#include "report/DiffAttr.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// Coordinates of the painter name pixel centres for the duration of a
// drawing, as the device's own pixel grid does.
struct TPixelGrid {
  explicit TPixelGrid(QPainter* P) : Painter(P) {
    // save() and the restore() in the destructor enclose everything set in between, pens and
    // brushes included.
    Painter->save();
    Painter->translate(0.5, 0.5);
    Painter->setRenderHint(QPainter::Antialiasing, false);
  }
  ~TPixelGrid() { Painter->restore(); }
  TPixelGrid(const TPixelGrid&) = delete;
  TPixelGrid& operator=(const TPixelGrid&) = delete;
  QPainter* Painter;
};

// The shift of a solid frame's lines onto the middle of the device's pixels
// while DrawFrame draws them without a translation (0 otherwise).
double FrameLineShift = 0;

// A place or size in device pixels. Those of a file may be anything: they
// are held to what a device can show (2^28 pixels either way), so that their
// sums and differences stay in range.
int Pixels(double V) {
  constexpr double kMax = double(1 << 28);
  // clamp() passes a NaN through, and converting one to int is undefined, so it is caught first.
  if (std::isnan(V)) return 0;
  return int(Round(std::clamp(V, -kMax, kMax)));
}

// Styles not listed come back as solid. DrawFrameLine handles fsDouble, fsAltDot and fsSquare
// itself, while DrawShape takes the solid line for them.
Qt::PenStyle DashOf(TfrxFrameStyle S) {
  switch (S) {
    case fsDash: return Qt::DashLine;
    case fsDot: return Qt::DotLine;
    case fsDashDot: return Qt::DashDotLine;
    case fsDashDotDot: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
  }
}

}  // namespace

Qt::BrushStyle frxHatchStyle(TfrxBrushStyle Style) {
  switch (Style) {
    case TfrxBrushStyle::bsHorizontal: return Qt::HorPattern;
    case TfrxBrushStyle::bsVertical: return Qt::VerPattern;
    case TfrxBrushStyle::bsFDiagonal: return Qt::BDiagPattern;  // "\" in Qt's naming is "/" of the original
    case TfrxBrushStyle::bsBDiagonal: return Qt::FDiagPattern;
    case TfrxBrushStyle::bsCross: return Qt::CrossPattern;
    case TfrxBrushStyle::bsDiagCross: return Qt::DiagCrossPattern;
    default: return Qt::NoBrush;
  }
}

// ---- the count of changes -----------------------------------------------------------

namespace {
// From 1: a view that never kept a difference holds 0.
std::atomic<quint64> ViewPropsStamp{1};
}  // namespace

quint64 frxViewPropsStamp() { return ViewPropsStamp.load(std::memory_order_relaxed); }

// Relaxed order is enough because only the number counts; no other data is published through it.
void frxViewPropsChanged() { ViewPropsStamp.fetch_add(1, std::memory_order_relaxed); }

// ---- frame lines and frames -------------------------------------------------------

void TfrxFrameLine::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TfrxFrameLine*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  SetColor(src->Color());
  SetStyle(src->Style());
  SetWidth(src->Width());
}

// A line's value is stored only where it departs from its frame's. The frame's setters copy their
// value to the four lines, so what is left out comes back with the frame, provided the frame's
// value is set before the line's.
bool TfrxFrameLine::IsColorStored() const { return !FFrame || Color() != FFrame->Color(); }
bool TfrxFrameLine::IsStyleStored() const { return !FFrame || Style() != FFrame->Style(); }
bool TfrxFrameLine::IsWidthStored() const { return !FFrame || Width() != FFrame->Width(); }

TfrxFrame::TfrxFrame() {
  for (auto& line : FLines) line = std::make_unique<TfrxFrameLine>(this);
}

TfrxFrame::~TfrxFrame() = default;

void TfrxFrame::SetColor(TColor Value) {
  if (FColor != Value) frxViewPropsChanged();
  FColor = Value;
  // Overwrites lines that had a colour of their own, even when Value equals the frame's present
  // colour.
  for (auto& line : FLines) line->SetColor(Value);
}

void TfrxFrame::SetStyle(TfrxFrameStyle Value) {
  if (FStyle != Value) frxViewPropsChanged();
  FStyle = Value;
  for (auto& line : FLines) line->SetStyle(Value);
}

void TfrxFrame::SetWidth(double Value) {
  if (FWidth != Value) frxViewPropsChanged();
  FWidth = Value;
  for (auto& line : FLines) line->SetWidth(Value);
}

void TfrxFrame::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TfrxFrame*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  // Some fields below are written without their setters, so the count is advanced here. The lines
  // are copied last, each from its counterpart, which keeps sides that differ from their frame.
  frxViewPropsChanged();
  FColor = src->FColor;
  SetDropShadow(src->DropShadow());
  SetShadowColor(src->ShadowColor());
  SetShadowWidth(src->ShadowWidth());
  FStyle = src->FStyle;
  SetTyp(src->Typ());
  FWidth = src->FWidth;
  for (int i = 0; i < 4; ++i) FLines[i]->Assign(src->FLines[i].get());
}

bool TfrxFrame::IsEqual(const TfrxFrame* Other) const { return Diff(Other).isEmpty(); }

String TfrxFrame::Diff(const TfrxFrame* Source) const {
  String s;
  AddDiff(s, Source);
  return s;
}

bool TfrxFrame::SameAs(const TfrxFrame* Source) const {
  // Every value held exactly as Source holds it: nothing can differ.
  if (FColor != Source->FColor || DropShadow() != Source->DropShadow() || ShadowColor() != Source->ShadowColor() ||
      ShadowWidth() != Source->ShadowWidth() || FStyle != Source->FStyle || Typ() != Source->Typ() ||
      FWidth != Source->FWidth)
    return false;
  for (int i = 0; i < 4; ++i) {
    const TfrxFrameLine* l = FLines[i].get();
    const TfrxFrameLine* o = Source->FLines[i].get();
    if (l->Color() != o->Color() || l->Style() != o->Style() || l->Width() != o->Width()) return false;
  }
  return true;
}

void TfrxFrame::AddDiff(String& s, const TfrxFrame* Source) const {
  // Most objects of a prepared page keep their design frame.
  if (SameAs(Source)) return;
  if (FColor != Source->FColor) frxAddDiffAttr(s, "Frame.Color", QString::number(FColor));
  if (DropShadow() != Source->DropShadow()) frxAddDiffAttr(s, "Frame.DropShadow", frxDiffFlag(DropShadow()));
  if (ShadowColor() != Source->ShadowColor()) frxAddDiffAttr(s, "Frame.ShadowColor", QString::number(ShadowColor()));
  if (FloatDiff(ShadowWidth(), Source->ShadowWidth())) frxAddDiffFloat(s, "Frame.ShadowWidth", ShadowWidth());
  if (FStyle != Source->FStyle) frxAddDiffAttr(s, "Frame.Style", QString::number(int(FStyle)));
  if (Typ() != Source->Typ()) frxAddDiffAttr(s, "Frame.Typ", QString::number(Typ().Bits()));
  if (FloatDiff(FWidth, Source->FWidth)) frxAddDiffFloat(s, "Frame.Width", FWidth);
  static const char* const names[4] = {"Frame.LeftLine", "Frame.TopLine", "Frame.RightLine", "Frame.BottomLine"};
  // Setting a frame's value on reading sets all four lines to it, so when that value changed, each
  // line is compared with the new one; otherwise with the source's line. A green left line on a
  // frame that goes from red to blue is written again though it did not change, as the blue would
  // cover it.
  const bool colorChanged = FColor != Source->FColor;
  const bool styleChanged = FStyle != Source->FStyle;
  const bool widthChanged = FloatDiff(FWidth, Source->FWidth);
  for (int i = 0; i < 4; ++i) {
    const TfrxFrameLine* l = FLines[i].get();
    const TfrxFrameLine* o = Source->FLines[i].get();
    auto attr = [&](const char* Suffix, const String& Value) {
      s += QLatin1Char(' ') + QLatin1StringView(names[i]) + QLatin1StringView(Suffix) + QStringLiteral("=\"") + Value +
           QLatin1Char('"');
    };
    if (colorChanged ? l->Color() != FColor : l->Color() != o->Color()) attr(".Color", QString::number(l->Color()));
    if (styleChanged ? l->Style() != FStyle : l->Style() != o->Style())
      attr(".Style", QString::number(int(l->Style())));
    if (widthChanged ? FloatDiff(l->Width(), FWidth) : FloatDiff(l->Width(), o->Width()))
      attr(".Width", FloatToStr(l->Width()));
  }
}

// ---- views ---------------------------------------------------------------------------------

TfrxView::TfrxView(TComponent* AOwner) : TfrxReportComponent(AOwner), FFrame(std::make_unique<TfrxFrame>()) {
  IncludeComponentStyle(csDefaultDiff);
  // A view made where a freed one was is not the freed one.
  frxViewPropsChanged();
}

TfrxView::~TfrxView() { frxViewPropsChanged(); }

void TfrxView::Notification(TComponent* AComponent, TOperation Operation) {
  TfrxReportComponent::Notification(AComponent, Operation);
  if (Operation == opRemove) FDataSet.Removed(AComponent);
}

void TfrxView::BeginDraw(QPainter* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) {
  FCanvas = Canvas;
  FScaleX = ScaleX;
  FScaleY = ScaleY;
  FOffsetX = OffsetX;
  FOffsetY = OffsetY;
  const double left = AbsLeft(), top = AbsTop();
  // Both edges are rounded from the absolute position, not the width. At scale 1 and offset 0,
  // left 10.4 and width 10.4 give 10 and 21, and a neighbour starting at 20.8 begins at 21 too,
  // with no gap.
  FX_ = Pixels(OffsetX + ScaleX * left);
  FY_ = Pixels(OffsetY + ScaleY * top);
  FX1_ = Pixels(OffsetX + ScaleX * (left + Width()));
  FY1_ = Pixels(OffsetY + ScaleY * (top + Height()));
  // The bounds include the shadow, so the frame gives up room for it on the right and at the
  // bottom. The sizes below are taken after that.
  if (FFrame->DropShadow()) {
    FX1_ -= Pixels(ScaleX * FFrame->ShadowWidth());
    FY1_ -= Pixels(ScaleY * FFrame->ShadowWidth());
  }
  FDX_ = FX1_ - FX_;
  FDY_ = FY1_ - FY_;
  FFrameWidth = Pixels(ScaleX * FFrame->Width());
}

void TfrxView::DrawBackground() {
  if (!FCanvas) return;
  QPainter& p = *FCanvas;
  if (FColor != clTransparent) p.fillRect(QRect(FX_, FY_, FX1_ - FX_, FY1_ - FY_), frxColor(FColor));
  // The hatch is laid over the fill in the frame's colour. Its rectangle is a pixel larger each
  // way, so it takes in column FX1_ and row FY1_.
  const Qt::BrushStyle hatch = frxHatchStyle(BrushStyle());
  if (hatch != Qt::NoBrush)
    p.fillRect(QRect(FX_, FY_, FX1_ - FX_ + 1, FY1_ - FY_ + 1), QBrush(frxColor(FFrame->Color()), hatch));
}

void TfrxView::DrawFrameLine(const TfrxFrameLine* Line, TfrxFrameType Typ, int X, int Y, int X1, int Y1) {
  QPainter& p = *FCanvas;
  const double w = Line->Width() * FScaleX;
  const int wd = Pixels(w);
  const TfrxFrameStyle style = Line->Style();
  const QColor color = frxColor(Line->Color());
  const bool vertical = Typ == ftLeft || Typ == ftRight;
  const TfrxFrameTypes typ = FFrame->Typ();
  // The perpendicular lines that meet this one at its start and its end.
  const bool startNeighbour = vertical ? typ.Contains(ftTop) : typ.Contains(ftLeft);
  const bool endNeighbour = vertical ? typ.Contains(ftBottom) : typ.Contains(ftRight);
  if (wd == 2 && style != fsSolid && Typ == ftLeft) --Y;
  if (wd == 1 && style != fsSolid && Typ == ftBottom) ++X1;
  // A square cap adds half the pen width at each end. Where a neighbour meets the line, that fills
  // the corner; a free end is pulled in first, so with wd = 4 the line is drawn 2 pixels short and
  // the cap brings it back to the bounds.
  auto pull = [&](int& A, int& A1, int By) {
    if (!startNeighbour) A += By;
    if (!endNeighbour) A1 -= By;
  };
  switch (style) {
    case fsSolid:
    case fsDouble: {
      if (vertical)
        pull(Y, Y1, wd / 2);
      else
        pull(X, X1, wd / 2);
      if (style == fsSolid) {
        const double h = FrameLineShift;
        // A line of one pixel on the screen along the pixel grid covers
        // whole pixels from its start to its end: filled as that rectangle,
        // with no pen to set up for it.
        if (h != 0 && wd <= 1 && (X == X1 || Y == Y1) && p.transform().type() <= QTransform::TxTranslate) {
          // A QRect made of two points holds both, so a line from 10 to 20 fills 11 pixels.
          p.fillRect(QRect(QPoint(std::min(X, X1), std::min(Y, Y1)), QPoint(std::max(X, X1), std::max(Y, Y1))), color);
          break;
        }
        QPen pen(color, std::max(1, wd), Qt::SolidLine, Qt::SquareCap);
        p.setPen(pen);
        p.drawLine(QLineF(X + h, Y + h, X1 + h, Y1 + h));
        break;
      }
      // Three strokes: outer and inner in the line's colour, the view's
      // colour between them; corners mitred where a neighbour meets.
      const int outer = (Typ == ftLeft || Typ == ftTop) ? -wd : wd;
      for (int k : {-1, 0, 1}) {
        const int off = k * wd;
        int a = vertical ? Y : X, a1 = vertical ? Y1 : X1;
        if (k != 0) {
          // The outer stroke grows by wd at a corner and the inner one shrinks by it. For a left
          // line at X = 10 with wd = 2 and both neighbours the strokes stand at 8, 10 and 12; the
          // first runs from Y - 2 to Y1 + 2, the last from Y + 2 to Y1 - 2.
          const int grow = off == outer ? wd : -wd;
          if (startNeighbour) a -= grow;
          if (endNeighbour) a1 += grow;
        }
        if (k == 0) {
          if (FColor == clTransparent) continue;
          p.setPen(QPen(frxColor(FColor), std::max(1, wd), Qt::SolidLine, Qt::FlatCap));
        } else {
          p.setPen(QPen(color, std::max(1, wd), Qt::SolidLine, Qt::SquareCap));
        }
        if (vertical)
          p.drawLine(X + off, a, X1 + off, a1);
        else
          p.drawLine(a, Y + off, a1, Y1 + off);
      }
      break;
    }
    case fsDash:
    case fsDot:
    case fsDashDot:
    case fsDashDotDot:
      p.setPen(QPen(color, 0, DashOf(style), Qt::FlatCap));
      frxDrawLine(p, X, Y, X1, Y1, wd);
      break;
    case fsAltDot:
    case fsSquare: {
      if (FColor != clTransparent) {
        p.setPen(QPen(frxColor(FColor), std::max(1, wd), Qt::SolidLine, Qt::FlatCap));
        p.drawLine(X, Y, X1, Y1);
      }
      // Dash lengths are in pen widths: {1, 1} at wd = 3 gives squares of 3 pixels with gaps of 3.
      QPen pen(color, std::max(1, wd), Qt::CustomDashLine, Qt::FlatCap);
      if (wd <= 1) {
        pen.setDashPattern({1, 1});
      } else if (style == fsAltDot) {
        // A dash of almost no length with round caps is a dot as wide as the pen. The gap of 2
        // puts the centres about two widths apart, 6 pixels at wd = 3.
        pen.setCapStyle(Qt::RoundCap);
        pen.setDashPattern({0.0001, 2});
      } else {
        pen.setDashPattern({1, 1});
      }
      p.setPen(pen);
      p.drawLine(X, Y, X1, Y1);
      break;
    }
  }
}

void TfrxView::DrawFrame() {
  if (!FCanvas) return;
  QPainter& p = *FCanvas;
  const TfrxFrameTypes sides = FFrame->Typ();
  // The frame's own colour and width decide for all sides: a line with another colour is not drawn
  // when the frame is transparent.
  const bool drawn = !sides.Empty() && FFrame->Color() != clTransparent && FFrame->Width() != 0;
  // Solid sides without a shadow (nearly every frame) are drawn at half
  // pixels without saving the painter: on a PDF a save, a translation and a
  // restore around every frame write the whole drawing state three times.
  bool plain = !FFrame->DropShadow();
  // One side in use with another style sends the whole frame the long way; styles of sides not in
  // Typ do not matter.
  if (plain && drawn) {
    const std::pair<TfrxFrameType, const TfrxFrameLine*> lines[] = {{ftLeft, FFrame->LeftLine()},
                                                                    {ftRight, FFrame->RightLine()},
                                                                    {ftTop, FFrame->TopLine()},
                                                                    {ftBottom, FFrame->BottomLine()}};
    for (const auto& [side, line] : lines)
      if (sides.Contains(side) && line->Style() != fsSolid) plain = false;
  }
  if (plain) {
    if (!drawn) return;
    const bool smooth = p.testRenderHint(QPainter::Antialiasing);
    if (smooth) p.setRenderHint(QPainter::Antialiasing, false);
    // A printer's pixels are too small for the half pixel to matter, and
    // whole numbers keep the page's content short.
    FrameLineShift = frxIsPrinter(&p) ? 0 : 0.5;
    // Runs on every way out, exceptions included. A shift left set would add to the translation of
    // TPixelGrid the next time a frame takes the other path.
    auto done = ScopeExit([&] {
      FrameLineShift = 0;
      if (smooth) p.setRenderHint(QPainter::Antialiasing, true);
    });
    if (sides.Contains(ftLeft)) DrawFrameLine(FFrame->LeftLine(), ftLeft, FX_, FY_, FX_, FY1_);
    if (sides.Contains(ftRight)) DrawFrameLine(FFrame->RightLine(), ftRight, FX1_, FY_, FX1_, FY1_);
    if (sides.Contains(ftTop)) DrawFrameLine(FFrame->TopLine(), ftTop, FX_, FY_, FX1_, FY_);
    if (sides.Contains(ftBottom)) DrawFrameLine(FFrame->BottomLine(), ftBottom, FX_, FY1_, FX1_, FY1_);
    return;
  }
  TPixelGrid grid(&p);
  if (FFrame->DropShadow()) {
    p.setPen(QPen(frxColor(FFrame->ShadowColor()), 0));
    const int s = Pixels(FFrame->ShadowWidth() * FScaleX);
    const int s1 = Pixels(FFrame->ShadowWidth() * FScaleY);
    // The right band starts s below the top; the lower one starts s1 in from the left and runs on
    // under the right band, so the shadow looks offset. The lines are centred half a band outside
    // the frame, so that the band lies next to it.
    frxDrawLine(p, FX1_ + s / 2, FY_ + s, FX1_ + s / 2, FY1_, s);
    frxDrawLine(p, FX_ + s1, FY1_ + s1 / 2, FX1_ + s1, FY1_ + s1 / 2, s1);
  }
  // Tested after the shadow, which is drawn even for a frame without sides.
  if (FFrame->Typ().Empty() || FFrame->Color() == clTransparent || FFrame->Width() == 0) return;
  if (FFrame->Style() != fsSolid)
    p.setBrush(FColor == clTransparent ? QBrush(Qt::NoBrush) : QBrush(frxColor(FColor)));
  else
    p.setBrush(Qt::SolidPattern);
  const TfrxFrameTypes typ = FFrame->Typ();
  if (typ.Contains(ftLeft)) DrawFrameLine(FFrame->LeftLine(), ftLeft, FX_, FY_, FX_, FY1_);
  if (typ.Contains(ftRight)) DrawFrameLine(FFrame->RightLine(), ftRight, FX1_, FY_, FX1_, FY1_);
  if (typ.Contains(ftTop)) DrawFrameLine(FFrame->TopLine(), ftTop, FX_, FY_, FX1_, FY_);
  if (typ.Contains(ftBottom)) DrawFrameLine(FFrame->BottomLine(), ftBottom, FX_, FY1_, FX1_, FY1_);
}

void TfrxView::Draw(QPainter* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) {
  BeginDraw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
  DrawBackground();
  DrawFrame();
}

void TfrxView::BeforePrint() {
  TfrxReportComponent::BeforePrint();
  // Taken before GetData overwrites them. AfterPrint needs this call first, as it puts back
  // whatever was kept last.
  FTempTag = TagStr();
  FTempURL = URL();
}

void TfrxView::GetData() {
  TfrxReportComponent::GetData();
  if (TagStr().contains(QLatin1Char('['))) SetTagStr(ExpandVariables(TagStr()));
  if (URL().contains(QLatin1Char('['))) SetURL(ExpandVariables(URL()));
}

void TfrxView::AfterPrint() {
  TfrxReportComponent::AfterPrint();
  SetTagStr(FTempTag);
  SetURL(FTempURL);
}

String TfrxView::ExpandVariables(const String& S) {
  String s = S;
  TfrxReport* report = Report();
  int i = 1;
  while (i <= int(s.size())) {
    const int at = int(s.indexOf(QLatin1Char('['), i - 1));
    if (at < 0) break;
    i = at + 1;
    int j = i;
    const String expr = frxGetBrackedVariableW(s, QStringLiteral("["), QStringLiteral("]"), i, j);
    // No matching closing bracket was found: the rest of the text stays as written.
    if (i == j) break;
    const String value = report ? VarToStr(report->Calc(expr)) : String();
    // In "x[a]y" with a = 10, i is 2 and j is 4, the text becomes "x10y" and i moves to 4. The
    // search goes on after the value, so brackets inside it are not expanded.
    s.replace(i - 1, j - i + 1, value);
    i += int(value.size());
  }
  return s;
}

String TfrxView::Diff(TfrxComponent* AComponent) {
  String s = InternalDiff(AComponent);
  // The class check makes the cast valid. For another kind of component, or none, the result is
  // the part from InternalDiff alone.
  auto* src =
      AComponent && AComponent->InheritsFrom(TfrxView::StaticClass()) ? static_cast<TfrxView*>(AComponent) : nullptr;
  if (src) AddViewDiff(s, src);
  return s;
}

void TfrxView::AddViewDiff(String& s, const TfrxView* src) const {
  if (BrushStyle() != src->BrushStyle()) frxAddDiffAttr(s, "BrushStyle", QString::number(int(BrushStyle())));
  if (Align() != src->Align()) frxAddDiffAttr(s, "Align", QString::number(int(Align())));
  if (FColor != src->FColor) frxAddDiffAttr(s, "Color", QString::number(FColor));
  FFrame->AddDiff(s, src->FFrame.get());
  if (Cursor() != src->Cursor()) frxAddDiffAttr(s, "Cursor", QString::number(Cursor()));
  if (Printable() != src->Printable()) frxAddDiffAttr(s, "Printable", frxDiffFlag(Printable()));
  // Free texts go through frxStrToXML, as a quote in them would end the attribute early; numbers
  // need no such step.
  if (!frxSameText(TagStr(), src->TagStr())) frxAddDiffAttr(s, "TagStr", frxStrToXML(TagStr()));
  if (!frxSameText(URL(), src->URL())) frxAddDiffAttr(s, "URL", frxStrToXML(URL()));
}

// ---- stretcheable, highlight --------------------------------------------------------------

TfrxHighlight::TfrxHighlight() : FFont(std::make_unique<TfrxFont>()) {
  FFont->SetName(QStringLiteral("Arial"));
  FFont->SetSize(10);
  FFont->SetColor(clRed);
}

TfrxHighlight::~TfrxHighlight() = default;

void TfrxHighlight::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TfrxHighlight*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  FFont->Assign(src->FFont.get());
  SetColor(src->Color());
  SetCondition(src->Condition());
}

// ---- shapes --------------------------------------------------------------------------------

TfrxShapeView::TfrxShapeView(TComponent* AOwner) : TfrxView(AOwner) { ExcludeComponentStyle(csDefaultDiff); }

TfrxShapeView::TfrxShapeView(TComponent* AOwner, Word Flags) : TfrxShapeView(AOwner) {
  SetIsDesigning(true);
  // Flags past the last kind are held to it: 100 becomes skDiagonal2.
  SetShape(TfrxShapeKind(std::clamp<int>(Flags, 0, skDiagonal2)));
}

String TfrxShapeView::GetDescription() const { return frxResources()->Get(QStringLiteral("obShape")); }

void TfrxShapeView::DrawShape() {
  QPainter& p = *Canvas();
  TPixelGrid grid(&p);
  const TfrxFrame* frame = Frame();
  QPen pen(Qt::NoPen);
  if (frame->Color() != clTransparent) {
    pen = QPen(frxColor(frame->Color()), std::max(1, FrameWidth()));
    pen.setStyle(frame->Style() == fsSolid || frame->Style() == fsDouble ? Qt::SolidLine : DashOf(frame->Style()));
    pen.setJoinStyle(Qt::MiterJoin);
  }
  const int x = FX(), y = FY(), x1 = FX1(), y1 = FY1(), dx = FDX(), dy = FDY();
  // Draws the shape once with the given fill. WithPen false leaves out the border, so a fill and a
  // hatch can be laid in two passes.
  auto outline = [&](const QBrush& Brush, bool WithPen) {
    p.setPen(WithPen ? pen : QPen(Qt::NoPen));
    p.setBrush(Brush);
    switch (Shape()) {
      case skRectangle: p.drawRect(QRectF(x, y, x1 - x, y1 - y)); break;
      case skRoundRectangle: {
        // c is the diameter of the corner circles, so half of it is the radius. Without a Curve a
        // shape of 80 by 40 gets 40 / 4 = 10, a radius of 5; a Curve of 2 at scale 1 gets 20, a
        // radius of 10.
        const int c = Curve() == 0 ? std::min(dx, dy) / 4 : Pixels(Curve() * ScaleX() * 10);
        p.drawRoundedRect(QRectF(x, y, x1 - x, y1 - y), c / 2.0, c / 2.0);
        break;
      }
      case skEllipse: p.drawEllipse(QRectF(x, y, x1 - x, y1 - y)); break;
      case skTriangle: {
        const QPoint pts[3] = {{x1, y1}, {x, y1}, {x + dx / 2, y}};
        p.drawPolygon(pts, 3);
        break;
      }
      case skDiamond: {
        const QPoint pts[4] = {{x + dx / 2, y}, {x1, y + dy / 2}, {x + dx / 2, y1}, {x, y + dy / 2}};
        p.drawPolygon(pts, 4);
        break;
      }
      case skDiagonal1:
      case skDiagonal2:
        // A diagonal has no inside, so the fill pass draws nothing, and neither does a transparent
        // frame.
        if (!WithPen || frame->Color() == clTransparent) break;
        p.setPen(QPen(frxColor(frame->Color()), 0, pen.style()));
        if (Shape() == skDiagonal1)
          frxDrawLine(p, x, y1, x1, y, FrameWidth());
        else
          frxDrawLine(p, x, y, x1, y1, FrameWidth());
        break;
    }
  };
  const bool filled = Color() != clTransparent;
  const Qt::BrushStyle hatch = frxHatchStyle(BrushStyle());
  if (hatch == Qt::NoBrush) {
    outline(filled && BrushStyle() == TfrxBrushStyle::bsSolid ? QBrush(frxColor(Color())) : QBrush(Qt::NoBrush), true);
  } else {
    // A hatch leaves its gaps unpainted, so the colour goes under it first; the border is drawn
    // once, in the second pass.
    if (filled) outline(QBrush(frxColor(Color())), false);
    outline(QBrush(frxColor(frame->Color()), hatch), true);
  }
}

void TfrxShapeView::Draw(QPainter* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) {
  if (Frame()->Style() != fsDouble) {
    BeginDraw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
    DrawShape();
    return;
  }
  // Twice with a solid frame: at the bounds and inset by the frame width.
  const double w = Frame()->Width();
  const double l = Left(), t = Top(), wd = Width(), h = Height();
  // Style and bounds are changed on the object itself for the drawing; they are put back even when
  // a drawing call raises.
  auto restore = ScopeExit([&] {
    Frame()->SetStyle(fsDouble);
    SetBounds(l, t, wd, h);
  });
  Frame()->SetStyle(fsSolid);
  BeginDraw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
  DrawShape();
  // The second outline is moved in by multiples of the width. With w = 1 a rectangle 100 wide is
  // drawn again from 2 to 98. A triangle is inset by 4 at its sides and top but only 2 at its
  // base, since 4 + h - 6 ends 2 above the bottom. Diagonals are shifted sideways by 2 and keep
  // their size.
  switch (Shape()) {
    case skTriangle: SetBounds(l + 4 * w, t + 4 * w, wd - 8 * w, h - 6 * w); break;
    case skDiamond: SetBounds(l + 3 * w, t + 3 * w, wd - 6 * w, h - 6 * w); break;
    case skDiagonal1:
    case skDiagonal2: SetBounds(l + 2 * w, t, wd, h); break;
    default: SetBounds(l + 2 * w, t + 2 * w, wd - 4 * w, h - 4 * w); break;
  }
  // The pixel bounds are worked out anew from the inset ones; without this the second outline
  // would cover the first.
  BeginDraw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
  DrawShape();
}

String TfrxShapeView::Diff(TfrxComponent* AComponent) {
  String s = TfrxView::Diff(AComponent);
  auto* src = dynamic_cast<TfrxShapeView*>(AComponent);
  if (src && Shape() != src->Shape()) frxAddDiffAttr(s, "Shape", QString::number(int(Shape())));
  return s;
}

RTL_CLASS_IMPL(TfrxFrameLine)
RTL_CLASS_IMPL(TfrxFrame)
RTL_CLASS_IMPL(TfrxView)
RTL_CLASS_IMPL(TfrxStretcheable)
RTL_CLASS_IMPL(TfrxHighlight)
RTL_CLASS_IMPL(TfrxFormat)
RTL_CLASS_IMPL(TfrxShapeView)
