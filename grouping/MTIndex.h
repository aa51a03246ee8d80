#pragma once
// Key indexes of a records list (RecordsList.h): each index keeps one item
// per record, the key (the value of one field, or the array of values of
// several fields) and the record's position, in ascending key order. It finds
// keys by binary search, lists the records with a key, can refuse duplicate
// keys, and follows every change of the list through its notifications.
//
//   TMTIndexEh* idx = list->Indexes()->Add();
//   idx->SetFields("Id");
//   idx->SetUnical(true);
//   idx->SetActive(true);
//   int pos;
//   if (idx->FindRecordIndexByKey(42, pos)) ... list->Rec(pos) ...
//
// Keys are compared with DBVarCompareValue: Null orders before every value,
// arrays element by element. Items with equal keys are kept in the order of
// their records' positions, so that the index always changes the item of the
// record itself. The items live in blocks (TMTIndexItemListEh), so that an
// insertion anywhere costs a block's length, not the whole index's.

#include "grouping/RecordsList.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Variant.h"

#include <memory>
#include <vector>

// One item of an index: the key and the position of its record.
class TIndexItemEh : public TObject {
  RTL_CLASS(TIndexItemEh, TObject)
 public:
  TIndexItemEh() = default;
  TIndexItemEh(const Variant& AValue, int ARecIndex) : Value(AValue), RecIndex(ARecIndex) {}
  Variant Value;
  int RecIndex = -1;
};

// -1, 0 or 1 as DBVarCompareValue orders two keys; false when they cannot
// be compared.
bool MTTryCompareKeys(const Variant& A, const Variant& B, int& Result);

// The items of an index in order, kept in blocks of at most a few hundred:
// access by position, insertion and removal take a binary search over the
// blocks and a move within one block. Beside each item a block keeps a
// whole-number or float key as a plain number, so that a search over such
// keys reads a few contiguous arrays instead of visiting items all over the
// heap (other keys are read from the items). A key changes through SetKey
// (TMTIndexEh::SetKeyValue), never by writing an item's Value directly. The
// list owns its items.
class TMTIndexItemListEh {
 public:
  // An item and its key as a plain number when it is one.
  struct TEntry {
    TIndexItemEh* Item = nullptr;
    union {
      Int64 Whole;
      double Real;
    };
    // The key's kind (VarType), varEmpty when the item holds the only copy.
    TVarType Kind = varEmpty;

    TEntry() : Whole(0) {}
    explicit TEntry(TIndexItemEh* AItem);
    // As MTTryCompareKeys(this entry's key, Key).
    bool Compare(const Variant& Key, int& Result) const;
  };

  TMTIndexItemListEh() = default;
  TMTIndexItemListEh(const TMTIndexItemListEh&) = delete;
  TMTIndexItemListEh& operator=(const TMTIndexItemListEh&) = delete;
  ~TMTIndexItemListEh() { Clear(); }

  int Count() const { return FCount; }
  // Raises "List index out of bounds (%d)" for a bad index.
  TIndexItemEh* Items(int Index) const;
  const Variant& Key(int Index) const { return Items(Index)->Value; }
  // Gives the item at Index a new key.
  void SetKey(int Index, const Variant& Value);
  // Inserts Item at Index (0 .. Count), taking it over.
  void Insert(int Index, TIndexItemEh* Item);
  // Takes the item at Index out; the caller owns it.
  TIndexItemEh* Extract(int Index);
  void Delete(int Index) { delete Extract(Index); }
  void Clear();
  // Replaces the items by Sorted (in order), taking them over.
  void Assign(std::vector<TIndexItemEh*>&& Sorted);
  // The first position whose entry is not "below" the target: Below(entry)
  // tells whether it orders before it (Count when every entry does).
  template <typename F>
  int LowerBound(F&& Below) const {
    const TEntry* entry = nullptr;
    return LowerBound(Below, entry);
  }
  // The same, giving the entry at that position (nullptr at the end).
  template <typename F>
  int LowerBound(F&& Below, const TEntry*& Entry) const;
  // Calls Fn(item) for every item in order.
  template <typename F>
  void ForEach(F&& Fn) const {
    for (const TBlock* block : FBlocks)
      for (const TEntry& entry : *block) Fn(entry.Item);
  }
  // Goes up with every insertion and removal.
  Int64 ChangeCount() const { return FChangeCount; }

 private:
  using TBlock = std::vector<TEntry>;
  static constexpr int kMaxBlock = 256;
  // Index of the block holding position Index and the offset in it.
  void Locate(int Index, int& Block, int& Offset) const;
  int BlockStart(int Block) const;
  void TreeAdd(int Block, int Delta);
  void RebuildTree();

  // The blocks, owned (pointers, so that a new block moves few bytes).
  std::vector<TBlock*> FBlocks;
  // The length and the last entry of each block, contiguous, for the
  // positions and the search over the blocks.
  std::vector<int> FSizes;
  std::vector<TEntry> FLastEntries;
  // Sums of block lengths (a Fenwick tree over the blocks, 1-based).
  std::vector<int> FTree;
  int FCount = 0;
  Int64 FChangeCount = 0;
};

class TMTIndexEh : public TCollectionItem {
  RTL_CLASS(TMTIndexEh, TCollectionItem)
 public:
  // An inactive item of the records list's index collection, no fields.
  explicit TMTIndexEh(TCollection* Collection);
  // An index outside any collection, working on ARecordsList.
  static std::unique_ptr<TMTIndexEh> CreateApart(TRecordsListEh* ARecordsList);
  ~TMTIndexEh() override;

  // FRecordsList when set, else the list that owns the collection.
  TRecordsListEh* RecordsList() const;

  // Kept up to date while active: True rebuilds the items, False clears them.
  bool Active() const { return FActive; }
  void SetActive(bool Value);
  // Key field names, separated by ";". Changing Fields, Primary or Unical
  // rebuilds the items (also for an inactive index).
  const String& Fields() const { return FFields; }
  void SetFields(const String& Value);
  bool Primary() const { return FPrimary; }
  void SetPrimary(bool Value);
  bool Unical() const { return FUnical; }
  void SetUnical(bool Value);

  int Count() const { return FRecList.Count(); }
  TIndexItemEh* Item(int Index) const { return FRecList.Items(Index); }
  Variant KeyValue(int Index) const { return FRecList.Key(Index); }
  void SetKeyValue(int Index, const Variant& Value) { FRecList.SetKey(Index, Value); }

  void ClearIndex() { FRecList.Clear(); }
  void RebuildIndex();
  // Binary search: True and the position of an equal key, or False and the
  // position where the key would go. Keys that cannot be compared raise
  // "TMTIndexEh.FindKeyValueIndex: values is not comparable.".
  bool FindKeyValueIndex(const Variant& Value, int& Index) const;
  // As FindKeyValueIndex, giving the record's position when found.
  bool FindRecordIndexByKey(const Variant& Value, int& Index) const;
  // Appends the items (records) with a key equal to Value: those before the
  // position found, walking back, then those from it on.
  void FillMatchedKeyList(const Variant& Value, std::vector<TIndexItemEh*>& List) const;
  void FillMatchedRecsList(const Variant& Value, std::vector<TMemoryRecordEh*>& List) const;

  // Inserts IndexItem at Index (appends when Index equals the count).
  virtual void InsertIndexItemForValue(int Index, TIndexItemEh* IndexItem);
  // Renumbers the items for a record moved from OldIndex to NewIndex.
  virtual void RecordMoved(TMemoryRecordEh* Item, int OldIndex, int NewIndex);
  // Follows a notification of the records list.
  void RLDataEvent(TMemoryRecordEh* MemRec, int Index, TRecordsListNotification Action);
  // Rebuilds after the structure changed; an index whose fields are gone
  // becomes inactive.
  void StructChanged();

 private:
  struct TApart {};
  TMTIndexEh(TApart, TRecordsListEh* ARecordsList);
  bool IsUnique() const { return FPrimary || FUnical; }
  bool Keeping() const { return FActive && !FFields.isEmpty(); }
  // The key of a record's values of the given version.
  Variant KeyOf(const TMemoryRecordEh* Rec, TDataValueVersionEh Version) const;
  const std::vector<int>& KeyPositions() const;
  // Position of the item of record RecIndex with key Key, or -1.
  int FindOwnItem(const Variant& Key, int RecIndex) const;
  // Position of the item whose record is RecIndex, whatever its key, or -1.
  int ScanForRecord(int RecIndex) const;
  // The position where the item (Key, RecIndex) belongs.
  int InsertPosition(const Variant& Key, int RecIndex) const;
  void ShiftRecIndexes(int From, int Delta);
  [[noreturn]] void RaiseUniqueViolation(const Variant& Key) const;

  bool FActive = false;
  String FFields;
  Variant FOldValue;
  bool FPrimary = false;
  TMTIndexItemListEh FRecList;
  TRecordsListEh* FRecordsList = nullptr;
  // The records list of the collection FListOf (RecordsList).
  mutable TCollection* FListOf = nullptr;
  mutable TRecordsListEh* FListOfCollection = nullptr;
  bool FUnical = false;
  // The key fields' positions, as of a version of the structure.
  mutable std::vector<int> FKeyPositions;
  mutable Int64 FKeyVersion = -1;
  mutable const TMTDataStructEh* FKeyStruct = nullptr;
  // The position the uniqueness check found for a new record's key, kept for
  // the insertion that follows while neither the key nor the index changes.
  Variant FAddingKey;
  int FAddingPosition = -1;
  Int64 FAddingChangeCount = -1;
};

class TMTIndexesEh : public TCollection {
  RTL_CLASS(TMTIndexesEh, TCollection)
 public:
  explicit TMTIndexesEh(TRecordsListEh* ARecList);

  TRecordsListEh* RecordsList() const { return FRecList; }
  TMTIndexEh* Add() { return static_cast<TMTIndexEh*>(TCollection::Add()); }
  TMTIndexEh* Items(int Index) const { return static_cast<TMTIndexEh*>(TCollection::Items(Index)); }
  void SetItems(int Index, TMTIndexEh* Value) { TCollection::SetItems(Index, Value); }

  // Passes a notification of the records list to every index in order.
  void RLDataEvent(TMemoryRecordEh* MemRec, int Index, TRecordsListNotification Action);
  virtual void RecordMoved(TMemoryRecordEh* Item, int OldIndex, int NewIndex);
  // The first index whose Fields equal Fields (ASCII letters in any case).
  TMTIndexEh* GetIndexForFields(const String& Fields) const;
  // Every index follows a change of the structure.
  void StructChanged();

 private:
  TRecordsListEh* FRecList;
};

// As MTTryCompareKeys; keys that cannot be compared raise
// "TMTIndexEh.FindKeyValueIndex: values is not comparable.".
int MTCompareKeys(const Variant& A, const Variant& B);

template <typename F>
int TMTIndexItemListEh::LowerBound(F&& Below, const TEntry*& Entry) const {
  // The first block whose last entry is not below the target.
  int lo = 0, hi = int(FBlocks.size());
  while (lo < hi) {
    const int mid = int(unsigned(lo + hi) / 2);
    if (Below(FLastEntries[size_t(mid)]))
      lo = mid + 1;
    else
      hi = mid;
  }
  Entry = nullptr;
  if (lo == int(FBlocks.size())) return FCount;
  const TBlock& block = *FBlocks[size_t(lo)];
  int first = 0, last = int(block.size());
  while (first < last) {
    const int mid = int(unsigned(first + last) / 2);
    if (Below(block[size_t(mid)]))
      first = mid + 1;
    else
      last = mid;
  }
  // The last entry of a block is never below the target, so `first` is in it.
  Entry = &block[size_t(first)];
  return BlockStart(lo) + first;
}
