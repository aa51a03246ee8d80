#pragma once
// TDataSet: the cursor over a set of records, its state machine, record
// buffers, fields and the notifications that data sources and data links
// receive.
//
// The buffer window
// -----------------
// The dataset keeps BufferCount() record buffers (the largest BufferCount of
// its data links, at least 1), of which BufferedRecordCount() are filled
// with consecutive records, and an active one (ActiveRecordIndex()) that
// holds the current record. Fields read the active buffer. A data link sees
// a window of up to its own BufferCount buffers starting at its FirstRecord;
// its ActiveRecord is the dataset's active buffer minus that start. Setting a
// link's ActiveRecord only changes the active buffer: no events, no fetch, no
// allocation; callers put it back when they have read the row, which
// TActiveRecordScope (below) does for a scope.
//
// Moving inside the filled buffers changes the active buffer and sends
// deDataSetScroll with distance 0; moving beyond them fetches the next (or
// prior) record into a recycled buffer and sends deDataSetScroll with the
// number of buffers the contents moved (negative when moving forward). A link
// turns that into its own distance: how far its window had to move to keep
// the active record inside it. First, Last, Locate, GotoBookmark, RecNo := N,
// Post, Cancel, Delete and re-opening refill the buffers (Resync) and send
// deDataSetChange.
//
// Descendants
// -----------
// A descendant supplies records through the protected virtual interface
// below (InternalOpen ... GetRecord ... InternalDelete). It keeps its own
// cursor; the base class asks it to move the cursor to a buffer's record
// (InternalSetToRecord) before fetching neighbours, so a descendant never has
// to know about the window. Record buffers hold one Variant per field slot
// (data, calculated and lookup fields alike) plus the record's bookmark; a
// descendant may leave them to be decoded when first read
// (TRecordBuffer::DecodeLater).
// Datasets that hold all their rows in memory derive from
// TCustomInMemoryDataSet (InMemoryDataSet.h), which implements all of this.

#include "platform/data/DBTypes.h"
#include "platform/data/FieldDefs.h"
#include "platform/data/Fields.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/Variant.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TDataSource;
class TDataLink;
class TField;
class TFilterExpression;

// The field named FieldName of the dataset; raises "Field 'X' not found"
// prefixed by the control's name when the dataset has no such field.
TField* GetFieldProperty(TDataSet* dataSet, TComponent* control, const String& fieldName);

// Whether a field value matches a Locate/Lookup key value: null matches
// null; loPartialKey compares text prefixes, loCaseInsensitive ignores case;
// otherwise values compare as Variants (values that can't be compared don't
// match).
bool LocateValueMatches(const Variant& value, const Variant& key, TLocateOptions options);
// The key values of a Locate/Lookup call, one per field.
std::vector<Variant> LocateKeyValues(const Variant& keyValues, int fieldCount);

using TDataSetNotifyEvent = std::function<void(TDataSet* DataSet)>;
using TDataSetErrorEvent = std::function<void(TDataSet* DataSet, EDatabaseError& E, TDataAction& Action)>;
using TFilterRecordEvent = std::function<void(TDataSet* DataSet, bool& Accept)>;

struct TRecordBuffer;

// Where a record buffer's values come from when they are read first rather
// than when the record is fetched (see TRecordBuffer::DecodeLater).
class IRecordValueSource {
 public:
  // The value of Slot of the record in Buf (Buf.BookmarkId), written into
  // Value, which holds whatever the slot held before (a string there may be
  // reused).
  virtual void DecodeRecordValue(const TRecordBuffer& Buf, int Slot, Variant& Value) const = 0;

 protected:
  ~IRecordValueSource() = default;
};

// One record in the buffer window. Its values are reached only through
// Value / SetValue / ValueRef: a dataset that keeps its records in another
// form may fill a buffer without making its values and decode each one the
// first time it is read (DecodeLater), so that stepping through records
// costs only what is read of them. A copy of a buffer has every value
// decoded; so has a buffer after DecodeAll, which the dataset calls before
// it changes or drops the records its buffers may still decode from.
//
// Every buffer carries a stamp (Stamp()) that no other buffer has had or
// will have, drawn anew whenever any of its values may change: a value set,
// the buffer filled with another record (or made to decode one), copied
// into or moved from. A reader that keeps a value read from a buffer with
// its stamp may use it again while the buffer it would read has that stamp.
struct TRecordBuffer {
  TRecordBuffer() = default;
  TRecordBuffer(const TRecordBuffer& Other);
  TRecordBuffer& operator=(const TRecordBuffer& Other);
  TRecordBuffer(TRecordBuffer&& Other) noexcept;
  TRecordBuffer& operator=(TRecordBuffer&& Other) noexcept;

  int ValueCount() const { return int(FValues.size()); }
  // The value of a slot (0 <= Slot < ValueCount()), decoded if it waits.
  const Variant& Value(int Slot) const {
    if (FSource && FDecodedAt[size_t(Slot)] != FFill) Decode(Slot);
    return FValues[size_t(Slot)];
  }
  // The value of a slot to change in place.
  Variant& ValueRef(int Slot) {
    Value(Slot);
    FStamp = NewStamp();
    return FValues[size_t(Slot)];
  }
  void SetValue(int Slot, Variant V);
  // Count slots, every one Null; nothing waits to be decoded.
  void ResetValues(int Count);
  // Every slot waits to be decoded from Source until it is read or set.
  void DecodeLater(const IRecordValueSource* Source);
  // Decodes what waits; the buffer no longer needs its source.
  void DecodeAll() const;
  // Changes whenever a value may have changed (decoding a waiting value
  // changes none); never the same in two buffers.
  quint64 Stamp() const { return FStamp; }

  Int64 BookmarkId = 0;  // the descendant's record identity
  TBookmarkFlag Flag = bfCurrent;
  NativeInt Hint = -1;  // descendant's position hint for the record
  // The bookmark of BookmarkId, made when first asked for and kept while the
  // id stays: every question about one buffered record gets the very same
  // bookmark, which the bookmark lists' one-entry cache recognises.
  mutable TBookmark Bookmark;
  mutable Int64 BookmarkOfId = 0;

 private:
  void Decode(int Slot) const;
  // A stamp no buffer had before (thread-safe).
  static quint64 NewStamp();

  quint64 FStamp = NewStamp();
  mutable std::vector<Variant> FValues;  // by field slot
  // By slot: the fill its value belongs to; a value of an older fill waits
  // to be decoded while FSource is set.
  mutable std::vector<uint32_t> FDecodedAt;
  uint32_t FFill = 1;
  mutable const IRecordValueSource* FSource = nullptr;
};

class TDataSet;

// For the length of a scope the fields of a dataset read another record of
// its buffer window (a grid painting the rows of its link); the record that
// was active comes back when the scope ends, however it ends.
//
//   for (int i = 0; i < Link.RecordCount(); ++i) {
//     TActiveRecordScope row(Link, i);
//     Paint(i, Field->DisplayText());
//   }
class TActiveRecordScope {
 public:
  // Buffer Index of DataSet becomes the active record (nullptr: nothing
  // changes). Raises as TDataSet::SetActiveRecordIndex.
  TActiveRecordScope(TDataSet* dataSet, int index);
  // Record of the link's window, counted as TDataLink::ActiveRecord counts.
  TActiveRecordScope(TDataLink& link, int record);
  ~TActiveRecordScope();
  TActiveRecordScope(const TActiveRecordScope&) = delete;
  TActiveRecordScope& operator=(const TActiveRecordScope&) = delete;

 private:
  TDataSet* FDataSet = nullptr;
  int FSaved = 0;
};

class TDataSet : public TComponent {
  RTL_CLASS(TDataSet, TComponent)
 public:
  explicit TDataSet(TComponent* AOwner);
  ~TDataSet() override;

  // ---- opening and state ---------------------------------------------------
  bool Active() const { return FState != dsInactive && FState != dsOpening; }
  void SetActive(bool value);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  TDataSetState State() const { return FState; }
  RTL_PUBLIC_PROPERTY(bool, Modified, false, )
  // Raises "Cannot perform this operation on a closed dataset".
  void CheckActive() const;
  void CheckInactive() const;
  // Re-reads the records from the source, keeping the position when possible.
  void Refresh();

  // ---- navigation ----------------------------------------------------------
  void First();
  void Last();
  void Next() { MoveBy(1); }
  void Prior() { MoveBy(-1); }
  // Moves by Distance records; returns the number actually moved (negative
  // backwards), less than asked at either end.
  int MoveBy(int distance);
  bool Bof() const { return FBOF; }
  bool Eof() const { return FEOF; }
  // Where the active record stands: bfEOF for a record being appended (it
  // follows the last one), bfInserted for one inserted before another.
  TBookmarkFlag ActiveBookmarkFlag() const;
  bool IsEmpty() const;
  // Records in the dataset (after filtering); -1 when the source can't tell.
  int RecordCount() const;
  // 1-based number of the current record; 0 when unknown (e.g. inserting).
  int RecNo() const;
  void SetRecNo(int value);
  // Whether RecNo numbers the records densely (so that it can drive a scroll
  // bar).
  virtual bool IsSequenced() const { return false; }
  // The number of records where it is known without reading them all (-1
  // when not): RecordCount of a sequenced dataset; one that holds only its
  // first records may know how many its source has (a grid's scroll bar is
  // sized by it; RecNo numbers the records held).
  virtual int KnownRecordCount() const { return IsSequenced() ? RecordCount() : -1; }

  // ---- editing -------------------------------------------------------------
  void Edit();
  void Insert();
  void Append();
  void Post();
  void Cancel();
  void Delete();
  bool CanModify() const { return GetCanModify(); }
  // Asks the links to write pending control values into the fields.
  void UpdateRecord();
  // Posts or cancels a pending edit (Post when modified).
  void CheckBrowseMode();
  // Positions the source's cursor on the active record.
  void UpdateCursorPos();
  void CursorPosChanged() { FCurrentRecord = -1; }
  void Resync(TResyncMode mode);
  void ClearFields();

  // ---- bookmarks -----------------------------------------------------------
  TBookmark Bookmark() const { return GetBookmark(); }
  void SetBookmark(const TBookmark& value) { GotoBookmark(value); }
  TBookmark GetBookmark() const;
  // The current record's bookmark as GetBookmark gives it, made for the
  // caller alone: a walk that keeps the bookmarks of many records does not
  // make every buffer keep a copy of its own.
  TBookmark NewBookmark() const;
  void GotoBookmark(const TBookmark& bookmark);
  virtual bool BookmarkValid(const TBookmark& bookmark) const;
  // -1, 0, 1; an empty bookmark sorts first.
  virtual int CompareBookmarks(const TBookmark& a, const TBookmark& b) const;
  void FreeBookmark(TBookmark&) {}

  // ---- searching -----------------------------------------------------------
  // Makes the first record whose KeyFields (";" list) equal KeyValues (one
  // value, or a variant array with one value per field) current. Partial key
  // compares string prefixes; case-insensitive compares strings ignoring case.
  virtual bool Locate(const String& keyFields, const Variant& keyValues, TLocateOptions options);
  // The ResultFields (";" list: variant array) of the first record whose
  // KeyFields equal KeyValues, without moving the cursor; Null when none.
  virtual Variant Lookup(const String& keyFields, const Variant& keyValues, const String& resultFields);

  // ---- fields --------------------------------------------------------------
  TFields& Fields() { return FFields; }
  const TFields& Fields() const { return FFields; }
  int FieldCount() const { return FFields.Count(); }
  TFieldDefs& FieldDefs() { return FFieldDefs; }
  const TFieldDefs& FieldDefs() const { return FFieldDefs; }
  // Raises "Field 'X' not found" (prefixed by the dataset's name).
  TField* FieldByName(const String& name) const;
  TField* FindField(const String& name) const { return FFields.FindField(name); }
  TField* FieldByNumber(int fieldNo) const { return FFields.FieldByNumber(fieldNo); }
  // The fields named in a ";" list; raises for an unknown name.
  void GetFieldList(std::vector<TField*>& list, const String& fieldNames) const;
  void GetFieldList(TList* list, const String& fieldNames) const;
  void GetFieldNames(QStringList& list) const;
  void GetFieldNames(TStrings* list) const;
  // Aggregate fields: none are kept by the datasets of this layer.
  const TFields& AggFields() const { return FAggFields; }
  // One value, or a variant array for a ";" list of names.
  Variant FieldValues(const String& fieldNames) const;
  void SetFieldValues(const String& fieldNames, const Variant& value);
  // True when the fields were created from the field definitions at open
  // (no persistent fields were declared).
  bool DefaultFields() const { return FDefaultFields; }
  // Between these two calls (they nest) a close keeps the default fields
  // with their display settings and events, and an open binds them again
  // by name: a query re-opened with a new filter or sort order over the
  // same columns shows its fields as they were, whether the new text opens
  // or the old one is put back. Once the last call ends, the default
  // fields of a closed dataset go as a close would have freed them.
  void BeginKeepFields() { ++FKeepFields; }
  void EndKeepFields();
  // Whether a field change recalculates the calculated and lookup fields.
  RTL_PROPERTY(bool, AutoCalcFields, true, )

  // ---- filtering -----------------------------------------------------------
  // The filter text (FilterExpr.h) and whether it (and OnFilterRecord)
  // applies. A change re-filters an active dataset; a text that can't be
  // compiled or evaluated raises and brings the old settings back.
  const String& Filter() const { return FFilterText; }
  void SetFilter(const String& value);
  RTL_PUBLISH(Filter)
  bool Filtered() const { return FFiltered; }
  void SetFiltered(bool value);
  RTL_PUBLISH(Filtered, .Default(false))
  TFilterOptions FilterOptions() const { return FFilterOptions; }
  void SetFilterOptions(TFilterOptions value);
  RTL_PUBLISH(FilterOptions, .Default(TFilterOptions()))
  // The record-filter handler. Assigning it to a filtered active dataset
  // re-applies the filter.
  const TFilterRecordEvent& OnFilterRecord() const { return FOnFilterRecord; }
  void SetOnFilterRecord(TFilterRecordEvent value);

  // ---- controls ------------------------------------------------------------
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return FDisableCount != 0; }
  // Whether any link of this dataset's data sources reads from DataSource's
  // dataset (a data source whose dataset is linked back to this one).
  bool IsLinkedTo(TDataSource* dataSource) const;
  // The master data source of a detail dataset (none here; descendants with
  // a master source override it).
  virtual TDataSource* GetDataSource() const { return nullptr; }
  // Buffers kept for the links (the largest link BufferCount, at least 1).
  int BufferCount() const { return FBufferCount; }
  // Sends an event to the data sources (and their links).
  virtual void DataEvent(TDataEvent event, NativeInt info);

  // ---- events --------------------------------------------------------------
  RTL_EVENT(TDataSetNotifyEvent, BeforeOpen)
  RTL_EVENT(TDataSetNotifyEvent, AfterOpen)
  RTL_EVENT(TDataSetNotifyEvent, BeforeClose)
  RTL_EVENT(TDataSetNotifyEvent, AfterClose)
  RTL_EVENT(TDataSetNotifyEvent, BeforeInsert)
  RTL_EVENT(TDataSetNotifyEvent, AfterInsert)
  RTL_EVENT(TDataSetNotifyEvent, BeforeEdit)
  RTL_EVENT(TDataSetNotifyEvent, AfterEdit)
  RTL_EVENT(TDataSetNotifyEvent, BeforePost)
  RTL_EVENT(TDataSetNotifyEvent, AfterPost)
  RTL_EVENT(TDataSetNotifyEvent, BeforeCancel)
  RTL_EVENT(TDataSetNotifyEvent, AfterCancel)
  RTL_EVENT(TDataSetNotifyEvent, BeforeDelete)
  RTL_EVENT(TDataSetNotifyEvent, AfterDelete)
  RTL_EVENT(TDataSetNotifyEvent, BeforeScroll)
  RTL_EVENT(TDataSetNotifyEvent, AfterScroll)
  RTL_EVENT(TDataSetNotifyEvent, BeforeRefresh)
  RTL_EVENT(TDataSetNotifyEvent, AfterRefresh)
  RTL_EVENT(TDataSetNotifyEvent, OnCalcFields)
  RTL_EVENT(TDataSetErrorEvent, OnDeleteError)
  RTL_EVENT(TDataSetErrorEvent, OnEditError)
  RTL_EVENT(TDataSetNotifyEvent, OnNewRecord)
  RTL_EVENT(TDataSetErrorEvent, OnPostError)

  // ---- used by fields and links --------------------------------------------
  // Buffer that field reads use in the current state; nullptr when none.
  TRecordBuffer* ActiveRecBuf() const;
  // While browsing, the stamp of the buffer the fields read (see
  // TRecordBuffer::Stamp): as long as it stays, a field's value is what it
  // was when read under it, whatever moved, was edited, posted, cancelled,
  // refreshed or filtered meanwhile. 0 in any other state (a field being
  // validated reads its proposed value, calculated fields read another
  // buffer) and without a record: nothing read then is to be kept.
  quint64 ReadStamp() const {
    // ActiveRecBuf's browsing case, in line: it is asked for on every read
    // of a value kept.
    if (FState != dsBrowse) return 0;
    if (FReadBuffer) return FReadBuffer->Stamp();
    return FRecordCount == 0 ? 0 : FBuffers[size_t(FActiveRecord)]->Stamp();
  }
  // Old (unedited) record values while editing.
  const TRecordBuffer* OldRecBuf() const { return FOldValid ? &FOldBuffer : nullptr; }
  // The buffer window as the links see it: the buffer the fields read and
  // the number of buffers filled with records.
  int ActiveRecordIndex() const { return FActiveRecord; }
  int BufferedRecordCount() const { return FRecordCount; }
  // Makes another filled buffer the one the fields read: no events, no
  // fetch, no allocation. Raises EListError for a buffer without a record
  // (buffer 0 of an empty dataset is allowed). The caller puts the old one
  // back; TActiveRecordScope does that for a scope.
  void SetActiveRecordIndex(int index);
  void UpdateBufferCount();
  // Re-computes the calculated and lookup fields of the active buffer.
  void RefreshCalcFields();
  void RegisterDataSource(TDataSource* source);
  void UnregisterDataSource(TDataSource* source);
  const std::vector<TDataSource*>& DataSources() const { return FDataSources; }
  // Dataset is being destroyed.
  bool IsDestroying() const { return FDestroying; }
  // Whether the fields read another record than the active one (an instant
  // read of a dataset that offers it); field writes are refused meanwhile.
  bool ReadingOtherRecord() const { return FReadBuffer != nullptr; }
  // Fills FieldDefs from the source without opening (closed datasets only).
  void InitFieldDefs();

 protected:
  // ---- descendant interface --------------------------------------------------
  // Open the source: fill FieldDefs and make the cursor ready (before the
  // first record). Fields are created/bound by the base afterwards.
  virtual void InternalOpen() = 0;
  virtual void InternalClose() = 0;
  // Called during Open once the fields are bound and the filter compiled,
  // before the first record is fetched.
  virtual void InternalPrepare() {}
  virtual bool IsCursorOpen() const = 0;
  // Fill FieldDefs without opening (FieldDefs.Update()).
  virtual void InternalInitFieldDefs() {}
  // Fetch the record at (gmCurrent), after (gmNext) or before (gmPrior) the
  // cursor into buf: data field values at their slots (FieldSlots()), the
  // bookmark id and flag. Moves the cursor to the record fetched.
  virtual TGetResult GetRecord(TRecordBuffer& buf, TGetMode mode, bool doCheck) = 0;
  // Cursor to before the first / after the last record.
  virtual void InternalFirst() = 0;
  virtual void InternalLast() = 0;
  // Cursor to the record of a buffer (bookmark id / flag).
  virtual void InternalSetToRecord(const TRecordBuffer& buf) = 0;
  virtual void InternalGotoBookmark(Int64 bookmarkId) = 0;
  // A new record's initial values (null), before OnNewRecord.
  virtual void InternalInitRecord(TRecordBuffer& buf);
  virtual void InternalEdit() {}
  virtual void InternalInsert() {}
  virtual void InternalCancel() {}
  // Write the active buffer back (State tells insert or edit). The base
  // checks required fields. Must leave the cursor on the posted record.
  virtual void InternalPost();
  // Delete the cursor's record; leave the cursor on the following one (or
  // the preceding one at the end).
  virtual void InternalDelete() = 0;
  virtual void InternalRefresh() {}
  virtual bool GetCanModify() const { return true; }
  virtual int GetRecordCount() const { return -1; }
  virtual int GetRecNo() const { return 0; }
  virtual void SetRecNoValue(int) {}
  // The filter settings changed while active (re-filter the source).
  virtual void FilterChanged() {}
  // Validates a bookmark's id (default: any non-empty bookmark is valid).
  virtual bool BookmarkIdValid(Int64) const { return true; }
  virtual int CompareBookmarkIds(Int64 a, Int64 b) const { return a < b ? -1 : (a > b ? 1 : 0); }

  // ---- helpers for descendants -----------------------------------------------
  // The slot of each data field by field definition (index = FieldNo - 1;
  // -1 for a definition without a field).
  const std::vector<int>& FieldSlots() const { return FDefSlots; }
  int SlotCount() const { return FSlotCount; }
  // The field definition of each slot (index = slot; -1 for a calculated or
  // lookup field's slot).
  const std::vector<int>& SlotDefs() const { return FSlotDefs; }
  // Decodes the values that wait in the dataset's buffers (the window, the
  // old values, the one read instead): all of them (BookmarkId 0) or only
  // those of one record. A descendant that decodes buffers later calls it
  // before it changes or drops records they may show.
  void DecodeBuffers(Int64 BookmarkId = 0);
  // Locate for descendants that search their own records: Find gives the
  // position of the first record whose fields match the keys (-1: none),
  // MoveTo puts the cursor there; the scroll events and the buffers follow.
  using TFindRecordProc =
      std::function<int(const std::vector<TField*>& fields, const std::vector<Variant>& keys, TLocateOptions options)>;
  bool LocateBy(const String& keyFields, const Variant& keyValues, TLocateOptions options, const TFindRecordProc& find,
                const std::function<void(int)>& moveTo);
  // Evaluates Filter text and OnFilterRecord for the record in buf.
  bool RecordPassesFilter(TRecordBuffer& buf);
  // Fills calculated and lookup fields of buf (OnCalcFields, dsCalcFields).
  void GetCalcFields(TRecordBuffer& buf);
  bool HasCalcFields() const { return FCalcFieldCount > 0; }
  bool HasLookupFields() const { return FLookupFieldCount > 0; }
  // Raises for required fields without a value.
  void CheckRequiredFields();
  void CheckCanModify() const;
  // Runs op, offering errors to the handler (daFail: raise, daAbort: abort
  // silently, daRetry: run again).
  void CheckOperation(const std::function<void()>& op, const TDataSetErrorEvent& handler);
  static TBookmark MakeBookmark(Int64 id);
  // The buffered record's kept bookmark (TRecordBuffer::Bookmark).
  static TBookmark BufferBookmark(const TRecordBuffer& buf);
  // The buffer of the record a bookmark is asked for; nullptr when there is
  // none (closed, no current record, a state without one).
  const TRecordBuffer* BookmarkBuffer() const;
  void CallEvent(const TDataSetNotifyEvent& ev) {
    if (ev) ev(this);
  }
  static bool BookmarkToId(const TBookmark& bookmark, Int64& id);
  void SetState(TDataSetState value);
  // Closes without events for destruction. A descendant that holds a source
  // calls it first in its destructor (the base destructor can no longer
  // reach the descendant's InternalClose).
  void CloseForDestruction();
  // While set, the fields read Buf in the browse, edit and insert states
  // and the bookmark is Buf's, the cursor and the active record staying as
  // they are (nullptr: the active record again). Closing clears it.
  void SetReadBuffer(TRecordBuffer* Buf) { FReadBuffer = Buf; }

 private:
  // Opening.
  void DoOpen();
  void DoClose();
  void CreateDefaultFields();
  void FreeDefaultFields();
  void BindFields();
  void UnbindFields();
  void FreeFieldBuffers();

  // Buffer window.
  void SetBufferCount(int value);
  void ClearBuffers();
  void ActivateBuffers();
  void MoveBuffer(int from, int to);
  void SetCurrentRecord(int index);
  bool GetNextRecord();
  bool GetPriorRecord();
  int GetNextRecords();
  int GetPriorRecords();
  TGetResult FetchRecord(TRecordBuffer& buf, TGetMode mode, bool doCheck);
  void InitRecord(TRecordBuffer& buf);
  void BeginInsertAppend();
  void EndInsertAppend();
  void CompileFilter();
  void ChangeFilter(const std::function<void()>& change, const std::function<void()>& undo);
  // A new Filter text or FilterOptions: kept for later while not filtered,
  // else applied through ChangeFilter.
  template <typename T>
  void SetFilterSetting(T& setting, const T& value);

  TDataSetState FState = dsInactive;
  bool FBOF = true;
  bool FEOF = true;
  bool FDestroying = false;

  // FBufferCount + 1 (last: scratch), by pointer, so that a step through the
  // records moves pointers rather than buffers.
  std::vector<std::unique_ptr<TRecordBuffer>> FBuffers;
  int FBufferCount = 0;
  int FRecordCount = 0;
  int FActiveRecord = 0;
  int FCurrentRecord = -1;
  TRecordBuffer FOldBuffer;
  bool FOldValid = false;
  TRecordBuffer* FCalcBuffer = nullptr;    // being calculated (dsCalcFields)
  TRecordBuffer* FFilterBuffer = nullptr;  // being filtered (dsFilter)
  TRecordBuffer* FReadBuffer = nullptr;    // read instead of the active one
  TDataSetState FSavedState = dsInactive;

  TFields FFields;
  TFields FAggFields{this};
  TFieldDefs FFieldDefs;
  bool FDefaultFields = false;
  int FKeepFields = 0;
  std::vector<int> FDefSlots;
  std::vector<int> FSlotDefs;
  int FSlotCount = 0;
  int FCalcFieldCount = 0;
  int FLookupFieldCount = 0;

  String FFilterText;
  bool FFiltered = false;
  TFilterOptions FFilterOptions;
  TFilterRecordEvent FOnFilterRecord;
  TOwnedPtr<TFilterExpression> FFilterExpr;

  std::vector<TDataSource*> FDataSources;
  int FDisableCount = 0;
  TDataSetState FDisableState = dsInactive;
  TDataEvent FEnableEvent = deDataSetChange;
};

// The field classes come with the dataset. (Field.h includes this header
// first: a field's published LookupDataSet needs the whole TDataSet.)
#include "platform/data/Field.h"
