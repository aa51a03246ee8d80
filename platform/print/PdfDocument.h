#pragma once
#include "platform/rtl/OwnedPtr.h"
// The objects of a PDF file, written one after the other as they are made:
// pages with their content streams (deflated at zlib's fastest level),
// TrueType fonts embedded at the end as CID fonts with only the glyphs used
// (Identity-H, glyph ids as CIDs, a ToUnicode map so that text copies and
// searches), images (deflated, with a soft mask for alpha), and the
// cross-reference table. The PDF paint device (PdfDevice.h) draws through it.
//
//   TfrxPdfDocument doc;
//   if (!doc.Open("out.pdf", "Title")) complain(doc.Error());
//   doc.BeginPage(595.28, 841.89);             // points
//   doc.Content() += "0 0 m 100 100 l S\n";    // the page's content
//   doc.EndPage();
//   if (!doc.Close()) complain(doc.Error());
//
// Content is written in points from the page's lower left corner unless the
// content sets a matrix of its own; fonts are named "/F<n>" (FontIndex),
// images "/Im<n>" (ImageIndex), graphics states "/GS<n>" (AlphaState).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QImage;
class QRawFont;
struct TfrxPdfDocumentData;

class TfrxPdfDocument {
 public:
  TfrxPdfDocument();
  ~TfrxPdfDocument();
  TfrxPdfDocument(const TfrxPdfDocument&) = delete;
  TfrxPdfDocument& operator=(const TfrxPdfDocument&) = delete;

  // Creates the file; false (Error says why) when it cannot be written.
  bool Open(const QString& FileName, const QString& Title);
  // Starts a page of that size in points (the page before ends first).
  void BeginPage(double WidthPt, double HeightPt);
  void EndPage();
  bool PageOpen() const;
  // The open page's content stream.
  QByteArray& Content();
  // Writes the fonts, the page tree and the cross-reference table; false
  // when any part could not be written (memory included: the file goes).
  bool Close();
  // Stops writing and removes the file.
  void Abort();
  QString Error() const;
  // What was written otherwise than drawn (a damaged font's texts as
  // outlines), one line each.
  QStringList Warnings() const;
  int PageCount() const;

  // The font of a raw font's face: its number, or -1 when the face has no
  // TrueType outlines to embed or its glyph table is damaged (a warning).
  int FontIndex(const QRawFont& Font);
  // Glyphs a page draws in that font, with the character each stands for
  // when known (0 otherwise: the font's own character map tells).
  void UseGlyphs(int Font, const unsigned* Glyphs, int Count, const char32_t* Codes = nullptr);
  // A glyph's advance in thousandths of the font's size.
  double GlyphWidth(int Font, unsigned Glyph) const;
  // The image's number (the same pixels give the same image).
  int ImageIndex(const QImage& Image);
  // A JPEG file embedded as it is (the same bytes give the same image), or
  // -1 when the file is not one a reader takes that way (not baseline or
  // progressive 8-bit grey or colour): the caller embeds the pixels then.
  int JpegIndex(const QByteArray& Jpeg);
  // A graphics state with these fill and stroke opacities (0..255).
  int AlphaState(int FillAlpha, int StrokeAlpha);

 private:
  bool WriteEnd();
  TOwnedPtr<TfrxPdfDocumentData> D;
};

// Appends a number the way content streams take it: at most two decimals,
// no exponent, no trailing zeros.
void frxPdfNumber(QByteArray& Out, double Value);
