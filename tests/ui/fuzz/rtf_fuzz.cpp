// The RTF reader on mutated and hostile documents: every document reads into
// a text document (unbalanced groups forgiven) or is refused with an RTF
// error that has a message; what was read writes as RTF again, and that
// reads back.
//
//   ui_rtf_fuzz [INPUTS] [SEED]

#include "platform/ui/std/Rtf.h"
#include "tests/support/fuzz/Fuzz.h"

#include <QFont>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <stdexcept>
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

void Read(const QByteArray& Rtf) {
  QTextDocument doc;
  try {
    RtfToDocument(Rtf, &doc);
  } catch (const ERtfError&) {
    throw;
  } catch (const Exception& e) {
    throw std::runtime_error(e.ClassName().toStdString() + " is no RTF error: " + e.Message().toStdString());
  }
  // What was read is written again, and that reads back.
  QTextDocument again;
  RtfToDocument(DocumentToRtf(&doc), &again);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  fuzz::TFuzz f(argc, argv, 20261213u);
  const QByteArray head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs";
  const auto cases = fuzz::Hostile(
      "{}\\'- ;", [&](const QByteArray& Value) { return head + Value + " \\li" + Value + " \\u" + Value + "? text\\par}"; },
      [](int Depth) { return Nested(Depth); });
  for (const fuzz::TCase& c : cases) f.Run(c.Name, [&] { Read(c.Input); });
  for (const char* n : fuzz::EdgeNumbers()) {
    const QByteArray v(n);
    f.Run(std::string("control words with ") + n, [&] {
      Read("{\\rtf1{\\fonttbl{\\f" + v + "\\fcharset" + v + " A;}}{\\colortbl;\\red" + v + "\\green-" + v +
           ";}\\f" + v + "\\cf" + v + "\\highlight" + v + "\\fi-" + v + "\\ri" + v + "\\'" + v + "\\uc" + v +
           "\\u-" + v + "? x\\par}");
    });
  }
  // Long runs of list paragraphs: bullets in the list form, numbers in the
  // paragraph-numbering form, and plain paragraphs beside them.
  for (const auto& [name, head] : {std::pair<const char*, QByteArray>{"bullets", "\\ls1 "},
                                   {"numbered paragraphs", "{\\*\\pn\\pnlvlbody\\pndec}"},
                                   {"plain paragraphs", "\\pard "}})
    for (int count : {16000, 100000}) {
      if (count > 16000 && !fuzz::Full()) continue;
      const QByteArray rtf = "{\\rtf1" + head + QByteArray("x\\par ").repeated(count) + "}";
      f.Run(std::to_string(count) + " " + name, [&] {
        QTextDocument doc;
        RtfToDocument(rtf, &doc);
      });
    }
  // Runs each of its own format: fonts of the table, sizes, colours of the
  // table, and all of them at once.
  for (int count : {16000, 160000}) {
    if (count > 16000 && !fuzz::Full()) continue;
    const QByteArray n = QByteArray::number(count);
    QByteArray fonts = "{\\rtf1\\ansi{\\fonttbl", colours = "{\\rtf1\\ansi{\\colortbl;";
    for (int i = 0; i < count; ++i) {
      fonts += "{\\f" + QByteArray::number(i) + " Font " + QByteArray::number(i) + ";}";
      colours += "\\red" + QByteArray::number(i & 255) + "\\green" + QByteArray::number((i >> 8) & 255) + "\\blue" +
                 QByteArray::number(i >> 16) + ";";
    }
    fonts += "}\\pard ";
    colours += "}\\pard ";
    QByteArray sizes = "{\\rtf1\\ansi\\pard ", mixed = fonts;
    for (int i = 0; i < count; ++i) {
      const QByteArray k = QByteArray::number(i);
      fonts += "\\f" + k + " x";
      colours += "\\cf" + k + "\\highlight" + QByteArray::number(count - 1 - i) + " x";
      sizes += "\\fs" + QByteArray::number(i + 1) + " x";
      mixed += "\\f" + k + "\\fs" + QByteArray::number(i % 97 + 1) + (i % 2 ? "\\b" : "\\b0") + (i % 3 ? "\\i" : "\\i0") + " x";
    }
    for (const auto& [name, rtf] : {std::pair<const char*, QByteArray>{" runs of their own font", fonts + "\\par}"},
                                    {" runs of their own colours", colours + "\\par}"},
                                    {" runs of their own size", sizes + "\\par}"},
                                    {" runs of their own font, size and emphasis", mixed + "\\par}"}})
      f.Run(std::to_string(count) + name, [&] { Read(rtf); });
  }
  const std::vector<QByteArray> corpus = RtfCorpus();
  for (long i = 0; i < f.Inputs(); ++i) {
    const QByteArray input = fuzz::Mutate(corpus[size_t(i) % corpus.size()], f.Rng(), kRtfSpecial);
    f.Run("mutated document " + std::to_string(i), [&] { Read(input); }, input);
  }
  return f.Finish();
}
