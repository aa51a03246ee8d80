// The sum list producer: following the dataset event by event, and the full
// recount.
#include "controls/DataFunctions.h"
#include "dbcontrols/DBSumList.h"
#include "platform/data/MemTableEh.h"
#include "platform/rtl/ScopeGuard.h"

namespace {

const Currency kOne = Currency::FromRaw(Currency::Scale);

// Hands an event on. The handler is called through a copy: it may give the
// producer's events back (and so clear the producer's copy) while it runs.
void CallOld(TDataSetNotifyEvent Old, TDataSet* DataSet) {
  if (Old) Old(DataSet);
}

// The field of a counted aggregate; nullptr for a count without a field.
// Raises the dataset's error for a field it does not have.
TField* SumField(TDataSet* DataSet, const TDBSum* Sum) {
  return Sum->FieldName().isEmpty() ? nullptr : DataSet->FieldByName(Sum->FieldName());
}

// The field's value as a currency value (Null reads as 0).
Currency FieldSumValue(const TField* Field) {
  return Field->IsNull() ? Currency() : Currency::FromDouble(Field->AsFloat());
}

// goCount: whether the record counts.
bool RecordCounts(const TField* Field) { return !Field || !Field->IsNull(); }

// Total += Value, the sum of ten-thousandths added in place; an overflow
// raises as Currency's addition does.
inline void AddTo(Currency& Total, Currency Value) {
  Int64 raw;
  if (__builtin_add_overflow(Total.Raw, Value.Raw, &raw)) [[unlikely]]
    Total = Total + Value;
  else
    Total = Currency::FromRaw(raw);
}

Currency Average(const TDBSum* Sum) {
  return Sum->NotNullRecordCount() == 0 ? Currency() : Sum->SumValueAsSum() / Int64(Sum->NotNullRecordCount());
}

}  // namespace

void TDBSumListProducer::FireSumListChanged() {
  if (SumListChanged) SumListChanged(this);
}

// A delete announced in BeforeDelete that was never followed by AfterDelete
// failed: the record is still there and its share stays counted.
void TDBSumListProducer::CheckPendingDelete() {
  FDeletePending = false;
  FDeleteShares.clear();
}

// ---- editing ---------------------------------------------------------------------

void TDBSumListProducer::DataSetAfterEdit(TDataSet* DataSet) {
  CheckPendingDelete();
  if (FActive) {
    for (int i = 0; i < FSumCollection->Count(); ++i) {
      TDBSum* sum = FSumCollection->Items(i);
      if (!sum->IsCounted()) continue;
      TField* field = SumField(DataSet, sum);
      if (sum->GroupOperation() == goCount) {
        sum->SetValue(RecordCounts(field) ? kOne : Currency());
      } else {
        sum->SetValue(FieldSumValue(field));
        sum->SetVarValue(field->Value());
      }
    }
  }
  CallOld(OldAfterEdit, DataSet);
}

void TDBSumListProducer::DataSetAfterInsert(TDataSet* DataSet) {
  CheckPendingDelete();
  if (FActive) {
    for (int i = 0; i < FSumCollection->Count(); ++i) {
      TDBSum* sum = FSumCollection->Items(i);
      if (!sum->IsCounted()) continue;
      sum->SetValue(Currency());
      if (sum->GroupOperation() != goCount) sum->SetVarValue(Variant::Null());
    }
  }
  if (UsesVirtualRecords()) {
    const TBookmark bookmark = DataSet->Bookmark();
    if (!bookmark.isEmpty())
      FVirtualRecList->AppendItem(bookmark);
    else
      FTryedInsert = true;
  }
  CallOld(OldAfterInsert, DataSet);
}

void TDBSumListProducer::DataSetAfterPost(TDataSet* DataSet) {
  CheckPendingDelete();
  if (FActive) {
    for (int i = 0; i < FSumCollection->Count(); ++i) {
      TDBSum* sum = FSumCollection->Items(i);
      if (!sum->IsCounted()) continue;
      TField* field = SumField(DataSet, sum);
      switch (sum->GroupOperation()) {
        case goSum: sum->SetSumValue(sum->SumValue() - sum->Value() + FieldSumValue(field)); break;
        case goAvg:
          if (!field->IsNull()) {
            if (sum->VarValue().IsNull()) sum->SetNotNullRecordCount(sum->NotNullRecordCount() + 1);
            sum->SetSumValueAsSum(sum->SumValueAsSum() - sum->Value() + FieldSumValue(field));
          } else {
            if (!sum->VarValue().IsNull()) sum->SetNotNullRecordCount(sum->NotNullRecordCount() - 1);
            sum->SetSumValueAsSum(sum->SumValueAsSum() - sum->Value());
          }
          sum->SetSumValue(Average(sum));
          break;
        case goCount:
          sum->SetSumValue(sum->SumValue() - sum->Value() + (RecordCounts(field) ? kOne : Currency()));
          break;
      }
    }
  }
  if (UsesVirtualRecords() && FTryedInsert) PlaceInsertedBookmark();
  FTryedInsert = false;
  if (FRecalcWaiting)
    RecalcAll();
  else
    FireSumListChanged();
  CallOld(OldAfterPost, DataSet);
}

// The posted record's bookmark goes where the dataset's order puts it,
// searching from where the last search ended.
void TDBSumListProducer::PlaceInsertedBookmark() {
  const TBookmark bookmark = FDataSet->Bookmark();
  if (bookmark.isEmpty()) return;
  TSLBookmarkListEh& list = *FVirtualRecList;
  const int count = list.Count();
  const int start = FOldRecNo == -1 || FOldRecNo >= count ? 0 : FOldRecNo;
  const int c = count == 0 ? 0 : DataSetCompareBookmarks(FDataSet, list.Items(start), bookmark);
  int index = start;
  if (c > 0) {
    while (index >= 0 && DataSetCompareBookmarks(FDataSet, list.Items(index), bookmark) > 0) --index;
    ++index;
  } else if (c < 0) {
    while (index < count && DataSetCompareBookmarks(FDataSet, list.Items(index), bookmark) < 0) ++index;
  }
  list.InsertItem(index, bookmark);
}

void TDBSumListProducer::DataSetAfterCancel(TDataSet* DataSet) {
  CallOld(OldAfterCancel, DataSet);
  CheckPendingDelete();
  FTryedInsert = false;
  if (FRecalcWaiting && FActive) RecalcAll();
}

// The record's share is remembered here and taken away only once the delete
// has succeeded (AfterDelete): a delete that fails leaves the values as they
// were.
void TDBSumListProducer::DataSetBeforeDelete(TDataSet* DataSet) {
  CallOld(OldBeforeDelete, DataSet);
  CheckPendingDelete();
  if (FActive) {
    FDeleteShares.resize(size_t(FSumCollection->Count()));
    for (int i = 0; i < FSumCollection->Count(); ++i) {
      TDBSum* sum = FSumCollection->Items(i);
      if (!sum->IsCounted()) continue;
      TField* field = SumField(DataSet, sum);
      TDeleteShare& share = FDeleteShares[size_t(i)];
      if (sum->GroupOperation() == goCount) {
        share.Counted = RecordCounts(field);
      } else {
        share.Value = FieldSumValue(field);
        share.Counted = !field->IsNull();
      }
    }
  }
  FDeleteListIndex = UsesVirtualRecords() ? FindVirtualRecord(DataSet->Bookmark()) : -1;
  FDeletePending = true;
}

void TDBSumListProducer::DataSetAfterDelete(TDataSet* DataSet) {
  if (FDeletePending) {
    FDeletePending = false;
    if (FActive && int(FDeleteShares.size()) == FSumCollection->Count()) {
      for (int i = 0; i < FSumCollection->Count(); ++i) {
        TDBSum* sum = FSumCollection->Items(i);
        if (!sum->IsCounted()) continue;
        const TDeleteShare& share = FDeleteShares[size_t(i)];
        switch (sum->GroupOperation()) {
          case goSum: sum->SetSumValue(sum->SumValue() - share.Value); break;
          case goAvg:
            sum->SetSumValueAsSum(sum->SumValueAsSum() - share.Value);
            if (share.Counted) sum->SetNotNullRecordCount(sum->NotNullRecordCount() - 1);
            sum->SetSumValue(Average(sum));
            break;
          case goCount:
            if (share.Counted) sum->SetSumValue(sum->SumValue() - kOne);
            break;
        }
      }
    }
    FDeleteShares.clear();
    if (FDeleteListIndex >= 0 && FDeleteListIndex < FVirtualRecList->Count())
      FVirtualRecList->DeleteItem(FDeleteListIndex);
    FDeleteListIndex = -1;
    FireSumListChanged();
  }
  CallOld(OldAfterDelete, DataSet);
}

// ---- opening, scrolling, closing ------------------------------------------------------

void TDBSumListProducer::DataSetAfterOpen(TDataSet* DataSet) {
  CheckPendingDelete();
  if (FActive) RecalcAll();
  CallOld(OldAfterOpen, DataSet);
}

void TDBSumListProducer::DataSetAfterScroll(TDataSet* DataSet) {
  CallOld(OldAfterScroll, DataSet);
  if (!FActive || FChanging) return;
  CheckPendingDelete();
  // A filter set or changed on the dataset shows at the next scroll (setting
  // one moves to the first record).
  if (DataSet->Filtered() != FFiltered || (DataSet->Filtered() && DataSet->Filter() != FFilter)) RecalcAll();
}

void TDBSumListProducer::MasterDataSetAfterScroll(TDataSet* DataSet) {
  CallOld(OldMasterAfterScroll, DataSet);
  // Another master record: another set of detail records.
  if (FActive && !FChanging) RecalcAll();
}

void TDBSumListProducer::DataSetAfterClose(TDataSet* DataSet) {
  CheckPendingDelete();
  if (FActive) {
    ClearSumValues();
    FChanging = false;
  }
  FVirtualRecList->Clear();
  FRecalcWaiting = false;
  CallOld(OldAfterClose, DataSet);
}

// ---- counting everything -----------------------------------------------------------

void TDBSumListProducer::ClearSumValues() {
  for (int i = 0; i < FSumCollection->Count(); ++i) {
    TDBSum* sum = FSumCollection->Items(i);
    sum->SetSumValue(Currency());
    sum->SetValue(Currency());
    sum->SetSumValueAsSum(Currency());
    sum->SetNotNullRecordCount(0);
  }
  FireSumListChanged();
}

void TDBSumListProducer::RecalcAll() {
  if (!OwnerLoading() && FActive && FDataSet && FDataSet->Active() && dynamic_cast<IMemTableEh*>(FDataSet)) {
    bool calculated = false;
    for (int i = 0; i < FSumCollection->Count(); ++i) {
      TField* field = FDataSet->FindField(FSumCollection->Items(i)->FieldName());
      if (field && field->FieldKind() == fkCalculated) calculated = true;
    }
    if (!calculated) {
      RecalcAllForIntMemTable();
      FFiltered = FDataSet->Filtered();
      FFilter = FDataSet->Filter();
      return;
    }
  }
  if (OwnerHoldsWork() || !FActive || !FDataSet || !FDataSet->Active() || !FEventsOverloaded) return;
  // Walking would post the record being edited behind the user's back: the
  // recount waits for the post or the cancel.
  if (FDataSet->State() == dsEdit || FDataSet->State() == dsInsert) {
    FRecalcWaiting = true;
    return;
  }
  FRecalcWaiting = false;

  TDataSet* dataSet = FDataSet;
  auto finish = ScopeExit([&] {
    FFiltered = dataSet->Filtered();
    FFilter = dataSet->Filter();
    FChanging = false;
    FireSumListChanged();
  });
  ClearSumValues();
  FOldRecNo = -1;
  CheckPendingDelete();
  if (OnRecalcAll) OnRecalcAll(this);
  // The handler of OnRecalcAll fills the values itself.
  if (FExternalRecalc) return;

  const int count = FSumCollection->Count();
  const bool virtualRecords = UsesVirtualRecords();
  bool walk = virtualRecords;
  for (int i = 0; i < count; ++i) walk = walk || FSumCollection->Items(i)->IsCounted();
  if (walk) {
    // Each field is looked up once and read once a record, however many
    // aggregates read it; the running values stay in local variables until
    // the walk is done.
    struct TFieldRead {
      TField* Field;
      bool Null = true;
      Currency Value;
    };
    struct TRunning {
      TDBSum* Sum;
      int Read;  // into reads; -1 for a count without a field
      Currency Total;
      int NotNull = 0;
    };
    std::vector<TFieldRead> reads;
    std::vector<TRunning> running;
    running.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
      TDBSum* sum = FSumCollection->Items(i);
      if (!sum->IsCounted()) continue;
      TField* field = SumField(dataSet, sum);
      int read = -1;
      if (field) {
        for (size_t r = 0; r < reads.size() && read < 0; ++r)
          if (reads[r].Field == field) read = int(r);
        if (read < 0) {
          read = int(reads.size());
          reads.push_back(TFieldRead{field, true, Currency()});
        }
      }
      running.push_back(TRunning{sum, read, Currency()});
    }
    std::vector<TBookmark> bookmarks;
    const TBookmark bookmark = dataSet->Bookmark();
    {
      TControlsDisabled quiet(dataSet);
      FVirtualRecList->Clear();
      FChanging = true;
      const std::shared_ptr<THookLink> lifted = LiftAfterScrollHook();
      auto putBack = ScopeExit([&] { PutBackAfterScrollHook(dataSet, lifted); });
      dataSet->First();
      while (!dataSet->Eof()) {
        for (TFieldRead& r : reads) {
          r.Null = r.Field->IsNull();
          r.Value = r.Null ? Currency() : Currency::FromDouble(r.Field->AsFloat());
        }
        for (TRunning& r : running) {
          const TFieldRead* read = r.Read < 0 ? nullptr : &reads[size_t(r.Read)];
          switch (r.Sum->GroupOperation()) {
            case goSum: AddTo(r.Total, read->Value); break;
            case goAvg:
              AddTo(r.Total, read->Value);
              if (!read->Null) ++r.NotNull;
              break;
            case goCount:
              if (!read || !read->Null) AddTo(r.Total, kOne);
              break;
          }
        }
        if (virtualRecords) bookmarks.push_back(dataSet->NewBookmark());
        dataSet->Next();
      }
      if (!bookmark.isEmpty())
        dataSet->GotoBookmark(bookmark);
      else
        dataSet->First();
    }
    // The records' bookmarks join the list as one change, in the walk's
    // (the dataset's) order.
    if (virtualRecords) FVirtualRecList->SetRecords(std::move(bookmarks));
    for (TRunning& r : running) {
      if (r.Sum->GroupOperation() == goAvg) {
        r.Sum->SetSumValueAsSum(r.Total);
        r.Sum->SetNotNullRecordCount(r.NotNull);
        r.Sum->SetSumValue(Average(r.Sum));
      } else {
        r.Sum->SetSumValue(r.Total);
      }
    }
  }
  if (OnAfterRecalcAll) OnAfterRecalcAll(this);
}

void TDBSumListProducer::RecalcAllForIntMemTable() {
  if (OwnerLoading() || !FActive || !FDataSet || !FDataSet->Active()) return;
  auto* table = dynamic_cast<IMemTableEh*>(FDataSet);
  if (!table) return;
  table->FetchRecords(-1);
  if (OnRecalcAll) OnRecalcAll(this);
  for (int i = 0; i < FSumCollection->Count(); ++i) {
    TDBSum* sum = FSumCollection->Items(i);
    const TAggrFunctionEh function = sum->GroupOperation() == goSum     ? agfSumEh
                                     : sum->GroupOperation() == goCount ? agfCountEh
                                                                        : agfAvgEh;
    // An average also takes the sum and the count of non-null values that
    // the later edits, posts and deletes correct it from.
    TAggrFunctionsEh functions{function};
    if (function == agfAvgEh) functions = TAggrFunctionsEh{agfAvgEh, agfSumEh, agfCountEh};
    TAggrResultsEh results;
    table->GetAggregatesValues(sum->FieldName(), functions, results);
    auto currencyOf = [](const Variant& V) { return V.IsNull() || V.IsEmpty() ? Currency() : V.AsCurrency(); };
    sum->SetSumValue(currencyOf(results[size_t(function)]));
    if (function == agfAvgEh) {
      sum->SetSumValueAsSum(currencyOf(results[agfSumEh]));
      const Variant& count = results[agfCountEh];
      sum->SetNotNullRecordCount(count.IsNull() || count.IsEmpty() ? 0 : count.AsInteger());
    }
  }
  if (OnAfterRecalcAll) OnAfterRecalcAll(this);
  FireSumListChanged();
}
