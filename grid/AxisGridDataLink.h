#pragma once
// TAxisGridDataLinkEh: the link of a data-aware axis grid to its data source.
// It keeps the field map (entry I: the index in the dataset's Fields of the
// field that column I shows, -1 for a column without one) and turns the
// dataset's notifications into the grid's reactions:
//
//   opened or closed      LinkActive          data refilled   DataChanged
//   scrolled              Scroll(Distance)    layout changed  LayoutChanged
//   editing state         EditingChanged      record/field    RecordChanged
//   focus a field         SelectedField, then the editor
//   before a post         UpdateData (only after the editor reported a change)
//
// The map is rebuilt at every layout: ClearMapping, then one AddMapping per
// column (a sparse map from customised columns, where a missing field maps to
// -1) or per visible field (a dense map, where a missing field raises).
//
// The reactions are the grid's own steps; the link reaches them through
// IAxisGridDataLinkHostEh, which the grid implements.

#include "platform/data/DataLink.h"

#include <vector>

class TCustomDBAxisGridEh;
class TField;

// What the data link asks of its grid: each notification of the dataset
// turned into the grid's reaction.
class IAxisGridDataLinkHostEh {
 public:
  // The dataset opened or closed.
  virtual void DataLinkActive(bool Value) = 0;
  // The dataset's records were filled again.
  virtual void DataLinkChanged() = 0;
  // The current record moved Distance records.
  virtual void DataLinkScrolled(int Distance) = 0;
  virtual void DataLinkEditingChanged() = 0;
  // A field of the current record (nullptr: the whole record) changed.
  virtual void DataLinkFieldChanged(TField* Field) = 0;
  // The dataset's fields changed: the grid lays out again, knowing the
  // dataset asked for it.
  virtual void DataLinkLayoutChanged() = 0;

 protected:
  ~IAxisGridDataLinkHostEh() = default;
};

class TAxisGridDataLinkEh : public TDataLink {
  RTL_CLASS(TAxisGridDataLinkEh, TDataLink)
 public:
  // The most entries a map holds.
  static constexpr int MaxMapSize = 268435455;

  explicit TAxisGridDataLinkEh(TCustomDBAxisGridEh* AGrid);
  ~TAxisGridDataLinkEh() override;

  TCustomDBAxisGridEh* Grid() const { return FGrid; }

  // Appends the entry of FieldName (always true when it returns). A full map
  // raises EInvalidGridOperationEh and stays as it was; a dense map raises
  // the dataset's field-not-found error for a name it lacks.
  bool AddMapping(const String& FieldName);
  void ClearMapping();
  // The entry of ColIndex; -1 outside 0 .. FieldCount-1.
  int GetMappedIndex(int ColIndex) const;
  // The field of column I; nullptr outside the map or for a -1 entry.
  TField* GetFields(int I) const;
  TField* Fields(int I) const { return GetFields(I); }
  int FieldCount() const { return FFieldCount; }
  // Entries allocated (the map doubles from 8 as it grows).
  int FieldMapSize() const { return int(FFieldMap.size()); }
  // The dataset's fields are made from its field definitions; false with a
  // sparse map that has a -1 entry (the columns name fields of their own).
  bool DefaultFields() const;
  // The map was built from customised columns.
  RTL_PUBLIC_PROPERTY(bool, SparseMap, false, )

  // The editor changed the current record's value.
  void Modified() { FModified = true; }
  bool IsModified() const { return FModified; }
  // Esc: a pending change is thrown away by reading the record again;
  // without one the grid cancels its editing.
  void Reset();
  // Set while a value is being written (a column that posts sets it too, so
  // that the write does not come back here).
  bool InUpdateData() const { return FInUpdateData; }
  void SetInUpdateData(bool Value) { FInUpdateData = Value; }
  // The current record's bookmark at the last activation, data change and
  // scroll; the dataset's state at the last browse-mode check.
  const TBookmark& LastBookmark() const { return FLastBookmark; }
  TDataSetState LastDataSetState() const { return FLastDataSetState; }

 protected:
  void ActiveChanged() override;
  void CheckBrowseMode() override;
  void DataSetChanged() override;
  void DataSetScrolled(int Distance) override;
  void EditingChanged() override;
  void FocusControl(TField*& Field) override;
  void LayoutChanged() override;
  void RecordChanged(TField* Field) override;
  void UpdateData() override;

 private:
  void RecordBookmark();

  TCustomDBAxisGridEh* FGrid;
  IAxisGridDataLinkHostEh* FHost;
  std::vector<int> FFieldMap;
  int FFieldCount = 0;
  bool FInUpdateData = false;
  bool FModified = false;
  TBookmark FLastBookmark;
  TDataSetState FLastDataSetState = dsInactive;
};
