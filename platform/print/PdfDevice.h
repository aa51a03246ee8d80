#pragma once
#include "platform/rtl/OwnedPtr.h"
// A paint device that writes a PDF file of its own (PdfDocument.h), for the
// PDF printer and "Print to file": QPainter draws on it as on a printer
// (its device type is QInternal::Printer), at the resolution given, one page
// after the other, each page of its own size.
//
//   TfrxPdfDevice pdf(1200);
//   if (!pdf.Open("out.pdf", "Title")) complain(pdf.Error());
//   pdf.NewPage(QSizeF(595.28, 841.89));        // points
//   QPainter p(&pdf);  draw...;  pdf.NewPage(...);  draw...;  p.end();
//   if (!pdf.Close()) complain(pdf.Error());
//
// Texts become glyphs of embedded TrueType fonts: runs drawn with
// QPainter::drawGlyphRun under TfrxDrawnGlyphRun (platform/print/paper/
// DrawnGlyphRun.h) keep their glyph ids and positions, other texts are
// mapped to glyphs of their font. Lines, rectangles, paths, fills, clips,
// opacity and images are written as such; what the engine does not draw
// itself (gradients, pattern brushes) QPainter renders into images for it.

#include <QPaintDevice>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>

class TfrxPdfDocument;
class TfrxPdfEngine;

class TfrxPdfDevice : public QPaintDevice {
 public:
  explicit TfrxPdfDevice(int Dpi = 1200);
  ~TfrxPdfDevice() override;

  // Creates the file; false (Error says why) when it cannot be written.
  bool Open(const QString& FileName, const QString& Title);
  // Starts a page of that size in points; the drawing that follows goes
  // onto it.
  void NewPage(const QSizeF& SizePt);
  // Finishes the file (the painter must have ended); false when it could
  // not be written whole.
  bool Close();
  // Stops and removes the file.
  void Abort();
  QString Error() const;
  // What was written otherwise than drawn, one line each (PdfDocument.h).
  QStringList Warnings() const;
  int PageCount() const;

  QPaintEngine* paintEngine() const override;
  int devType() const override;

 protected:
  int metric(PaintDeviceMetric Metric) const override;

 private:
  int FDpi;
  QSizeF FPageSize{595.28, 841.89};
  TOwnedPtr<TfrxPdfDocument> FDocument;
  TOwnedPtr<TfrxPdfEngine> FEngine;
};
