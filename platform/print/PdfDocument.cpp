/*
 * Writes a PDF 1.4 file in one forward pass: pages and images go out as they are finished, while
 * fonts, opacity states and the page tree wait for WriteEnd, when their contents are known.
 * NewObject hands out numbers early, so an object can refer to one written later, and BeginObject
 * notes its byte position for the cross-reference table. Callers append operators to Content() and
 * name resources by the indices FontIndex, ImageIndex, JpegIndex and AlphaState return. Glyphs
 * drawn must be reported through UseGlyphs before Close, since the embedded subset is built from
 * those marks.
 */
#include "platform/print/PdfDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QRawFont>
#include <QSet>
#include <QStringList>

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <new>
#include <vector>

namespace {

// ---- numbers and bytes -----------------------------------------------------------

void PdfInt(QByteArray& Out, long long Value) {
  // Room for any 64-bit number: at most 20 characters with the sign. No terminator is needed, as
  // the length comes from r.ptr.
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, Value);
  Out.append(buf, int(r.ptr - buf));
}

// Writes the low 16 bits as exactly four digits, so 0x41 gives 0041. Higher bits are dropped, so
// larger characters must be split into surrogates first.
void PdfHex4(QByteArray& Out, unsigned Value) {
  static const char digits[] = "0123456789ABCDEF";
  char buf[4] = {digits[(Value >> 12) & 15], digits[(Value >> 8) & 15], digits[(Value >> 4) & 15], digits[Value & 15]};
  Out.append(buf, 4);
}

// TrueType tables are big-endian. A read outside the table gives 0, which looks like a stored 0,
// so callers check table sizes where the difference matters.
quint16 PdfU16(const QByteArray& T, int At) {
  if (At < 0 || At + 2 > T.size()) return 0;
  return quint16((uchar(T[At]) << 8) | uchar(T[At + 1]));
}

qint16 PdfS16(const QByteArray& T, int At) { return qint16(PdfU16(T, At)); }

quint32 PdfU32(const QByteArray& T, int At) { return (quint32(PdfU16(T, At)) << 16) | PdfU16(T, At + 2); }

// Overwrites in place and never grows the table; a position outside it is ignored.
void PutU16(QByteArray& T, int At, quint16 V) {
  if (At < 0 || At + 2 > T.size()) return;
  T[At] = char(V >> 8);
  T[At + 1] = char(V);
}

void AppendU16(QByteArray& T, quint16 V) {
  T.append(char(V >> 8));
  T.append(char(V));
}

void AppendU32(QByteArray& T, quint32 V) {
  AppendU16(T, quint16(V >> 16));
  AppendU16(T, quint16(V));
}

// A name of a font for the file: letters, digits and hyphens only.
QByteArray PdfFontName(const QString& Family, const QString& Style) {
  // Spaces and delimiters would need escapes in a PDF name, so they are dropped: "Noto Sans" with
  // "Bold Italic" gives NotoSans-BoldItalic.
  QByteArray name;
  auto add = [&name](const QString& S) {
    for (QChar c : S)
      if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
          (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
        name.append(char(c.unicode()));
  };
  add(Family);
  if (!Style.isEmpty()) {
    name.append('-');
    add(Style);
  }
  return name.isEmpty() ? QByteArray("Font") : name;
}

// ---- fonts -------------------------------------------------------------------------

// The tables a TrueType font keeps when embedded (glyf and loca hold only
// the glyphs used).
const char* const kPdfFontTables[] = {"OS/2", "cmap", "cvt ", "fpgm", "glyf", "head", "hhea",
                                      "hmtx", "loca", "maxp", "name", "post", "prep"};

// A name of the font's "name" table (Id 1 the family, 2 the style): a
// Windows or Unicode record (UTF-16) first, else a Macintosh one (Latin-1);
// empty when the font has none. The font's own table, not the raw font's
// family, names it: a face Qt only stands in with (a size beyond its
// engines) has no family to ask for.
QString PdfFontNameRecord(const QByteArray& T, int Id) {
  // The table starts with a 6-byte header, then 12-byte records; string offsets in the records
  // count from the storage area whose start is read here.
  const int count = PdfU16(T, 2), strings = PdfU16(T, 4);
  QString mac;
  for (int i = 0; i < count; ++i) {
    const int at = 6 + 12 * i;
    if (at + 12 > T.size()) break;
    const int platform = PdfU16(T, at), name = PdfU16(T, at + 6);
    const int length = PdfU16(T, at + 8), offset = strings + PdfU16(T, at + 10);
    // A record whose text would run past the table is passed over and the search goes on, so one
    // bad record does not hide a good one.
    if (name != Id || length == 0 || offset + length > T.size()) continue;
    if (platform == 0 || platform == 3) {
      QString s;
      for (int k = 0; k + 1 < length; k += 2) s.append(QChar(PdfU16(T, offset + k)));
      return s;
    }
    // Only remembered, not returned: a Windows or Unicode record may still follow and takes
    // precedence.
    if (platform == 1 && mac.isEmpty()) mac = QString::fromLatin1(T.constData() + offset, length);
  }
  return mac;
}

}  // namespace

// One embedded face, kept from its first use until the file is finished. FontIndex fills it after
// checking the tables; Advances, Codes and Used then have NumGlyphs entries each and are indexed
// by glyph id.
struct TfrxPdfFontData {
  // Kept because SubsetFont fetches further tables from it, and WriteEnd its character map, at the
  // very end.
  QRawFont Raw;
  QByteArray Name;
  int UnitsPerEm = 1000;
  int NumGlyphs = 0;
  bool LongLoca = false;
  QByteArray Head, Hhea, Loca, Glyf, Os2;
  std::vector<quint16> Advances;  // font units, per glyph
  std::vector<char32_t> Codes;    // the character of each used glyph, 0 unknown
  std::vector<uchar> Used;
  bool Italic = false;
};

namespace {

// The short form stores half the offset: an entry of 100 means byte 200. The table has one entry
// more than there are glyphs, so Glyph may equal NumGlyphs, which gives the end of the last
// outline.
quint32 GlyphOffset(const TfrxPdfFontData& F, int Glyph) {
  return F.LongLoca ? PdfU32(F.Loca, Glyph * 4) : quint32(PdfU16(F.Loca, Glyph * 2)) * 2;
}

// Whether the glyph locations ascend and stay inside the glyph data. A
// damaged table makes glyphs overlap: a subset of them could then be any
// multiple of the font's size.
bool LocaAscends(const TfrxPdfFontData& F) {
  // Equal neighbours are allowed: they mean a glyph without an outline, such as a space. As the
  // offsets ascend, comparing the last one with the data size covers them all.
  quint32 last = 0;
  for (int g = 0; g <= F.NumGlyphs; ++g) {
    const quint32 at = GlyphOffset(F, g);
    if (at < last) return false;
    last = at;
  }
  return last <= quint32(F.Glyf.size());
}

// The components of a composite glyph are embedded with it.
void MarkComponents(TfrxPdfFontData& F, int Glyph, int Depth) {
  // Marks in Used what a composite glyph is built from. A component already marked is not entered
  // again, which ends reference loops; one marked by UseGlyphs gets its own visit from SubsetFont.
  // The depth limit bounds the recursion.
  if (Depth > 16 || Glyph < 0 || Glyph >= F.NumGlyphs) return;
  const quint32 start = GlyphOffset(F, Glyph), end = GlyphOffset(F, Glyph + 1);
  if (end <= start || end > quint32(F.Glyf.size()) || end - start < 10) return;
  // The outline starts with its contour count; only a negative one means a composite.
  if (PdfS16(F.Glyf, int(start)) >= 0) return;
  // The components follow the contour count and the four bounding box values, 10 bytes together.
  int at = int(start) + 10;
  for (int guard = 0; guard < 256 && at + 4 <= int(end); ++guard) {
    const quint16 flags = PdfU16(F.Glyf, at);
    const quint16 component = PdfU16(F.Glyf, at + 2);
    if (component < F.NumGlyphs && !F.Used[component]) {
      F.Used[component] = 1;
      MarkComponents(F, component, Depth + 1);
    }
    // The record's length depends on its flags: 4 bytes of flags and glyph id, offsets as words or
    // bytes, then one scale, two scales or a 2x2 matrix. Flags 0x29 make 4 + 4 + 2 = 10 bytes, and
    // bit 0x20 says another record follows.
    at += 4 + ((flags & 0x1) ? 4 : 2);
    if (flags & 0x8)
      at += 2;
    else if (flags & 0x40)
      at += 4;
    else if (flags & 0x80)
      at += 8;
    if (!(flags & 0x20)) break;
  }
}

// Adds the table up as big-endian 32-bit words, wrapping on overflow. A last word cut short is
// filled with zeros, matching the padding SubsetFont writes: 5 bytes count as two words.
quint32 TableChecksum(const QByteArray& T) {
  quint32 sum = 0;
  for (int i = 0; i < T.size(); i += 4) {
    quint32 v = 0;
    for (int k = 0; k < 4; ++k) v = (v << 8) | (i + k < T.size() ? uchar(T[i + k]) : 0);
    sum += v;
  }
  return sum;
}

// The font file with the used glyphs' outlines (the others empty, so glyph
// ids stay as they are).
QByteArray SubsetFont(TfrxPdfFontData& F) {
  // Marking has to be complete before outlines are copied, since a component can have a lower id
  // than the glyph that uses it.
  for (int g = 0; g < F.NumGlyphs; ++g)
    if (F.Used[g]) MarkComponents(F, g, 0);
  QByteArray glyf, loca;
  glyf.reserve(F.Glyf.size() / 4);
  loca.reserve((F.NumGlyphs + 1) * 4);
  for (int g = 0; g < F.NumGlyphs; ++g) {
    // Written before the test for use, so a skipped glyph starts where the next one does and reads
    // as empty.
    AppendU32(loca, quint32(glyf.size()));
    // Glyph 0, the one shown for missing characters, is kept even when nothing used it.
    if (!F.Used[g] && g != 0) continue;
    const quint32 start = GlyphOffset(F, g), end = GlyphOffset(F, g + 1);
    if (end > start && end <= quint32(F.Glyf.size())) glyf.append(F.Glyf.constData() + start, int(end - start));
    while (glyf.size() % 4) glyf.append('\0');
  }
  // The additional entry closes the last glyph.
  AppendU32(loca, quint32(glyf.size()));

  std::vector<std::pair<QByteArray, QByteArray>> tables;
  // The font's directory must list its tables in ascending order of tag. The array is already in
  // byte order, capitals first, so a new tag has to go in its sorted place.
  for (const char* tag : kPdfFontTables) {
    QByteArray data;
    if (!qstrcmp(tag, "glyf"))
      data = glyf;
    else if (!qstrcmp(tag, "loca"))
      data = loca;
    else
      data = F.Raw.fontTable(tag);
    if (!qstrcmp(tag, "head")) {
      if (data.size() >= 54) {
        PutU16(data, 8, 0);
        PutU16(data, 10, 0);  // checksum adjustment
        // The loca built above has 32-bit offsets whatever the font had; with the old setting
        // readers would misread every glyph position.
        PutU16(data, 50, 1);  // long offsets in loca
      }
    }
    if (!data.isEmpty()) tables.emplace_back(QByteArray(tag), data);
  }
  const int n = int(tables.size());
  int pow2 = 1, log2 = 0;
  // The directory header wants the largest power of two not above the table count, and its
  // logarithm. For 13 tables these are 8 and 3, and the three fields become 128, 3 and 80.
  while (pow2 * 2 <= n) {
    pow2 *= 2;
    ++log2;
  }
  QByteArray out;
  AppendU32(out, 0x00010000);
  AppendU16(out, quint16(n));
  AppendU16(out, quint16(pow2 * 16));
  AppendU16(out, quint16(log2));
  AppendU16(out, quint16(n * 16 - pow2 * 16));
  // Table data begins after the 12-byte header and 16 bytes per table: at 220 for 13 tables.
  quint32 offset = 12 + 16 * quint32(n);
  for (const auto& [tag, data] : tables) {
    out.append(tag);
    AppendU32(out, TableChecksum(data));
    AppendU32(out, offset);
    AppendU32(out, quint32(data.size()));
    // Rounds up to a multiple of four, so a table of 54 bytes takes 56. The loop below must pad
    // the same way and keep the same order, or the offsets point wrong.
    offset += (quint32(data.size()) + 3) & ~3u;
  }
  for (const auto& [tag, data] : tables) {
    out.append(data);
    while (out.size() % 4) out.append('\0');
  }
  return out;
}

}  // namespace

// Writes at most two decimals and never an exponent, which PDF does not allow.
void frxPdfNumber(QByteArray& Out, double Value) {
  // Beyond any page (a hundred million device pixels) a number is only
  // something for readers to choke on.
  if (!std::isfinite(Value)) Value = 0;
  // The limit also keeps the rounding below in range and the text far shorter than the buffer.
  Value = std::clamp(Value, -1e8, 1e8);
  // Rounding to an integer first means that -0.004 becomes plain 0, without a sign.
  const long long hundredths = std::llround(Value * 100);
  // Made in a buffer and appended once: a page writes thousands of numbers.
  char buf[32];
  char* p = buf;
  if (hundredths < 0) *p++ = '-';
  const long long a = hundredths < 0 ? -hundredths : hundredths;
  p = std::to_chars(p, buf + sizeof buf, a / 100).ptr;
  // Trailing zeros are left out: 1250 hundredths give 12.5, 305 give 3.05 and 300 give 3.
  if (const int frac = int(a % 100)) {
    *p++ = '.';
    *p++ = char('0' + frac / 10);
    if (frac % 10) *p++ = char('0' + frac % 10);
  }
  Out.append(buf, p - buf);
}

// The state of the file being written. All output must pass through Out, because Pos, and with it
// the cross-reference table, counts what was flushed plus what still waits there.
struct TfrxPdfDocumentData {
  QFile File;
  QByteArray Out;  // written, not yet flushed
  qint64 Written = 0;
  // Once set, nothing more is written to the file; WriteEnd reports the failure and removes it.
  bool Failed = false;
  QString Error;
  QStringList Warnings;
  QSet<QByteArray> DamagedFonts;  // name and head table
  QString Title;
  std::vector<qint64> Offsets{0};  // by object number; 0 is the free head
  std::vector<int> Pages;          // page object numbers
  bool PageOpen = false;
  double PageW = 0, PageH = 0;
  QByteArray Content;
  // The position in this list is the number in the resource name: the first font is /F0. Entries
  // are only appended, so names already used in pages stay right.
  std::vector<std::unique_ptr<TfrxPdfFontData>> Fonts;
  std::vector<int> Images;  // object numbers
  // Holds both kinds of image. JPEG keys begin with "jpeg:" and pixel keys with a digit, so the
  // two cannot be confused.
  QHash<QByteArray, int> ImageByKey;
  // Fill and stroke alpha to the number of the /GS name. The map sorts by alpha, so the number is
  // stored and not taken from the position.
  std::map<std::pair<int, int>, int> States;
  // These must match the numbers Open reserves and the references spelled out in EndPage, the
  // catalog and the trailer.
  static constexpr int kCatalog = 1, kPages = 2, kResources = 3, kInfo = 4;

  qint64 Pos() const { return Written + Out.size(); }
  // A file left half written goes; a device (a printer's port, /dev/full)
  // stays.
  void RemoveFile() {
    if (QFileInfo(File.fileName()).isFile()) File.remove();
  }
  // The buffers keep their memory from page to page: fresh memory is
  // dear (page faults), and so are zlib's tables made anew for each stream.
  void Flush() {
    if (!Out.isEmpty() && !Failed && File.write(Out) != Out.size()) {
      Failed = true;
      Error = File.errorString();
    }
    // Counted even after a failure, so the buffer is emptied and positions go on consistently
    // while the first error message is kept.
    Written += Out.size();
    Out.resize(0);
  }
  // Data deflated at zlib's fastest level into Zipped; false when zlib
  // fails.
  bool Deflate(const QByteArray& Data) {
    if (Data.size() > (qsizetype(1) << 30)) return false;  // beyond zlib's counts in one call
    if (!ZipReady) {
      Zip = z_stream{};
      if (deflateInit(&Zip, 1) != Z_OK) return false;
      ZipReady = true;
    } else if (deflateReset(&Zip) != Z_OK) {
      return false;
    }
    // With the bound zlib gives for this size, one call can finish the stream; a result other than
    // Z_STREAM_END counts as failure.
    Zipped.resize(qsizetype(deflateBound(&Zip, uLong(Data.size()))));
    Zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Data.constData()));
    Zip.avail_in = uInt(Data.size());
    Zip.next_out = reinterpret_cast<Bytef*>(Zipped.data());
    Zip.avail_out = uInt(Zipped.size());
    if (deflate(&Zip, Z_FINISH) != Z_STREAM_END) return false;
    // The result stays in Zipped only until the next call, so it has to be used at once.
    Zipped.resize(qsizetype(Zip.total_out));
    return true;
  }
  int NewObject() {
    // The position stays -1 until BeginObject sets it.
    Offsets.push_back(-1);
    return int(Offsets.size()) - 1;
  }
  void BeginObject(int N) {
    // Taken before the number is appended: the cross-reference entry must point at the object's
    // first digit.
    Offsets[size_t(N)] = Pos();
    PdfInt(Out, N);
    Out.append(" 0 obj\n");
  }
  void EndObject() {
    Out.append("endobj\n");
    // Flushing between objects once a megabyte has gathered keeps writes few. Open reserves twice
    // that, so ordinary objects fit without growing the buffer.
    if (Out.size() > (1 << 20)) Flush();
  }
  // A stream object with its dictionary's other entries.
  void Stream(int N, const QByteArray& Dict, const QByteArray& Data, bool Deflated) {
    // Length counts the data as stored, without the line break before endstream. Data encoded
    // beforehand comes with Deflated false and its filter named in Dict, as JpegIndex does.
    BeginObject(N);
    Out.append("<<");
    Out.append(Dict);
    if (Deflated) Out.append("/Filter/FlateDecode");
    Out.append("/Length ");
    PdfInt(Out, Data.size());
    Out.append(">>\nstream\n");
    Out.append(Data);
    Out.append("\nendstream\n");
    EndObject();
  }
  void DeflatedStream(int N, const QByteArray& Dict, const QByteArray& Data) {
    // If zlib fails, the data goes in uncompressed, which is larger but equally valid.
    if (Deflate(Data))
      Stream(N, Dict, Zipped, true);
    else
      Stream(N, Dict, Data, false);
  }
  ~TfrxPdfDocumentData() {
    if (ZipReady) deflateEnd(&Zip);
  }
  z_stream Zip{};
  bool ZipReady = false;
  QByteArray Zipped;
};

TfrxPdfDocument::TfrxPdfDocument() : D(std::make_unique<TfrxPdfDocumentData>()) {}

TfrxPdfDocument::~TfrxPdfDocument() {
  // A file still open here was never finished by Close, so it is removed.
  if (D->File.isOpen()) Abort();
}

bool TfrxPdfDocument::Open(const QString& FileName, const QString& Title) {
  D->File.setFileName(FileName);
  // Opening empties a file that already exists under this name.
  if (FileName.isEmpty() || !D->File.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    D->Error = FileName.isEmpty() ? QStringLiteral("No file name") : D->File.errorString();
    return false;
  }
  D->Title = Title;
  D->Out.reserve(2 << 20);
  D->Out.append("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
  // On a new document these calls yield 1 to 4, the fixed numbers of kCatalog to kInfo. They must
  // come before any other NewObject.
  for (int i = 0; i < 4; ++i) D->NewObject();  // catalog, pages, resources, info
  return true;
}

void TfrxPdfDocument::BeginPage(double WidthPt, double HeightPt) {
  // Callers need not end a page themselves: the next page or WriteEnd does it.
  if (D->PageOpen) EndPage();
  D->PageOpen = true;
  // Zero, negative, infinite or NaN sizes fall back to A4, each side on its own.
  D->PageW = WidthPt > 0 && std::isfinite(WidthPt) ? WidthPt : 595.28;
  D->PageH = HeightPt > 0 && std::isfinite(HeightPt) ? HeightPt : 841.89;
  D->Content.resize(0);
}

bool TfrxPdfDocument::PageOpen() const { return D->PageOpen; }

// Operators for the open page go in here. What is appended while no page is open is lost, as
// BeginPage clears the buffer.
QByteArray& TfrxPdfDocument::Content() { return D->Content; }

int TfrxPdfDocument::PageCount() const { return int(D->Pages.size()) + (D->PageOpen ? 1 : 0); }

void TfrxPdfDocument::EndPage() {
  if (!D->PageOpen) return;
  D->PageOpen = false;
  const int content = D->NewObject(), page = D->NewObject();
  // The content stream is written whole before the page object begins, since objects cannot nest.
  D->DeflatedStream(content, QByteArray(), D->Content);
  D->Content.resize(0);
  D->BeginObject(page);
  QByteArray& o = D->Out;
  // All pages name the same resources object, which is written only at the end; that lets a page
  // use fonts and images without listing them.
  o.append("<</Type/Page/Parent 2 0 R/Resources 3 0 R/MediaBox[0 0 ");
  frxPdfNumber(o, D->PageW);
  o.append(' ');
  frxPdfNumber(o, D->PageH);
  o.append("]/Contents ");
  PdfInt(o, content);
  o.append(" 0 R>>\n");
  D->EndObject();
  D->Pages.push_back(page);
}

// Returns the number for the /F name, or -1 when the face cannot be embedded and its text has to
// be drawn another way.
int TfrxPdfDocument::FontIndex(const QRawFont& Font) {
  if (!Font.isValid()) return -1;
  // A face without tables (what Qt draws boxes with at sizes beyond its
  // engines) has nothing to embed, nor a family to name it by.
  const QByteArray head = Font.fontTable("head");
  if (head.size() < 54) return -1;
  const QByteArray names = Font.fontTable("name");
  const QByteArray name = PdfFontName(PdfFontNameRecord(names, 1), PdfFontNameRecord(names, 2));
  // The same face at another size has the same name and head table, so it is embedded once.
  for (size_t i = 0; i < D->Fonts.size(); ++i)
    if (D->Fonts[i]->Name == name && D->Fonts[i]->Head == head) return int(i);
  // The name holds only letters, digits and hyphens, so the zero byte marks clearly where the head
  // table starts.
  const QByteArray key = name + '\0' + head;
  // A face found damaged earlier is turned down here, which also keeps its warning to one.
  if (D->DamagedFonts.contains(key)) return -1;
  auto f = std::make_unique<TfrxPdfFontData>();
  f->Raw = Font;
  f->Name = name;
  f->Head = head;
  f->Hhea = Font.fontTable("hhea");
  f->Loca = Font.fontTable("loca");
  f->Glyf = Font.fontTable("glyf");
  f->Os2 = Font.fontTable("OS/2");
  const QByteArray maxp = Font.fontTable("maxp"), hmtx = Font.fontTable("hmtx");
  // The sizes cover the fields read below, such as the glyph count at byte 4 of maxp. Fonts with
  // PostScript (CFF) outlines have no glyf table and are refused here.
  if (f->Head.size() < 54 || f->Hhea.size() < 36 || maxp.size() < 6 || f->Loca.isEmpty() || f->Glyf.isEmpty() ||
      hmtx.isEmpty())
    return -1;
  f->UnitsPerEm = PdfU16(f->Head, 18);
  // The range TrueType allows; it also rules out dividing by zero when widths are scaled.
  if (f->UnitsPerEm < 16 || f->UnitsPerEm > 16384) return -1;
  f->LongLoca = PdfS16(f->Head, 50) == 1;
  f->NumGlyphs = PdfU16(maxp, 4);
  // One entry more than there are glyphs: 1000 glyphs with short offsets need 2002 bytes.
  const int needLoca = (f->NumGlyphs + 1) * (f->LongLoca ? 4 : 2);
  if (f->NumGlyphs == 0 || f->Loca.size() < needLoca) return -1;
  if (!LocaAscends(*f)) {
    // Its glyphs are drawn as outlines instead.
    D->DamagedFonts.insert(key);
    D->Warnings.append(QStringLiteral("The font \"%1\" has a damaged glyph location table: its texts are drawn as "
                                      "outlines, not as text")
                           .arg(QString::fromLatin1(name)));
    return -1;
  }
  const int metrics = std::max(1, int(PdfU16(f->Hhea, 34)));
  f->Advances.resize(size_t(f->NumGlyphs));
  // hmtx has full 4-byte records for the first glyphs only; the rest share the last advance. With
  // 3 records, glyph 10 reads record 2, at byte 8.
  for (int g = 0; g < f->NumGlyphs; ++g) f->Advances[size_t(g)] = PdfU16(hmtx, 4 * std::min(g, metrics - 1));
  f->Codes.assign(size_t(f->NumGlyphs), 0);
  f->Used.assign(size_t(f->NumGlyphs), 0);
  f->Italic = Font.style() != QFont::StyleNormal;
  // Added only after every check has passed, so an index handed out always means a font that can
  // be embedded.
  D->Fonts.push_back(std::move(f));
  return int(D->Fonts.size()) - 1;
}

// Marks glyphs for embedding; unknown fonts and glyph ids are ignored. Codes may be null, and the
// first character given for a glyph stays, so later uses do not change what copied text yields.
void TfrxPdfDocument::UseGlyphs(int Font, const unsigned* Glyphs, int Count, const char32_t* Codes) {
  if (Font < 0 || Font >= int(D->Fonts.size())) return;
  TfrxPdfFontData& f = *D->Fonts[size_t(Font)];
  for (int i = 0; i < Count; ++i) {
    const unsigned g = Glyphs[i];
    if (g >= unsigned(f.NumGlyphs)) continue;
    f.Used[g] = 1;
    if (Codes && Codes[i] && !f.Codes[g]) f.Codes[g] = Codes[i];
  }
}

double TfrxPdfDocument::GlyphWidth(int Font, unsigned Glyph) const {
  if (Font < 0 || Font >= int(D->Fonts.size())) return 0;
  const TfrxPdfFontData& f = *D->Fonts[size_t(Font)];
  if (Glyph >= unsigned(f.NumGlyphs)) return 0;
  // PDF measures widths in thousandths of the em: 1024 units of 2048 give 500.
  return f.Advances[Glyph] * 1000.0 / f.UnitsPerEm;
}

// Stores an image once and returns the number for its /Im name, or -1 when it cannot be converted.
// The data is written at once, even in the middle of a page, because page content is gathered
// apart in Content.
int TfrxPdfDocument::ImageIndex(const QImage& Image) {
  const bool alpha = Image.hasAlphaChannel();
  // Two known layouts are all the loop below has to handle. ARGB32 is not premultiplied, so the
  // colours can be stored apart from the alpha mask.
  const QImage img = Image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB888);
  if (img.isNull()) return -1;
  QByteArray key;
  key.reserve(24);
  PdfInt(key, img.width());
  key.append('x');
  PdfInt(key, img.height());
  key.append(alpha ? 'a' : 'o');
  key.append(':');
  PdfInt(key, qlonglong(qHashBits(img.constBits(), size_t(img.sizeInBytes()))));
  if (auto it = D->ImageByKey.constFind(key); it != D->ImageByKey.constEnd()) return it.value();

  const int w = img.width(), h = img.height();
  // Widening before the multiplication keeps the product from overflowing int on large images.
  QByteArray rgb(qsizetype(w) * h * 3, Qt::Uninitialized), mask;
  if (alpha) mask.resize(qsizetype(w) * h);
  char* out = rgb.data();
  for (int y = 0; y < h; ++y) {
    if (alpha) {
      const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
      for (int x = 0; x < w; ++x) {
        const QRgb p = line[x];
        *out++ = char(qRed(p));
        *out++ = char(qGreen(p));
        *out++ = char(qBlue(p));
        mask[qsizetype(y) * w + x] = char(qAlpha(p));
      }
    } else {
      // QImage pads rows to four bytes and PDF wants none: a row of 5 pixels takes 16 bytes, of
      // which 15 are copied.
      memcpy(out, img.constScanLine(y), size_t(w) * 3);
      out += qsizetype(w) * 3;
    }
  }
  // Shared by picture and mask, so both state the same size.
  auto dict = [w, h](const char* Space) {
    QByteArray d("/Type/XObject/Subtype/Image/Width ");
    PdfInt(d, w);
    d.append("/Height ");
    PdfInt(d, h);
    d.append("/ColorSpace/");
    d.append(Space);
    d.append("/BitsPerComponent 8");
    return d;
  };
  const int n = D->NewObject();
  QByteArray d = dict("DeviceRGB");
  if (alpha) {
    const int smask = D->NewObject();
    // The mask is written first, while the picture's number is already taken; the order in the
    // file is free because positions are kept by number.
    D->DeflatedStream(smask, dict("DeviceGray"), mask);
    d.append("/SMask ");
    PdfInt(d, smask);
    d.append(" 0 R");
  }
  D->DeflatedStream(n, d, rgb);
  D->Images.push_back(n);
  const int index = int(D->Images.size()) - 1;
  D->ImageByKey.insert(key, index);
  return index;
}

namespace {

// The size and the number of components of a JPEG file from its frame
// header; false for anything a PDF reader cannot take as it is (lossless,
// arithmetic-coded or 12-bit frames, or a damaged file).
bool JpegFrame(const QByteArray& J, int& Width, int& Height, int& Components) {
  const int n = int(J.size());
  if (n < 4 || uchar(J[0]) != 0xFF || uchar(J[1]) != 0xD8) return false;
  int at = 2;
  // Walks the segments, each made of 0xFF, a marker and a two-byte length that counts itself but
  // not the marker.
  while (at + 4 <= n) {
    if (uchar(J[at]) != 0xFF) return false;
    const uchar marker = uchar(J[at + 1]);
    // Extra 0xFF bytes may stand before a marker as filler, so this steps on by one.
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    const int length = PdfU16(J, at + 2);
    if (length < 2) return false;
    // Baseline and progressive Huffman frames only.
    if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
      // After the length come the sample precision, height, width and number of components.
      if (at + 10 > n || uchar(J[at + 4]) != 8) return false;
      Height = PdfU16(J, at + 5);
      Width = PdfU16(J, at + 7);
      Components = uchar(J[at + 9]);
      // Four-component (CMYK) files are refused as well; only grey and three-colour ones pass.
      return Width > 0 && Height > 0 && (Components == 1 || Components == 3);
    }
    // C4, C8 and CC lie among the frame markers but start no frame, so they are skipped like other
    // segments. DA starts the image data, and a frame header must come before that.
    if ((marker >= 0xC3 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) || marker == 0xDA)
      return false;
    at += 2 + length;
  }
  return false;
}

}  // namespace

// Puts the JPEG file in unchanged, with no decoding or loss of quality; -1 means it must be stored
// some other way, such as through ImageIndex.
int TfrxPdfDocument::JpegIndex(const QByteArray& Jpeg) {
  int w = 0, h = 0, components = 0;
  if (!JpegFrame(Jpeg, w, h, components)) return -1;
  QByteArray key("jpeg:");
  PdfInt(key, Jpeg.size());
  key.append(':');
  PdfInt(key, qlonglong(qHashBits(Jpeg.constData(), size_t(Jpeg.size()))));
  if (auto it = D->ImageByKey.constFind(key); it != D->ImageByKey.constEnd()) return it.value();
  QByteArray dict("/Type/XObject/Subtype/Image/Width ");
  PdfInt(dict, w);
  dict.append("/Height ");
  PdfInt(dict, h);
  dict.append(components == 1 ? "/ColorSpace/DeviceGray" : "/ColorSpace/DeviceRGB");
  dict.append("/BitsPerComponent 8/Filter/DCTDecode");
  const int n = D->NewObject();
  D->Stream(n, dict, Jpeg, false);
  D->Images.push_back(n);
  const int index = int(D->Images.size()) - 1;
  D->ImageByKey.insert(key, index);
  return index;
}

// Returns the number for the /GS name. Values are limited to 0 to 255 before the lookup, so 300
// and 255 share a state.
int TfrxPdfDocument::AlphaState(int FillAlpha, int StrokeAlpha) {
  const auto key = std::make_pair(std::clamp(FillAlpha, 0, 255), std::clamp(StrokeAlpha, 0, 255));
  const auto it = D->States.find(key);
  if (it != D->States.end()) return it->second;
  const int index = int(D->States.size());
  D->States.emplace(key, index);
  return index;
}

// Works once: afterwards the file is closed and a further call returns false. Running out of
// memory removes the file, and the message survives because Abort leaves Error alone.
bool TfrxPdfDocument::Close() {
  if (!D->File.isOpen()) return false;
  try {
    return WriteEnd();
  } catch (const std::bad_alloc&) {
    D->Error = QStringLiteral("Not enough memory to finish the PDF file");
    Abort();
    return false;
  }
}

// Fonts come after the last page, when the used glyphs are known; then the shared resources, page
// tree, catalog and info; last the cross-reference table, which needs every position.
bool TfrxPdfDocument::WriteEnd() {
  if (D->PageOpen) EndPage();
  if (D->Pages.empty()) {
    // A file with no page is no PDF: an empty page stands in.
    BeginPage(595.28, 841.89);
    EndPage();
  }
  QByteArray& o = D->Out;

  // Fonts: type 0 font, CID font, descriptor, font file, ToUnicode map.
  std::vector<int> fontObjects;
  for (size_t i = 0; i < D->Fonts.size(); ++i) {
    TfrxPdfFontData& f = *D->Fonts[i];
    // All five numbers are taken first because the objects refer to ones written after them.
    const int type0 = D->NewObject(), cid = D->NewObject(), desc = D->NewObject(), file = D->NewObject(),
              unicode = D->NewObject();
    fontObjects.push_back(type0);
    // The characters of glyphs drawn without them, from the font's map.
    {
      std::vector<uint> glyphs(0x10000);
      std::vector<QChar> chars(0x10000);
      // Half of a surrogate pair is no character by itself, so those places ask for 0 instead.
      for (int c = 0; c < 0x10000; ++c) chars[size_t(c)] = QChar(c >= 0xD800 && c < 0xE000 ? 0 : c);
      int count = 0x10000;
      if (f.Raw.glyphIndexesForChars(chars.data(), 0x10000, glyphs.data(), &count)) {
        // Fills only the gaps left by UseGlyphs, and the lowest character wins: a glyph shared by
        // 0x20 and 0xA0 becomes a plain space. Control characters and glyph 0 are left out.
        for (int c = 0x20; c < count && c < 0x10000; ++c) {
          const uint g = glyphs[size_t(c)];
          if (g > 0 && g < uint(f.NumGlyphs) && f.Used[g] && !f.Codes[g]) f.Codes[g] = char32_t(c);
        }
      }
    }
    QByteArray tag(6, 'A');
    // The six letters that mark a subset count in base 26 from the right: font 0 is AAAAAA and
    // font 27 AAAABB. They keep two subsets of fonts with the same name apart.
    for (int k = 0, v = int(i); k < 6; ++k, v /= 26) tag[5 - k] = char('A' + v % 26);
    const QByteArray base = tag + '+' + f.Name;
    const double k = 1000.0 / f.UnitsPerEm;

    D->BeginObject(type0);
    // With Identity-H the strings in the page content are two-byte glyph ids, not characters.
    o.append("<</Type/Font/Subtype/Type0/BaseFont/" + base + "/Encoding/Identity-H/DescendantFonts[");
    PdfInt(o, cid);
    o.append(" 0 R]/ToUnicode ");
    PdfInt(o, unicode);
    o.append(" 0 R>>\n");
    D->EndObject();

    D->BeginObject(cid);
    o.append("<</Type/Font/Subtype/CIDFontType2/BaseFont/" + base +
             "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>/FontDescriptor ");
    PdfInt(o, desc);
    // The identity map holds only because SubsetFont leaves glyph ids as they are. DW, the width
    // for glyphs not listed, is that of glyph 0.
    o.append(" 0 R/CIDToGIDMap/Identity/DW ");
    PdfInt(o, std::lround(f.Advances[0] * k));
    o.append("/W[");
    for (int g = 0; g < f.NumGlyphs;) {
      if (!f.Used[size_t(g)]) {
        ++g;
        continue;
      }
      PdfInt(o, g);
      o.append('[');
      // Neighbouring used glyphs share one bracket: 3, 4, 5 and 9 give 3[w w w ]9[w ].
      for (; g < f.NumGlyphs && f.Used[size_t(g)]; ++g) {
        frxPdfNumber(o, f.Advances[size_t(g)] * k);
        o.append(' ');
      }
      o.append(']');
    }
    o.append("]>>\n");
    D->EndObject();

    D->BeginObject(desc);
    o.append("<</Type/FontDescriptor/FontName/" + base + "/Flags ");
    // 32 says the font is nonsymbolic, 64 that it is italic.
    PdfInt(o, f.Italic ? 32 + 64 : 32);
    o.append("/FontBBox[");
    for (int at : {36, 38, 40, 42}) {
      PdfInt(o, std::lround(PdfS16(f.Head, at) * k));
      o.append(at == 42 ? "]" : " ");
    }
    const long ascent = std::lround(PdfS16(f.Hhea, 4) * k), descent = std::lround(PdfS16(f.Hhea, 6) * k);
    // OS/2 holds the capital height only from version 2 on; for older tables the ascent stands in.
    const long cap = f.Os2.size() >= 90 && PdfU16(f.Os2, 0) >= 2 ? std::lround(PdfS16(f.Os2, 88) * k) : ascent;
    o.append("/ItalicAngle ");
    o.append(f.Italic ? "-12" : "0");
    o.append("/Ascent ");
    PdfInt(o, ascent);
    o.append("/Descent ");
    PdfInt(o, descent);
    o.append("/CapHeight ");
    PdfInt(o, cap);
    o.append("/StemV 80/FontFile2 ");
    PdfInt(o, file);
    o.append(" 0 R>>\n");
    D->EndObject();

    const QByteArray fontFile = SubsetFont(f);
    QByteArray fileDict("/Length1 ");
    // Length1 is the size before compression, while Stream writes the compressed one as Length.
    PdfInt(fileDict, fontFile.size());
    D->DeflatedStream(file, fileDict, fontFile);

    QByteArray cmap(
        "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
        "/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000><FFFF>\nendcodespacerange\n");
    std::vector<int> mapped;
    for (int g = 0; g < f.NumGlyphs; ++g)
      if (f.Used[size_t(g)] && f.Codes[size_t(g)]) mapped.push_back(g);
    // A bfchar block may hold at most 100 entries, so 250 glyphs make blocks of 100, 100 and 50.
    for (size_t at = 0; at < mapped.size(); at += 100) {
      const size_t end = std::min(mapped.size(), at + 100);
      PdfInt(cmap, qlonglong(end - at));
      cmap.append(" beginbfchar\n");
      for (size_t j = at; j < end; ++j) {
        const int g = mapped[j];
        cmap.append('<');
        PdfHex4(cmap, unsigned(g));
        cmap.append("><");
        const char32_t c = f.Codes[size_t(g)];
        // Characters beyond 16 bits are written as a UTF-16 pair: 0x1F600 less 0x10000 is 0xF600,
        // which gives D83D and DE00.
        if (c >= 0x10000) {
          PdfHex4(cmap, 0xD800 + ((c - 0x10000) >> 10));
          PdfHex4(cmap, 0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
          PdfHex4(cmap, unsigned(c));
        }
        cmap.append(">\n");
      }
      cmap.append("endbfchar\n");
    }
    cmap.append("endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n");
    D->DeflatedStream(unicode, QByteArray(), cmap);
  }

  // The resources every page shares.
  D->BeginObject(TfrxPdfDocumentData::kResources);
  o.append("<</ProcSet[/PDF/Text/ImageB/ImageC]");
  if (!fontObjects.empty()) {
    o.append("/Font<<");
    for (size_t i = 0; i < fontObjects.size(); ++i) {
      o.append("/F");
      PdfInt(o, qlonglong(i));
      o.append(' ');
      PdfInt(o, fontObjects[i]);
      o.append(" 0 R");
    }
    o.append(">>");
  }
  if (!D->Images.empty()) {
    o.append("/XObject<<");
    for (size_t i = 0; i < D->Images.size(); ++i) {
      o.append("/Im");
      PdfInt(o, qlonglong(i));
      o.append(' ');
      PdfInt(o, D->Images[i]);
      o.append(" 0 R");
    }
    o.append(">>");
  }
  if (!D->States.empty()) {
    o.append("/ExtGState<<");
    for (const auto& [alpha, index] : D->States) {
      o.append("/GS");
      PdfInt(o, index);
      o.append("<</ca ");
      // ca applies to fills and CA to strokes; two decimals remain, so 128 becomes 0.5.
      frxPdfNumber(o, alpha.first / 255.0);
      o.append("/CA ");
      frxPdfNumber(o, alpha.second / 255.0);
      o.append(">>");
    }
    o.append(">>");
  }
  o.append(">>\n");
  D->EndObject();

  D->BeginObject(TfrxPdfDocumentData::kPages);
  o.append("<</Type/Pages/Count ");
  PdfInt(o, qlonglong(D->Pages.size()));
  o.append("/Kids[");
  for (int p : D->Pages) {
    PdfInt(o, p);
    o.append(" 0 R ");
  }
  o.append("]>>\n");
  D->EndObject();

  D->BeginObject(TfrxPdfDocumentData::kCatalog);
  o.append("<</Type/Catalog/Pages 2 0 R>>\n");
  D->EndObject();

  D->BeginObject(TfrxPdfDocumentData::kInfo);
  o.append("<</Producer(Quorvel)/Title<FEFF");
  // As UTF-16 in hex after the byte order mark, a title in any script needs no escaping: "A"
  // becomes 0041.
  for (QChar c : D->Title) PdfHex4(o, c.unicode());
  // The first bracket ends the hex string, the other two the dictionary.
  o.append(">>>\n");
  D->EndObject();

  // Taken before the word xref is appended, because startxref must give the position of that word.
  const qint64 xref = D->Pos();
  o.append("xref\n0 ");
  PdfInt(o, qlonglong(D->Offsets.size()));
  o.append("\n0000000000 65535 f \n");
  for (size_t i = 1; i < D->Offsets.size(); ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "%010lld 00000 n \n", qlonglong(std::max<qint64>(0, D->Offsets[i])));
    // Readers find entries by counting, so each must be exactly 20 bytes, the space and line break
    // included.
    o.append(line, 20);
  }
  o.append("trailer\n<</Size ");
  PdfInt(o, qlonglong(D->Offsets.size()));
  o.append("/Root 1 0 R/Info 4 0 R>>\nstartxref\n");
  PdfInt(o, xref);
  o.append("\n%%EOF\n");
  D->Flush();
  // QFile buffers too, so a full disk may show only at this flush.
  const bool ok = !D->Failed && D->File.flush();
  if (!ok && D->Error.isEmpty()) D->Error = D->File.errorString();
  D->File.close();
  if (!ok) D->RemoveFile();
  return ok;
}

// Waiting output is dropped, not written. With no file open this only clears the state, so calling
// it again after Close does no harm to a finished file.
void TfrxPdfDocument::Abort() {
  D->Out.clear();
  D->PageOpen = false;
  if (D->File.isOpen()) {
    D->File.close();
    D->RemoveFile();
  }
}

QString TfrxPdfDocument::Error() const { return D->Error; }

QStringList TfrxPdfDocument::Warnings() const { return D->Warnings; }
