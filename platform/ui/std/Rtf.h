#pragma once
// Rich text in the RTF format, read into and written from a QTextDocument.
//
// What the rich edit keeps, and so what travels both ways:
//   characters  font family, size (half points in RTF), bold, italic,
//               underline, strike-out, text colour, highlight colour
//   paragraphs  alignment (left, right, centre, justify), first, left and
//               right indents, bullets and numbered paragraphs (a run of
//               more than 256 numbered paragraphs numbers again from 1
//               every 256: the text document's lists cost the square of
//               their length to build)
//   text        any Unicode text: bytes as \'hh in the font's code page
//               (Windows-1251 for Cyrillic fonts), \uN for everything else,
//               tabs, line breaks and non-breaking spaces.
// The reader skips what it does not know (pictures, style sheets, fields'
// instructions, document information) and keeps the text of field results.
// It hands the document at most 1,024 distinct character formats (the text
// document pays more than linearly for each): a run whose format would be
// one more takes the nearest one already used (the first that differs only
// in the highlight, else also in the colour, the size, the font: the
// emphasis is kept), its text kept.
//
// Units: RTF indents are twips (1/20 point). In the document they are kept
// in pixels at 96 dpi, i.e. 4/3 pixel per point: 15 twips per pixel.

#include "platform/rtl/Exception.h"
#include "platform/rtl/Types.h"

class QTextDocument;

RTL_DECLARE_EXCEPTION(ERtfError, Exception)

// True when the bytes start like an RTF document ("{\rtf" or "{urtf").
bool IsRtfText(const QByteArray& Data);
bool IsRtfText(const String& Data);

// Replaces the document's content with the RTF document `Rtf`, leaving
// nothing to undo (the document read is where editing starts). Raises
// ERtfError when the bytes are not RTF at all; unbalanced groups at the end
// are forgiven, as the rich edit forgives them.
void RtfToDocument(const QByteArray& Rtf, QTextDocument* Doc);
// The whole document as RTF. Text outside the ANSI code page is written as
// \uN with a '?' fallback.
QByteArray DocumentToRtf(const QTextDocument* Doc);

// Twips and document pixels.
inline double TwipsToPixels(int Twips) { return Twips / 15.0; }
int PixelsToTwips(double Pixels);
