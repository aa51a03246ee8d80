#pragma once
// The position a data grid keeps over a walk through its dataset (export,
// search, clearing a selection, width optimisation): the saved record, as a
// bookmark (SaveBookmark) or as its key field values (SaveVertPos), and the
// distance of the current record from it (from the middle buffered record
// over a dataset; from the top row while the grid scrolls over the records
// of an in-memory table). One position per grid; a second save replaces the
// first. The grid owns it (TCustomDBGridEh::KeptPosition).
#include "platform/data/DBTypes.h"
#include "platform/rtl/Variant.h"

class TDBGridKeptPositionEh {
 public:
  const TBookmark& LockedBookmark() const { return FLockedBookmark; }
  int LookedOffset() const { return FLookedOffset; }
  const Variant& LookedKeyValue() const { return FLookedKeyValue; }
  void SetBookmark(const TBookmark& Bookmark, int Offset) {
    FLockedBookmark = Bookmark;
    FLookedOffset = Offset;
  }
  void SetKeyValue(const Variant& KeyValue, int Offset) {
    FLookedKeyValue = KeyValue;
    FLookedOffset = Offset;
  }
  void Clear() {
    FLockedBookmark.clear();
    FLookedOffset = 0;
  }

 private:
  TBookmark FLockedBookmark;
  int FLookedOffset = 0;
  Variant FLookedKeyValue;
};
