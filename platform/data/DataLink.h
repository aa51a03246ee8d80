#pragma once
// Data sources and data links: how controls follow a dataset.
//
// A TDataSource connects to one dataset; any number of TDataLinks (owned by
// controls) connect to a data source. The dataset sends TDataEvents to its
// data sources, which fire their own events and pass them on to their links.
// A link translates them into the virtual hooks a control overrides:
//   deFieldChange        -> RecordChanged(field)
//   deRecordChange       -> RecordChanged(nullptr)
//   deDataSetChange      -> DataSetChanged()        (window refilled)
//   deDataSetScroll      -> DataSetScrolled(distance) (its window moved by
//                           distance; 0 = the active record moved inside it)
//   deLayoutChange       -> LayoutChanged()
//   deUpdateRecord       -> UpdateData()            (write control values)
//   deUpdateState        -> ActiveChanged() / EditingChanged()
//   deCheckBrowseMode    -> CheckBrowseMode()
//   deFocusControl       -> FocusControl(field)
// and passes every event to DataEvent(event, info) first, which a link may
// override to see events it has no hook for (deDisabledStateChange).
// See DataSet.h for the buffer window a link sees.

#include "platform/data/DataSet.h"

#include <vector>

class TDataLink;

using TDataChangeEvent = std::function<void(TObject* Sender, TField* Field)>;

class TDataSource : public TComponent {
  RTL_CLASS(TDataSource, TComponent)
 public:
  explicit TDataSource(TComponent* AOwner);
  ~TDataSource() override;

  // Whether a control's edit puts the dataset into edit mode.
  RTL_PROPERTY(bool, AutoEdit, true, )
  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* value);
  RTL_PUBLISH(DataSet)
  // A disabled source shows its links an inactive dataset.
  RTL_PROPERTY(bool, Enabled, true, UpdateState())
  // The dataset's state, dsInactive when disabled or without a dataset.
  TDataSetState State() const { return FState; }
  // Puts the dataset into edit mode when AutoEdit and browsing.
  void Edit();
  bool IsLinkedTo(TDataSet* dataSet) const;

  int DataLinkCount() const { return int(FDataLinks.size()); }
  TDataLink* DataLinks(int index) const { return FDataLinks[size_t(index)]; }

  RTL_EVENT(TNotifyEvent, OnStateChange)
  RTL_EVENT(TDataChangeEvent, OnDataChange)
  RTL_EVENT(TNotifyEvent, OnUpdateData)

  // Internal: called by the dataset.
  void DataEvent(TDataEvent event, NativeInt info);
  void AddDataLink(TDataLink* link);
  void RemoveDataLink(TDataLink* link);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void NotifyLinks(TDataEvent event, NativeInt info);
  void UpdateState();

  TDataSet* FDataSet = nullptr;
  TDataSetState FState = dsInactive;
  std::vector<TDataLink*> FDataLinks;
};

class TDataLink : public TPersistent {
  RTL_CLASS(TDataLink, TPersistent)
 public:
  TDataLink();
  ~TDataLink() override;

  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* value);
  TDataSet* DataSet() const;
  // Linked to an active dataset through an enabled source.
  bool Active() const { return FActive; }
  // The dataset is in edit or insert mode (and the link isn't read-only).
  bool Editing() const { return FEditing; }
  RTL_PUBLIC_PROPERTY(bool, ReadOnly, false, UpdateState())
  // When set, SetDataSource raises "DataSource cannot be changed".
  RTL_PUBLIC_PROPERTY(bool, DataSourceFixed, false, )
  // Whether the link belongs to a visible control (used by the dataset's
  // focus handling); informational here.
  RTL_PUBLIC_PROPERTY(bool, VisualControl, false, )

  // The window of buffered records this link sees.
  int BufferCount() const { return FBufferCount; }
  void SetBufferCount(int value);
  // Index of the current record in the window. Writing it makes another
  // buffered row readable through the fields without moving the cursor, firing
  // events or fetching; put the old value back afterwards.
  int ActiveRecord() const;
  // Raises EListError for a record the window does not hold. TActiveRecordScope
  // (DataSet.h) switches for a scope and puts the old record back.
  void SetActiveRecord(int value);
  // Records filled in the window (at most BufferCount).
  int RecordCount() const;

  // Puts the dataset into edit mode (through the source's AutoEdit); returns
  // Editing.
  bool Edit();
  // Writes the control's pending value (UpdateData) unless already doing so.
  void UpdateRecord();
  // Moves the dataset; returns the records moved.
  int MoveBy(int distance);
  // Action hooks; a data link handles none by default.
  virtual bool ExecuteAction(TObject* action) { return false; }
  virtual bool UpdateAction(TObject* action) { return false; }

  // Called by the data source.
  virtual void DataEvent(TDataEvent event, NativeInt info);
  // Internal: the window start inside the dataset's buffers.
  int FirstRecord() const { return FFirstRecord; }
  void AdjustFirstRecord(int delta);
  void UpdateRange();
  void UpdateState();

 protected:
  virtual void ActiveChanged() {}
  virtual void CheckBrowseMode() {}
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  virtual void DataSetScrolled(int distance) { DataSetChanged(); }
  virtual void EditingChanged() {}
  virtual void FocusControl(TField*& field) {}
  virtual void LayoutChanged() { DataSetChanged(); }
  virtual void RecordChanged(TField* field) {}
  virtual void UpdateData() {}

 private:
  void SetActive(bool value);
  void SetEditing(bool value);
  // The window start nearest to `first` that holds the active record.
  int WindowStartFor(int first) const;

  TDataSource* FDataSource = nullptr;
  int FBufferCount = 1;
  int FFirstRecord = 0;
  bool FActive = false;
  bool FEditing = false;
  bool FUpdating = false;
};
