#pragma once
// The sum list: running aggregates (sum, average, count) over all records of
// one dataset, kept current while the dataset is opened, edited, posted,
// deleted, filtered and closed.
//
//   TDBSumListProducer Sums(nullptr);
//   auto* Total = Sums.SumCollection()->Add();
//   Total->SetFieldName("amount");                  // goSum by default
//   Sums.SumListChanged = [&](TObject*) { ShowTotal(Total->SumValue()); };
//   Sums.SetDataSet(Orders);                        // takes over, counts
//
// TDBSumListProducer hooks itself into the dataset's after-edit, after-insert,
// after-open, after-post, after-scroll, before-delete, after-delete,
// after-close and after-cancel events (and the after-scroll event of the
// dataset's master, found through its published MasterSource): each hook does
// the producer's work and hands the event on to the handler that was there
// before. A full recount (RecalcAll) walks the whole dataset once; every
// later change is followed from the events, without walking again. When the
// events are given back, a hook still in its slot gives way to the handler it
// replaced; one that somebody else has since chained behind keeps forwarding
// to that handler, so no handler is lost either way.
//
// Values are currency values (four decimals, exact sums): every field value is
// read as a floating-point number and rounded to ten-thousandths.
//
// For a dataset that can't number its records (not sequenced) the producer
// can keep the bookmarks of all records in the dataset's order
// (VirtualRecords) and then answers RecNo and RecordCount itself.
//
// TDBSumCollection holds the aggregates (TDBSum); each change of an item's
// field name or operation makes the producer count everything again.

#include "controls/BookmarkList.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/OwnedPtr.h"

#include <memory>
#include <vector>

class TDBSumListProducer;
class TFreeNotifierEh;
class TPropInfo;

enum TGroupOperation { goSum, goAvg, goCount };
RTL_ENUM_INFO(TGroupOperation, "goSum", "goAvg", "goCount")

// One aggregate of the sum list.
class TDBSum : public TCollectionItem {
  RTL_CLASS(TDBSum, TCollectionItem)
 public:
  explicit TDBSum(TCollection* ACollection) : TCollectionItem(ACollection) {}

  // The dataset field the aggregate reads. Empty only makes sense for
  // goCount, which then counts every record; other operations without a
  // field are left out of the counting.
  RTL_PROPERTY(String, FieldName, String(), Changed(false))
  RTL_PROPERTY(TGroupOperation, GroupOperation, goSum, Changed(false))

  // The contribution of the record being edited or inserted, remembered
  // when editing starts and taken back when it is posted.
  RTL_PUBLIC_PROPERTY(Currency, Value, Currency(), )
  // goAvg: the records whose field is not null, and the sum of the field.
  RTL_PUBLIC_PROPERTY(int, NotNullRecordCount, 0, )
  RTL_PUBLIC_PROPERTY(Currency, SumValueAsSum, Currency(), )
  // goSum and goAvg: the field's value when editing started (Null for an
  // inserted record); only whether it was null matters.
  const Variant& VarValue() const { return FVarValue; }
  void SetVarValue(const Variant& AValue) { FVarValue = AValue; }
  // The result: the sum, the average (0 without non-null values) or the
  // count.
  RTL_PUBLIC_PROPERTY(Currency, SumValue, Currency(), )

  // Whether the aggregate takes part in the counting: goCount, or a field
  // name given.
  bool IsCounted() const { return FGroupOperation == goCount || !FFieldName.isEmpty(); }

  // From another TDBSum: operation and field name through their setters,
  // then Value and SumValue.
  void Assign(TPersistent* Source) override;

 private:
  Variant FVarValue;
};

// The aggregates of one producer.
class TDBSumCollection : public TCollection {
  RTL_CLASS(TDBSumCollection, TCollection)
 public:
  explicit TDBSumCollection(TDBSumListProducer* AOwner);

  TDBSum* Items(int Index) const { return static_cast<TDBSum*>(TCollection::Items(Index)); }
  void SetItems(int Index, TDBSum* Value) { TCollection::SetItems(Index, Value); }
  TDBSum* Add() { return static_cast<TDBSum*>(TCollection::Add()); }
  // The first aggregate with this operation and this field name (any case,
  // as AnsiCompareText compares), or nullptr.
  TDBSum* GetSumByOpAndFName(TGroupOperation AGroupOperation, const String& AFieldName) const;
  TPersistent* GetOwner() const override;

 protected:
  // Any change of an item or of the list: the producer counts again.
  void Update(TCollectionItem* Item) override;

 private:
  TDBSumListProducer* FOwner;
};

// The bookmarks of all records of the producer's dataset, in its order.
class TSLBookmarkListEh : public TBMListEh {
  RTL_CLASS(TSLBookmarkListEh, TBMListEh)
 public:
  explicit TSLBookmarkListEh(TDBSumListProducer* ASumListProducer) : FSumListProducer(ASumListProducer) {}

  // Replaces the list by the bookmarks of every record, in the dataset's
  // order, as one change.
  void SetRecords(std::vector<TBookmark> Bookmarks) { SetList(std::move(Bookmarks)); }

 protected:
  TDataSet* GetDataSet() override;

 private:
  TDBSumListProducer* FSumListProducer;
};

class TDBSumListProducer : public TPersistent {
  RTL_CLASS(TDBSumListProducer, TPersistent)
 public:
  explicit TDBSumListProducer(TComponent* AOwner);
  ~TDBSumListProducer() override;

  // From another producer: Active, DataSet, ExternalRecalc (through their
  // setters), the aggregates, SumListChanged, VirtualRecords, OnAfterRecalcAll
  // and OnRecalcAll.
  void Assign(TPersistent* Source) override;
  // Called by the owner once it has been read: with a dataset and Active,
  // takes the events over and counts.
  void Loaded();
  TPersistent* GetOwner() const override;

  // On: events taken over and everything counted; off: events given back and
  // the values cleared.
  bool Active() const { return FActive; }
  void SetActive(bool Value);
  RTL_PUBLISH(Active)
  // Setting another dataset gives the old one's events back and, while
  // active, takes the new one's over and counts.
  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* Value);
  // The recount only clears the values and fires OnRecalcAll, whose handler
  // fills SumValue itself.
  bool ExternalRecalc() const { return FExternalRecalc; }
  void SetExternalRecalc(bool Value);
  RTL_PUBLISH(ExternalRecalc, .Default(false))
  // Keep the bookmarks of all records of a dataset that is not sequenced, so
  // that RecNo and RecordCount can be answered.
  bool VirtualRecords() const { return FVirtualRecords; }
  void SetVirtualRecords(bool Value);
  RTL_PUBLISH(VirtualRecords, .Default(false))
  TDBSumCollection* SumCollection() const { return FSumCollection.get(); }
  void SetSumCollection(TDBSumCollection* Value) { FSumCollection->Assign(Value); }

  RTL_EVENT(TNotifyEvent, OnAfterRecalcAll)
  RTL_EVENT(TNotifyEvent, OnRecalcAll)
  // Fired after every change of the values.
  RTL_EVENT(TNotifyEvent, SumListChanged)

  void Activate(bool ARecalcAll);
  void Deactivate(bool AClearSumValues);

  // 1-based record number and record count: from the virtual records when
  // the dataset is not sequenced and VirtualRecords and Active hold, else the
  // dataset's own; without a dataset RecNo and RecordCount are 0 and SetRecNo
  // does nothing. SetRecNo outside 1..RecordCount over virtual records raises
  // the list's index error.
  int RecNo() { return GetRecNo(); }
  virtual void SetRecNo(int Value);
  virtual int RecordCount();
  virtual bool IsSequenced();
  // Counts everything again (walking the dataset once); while the dataset
  // is editing or inserting, at its post or cancel.
  virtual void RecalcAll();
  // Every aggregate back to 0; fires SumListChanged.
  virtual void ClearSumValues();

  // True while a recount walks the dataset.
  bool Changing() const { return FChanging; }
  // The dataset's filter as of the last recount.
  const String& Filter() const { return FFilter; }
  bool Filtered() const { return FFiltered; }
  // The master dataset whose scrolling makes the producer count again.
  TDataSet* MasterDataSet() const { return FMasterDataset; }
  // The bookmarks of the virtual records.
  TSLBookmarkListEh* VirtualRecList() const { return FVirtualRecList.get(); }

  // Called by the collection.
  void Update();

 protected:
  virtual int GetRecNo();
  // Index of Bookmark in the virtual records, or -1.
  virtual int FindVirtualRecord(const TBookmark& Bookmark);
  // The hooks in the dataset's events; each hands the event on as it says.
  virtual void DataSetAfterCancel(TDataSet* DataSet);
  virtual void DataSetAfterClose(TDataSet* DataSet);
  virtual void DataSetAfterEdit(TDataSet* DataSet);
  virtual void DataSetAfterInsert(TDataSet* DataSet);
  virtual void DataSetAfterOpen(TDataSet* DataSet);
  virtual void DataSetAfterPost(TDataSet* DataSet);
  virtual void DataSetAfterScroll(TDataSet* DataSet);
  virtual void DataSetBeforeDelete(TDataSet* DataSet);
  virtual void DataSetAfterDelete(TDataSet* DataSet);
  void MasterDataSetAfterScroll(TDataSet* DataSet);
  virtual void ReturnEvents();
  virtual void RecalcAllForIntMemTable();
  virtual void SetDataSetEvents();

  // For descendants that work while their owner is being designed or that
  // take the events over in their own way.
  bool DesignTimeWork() const { return FDesignTimeWork; }
  void SetDesignTimeWork(bool Value) { FDesignTimeWork = Value; }
  bool EventsOverloaded() const { return FEventsOverloaded; }
  void SetEventsOverloaded(bool Value) { FEventsOverloaded = Value; }
  TComponent* Owner() const { return FOwner; }
  bool OwnerLoading() const;
  bool OwnerDesigning() const;
  // The owner is loading, or being designed while the producer does not work
  // at design time.
  bool OwnerHoldsWork() const;

 private:
  struct THookLink;
  struct THook;
  struct TInstalledHook {
    TDataSet* Target;
    TDataSetNotifyEvent TDataSet::*Slot;
    std::shared_ptr<THookLink> Link;
  };
  // What a delete takes away, remembered before the delete and subtracted
  // once it has succeeded.
  struct TDeleteShare {
    Currency Value;
    bool Counted = false;  // goCount: the record counts; goAvg: not null
  };

  void InstallHook(TDataSet* Target, TDataSetNotifyEvent TDataSet::*Slot,
                   void (TDBSumListProducer::*Handler)(TDataSet*), TDataSetNotifyEvent& Old);
  // Gives the hooks of Target back (all when nullptr); WriteBack false for a
  // dataset that is being destroyed.
  void RemoveHooks(TDataSet* Target, bool WriteBack);
  // Takes the producer's after-scroll hook off its dataset for a walk of its
  // own, when nothing runs behind it (the hook would return at once on every
  // record); the link returned puts it back.
  std::shared_ptr<THookLink> LiftAfterScrollHook();
  void PutBackAfterScrollHook(TDataSet* Target, const std::shared_ptr<THookLink>& Link);
  // Gives every hook back and forgets the handlers and the master.
  void ReleaseEvents();
  void ComponentRemoved(TComponent* AComponent);
  void WatchDataSets();
  void FireSumListChanged();
  void CheckPendingDelete();
  void PlaceInsertedBookmark();
  bool UsesVirtualRecords();
  bool NeedsRecount();

  bool FVirtualRecords = false;
  bool FChanging = false;
  bool FActive = true;
  TDataSet* FDataSet = nullptr;
  bool FDesignTimeWork = false;
  bool FEventsOverloaded = false;
  bool FExternalRecalc = false;
  String FFilter;
  bool FFiltered = false;
  TDataSet* FMasterDataset = nullptr;
  const TPropInfo* FMasterPropInfo = nullptr;
  int FOldRecNo = -1;
  TComponent* FOwner;
  TOwnedPtr<TDBSumCollection> FSumCollection;
  bool FTryedInsert = false;
  TOwnedPtr<TSLBookmarkListEh> FVirtualRecList;
  bool FDataSetChanging = false;
  TDataSetNotifyEvent OldAfterCancel;
  TDataSetNotifyEvent OldAfterClose;
  TDataSetNotifyEvent OldAfterEdit;
  TDataSetNotifyEvent OldAfterInsert;
  TDataSetNotifyEvent OldAfterOpen;
  TDataSetNotifyEvent OldAfterPost;
  TDataSetNotifyEvent OldAfterScroll;
  TDataSetNotifyEvent OldBeforeDelete;
  TDataSetNotifyEvent OldAfterDelete;
  TDataSetNotifyEvent OldMasterAfterScroll;

  std::vector<TInstalledHook> FHooks;
  TOwnedPtr<TFreeNotifierEh> FNotifier;
  // A recount asked for while the dataset was editing, run at the post or
  // cancel.
  bool FRecalcWaiting = false;
  bool FDeletePending = false;
  int FDeleteListIndex = -1;
  std::vector<TDeleteShare> FDeleteShares;
};
