// A dataset derived from TDataSet directly (a plain cursor over an array):
// the base's own Locate and Lookup walks, and the descendant interface.

#include "data_fixture.h"

#include <gtest/gtest.h>

namespace {

// Rows of (id, name) with a cursor; -1 and Count() are the cracks before the
// first and after the last row. Not sequenced.
class TArrayDataSet : public TDataSet {
 public:
  std::vector<std::pair<int, String>> Rows;
  explicit TArrayDataSet(TComponent* owner = nullptr) : TDataSet(owner) {}
  // Closing here, while the object is still a TArrayDataSet, lets virtual calls made during the
  // close reach the overrides below; from the base destructor they would not.
  ~TArrayDataSet() override { CloseForDestruction(); }

 protected:
  void InternalOpen() override {
    FieldDefs().Clear();
    FieldDefs().Add("id", ftInteger);
    FieldDefs().Add("name", ftString, 20);
    FCursor = -1;
    FOpen = true;
  }
  void InternalClose() override { FOpen = false; }
  bool IsCursorOpen() const override { return FOpen; }
  // Moves the cursor first, then copies the row under it. A step off either end parks the cursor
  // on the crack and leaves buf untouched: with 8 rows and the cursor at 7, gmNext sets it to 8
  // and returns grEOF, and a following gmPrior reads row 7 again. With no rows, gmNext goes from
  // -1 to 0, which is then the crack after the last row.
  TGetResult GetRecord(TRecordBuffer& buf, TGetMode mode, bool) override {
    const int n = int(Rows.size());
    if (mode == gmNext) {
      if (FCursor >= n - 1) {
        FCursor = n;
        return grEOF;
      }
      ++FCursor;
    } else if (mode == gmPrior) {
      if (FCursor <= 0) {
        FCursor = -1;
        return grBOF;
      }
      --FCursor;
    } else if (FCursor < 0 || FCursor >= n) {
      // The remaining modes read in place, and a crack has no row to index.
      return grError;
    }
    buf.SetValue(FieldSlots()[0], Rows[size_t(FCursor)].first);
    buf.SetValue(FieldSlots()[1], Rows[size_t(FCursor)].second);
    // The bookmark is the row's index, so going back to a record is a plain assignment. Deleting a
    // row shifts the ids of those after it.
    buf.BookmarkId = FCursor;
    return grOK;
  }
  void InternalFirst() override { FCursor = -1; }
  void InternalLast() override { FCursor = int(Rows.size()); }
  void InternalSetToRecord(const TRecordBuffer& buf) override {
    FCursor = buf.Flag == bfEOF ? int(Rows.size()) : int(buf.BookmarkId);
  }
  void InternalGotoBookmark(Int64 id) override { FCursor = int(id); }
  bool BookmarkIdValid(Int64 id) const override { return id >= 0 && id < Int64(Rows.size()); }
  void InternalPost() override {
    TDataSet::InternalPost();
    std::pair<int, String> row{FieldByName("id")->AsInteger(), FieldByName("name")->AsString()};
    if (State() == dsEdit) {
      Rows[size_t(FCursor)] = row;
    } else {
      // Taken before push_back, the old size is the new row's index. A new row goes to the end
      // wherever the insert began.
      FCursor = int(Rows.size());
      Rows.push_back(row);
    }
  }
  void InternalDelete() override {
    Rows.erase(Rows.begin() + FCursor);
    // After the erase the same index names the following row. Only deleting the last row needs a
    // step back, and deleting the sole row gives -1.
    if (FCursor >= int(Rows.size())) FCursor = int(Rows.size()) - 1;
  }
  int GetRecordCount() const override { return int(Rows.size()); }

 private:
  int FCursor = -1;
  bool FOpen = false;
};

}  // namespace

TEST(DataCursor, BaseLocateAndLookupWalkTheRecords) {
  TArrayDataSet ds;
  for (int i = 1; i <= 8; ++i) ds.Rows.push_back({i, QStringLiteral("Row %1").arg(i)});
  TDataSource src(nullptr);
  Log log;
  TRecordingLink link(&log);
  src.SetDataSet(&ds);
  link.SetBufferCount(3);
  link.SetDataSource(&src);
  ds.Open();
  EXPECT_FALSE(ds.IsSequenced());
  EXPECT_EQ(8, ds.RecordCount());
  ds.Next();
  log.clear();
  EXPECT_EQ("Row 6", Str(VarToStr(ds.Lookup("id", 6, "name"))));
  EXPECT_TRUE(VarIsNull(ds.Lookup("id", 60, "name")));
  EXPECT_EQ(2, ds.FieldByName("id")->AsInteger());  // the cursor came back
  EXPECT_TRUE(ds.Locate("name", "row 7", {loCaseInsensitive}));
  EXPECT_EQ(7, ds.FieldByName("id")->AsInteger());
  EXPECT_FALSE(ds.Locate("name", "Row 9", {}));
  EXPECT_EQ(7, ds.FieldByName("id")->AsInteger());
  // The walks run with controls disabled: the link hears one change at the end
  // of each.
  for (const std::string& entry : log)
    EXPECT_TRUE(entry == "Link.DataSetChanged" || entry.rfind("Link.DisabledStateChange", 0) == 0) << entry;
  link.SetDataSource(nullptr);
}

TEST(DataCursor, EditingGoesThroughTheDescendant) {
  TArrayDataSet ds;
  ds.Rows = {{1, "a"}, {2, "b"}};
  ds.Open();
  ds.Edit();
  ds.FieldByName("name")->SetAsString("A");
  ds.Post();
  ds.Append();
  ds.FieldByName("id")->SetAsInteger(3);
  ds.FieldByName("name")->SetAsString("c");
  ds.Post();
  EXPECT_EQ(3, ds.RecordCount());
  EXPECT_EQ(3, ds.FieldByName("id")->AsInteger());
  ds.First();
  ds.Delete();
  // Row 2 slid into index 0, where the cursor stayed.
  EXPECT_EQ(2, ds.FieldByName("id")->AsInteger());
  ASSERT_EQ(2u, ds.Rows.size());
  EXPECT_EQ("b", Str(ds.Rows[0].second));
  EXPECT_EQ("c", Str(ds.Rows[1].second));
  ds.Last();
  EXPECT_TRUE(ds.Eof());
  EXPECT_EQ(3, ds.FieldByName("id")->AsInteger());
}
