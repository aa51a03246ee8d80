#pragma once
// Helpers of the data-access tests: a data link and dataset event recorder
// that write what they hear into one shared log.

#include "platform/data/DataLink.h"
#include "tests/support/data/TestDataSet.h"

#include <string>
#include <vector>

using Log = std::vector<std::string>;

inline std::string Str(const String& s) { return s.toStdString(); }

// A link that records its hooks as "Link.Hook(args)".
class TRecordingLink : public TDataLink {
 public:
  explicit TRecordingLink(Log* log, std::string name = "Link") : FLog(log), FName(std::move(name)) {}
  int Scrolls = 0;

 protected:
  void ActiveChanged() override { Put("ActiveChanged(" + std::string(Active() ? "1" : "0") + ")"); }
  void DataSetChanged() override { Put("DataSetChanged"); }
  void DataSetScrolled(int distance) override {
    ++Scrolls;
    Put("DataSetScrolled(" + std::to_string(distance) + ")");
  }
  void RecordChanged(TField* field) override {
    Put("RecordChanged(" + (field ? Str(field->FieldName()) : std::string("nil")) + ")");
  }
  void EditingChanged() override { Put("EditingChanged(" + std::string(Editing() ? "1" : "0") + ")"); }
  void UpdateData() override {
    Put("UpdateData");
    if (OnUpdateData) OnUpdateData();
  }
  void LayoutChanged() override { Put("LayoutChanged"); }
  void DataEvent(TDataEvent event, NativeInt info) override {
    if (event == deDisabledStateChange) Put("DisabledStateChange(" + std::to_string(info) + ")");
    TDataLink::DataEvent(event, info);
  }

 public:
  std::function<void()> OnUpdateData;

 private:
  void Put(const std::string& s) {
    if (FLog) FLog->push_back(FName + "." + s);
  }
  Log* FLog;
  std::string FName;
};

// Hooks every dataset event into the log as "DS.Event".
inline void RecordDataSetEvents(TDataSet* ds, Log* log) {
  auto hook = [log](TDataSetNotifyEvent& ev, const char* name) {
    ev = [log, name](TDataSet*) { log->push_back(std::string("DS.") + name); };
  };
  hook(ds->BeforeOpen, "BeforeOpen");
  hook(ds->AfterOpen, "AfterOpen");
  hook(ds->BeforeClose, "BeforeClose");
  hook(ds->AfterClose, "AfterClose");
  hook(ds->BeforeInsert, "BeforeInsert");
  hook(ds->AfterInsert, "AfterInsert");
  hook(ds->BeforeEdit, "BeforeEdit");
  hook(ds->AfterEdit, "AfterEdit");
  hook(ds->BeforePost, "BeforePost");
  hook(ds->AfterPost, "AfterPost");
  hook(ds->BeforeCancel, "BeforeCancel");
  hook(ds->AfterCancel, "AfterCancel");
  hook(ds->BeforeDelete, "BeforeDelete");
  hook(ds->AfterDelete, "AfterDelete");
  hook(ds->BeforeScroll, "BeforeScroll");
  hook(ds->AfterScroll, "AfterScroll");
  hook(ds->OnNewRecord, "OnNewRecord");
}

// The names of the records of a link's window, read row by row as a grid
// paints them.
inline std::vector<std::string> WindowNames(TDataLink& link, const String& field = "name") {
  std::vector<std::string> names;
  for (int i = 0; i < link.RecordCount(); ++i) {
    TActiveRecordScope row(link, i);
    names.push_back(Str(link.DataSet()->FieldByName(field)->AsString()));
  }
  return names;
}
