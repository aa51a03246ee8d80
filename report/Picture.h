#pragma once
// TfrxPicture: the image of a picture object, a page background or the
// report's own information, kept as the bytes it was loaded from (bitmap,
// JPEG, PNG, icon; metafiles are kept but not drawn) and decoded for drawing.
//
//   Pic->LoadFromBytes(data, TfrxPicture::pkPNG);
//   painter.drawImage(r, Pic->Image());
//
// Streamed as one binary "Data" record (the kind, then the bytes), so a
// report file carries the picture as it was given.

#include "platform/rtl/Classes.h"

#include <QImage>

class TfrxPicture : public TPersistent {
  RTL_CLASS(TfrxPicture, TPersistent)
 public:
  enum TKind { pkNone, pkBitmap, pkJPEG, pkPNG, pkMetafile, pkIcon };

  TfrxPicture() = default;
  void Assign(TPersistent* Source) override;
  void DefineProperties(TFiler* Filer) override;

  // Keeps Data as an image of the kind and decodes it; a picture Qt cannot
  // decode (a metafile) stays as bytes, with an empty image.
  void LoadFromBytes(const QByteArray& Data, TKind Kind);
  // Loads a file; the kind from the file's contents.
  bool LoadFromFile(const String& FileName);
  void Clear();
  bool Empty() const { return FData.isEmpty(); }
  const QImage& Image() const { return FImage; }
  const QByteArray& Data() const { return FData; }
  TKind Kind() const { return FKind; }
  int Width() const { return FImage.width(); }
  int Height() const { return FImage.height(); }

  TNotifyEvent OnChange;

 private:
  void Changed();
  QByteArray FData;
  TKind FKind = pkNone;
  QImage FImage;
};
