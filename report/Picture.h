#pragma once
// TfrxPicture: the image of a picture object, a page background or the
// report's own information, kept as the bytes it was loaded from (bitmap,
// JPEG, PNG, icon; metafiles are kept but not drawn) and decoded when its
// image is first asked for (drawn, or sized by AutoSize).
//
// Decoded pictures are bounded: one of more than kMaxPictureBytes decoded
// (32 megapixels) is refused, and so is one that would take the decoded
// pictures alive together past kMaxPicturesBytes (a file of a few
// megabytes can hold gigabytes of pixels). A refused picture keeps its bytes
// (it saves as it was loaded) with an empty image, and Refusal says why.
//
//   Pic->LoadFromBytes(data, TfrxPicture::pkPNG);
//   painter.drawImage(r, Pic->Image());
//
// Streamed as one binary "Data" record (the kind, then the bytes), so a
// report file carries the picture as it was given.

#include "platform/rtl/Classes.h"

#include <QImage>

// The most one decoded picture may take, and all decoded pictures alive
// together (shared copies count once).
constexpr qint64 kMaxPictureBytes = qint64(128) << 20;
constexpr qint64 kMaxPicturesBytes = qint64(256) << 20;
// The longest picture file a file link or a script loads.
constexpr qint64 kMaxPictureFileBytes = qint64(64) << 20;

class TfrxPicture : public TPersistent {
  RTL_CLASS(TfrxPicture, TPersistent)
 public:
  enum TKind { pkNone, pkBitmap, pkJPEG, pkPNG, pkMetafile, pkIcon };

  TfrxPicture() = default;
  ~TfrxPicture() override;
  void Assign(TPersistent* Source) override;
  void DefineProperties(TFiler* Filer) override;

  // Keeps Data as an image of the kind, decoded when first asked for; a
  // picture Qt cannot decode (a metafile) stays as bytes, with an empty
  // image.
  void LoadFromBytes(const QByteArray& Data, TKind Kind);
  // Loads a file whose contents are a picture Qt reads (false otherwise,
  // the picture unchanged). Only a regular file of at most
  // kMaxPictureFileBytes is read (platform/rtl/RegularFile.h): a missing
  // file, a device, a pipe or a longer file raises, naming the file.
  bool LoadFromFile(const String& FileName);
  void Clear();
  bool Empty() const { return FData.isEmpty(); }
  // The decoded image (decoded here the first time); empty when refused.
  const QImage& Image() const;
  const QByteArray& Data() const { return FData; }
  TKind Kind() const { return FKind; }
  int Width() const { return Image().width(); }
  int Height() const { return Image().height(); }
  // Why the image is empty though there are bytes (empty otherwise).
  const String& Refusal() const { return FRefusal; }
  // What the decoded pictures alive take together, in bytes.
  static qint64 DecodedBytes();

  TNotifyEvent OnChange;

 private:
  void Changed();
  void Decode() const;
  // Lets the decoded image go (and its share of the decoded total).
  void Release();
  QByteArray FData;
  TKind FKind = pkNone;
  mutable QImage FImage;
  // Decoded, or refused for good (a picture refused for the total is asked
  // again: the others may have gone).
  mutable bool FDecoded = false;
  mutable String FRefusal;
};
