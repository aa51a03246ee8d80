// Reading and writing rich text and loading a photo from a blob field, each
// against Qt's own way to the same result in the same run:
//   RtfToDocument of a 1 MB RTF document of 5,000 formatted paragraphs
//     against QTextDocument::setHtml of the same content (target: 2x at most);
//   DocumentToRtf of that document against toHtml (target: 1.5x at most);
//   GetGraphicForField of a 12-megapixel JPEG in a blob field, its pixels
//     taken (a JPEG decodes when they are first asked for), against
//     QImage::loadFromData of the same bytes (target: 1.1x at most).
// Ours and Qt's run in alternating rounds, timed on the thread's CPU clock
// (a change of the machine's load falls on both alike), and the RATIO lines
// at the end compare their medians; a TIME line gives ours. In smoke mode
// the document has 50 paragraphs and the photo is 400 x 300.
#include "bench/support/BenchSupport.h"
#include "controls/GraphicProviders.h"
#include "platform/data/BlobFields.h"
#include "platform/ui/std/Rtf.h"
#include "tests/support/data/TestDataSet.h"

#include <QApplication>
#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <tuple>

namespace richtext_pictures_bench {

// Rounds of ours against Qt's: each round runs each once.
const int kRounds = int(Bench::Size(21, 1));

const int kParagraphs = int(Bench::Size(5000, 50));
const int kPhotoWidth = int(Bench::Size(4000, 400));
const int kPhotoHeight = int(Bench::Size(3000, 300));

// 5,000 paragraphs as a repair shop's documents have them: headings, runs
// of bold, italic, underlined and coloured text in two fonts and sizes,
// indents, alignment and bullets.
const QTextDocument& SourceDocument() {
  static QTextDocument* doc = [] {
    auto* d = new QTextDocument;
    QTextCursor c(d);
    const QString words[] = {QStringLiteral("Замена модуля"), QStringLiteral("Diagnostics of the board C12-C19"),
                             QStringLiteral("Чистка, 15 мин"), QStringLiteral("Warranty: order 2026-0412, SN4481")};
    for (int i = 0; i < kParagraphs; ++i) {
      QTextBlockFormat bf;
      bf.setAlignment(i % 7 == 0 ? Qt::AlignHCenter : i % 11 == 0 ? Qt::AlignRight : Qt::AlignLeft);
      bf.setLeftMargin((i % 4) * 16);
      bf.setTextIndent(i % 3 == 0 ? 12 : 0);
      if (i) c.insertBlock(bf);
      else c.setBlockFormat(bf);
      if (i % 9 == 4) {
        QTextListFormat lf;
        lf.setStyle(QTextListFormat::ListDisc);
        c.createList(lf);
      }
      for (int r = 0; r < 4; ++r) {
        QTextCharFormat f;
        f.setFontFamilies({r % 2 ? QStringLiteral("Liberation Serif") : QStringLiteral("Liberation Sans")});
        f.setFontPointSize(i % 7 == 0 ? 14 : 10);
        f.setFontWeight(r == 0 ? QFont::Bold : QFont::Normal);
        f.setFontItalic(r == 1);
        f.setFontUnderline(r == 2 && i % 2);
        if (r == 3) f.setForeground(QColor(20 * (i % 10), 0, 120));
        c.insertText(words[(i + r) % 4] + QStringLiteral(" "), f);
      }
    }
    return d;
  }();
  return *doc;
}

const QByteArray& Rtf() {
  static const QByteArray r = DocumentToRtf(&SourceDocument());
  return r;
}

const QString& Html() {
  static const QString h = SourceDocument().toHtml();
  return h;
}

void BM_RtfRead(benchmark::State& state) {
  Bench::AgainstPeer(
      state, kRounds,
      [] {
        QTextDocument d;
        RtfToDocument(Rtf(), &d);
        benchmark::DoNotOptimize(d.blockCount());
      },
      [] {
        QTextDocument d;
        d.setHtml(Html());
        benchmark::DoNotOptimize(d.blockCount());
      });
}

void BM_RtfWrite(benchmark::State& state) {
  Bench::AgainstPeer(
      state, kRounds, [] { benchmark::DoNotOptimize(DocumentToRtf(&SourceDocument()).size()); },
      [] { benchmark::DoNotOptimize(SourceDocument().toHtml().size()); });
}

// A 4000 x 3000 photo: gradients with detail, as a camera gives it.
const QByteArray& Jpeg() {
  static const QByteArray bytes = [] {
    QImage img(kPhotoWidth, kPhotoHeight, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < img.width(); ++x)
        line[x] = qRgb((x * 255 / kPhotoWidth) ^ (y & 15), (y * 255 / kPhotoHeight) ^ (x & 7), ((x + y) * 7) & 255);
    }
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG", 90);
    return out;
  }();
  return bytes;
}

void BM_PhotoFromField(benchmark::State& state) {
  TTestDataSet data;
  data.AddFieldDef("photo", ftGraphic);
  data.AddRecord({});
  data.Open();
  TField* field = data.FieldByName("photo");
  data.Edit();
  field->SetAsBytes(Jpeg());
  data.Post();
  bool loaded = true;
  Bench::AgainstPeer(
      state, kRounds,
      [&] {
        // A photo's pixels are decoded when first asked for: asked here,
        // as the peer decodes them.
        std::unique_ptr<TGraphic> g = GetGraphicForField(field);
        loaded = loaded && g && g->ToImage().width() == kPhotoWidth;
      },
      [] {
        QImage img;
        img.loadFromData(Jpeg());
        benchmark::DoNotOptimize(img.width());
      });
  if (!loaded) state.SkipWithError("the photo did not load");
}

void Register() {
  std::printf("RTF document: %lld bytes, %d paragraphs; HTML of it: %lld characters; JPEG: %lld bytes\n",
              static_cast<long long>(Rtf().size()), SourceDocument().blockCount(),
              static_cast<long long>(Html().size()), static_cast<long long>(Jpeg().size()));
  benchmark::RegisterBenchmark("BM_RtfRead", BM_RtfRead)->Iterations(1)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_RtfWrite", BM_RtfWrite)->Iterations(1)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_PhotoFromField", BM_PhotoFromField)->Iterations(1)->Unit(benchmark::kMillisecond);
}

const bool Added = Bench::AddSuite("bench_richtext_pictures", Register, [](const Bench::Reporter& R) {
  for (const auto& [run, line, goal] : {std::tuple{"BM_RtfRead", "rtf-read", 2.0},
                                        std::tuple{"BM_RtfWrite", "rtf-write", 1.5},
                                        std::tuple{"BM_PhotoFromField", "photo-from-field", 1.1}}) {
    const double ours = R.Counter(run, "ours_ms");
    Bench::Time(line, ours);
    Bench::Ratio(line, ours, R.Counter(run, "peer_ms"), goal);
  }
});

}  // namespace richtext_pictures_bench
