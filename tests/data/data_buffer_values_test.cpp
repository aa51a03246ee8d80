// The values a record buffer shows: an in-memory dataset decodes a buffer's
// values when they are first read, so each test reads at a moment where a
// value decoded too late, from the wrong record or from changed rows would
// show (after steps that recycle the buffers, after edit, cancel, post,
// refresh, a new sort or filter, a new set of rows).

#include "data_fixture.h"

#include "platform/data/NumericFields.h"
#include "platform/data/StringField.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string Expected(int id) {
  return std::to_string(id) + ":Name " + std::to_string(id) + ":" + Str(FloatToStr(id * 1.5)) + ":" +
         (id % 2 == 1 ? "1" : "0");
}

struct BufferFixture {
  std::unique_ptr<TTestDataSet> ds{MakeNumberedDataSet(30)};
  TDataSource src{nullptr};
  Log log;
  TRecordingLink link{&log, "A"};
  explicit BufferFixture(int buffers = 6) {
    src.SetDataSet(ds.get());
    link.SetBufferCount(buffers);
    link.SetDataSource(&src);
  }
  ~BufferFixture() { link.SetDataSource(nullptr); }
  TField* F(const char* name) { return ds->FieldByName(QString::fromLatin1(name)); }
  // Every field of every record of the window, read row by row, the way a
  // grid paints them: "id:name:amount:active".
  std::vector<std::string> Window() {
    std::vector<std::string> rows;
    for (int i = 0; i < link.RecordCount(); ++i) {
      TActiveRecordScope row(link, i);
      rows.push_back(Row());
    }
    return rows;
  }
  // Each row of the window is its own record's, wherever the window starts.
  void ExpectOwnRows() {
    ASSERT_GT(link.RecordCount(), 1);
    for (int i = 0; i < link.RecordCount(); ++i) {
      TActiveRecordScope row(link, i);
      EXPECT_EQ(Expected(F("id")->AsInteger()), Row());
    }
  }
  std::string Row() {
    return Str(F("id")->AsString() + ":" + F("name")->AsString() + ":" + F("amount")->AsString() + ":" +
               (F("active")->AsBoolean() ? "1" : "0"));
  }
};

std::vector<std::string> ExpectedWindow(int first, int count) {
  std::vector<std::string> rows;
  for (int id = first; id < first + count; ++id) rows.push_back(Expected(id));
  return rows;
}

}  // namespace

// Steps forward and back recycle the window's buffers; each row read after
// any number of steps (some fields never read before) is its own record's.
TEST(DataBufferValues, WindowRowsReadAfterStepsAreTheirOwnRecords) {
  BufferFixture f;
  f.ds->Open();
  // Only the id read while stepping: the other fields wait in the buffers.
  for (int i = 0; i < 12; ++i) f.ds->Next();
  EXPECT_EQ(13, f.F("id")->AsInteger());
  EXPECT_EQ(ExpectedWindow(8, 6), f.Window());
  for (int i = 0; i < 9; ++i) f.ds->Prior();
  EXPECT_EQ(ExpectedWindow(4, 6), f.Window());
  f.ds->MoveBy(20);
  EXPECT_EQ(Expected(24), f.Row());
  f.ds->Last();
  EXPECT_EQ(ExpectedWindow(25, 6), f.Window());
  f.ds->SetRecNo(3);
  EXPECT_EQ(Expected(3), f.Row());
}

// Edit, then cancel or post: values set, values never read before the edit,
// the old values, and what the window shows afterwards.
TEST(DataBufferValues, EditCancelAndPostShowTheRightValues) {
  BufferFixture f;
  f.ds->Open();
  f.ds->SetRecNo(5);
  f.ds->Edit();
  f.F("name")->SetAsString("Changed");
  EXPECT_EQ("5:Changed:" + Str(FloatToStr(7.5)) + ":1", f.Row());
  EXPECT_EQ("Name 5", Str(f.F("name")->OldValue().AsString()));
  // Never read before the edit: the old value is the record's.
  EXPECT_EQ(7.5, f.F("amount")->OldValue().AsDouble());
  f.ds->Cancel();
  EXPECT_EQ(Expected(5), f.Row());
  f.ExpectOwnRows();

  f.ds->Edit();
  f.F("amount")->SetAsFloat(99.25);
  f.ds->Post();
  const std::string posted = "5:Name 5:" + Str(FloatToStr(99.25)) + ":1";
  EXPECT_EQ(posted, f.Row());
  f.ds->Next();
  f.ds->Prior();
  EXPECT_EQ(posted, f.Row());
  EXPECT_EQ(99.25, f.ds->Row(4).Values[2].AsDouble());
  // Its neighbours are untouched.
  f.ds->First();
  EXPECT_EQ((std::vector<std::string>{Expected(1), Expected(2), Expected(3), Expected(4), posted, Expected(6)}),
            f.Window());
}

// A write-back hook that changes other values of the row, and one that reads
// the old row: the hook sees the values from before the edit, the dataset
// shows the hook's values after the post.
TEST(DataBufferValues, PostShowsWhatTheWriteBackMadeOfTheRow) {
  BufferFixture f;
  std::string seenOld;
  f.ds->OnApplyUpdate = [&](const TMemRow& oldRow, TMemRow& newRow) {
    seenOld = Str(oldRow.Values[1].AsString()) + "/" + Str(newRow.Values[1].AsString());
    newRow.Values[2] = Variant(1000.0);
  };
  f.ds->Open();
  f.ds->SetRecNo(2);
  f.ds->Edit();
  f.F("name")->SetAsString("Renamed");
  f.ds->Post();
  EXPECT_EQ("Name 2/Renamed", seenOld);
  EXPECT_EQ("2:Renamed:1000:0", f.Row());
  EXPECT_EQ(1000.0, f.ds->Row(1).Values[2].AsDouble());
}

// Calculated and lookup fields follow each record as the buffers are reused,
// also when they read fields that wait to be decoded, and after a post.
TEST(DataBufferValues, CalculatedAndLookupFieldsFollowEachRecord) {
  TComponent owner(nullptr);
  auto* codes = new TTestDataSet(&owner);
  codes->AddFieldDef("code", ftInteger).AddFieldDef("title", ftWideString, 20);
  codes->AddRecord({0, "even"});
  codes->AddRecord({1, "odd"});
  codes->Open();
  auto* ds = new TTestDataSet(&owner);
  ds->AddFieldDef("id", ftInteger).AddFieldDef("name", ftWideString, 20).AddFieldDef("kind", ftInteger);
  for (int i = 1; i <= 30; ++i) ds->AddRecord({i, QStringLiteral("Name %1").arg(i), i % 2});
  for (const char* name : {"id", "kind"}) {
    auto* f = new TIntegerField(&owner);
    f->SetFieldName(name);
    f->SetDataSet(ds);
  }
  auto* name = new TWideStringField(&owner);
  name->SetFieldName("name");
  name->SetSize(20);
  name->SetDataSet(ds);
  auto* calc = new TWideStringField(&owner);
  calc->SetFieldName("label");
  calc->SetFieldKind(fkCalculated);
  calc->SetSize(60);
  calc->SetDataSet(ds);
  auto* look = new TWideStringField(&owner);
  look->SetFieldName("parity");
  look->SetFieldKind(fkLookup);
  look->SetKeyFields("kind");
  look->SetLookupDataSet(codes);
  look->SetLookupKeyFields("code");
  look->SetLookupResultField("title");
  look->SetSize(20);
  look->SetDataSet(ds);
  ds->OnCalcFields = [](TDataSet* d) {
    d->FieldByName("label")->SetAsString(d->FieldByName("name")->AsString() + " #" + d->FieldByName("id")->AsString());
  };
  TDataSource src(nullptr);
  src.SetDataSet(ds);
  TRecordingLink link(nullptr);
  link.SetBufferCount(5);
  link.SetDataSource(&src);
  ds->Open();
  const auto check = [&] {
    for (int i = 0; i < link.RecordCount(); ++i) {
      TActiveRecordScope row(link, i);
      const int id = ds->FieldByName("id")->AsInteger();
      SCOPED_TRACE(id);
      const String label = id == 12 ? QStringLiteral("Twelve #12") : QStringLiteral("Name %1 #%1").arg(id);
      EXPECT_EQ(Str(label), Str(calc->AsString()));
      EXPECT_EQ(id % 2 || id == 12 ? "odd" : "even", Str(look->AsString()));
    }
  };
  ds->MoveBy(9);
  check();
  ds->SetRecNo(12);
  ds->Edit();
  name->SetAsString("Twelve");
  ds->FieldByName("kind")->SetAsInteger(1);
  EXPECT_EQ("Twelve #12", Str(calc->AsString()));
  EXPECT_EQ("odd", Str(look->AsString()));
  ds->Post();
  check();
  ds->First();
  ds->MoveBy(13);
  check();
  link.SetDataSource(nullptr);
}

// A filter reads the rows it judges; a new filter or sort, then the window
// shows the records in their new order with their own values.
TEST(DataBufferValues, FilterAndSortShowTheirRecordsValues) {
  BufferFixture f;
  f.ds->Open();
  f.ds->MoveBy(4);
  f.ds->SetOnFilterRecord([](TDataSet* ds, bool& accept) {
    accept = ds->FieldByName("name")->AsString().endsWith(QLatin1Char('7')) || !ds->FieldByName("active")->AsBoolean();
  });
  f.ds->SetFiltered(true);
  f.ds->First();
  EXPECT_EQ((std::vector<std::string>{Expected(2), Expected(4), Expected(6), Expected(7), Expected(8), Expected(10)}),
            f.Window());
  f.ds->SetSort("amount DESC");
  f.ds->First();
  EXPECT_EQ(
      (std::vector<std::string>{Expected(30), Expected(28), Expected(27), Expected(26), Expected(24), Expected(22)}),
      f.Window());
  // A post that takes the record out of the filter: the window follows.
  f.ds->Edit();
  f.F("active")->SetAsBoolean(true);
  f.ds->Post();
  EXPECT_EQ(Expected(28), f.Row());
  f.ds->SetFiltered(false);
  f.ds->SetSort("");
  f.ds->SetRecNo(30);
  EXPECT_EQ("30:Name 30:45:1", f.Row());
}

// The rows replaced under the window (emptied and filled again, refreshed):
// the window shows the new rows, never a value of the old ones.
TEST(DataBufferValues, RowsReplacedUnderTheWindowShowTheNewRows) {
  BufferFixture f;
  f.ds->Open();
  f.ds->MoveBy(3);
  const Variant held = f.F("name")->Value();
  f.ds->EmptyTable();
  EXPECT_TRUE(f.ds->IsEmpty());
  for (int i = 1; i <= 10; ++i)
    f.ds->AddRecord({Variant(100 + i), Variant(QStringLiteral("New %1").arg(i)), Variant(i * 2.0),
                     Variant::FromDateTime(EncodeDate(2025, 1, i)), Variant(false)});
  f.ds->Refresh();
  f.ds->First();
  std::vector<std::string> rows = f.Window();
  ASSERT_EQ(6u, rows.size());
  EXPECT_EQ("101:New 1:2:0", rows[0]);
  EXPECT_EQ("106:New 6:12:0", rows[5]);
  EXPECT_EQ("Name 4", Str(held.AsString()));
  f.ds->Close();
  f.ds->Open();
  f.ds->Last();
  EXPECT_EQ("110:New 10:20:0", f.Row());
}

// A value of another kind than its column's (a plain number in a date
// column) reads back as it was given, kind and all.
TEST(DataBufferValues, ValuesOfAnotherKindReadBackAsGiven) {
  TTestDataSet ds;
  ds.AddFieldDef("id", ftInteger).AddFieldDef("when", ftDateTime).AddFieldDef("note", ftWideString, 20);
  ds.AddRecord({1, Variant(45000.5), Variant(7)});
  ds.AddRecord({2, Variant::FromDateTime(45001.25), Variant("seven")});
  ds.Open();
  EXPECT_EQ(varDouble, ds.FieldByName("when")->Value().Kind());
  EXPECT_EQ(varInteger, ds.FieldByName("note")->Value().Kind());
  ds.Next();
  EXPECT_EQ(varDate, ds.FieldByName("when")->Value().Kind());
  EXPECT_EQ(45001.25, ds.FieldByName("when")->AsDateTime());
  EXPECT_EQ("seven", Str(ds.FieldByName("note")->AsString()));
  ds.Prior();
  EXPECT_EQ(7, ds.FieldByName("note")->Value().AsInteger());
}

// The read stamp tells a reader that keeps values whether they still are the
// record's: over steps that recycle the buffers, edits, posts, cancels, a
// filter, a new sort, rows replaced and a refresh, the same stamp always
// comes with the same values, and while editing or without a record there
// is none.
TEST(DataBufferValues, ASameReadStampMeansTheSameValues) {
  BufferFixture f;
  f.ds->Open();
  std::map<quint64, std::string> seen;
  int stamps = 0;
  auto check = [&](const char* Step) {
    const quint64 stamp = f.ds->ReadStamp();
    if (f.ds->State() != dsBrowse || f.ds->IsEmpty()) {
      EXPECT_EQ(0u, stamp) << Step;
      return;
    }
    ASSERT_NE(0u, stamp) << Step;
    const std::string row = f.Row();
    const auto [at, added] = seen.emplace(stamp, row);
    if (added) ++stamps;
    EXPECT_EQ(at->second, row) << Step;
  };
  struct TStep {
    const char* Name;
    std::function<void()> Make;
  };
  const TStep steps[] = {
      {"open", [] {}},
      {"next", [&] { f.ds->Next(); }},
      {"on past the window", [&] { f.ds->MoveBy(9); }},
      {"back inside it", [&] { f.ds->MoveBy(-3); }},
      {"a row of the window read",
       [&] {
         TActiveRecordScope row(f.link, 0);
         check("the window's first row");
       }},
      {"edit", [&] { f.ds->Edit(); }},
      {"a value set", [&] { f.F("name")->SetAsString("Changed"); }},
      {"cancel", [&] { f.ds->Cancel(); }},
      {"edit again",
       [&] {
         f.ds->Edit();
         f.F("amount")->SetAsFloat(99.25);
       }},
      {"post", [&] { f.ds->Post(); }},
      {"a filter",
       [&] {
         f.ds->SetFilter(QStringLiteral("id > 20"));
         f.ds->SetFiltered(true);
       }},
      {"the filter off", [&] { f.ds->SetFiltered(false); }},
      {"the last row", [&] { f.ds->Last(); }},
      {"rows replaced and refreshed",
       [&] {
         f.ds->EmptyTable();
         for (int i = 1; i <= 8; ++i)
           f.ds->AddRecord({Variant(i), Variant(QStringLiteral("New %1").arg(i)), Variant(i * 3.0),
                            Variant::FromDateTime(EncodeDate(2025, 1, i)), Variant(true)});
         f.ds->Refresh();
       }},
      {"the first row", [&] { f.ds->First(); }},
      {"all gone",
       [&] {
         f.ds->EmptyTable();
         f.ds->Refresh();
       }},
  };
  for (const TStep& step : steps) {
    step.Make();
    check(step.Name);
    check(step.Name);  // asked again, nothing moved
  }
  EXPECT_GT(stamps, 8);
}
