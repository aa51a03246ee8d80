// TDataSet: the record buffer window, navigation and bookmarks.

#include "platform/data/DBConsts.h"
#include "platform/data/DataLink.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {
// Keeps a sliding window of records over a source that is read one record at a time. The first
// FRecordCount buffers are filled, and the one right after them is scratch space for the next
// fetch. A successful fetch joins the window by moving pointers, so navigation, Resync and
// resizing all rest on GetNextRecord and GetPriorRecord. FActiveRecord is the record that readers
// see, while FCurrentRecord is the one the source cursor stands on, with -1 for unknown. Buffers
// can decode their values late, and bookmarks are built from the record id held in the buffer.
constexpr int kMaxBufferCount = 1024;
}

// Picks the buffer to work on by state. FReadBuffer, when set, goes before the window, and an
// empty window gives null, so callers must test the result.
TRecordBuffer* TDataSet::ActiveRecBuf() const {
  switch (FState) {
    case dsInactive:
    case dsOpening: return nullptr;
    case dsCalcFields: return FCalcBuffer;
    case dsFilter: return FFilterBuffer;
    case dsOldValue:
      if (FOldValid) return const_cast<TRecordBuffer*>(&FOldBuffer);
      // With no valid old record, the old value comes from the same buffer as the present one.
      [[fallthrough]];
    default:
      if (FReadBuffer) return FReadBuffer;
      if (FRecordCount == 0) return nullptr;
      return FBuffers[size_t(FActiveRecord)].get();
  }
}

// Index 0 is accepted even with no records, since ClearBuffers leaves FActiveRecord at 0.
void TDataSet::SetActiveRecordIndex(int index) {
  // Only filled buffers can be read; anything else is a caller's error that
  // must not read stale values.
  if (index < 0 || index >= std::max(1, FRecordCount)) ListIndexError(index);
  FActiveRecord = index;
}

TActiveRecordScope::TActiveRecordScope(TDataSet* dataSet, int index) {
  if (!dataSet) return;
  const int saved = dataSet->ActiveRecordIndex();
  // The index is set before FDataSet is stored, so the scope takes hold only once the new index
  // was accepted.
  dataSet->SetActiveRecordIndex(index);
  FDataSet = dataSet;
  FSaved = saved;
}

TActiveRecordScope::~TActiveRecordScope() {
  // A window that lost the record meanwhile (the dataset closed) keeps what it has.
  if (FDataSet && FSaved < std::max(1, FDataSet->BufferedRecordCount())) FDataSet->SetActiveRecordIndex(FSaved);
}

// ---- buffers ---------------------------------------------------------------------

void TDataSet::ClearBuffers() {
  // The buffers stay allocated with their old contents; only the counters mark them as unfilled.
  FRecordCount = 0;
  FActiveRecord = 0;
  // With -1 no index matches, so the next SetCurrentRecord really positions the source.
  FCurrentRecord = -1;
  FBOF = true;
  FEOF = true;
}

// Starts a window of one record, both active and under the cursor. The caller must have that
// record in buffer 0.
void TDataSet::ActivateBuffers() {
  FRecordCount = 1;
  FActiveRecord = 0;
  FCurrentRecord = 0;
  FBOF = false;
  FEOF = false;
}

// ---- record buffer ---------------------------------------------------------------

TRecordBuffer::TRecordBuffer(const TRecordBuffer& Other)
    : BookmarkId(Other.BookmarkId),
      Flag(Other.Flag),
      Hint(Other.Hint),
      Bookmark(Other.Bookmark),
      BookmarkOfId(Other.BookmarkOfId) {
  // The copy takes no FSource, so pending slots must be decoded first or their values would be
  // lost.
  Other.DecodeAll();
  FValues = Other.FValues;
  FDecodedAt.assign(FValues.size(), FFill);
}

// One counter serves all buffers, so no two calls get the same stamp. Relaxed order is enough
// because only uniqueness matters, not the order of other memory.
quint64 TRecordBuffer::NewStamp() {
  static std::atomic<quint64> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

TRecordBuffer::TRecordBuffer(TRecordBuffer&& Other) noexcept
    : BookmarkId(Other.BookmarkId),
      Flag(Other.Flag),
      Hint(Other.Hint),
      Bookmark(std::move(Other.Bookmark)),
      BookmarkOfId(Other.BookmarkOfId),
      FValues(std::move(Other.FValues)),
      FDecodedAt(std::move(Other.FDecodedAt)),
      FFill(Other.FFill),
      FSource(Other.FSource) {
  // Both hold other values than before.
  Other.FStamp = NewStamp();
  // The marks, the fill number and the source moved over together, so slots still pending stay
  // pending in the new buffer. The old one is left empty, with nothing to decode.
  Other.FValues.clear();
  Other.FDecodedAt.clear();
  Other.FSource = nullptr;
  // Zero no longer matches a nonzero BookmarkId, so BufferBookmark builds a new bookmark instead
  // of using the moved one.
  Other.BookmarkOfId = 0;
}

TRecordBuffer& TRecordBuffer::operator=(TRecordBuffer&& Other) noexcept {
  // Without this test a self-move would clear the buffer's own values below.
  if (this == &Other) return *this;
  BookmarkId = Other.BookmarkId;
  Flag = Other.Flag;
  Hint = Other.Hint;
  Bookmark = std::move(Other.Bookmark);
  BookmarkOfId = Other.BookmarkOfId;
  FValues = std::move(Other.FValues);
  FDecodedAt = std::move(Other.FDecodedAt);
  FFill = Other.FFill;
  FSource = Other.FSource;
  FStamp = NewStamp();
  Other.FStamp = NewStamp();
  Other.FValues.clear();
  Other.FDecodedAt.clear();
  Other.FSource = nullptr;
  Other.BookmarkOfId = 0;
  return *this;
}

TRecordBuffer& TRecordBuffer::operator=(const TRecordBuffer& Other) {
  if (this == &Other) return *this;
  FStamp = NewStamp();
  Other.DecodeAll();
  FValues = Other.FValues;
  // This buffer keeps its own fill number, so every copied slot is marked with it and counts as
  // decoded.
  FDecodedAt.assign(FValues.size(), FFill);
  FSource = nullptr;
  BookmarkId = Other.BookmarkId;
  Flag = Other.Flag;
  Hint = Other.Hint;
  Bookmark = Other.Bookmark;
  BookmarkOfId = Other.BookmarkOfId;
  return *this;
}

void TRecordBuffer::SetValue(int Slot, Variant V) {
  FStamp = NewStamp();
  FValues[size_t(Slot)] = std::move(V);
  // Marking the slot as decoded keeps a later DecodeAll from overwriting the value set here.
  FDecodedAt[size_t(Slot)] = FFill;
}

// Every slot becomes null and counts as decoded, so the buffer needs no source afterwards.
void TRecordBuffer::ResetValues(int Count) {
  FStamp = NewStamp();
  FValues.assign(size_t(Count), Variant::Null());
  FDecodedAt.assign(size_t(Count), FFill);
  FSource = nullptr;
}

// Makes all slots pending without touching them: a slot is decoded only when its mark equals
// FFill. With marks at 5, raising FFill to 6 makes each of them stale at once. The source is held
// by plain pointer, so it must stay alive until the slots are decoded or the source is replaced.
void TRecordBuffer::DecodeLater(const IRecordValueSource* Source) {
  FStamp = NewStamp();
  FSource = Source;
  if (++FFill == 0) {
    // The counter wrapped: no slot may look decoded by chance.
    std::fill(FDecodedAt.begin(), FDecodedAt.end(), 0u);
    FFill = 1;
  }
}

// Needs a source and a slot within the values. The stamp stays as it is, since decoding only
// brings out a value the buffer already stood for.
void TRecordBuffer::Decode(int Slot) const {
  FSource->DecodeRecordValue(*this, Slot, FValues[size_t(Slot)]);
  FDecodedAt[size_t(Slot)] = FFill;
}

void TRecordBuffer::DecodeAll() const {
  if (!FSource) return;
  for (int i = 0; i < int(FValues.size()); ++i)
    if (FDecodedAt[size_t(i)] != FFill) Decode(i);
  // No slot depends on the source any more, and later calls return at once.
  FSource = nullptr;
}

// Cuts the buffers loose from their value sources, for one record id or, with 0, for all of them.
// The scratch buffer is included. FReadBuffer may be one already visited; the second DecodeAll
// then does nothing.
void TDataSet::DecodeBuffers(Int64 BookmarkId) {
  auto decode = [BookmarkId](const TRecordBuffer& b) {
    if (BookmarkId == 0 || b.BookmarkId == BookmarkId) b.DecodeAll();
  };
  for (const auto& b : FBuffers) decode(*b);
  decode(FOldBuffer);
  if (FReadBuffer) decode(*FReadBuffer);
}

// Moves the buffer at `from` to position `to`, shifting the ones between.
void TDataSet::MoveBuffer(int from, int to) {
  // The window holds its buffers by pointer: a step moves pointers, never a
  // buffer's contents.
  const auto at = [this](int i) { return FBuffers.begin() + i; };
  // Moving 0 to 2 turns A B C into B C A; moving 2 to 0 turns A B C into C A B. Equal positions
  // change nothing.
  if (from < to)
    std::rotate(at(from), at(from + 1), at(to + 1));
  else if (from > to)
    std::rotate(at(to), at(from), at(from + 1));
}

void TDataSet::SetCurrentRecord(int index) {
  // Skips the call into the source when the cursor is known to be there already.
  if (FCurrentRecord == index) return;
  InternalSetToRecord(*FBuffers[size_t(index)]);
  // Stored last, so an exception while positioning doesn't leave a false index behind.
  FCurrentRecord = index;
}

void TDataSet::UpdateCursorPos() {
  if (FRecordCount > 0) SetCurrentRecord(FActiveRecord);
}

TGetResult TDataSet::FetchRecord(TRecordBuffer& buf, TGetMode mode, bool doCheck) {
  // A buffer made for another number of slots is resized before the source fills it.
  if (buf.ValueCount() != FSlotCount) buf.ResetValues(FSlotCount);
  const TGetResult r = GetRecord(buf, mode, doCheck);
  if (r == grOK) {
    buf.Flag = bfCurrent;
    // Calculated and lookup values depend on the data just read, so they come after a successful
    // fetch and not before.
    if (FCalcFieldCount > 0 || FLookupFieldCount > 0) GetCalcFields(buf);
  }
  return r;
}

// Fetches the record after the last buffered one into the scratch buffer. FActiveRecord is left
// alone, so when a full window slides, the same index stands for the next record and the caller
// must allow for that.
bool TDataSet::GetNextRecord() {
  TGetMode mode = gmNext;
  if (FRecordCount > 0) {
    SetCurrentRecord(FRecordCount - 1);
    // The record after a new, unposted one is the one the cursor is on.
    if (FState == dsInsert && FCurrentRecord == FActiveRecord && FBuffers[size_t(FActiveRecord)]->Flag == bfInserted)
      mode = gmCurrent;
  }
  const bool ok = FetchRecord(*FBuffers[size_t(FRecordCount)], mode, true) == grOK;
  if (ok) {
    if (FRecordCount == 0) {
      ActivateBuffers();
    } else if (FRecordCount < FBufferCount) {
      ++FRecordCount;
    } else {
      // With three records A B C and scratch D, this gives B C D A: D joins at index 2 and A
      // becomes the new scratch buffer.
      MoveBuffer(0, FRecordCount);
    }
    FCurrentRecord = FRecordCount - 1;
  } else {
    // The failed attempt may have left the source cursor somewhere other than FCurrentRecord says.
    CursorPosChanged();
  }
  return ok;
}

bool TDataSet::GetPriorRecord() {
  if (FRecordCount > 0) SetCurrentRecord(0);
  const bool ok = FetchRecord(*FBuffers[size_t(FRecordCount)], gmPrior, true) == grOK;
  if (ok) {
    if (FRecordCount == 0) {
      ActivateBuffers();
    } else {
      // The fetched record goes to the front. In a full window the last record thereby lands in
      // the scratch position and drops out.
      MoveBuffer(FRecordCount, 0);
      if (FRecordCount < FBufferCount) {
        ++FRecordCount;
        // The active record moved one place back in the window, so its index follows. With A B,
        // active 1 and new record S, the window is S A B and active 2 is still B.
        ++FActiveRecord;
      }
    }
    FCurrentRecord = 0;
  } else {
    CursorPosChanged();
  }
  return ok;
}

int TDataSet::GetNextRecords() {
  // Counts the records added; the loop ends when the window is full or the source gives no more.
  int n = 0;
  while (FRecordCount < FBufferCount && GetNextRecord()) ++n;
  return n;
}

int TDataSet::GetPriorRecords() {
  int n = 0;
  while (FRecordCount < FBufferCount && GetPriorRecord()) ++n;
  return n;
}

void TDataSet::SetBufferCount(int value) {
  // The window holds at least one record, whatever the links ask for.
  value = std::clamp(value, 1, kMaxBufferCount);
  if (value == FBufferCount) return;
  int delta = 0;
  if (value < FRecordCount) {
    // Keep the active record: drop from the front what must go for it to
    // stay inside, the rest from the end.
    const int dropFront = std::max(0, FActiveRecord - (value - 1));
    // For ten records with index 7 active and a new size of 5, dropFront is 7 - 4 = 3. Records 3
    // to 7 stay and the active index becomes 4.
    if (dropFront > 0) {
      std::rotate(FBuffers.begin(), FBuffers.begin() + dropFront, FBuffers.begin() + FRecordCount);
      FActiveRecord -= dropFront;
      delta = -dropFront;
    }
    FRecordCount = value;
    // The old cursor index may now name another record or none.
    FCurrentRecord = -1;
  }
  // The scratch buffer is always the last one.
  if (int(FBuffers.size()) > value + 1) {
    FBuffers.resize(size_t(value) + 1);
  } else {
    while (int(FBuffers.size()) < value + 1) {
      auto b = std::make_unique<TRecordBuffer>();
      b->ResetValues(FSlotCount);
      FBuffers.push_back(std::move(b));
    }
  }
  FBufferCount = value;
  if (IsCursorOpen() && FState != dsInactive) {
    // An empty window is filled forward only. Otherwise, room left after the last record is filled
    // from before the first, which raises the active index.
    const bool atStart = FRecordCount == 0;
    GetNextRecords();
    if (!atStart && FRecordCount < FBufferCount) delta += GetPriorRecords();
  }
  // delta is how far the active record's index shifted, and the links adjust their first visible
  // record by it.
  if (delta != 0)
    for (TDataSource* s : FDataSources)
      for (int i = 0; i < s->DataLinkCount(); ++i) s->DataLinks(i)->AdjustFirstRecord(delta);
}

void TDataSet::UpdateBufferCount() {
  if (!IsCursorOpen() || FState == dsInactive || FState == dsOpening) return;
  // The window must be large enough for the most demanding link, and stays at 1 when there are
  // none.
  int wanted = 1;
  for (TDataSource* s : FDataSources)
    for (int i = 0; i < s->DataLinkCount(); ++i) wanted = std::max(wanted, s->DataLinks(i)->BufferCount());
  SetBufferCount(wanted);
}

// Rebuilds the window around the record under the source cursor. With rmExact that very record
// must be there; otherwise the next or the prior one will do, and if neither exists the window is
// emptied.
void TDataSet::Resync(TResyncMode mode) {
  TRecordBuffer& scratch = *FBuffers[size_t(FRecordCount)];
  if (mode.Contains(rmExact)) {
    CursorPosChanged();
    if (FetchRecord(scratch, gmCurrent, true) != grOK) DatabaseErrorMsg(this, SRecordNotFound);
  } else if (FetchRecord(scratch, gmCurrent, false) != grOK && FetchRecord(scratch, gmNext, false) != grOK &&
             FetchRecord(scratch, gmPrior, false) != grOK) {
    ClearBuffers();
    DataEvent(deDataSetChange, 0);
    return;
  }
  // This is how many records to put before the found one. A centered window of 10 wants (10 - 1) /
  // 2 = 4; otherwise the record keeps its former row if enough records precede it.
  int count = mode.Contains(rmCenter) ? (FBufferCount - 1) / 2 : FActiveRecord;
  // The found record must reach index 0 before ActivateBuffers cuts the window down to that one
  // buffer.
  MoveBuffer(FRecordCount, 0);
  ActivateBuffers();
  // The links are told on every way out, even if a fetch below throws.
  auto changed = ScopeExit([this] { DataEvent(deDataSetChange, 0); });
  while (count > 0 && GetPriorRecord()) --count;
  GetNextRecords();
  // Near the end of the data the forward fill falls short, and earlier records take up the rest.
  GetPriorRecords();
}

// ---- navigation ------------------------------------------------------------------

void TDataSet::First() {
  CheckBrowseMode();
  CallEvent(BeforeScroll);
  // With no records buffered, GetNextRecord doesn't reposition the cursor and so starts from where
  // InternalFirst put it.
  ClearBuffers();
  {
    auto changed = ScopeExit([this] {
      // Set at the end because ActivateBuffers turns FBOF off when the first record arrives.
      FBOF = true;
      DataEvent(deDataSetChange, 0);
    });
    InternalFirst();
    GetNextRecord();
    GetNextRecords();
  }
  CallEvent(AfterScroll);
}

void TDataSet::Last() {
  CheckBrowseMode();
  CallEvent(BeforeScroll);
  ClearBuffers();
  {
    auto changed = ScopeExit([this] {
      FEOF = true;
      DataEvent(deDataSetChange, 0);
    });
    InternalLast();
    GetPriorRecord();
    // Each prior record pushes the active index up by one, so the last record stays active.
    GetPriorRecords();
  }
  CallEvent(AfterScroll);
}

// Returns the signed number of records really moved, which is smaller than asked when an end is
// reached.
int TDataSet::MoveBy(int distance) {
  CheckBrowseMode();
  int result = 0;
  if ((distance > 0 && !FEOF) || (distance < 0 && !FBOF)) {
    CallEvent(BeforeScroll);
    FBOF = false;
    FEOF = false;
    const int oldRecordCount = FRecordCount;
    int scrollDistance = 0;
    {
      // The links hear how far the window moved, however the move ends.
      auto moved = ScopeExit([&] {
        // A changed record count needs a full update; otherwise the links get only the scroll
        // distance, negative when moving forward.
        if (FRecordCount != oldRecordCount)
          DataEvent(deDataSetChange, 0);
        else
          DataEvent(deDataSetScroll, scrollDistance);
      });
      while (distance > 0) {
        if (FActiveRecord < FRecordCount - 1) {
          ++FActiveRecord;
        } else {
          // Read before the fetch, which may itself fill the last free place. With a full window
          // of 3 and active index 2, moving by 2 leaves the index at 2 and gives a scroll distance
          // of -2.
          const bool full = FRecordCount >= FBufferCount;
          if (!GetNextRecord()) {
            FEOF = true;
            break;
          }
          if (full)
            --scrollDistance;  // the window moved; the active index stays
          else
            ++FActiveRecord;  // the window grew by the new record
        }
        --distance;
        ++result;
      }
      while (distance < 0) {
        if (FActiveRecord > 0) {
          --FActiveRecord;
        } else {
          const bool full = FRecordCount >= FBufferCount;
          if (!GetPriorRecord()) {
            FBOF = true;
            break;
          }
          if (full)
            ++scrollDistance;
          else
            --FActiveRecord;  // GetPriorRecord shifted it past the new record
        }
        ++distance;
        --result;
      }
    }
    CallEvent(AfterScroll);
  }
  return result;
}

// A new record being inserted counts as content even when none is buffered.
bool TDataSet::IsEmpty() const { return !Active() || (FRecordCount == 0 && FState != dsInsert); }

int TDataSet::RecordCount() const {
  CheckActive();
  return GetRecordCount();
}

int TDataSet::RecNo() const {
  if (!Active()) return 0;
  return GetRecNo();
}

void TDataSet::SetRecNo(int value) {
  CheckBrowseMode();
  const int count = GetRecordCount();
  // A source that reports no count, or no records, is left where it is, without events.
  if (count <= 0) return;
  value = std::clamp(value, 1, count);
  // Going to the present record fires no scroll events.
  if (value == GetRecNo()) return;
  CallEvent(BeforeScroll);
  SetRecNoValue(value);
  Resync(TResyncMode{rmCenter});
  CallEvent(AfterScroll);
}

// ---- bookmarks -------------------------------------------------------------------

TBookmark TDataSet::MakeBookmark(Int64 id) {
  // The bytes need no initial value since the copy below overwrites all of them.
  TBookmark b(int(sizeof(Int64)), Qt::Uninitialized);
  std::memcpy(b.data(), &id, sizeof(Int64));
  return b;
}

bool TDataSet::BookmarkToId(const TBookmark& bookmark, Int64& id) {
  // Only the length is checked here; whether the record exists is a matter for BookmarkIdValid. On
  // failure id is left unset.
  if (bookmark.size() != int(sizeof(Int64))) return false;
  std::memcpy(&id, bookmark.constData(), sizeof(Int64));
  return true;
}

TBookmark TDataSet::BufferBookmark(const TRecordBuffer& buf) {
  // Buffers are reused for other records, so a kept bookmark counts only while the id it was made
  // for is still the buffer's id.
  if (buf.Bookmark.isEmpty() || buf.BookmarkOfId != buf.BookmarkId) {
    buf.Bookmark = MakeBookmark(buf.BookmarkId);
    buf.BookmarkOfId = buf.BookmarkId;
  }
  return buf.Bookmark;
}

const TRecordBuffer* TDataSet::BookmarkBuffer() const {
  if (!Active()) return nullptr;
  // A record filter asks for the record being filtered.
  if (FState == dsFilter) return FFilterBuffer;
  if (FState != dsBrowse && FState != dsEdit && FState != dsInsert) return nullptr;
  if (FReadBuffer) return FReadBuffer->Flag == bfCurrent ? FReadBuffer : nullptr;
  if (FRecordCount == 0) return nullptr;
  const TRecordBuffer* buf = FBuffers[size_t(FActiveRecord)].get();
  // A record not flagged bfCurrent, such as a new unposted one, has no bookmark.
  return buf->Flag == bfCurrent ? buf : nullptr;
}

TBookmark TDataSet::GetBookmark() const {
  const TRecordBuffer* buf = BookmarkBuffer();
  return buf ? BufferBookmark(*buf) : TBookmark();
}

TBookmark TDataSet::NewBookmark() const {
  const TRecordBuffer* buf = BookmarkBuffer();
  if (!buf) return TBookmark();
  // The one the buffer keeps, when it has it already.
  if (!buf->Bookmark.isEmpty() && buf->BookmarkOfId == buf->BookmarkId) return buf->Bookmark;
  // Unlike GetBookmark, this doesn't store the new bookmark in the buffer.
  return MakeBookmark(buf->BookmarkId);
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
  if (bookmark.isEmpty()) return;
  CheckBrowseMode();
  Int64 id;
  // Tested before the scroll event and any movement, so a bad bookmark leaves the position alone.
  // An empty one was ignored above.
  if (!BookmarkToId(bookmark, id) || !BookmarkIdValid(id)) DatabaseErrorMsg(this, SBookmarkNotFound);
  CallEvent(BeforeScroll);
  InternalGotoBookmark(id);
  Resync(TResyncMode{rmExact, rmCenter});
  CallEvent(AfterScroll);
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) const {
  Int64 id;
  if (!Active() || !BookmarkToId(bookmark, id)) return false;
  return BookmarkIdValid(id);
}

TBookmarkFlag TDataSet::ActiveBookmarkFlag() const {
  if (FActiveRecord < 0 || FActiveRecord >= int(FBuffers.size())) return bfCurrent;
  return FBuffers[size_t(FActiveRecord)]->Flag;
}

// Bookmarks of the wrong length sort before well-formed ones and equal each other. The result is
// brought down to -1, 0 or 1.
int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
  Int64 ia = 0, ib = 0;
  const bool va = BookmarkToId(a, ia), vb = BookmarkToId(b, ib);
  if (!va && !vb) return 0;
  if (!va) return -1;
  if (!vb) return 1;
  const int r = CompareBookmarkIds(ia, ib);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

RTL_CLASS_IMPL(TDataSet)
