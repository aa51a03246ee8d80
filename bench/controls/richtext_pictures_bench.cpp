// Reading and writing rich text and loading a photo from a blob field, each
// against Qt's own way to the same result in the same run:
//   RtfToDocument of a 1 MB RTF document of 5,000 formatted paragraphs
//     against QTextDocument::setHtml of the same content (target: 2x at most);
//   DocumentToRtf of that document against toHtml (target: 1.5x at most);
//   GetGraphicForField of a 12-megapixel JPEG in a blob field against
//     QImage::loadFromData of the same bytes (target: 1.1x at most).
// Each case is timed on the thread's CPU clock; the RATIO lines at the end
// compare them. In smoke mode the document has 50 paragraphs and the photo
// is 400 x 300.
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

namespace richtext_pictures_bench {

// Runs Step once an iteration, timed on the thread's CPU clock.
template <typename F>
void Measure(benchmark::State& State, F Step) {
  for (auto _ : State) {
    const double start = Bench::ThreadCpuMs();
    Step();
    State.SetIterationTime((Bench::ThreadCpuMs() - start) / 1e3);
  }
}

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

void BM_RtfToDocument(benchmark::State& state) {
  Measure(state, [] {
    QTextDocument d;
    RtfToDocument(Rtf(), &d);
    benchmark::DoNotOptimize(d.blockCount());
  });
}

void BM_QtSetHtml(benchmark::State& state) {
  Measure(state, [] {
    QTextDocument d;
    d.setHtml(Html());
    benchmark::DoNotOptimize(d.blockCount());
  });
}

void BM_DocumentToRtf(benchmark::State& state) {
  Measure(state, [] { benchmark::DoNotOptimize(DocumentToRtf(&SourceDocument()).size()); });
}

void BM_QtToHtml(benchmark::State& state) {
  Measure(state, [] { benchmark::DoNotOptimize(SourceDocument().toHtml().size()); });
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

void BM_GetGraphicForField(benchmark::State& state) {
  TTestDataSet data;
  data.AddFieldDef("photo", ftGraphic);
  data.AddRecord({});
  data.Open();
  TField* field = data.FieldByName("photo");
  data.Edit();
  field->SetAsBytes(Jpeg());
  data.Post();
  Measure(state, [&] {
    std::unique_ptr<TGraphic> g = GetGraphicForField(field);
    if (!g || g->Width() != kPhotoWidth) state.SkipWithError("the photo did not load");
  });
}

void BM_QtLoadFromData(benchmark::State& state) {
  Measure(state, [] {
    QImage img;
    img.loadFromData(Jpeg());
    benchmark::DoNotOptimize(img.width());
  });
}


void Register() {
  std::printf("RTF document: %lld bytes, %d paragraphs; HTML of it: %lld characters; JPEG: %lld bytes\n",
              static_cast<long long>(Rtf().size()), SourceDocument().blockCount(),
              static_cast<long long>(Html().size()), static_cast<long long>(Jpeg().size()));
  benchmark::RegisterBenchmark("BM_RtfToDocument", BM_RtfToDocument)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_QtSetHtml", BM_QtSetHtml)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_DocumentToRtf", BM_DocumentToRtf)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_QtToHtml", BM_QtToHtml)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_GetGraphicForField", BM_GetGraphicForField)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_QtLoadFromData", BM_QtLoadFromData)->UseManualTime()->Unit(benchmark::kMillisecond);
}

const bool Added = Bench::AddSuite("bench_richtext_pictures", Register, [](const Bench::Reporter& R) {
  Bench::Ratio("rtf-read", R.Ms("BM_RtfToDocument"), R.Ms("BM_QtSetHtml"), 2.0);
  Bench::Ratio("rtf-write", R.Ms("BM_DocumentToRtf"), R.Ms("BM_QtToHtml"), 1.5);
  Bench::Ratio("photo-from-field", R.Ms("BM_GetGraphicForField"), R.Ms("BM_QtLoadFromData"), 1.1);
});

}  // namespace richtext_pictures_bench
