/*
 * Holds rows that tests build in code and lets callbacks step into edits. AddRecord hands its rows
 * to the base class and, when the dataset is open, reloads and resyncs it. Edits arrive through
 * the DoApply methods, which run the test's callback. Both paths share FLastAutoInc, from which
 * new keys are drawn.
 */
#include "tests/support/data/TestDataSet.h"

#include "platform/rtl/DateUtils.h"

TTestDataSet::TTestDataSet(TComponent* AOwner) : TCustomInMemoryDataSet(AOwner) {}

TTestDataSet& TTestDataSet::AddFieldDef(const String& name, TFieldType type, int size, bool required) {
  CheckInactive();
  FieldDefs().Add(name, type, size, required);
  return *this;
}

void TTestDataSet::AddRecord(std::initializer_list<Variant> values) { AddRecord(std::vector<Variant>(values)); }

// A given key can only raise the counter: after 7, a row with key 3 leaves it at 7, so 8 is drawn
// next.
void TTestDataSet::AddRecord(const std::vector<Variant> values) {
  // Keep auto-increment keys ahead of the values given.
  for (int i = 0; i < FieldDefs().Count() && i < int(values.size()); ++i)
    if (FieldDefs()[i]->DataType() == ftAutoInc && !values[size_t(i)].IsNull() && !values[size_t(i)].IsEmpty())
      FLastAutoInc = std::max(FLastAutoInc, values[size_t(i)].AsInt64());
  AddRow(values);
  if (Active()) {
    CheckBrowseMode();
    UpdateCursorPos();
    ReloadRows();
    Resync(TResyncMode());
  }
}

// FLastAutoInc is not reset: after rows 1 to 3 are removed, the next key drawn is 4.
void TTestDataSet::EmptyTable() {
  if (Active()) CheckBrowseMode();
  ClearRows();
  if (Active()) {
    ReloadRows();
    Resync(TResyncMode());
  }
}

int TTestDataSet::GetRecNo() const { return FSequenced ? TCustomInMemoryDataSet::GetRecNo() : -1; }

void TTestDataSet::DoApplyInsert(TMemRow& row) {
  // The callback comes before the key is drawn, so a throw uses up no number and a key it fills in
  // is kept.
  if (OnApplyInsert) OnApplyInsert(row);
  for (int i = 0; i < FieldDefs().Count(); ++i)
    if (FieldDefs()[i]->DataType() == ftAutoInc && (row.Values[size_t(i)].IsNull() || row.Values[size_t(i)].IsEmpty()))
      row.Values[size_t(i)] = Variant(Integer(++FLastAutoInc));
}

void TTestDataSet::DoApplyUpdate(const TMemRow& oldRow, TMemRow& newRow) {
  if (OnApplyUpdate) OnApplyUpdate(oldRow, newRow);
}

void TTestDataSet::DoApplyDelete(const TMemRow& row) {
  if (OnApplyDelete) OnApplyDelete(row);
}

TTestDataSet* MakeNumberedDataSet(int rows, TComponent* owner) {
  auto* ds = new TTestDataSet(owner);
  ds->AddFieldDef(QStringLiteral("id"), ftAutoInc)
      .AddFieldDef(QStringLiteral("name"), ftWideString, 40)
      .AddFieldDef(QStringLiteral("amount"), ftFloat)
      .AddFieldDef(QStringLiteral("created"), ftDate)
      .AddFieldDef(QStringLiteral("active"), ftBoolean);
  const TDateTime start = EncodeDate(2024, 1, 1);
  // For i = 3 the row is 3, "Name 3", 4.5, 3 January 2024, true.
  for (int i = 1; i <= rows; ++i)
    ds->AddRecord({Variant(i), Variant(QStringLiteral("Name %1").arg(i)), Variant(i * 1.5),
                   Variant::FromDateTime(start + i - 1), Variant(i % 2 == 1)});
  return ds;
}

RTL_CLASS_IMPL(TTestDataSet)
