#pragma once
// Pictures kept in blob fields. The graphic providers decide from the first
// bytes of a blob which picture class can load it; GetGraphicForField turns a
// blob field into a picture of that class, skipping the 8-byte header that
// some databases put before a picture:
//
//   std::unique_ptr<TGraphic> g = GetGraphicForField(dataset->FieldByName("photo"));
//   AssignPictureFromImageField(field, image->Picture());
//
// Providers for PNG, JPEG, GIF, BMP and icons are registered on first use; a
// program adds its own with RegisterGraphicProviderEh (newest asked first).
// Bytes that no provider recognises are read as a bitmap; bytes that no
// picture class decodes leave an empty picture of the chosen class.

#include "platform/ui/Graphic.h"

#include <QByteArrayView>
#include <memory>

class TField;
class TPicture;

// Names the picture class for a blob's first bytes (nullptr: not its format).
class TGraphicProviderEh : public TPersistent {
  RTL_CLASS(TGraphicProviderEh, TPersistent)
 public:
  TGraphicProviderEh() = default;
  // Data: the blob's bytes after any header (possibly empty).
  virtual TGraphicClass GetImageClassForStream(QByteArrayView Data) const { return nullptr; }
};

using TGraphicProviderClassEh = TClass;

// "BM": the bitmap.
class TBMPGraphicProviderEh : public TGraphicProviderEh {
  RTL_CLASS(TBMPGraphicProviderEh, TGraphicProviderEh)
 public:
  TBMPGraphicProviderEh() = default;
  TGraphicClass GetImageClassForStream(QByteArrayView Data) const override;
};

// The PNG signature (89 "PNG" 0D 0A 1A 0A).
class TPNGGraphicProviderEh : public TGraphicProviderEh {
  RTL_CLASS(TPNGGraphicProviderEh, TGraphicProviderEh)
 public:
  TPNGGraphicProviderEh() = default;
  TGraphicClass GetImageClassForStream(QByteArrayView Data) const override;
};

// The JPEG start of image (FF D8 FF).
class TJPEGGraphicProviderEh : public TGraphicProviderEh {
  RTL_CLASS(TJPEGGraphicProviderEh, TGraphicProviderEh)
 public:
  TJPEGGraphicProviderEh() = default;
  TGraphicClass GetImageClassForStream(QByteArrayView Data) const override;
};

// "GIF87a" or "GIF89a".
class TGIFGraphicProviderEh : public TGraphicProviderEh {
  RTL_CLASS(TGIFGraphicProviderEh, TGraphicProviderEh)
 public:
  TGIFGraphicProviderEh() = default;
  TGraphicClass GetImageClassForStream(QByteArrayView Data) const override;
};

// An icon directory (0, 1, then at least one image).
class TICOGraphicProviderEh : public TGraphicProviderEh {
  RTL_CLASS(TICOGraphicProviderEh, TGraphicProviderEh)
 public:
  TICOGraphicProviderEh() = default;
  TGraphicClass GetImageClassForStream(QByteArrayView Data) const override;
};

// Makes the provider list with the library's providers (done on first use
// as well); ReleaseGraphicProviders empties it (no provider: every blob is
// an empty bitmap).
void InitGraphicProviders();
void ReleaseGraphicProviders();
// Puts the class at the front of the list unless it is there already.
void RegisterGraphicProviderEh(TGraphicProviderClassEh GraphicProviderClass);
int GetGraphicProvidersCount();
// The providers in the order they are asked (newest first).
TGraphicProviderClassEh GetGraphicProvider(int Index);
// The first class a provider names for the data, or nullptr.
TGraphicClass GetImageClassForStreamEh(QByteArrayView Data);

// The picture data of a blob: after the 8-byte header (the words 1 and
// 0x0100, then the length of the rest) when the field is marked as having
// one and the header is whole; otherwise the bytes as they are.
QByteArrayView GraphicDataOfBlob(const QByteArray& Blob, bool HasHeader);
// A new picture for a blob field's content (nullptr for no field or a field
// that is no blob). An invalid picture leaves it empty; other errors pass.
std::unique_ptr<TGraphic> GetGraphicForField(TField* Field);
// The picture becomes a copy of GetGraphicForField (cleared for nullptr).
void AssignPictureFromImageField(TField* Field, TPicture* Picture);
