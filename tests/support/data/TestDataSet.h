#pragma once
// TTestDataSet: a fast in-memory dataset for tests and demos (not part of
// the product). Field definitions and rows are given in code; the rows stay
// when the dataset is closed and re-opened. It offers everything datasets of
// the program offer: bookmarks, RecNo, filters, sort, lookup and calculated
// fields, editing (with auto-increment keys) and failures injected into the
// write-back, so that grid and control tests run without a server.
//
//   TTestDataSet ds;
//   ds.AddFieldDef("id", ftAutoInc).AddFieldDef("name", ftWideString, 40);
//   ds.AddRecord({1, "Anna"});
//   ds.Open();

#include "platform/data/InMemoryDataSet.h"

#include <functional>
#include <initializer_list>
#include <vector>

class TTestDataSet : public TCustomInMemoryDataSet {
  RTL_CLASS(TTestDataSet, TCustomInMemoryDataSet)
 public:
  explicit TTestDataSet(TComponent* AOwner = nullptr);

  // Adds a field definition (closed dataset only).
  TTestDataSet& AddFieldDef(const String& name, TFieldType type, int size = 0, bool required = false);
  // Adds a row: values in definition order (missing ones are null). On an
  // open dataset the new row shows at once.
  void AddRecord(std::initializer_list<Variant> values);
  void AddRecord(const std::vector<Variant> values);
  // Removes every row.
  void EmptyTable();

  // Unsequenced mode: RecNo is -1 and IsSequenced false (as a dataset that
  // can't number its records), RecordCount still counts.
  bool Sequenced() const { return FSequenced; }
  void SetSequenced(bool v) { FSequenced = v; }
  bool IsSequenced() const override { return FSequenced; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool v) { FReadOnly = v; }

  // Called inside Post/Delete before the rows change; throw to make the
  // write fail.
  std::function<void(TMemRow& row)> OnApplyInsert;
  std::function<void(const TMemRow& oldRow, TMemRow& newRow)> OnApplyUpdate;
  std::function<void(const TMemRow& row)> OnApplyDelete;

 protected:
  bool KeepRowsOnClose() const override { return true; }
  bool GetCanModify() const override { return !FReadOnly; }
  int GetRecNo() const override;
  void DoApplyInsert(TMemRow& row) override;
  void DoApplyUpdate(const TMemRow& oldRow, TMemRow& newRow) override;
  void DoApplyDelete(const TMemRow& row) override;

 private:
  bool FSequenced = true;
  bool FReadOnly = false;
  Int64 FLastAutoInc = 0;
};

// A dataset of `rows` records with fields id (auto-increment 1..rows),
// name ("Name 1"...), amount (float: id * 1.5), created (date: 2024-01-01 +
// id - 1) and active (boolean: odd ids).
TTestDataSet* MakeNumberedDataSet(int rows, TComponent* owner = nullptr);
