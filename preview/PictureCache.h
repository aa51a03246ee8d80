#pragma once
// TfrxPictureCache: the pictures of prepared picture objects, each stored
// once as the bytes its graphic was loaded from, back to back in a few large
// segments (memory streams, or temporary files with UseFileCache). A
// prepared picture object refers to its picture by a 1-based ImageIndex.
//
//   cache.AddPicture(picture);     // picture->ImageIndex() == cache.Count()
//   cache.GetPicture(copy);        // copy's picture from its ImageIndex
//   cache.SaveToXML(item);         // <item stream="89504E47..."/> per picture
//
// A picture's length is not stored: it runs to the next item's offset in the
// same segment, else to the end of its segment.

#include "platform/rtl/Classes.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/Streams.h"

#include <memory>
#include <vector>

class TfrxPictureView;
class TfrxXMLItem;

struct TfrxCacheItem {
  int Segment = 0;
  int Offset = 0;
};

class TfrxCacheList {
 public:
  TfrxCacheItem* Add();
  void Clear() { FItems.clear(); }
  int Count() const { return int(FItems.size()); }
  TfrxCacheItem* Get(int Index) const { return FItems.at(size_t(Index)).get(); }

 private:
  std::vector<std::unique_ptr<TfrxCacheItem>> FItems;
};

// Segments whose end can be moved in for the picture reader: while FSz is
// not 0 the stream reports FSz as its size (and as the end for seeks from
// the end), so a reader that reads "to the end" stops where the picture does.
class TfrxMemoryStream : public TMemoryStream {
  RTL_CLASS(TfrxMemoryStream, TMemoryStream)
 public:
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  Int64 Size() override { return FSz ? Int64(FSz) : TMemoryStream::Size(); }
  Cardinal Sz() const { return FSz; }
  void SetSz(Cardinal Value) { FSz = Value; }

 private:
  Cardinal FSz = 0;
};

class TfrxFileStream : public TFileStream {
  RTL_CLASS(TfrxFileStream, TFileStream)
 public:
  using TFileStream::TFileStream;
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  Int64 Size() override { return FSz ? Int64(FSz) : TFileStream::Size(); }
  Cardinal Sz() const { return FSz; }
  void SetSz(Cardinal Value) { FSz = Value; }

 private:
  Cardinal FSz = 0;
};

class TfrxPictureCache {
 public:
  // A segment takes no new picture once it holds this many bytes.
  static constexpr Int64 SegmentLimit = 0x6AAAAAAA;

  TfrxPictureCache();
  ~TfrxPictureCache();
  TfrxPictureCache(const TfrxPictureCache&) = delete;
  TfrxPictureCache& operator=(const TfrxPictureCache&) = delete;

  // Frees the segments (deleting their files) and the items.
  void Clear();
  // Stores the picture's bytes and sets its ImageIndex (0 for no picture).
  void AddPicture(TfrxPictureView* Picture);
  // Loads the picture of its ImageIndex; an index outside the cache empties it.
  void GetPicture(TfrxPictureView* Picture);
  // One "item" with the attribute "stream" (upper-case hexadecimal) per picture.
  void SaveToXML(TfrxXMLItem* Item);
  // Clear, then one picture per "item"; a stream that is not hexadecimal
  // raises EConvertError.
  void LoadFromXML(TfrxXMLItem* Item);
  void AddSegment();

  int Count() const { return FItems.Count(); }
  // The bytes of picture Index (0-based).
  QByteArray PictureBytes(int Index);
  int SegmentCount() const { return int(FCacheStreamList.size()); }
  const TfrxCacheItem* Item(int Index) const { return FItems.Get(Index); }
  bool UseFileCache() const { return FUseFileCache; }
  // Taken only while the cache has no segment.
  void SetUseFileCache(bool Value);
  const String& TempDir() const { return FTempDir; }
  void SetTempDir(const String& Value);
  // Names of the segment files (file mode).
  const TStringList* TempFiles() const { return FTempFile.get(); }

 private:
  // A new item at the end of the last segment (a new segment when needed);
  // the segment's position is at its offset.
  TfrxCacheItem* NewItem();
  Int64 ItemLength(int Index);
  void SetSegmentEnd(int Segment, Cardinal Value);

  TfrxCacheList FItems;
  std::vector<std::unique_ptr<TStream>> FCacheStreamList;
  TOwnedPtr<TStringList> FTempFile;
  String FTempDir;
  bool FUseFileCache = false;
};
