/*
 * Keeps a picture as its original bytes and decodes them only when the image is asked for, within
 * a limit per picture and a limit for all decoded pictures together. Loading stores bytes and
 * drops any earlier result; Image() then runs Decode(), which either fills FImage or leaves a
 * reason in FRefusal. The shared total is kept by HoldDecoded and DropDecoded, so each change of
 * FImage has to be paired with them: drop before the old image goes, hold after the new one is
 * set.
 */
#include "report/Picture.h"

#include "platform/rtl/Filer.h"
#include "platform/rtl/RegularFile.h"
#include "platform/rtl/Streams.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>

namespace {

// The decoded images of the pictures alive, each counted once however many
// pictures share it (a copy shares its source's pixels).
struct TDecodedPictures {
  qint64 Bytes = 0;
  QHash<qint64, std::pair<qint64, int>> Held;  // image key: bytes, holders
};

TDecodedPictures& DecodedPictures() {
  static TDecodedPictures decoded;
  return decoded;
}

// Only the first holder of a cache key adds to the total: two pictures sharing one 4 MB image give
// 2 holders but 4 MB.
void HoldDecoded(const QImage& Image) {
  if (Image.isNull()) return;
  TDecodedPictures& d = DecodedPictures();
  auto& entry = d.Held[Image.cacheKey()];
  if (entry.second++ == 0) {
    entry.first = Image.sizeInBytes();
    d.Bytes += entry.first;
  }
}

// Needs the image still intact, as its cache key finds the entry; the bytes leave the total with
// the last holder.
void DropDecoded(const QImage& Image) {
  if (Image.isNull()) return;
  TDecodedPictures& d = DecodedPictures();
  const auto it = d.Held.find(Image.cacheKey());
  if (it == d.Held.end() || --it->second > 0) return;
  d.Bytes -= it->first;
  d.Held.erase(it);
}

// Rounds up to whole megabytes, so 1 byte gives 1 and exactly 128 MB gives 128.
QString PictureMegabytes(qint64 Bytes) { return QString::number((Bytes + (1 << 20) - 1) >> 20); }

}  // namespace

TfrxPicture::~TfrxPicture() { DropDecoded(FImage); }

qint64 TfrxPicture::DecodedBytes() { return DecodedPictures().Bytes; }

void TfrxPicture::Changed() {
  if (OnChange) OnChange(this);
}

// Resets the decoding state only; FData and FKind stay for the caller to replace.
void TfrxPicture::Release() {
  DropDecoded(FImage);
  FImage = QImage();
  FDecoded = false;
  FRefusal.clear();
}

void TfrxPicture::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TfrxPicture*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  // Without this, Release would throw away the very image about to be copied.
  if (src == this) return;
  Release();
  FData = src->FData;
  FKind = src->FKind;
  FImage = src->FImage;
  FDecoded = src->FDecoded;
  FRefusal = src->FRefusal;
  HoldDecoded(FImage);
  Changed();
}

void TfrxPicture::Decode() const {
  if (FDecoded) return;
  if (FData.isEmpty() || FKind == pkMetafile) {
    FDecoded = true;
    return;
  }
  QBuffer buffer;
  buffer.setData(FData);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAllocationLimit(int(kMaxPictureBytes >> 20));
  // The header's size decides before any pixel is decoded.
  const QSize size = reader.size();
  // Counts 4 bytes a pixel: 8192 x 4096 comes to exactly 128 MB and passes. An unknown size claims
  // 0, leaving the decision to the allocation limit and the check after reading.
  const qint64 claimed = size.isValid() ? qint64(size.width()) * size.height() * 4 : 0;
  const QString pixels = size.isValid() ? QStringLiteral("%1 x %2 pixels").arg(size.width()).arg(size.height())
                                        : QStringLiteral("unknown size");
  if (claimed > kMaxPictureBytes) {
    FDecoded = true;
    FRefusal = QStringLiteral("The picture of %1 is not shown: decoded, it would take more than %2 MB")
                   .arg(pixels, PictureMegabytes(kMaxPictureBytes));
    return;
  }
  // FDecoded stays false here, so the next call of Image() tries again.
  auto refuseForTheTotal = [&] {
    FRefusal = QStringLiteral("The picture of %1 is not shown: the report's pictures take %2 MB decoded, the most "
                              "they may together")
                   .arg(pixels, PictureMegabytes(kMaxPicturesBytes));
  };
  if (DecodedBytes() + claimed > kMaxPicturesBytes) {
    refuseForTheTotal();
    return;
  }
  QImage image = reader.read();
  if (image.isNull()) {
    FDecoded = true;
    FRefusal = QStringLiteral("The picture cannot be decoded: %1").arg(reader.errorString());
    return;
  }
  // Checked again with the real size, which can differ from the claim when the header gave none or
  // the format does not use 4 bytes a pixel.
  if (DecodedBytes() + image.sizeInBytes() > kMaxPicturesBytes) {
    refuseForTheTotal();
    return;
  }
  FDecoded = true;
  // An earlier try refused for the total may have left its text here.
  FRefusal.clear();
  FImage = image;
  HoldDecoded(FImage);
}

const QImage& TfrxPicture::Image() const {
  Decode();
  return FImage;
}

void TfrxPicture::LoadFromBytes(const QByteArray& Data, TKind Kind) {
  Release();
  FData = Data;
  FKind = Data.isEmpty() ? pkNone : Kind;
  Changed();
}

bool TfrxPicture::LoadFromFile(const String& FileName) {
  const QByteArray data = ReadRegularFile(FileName, kMaxPictureFileBytes);
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  // Tested before Release, so a file Qt cannot read leaves the picture as it was.
  if (!QImageReader(&buffer).canRead()) return false;
  Release();
  FData = data;
  FKind = pkBitmap;
  Changed();
  return true;
}

void TfrxPicture::Clear() {
  if (FData.isEmpty() && FImage.isNull() && FRefusal.isEmpty()) return;
  Release();
  FData.clear();
  FKind = pkNone;
  Changed();
}

void TfrxPicture::DefineProperties(TFiler* Filer) {
  Filer->DefineBinaryProperty(
      QStringLiteral("Data"),
      [this](TStream* S) {
        QByteArray all = S->ReadAll();
        if (all.isEmpty()) {
          Clear();
          return;
        }
        // The first byte is the kind, held within the enum: a stored 9 becomes pkIcon (5). A
        // record of that byte alone loads as an empty picture of kind pkNone.
        const TKind kind = TKind(std::clamp<int>(static_cast<unsigned char>(all.at(0)), pkNone, pkIcon));
        LoadFromBytes(all.mid(1), kind);
      },
      [this](TStream* S) {
        QByteArray all(1, char(FKind));
        all += FData;
        S->WriteBuffer(all);
      },
      !FData.isEmpty());
}

RTL_CLASS_IMPL(TfrxPicture)
