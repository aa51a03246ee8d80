// Feeds mutated inputs to the two readers of outside data in the control
// library: RTF text to the rich-text reader (and what it reads back to the
// writer), and blob bytes to the picture loader of blob fields. Every input
// must either load or be refused with an RTF or picture error that carries
// a message. The sanitizers watch for crashes, undefined behaviour and leaks.
//
//   controls_fuzz rtf|blob [COUNT] [SEED]

#include "controls/GraphicProviders.h"
#include "platform/data/BlobFields.h"
#include "platform/ui/std/Rtf.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/fuzz/Mutate.h"

#include <QApplication>
#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QtEndian>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

// ---- the RTF corpus ---------------------------------------------------------------------------

// A document of every kind of formatting the writer knows, as it writes it.
QByteArray WriterSample() {
  QTextDocument doc;
  QTextCursor c(&doc);
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  bold.setFontPointSize(16);
  QTextBlockFormat centred;
  centred.setAlignment(Qt::AlignHCenter);
  c.setBlockFormat(centred);
  c.insertText(QStringLiteral("Акт приёмки"), bold);
  QTextBlockFormat indented;
  indented.setLeftMargin(32);
  indented.setTextIndent(-16);
  indented.setRightMargin(8);
  c.insertBlock(indented);
  QTextCharFormat colour;
  colour.setForeground(QColor(200, 10, 10));
  colour.setBackground(QColor(250, 250, 0));
  colour.setFontItalic(true);
  colour.setFontUnderline(true);
  colour.setFontStrikeOut(true);
  colour.setFontFamilies({QStringLiteral("Liberation Serif")});
  c.insertText(QStringLiteral("Red {braces} \\ tab\there — ∑ 😀"), colour);
  QTextListFormat lf;
  lf.setStyle(QTextListFormat::ListDisc);
  c.insertBlock(QTextBlockFormat());
  c.createList(lf);
  c.insertText(QStringLiteral("First bullet"));
  c.insertBlock();
  c.insertText(QStringLiteral("Second\u2028line\u00A0here"));
  lf.setStyle(QTextListFormat::ListDecimal);
  c.insertBlock(QTextBlockFormat());
  c.createList(lf);
  c.insertText(QStringLiteral("Numbered"));
  return DocumentToRtf(&doc);
}

QByteArray Nested(int Depth) {
  QByteArray s = "{\\rtf1\\ansi ";
  for (int i = 0; i < Depth; ++i) s += "{\\b\\i ";
  s += "deep";
  for (int i = 0; i < Depth; ++i) s += "}";
  return s + "\\par}";
}

std::vector<QByteArray> RtfCorpus() {
  std::vector<QByteArray> c;
  c.push_back(WriterSample());
  // A table, as word processors write one.
  c.push_back(
      "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}{\\f1\\froman Times;}}"
      "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}{\\stylesheet{\\s0 Normal;}}"
      "\\trowd\\trgaph108\\trleft-108\\clbrdrt\\brdrs\\cellx2000\\cellx4000\\pard\\intbl\\f0\\fs20 "
      "\\'cd\\'ee\\'ec\\'e5\\'f0\\cell \\cf2 200,00\\cell\\row"
      "\\trowd\\cellx2000\\cellx4000\\pard\\intbl A\\cell B\\cell\\row\\pard\\par}");
  // A picture and an object: skipped, the text around them kept.
  c.push_back(
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard Before "
      "{\\pict\\pngblip\\picw16\\pich16\\picwgoal240\\pichgoal240 89504e470d0a1a0a0000000d49484452}"
      "{\\object\\objemb{\\*\\objdata 0102}{\\result {\\pict\\wmetafile8 0100}}} after\\par}");
  // Fields: the instruction skipped, the result kept.
  c.push_back(
      "{\\rtf1\\ansi\\pard See {\\field{\\*\\fldinst{HYPERLINK \"https://example.org\"}}"
      "{\\fldrslt{\\ul\\cf1 the page}}} and {\\field{\\*\\fldinst PAGE}{\\fldrslt 3}}.\\par}");
  // Unicode escapes with their fallbacks, \uc changes and negative codes.
  c.push_back(
      "{\\rtf1\\ansi\\ansicpg1252\\uc1\\pard \\u1055?\\u1088?\\u1080\\'3f \\uc2\\u-3913??\\u-10179\\'3f\\'3f"
      "\\uc0\\u8364 \\~\\_\\-\\lquote\\rquote\\ldblquote x\\rdblquote\\bullet\\endash\\emdash\\tab\\line\\par}");
  // Paragraph formatting and bullets in the old list form.
  c.push_back(
      "{\\rtf1\\ansi\\pard\\qj\\fi-360\\li720\\ri240{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent360"
      "{\\pntxtb\\'b7}}One\\par{\\pntext 2.\\tab}{\\*\\pn\\pnlvlbody\\pndec}Two\\par\\pard\\ls1 Three\\par"
      "\\plain\\fs48\\highlight2\\strike big\\strike0\\par}");
  c.push_back(Nested(3000));
  c.push_back("{urtf1 short}");
  return c;
}

constexpr char kRtfSpecial[] = "{}\\'*;0123456789-abcdefiluprtx ";

int RunRtf(long Count, unsigned Seed) {
  const std::vector<QByteArray> corpus = RtfCorpus();
  std::mt19937 rng(Seed);
  long read = 0, refused = 0;
  for (long i = 0; i < Count; ++i) {
    const QByteArray input = fuzz::Mutate(corpus[size_t(i) % corpus.size()], rng, kRtfSpecial);
    QTextDocument doc;
    try {
      RtfToDocument(input, &doc);
      // What was read is written again, and that reads back.
      const QByteArray out = DocumentToRtf(&doc);
      QTextDocument again;
      RtfToDocument(out, &again);
      ++read;
    } catch (const ERtfError& e) {
      if (!fuzz::HasMessage(e)) return 1;
      ++refused;
    } catch (const Exception& e) {
      std::fprintf(stderr, "input %ld: %s is no RTF error: %s\n", i, e.ClassName().toUtf8().constData(),
                   e.Message().toUtf8().constData());
      return 1;
    }
  }
  std::printf("%ld RTF inputs: %ld read, %ld refused with a message\n", Count, read, refused);
  return 0;
}

// ---- the blob corpus --------------------------------------------------------------------------

QByteArray Encode(const char* Format) {
  QImage img(12, 9, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.fillRect(2, 2, 6, 4, Qt::red);
  p.end();
  QByteArray out;
  QBuffer b(&out);
  b.open(QIODevice::WriteOnly);
  img.save(&b, Format);
  return out;
}

QByteArray WithHeader(const QByteArray& Data) {
  QByteArray h(8, '\0');
  qToLittleEndian<quint16>(1, h.data());
  qToLittleEndian<quint16>(0x0100, h.data() + 2);
  qToLittleEndian<quint32>(quint32(Data.size()), h.data() + 4);
  return h + Data;
}

constexpr char kBlobSpecial[] = "\x01\xff\x7f\x80" "BMPNGJFIF\x89\xd8\xe0";

int RunBlob(long Count, unsigned Seed) {
  std::vector<QByteArray> corpus;
  for (const char* f : {"BMP", "PNG", "JPEG"}) {
    corpus.push_back(Encode(f));
    corpus.push_back(WithHeader(Encode(f)));
  }
  TTestDataSet data;
  data.AddFieldDef("photo", ftGraphic);
  data.AddRecord({});
  data.Open();
  auto* field = static_cast<TBlobField*>(data.FieldByName("photo"));
  std::mt19937 rng(Seed);
  long pictures = 0, empty = 0;
  for (long i = 0; i < Count; ++i) {
    const QByteArray input = fuzz::Mutate(corpus[size_t(i) % corpus.size()], rng, kBlobSpecial);
    try {
      data.Edit();
      field->SetAsBytes(input);
      data.Post();
      std::unique_ptr<TGraphic> g = GetGraphicForField(field);
      if (!g) {
        std::fprintf(stderr, "input %ld: a blob field gave no picture object\n", i);
        return 1;
      }
      if (g->Empty()) {
        ++empty;
      } else {
        ++pictures;
        g->ToImage();
      }
    } catch (const EInvalidGraphic& e) {
      if (!fuzz::HasMessage(e)) return 1;
      ++empty;
    } catch (const EInvalidGraphicOperation& e) {
      if (!fuzz::HasMessage(e)) return 1;
      ++empty;
    } catch (const Exception& e) {
      std::fprintf(stderr, "input %ld: %s is no picture error: %s\n", i, e.ClassName().toUtf8().constData(),
                   e.Message().toUtf8().constData());
      return 1;
    }
  }
  std::printf("%ld blobs: %ld pictures, %ld empty or refused\n", Count, pictures, empty);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Damaged pictures make the image readers warn on every other input.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  const char* kind = argc > 1 ? argv[1] : "rtf";
  const long count = argc > 2 ? std::atol(argv[2]) : 100000;
  const unsigned seed = argc > 3 ? unsigned(std::atol(argv[3])) : 20261213u;
  if (std::strcmp(kind, "rtf") == 0) return RunRtf(count, seed);
  if (std::strcmp(kind, "blob") == 0) return RunBlob(count, seed);
  std::fprintf(stderr, "controls_fuzz: rtf or blob, not '%s'\n", kind);
  return 2;
}
