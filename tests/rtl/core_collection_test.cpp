#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

namespace {

class TColumnItem : public TCollectionItem {
  RTL_CLASS(TColumnItem, TCollectionItem)
 public:
  explicit TColumnItem(TCollection* ACollection) : TCollectionItem(ACollection) {}
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value) {
    FCaption = Value;
    Changed(false);
  }
  String DisplayName() const override { return FCaption.isEmpty() ? ClassName() : FCaption; }
  void Assign(TPersistent* Source) override {
    if (auto* src = dynamic_cast<TColumnItem*>(Source)) {
      if (src->FCaption == QLatin1String("!")) throw EConvertError(QStringLiteral("refused"));
      SetCaption(src->FCaption);
      return;
    }
    TCollectionItem::Assign(Source);
  }

 private:
  String FCaption = QStringLiteral("new");  // set before Add reports the item
};

class TColumns : public TOwnedCollection {
  RTL_CLASS(TColumns, TOwnedCollection)
 public:
  explicit TColumns(TPersistent* AOwner) : TOwnedCollection(AOwner, TColumnItem::StaticClass()) {}
  std::vector<String> Log;

 protected:
  void Update(TCollectionItem* Item) override {
    Log.push_back(Item ? QStringLiteral("item:") + static_cast<TColumnItem*>(Item)->Caption() : QStringLiteral("all"));
  }
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override {
    static const char* names[] = {"added", "extracting", "deleting"};
    // An item freed on its own is no longer a TColumnItem here.
    auto* column = dynamic_cast<TColumnItem*>(Item);
    Log.push_back(QString::fromLatin1(names[Action]) + QLatin1Char(':') +
                  (column ? column->Caption() : QStringLiteral("?")));
  }
};

// A column made straight into a collection, whose own constructor finishes
// it (or fails).
class TWideColumnItem : public TColumnItem {
  RTL_CLASS(TWideColumnItem, TColumnItem)
 public:
  explicit TWideColumnItem(TCollection* ACollection, bool Fail = false) : TColumnItem(ACollection) {
    if (Fail) throw EConvertError(QStringLiteral("refused"));
    SetCaption(QStringLiteral("wide"));
  }
};

TColumnItem* Col(TCollection& c, int i) { return static_cast<TColumnItem*>(c.Items(i)); }

}  // namespace

TEST(Collections, AddIndexDeleteAndChangeReports) {
  TComponent grid(nullptr);
  grid.SetName(QStringLiteral("Grid1"));
  TColumns cols(&grid);
  cols.SetPropName(QStringLiteral("Columns"));

  auto* a = static_cast<TColumnItem*>(cols.Add());
  EXPECT_EQ(a->ClassName(), QStringLiteral("TColumnItem"));
  EXPECT_EQ(cols.Log, (std::vector<String>{"added:new", "all"}));  // item complete when reported
  a->SetCaption(QStringLiteral("A"));
  auto* b = static_cast<TColumnItem*>(cols.Add());
  b->SetCaption(QStringLiteral("B"));
  auto* c = static_cast<TColumnItem*>(cols.Insert(0));
  c->SetCaption(QStringLiteral("C"));
  EXPECT_EQ(c->Index(), 0);
  EXPECT_EQ(a->ID(), 0);
  EXPECT_EQ(c->ID(), 2);
  EXPECT_EQ(cols.FindItemID(1), b);
  EXPECT_EQ(cols.Owner(), &grid);
  EXPECT_EQ(b->GetNamePath(), QStringLiteral("Grid1.Columns[2]"));
  EXPECT_EQ(b->DisplayName(), QStringLiteral("B"));

  cols.Log.clear();
  b->SetIndex(0);  // C A B -> B C A
  EXPECT_EQ(Col(cols, 0), b);
  EXPECT_EQ(Col(cols, 2), a);
  EXPECT_EQ(cols.Log, std::vector<String>{"all"});
  EXPECT_THROW(b->SetIndex(3), EListError);
  EXPECT_THROW(cols.Items(3), EListError);
  EXPECT_THROW(cols.Delete(-1), EListError);

  // Updates are held inside the brackets and reported once at the end.
  cols.Log.clear();
  cols.BeginUpdate();
  cols.BeginUpdate();
  a->SetCaption(QStringLiteral("A2"));
  cols.Delete(1);
  cols.EndUpdate();
  EXPECT_EQ(cols.Log, (std::vector<String>{"deleting:C", "extracting:C"}));
  cols.EndUpdate();
  EXPECT_EQ(cols.Log.back(), QStringLiteral("all"));
  EXPECT_EQ(cols.Count(), 2);

  cols.Log.clear();
  a->SetCaption(QStringLiteral("A3"));
  EXPECT_EQ(cols.Log, std::vector<String>{"item:A3"});

  // Freeing an item on its own takes it out of the collection.
  cols.Log.clear();
  delete Col(cols, 0);
  EXPECT_EQ(cols.Count(), 1);
  EXPECT_EQ(cols.Log, (std::vector<String>{"extracting:?", "all"}));
  EXPECT_EQ(a->Index(), 0);
}

TEST(Collections, AssignCopiesItemsAndClearEmpties) {
  TColumns src(nullptr), dst(nullptr);
  static_cast<TColumnItem*>(src.Add())->SetCaption(QStringLiteral("X"));
  static_cast<TColumnItem*>(src.Add())->SetCaption(QStringLiteral("Y"));
  dst.Add();
  dst.Log.clear();
  dst.Assign(&src);
  ASSERT_EQ(dst.Count(), 2);
  EXPECT_EQ(Col(dst, 1)->Caption(), QStringLiteral("Y"));
  EXPECT_EQ(dst.Log.back(), QStringLiteral("all"));
  EXPECT_EQ(std::count(dst.Log.begin(), dst.Log.end(), QStringLiteral("all")), 1);
  dst.Clear();
  EXPECT_EQ(dst.Count(), 0);

  // Items of a foreign class are refused.
  TCollection plain;
  TCollectionItem* item = plain.Add();
  EXPECT_THROW(item->SetCollection(&src), EInvalidOperation);
  EXPECT_EQ(item->Collection(), &plain);
  TComponent comp(nullptr);
  EXPECT_THROW(dst.Assign(&comp), EConvertError);
}

TEST(Collections, AFailedAssignStillEndsItsUpdate) {
  TColumns src(nullptr), dst(nullptr);
  static_cast<TColumnItem*>(src.Add())->SetCaption(QStringLiteral("X"));
  static_cast<TColumnItem*>(src.Add())->SetCaption(QStringLiteral("!"));  // its copy fails
  EXPECT_THROW(dst.Assign(&src), EConvertError);
  dst.Log.clear();
  dst.Add();
  EXPECT_EQ(dst.Log, (std::vector<String>{"added:new", "all"}));
}

// An item made with new straight into its collection is in the list at once
// and reported whole, on the collection's next change (or when the event
// loop runs); one whose constructor fails leaves without a report.
TEST(Collections, AnItemMadeStraightIntoItsCollectionIsReportedWhole) {
  TColumns cols(nullptr);
  cols.Add();
  cols.Log.clear();
  auto* wide = new TWideColumnItem(&cols);
  EXPECT_EQ(cols.Count(), 2);
  EXPECT_EQ(wide->Index(), 1);
  // Its own change reaches the update; the collection has not been told yet.
  EXPECT_EQ(cols.Log, std::vector<String>{"item:wide"});
  cols.Log.clear();
  cols.Add();
  EXPECT_EQ(cols.Log, (std::vector<String>{"added:wide", "all", "added:new", "all"}));

  // Told once only; BeginUpdate and Delete tell first too.
  for (int how = 0; how < 2; ++how) {
    auto* item = new TWideColumnItem(&cols);
    cols.Log.clear();
    if (how == 0) {
      cols.BeginUpdate();
      cols.EndUpdate();
      EXPECT_EQ(cols.Log, (std::vector<String>{"added:wide", "all", "all"}));
    } else {
      cols.Delete(item->Index());
      EXPECT_EQ(cols.Log, (std::vector<String>{"added:wide", "all", "deleting:wide", "extracting:wide", "all"}));
    }
  }

  cols.Log.clear();
  const int count = cols.Count();
  EXPECT_THROW(new TWideColumnItem(&cols, true), EConvertError);
  EXPECT_EQ(cols.Count(), count);
  cols.Add();
  EXPECT_EQ(cols.Log, (std::vector<String>{"added:new", "all"}));

  // Freed before it was reported: nothing is told either way.
  cols.Log.clear();
  delete new TWideColumnItem(&cols);
  EXPECT_EQ(cols.Count(), count + 1);
  cols.BeginUpdate();
  cols.EndUpdate();
  EXPECT_EQ(cols.Log, (std::vector<String>{"item:wide", "all"}));
}

RTL_CLASS_IMPL(TColumnItem)
RTL_CLASS_IMPL(TWideColumnItem)
RTL_CLASS_IMPL(TColumns)
