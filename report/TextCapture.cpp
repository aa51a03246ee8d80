/*
 * Provides a paint device that lets a page be drawn without producing pixels. A painter opened on
 * it gets an engine that accepts and drops each drawing call, while code holding that painter can
 * find the capture through frxTextCaptureOf and hand it texts with AddText.
 */
#include "report/TextCapture.h"

#include <QPaintEngine>
#include <QPainter>

namespace {

// Takes every drawing call and keeps nothing: the texts reach the capture
// from the text layout itself.
class TNullPaintEngine : public QPaintEngine {
 public:
  // Claiming every feature keeps QPainter from emulating some of them before it calls the engine.
  TNullPaintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  // QPainter starts only if this returns true.
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
  void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
  void drawTextItem(const QPointF&, const QTextItem&) override {}
  void drawPath(const QPainterPath&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
  void drawRects(const QRectF*, int) override {}
  void drawRects(const QRect*, int) override {}
  void drawLines(const QLineF*, int) override {}
  void drawLines(const QLine*, int) override {}
  void drawEllipse(const QRectF&) override {}
  void drawEllipse(const QRect&) override {}
  void drawPoints(const QPointF*, int) override {}
  void drawPoints(const QPoint*, int) override {}
  Type type() const override { return QPaintEngine::User; }
};

}  // namespace

// Sizes below 1 become 1, so the device never reports an empty area.
TfrxTextCapture::TfrxTextCapture(int Width, int Height)
    : FWidth(std::max(Width, 1)), FHeight(std::max(Height, 1)), FEngine(std::make_unique<TNullPaintEngine>()) {}

TfrxTextCapture::~TfrxTextCapture() = default;

QPaintEngine* TfrxTextCapture::paintEngine() const { return FEngine.get(); }

int TfrxTextCapture::metric(PaintDeviceMetric Metric) const {
  switch (Metric) {
    case PdmWidth: return FWidth;
    case PdmHeight: return FHeight;
    // Millimetres follow from the fixed 96 dpi reported below, cut to whole numbers: 100 pixels
    // give 26.
    case PdmWidthMM: return int(FWidth * 25.4 / 96);
    case PdmHeightMM: return int(FHeight * 25.4 / 96);
    case PdmNumColors: return 0x7FFFFFFF;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return 96;
    case PdmDevicePixelRatio: return 1;
    // Qt expects this ratio as a fixed-point integer, so 1 is passed as its scale factor.
    case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
    default: return 0;
  }
}

void TfrxTextCapture::AddText(const String& Text, const QRectF& Bounds) {
  // The number is the count before the item is added: the first text gets 0, and numbering
  // restarts after Clear.
  FItems.push_back(TItem{Text, Bounds, int(FItems.size())});
}

TfrxTextCapture* frxTextCaptureOf(QPainter* Painter) {
  // A painter on any other device gives nullptr, so callers can ask about whatever painter they
  // have.
  return Painter ? dynamic_cast<TfrxTextCapture*>(Painter->device()) : nullptr;
}
