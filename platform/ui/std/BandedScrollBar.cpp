#include "platform/ui/std/BandedScrollBar.h"

#include "platform/rtl/ScopeGuard.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

class TBandedScrollBar : public QScrollBar {
 public:
  using QScrollBar::QScrollBar;

 protected:
  void paintEvent(QPaintEvent* E) override {
    const QRect asked = E->rect();
    // The engine splits a fill by its rows: a horizontal bar is a few rows
    // high and drawn whole.
    if (FInBand || asked.height() <= kBand) {
      QScrollBar::paintEvent(E);
      return;
    }
    const qreal ratio = devicePixelRatioF();
    QPainter painter(this);
    for (int y = asked.top(); y <= asked.bottom(); y += kBand) {
      const QRect band(asked.left(), y, asked.width(), std::min(kBand, asked.bottom() + 1 - y));
      QImage image(band.size() * ratio, QImage::Format_ARGB32_Premultiplied);
      image.setDevicePixelRatio(ratio);
      image.fill(Qt::transparent);
      {
        // The band is this paint's own work, not a second paint of the bar.
        FInBand = true;
        setAttribute(Qt::WA_WState_InPaintEvent, false);
        auto done = ScopeExit([this] {
          setAttribute(Qt::WA_WState_InPaintEvent, true);
          FInBand = false;
        });
        render(&image, QPoint(), QRegion(band), {});
      }
      painter.drawImage(band.topLeft(), image);
    }
  }

 private:
  static constexpr int kBand = 64;
  bool FInBand = false;
};

}  // namespace

QScrollBar* NewBandedScrollBar(Qt::Orientation Orientation, QWidget* Parent) {
  return new TBandedScrollBar(Orientation, Parent);
}
