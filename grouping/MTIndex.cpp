/*
 * Maintains sorted lists of key values with record positions, to look records up by key and to
 * refuse repeated keys in unique indexes. Notifications from the records list reach the
 * collection, which hands them to its indexes in turn. The before and after notifications work as
 * pairs: the first leaves a key or a position for the second to use. Items are ordered by key,
 * then by record position, and lie in blocks whose lengths a Fenwick tree sums, so that most
 * changes touch one block instead of the whole list.
 */
#include "grouping/MTIndex.h"

#include "grouping/GroupingConsts.h"
#include "platform/data/VariantValues.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/Variant.h"

#include <algorithm>

// ---- key comparison --------------------------------------------------------

namespace {

bool IsRealKind(TVarType Kind) { return Kind == varDouble || Kind == varDate; }

template <typename T>
int Order(T A, T B) {
  // Compares instead of subtracting, since the difference of two distant Int64 keys could
  // overflow.
  return A < B ? -1 : A > B ? 1 : 0;
}

}  // namespace

// Returns false when the keys have no order, either because the comparison raised EVariantError or
// because it found them merely unequal. Result is then left as it was, so callers must test the
// return value first.
bool MTTryCompareKeys(const Variant& A, const Variant& B, int& Result) {
  const TVarType ka = A.Kind(), kb = B.Kind();
  // The common cases of one index: both keys of the field's own type.
  if (VarTypeIsInteger(ka) && VarTypeIsInteger(kb)) {
    Result = Order(A.RawInt(), B.RawInt());
    return true;
  }
  // Both kinds must match here; a date against a double takes the general comparison below.
  if (IsRealKind(ka) && ka == kb) {
    Result = Order(A.RawDouble(), B.RawDouble());
    return true;
  }
  TVariantRelationship r;
  try {
    r = DBVarCompareValue(A, B);
  } catch (const EVariantError&) {
    return false;
  }
  switch (r) {
    case vrEqual: Result = 0; return true;
    case vrLessThan: Result = -1; return true;
    case vrGreaterThan: Result = 1; return true;
    case vrNotEqual: break;
  }
  return false;
}

int MTCompareKeys(const Variant& A, const Variant& B) {
  int result = 0;
  if (!MTTryCompareKeys(A, B, result)) RaiseMsg<EDatabaseError>(SMTValuesNotComparable);
  return result;
}

namespace {

// Orders entries by key, then by record position. Keys that cannot be
// compared count as equal, as when the index is sorted.
bool EntryBefore(const TMTIndexItemListEh::TEntry& Entry, const Variant& Key, int RecIndex) {
  int c = 0;
  if (!Entry.Compare(Key, c)) c = 0;
  // With equal keys the position decides: an entry for key 5 at record 2 is before key 5 at record
  // 4.
  return c < 0 || (c == 0 && Entry.Item->RecIndex < RecIndex);
}

// Must give the same order as EntryBefore. The list is sorted with this function and later
// searched with the other, and a binary search fails when the two disagree.
bool ItemBefore(const TIndexItemEh* A, const TIndexItemEh* B) {
  int c = 0;
  if (!MTTryCompareKeys(A->Value, B->Value, c)) c = 0;
  return c < 0 || (c == 0 && A->RecIndex < B->RecIndex);
}

}  // namespace

// ---- item list -------------------------------------------------------------

TMTIndexItemListEh::TEntry::TEntry(TIndexItemEh* AItem) : Item(AItem), Whole(0) {
  // A numeric key is copied beside the item pointer so that searches can compare it without
  // visiting the item. The copy goes stale when the item's Value changes, so the entry has to be
  // made anew then.
  const TVarType kind = AItem->Value.Kind();
  if (VarTypeIsInteger(kind)) {
    Whole = AItem->Value.RawInt();
    Kind = kind;
  } else if (IsRealKind(kind)) {
    Real = AItem->Value.RawDouble();
    Kind = kind;
  }
}

bool TMTIndexItemListEh::TEntry::Compare(const Variant& Key, int& Result) const {
  const TVarType kb = Key.Kind();
  // A number against Null (a new record's key before its counter value).
  if (kb == varNull && Kind != varEmpty) {
    // The number counts as greater, which places Null below it.
    Result = 1;
    return true;
  }
  if (VarTypeIsInteger(Kind) && VarTypeIsInteger(kb)) {
    Result = Order(Whole, Key.RawInt());
    return true;
  }
  if (IsRealKind(Kind) && Kind == kb) {
    Result = Order(Real, Key.RawDouble());
    return true;
  }
  return MTTryCompareKeys(Item->Value, Key, Result);
}

TIndexItemEh* TMTIndexItemListEh::Items(int Index) const {
  // Locate does no range check: for Index equal to FCount it would name a block after the last
  // one.
  if (Index < 0 || Index >= FCount) ListIndexError(Index);
  int block = 0, offset = 0;
  Locate(Index, block, offset);
  return (*FBlocks[size_t(block)])[size_t(offset)].Item;
}

// Replaces the key in place without moving the item, so the new key must still fit between its
// neighbours.
void TMTIndexItemListEh::SetKey(int Index, const Variant& Value) {
  if (Index < 0 || Index >= FCount) ListIndexError(Index);
  int block = 0, offset = 0;
  Locate(Index, block, offset);
  TBlock& entries = *FBlocks[size_t(block)];
  TIndexItemEh* item = entries[size_t(offset)].Item;
  item->Value = Value;
  entries[size_t(offset)] = TEntry(item);
  // FLastEntries holds copies, so a change to a block's last entry has to be repeated there.
  if (offset + 1 == int(entries.size())) FLastEntries[size_t(block)] = entries[size_t(offset)];
}

void TMTIndexItemListEh::TreeAdd(int Block, int Delta) {
  // i & (~i + 1) is the lowest set bit of i. With five blocks, a change in block 2 starts at node
  // 3, goes on to node 4 and stops at 8, past the end.
  for (size_t i = size_t(Block) + 1; i < FTree.size(); i += i & (~i + 1)) FTree[i] += Delta;
}

void TMTIndexItemListEh::RebuildTree() {
  // From the contiguous block lengths: no visit to the blocks themselves.
  FTree.assign(FSizes.size() + 1, 0);
  for (size_t i = 1; i < FTree.size(); ++i) {
    // Node i is complete when the loop reaches it, because the nodes that feed it have smaller
    // numbers. Block lengths 4, 2, 3 give the nodes 4, 6, 3.
    FTree[i] += FSizes[i - 1];
    const size_t parent = i + (i & (~i + 1));
    if (parent < FTree.size()) FTree[parent] += FTree[i];
  }
}

// Adds up the lengths of the blocks before Block; with lengths 4, 2, 3, block 2 starts at 6.
int TMTIndexItemListEh::BlockStart(int Block) const {
  int sum = 0;
  for (size_t i = size_t(Block); i > 0; i -= i & (~i + 1)) sum += FTree[i];
  return sum;
}

void TMTIndexItemListEh::Locate(int Index, int& Block, int& Offset) const {
  // The last block whose start is at or before Index (Fenwick descent).
  size_t pos = 0;
  // With block lengths 4, 2, 3 and Index 7, step 2 takes node 2 (6 <= 7) and leaves 1; step 1
  // rejects node 3 (3 > 1). The result is block 2, offset 1.
  int remaining = Index;
  size_t step = 1;
  while (step * 2 < FTree.size()) step *= 2;
  for (; step > 0; step /= 2) {
    const size_t next = pos + step;
    if (next < FTree.size() && FTree[next] <= remaining) {
      pos = next;
      remaining -= FTree[next];
    }
  }
  Block = int(pos);
  Offset = remaining;
}

// The list takes over Item, and Clear deletes it. The caller picks an Index that keeps the order;
// it is not checked here.
void TMTIndexItemListEh::Insert(int Index, TIndexItemEh* Item) {
  if (Index < 0 || Index > FCount) ListIndexError(Index);
  // Makes a position remembered by rlnRecAddingEh recognisable as outdated.
  ++FChangeCount;
  const TEntry entry(Item);
  if (FBlocks.empty()) {
    auto first = std::make_unique<TBlock>();
    // Room for one entry over the limit, because a full block takes the new entry before it is
    // split.
    first->reserve(kMaxBlock + 1);
    first->push_back(entry);
    FBlocks.push_back(first.release());
    FSizes.push_back(1);
    FLastEntries.push_back(entry);
    FCount = 1;
    RebuildTree();
    return;
  }
  int block = 0, offset = 0;
  if (Index == FCount) {
    // Locate would point past the last block for this Index, so an append goes to the end of that
    // block directly.
    block = int(FBlocks.size()) - 1;
    offset = FSizes.back();
  } else {
    Locate(Index, block, offset);
  }
  TBlock& entries = *FBlocks[size_t(block)];
  entries.insert(entries.begin() + offset, entry);
  ++FCount;
  const int size = int(entries.size());
  if (size <= kMaxBlock) {
    FSizes[size_t(block)] = size;
    TreeAdd(block, 1);
    if (offset + 1 == size) FLastEntries[size_t(block)] = entry;
    return;
  }
  // A full block splits. Keys that arrive in order (an insertion at a
  // block's very end or start) leave full blocks behind; others split it in
  // halves.
  const int keep = offset + 1 == size ? size - 1 : offset == 0 ? 1 : size / 2;
  // If kMaxBlock were 4, the five entries would split 4 and 1 with the new one last, 1 and 4 with
  // it first, and 2 and 3 otherwise.
  auto upper = std::make_unique<TBlock>();
  upper->reserve(kMaxBlock + 1);
  upper->assign(entries.begin() + keep, entries.end());
  FBlocks.insert(FBlocks.begin() + block + 1, upper.get());
  FSizes.insert(FSizes.begin() + block + 1, int(upper->size()));
  FLastEntries.insert(FLastEntries.begin() + block + 1, upper->back());
  upper.release();
  entries.resize(size_t(keep));
  FSizes[size_t(block)] = keep;
  FLastEntries[size_t(block)] = entries.back();
  // A new block shifts the numbers of those after it, which TreeAdd cannot express, so the tree is
  // made again from FSizes.
  RebuildTree();
}

// Ownership of the item passes to the caller, who frees it or inserts it again.
TIndexItemEh* TMTIndexItemListEh::Extract(int Index) {
  if (Index < 0 || Index >= FCount) ListIndexError(Index);
  ++FChangeCount;
  int block = 0, offset = 0;
  Locate(Index, block, offset);
  TBlock& entries = *FBlocks[size_t(block)];
  TIndexItemEh* item = entries[size_t(offset)].Item;
  entries.erase(entries.begin() + offset);
  --FCount;
  if (entries.empty()) {
    // An empty block cannot stay, since FLastEntries needs a last entry for each block.
    delete FBlocks[size_t(block)];
    FBlocks.erase(FBlocks.begin() + block);
    FSizes.erase(FSizes.begin() + block);
    FLastEntries.erase(FLastEntries.begin() + block);
    RebuildTree();
  } else {
    --FSizes[size_t(block)];
    TreeAdd(block, -1);
    // After the erase, offset equals the new size just when the removed entry was the last one.
    if (offset == int(entries.size())) FLastEntries[size_t(block)] = entries.back();
  }
  return item;
}

void TMTIndexItemListEh::Clear() {
  ++FChangeCount;
  for (TBlock* block : FBlocks) {
    for (TEntry& entry : *block) delete entry.Item;
    delete block;
  }
  FBlocks.clear();
  FSizes.clear();
  FLastEntries.clear();
  FTree.clear();
  FCount = 0;
}

// Takes ownership of the items, which must already be in ItemBefore order. Blocks are filled to
// three quarters so that later insertions find room before a split: with kMaxBlock at 8, 14 items
// would make blocks of 6, 6 and 2.
void TMTIndexItemListEh::Assign(std::vector<TIndexItemEh*>&& Sorted) {
  Clear();
  const size_t fill = kMaxBlock * 3 / 4;
  for (size_t i = 0; i < Sorted.size(); i += fill) {
    const size_t end = std::min(Sorted.size(), i + fill);
    auto entries = std::make_unique<TBlock>();
    entries->reserve(kMaxBlock + 1);
    for (size_t j = i; j < end; ++j) entries->emplace_back(Sorted[j]);
    FSizes.push_back(int(entries->size()));
    FLastEntries.push_back(entries->back());
    FBlocks.push_back(entries.get());
    entries.release();
  }
  FCount = int(Sorted.size());
  Sorted.clear();
  RebuildTree();
}

// ---- index -----------------------------------------------------------------

TMTIndexEh::TMTIndexEh(TCollection* Collection) : TCollectionItem(Collection) {}

// An index made this way belongs to no collection, so TMTIndexesEh passes it no notifications.
TMTIndexEh::TMTIndexEh(TApart, TRecordsListEh* ARecordsList) : TCollectionItem(nullptr), FRecordsList(ARecordsList) {}

std::unique_ptr<TMTIndexEh> TMTIndexEh::CreateApart(TRecordsListEh* ARecordsList) {
  return std::unique_ptr<TMTIndexEh>(new TMTIndexEh(TApart{}, ARecordsList));
}

TMTIndexEh::~TMTIndexEh() { ClearIndex(); }

TRecordsListEh* TMTIndexEh::RecordsList() const {
  if (FRecordsList) return FRecordsList;
  // Asked several times for every record added: the collection's list is
  // looked up again only when the index moved to another collection.
  TCollection* collection = Collection();
  if (collection != FListOf) {
    auto* indexes = dynamic_cast<TMTIndexesEh*>(collection);
    // An index in some other kind of collection, or in none, gets nullptr; KeyPositions and
    // RebuildIndex then treat it as having no records.
    FListOfCollection = indexes ? indexes->RecordsList() : nullptr;
    FListOf = collection;
  }
  return FListOfCollection;
}

void TMTIndexEh::SetActive(bool Value) {
  if (FActive == Value) return;
  FActive = Value;
  if (Value)
    RebuildIndex();
  else
    ClearIndex();
}

void TMTIndexEh::SetFields(const String& Value) {
  if (FFields == Value) return;
  FFields = Value;
  // The structure's version has not changed, so the cached positions must be marked stale by hand;
  // versions count up from 0 and do not match -1.
  FKeyVersion = -1;
  RebuildIndex();
}

void TMTIndexEh::SetPrimary(bool Value) {
  if (FPrimary == Value) return;
  FPrimary = Value;
  RebuildIndex();
}

void TMTIndexEh::SetUnical(bool Value) {
  if (FUnical == Value) return;
  FUnical = Value;
  RebuildIndex();
}

// The reference is to a cache that a later call may refill, so it should not be kept across
// structure changes.
const std::vector<int>& TMTIndexEh::KeyPositions() const {
  const TRecordsListEh* list = RecordsList();
  const TMTDataStructEh* s = list ? list->DataStruct() : nullptr;
  if (!s) {
    FKeyPositions.clear();
    return FKeyPositions;
  }
  // The pointer is compared too, because another structure may have the same version number.
  if (s != FKeyStruct || s->StructVersion() != FKeyVersion) {
    // An unknown field name raises here, before the new version is noted, so the next call looks
    // the names up again.
    FKeyPositions = s->FieldsIndex(FFields);
    FKeyStruct = s;
    FKeyVersion = s->StructVersion();
  }
  return FKeyPositions;
}

Variant TMTIndexEh::KeyOf(const TMemoryRecordEh* Rec, TDataValueVersionEh Version) const {
  return Rec->GetDataIndexValues(KeyPositions(), Version);
}

// Reads every record's key and sorts from scratch. Equal keys are kept side by side; repeated keys
// are refused in RLDataEvent, when a record is added or changed.
void TMTIndexEh::RebuildIndex() {
  ClearIndex();
  TRecordsListEh* list = RecordsList();
  if (FFields.isEmpty() || !list || list->Count() == 0) return;
  std::vector<TIndexItemEh*> items;
  items.reserve(size_t(list->Count()));
  // Frees the items if reading a key or sorting raises; once they are handed to FRecList the guard
  // has to be released, or they would be deleted twice.
  auto freeItems = ScopeExit([&items] {
    for (TIndexItemEh* item : items) delete item;
  });
  for (int i = 0; i < list->Count(); ++i) items.push_back(new TIndexItemEh(KeyOf(list->Rec(i), dvvValueEh), i));
  // Keys that cannot be compared count as equal; equal keys keep the order
  // of their records.
  std::stable_sort(items.begin(), items.end(), ItemBefore);
  freeItems.Release();
  FRecList.Assign(std::move(items));
}

// Index is set even when the result is false: it is then the place where Value would be inserted.
// With keys 10, 20, 30, the value 20 gives true and 1, while 25 gives false and 2.
bool TMTIndexEh::FindKeyValueIndex(const Variant& Value, int& Index) const {
  const TMTIndexItemListEh::TEntry* entry = nullptr;
  const auto below = [&](const TMTIndexItemListEh::TEntry& Entry) {
    int c = 0;
    // A search raises on keys without an order, whereas sorting counts them as equal.
    if (!Entry.Compare(Value, c)) RaiseMsg<EDatabaseError>(SMTValuesNotComparable);
    return c < 0;
  };
  if (VarTypeIsInteger(Value.Kind())) {
    // A whole-number key (the usual one): entries of whole numbers compare
    // in place.
    const Int64 key = Value.RawInt();
    Index = FRecList.LowerBound(
        [&](const TMTIndexItemListEh::TEntry& Entry) {
          return VarTypeIsInteger(Entry.Kind) ? Entry.Whole < key : below(Entry);
        },
        entry);
    if (entry && VarTypeIsInteger(entry->Kind)) return entry->Whole == key;
  } else {
    Index = FRecList.LowerBound(below, entry);
  }
  int c = 1;
  return entry && entry->Compare(Value, c) && c == 0;
}

bool TMTIndexEh::FindRecordIndexByKey(const Variant& Value, int& Index) const {
  if (!FindKeyValueIndex(Value, Index)) return false;
  // Index changes meaning here, from a place in the index to a record position. Among equal keys
  // the lowest record position comes first. When nothing is found, Index keeps the insertion
  // place, which is no record position.
  Index = FRecList.Items(Index)->RecIndex;
  return true;
}

void TMTIndexEh::FillMatchedKeyList(const Variant& Value, std::vector<TIndexItemEh*>& List) const {
  int found = 0;
  if (!FindKeyValueIndex(Value, found)) return;
  // Matches normally run forward from the found entry; this loop takes in any equal key before it.
  // A neighbour that cannot be compared with Value raises.
  for (int i = found - 1; i >= 0 && MTCompareKeys(FRecList.Key(i), Value) == 0; --i) List.push_back(FRecList.Items(i));
  for (int i = found; i < FRecList.Count() && MTCompareKeys(FRecList.Key(i), Value) == 0; ++i)
    List.push_back(FRecList.Items(i));
}

void TMTIndexEh::FillMatchedRecsList(const Variant& Value, std::vector<TMemoryRecordEh*>& List) const {
  std::vector<TIndexItemEh*> items;
  FillMatchedKeyList(Value, items);
  TRecordsListEh* list = RecordsList();
  // Relies on RecIndex being the record's current position, which the shifts after insertions,
  // deletions and moves maintain.
  for (TIndexItemEh* item : items) List.push_back(list->Rec(item->RecIndex));
}

void TMTIndexEh::InsertIndexItemForValue(int Index, TIndexItemEh* IndexItem) { FRecList.Insert(Index, IndexItem); }

// Equal keys stay in record order: with key 5 at records 1 and 4, a new key 5 for record 3 goes
// between them.
int TMTIndexEh::InsertPosition(const Variant& Key, int RecIndex) const {
  return FRecList.LowerBound(
      [&](const TMTIndexItemListEh::TEntry& Entry) { return EntryBefore(Entry, Key, RecIndex); });
}

int TMTIndexEh::FindOwnItem(const Variant& Key, int RecIndex) const {
  const TMTIndexItemListEh::TEntry* entry = nullptr;
  const int pos = FRecList.LowerBound(
      [&](const TMTIndexItemListEh::TEntry& Entry) { return EntryBefore(Entry, Key, RecIndex); }, entry);
  int c = 1;
  // The search stops at the first entry not before the wanted one, which may belong to another
  // record or key, so both are checked.
  return entry && entry->Item->RecIndex == RecIndex && entry->Compare(Key, c) && c == 0 ? pos : -1;
}

// Visits every item; the fallback for when neither the old nor the new key leads to the record's
// item.
int TMTIndexEh::ScanForRecord(int RecIndex) const {
  int pos = 0, found = -1;
  FRecList.ForEach([&](const TIndexItemEh* Item) {
    if (found < 0 && Item->RecIndex == RecIndex) found = pos;
    ++pos;
  });
  return found;
}

// Items from From onward move by the same amount, so their order among equal keys holds and no
// sorting is needed.
void TMTIndexEh::ShiftRecIndexes(int From, int Delta) {
  FRecList.ForEach([&](TIndexItemEh* Item) {
    if (Item->RecIndex >= From) Item->RecIndex += Delta;
  });
}

void TMTIndexEh::RaiseUniqueViolation(const Variant& Key) const {
  RaiseMsg<EDatabaseError>(SMTUniqueKeyViolation, FFields, AnyVarToStrEh(Key));
}

void TMTIndexEh::RLDataEvent(TMemoryRecordEh* MemRec, int Index, TRecordsListNotification Action) {
  if (!Keeping()) return;
  switch (Action) {
    case rlnRecAddingEh: {
      KeyPositions();  // raises for an unknown field before the list changes
      if (!IsUnique()) return;
      const Variant key = KeyOf(MemRec, dvvValueEh);
      int pos = 0;
      if (FindKeyValueIndex(key, pos)) RaiseUniqueViolation(key);
      // Saved for rlnRecAddedEh, which can then skip a second search.
      FAddingKey = key;
      FAddingPosition = pos;
      FAddingChangeCount = FRecList.ChangeCount();
      return;
    }
    case rlnRecAddedEh: {
      const Variant key = KeyOf(MemRec, dvvValueEh);
      // Items of the records after the new one move up (also when marked
      // deleted records left the index and it has fewer items than records).
      TRecordsListEh* list = RecordsList();
      // Count already includes the new record. With five records and Index 2, items at 2 and above
      // move up; with Index 4 the record is last and nothing moves.
      const bool shift = list && Index < list->Count() - 1;
      if (shift) ShiftRecIndexes(Index, 1);
      // A unique index has no equal keys: the place the check found is the
      // place, unless the key or the index changed since.
      int c = 1;
      const bool found =
          IsUnique() && FAddingChangeCount == FRecList.ChangeCount() && MTTryCompareKeys(FAddingKey, key, c) && c == 0;
      // The remembered position serves one addition.
      FAddingChangeCount = -1;
      InsertIndexItemForValue(found ? FAddingPosition : InsertPosition(key, Index), new TIndexItemEh(key, Index));
      return;
    }
    case rlnRecChangingEh: {
      // The item still lies under the old key, and rlnRecChangedEh needs that key to find it.
      FOldValue = KeyOf(MemRec, dvvCurValueEh);
      if (!IsUnique()) return;
      const Variant key = KeyOf(MemRec, dvvValueEh);
      int c = 0;
      // An unchanged key would find the record's own item and be reported as a repeat.
      if (MTTryCompareKeys(key, FOldValue, c) && c == 0) return;
      int pos = 0;
      if (FindKeyValueIndex(key, pos)) RaiseMsg<EDatabaseError>(SMTUnicalKeyViolation, AnyVarToStrEh(key));
      return;
    }
    case rlnRecChangedEh: {
      const Variant key = KeyOf(MemRec, dvvValueEh);
      int own = FindOwnItem(FOldValue, Index);
      if (own < 0) own = FindOwnItem(key, Index);
      // A record marked deleted has already lost its item, so scanning for it would be wasted.
      if (own < 0 && MemRec->UpdateStatus() != usDeleted) own = ScanForRecord(Index);
      TIndexItemEh* item = own >= 0 ? FRecList.Extract(own) : nullptr;
      if (!item) {
        // A record without an item (marked deleted, now reverted) gets one.
        if (MemRec->UpdateStatus() == usDeleted) return;
        item = new TIndexItemEh(key, Index);
      }
      // Changed while the item is outside the list, so that the insertion copies the new key into
      // its entry and places it by that key.
      item->Value = key;
      item->RecIndex = Index;
      InsertIndexItemForValue(InsertPosition(key, Index), item);
      return;
    }
    case rlnRecDeletedEh: {
      const int own = FindOwnItem(KeyOf(MemRec, dvvValueEh), Index);
      // Removed before the shift; otherwise the next record's item would come to hold the same
      // position.
      if (own >= 0) FRecList.Delete(own);
      TRecordsListEh* list = RecordsList();
      // Count no longer includes the deleted record, so Index equal to Count means it was the last
      // and no item follows it.
      if (!list || Index < list->Count()) ShiftRecIndexes(Index, -1);
      return;
    }
    // The record stays in the list, so the positions in the other items remain right and no shift
    // follows.
    case rlnRecMarkedForDelEh: {
      const int own = FindOwnItem(KeyOf(MemRec, dvvValueEh), Index);
      if (own >= 0) FRecList.Delete(own);
      return;
    }
    case rlnListChangedEh: RebuildIndex(); return;
    case rlnRecDeletingEh:
    case rlnDataObjectChangingEh: return;
  }
}

void TMTIndexEh::RecordMoved(TMemoryRecordEh* Item, int OldIndex, int NewIndex) {
  if (!Keeping() || OldIndex == NewIndex) return;
  int own = -1, pos = 0;
  FRecList.ForEach([&](TIndexItemEh* I) {
    // Moving record 4 to 1 turns 4 into 1 and 1, 2, 3 into 2, 3, 4. Each item is tested once
    // against its old position, so the new value is not shifted again.
    if (I->RecIndex == OldIndex) {
      if (own < 0) own = pos;
      I->RecIndex = NewIndex;
    } else if (NewIndex < OldIndex && I->RecIndex >= NewIndex && I->RecIndex < OldIndex) {
      ++I->RecIndex;
    } else if (NewIndex > OldIndex && I->RecIndex > OldIndex && I->RecIndex <= NewIndex) {
      --I->RecIndex;
    }
    ++pos;
  });
  // The moved record's item takes its place among the items of equal keys.
  if (own < 0) return;
  TIndexItemEh* moved = FRecList.Extract(own);
  InsertIndexItemForValue(InsertPosition(moved->Value, moved->RecIndex), moved);
}

void TMTIndexEh::StructChanged() {
  // Done before the check below, so an index that is not being kept also drops its old positions.
  FKeyVersion = -1;
  if (!Keeping()) return;
  try {
    RebuildIndex();
  } catch (const EDatabaseError&) {
    // The key fields are gone: the index stops being kept.
    FActive = false;
    ClearIndex();
  }
}

// ---- collection ------------------------------------------------------------

TMTIndexesEh::TMTIndexesEh(TRecordsListEh* ARecList) : TCollection(TMTIndexEh::StaticClass()), FRecList(ARecList) {}

void TMTIndexesEh::RLDataEvent(TMemoryRecordEh* MemRec, int Index, TRecordsListNotification Action) {
  // An index that refuses a key raises out of the loop, and the indexes after it do not get that
  // notification.
  for (int i = 0; i < Count(); ++i) Items(i)->RLDataEvent(MemRec, Index, Action);
}

void TMTIndexesEh::RecordMoved(TMemoryRecordEh* Item, int OldIndex, int NewIndex) {
  for (int i = 0; i < Count(); ++i) Items(i)->RecordMoved(Item, OldIndex, NewIndex);
}

// Compares the whole text without regard to case, so "Id;Name" does not find an index on
// "Name;Id".
TMTIndexEh* TMTIndexesEh::GetIndexForFields(const String& Fields) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Items(i)->Fields(), Fields)) return Items(i);
  return nullptr;
}

void TMTIndexesEh::StructChanged() {
  for (int i = 0; i < Count(); ++i) Items(i)->StructChanged();
}

RTL_CLASS_IMPL(TIndexItemEh)
RTL_CLASS_IMPL(TMTIndexEh)
RTL_CLASS_IMPL(TMTIndexesEh)
