/*
 * Chooses a picture class from the first bytes of a blob and loads the blob into a new object of
 * that class. One shared list, built on the first query, pairs each provider class with an
 * instance of it; a lookup walks the list from the front and takes the first class named.
 * GetGraphicForField joins the steps: read the field, skip the header, look up the class, decode.
 */
#include "controls/GraphicProviders.h"

#include "platform/data/BlobFields.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Picture.h"
#include "platform/ui/RasterImages.h"

#include <QtEndian>

#include <vector>

namespace {

bool StartsWith(QByteArrayView Data, QByteArrayView Signature) { return Data.startsWith(Signature); }

// The providers, newest first, each with the object that answers for its
// class.
struct TProviderEntry {
  TGraphicProviderClassEh Class;
  std::unique_ptr<TGraphicProviderEh> Provider;
};

struct TProviderList {
  bool Made = false;
  std::vector<TProviderEntry> Entries;
};

// A function-local static is constructed on the first call, so a provider may be registered even
// from another unit's static initialiser.
TProviderList& Providers() {
  static TProviderList list;
  return list;
}

// A class already listed keeps its place; registering it again does not move it to the front.
void Insert(TProviderList& List, TGraphicProviderClassEh Class) {
  for (const TProviderEntry& e : List.Entries)
    if (e.Class == Class) return;
  std::unique_ptr<TGraphicProviderEh> p(Class->CreateAs<TGraphicProviderEh>());
  List.Entries.insert(List.Entries.begin(), TProviderEntry{Class, std::move(p)});
}

TProviderList& MadeProviders() {
  TProviderList& list = Providers();
  if (!list.Made) InitGraphicProviders();
  return list;
}

}  // namespace

TGraphicClass TBMPGraphicProviderEh::GetImageClassForStream(QByteArrayView Data) const {
  return StartsWith(Data, "BM") ? TBitmap::StaticClass() : nullptr;
}

TGraphicClass TPNGGraphicProviderEh::GetImageClassForStream(QByteArrayView Data) const {
  return StartsWith(Data, QByteArrayView("\x89PNG\r\n\x1a\n", 8)) ? TPngImage::StaticClass() : nullptr;
}

TGraphicClass TJPEGGraphicProviderEh::GetImageClassForStream(QByteArrayView Data) const {
  return StartsWith(Data, QByteArrayView("\xFF\xD8\xFF", 3)) ? TJPEGImage::StaticClass() : nullptr;
}

TGraphicClass TGIFGraphicProviderEh::GetImageClassForStream(QByteArrayView Data) const {
  return StartsWith(Data, "GIF87a") || StartsWith(Data, "GIF89a") ? TGIFImage::StaticClass() : nullptr;
}

TGraphicClass TICOGraphicProviderEh::GetImageClassForStream(QByteArrayView Data) const {
  // Reserved 0, type 1 (icon), a count of at least one image.
  if (!StartsWith(Data, QByteArrayView("\0\0\1\0", 4)) || Data.size() < 6) return nullptr;
  // The count is the little-endian word at offset 4, so the bytes 02 00 mean two images.
  return qFromLittleEndian<quint16>(Data.data() + 4) > 0 ? TIcon::StaticClass() : nullptr;
}

void InitGraphicProviders() {
  TProviderList& list = Providers();
  list.Made = true;
  // The bitmap first, so that the others are asked before it.
  for (TGraphicProviderClassEh c :
       {TBMPGraphicProviderEh::StaticClass(), TICOGraphicProviderEh::StaticClass(),
        TGIFGraphicProviderEh::StaticClass(), TJPEGGraphicProviderEh::StaticClass(),
        TPNGGraphicProviderEh::StaticClass()})
    Insert(list, c);
}

void ReleaseGraphicProviders() {
  TProviderList& list = Providers();
  list.Entries.clear();
  // Stays true, so that the next query finds an empty list instead of rebuilding it; an explicit
  // InitGraphicProviders brings the providers back.
  list.Made = true;
}

void RegisterGraphicProviderEh(TGraphicProviderClassEh GraphicProviderClass) {
  if (!GraphicProviderClass || !GraphicProviderClass->InheritsFrom(TGraphicProviderEh::StaticClass())) return;
  // MadeProviders builds the standard list first, so the new class lands in front of it and can
  // take over a format the library also recognises.
  Insert(MadeProviders(), GraphicProviderClass);
}

int GetGraphicProvidersCount() { return int(MadeProviders().Entries.size()); }

TGraphicProviderClassEh GetGraphicProvider(int Index) {
  const auto& e = MadeProviders().Entries;
  if (Index < 0 || Index >= int(e.size())) ListIndexError(Index);
  return e[size_t(Index)].Class;
}

TGraphicClass GetImageClassForStreamEh(QByteArrayView Data) {
  for (const TProviderEntry& e : MadeProviders().Entries)
    if (TGraphicClass c = e.Provider->GetImageClassForStream(Data)) return c;
  return nullptr;
}

// The result is a view into Blob, which must outlive it. A marked blob of 108 bytes whose header
// gives length 100 yields the last 100 bytes; had the header said 90, all 108 would be returned.
QByteArrayView GraphicDataOfBlob(const QByteArray& Blob, bool HasHeader) {
  QByteArrayView data(Blob);
  if (!HasHeader || data.size() < 8) return data;
  const char* p = data.data();
  if (qFromLittleEndian<quint16>(p) == 1 && qFromLittleEndian<quint16>(p + 2) == 0x0100 &&
      qint64(qFromLittleEndian<quint32>(p + 4)) == qint64(data.size()) - 8)
    return data.sliced(8);
  return data;
}

std::unique_ptr<TGraphic> GetGraphicForField(TField* Field) {
  auto* blob = dynamic_cast<TBlobField*>(Field);
  if (!blob || !blob->IsBlob()) return nullptr;
  TGraphicClass cls = TBitmap::StaticClass();
  // Declared outside the block below because data points into these bytes until the picture is
  // loaded.
  QByteArray bytes;
  QByteArrayView data;
  // Without providers the field is not even read: data stays empty and a blank bitmap is returned.
  if (GetGraphicProvidersCount() > 0) {
    bytes = blob->AsBytes();
    data = GraphicDataOfBlob(bytes, blob->GraphicHeader());
    if (TGraphicClass c = GetImageClassForStreamEh(data)) cls = c;
  }
  std::unique_ptr<TGraphic> graphic(cls->CreateAs<TGraphic>());
  if (data.isEmpty()) return graphic;
  try {
    // The bytes are copied only when a header is skipped.
    graphic->LoadFromBytes(data.size() == bytes.size() ? bytes : data.toByteArray());
  } catch (const EInvalidGraphic&) {
    // Bytes no picture class decodes: the picture stays empty.
  }
  return graphic;
}

void AssignPictureFromImageField(TField* Field, TPicture* Picture) {
  if (!Picture) return;
  std::unique_ptr<TGraphic> g = GetGraphicForField(Field);
  // The local pointer keeps ownership and frees its graphic on return.
  Picture->SetGraphic(g.get());
}

RTL_CLASS_IMPL(TGraphicProviderEh)
RTL_CLASS_IMPL(TBMPGraphicProviderEh)
RTL_CLASS_IMPL(TPNGGraphicProviderEh)
RTL_CLASS_IMPL(TJPEGGraphicProviderEh)
RTL_CLASS_IMPL(TGIFGraphicProviderEh)
RTL_CLASS_IMPL(TICOGraphicProviderEh)
