#pragma once
// The encoded file of the image being drawn, named for a paint engine that
// can embed it as it is (the PDF writer of platform/print takes a JPEG file
// whole instead of the decoded pixels): Qt's interface hands an engine the
// decoded image only, so code that draws an image decoded from a file names
// the file for the duration of the call, with the image's cache key to tell
// it from any other image drawn meanwhile.
//
//   {
//     TfrxDrawnImage drawn(jpegBytes, image.cacheKey());
//     painter.drawImage(target, image);
//   }

#include <QtGlobal>

class QByteArray;

struct TfrxDrawnImageData {
  const QByteArray* Data;  // the file's bytes
  qint64 CacheKey;         // of the decoded image drawn
};

// The file of the image drawn now, or null.
extern const TfrxDrawnImageData* frxDrawnImageData;

// Names an image's file for its scope.
class TfrxDrawnImage {
 public:
  TfrxDrawnImage(const QByteArray& Data, qint64 CacheKey) : FData{&Data, CacheKey}, FPrevious(frxDrawnImageData) {
    frxDrawnImageData = &FData;
  }
  ~TfrxDrawnImage() { frxDrawnImageData = FPrevious; }
  TfrxDrawnImage(const TfrxDrawnImage&) = delete;
  TfrxDrawnImage& operator=(const TfrxDrawnImage&) = delete;

 private:
  TfrxDrawnImageData FData;
  const TfrxDrawnImageData* FPrevious;
};
