// Base grid: painting area by area, cell borders, contra boundary lines,
// empty space and the out-boundary strips.
#include "controls/BaseGrid.h"
#include "controls/BaseGridCellNumberGlyphs.h"

#include "controls/ButtonFacesPrivate.h"
#include "controls/ColorFunctions.h"
#include "platform/rtl/ScopeGuard.h"

#include <QApplication>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>
#include <QStyleOption>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Runs Draw on the canvas's painter: the one the paint pass opened once
// (TCanvasPainter), or one opened for this call outside a pass. Draw leaves
// the painter as it found it.
template <typename F>
void DrawOnGridPainter(const TGridPaintPassEh& Pass, TCanvas* Canvas, F&& Draw) {
  if (Pass.Painter)
    Draw(*Pass.Painter);
  else if (TCanvasPainter p{Canvas})
    Draw(*p);
}

// Axis-aligned one-pixel lines as pixel rectangles: exact under mirroring.
void FillGridLine(const TGridPaintPassEh& Pass, TCanvas* C, int X1, int Y1, int X2, int Y2, TColor Color) {
  if (X1 == X2 || Y1 == Y2) {
    if (X2 < X1) std::swap(X1, X2);
    if (Y2 < Y1) std::swap(Y1, Y2);
    const QRect line = X1 == X2 ? QRect(X1, Y1, 1, Y2 - Y1) : QRect(X1, Y1, X2 - X1, 1);
    if (!line.isEmpty()) DrawOnGridPainter(Pass, C, [&](QPainter& p) { p.fillRect(line, ToQColor(Color)); });
    return;
  }
  if (!C->HandleNeeded()) return;
  C->Pen()->SetColor(Color);
  C->MoveTo(X1, Y1);
  C->LineTo(X2, Y2);
}

void PrepareGridCellNumberGlyphs(TOwnedPtr<TGridCellNumberGlyphsEh>& Glyphs, const QFont& font) {
  if (Glyphs && Glyphs->Font == font) return;
  auto g = std::make_unique<TGridCellNumberGlyphsEh>();
  g->Font = font;
  g->Raw = QRawFont::fromFont(font);
  if (g->Raw.isValid()) {
    const QString chars = QStringLiteral("0123456789:");
    const QList<quint32> ids = g->Raw.glyphIndexesForString(chars);
    if (ids.size() == chars.size() && !ids.contains(0u)) {
      const QList<QPointF> adv = g->Raw.advancesForGlyphIndexes(ids);
      for (int i = 0; i < 11; ++i) {
        g->Glyphs[i] = ids[i];
        g->Advances[i] = adv[i].x();
      }
      g->Ascent = g->Raw.ascent();
      g->Valid = true;
    }
  }
  Glyphs = std::move(g);
}

// The placeholder's "col:row" text of a cell, with the glyphs G (the general
// text output when the font lacks them).
void DrawGridCellNumber(const TGridPaintPassEh& Pass, TCanvas* c, const TGridCellNumberGlyphsEh* g, bool Reflected,
                        const TRect& ARect, int ACol, int ARow, TColor TextColor) {
  const QString text = QString::number(ACol) + QLatin1Char(':') + QString::number(ARow);
  const int x = ARect.Left + 2, y = ARect.Top + 2;
  if (Reflected) {
    // The glyphs must not be mirrored with the canvas: the text is drawn in
    // device coordinates, ending two pixels inside the cell's right edge.
    TCanvasPainter p{c};
    if (!p) return;
    const QRectF dev = p->transform().mapRect(QRectF(ARect.ToQRect()));
    const int w = c->Font()->Metrics().horizontalAdvance(text);
    p->setClipRect(ARect.ToQRect(), Qt::IntersectClip);
    p->resetTransform();
    p->setPen(ToQColor(TextColor));
    p->setFont(c->Font()->Handle());
    p->drawText(QPointF(dev.right() - 2 - w, y + c->Font()->Metrics().ascent()), text);
    return;
  }
  if (!g || !g->Valid) {
    // A font without those glyphs takes the general way.
    c->Brush()->SetStyle(bsClear);
    c->TextRect(ARect, x, y, text);
    c->Brush()->SetStyle(bsSolid);
    return;
  }
  quint32 ids[32];
  QPointF pos[32];
  const int n = int(std::min<qsizetype>(text.size(), 32));
  qreal pen = 0;
  for (int i = 0; i < n; ++i) {
    const ushort ch = text.at(i).unicode();
    const int k = ch == ':' ? 10 : ch - '0';
    ids[i] = g->Glyphs[k];
    pos[i] = QPointF(pen, g->Ascent);
    pen += g->Advances[k];
  }
  QGlyphRun run;
  run.setRawFont(g->Raw);
  run.setRawData(ids, pos, n);
  const bool overflow = x + pen > ARect.Right || y + g->Ascent > ARect.Bottom;
  TRect clip = ARect;
  if (overflow && Pass.AreaClipKind == gacAreaEh && !IntersectRect(clip, ARect, Pass.AreaClip)) return;
  DrawOnGridPainter(Pass, c, [&](QPainter& p) {
    const QPen savedPen = p.pen();
    p.setPen(ToQColor(TextColor));
    if (!overflow) {
      p.drawGlyphRun(QPointF(x, y), run);
    } else if (Pass.AreaClipKind == gacMoreEh) {
      // Under a clip of the caller's: narrowed for the text and put back.
      p.save();
      p.setClipRect(ARect.ToQRect(), Qt::IntersectClip);
      p.drawGlyphRun(QPointF(x, y), run);
      p.restore();
    } else {
      // A plain rectangle clip, put back to the area's clip afterwards.
      p.setClipRect(clip.ToQRect(), Qt::ReplaceClip);
      p.drawGlyphRun(QPointF(x, y), run);
      if (Pass.AreaClipKind == gacAreaEh)
        p.setClipRect(Pass.AreaClip.ToQRect(), Qt::ReplaceClip);
      else
        p.setClipping(false);
    }
    p.setPen(savedPen);
  });
}

}  // namespace

TCanvas* TCustomGridEh::PaintCanvas() const { return FPass.Target ? FPass.Target : Canvas(); }

void TCustomGridEh::PaintTo(TCanvas* Target) {
  const TValueRestorer target(FPass.Target, Target);
  Paint();
}

void TCustomGridEh::SetInternalColors() {
  FInternalColor = Color();
  FInternalFontColor = Font()->Color();
  FInternalFixedColor = FFixedColor;
  FInternalFixedFontColor = Font()->Color();
}

void TCustomGridEh::ChangeGridOrientation(bool RightToLeftOrientation) {
  TCanvas* c = PaintCanvas();
  // The canvas mirrors about the width of its device, which for a window
  // with a frame (or a bitmap of another size) is not the client width the
  // cells are reflected about: the origin makes up the difference, so that
  // a cell is painted exactly where CellRect places it.
  if (RightToLeftOrientation != FCanvasRightToLeftReflected && c->Painter() && c->Painter()->device()) {
    const int shift = ClientWidth() - c->Painter()->device()->width();
    const TPoint org = c->WindowOrg();
    c->SetWindowOrg(org.X + (RightToLeftOrientation ? shift : -shift), org.Y);
  }
  c->SetMirrored(RightToLeftOrientation);
  FCanvasRightToLeftReflected = RightToLeftOrientation;
}

void TCustomGridEh::DrawPolyline(const std::vector<TPoint>& Points) {
  const TColor color = PaintCanvas()->Pen()->Color();
  for (size_t i = 1; i < Points.size(); ++i)
    FillGridLine(FPass, PaintCanvas(), Points[i - 1].X, Points[i - 1].Y, Points[i].X, Points[i].Y, color);
}

void TCustomGridEh::DrawPolyPolyline(const std::vector<TPoint>& PointsList, int VCount) {
  const TColor color = PaintCanvas()->Pen()->Color();
  for (int i = 0; i + 1 < VCount && i + 1 < int(PointsList.size()); i += 2)
    FillGridLine(FPass, PaintCanvas(), PointsList[size_t(i)].X, PointsList[size_t(i)].Y, PointsList[size_t(i + 1)].X,
                 PointsList[size_t(i + 1)].Y, color);
}

void TCustomGridEh::DrawWideLine(int X1, int Y1, int X2, int Y2, int Width) {
  const TColor color = PaintCanvas()->Pen()->Color();
  for (int k = 0; k < Width; ++k) {
    if (Y1 == Y2)
      FillGridLine(FPass, PaintCanvas(), X1, Y1 + k, X2, Y2 + k, color);
    else
      FillGridLine(FPass, PaintCanvas(), X1 + k, Y1, X2 + k, Y2, color);
  }
}

void TCustomGridEh::FillGradient(TCanvas* ACanvas, const TRect& ARect, TColor FromColor, TColor ToColor) {
  FillGradientEh(ACanvas, ARect, FromColor, ToColor);
}

// ---- border decisions -------------------------------------------------------

void TCustomGridEh::CheckDrawCellBorder(int ACol, int ARow, TGridCellBorderTypeEh BorderType, bool& IsDraw,
                                        TColor& BorderColor, bool& IsExtent) {
  const int fixedCols = FixedColCount(), fixedRows = FixedRowCount();
  const bool fixed = ACol < fixedCols || ARow < fixedRows;
  const bool vert = BorderType == cbtLeftEh || BorderType == cbtRightEh;
  if (vert)
    IsDraw = FOptions.Contains(fixed ? goFixedVertLineEh : goVertLineEh);
  else
    IsDraw = FOptions.Contains(fixed ? goFixedHorzLineEh : goHorzLineEh);
  IsExtent = true;
  TGridLineColorsEh* lc = FGridLineColors.get();
  if ((BorderType == cbtLeftEh && ACol == ColCount()) || (BorderType == cbtTopEh && ARow == RowCount())) {
    BorderColor = lc->GetDarkColor();
    return;
  }
  const bool beforeFrozen = ACol < fixedCols - FrozenColCount() || ARow < fixedRows - FrozenRowCount();
  if (beforeFrozen || (BorderType == cbtRightEh && ACol == fixedCols - 1) ||
      (BorderType == cbtBottomEh && ARow == fixedRows - 1))
    BorderColor = lc->GetDarkColor();
  else
    BorderColor = lc->GetBrightColor();
}

bool TCustomGridEh::CheckCellLine(int ACol, int ARow, TGridCellBorderTypeEh BorderType) {
  bool draw = false, extent = false;
  TColor color = clNone;
  CheckDrawCellBorder(ACol, ARow, BorderType, draw, color, extent);
  return draw;
}

bool TCustomGridEh::CheckPersistentContraLine(TGridCellBorderTypeEh LineType) {
  if (LineType == cbtTopEh) return FOptions.Contains(goFixedVertLineEh) || FOptions.Contains(goVertLineEh);
  return FOptions.Contains(goFixedHorzLineEh) || FOptions.Contains(goHorzLineEh);
}

void TCustomGridEh::DrawBordersForCellArea(int ACol, int ARow, TRect& ARect, TGridDrawState) {
  bool drawRight = false, drawBottom = false, extRight = false, extBottom = false;
  TColor rightColor = clNone, bottomColor = clNone;
  CheckDrawCellBorder(ACol, ARow, cbtRightEh, drawRight, rightColor, extRight);
  CheckDrawCellBorder(ACol, ARow, cbtBottomEh, drawBottom, bottomColor, extBottom);
  if (drawRight && drawBottom && extRight && extBottom && rightColor != bottomColor) {
    // The darker line keeps the corner pixel; the right one on a tie.
    if (GetColorLuminance(bottomColor) < GetColorLuminance(rightColor))
      extRight = false;
    else
      extBottom = false;
  }
  const int lastX = ARect.Right - 1, lastY = ARect.Bottom - 1;
  if (drawRight)
    FillGridLine(FPass, PaintCanvas(), lastX, ARect.Top, lastX, extRight ? ARect.Bottom : lastY, rightColor);
  if (drawBottom)
    FillGridLine(FPass, PaintCanvas(), ARect.Left, lastY, extBottom ? ARect.Right : lastX, lastY, bottomColor);
  if (drawRight) --ARect.Right;
  if (drawBottom) --ARect.Bottom;
}

void TCustomGridEh::DrawCellArea(int ACol, int ARow, const TRect& ARect, TGridDrawState State) {
  TRect r = ARect;
  DrawBordersForCellArea(ACol, ARow, r, State);
  DrawCell(ACol, ARow, r, State);
}

void TCustomGridEh::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState State) {
  TCanvas* c = PaintCanvas();
  const bool frozenCol = ACol >= FixedColCount() - FrozenColCount() && ACol < FixedColCount();
  const bool frozenRow = ARow >= FixedRowCount() - FrozenRowCount() && ARow < FixedRowCount();
  const bool fixedCell = State.Contains(gdFixed);
  TColor textColor = clWindowText;
  TColor back = fixedCell && !frozenCol && !frozenRow ? clMoneyGreen : clWindow;
  if (State.Contains(gdSelected)) {
    textColor = clHighlightText;
    back = IsActiveControl() ? clHighlight : clBtnShadow;
  }
  c->Font()->SetColor(textColor);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(back);
  if (ARect.IsEmpty() || !c->HandleNeeded()) return;
  DrawOnGridPainter(FPass, PaintCanvas(), [&](QPainter& p) { p.fillRect(ARect.ToQRect(), ToQColor(back)); });
  DrawGridCellNumber(FPass, c, FCellNumberGlyphs.get(), FCanvasRightToLeftReflected, ARect, ACol, ARow, textColor);
}

void TCustomGridEh::DrawEmptyAreaCell(int, int, const TRect& ARect) {
  TCanvas* c = PaintCanvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(ARect);
}

bool TCustomGridEh::IsDrawCellSelectionThemed(int, int, TGridDrawState State) {
  if (!ThemesEnabled()) return false;
  const TGridSelectionDrawStyleEh style = FSelectionDrawParams->GetActualSelectionStyle();
  if (style == gsdsGridThemedEh && State.Contains(gdFocused)) return true;
  if (style == gsdsListViewThemedEh && (State.Contains(gdFocused) || State.Contains(gdCurrent))) return true;
  if ((style == gsdsGridThemedEh || style == gsdsListViewThemedEh) && FOptions.Contains(goRowSelectEh) &&
      (State.Contains(gdSelected) || State.Contains(gdRowSelected)))
    return true;
  return false;
}

namespace {

// The style's panel of a selected cell, drawn once for each size, state,
// style and palette into an image and copied from there: the style's own
// drawing costs more than everything else in a selected cell. The panel is
// blended over what a cell holds; over a cell filled with one colour it is
// copied instead from the panel drawn over that colour once (Over), which
// gives the same pixels without blending each of them again.
struct TSelectionPanel {
  QStyle* Style = nullptr;
  qint64 Palette = 0;
  int State = 0;
  Qt::LayoutDirection Direction = Qt::LeftToRight;
  QSize Size;
  qreal Ratio = 1;
  QImage Image;
  // Per device column of Image: every pixel of it opaque.
  std::vector<bool> OpaqueColumns;
  // The panel is one colour throughout: opaque (it is filled, not copied)
  // or clear (a style that shows no panel in this state).
  bool Uniform = false;
  QColor UniformColor;
  // The panel over a fill colour (its RGB value), opaque.
  std::vector<std::pair<QRgb, QImage>> Over;

  const QImage& OverColor(const QColor& Fill) {
    const QRgb rgb = Fill.rgb();
    for (const auto& [color, image] : Over)
      if (color == rgb) return image;
    // A few fill colours are in use at a time (plain, lightened, current).
    if (Over.size() >= 4) Over.erase(Over.begin());
    QImage image(Image.size(), QImage::Format_RGB32);
    image.setDevicePixelRatio(Ratio);
    image.fill(QColor(rgb));
    {
      QPainter p(&image);
      p.drawImage(QPoint(0, 0), Image);
    }
    Over.emplace_back(rgb, std::move(image));
    return Over.back().second;
  }
  // The device columns [From, To) are opaque throughout.
  bool Opaque(int From, int To) const {
    for (int x = std::max(From, 0); x < To && x < int(OpaqueColumns.size()); ++x)
      if (!OpaqueColumns[size_t(x)]) return false;
    return true;
  }
};

TSelectionPanel& SelectionPanel(QStyle* Style, QStyle::State State, const QSize& Size, qreal Ratio) {
  static std::vector<TSelectionPanel> panels;
  static size_t last = 0;
  const QPalette palette = QApplication::palette();
  const Qt::LayoutDirection direction = QGuiApplication::layoutDirection();
  auto matches = [&](const TSelectionPanel& e) {
    return e.Style == Style && e.Palette == palette.cacheKey() && e.State == int(State) && e.Direction == direction &&
           e.Size == Size && e.Ratio == Ratio;
  };
  // The cells of a row, and of most rows, ask for the same panel.
  if (last < panels.size() && matches(panels[last])) return panels[last];
  for (size_t i = 0; i < panels.size(); ++i)
    if (matches(panels[i])) {
      last = i;
      return panels[i];
    }
  // A handful of sizes and states are in use at a time.
  if (panels.size() >= 16) panels.erase(panels.begin());
  TSelectionPanel e;
  e.Style = Style;
  e.Palette = palette.cacheKey();
  e.State = int(State);
  e.Direction = direction;
  e.Size = Size;
  e.Ratio = Ratio;
  e.Image = QImage((QSizeF(Size) * Ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
  e.Image.setDevicePixelRatio(Ratio);
  e.Image.fill(Qt::transparent);
  QStyleOptionViewItem opt;
  opt.state = State;
  opt.rect = QRect(QPoint(0, 0), Size);
  opt.palette = palette;
  opt.direction = direction;
  {
    QPainter p(&e.Image);
    Style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, &p);
  }
  e.OpaqueColumns.assign(size_t(e.Image.width()), true);
  e.Uniform = !e.Image.isNull();
  const QRgb first = e.Image.isNull() ? 0 : e.Image.pixel(0, 0);
  for (int y = 0; y < e.Image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(e.Image.constScanLine(y));
    for (int x = 0; x < e.Image.width(); ++x) {
      if (qAlpha(line[x]) != 255) e.OpaqueColumns[size_t(x)] = false;
      if (line[x] != first) e.Uniform = false;
    }
  }
  e.Uniform = e.Uniform && (qAlpha(first) == 255 || qAlpha(first) == 0);
  if (e.Uniform) e.UniformColor = QColor::fromRgba(first);
  panels.push_back(std::move(e));
  last = panels.size() - 1;
  return panels.back();
}

}  // namespace

// Where the selection panel of a cell goes: the panel's rectangle (with
// whole-row selection it runs on past the cell's sides, so that the row
// reads as one panel) and the part of it drawn (the cell, with its right
// line when RightLine).
static void CellSelectionPanelPlace(const TRect& AreaRect, bool RowSelect, bool FirstCol, bool LastCol, bool RightLine,
                                    QRect& Panel, QRect& Target) {
  TRect element = AreaRect;
  TRect clip = AreaRect;
  if (RowSelect) {
    if (!FirstCol) element.Left -= 10;
    if (!LastCol) {
      element.Right += 10;
      if (RightLine) ++clip.Right;
    }
  }
  Panel = element.ToQRect();
  Target = clip.ToQRect() & Panel;
}

// Copies the part Target of Image, which shows the rectangle Panel.
static void DrawSelectionPanelPart(QPainter& P, const QImage& Image, const QRect& Panel, const QRect& Target,
                                   qreal Ratio) {
  if (Target.isEmpty()) return;
  const QRectF source(QPointF(Target.topLeft() - Panel.topLeft()) * Ratio, QSizeF(Target.size()) * Ratio);
  P.drawImage(QRectF(Target), Image, source);
}

void TCustomGridEh::DrawCellDataBackground(int ACol, int ARow, const TRect& AreaRect, TGridDrawState State) {
  DrawCellSelectionPanel(ACol, ARow, AreaRect, State, false);
}

void TCustomGridEh::FillCellDataBackground(int ACol, int ARow, const TRect& AreaRect, TGridDrawState State) {
  TCanvas* c = PaintCanvas();
  if (c->Brush()->Style() == bsSolid && DrawCellSelectionPanel(ACol, ARow, AreaRect, State, true)) return;
  c->FillRect(AreaRect);
  DrawCellDataBackground(ACol, ARow, AreaRect, State);
}

bool TCustomGridEh::DrawCellSelectionPanel(int ACol, int, const TRect& AreaRect, TGridDrawState State, bool OverBrush) {
  // The style and the selection's look, once a pass.
  const bool inPass = FPass.Painter != nullptr;
  QStyle* style = inPass ? FPass.PanelStyle : nullptr;
  TGridSelectionDrawStyleEh drawStyle;
  if (style) {
    drawStyle = TGridSelectionDrawStyleEh(FPass.PanelDrawStyle);
  } else {
    style = FacesPrivate::Style();
    if (!style) return false;
    drawStyle = FSelectionDrawParams->GetActualSelectionStyle();
    if (inPass) {
      FPass.PanelStyle = style;
      FPass.PanelDrawStyle = int(drawStyle);
    }
  }
  if (!PaintCanvas()->HandleNeeded()) return false;
  QStyle::State state = QStyle::State_Enabled | QStyle::State_Selected;
  if (drawStyle == gsdsListViewThemedEh) {
    auto focused = [&] {
      if (!inPass) return HandleAllocated() && Focused();
      if (FPass.PanelFocused < 0) FPass.PanelFocused = HandleAllocated() && Focused() ? 1 : 0;
      return FPass.PanelFocused == 1;
    };
    const bool active = (State.Contains(gdSelected) || State.Contains(gdFocused)) && focused();
    if (active) state |= QStyle::State_Active | QStyle::State_HasFocus;
  } else {
    state |= QStyle::State_Active;
  }
  const bool rowSelect = FOptions.Contains(goRowSelectEh);
  const bool lastCol = ACol >= ColCount() - 1;
  // The column's right line, asked once a pass: the answer is the same for
  // every row of the column.
  auto rightLine = [&] {
    if (!inPass || ACol < 0) return CheckCellLine(ACol, 0, cbtRightEh);
    std::vector<signed char>& lines = FPass.RightLines;
    if (size_t(ACol) >= lines.size()) lines.resize(size_t(ACol) + 1, -1);
    if (lines[size_t(ACol)] < 0) lines[size_t(ACol)] = CheckCellLine(ACol, 0, cbtRightEh) ? 1 : 0;
    return lines[size_t(ACol)] == 1;
  };
  QRect panel, target;
  CellSelectionPanelPlace(AreaRect, rowSelect, ACol <= FixedColCount(), lastCol, rowSelect && !lastCol && rightLine(),
                          panel, target);
  if (panel.isEmpty() || target.isEmpty()) return false;
  // The panel the pass drew last in the column, when it was one colour:
  // drawn again as below, without asking the style's panels.
  using TPanel = TGridPaintPassEh::TPanel;
  TPanel* known = nullptr;
  if (inPass && ACol >= 0) {
    if (size_t(ACol) >= FPass.Panels.size()) FPass.Panels.resize(size_t(ACol) + 1);
    known = &FPass.Panels[size_t(ACol)];
    if (known->Kind != TPanel::pkOther && known->State == int(state) && known->Width == panel.width() &&
        known->Height == panel.height()) {
      if (known->Kind == TPanel::pkOpaque)
        FPass.Painter->fillRect(target, QColor::fromRgba(known->Rgba));
      else if (OverBrush)
        FPass.Painter->fillRect(AreaRect.ToQRect(), ToQColor(PaintCanvas()->Brush()->Color()));
      return true;
    }
  }
  const QColor fill = OverBrush ? ToQColor(PaintCanvas()->Brush()->Color()) : QColor();
  DrawOnGridPainter(FPass, PaintCanvas(), [&](QPainter& p) {
    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    TSelectionPanel& image = SelectionPanel(style, state, panel.size(), ratio);
    if (known) {
      *known = {int(state), panel.width(), panel.height(), TPanel::pkOther, image.UniformColor.rgba()};
      if (image.Uniform) known->Kind = image.UniformColor.alpha() != 0 ? TPanel::pkOpaque : TPanel::pkClear;
    }
    if (image.Uniform) {
      // An opaque panel covers the cell, its fill included; a clear one
      // leaves the fill alone.
      if (image.UniformColor.alpha() != 0)
        p.fillRect(target, image.UniformColor);
      else if (OverBrush)
        p.fillRect(AreaRect.ToQRect(), fill);
      return;
    }
    if (!OverBrush) {
      DrawSelectionPanelPart(p, image.Image, panel, target, ratio);
      return;
    }
    // The cell: the panel over its fill, copied. The right line beside it
    // shows through where the panel is not opaque, so there it is blended.
    QRect cell = AreaRect.ToQRect() & target;
    const QRect line(cell.right() + 1, target.top(), target.right() - cell.right(), target.height());
    const int lineFrom = int((line.left() - panel.left()) * ratio);
    const bool lineOpaque = line.isEmpty() || image.Opaque(lineFrom, lineFrom + int(std::ceil(line.width() * ratio)));
    if (lineOpaque) cell = target;
    DrawSelectionPanelPart(p, image.OverColor(fill), panel, cell, ratio);
    if (!lineOpaque) DrawSelectionPanelPart(p, image.Image, panel, line, ratio);
  });
  return true;
}

// The sizing line inverts the pixels under it.
void TCustomGridEh::PaintSizingLine() {
  if (!FSizing->LineShown()) return;
  const TRect r = FSizing->LineRect();
  DrawOnGridPainter(FPass, PaintCanvas(), [&](QPainter& p) {
    p.save();
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.fillRect(r.ToQRect(), ToQColor(clWindow));
    p.restore();
  });
}

// ---- out-boundary strips ------------------------------------------------------

void TCustomGridEh::DrawOutBoundaryData() {
  TRect r;
  if (FOutBoundaryData->GetOutBoundaryRect(r, cbtTopEh)) DrawTopOutBoundaryData(r);
  if (FOutBoundaryData->GetOutBoundaryRect(r, cbtLeftEh)) DrawLeftOutBoundaryData(r);
  if (FOutBoundaryData->GetOutBoundaryRect(r, cbtBottomEh)) DrawBottomOutBoundaryData(r);
  if (FOutBoundaryData->GetOutBoundaryRect(r, cbtRightEh)) DrawRightOutBoundaryData(r);
}

namespace {
void FillFixed(TCanvas* C, const TRect& R, TColor Color) {
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color);
  C->FillRect(R);
}
}  // namespace

void TCustomGridEh::DrawTopOutBoundaryData(const TRect& ARect) { FillFixed(PaintCanvas(), ARect, FFixedColor); }
void TCustomGridEh::DrawLeftOutBoundaryData(const TRect& ARect) { FillFixed(PaintCanvas(), ARect, FFixedColor); }
void TCustomGridEh::DrawBottomOutBoundaryData(const TRect& ARect) { FillFixed(PaintCanvas(), ARect, FFixedColor); }
void TCustomGridEh::DrawRightOutBoundaryData(const TRect& ARect) { FillFixed(PaintCanvas(), ARect, FFixedColor); }

// ---- the paint ------------------------------------------------------------------

void TCustomGridEh::PaintCells(int FirstCol, int FirstRow, int StopCol, int StopRow, int StartX, int StartY, int StopX,
                               int StopY, TGridDrawState BaseState) {
  const TGridRect sel = Selection();
  const bool focused = HandleAllocated() && Focused();
  const bool rowSelect = FOptions.Contains(goRowSelectEh);
  TGridAxisDataEh* h = FHorzAxis.get();
  TGridAxisDataEh* v = FVertAxis.get();
  // Only the cells that reach into the part being painted.
  StopX = std::min(StopX, FPass.Rect.Right);
  StopY = std::min(StopY, FPass.Rect.Bottom);
  int y = StartY;
  for (int row = FirstRow; y < StopY && row < StopRow; ++row) {
    const int rh = v->CelLens(row);
    if (y + rh <= FPass.Rect.Top) {
      y += rh;
      continue;
    }
    int x = StartX;
    for (int col = FirstCol; x < StopX && col < StopCol; ++col) {
      const int cw = h->CelLens(col);
      if (cw <= 0) continue;
      if (x + cw <= FPass.Rect.Left) {
        x += cw;
        continue;
      }
      TGridDrawState state = BaseState;
      const bool current = col == FCurCell.X && row == FCurCell.Y;
      if (current) {
        state.Include(gdCurrent);
        state.Include(gdSelected);
        if (focused) state.Include(gdFocused);
      }
      if (col == FHotTrackCell.X && row == FHotTrackCell.Y) state.Include(gdHotTrack);
      if (rowSelect && row == FCurCell.Y) state.Include(gdRowSelected);
      if (PointInGridRect(col, row, sel)) state.Include(gdSelected);
      DrawCellArea(col, row, TRect(x, y, x + cw, y + rh), state);
      x += cw;
    }
    y += rh;
  }
}

void TCustomGridEh::DrawContraLine(bool Vert, int First, int Start, int Stop) {
  // The cells the line runs along, from First to the end of its area (fixed,
  // rolling or contra cells), and the contra start of the other axis where
  // it stands.
  TGridAxisDataEh* along = Vert ? FVertAxis.get() : FHorzAxis.get();
  const int at = (Vert ? FHorzAxis : FVertAxis)->ContraStart();
  const int stop = First >= along->CelCount()       ? along->FullCelCount()
                   : First < along->FixedCelCount() ? along->FixedCelCount()
                                                    : along->CelCount();
  int pos = Start;
  for (int i = First; i < stop && pos < Stop; ++i) {
    const int len = along->CelLens(i);
    bool draw = false, ext = false;
    TColor color = clNone;
    if (Vert)
      CheckDrawCellBorder(ColCount(), i, cbtLeftEh, draw, color, ext);
    else
      CheckDrawCellBorder(i, RowCount(), cbtTopEh, draw, color, ext);
    if (draw) {
      if (Vert)
        FillGridLine(FPass, PaintCanvas(), at, pos, at, pos + len, color);
      else
        FillGridLine(FPass, PaintCanvas(), pos, at, pos + len, at, color);
    }
    pos += len;
  }
}

void TCustomGridEh::Paint() {
  if (PaintLocked()) return;
  TCanvas* c = PaintCanvas();
  if (!c) return;
  // One painter scope for the whole pass: the cell loops draw straight on it
  // without saving and restoring the painter for every cell.
  TCanvasPainter pass{c};
  if (!pass) return;
  const TValueRestorer passPainter(FPass.Painter, pass.Get());
  FPass.RightLines.clear();
  FPass.PanelStyle = nullptr;
  FPass.PanelFocused = -1;
  FPass.Panels.clear();
  if (NeedBufferedPaint() || DoubleBuffered()) FBufferedPaint = true;
  const bool rtl = UseRightToLeftAlignment();
  if (rtl) ChangeGridOrientation(true);
  const auto unmirrored = ScopeExit([&] {
    if (rtl) ChangeGridOrientation(false);
  });
  CheckUpdateAxises();
  SetInternalColors();
  c->Font()->Assign(Font());
  FPass.AreaClipKind = pass->hasClipping() ? gacMoreEh : gacNoneEh;
  PrepareGridCellNumberGlyphs(FCellNumberGlyphs, c->Font()->Handle());
  // The part of the window this paint covers (all of it on a bitmap). The
  // paint engine keeps it in the coordinates of the top-level window.
  {
    QRegion sys = pass->paintEngine() ? pass->paintEngine()->systemClip() : QRegion();
    if (!sys.isEmpty() && pass->device() && pass->device()->devType() == QInternal::Widget) {
      const auto* w = static_cast<const QWidget*>(pass->device());
      sys.translate(-w->mapTo(w->window(), QPoint(0, 0)));
    }
    QRect area = sys.isEmpty() ? QRect(-(1 << 28), -(1 << 28), 1 << 29, 1 << 29)
                               : pass->transform().inverted().mapRect(sys.boundingRect());
    if (pass->hasClipping()) area &= pass->clipBoundingRect().toAlignedRect();
    FPass.Rect = TRect::From(area);
  }
  if (FBackgroundData->Showing()) FBackgroundData->PaintBackgroundData();
  DrawOutBoundaryData();

  TGridAxisDataEh* h = FHorzAxis.get();
  TGridAxisDataEh* v = FVertAxis.get();
  const int hStart = h->GridClientStartRaw(), vStart = v->GridClientStartRaw();
  const int hStop = h->GridClientStopRaw(), vStop = v->GridClientStopRaw();
  const int hFixed = h->FixedBoundary(), vFixed = v->FixedBoundary();
  const int hContra = h->ContraStart(), vContra = v->ContraStart();
  const int hOfs = h->RolStartVisCelOfst(), vOfs = v->RolStartVisCelOfst();
  const int hFirst = h->StartVisCel(), vFirst = v->StartVisCel();
  const int cols = ColCount(), rows = RowCount();
  const TGridDrawState fixedState{gdFixed};

  auto clipped = [&](const TRect& clip, auto&& body) {
    // The canvas mirrors clip rectangles with everything else.
    const TClipRectangleEh narrowed(c, clip);
    const TValueRestorer kind(FPass.AreaClipKind, narrowed.HadClip() ? gacMoreEh : gacAreaEh);
    const TValueRestorer area(FPass.AreaClip, clip);
    body();
  };

  // Fixed corner, fixed rows, fixed columns, data.
  PaintCells(0, 0, cols, rows, hStart, vStart, hFixed, vFixed, fixedState);
  clipped(TRect(hFixed, 0, hContra, vContra),
          [&] { PaintCells(hFirst, 0, cols, rows, hFixed - hOfs, vStart, hContra, vFixed, fixedState); });
  clipped(TRect(0, vFixed, hContra, vContra),
          [&] { PaintCells(0, vFirst, cols, rows, hStart, vFixed - vOfs, hFixed, vContra, fixedState); });
  clipped(TRect(hFixed, vFixed, hContra, vContra),
          [&] { PaintCells(hFirst, vFirst, cols, rows, hFixed - hOfs, vFixed - vOfs, hContra, vContra, {}); });

  const bool vertLine = FOptions.Contains(goContraVertBoundaryLineEh);
  const bool horzLine = FOptions.Contains(goContraHorzBoundaryLineEh);
  const int hb = hContra + (vertLine ? 1 : 0);
  const int vb = vContra + (horzLine ? 1 : 0);

  // Contra columns.
  if (ContraColCount() > 0) {
    if (vertLine) DrawContraLine(true, 0, vStart, vFixed);
    PaintCells(cols, 0, FullColCount(), rows, hb, vStart, hStop, vFixed, fixedState);
    clipped(TRect(hContra, vFixed, hStop, vContra), [&] {
      if (vertLine) DrawContraLine(true, vFirst, vFixed - vOfs, vContra);
      PaintCells(cols, vFirst, FullColCount(), rows, hb, vFixed - vOfs, hStop, vContra, fixedState);
    });
  }
  // Contra rows.
  if (ContraRowCount() > 0) {
    if (horzLine) DrawContraLine(false, 0, hStart, hFixed);
    PaintCells(0, rows, cols, FullRowCount(), hStart, vb, hFixed, vStop, fixedState);
    clipped(TRect(hFixed, vContra, hContra, vStop), [&] {
      if (horzLine) DrawContraLine(false, hFirst, hFixed - hOfs, hContra);
      PaintCells(hFirst, rows, cols, FullRowCount(), hFixed - hOfs, vb, hContra, vStop, fixedState);
    });
  }
  // Contra corner.
  if (ContraColCount() > 0 && ContraRowCount() > 0) {
    if (vertLine) DrawContraLine(true, rows, vb, vStop);
    if (horzLine) DrawContraLine(false, cols, hb, hStop);
    if (vertLine && horzLine) {
      bool draw = false, ext = false;
      TColor color = clNone;
      CheckDrawCellBorder(cols, rows, cbtTopEh, draw, color, ext);
      if (draw) FillGridLine(FPass, PaintCanvas(), hContra, vContra, hContra + 1, vContra, color);
    }
    PaintCells(cols, rows, FullColCount(), FullRowCount(), hb, vb, hStop, vStop, fixedState);
  }

  // Empty space right of the rolling columns.
  const int hRolEnd = h->RolInClientBoundary();
  const int vRolEnd = v->RolInClientBoundary();
  if (hRolEnd < hContra) {
    int y = vStart;
    for (int row = 0; row < FixedRowCount(); ++row) {
      const int rh = RowHeights(row);
      DrawEmptyAreaCell(-1, row, TRect(hRolEnd, y, hContra, y + rh));
      y += rh;
    }
    clipped(TRect(hRolEnd, vFixed, hContra, vContra), [&] {
      int ry = vFixed - vOfs;
      for (int row = vFirst; row < rows && ry < vContra; ++row) {
        const int rh = RowHeights(row);
        DrawEmptyAreaCell(-1, row, TRect(hRolEnd, ry, hContra, ry + rh));
        ry += rh;
      }
    });
    if (vRolEnd < vContra) DrawEmptyAreaCell(-1, -1, TRect(hRolEnd, vRolEnd, hContra, vContra));
    y = vContra;
    for (int row = rows; row < FullRowCount(); ++row) {
      int rh = RowHeights(row);
      if (row == rows && horzLine) ++rh;
      DrawEmptyAreaCell(-1, row, TRect(hRolEnd, y, hContra, y + rh));
      y += rh;
    }
  }
  // Empty space below the rolling rows.
  if (vRolEnd < vContra) {
    int x = hStart;
    for (int col = 0; col < FixedColCount(); ++col) {
      const int cw = ColWidths(col);
      DrawEmptyAreaCell(col, -1, TRect(x, vRolEnd, x + cw, vContra));
      x += cw;
    }
    clipped(TRect(hFixed, vStart, hContra, vStop), [&] {
      int cx = hFixed - hOfs;
      for (int col = hFirst; col < cols && cx <= hContra; ++col) {
        const int cw = ColWidths(col);
        DrawEmptyAreaCell(col, -1, TRect(cx, vRolEnd, cx + cw, vContra));
        cx += cw;
      }
    });
    x = hContra;
    for (int col = cols; col < FullColCount(); ++col) {
      int cw = ColWidths(col);
      if (col == cols && vertLine) ++cw;
      DrawEmptyAreaCell(col, -1, TRect(x, vRolEnd, x + cw, vContra));
      x += cw;
    }
  }
  // The sizing line stands where the pointer is on the screen.
  if (FSizing->LineShown()) {
    if (rtl) ChangeGridOrientation(false);
    PaintSizingLine();
  }
}
