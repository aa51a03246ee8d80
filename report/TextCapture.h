#pragma once
// TfrxTextCapture: a paint device that keeps the texts drawn on it instead
// of pixels. The preview searches a page by drawing it here at scale 1: each
// output line of a text object becomes one item with its text, its bounds in
// device pixels and its number in drawing order. It is no printer, so every
// object is drawn, printable or not.
//
//   TfrxTextCapture capture(pageWidth, pageHeight);
//   { QPainter p(&capture); pages->DrawPage(index, &p, 1, 1, 0, 0); }
//   for (const auto& t : capture.Items()) if (t.Text.contains("Total")) ...

#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/Types.h"

#include <QPaintDevice>
#include <QRectF>

#include <memory>
#include <vector>

class QPaintEngine;
class QPainter;

class TfrxTextCapture : public QPaintDevice {
 public:
  struct TItem {
    String Text;
    QRectF Bounds;
    int RecordNo = 0;
  };

  TfrxTextCapture(int Width, int Height);
  ~TfrxTextCapture() override;

  QPaintEngine* paintEngine() const override;
  // Adds a text output; the record number is its place among them.
  void AddText(const String& Text, const QRectF& Bounds);
  const std::vector<TItem>& Items() const { return FItems; }
  void Clear() { FItems.clear(); }

 protected:
  int metric(PaintDeviceMetric Metric) const override;

 private:
  int FWidth, FHeight;
  TOwnedPtr<QPaintEngine> FEngine;
  std::vector<TItem> FItems;
};

// The capture a painter draws on, or none.
TfrxTextCapture* frxTextCaptureOf(QPainter* Painter);
