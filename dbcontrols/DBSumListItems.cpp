// The sum list: its aggregates, their collection and the bookmark list of
// the virtual records.
#include "dbcontrols/DBSumList.h"
#include "platform/rtl/StrUtils.h"

// ---- TDBSum ------------------------------------------------------------------

void TDBSum::Assign(TPersistent* Source) {
  // A source of another class, or none at all, goes to the inherited Assign, since dynamic_cast
  // gives null for both.
  if (auto* other = dynamic_cast<TDBSum*>(Source)) {
    SetGroupOperation(other->GroupOperation());
    SetFieldName(other->FieldName());
    SetValue(other->Value());
    SetSumValue(other->SumValue());
    return;
  }
  TCollectionItem::Assign(Source);
}

// ---- TDBSumCollection --------------------------------------------------------

TDBSumCollection::TDBSumCollection(TDBSumListProducer* AOwner) : TCollection(TDBSum::StaticClass()), FOwner(AOwner) {}

// Returns the first match in collection order, so of two equal aggregates the earlier one is
// found. Field names are compared without regard to case: "price" finds "PRICE". nullptr means
// that no item has both the operation and the field.
TDBSum* TDBSumCollection::GetSumByOpAndFName(TGroupOperation AGroupOperation, const String& AFieldName) const {
  for (int i = 0; i < Count(); ++i) {
    TDBSum* sum = Items(i);
    if (sum->GroupOperation() == AGroupOperation && AnsiCompareText(sum->FieldName(), AFieldName) == 0) return sum;
  }
  return nullptr;
}

TPersistent* TDBSumCollection::GetOwner() const { return FOwner; }

// The changed item is not passed on: the producer is told only that something changed. A
// collection without an owner ignores the change.
void TDBSumCollection::Update(TCollectionItem*) {
  if (FOwner) FOwner->Update();
}

// ---- TSLBookmarkListEh -------------------------------------------------------

TDataSet* TSLBookmarkListEh::GetDataSet() { return FSumListProducer ? FSumListProducer->DataSet() : nullptr; }
