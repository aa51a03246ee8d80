#pragma once
// TCsvDataSet: a dataset read from a CSV file, for building reports from
// data kept in files. The first line names the fields, each optionally
// typed: "id:int,date_end:datetime,brand,total:float" (int, float,
// datetime or string; untyped is string). Values follow RFC 4180 (commas,
// double quotes around values that hold them, "" for a quote, line breaks
// inside quotes); the file is UTF-8, or UTF-16 when it starts with its
// byte-order mark (little or big endian; a UTF-8 mark is skipped); numbers
// are written with a point and dates as "YYYY-MM-DD HH:MM:SS" (or
// "YYYY-MM-DD") whatever the machine's settings; an empty value is Null. A
// record with more values than fields, a value of the wrong type, a field
// named twice (case aside) and a quote left open are errors that name the
// file and the record (quoting at most 100 characters of a value).
//
// The file is read as a stream, a piece at a time, each record going into
// the dataset as it is read: a file of a million orders is read in time
// and memory that grow with it. What a record may hold is bounded instead
// of the file: a value of more than kMaxCsvValueLength characters, a
// record whose values take more than kMaxCsvRecordLength characters and a
// header of more than 1,024 fields are refused. Only a regular file is
// read (platform/rtl/RegularFile.h).
//
//   TCsvDataSet rows(nullptr);
//   rows.LoadFromFile("rows.csv");   // raises with the line of a bad value
//   rows.Open();

#include "platform/data/InMemoryDataSet.h"
#include "platform/data/RecordStore.h"
#include "platform/rtl/OwnedPtr.h"

#include <functional>
#include <memory>

class TCsvParser;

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
  // Reads the records Feed gives the parser into the store.
  void Load(const std::function<void(TCsvParser& Parser)>& Feed, const String& Source);

  std::vector<TColumn> FColumns;
  // The rows read and not yet in the dataset (the first open takes them).
  TOwnedPtr<TRecordStore> FLoaded;
};

// The longest value, and the most characters the values of one record
// take together (the values past the 1,025th are only counted).
constexpr qsizetype kMaxCsvValueLength = qsizetype(1) << 20;
constexpr qsizetype kMaxCsvRecordLength = qsizetype(4) << 20;

// Reads CSV text given in pieces of any size (a quoted quote or a CR LF
// may fall across two): each record is handed to Each as
// soon as it is read, with the number of its values (a record holds at
// most one value more than a header may name fields; Each may take its
// values). Raises at a value or record past the bounds, and at the end
// when a quoted value is not closed.
//
//   TCsvParser parser(each);
//   parser.Feed(piece); parser.Feed(nextPiece); ...
//   parser.Finish();
class TCsvParser {
 public:
  using TEach = std::function<void(QStringList& Record, qsizetype Count)>;
  explicit TCsvParser(TEach Each) : FEach(std::move(Each)) {}
  void Feed(QStringView Text);
  void Finish();

 private:
  void EndValue();
  void EndRecord();
  [[noreturn]] void TooLong(const String& What) const;
  TEach FEach;
  QStringList FRecord;
  qsizetype FCount = 0;         // values of the record so far
  qsizetype FRecordLength = 0;  // characters of its values kept
  qint64 FRecords = 0;          // records read, the header among them
  String FValue;
  qsizetype FValueLength = 0;  // of the value read, kept or not
  bool FQuoted = false;
  bool FQuoteSeen = false;  // a quote in a quoted value, its meaning next
  bool FAfterCR = false;    // a CR ended a record: an LF next belongs to it
  bool FAny = false;        // the record has begun
};

// The records of CSV text: each a list of values (quotes removed); raises
// when a quoted value is not closed.
std::vector<QStringList> ParseCsv(const String& Text);
// The same, each record handed to Each as soon as it is read (see
// TCsvParser).
void ParseCsvRecords(const String& Text, const TCsvParser::TEach& Each);
