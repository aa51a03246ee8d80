/*
 * Stores picture bytes one after another in segments and hands them out again by index. Adding a
 * picture appends to the last segment, while reading works out the length from the neighbouring
 * offsets and moves the segment's end in for the duration of the load. Items are only appended or
 * cleared together, which keeps offsets ascending and saved indexes valid.
 */
#include "preview/PictureCache.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "report/LineView.h"
#include "report/Utils.h"
#include "report/XMLDocument.h"

#include <QDir>
#include <QTemporaryFile>

TfrxCacheItem* TfrxCacheList::Add() {
  FItems.push_back(std::make_unique<TfrxCacheItem>());
  return FItems.back().get();
}

Int64 TfrxMemoryStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  // Only a seek to the very end is redirected; it returns the moved-in end without changing the
  // stream's position.
  if (FSz && Offset == 0 && Origin == soEnd) return FSz;
  return TMemoryStream::Seek(Offset, Origin);
}

Int64 TfrxFileStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  if (FSz && Offset == 0 && Origin == soEnd) return FSz;
  return TFileStream::Seek(Offset, Origin);
}

TfrxPictureCache::TfrxPictureCache() : FTempFile(std::make_unique<TStringList>()) {}

TfrxPictureCache::~TfrxPictureCache() { Clear(); }

void TfrxPictureCache::Clear() {
  // The streams go first so that their files are closed before they are removed.
  FCacheStreamList.clear();
  for (int i = 0; i < FTempFile->Count(); ++i) QFile::remove(FTempFile->Strings(i));
  FTempFile->Clear();
  FItems.Clear();
}

void TfrxPictureCache::SetUseFileCache(bool Value) {
  if (FCacheStreamList.empty()) FUseFileCache = Value;
}

void TfrxPictureCache::SetTempDir(const String& Value) {
  if (FCacheStreamList.empty()) FTempDir = Value;
}

void TfrxPictureCache::AddSegment() {
  if (FUseFileCache) {
    const String dir = FTempDir.isEmpty() ? QDir::tempPath() : FTempDir;
    QTemporaryFile file(QDir(dir).filePath(QStringLiteral("frPicXXXXXX")));
    // The temporary file only reserves a unique name: it must outlive this object, is reopened as
    // a segment stream, and is deleted by Clear through the name kept in FTempFile.
    file.setAutoRemove(false);
    if (!file.open()) RaiseMsg<EFCreateError>("Cannot create file \"%1\". %2", file.fileTemplate(), file.errorString());
    const String name = file.fileName();
    file.close();
    FTempFile->Add(name);
    FCacheStreamList.push_back(std::make_unique<TfrxFileStream>(name, fmOpenReadWrite));
  } else {
    FCacheStreamList.push_back(std::make_unique<TfrxMemoryStream>());
  }
}

TfrxCacheItem* TfrxPictureCache::NewItem() {
  // The limit is tested before writing, so a segment may pass it by the length of its last
  // picture.
  if (FCacheStreamList.empty() || FCacheStreamList.back()->Size() >= SegmentLimit) AddSegment();
  TfrxCacheItem* item = FItems.Add();
  TStream* segment = FCacheStreamList.back().get();
  item->Segment = int(FCacheStreamList.size()) - 1;
  item->Offset = int(segment->Size());
  segment->SetPosition(item->Offset);
  return item;
}

void TfrxPictureCache::AddPicture(TfrxPictureView* Picture) {
  if (Picture->Picture()->Empty()) {
    Picture->SetImageIndex(0);
    return;
  }
  // Taken before NewItem raises the count, so the index is the 1-based number of the item about to
  // be added.
  Picture->SetImageIndex(FItems.Count() + 1);
  TfrxCacheItem* item = NewItem();
  FCacheStreamList[size_t(item->Segment)]->WriteBuffer(Picture->Picture()->Data());
}

// With offsets 0 and 500 in a segment of 800 bytes, the lengths are 500 and 300.
Int64 TfrxPictureCache::ItemLength(int Index) {
  const TfrxCacheItem* item = FItems.Get(Index);
  if (Index + 1 < FItems.Count() && FItems.Get(Index + 1)->Segment == item->Segment)
    return Int64(FItems.Get(Index + 1)->Offset) - item->Offset;
  return FCacheStreamList[size_t(item->Segment)]->Size() - item->Offset;
}

void TfrxPictureCache::SetSegmentEnd(int Segment, Cardinal Value) {
  TStream* s = FCacheStreamList[size_t(Segment)].get();
  if (auto* m = dynamic_cast<TfrxMemoryStream*>(s))
    m->SetSz(Value);
  else if (auto* f = dynamic_cast<TfrxFileStream*>(s))
    f->SetSz(Value);
}

QByteArray TfrxPictureCache::PictureBytes(int Index) {
  const TfrxCacheItem* item = FItems.Get(Index);
  const Int64 length = ItemLength(Index);
  TStream* segment = FCacheStreamList[size_t(item->Segment)].get();
  segment->SetPosition(item->Offset);
  return segment->ReadBytes(length);
}

void TfrxPictureCache::GetPicture(TfrxPictureView* Picture) {
  const int index = Picture->ImageIndex();
  if (index <= 0 || index > FItems.Count()) {
    Picture->Picture()->Clear();
    return;
  }
  const TfrxCacheItem* item = FItems.Get(index - 1);
  const Int64 length = ItemLength(index - 1);
  TStream* segment = FCacheStreamList[size_t(item->Segment)].get();
  segment->SetPosition(item->Offset);
  SetSegmentEnd(item->Segment, Cardinal(item->Offset + length));
  // The end is put back even when loading raises; left in place, NewItem would take it for the
  // segment's size and write over later pictures.
  auto restore = ScopeExit([&] { SetSegmentEnd(item->Segment, 0); });
  Picture->LoadPictureFromStream(segment, false);
}

void TfrxPictureCache::SaveToXML(TfrxXMLItem* Item) {
  Item->Clear();
  for (int i = 0; i < FItems.Count(); ++i) {
    TMemoryStream bytes(PictureBytes(i));
    Item->Add(QStringLiteral("item"))->SetProp(QStringLiteral("stream"), frxStreamToString(&bytes));
  }
}

void TfrxPictureCache::LoadFromXML(TfrxXMLItem* Item) {
  Clear();
  for (int i = 0; i < Item->Count(); ++i) {
    TMemoryStream bytes;
    // Decoded before NewItem, so a stream that raises leaves no item without its bytes. File order
    // is kept, so the picture objects' indexes still match.
    frxStringToStream(Item->Items(i)->GetProp(QStringLiteral("stream")), &bytes);
    TfrxCacheItem* item = NewItem();
    FCacheStreamList[size_t(item->Segment)]->WriteBuffer(bytes.Bytes());
  }
}

RTL_CLASS_IMPL(TfrxMemoryStream)
RTL_CLASS_IMPL(TfrxFileStream)
