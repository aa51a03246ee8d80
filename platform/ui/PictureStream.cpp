// Graphics and pictures read from and written to streams.
#include "platform/rtl/Streams.h"
#include "platform/ui/Graphics.h"

// Decoding is left to the class's own LoadFromBytes. If that raises, the stream isn't moved back
// here, unlike in TPicture's version.
void TGraphic::LoadFromStream(TStream* Stream) {
  if (!Stream) throw EInvalidGraphicOperation(QStringLiteral("No stream to read the image from"));
  LoadFromBytes(Stream->ReadAll());
}

void TGraphic::SaveToStream(TStream* Stream) const {
  if (!Stream) throw EInvalidGraphicOperation(QStringLiteral("No stream to write the image to"));
  Stream->WriteBuffer(SaveToBytes());
}

void TPicture::LoadFromStream(TStream* Stream) {
  if (!Stream) throw EInvalidGraphicOperation(QStringLiteral("No stream to read the picture from"));
  // Must be taken before ReadAll moves the position, as the handler below returns to it.
  const Int64 start = Stream->Position();
  const QByteArray data = Stream->ReadAll();
  try {
    LoadFromBytes(data);
  } catch (...) {
    // Whatever LoadFromBytes raised, the caller gets the same exception with the stream back at
    // its starting position.
    Stream->SetPosition(start);
    throw;
  }
}

void TPicture::SaveToStream(TStream* Stream) const {
  if (!Stream) throw EInvalidGraphicOperation(QStringLiteral("No stream to write the picture to"));
  Stream->WriteBuffer(SaveToBytes());
}
