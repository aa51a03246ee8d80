// Stepping through 1,000 spare parts whose blobs hold a 100 KB RTF note and a
// 3000 x 2000 JPEG photo, with a data-aware rich edit and image bound to them
// on a shown form: each step moves to the next record, and both controls
// load and paint it. The peer does the same work with Qt alone: setHtml of
// the same note into a QTextEdit and QImage::loadFromData of the same photo,
// painted; the two in alternating rounds of 50 records. Goal: at most 1.5
// times Qt's time, the TIME line a record (asked for: 30 ms a record; of a
// record's time the photo's decode at a quarter of its size, the least the
// JPEG decoder does for 1.5 MB of this photo, takes 17 ms, and reading the
// 100 KB of RTF into the rich edit's document about 22 ms). In smoke mode
// there are 20 records, a 10 KB note and a 300 x 200 photo.
//
// Also: a photo read from a blob field into a picture and decoded whole
// (AssignPictureFromImageField, then the image), against
// QImage::loadFromData of the same bytes; goal: at most 1.1 times it.
#include "bench/support/BenchSupport.h"
#include "dbcontrols/DBImageEh.h"
#include "dbcontrols/DBRichEditEh.h"
#include "controls/GraphicProviders.h"
#include "controls/PictureEh.h"
#include "platform/ui/Forms.h"
#include "platform/ui/std/Rtf.h"
#include "tests/support/data/TestDataSet.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace db_extras_bench {

const int kRecords = int(Bench::Size(1000, 20));
const int kNoteBytes = int(Bench::Size(100000, 10000));
const int kPhotoWidth = int(Bench::Size(3000, 300));
const int kPhotoHeight = int(Bench::Size(2000, 200));
const int kVariants = 4;  // distinct notes and photos, shared by the records
const int kPhotoRecords = int(Bench::Size(100, 8));

QByteArray Note(int Variant) {
  QTextDocument doc;
  QTextCursor c(&doc);
  const QString words[] = {QStringLiteral("Замена модуля питания"), QStringLiteral("Board C12-C19 checked"),
                           QStringLiteral("Чистка контактов, 15 мин"), QStringLiteral("Warranty 90 days")};
  int i = 0;
  while (DocumentToRtf(&doc).size() < kNoteBytes) {
    for (int k = 0; k < 50; ++k, ++i) {
      QTextBlockFormat bf;
      bf.setAlignment(i % 7 == 0 ? Qt::AlignHCenter : Qt::AlignLeft);
      bf.setLeftMargin((i % 3) * 16);
      c.insertBlock(bf);
      for (int r = 0; r < 3; ++r) {
        QTextCharFormat f;
        f.setFontWeight(r == 0 ? QFont::Bold : QFont::Normal);
        f.setFontItalic(r == 1);
        if (r == 2) f.setForeground(QColor(40 * ((i + Variant) % 6), 0, 120));
        c.insertText(words[(i + r + Variant) % 4] + QStringLiteral(" "), f);
      }
    }
  }
  return DocumentToRtf(&doc);
}

QByteArray Photo(int Variant) {
  QImage img(kPhotoWidth, kPhotoHeight, QImage::Format_RGB32);
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x)
      line[x] = qRgb((x * 255 / kPhotoWidth) ^ (y & 15), (y * 255 / kPhotoHeight + Variant * 40) ^ (x & 7),
                     ((x + y) * 7) & 255);
  }
  QByteArray out;
  QBuffer b(&out);
  b.open(QIODevice::WriteOnly);
  img.save(&b, "JPEG", 90);
  return out;
}

struct Contents {
  std::vector<QByteArray> Notes, Photos;
  std::vector<QString> Html;
  Contents() {
    for (int v = 0; v < kVariants; ++v) {
      Notes.push_back(Note(v));
      Photos.push_back(Photo(v));
      QTextDocument d;
      RtfToDocument(Notes.back(), &d);
      Html.push_back(d.toHtml());
    }
  }
};

const Contents& Data() {
  static const Contents c;
  return c;
}

// Records a round: the records are stepped through in rounds of this many,
// ours and Qt's in turns, so that a change of the machine's load falls on
// both alike.
const int kStepBatch = std::min(kRecords, 50);

void BM_StepRichEditAndImageVsQt(benchmark::State& state) {
  const Contents& data = Data();
  TTestDataSet parts;
  parts.AddFieldDef("id", ftInteger).AddFieldDef("notes", ftBlob).AddFieldDef("photo", ftBlob);
  std::vector<String> notes, photos;
  for (int v = 0; v < kVariants; ++v) {
    notes.push_back(String::fromLatin1(data.Notes[size_t(v)]));
    photos.push_back(String::fromLatin1(data.Photos[size_t(v)]));
  }
  for (int i = 0; i < kRecords; ++i)
    parts.AddRecord({i + 1, notes[size_t(i % kVariants)], photos[size_t(i % kVariants)]});
  parts.Open();
  TDataSource source(nullptr);
  source.SetDataSet(&parts);
  TForm form(nullptr);
  form.SetBounds(0, 0, 900, 420);
  auto* rich = new TDBRichEditEh(&form);
  rich->SetParent(&form);
  rich->SetBounds(8, 8, 420, 400);
  rich->SetDataSource(&source);
  rich->SetDataField("notes");
  auto* image = new TDBImageEh(&form);
  image->SetParent(&form);
  image->SetBounds(440, 8, 440, 400);
  image->SetDataSource(&source);
  image->SetDataField("photo");
  form.Show();

  QWidget window;
  window.resize(900, 420);
  auto* edit = new QTextEdit(&window);
  edit->setGeometry(8, 8, 420, 400);
  auto* label = new QLabel(&window);
  label->setGeometry(440, 8, 440, 400);
  window.show();
  QApplication::processEvents();

  // A record shown and painted, then the next one (the first again after
  // the last).
  auto ours = [&] {
    for (int k = 0; k < kStepBatch; ++k) {
      if (parts.Eof()) parts.First();
      rich->Handle()->repaint();
      image->Handle()->repaint();
      parts.Next();
    }
  };
  int record = 0;
  auto peer = [&] {
    for (int k = 0; k < kStepBatch; ++k, record = (record + 1) % kRecords) {
      edit->setHtml(data.Html[size_t(record % kVariants)]);
      QImage img;
      img.loadFromData(data.Photos[size_t(record % kVariants)]);
      label->setPixmap(QPixmap::fromImage(img.scaled(440, 400, Qt::KeepAspectRatio)));
      edit->repaint();
      label->repaint();
    }
  };
  // Both once, untimed, to warm the caches.
  ours();
  peer();
  parts.First();
  record = 0;
  Bench::AgainstPeer(state, kRecords / kStepBatch, ours, peer);
}

// The photos of the records read from their field and decoded whole, as a
// picture shown at its own size or printed needs them, against Qt decoding
// the same bytes: one after the other for each record, which goes first
// taking turns, so that the machine's load falls on both alike; the line is
// the median of the records' ratios. The field holds the bytes as the
// program's datasets hold a blob read from the server (a text would be
// converted to bytes at every read).
// Each record's times, ours and Qt's, for the report.
std::pair<std::vector<double>, std::vector<double>> GPhotoRounds;

void BM_PhotoFromField(benchmark::State& state) {
  const Contents& data = Data();
  TTestDataSet parts;
  parts.AddFieldDef("id", ftInteger).AddFieldDef("photo", ftBlob);
  for (int i = 0; i < kPhotoRecords; ++i)
    parts.AddRecord({i + 1, Variant::FromBytes(data.Photos[size_t(i % kVariants)])});
  parts.Open();
  TField* field = parts.FieldByName("photo");
  std::vector<double> ours, peer;
  qint64 pixels = 0;
  for (auto _ : state) {
    int i = 0;
    for (parts.First(); !parts.Eof(); parts.Next(), ++i) {
      const auto fromField = [&] {
        const double start = Bench::ThreadCpuMs();
        {
          TPictureEh picture;
          AssignPictureFromImageField(field, &picture);
          pixels += picture.Graphic()->ToImage().width();
        }
        ours.push_back(Bench::ThreadCpuMs() - start);
      };
      const auto byQt = [&] {
        const double start = Bench::ThreadCpuMs();
        {
          QImage img;
          img.loadFromData(data.Photos[size_t(i % kVariants)]);
          pixels += img.width();
        }
        peer.push_back(Bench::ThreadCpuMs() - start);
      };
      if (i % 2 == 0) {
        fromField();
        byQt();
      } else {
        byQt();
        fromField();
      }
    }
  }
  benchmark::DoNotOptimize(pixels);
  state.SetIterationTime(Bench::Median(ours) / 1e3);
  state.counters["ours_ms"] = Bench::Median(ours);
  state.counters["qimage_ms"] = Bench::Median(peer);
  GPhotoRounds = {std::move(ours), std::move(peer)};
}

void Register() {
  std::printf("%d records; notes of %lld bytes of RTF; photos %dx%d, %lld bytes of JPEG\n", kRecords,
              static_cast<long long>(Data().Notes[0].size()), kPhotoWidth, kPhotoHeight,
              static_cast<long long>(Data().Photos[0].size()));
  benchmark::RegisterBenchmark("BM_StepRichEditAndImageVsQt", BM_StepRichEditAndImageVsQt)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  benchmark::RegisterBenchmark("BM_PhotoFromField", BM_PhotoFromField)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
}

const bool Added = Bench::AddSuite("bench_dbextras", Register, [](const Bench::Reporter& R) {
  const double ours = R.Counter("BM_StepRichEditAndImageVsQt", "ours_ms"),
               peer = R.Counter("BM_StepRichEditAndImageVsQt", "peer_ms");
  Bench::Ratio("step-richedit-image", ours, peer, 1.5);
  Bench::Time("step-richedit-image-per-record", ours / kStepBatch);
  std::printf("a photo from a field, decoded whole: %.2f ms; QImage::loadFromData %.2f ms (thread CPU)\n",
              R.Counter("BM_PhotoFromField", "ours_ms"), R.Counter("BM_PhotoFromField", "qimage_ms"));
  Bench::RoundsRatio("photo-from-field-vs-qimage", GPhotoRounds.first, GPhotoRounds.second, 1.1);
});

}  // namespace db_extras_bench
