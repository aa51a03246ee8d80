// The picture loader of blob fields on mutated and hostile bytes: every
// blob gives a picture object, empty or drawn into an image, or is refused
// with a picture error that has a message.
//
//   controls_blob_fuzz [INPUTS] [SEED]

#include "controls/GraphicProviders.h"
#include "platform/data/BlobFields.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/RasterImages.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/fuzz/Fuzz.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <stdexcept>
#include <vector>

namespace {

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

// A JPEG file whose frame header claims Width x Height pixels: the data
// holds 12 x 9.
QByteArray JpegClaiming(int Width, int Height) {
  QByteArray j = Encode("JPEG");
  for (qsizetype at = 2; at + 9 < j.size(); ++at)
    if (uchar(j[at]) == 0xFF && (uchar(j[at + 1]) == 0xC0 || uchar(j[at + 1]) == 0xC2)) {
      qToBigEndian<quint16>(quint16(Height), j.data() + at + 5);
      qToBigEndian<quint16>(quint16(Width), j.data() + at + 7);
      return j;
    }
  throw std::runtime_error("the JPEG sample has no frame header");
}

constexpr char kBlobSpecial[] = "\x01\xff\x7f\x80" "BMPNGJFIF\x89\xd8\xe0";

// Loads the bytes as the picture of a blob field.
class TBlobReader {
 public:
  TBlobReader() {
    FData.AddFieldDef("photo", ftGraphic);
    FData.AddRecord({});
    FData.Open();
    FField = static_cast<TBlobField*>(FData.FieldByName("photo"));
  }

  void Read(const QByteArray& Bytes) {
    FData.Edit();
    FField->SetAsBytes(Bytes);
    FData.Post();
    Check([&] { return GetGraphicForField(FField); });
  }

  // The bytes given to the loader as a blob's picture data, past the field:
  // the data layer keeps a blob as text of twice its size, so a 100 MB blob
  // held in a field outgrows the memory limit before the loader sees it.
  void ReadData(const QByteArray& Bytes) {
    Check([&] {
      TGraphicClass cls = GetImageClassForStreamEh(Bytes);
      std::unique_ptr<TGraphic> g((cls ? cls : TBitmap::StaticClass())->CreateAs<TGraphic>());
      try {
        g->LoadFromBytes(Bytes);
      } catch (const EInvalidGraphic&) {
      }
      return g;
    });
  }

 private:
  template <class LoadF>
  void Check(LoadF&& Load) {
    std::unique_ptr<TGraphic> g;
    try {
      g = Load();
      if (!g) throw std::runtime_error("a blob field gave no picture object");
      if (!g->Empty()) g->ToImage();
    } catch (const EInvalidGraphic&) {
      throw;
    } catch (const EInvalidGraphicOperation&) {
      throw;
    } catch (const Exception& e) {
      throw std::runtime_error(e.ClassName().toStdString() + " is no picture error: " + e.Message().toStdString());
    }
  }

  TTestDataSet FData;
  TBlobField* FField = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // Damaged pictures make the image readers warn on every other input.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  fuzz::TFuzz f(argc, argv, 20261213u);
  TBlobReader reader;
  std::vector<QByteArray> corpus;
  for (const char* format : {"BMP", "PNG", "JPEG"}) {
    corpus.push_back(Encode(format));
    corpus.push_back(WithHeader(Encode(format)));
  }
  // A header that promises sizes it does not hold.
  for (const char* n : fuzz::EdgeNumbers()) {
    const quint32 size = quint32(QByteArray(n).toLongLong());
    QByteArray h = WithHeader(Encode("PNG"));
    qToLittleEndian<quint32>(size, h.data() + 4);
    f.Run(std::string("a header promising ") + n + " bytes", [&] { reader.Read(h); });
  }
  // A few hundred bytes that claim a picture of gigabytes: the decoder
  // refuses it, and the picture stays empty (never a blank of that size),
  // saying why.
  for (const int side : {20000, 65535}) {
    const QByteArray jpeg = JpegClaiming(side, side);
    f.Run("a JPEG claiming " + std::to_string(side) + " pixels a side", [&] {
      reader.Read(jpeg);
      TJPEGImage image;
      image.LoadFromBytes(jpeg);
      if (!image.ToImage().isNull() || image.DecodeError().isEmpty())
        throw std::runtime_error("an undecodable JPEG gave a picture, or no word why");
    });
  }
  if (fuzz::Full()) f.Run("100 MB of picture data", [&] { reader.ReadData(fuzz::HugeValue()); });
  f.Run("invalid UTF-8 and NUL bytes", [&] { reader.Read(fuzz::InvalidUtf8()); });
  f.Run("nothing", [&] { reader.Read(QByteArray()); });
  for (long i = 0; i < f.Inputs(); ++i) {
    const QByteArray input = fuzz::Mutate(corpus[size_t(i) % corpus.size()], f.Rng(), kBlobSpecial);
    f.Run("mutated blob " + std::to_string(i), [&] { reader.Read(input); }, input);
  }
  return f.Finish();
}
