// Reading and writing rich text and loading a photo from a blob field, each
// against Qt's own way to the same result in the same run:
//   RtfToDocument of a 1 MB RTF document of 5,000 formatted paragraphs
//     against QTextDocument::setHtml of the same content (target: 2x at most);
//   DocumentToRtf of that document against toHtml (target: 1.5x at most);
//   GetGraphicForField of a 12-megapixel JPEG in a blob field against
//     QImage::loadFromData of the same bytes (target: 1.1x at most).
// The figures printed at the end are the mean CPU times and the ratios.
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
#include <ctime>
#include <map>
#include <memory>
#include <string>

namespace {

std::map<std::string, double> GMeanMs;

double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

template <typename F>
void Measure(benchmark::State& State, const char* Key, F Step) {
  double ms = 0;
  int64_t n = 0;
  for (auto _ : State) {
    const double start = ThreadCpuMs();
    Step();
    const double t = ThreadCpuMs() - start;
    State.SetIterationTime(t / 1e3);
    ms += t;
    ++n;
  }
  GMeanMs[Key] = n ? ms / double(n) : 0;
}

// 5,000 paragraphs as a repair shop's documents have them: headings, runs
// of bold, italic, underlined and coloured text in two fonts and sizes,
// indents, alignment and bullets.
const QTextDocument& SourceDocument() {
  static QTextDocument* doc = [] {
    auto* d = new QTextDocument;
    QTextCursor c(d);
    const QString words[] = {QStringLiteral("Замена дисплейного модуля и проверка шлейфа"),
                             QStringLiteral("Diagnostics of the power board, capacitors C12-C19"),
                             QStringLiteral("Чистка от окислов, ультразвуковая ванна, 15 минут"),
                             QStringLiteral("Warranty repair: order 2026-0412, serial SN4481-22")};
    for (int i = 0; i < 5000; ++i) {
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
  Measure(state, "rtfRead", [] {
    QTextDocument d;
    RtfToDocument(Rtf(), &d);
    benchmark::DoNotOptimize(d.blockCount());
  });
}

void BM_QtSetHtml(benchmark::State& state) {
  Measure(state, "htmlRead", [] {
    QTextDocument d;
    d.setHtml(Html());
    benchmark::DoNotOptimize(d.blockCount());
  });
}

void BM_DocumentToRtf(benchmark::State& state) {
  Measure(state, "rtfWrite", [] { benchmark::DoNotOptimize(DocumentToRtf(&SourceDocument()).size()); });
}

void BM_QtToHtml(benchmark::State& state) {
  Measure(state, "htmlWrite", [] { benchmark::DoNotOptimize(SourceDocument().toHtml().size()); });
}

// A 4000 x 3000 photo: gradients with detail, as a camera gives it.
const QByteArray& Jpeg() {
  static const QByteArray bytes = [] {
    QImage img(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < img.width(); ++x)
        line[x] = qRgb((x * 255 / 4000) ^ (y & 15), (y * 255 / 3000) ^ (x & 7), ((x + y) * 7) & 255);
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
  Measure(state, "field", [&] {
    std::unique_ptr<TGraphic> g = GetGraphicForField(field);
    if (!g || g->Width() != 4000) state.SkipWithError("the photo did not load");
  });
}

void BM_QtLoadFromData(benchmark::State& state) {
  Measure(state, "qimage", [] {
    QImage img;
    img.loadFromData(Jpeg());
    benchmark::DoNotOptimize(img.width());
  });
}

BENCHMARK(BM_RtfToDocument)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtSetHtml)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentToRtf)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtToHtml)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetGraphicForField)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtLoadFromData)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  std::printf("RTF document: %lld bytes, %d paragraphs; HTML of it: %lld characters; JPEG: %lld bytes\n",
              static_cast<long long>(Rtf().size()), SourceDocument().blockCount(),
              static_cast<long long>(Html().size()), static_cast<long long>(Jpeg().size()));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  auto m = [](const char* k) { return GMeanMs.count(k) ? GMeanMs[k] : 0.0; };
  auto ratio = [&](const char* What, const char* A, const char* B, double Target) {
    if (m(A) > 0 && m(B) > 0)
      std::printf("%s: %.1f ms against %.1f ms, ratio %.2f (target: %.1f at most)\n", What, m(A), m(B), m(A) / m(B),
                  Target);
  };
  ratio("RtfToDocument / setHtml", "rtfRead", "htmlRead", 2.0);
  ratio("DocumentToRtf / toHtml", "rtfWrite", "htmlWrite", 1.5);
  ratio("GetGraphicForField / QImage::loadFromData", "field", "qimage", 1.1);
  return 0;
}
