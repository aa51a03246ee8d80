#pragma once
// TCsvDataSet: a dataset read from a CSV file, for building reports from
// data kept in files. The first line names the fields, each optionally
// typed: "id:int,date_end:datetime,brand,total:float" (int, float,
// datetime or string; untyped is string). Values follow RFC 4180 (commas,
// double quotes around values that hold them, "" for a quote, line breaks
// inside quotes), UTF-8; numbers are written with a point and dates as
// "YYYY-MM-DD HH:MM:SS" (or "YYYY-MM-DD") whatever the machine's settings;
// an empty value is Null. A record with more values than fields, a value
// of the wrong type, a field named twice (case aside) and a quote left open
// are errors that name the file and the record (quoting at most 100
// characters of a value). A text of more than 16 Mi characters or a header
// of more than 1,024 fields is refused.
//
//   TCsvDataSet rows(nullptr);
//   rows.LoadFromFile("rows.csv");   // raises with the line of a bad value
//   rows.Open();

#include "platform/data/InMemoryDataSet.h"
#include "platform/data/RecordStore.h"
#include "platform/rtl/OwnedPtr.h"

#include <functional>
#include <memory>

class TCsvDataSet : public TCustomInMemoryDataSet {
  RTL_CLASS(TCsvDataSet, TCustomInMemoryDataSet)
 public:
  explicit TCsvDataSet(TComponent* AOwner);
  void LoadFromFile(const String& FileName);
  // The same from CSV text; Source names it in error messages.
  void LoadFromText(const String& Text, const String& Source = String());

 protected:
  void OpenData() override;
  bool GetCanModify() const override { return false; }
  // The rows live in the dataset's store from the first open on, closed or
  // open; they are read again only from a new text.
  bool KeepRowsOnClose() const override { return true; }

 private:
  struct TColumn {
    String Name;
    TFieldType Type = ftWideString;
    int Size = 1;
  };
  // The columns of a header line (an error message, or empty when they
  // are read).
  // Count is the number of names the line has (Names holds at most one more
  // than a header may have).
  String ReadHeader(const QStringList& Names, qsizetype Count, const String& Source);
  void DefineFields();

  std::vector<TColumn> FColumns;
  // The rows read and not yet in the dataset (the first open takes them).
  TOwnedPtr<TRecordStore> FLoaded;
};

// The records of CSV text: each a list of values (quotes removed); raises
// when a quoted value is not closed.
std::vector<QStringList> ParseCsv(const String& Text);
// The same, each record handed to Each as soon as it is read (Each may take
// its values), with the number of its values: a record holds at most one
// value more than a header may name fields, the rest are only counted.
void ParseCsvRecords(const String& Text, const std::function<void(QStringList& Record, qsizetype Count)>& Each);
