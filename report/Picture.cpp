#include "report/Picture.h"

#include "platform/rtl/Filer.h"
#include "platform/rtl/Streams.h"

#include <QFile>

void TfrxPicture::Changed() {
  if (OnChange) OnChange(this);
}

void TfrxPicture::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TfrxPicture*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  FData = src->FData;
  FKind = src->FKind;
  FImage = src->FImage;
  Changed();
}

void TfrxPicture::LoadFromBytes(const QByteArray& Data, TKind Kind) {
  FData = Data;
  FKind = Data.isEmpty() ? pkNone : Kind;
  FImage = Kind == pkMetafile ? QImage() : QImage::fromData(Data);
  Changed();
}

bool TfrxPicture::LoadFromFile(const String& FileName) {
  QFile f(FileName);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray data = f.readAll();
  const QImage image = QImage::fromData(data);
  if (image.isNull()) return false;
  FData = data;
  FKind = pkBitmap;
  FImage = image;
  Changed();
  return true;
}

void TfrxPicture::Clear() {
  if (FData.isEmpty() && FImage.isNull()) return;
  FData.clear();
  FKind = pkNone;
  FImage = QImage();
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
