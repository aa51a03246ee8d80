// The outline, anchors and logical page numbers of the prepared pages.

#include "preview/Outline.h"
#include "preview_fixture.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include <gtest/gtest.h>

namespace {

// "text page top" of every entry, depth first, children indented.
String OutlineText(TfrxXMLItem* Item, int Level = 0) {
  String s;
  for (int i = 0; i < Item->Count(); ++i) {
    TfrxXMLItem* e = Item->Items(i);
    s += String(Level * 2, QLatin1Char(' ')) + e->GetProp(QStringLiteral("text")) + QLatin1Char(' ') +
         e->GetProp(QStringLiteral("page")) + QLatin1Char(' ') + e->GetProp(QStringLiteral("top")) + QLatin1Char('\n');
    s += OutlineText(e, Level + 1);
  }
  return s;
}

}  // namespace

class PreviewOutline : public RussianFormatSettings {};

TEST_F(PreviewOutline, LevelsAndItems) {
  TBuiltReport r;
  r.AddPage(0);
  TfrxCustomOutline* o = r.Pages.Outline();
  EXPECT_EQ(o->GetCount(), 0);
  o->LevelRoot();
  o->AddItem(QStringLiteral("Клиент \"Иванов\""), 120);
  o->AddItem(QStringLiteral("Order 17"), 130);
  o->LevelUp();
  o->LevelUp();
  o->LevelUp();  // at the root it stays
  EXPECT_EQ(o->CurItem(), static_cast<TfrxOutline*>(o)->Root());
  ASSERT_EQ(o->GetCount(), 1);
  String text;
  int page = -1, top = -1;
  o->GetItem(0, text, page, top);
  EXPECT_EQ(text, QStringLiteral("Клиент \"Иванов\""));
  EXPECT_EQ(page, 0);
  EXPECT_EQ(top, 120);
  EXPECT_EQ(static_cast<TfrxOutline*>(o)->Root()->Items(0)->Text(),
            QStringLiteral("text=\"Клиент &#34;Иванов&#34;\" page=\"0\" top=\"120\""));
  o->LevelDown(0);
  EXPECT_EQ(o->GetCount(), 1);
  EXPECT_EQ(o->GetCurPosition()->GetProp(QStringLiteral("text")), QStringLiteral("Order 17"));

  // An entry without a page leaves the caller's value.
  o->CurItem()->Items(0)->DeleteProp(QStringLiteral("page"));
  page = 42;
  o->GetItem(0, text, page, top);
  EXPECT_EQ(page, 42);
}

// A kept-together block moved to the next page takes every outline entry
// made inside it along: all later siblings and their children, not only the
// first one, and also when no entry existed when the block began.
TEST_F(PreviewOutline, ShiftItemsMovesEveryEntryOfTheBlock) {
  TBuiltReport r;
  r.AddPage(0);
  TfrxCustomOutline* o = r.Pages.Outline();
  o->LevelRoot();
  o->AddItem(QStringLiteral("before"), 100);
  o->LevelUp();
  TfrxXMLItem* from = o->GetCurPosition();
  o->AddItem(QStringLiteral("B"), 800);
  o->AddItem(QStringLiteral("B1"), 820);
  o->LevelUp();
  o->LevelUp();
  o->AddItem(QStringLiteral("C"), 850);
  o->LevelUp();
  o->ShiftItems(from, 40);
  TfrxXMLItem* root = static_cast<TfrxOutline*>(o)->Root();
  EXPECT_EQ(OutlineText(root), QStringLiteral("before 0 100\nB 1 40\n  B1 1 60\nC 1 90\n"));

  // The block began before any entry: every entry of the level moves.
  TBuiltReport s;
  s.AddPage(0);
  TfrxCustomOutline* p = s.Pages.Outline();
  p->LevelRoot();
  TfrxXMLItem* none = p->GetCurPosition();
  EXPECT_EQ(none, nullptr);
  p->AddItem(QStringLiteral("X"), 700);
  p->LevelUp();
  p->AddItem(QStringLiteral("Y"), 750);
  p->LevelUp();
  p->ShiftItems(none, 10);
  EXPECT_EQ(OutlineText(static_cast<TfrxOutline*>(p)->Root()), QStringLiteral("X 1 10\nY 1 60\n"));

  // Inside a level: only what follows From there, and the later entries of
  // the levels above it.
  TBuiltReport t;
  t.AddPage(0);
  TfrxCustomOutline* q = t.Pages.Outline();
  q->LevelRoot();
  q->AddItem(QStringLiteral("G"), 0);
  q->AddItem(QStringLiteral("g1"), 10);
  q->LevelUp();
  TfrxXMLItem* start = q->GetCurPosition();
  q->AddItem(QStringLiteral("g2"), 900);
  q->LevelUp();
  q->LevelUp();
  q->AddItem(QStringLiteral("H"), 950);
  q->LevelUp();
  q->ShiftItems(start, 20);
  EXPECT_EQ(OutlineText(static_cast<TfrxOutline*>(q)->Root()), QStringLiteral("G 0 0\n  g1 0 10\n  g2 1 20\nH 1 70\n"));
}

TEST_F(PreviewOutline, Anchors) {
  TBuiltReport r;
  r.AddPage(0);
  r.Engine.SetCurY(99.6);
  r.Pages.AddAnchor(QStringLiteral("Итого"));
  r.AddPage(0);
  r.Engine.SetCurY(10);
  r.Pages.AddAnchor(QStringLiteral("итого"));
  r.Pages.AddAnchor(QStringLiteral("other"));
  EXPECT_EQ(r.Pages.GetAnchorPage(QStringLiteral("ИТОГО")), 2);  // the later one, any case
  EXPECT_EQ(r.Pages.GetAnchorPage(QStringLiteral("missing")), 1);
  EXPECT_EQ(r.Pages.FindAnchor(QStringLiteral("missing")), nullptr);
  EXPECT_EQ(r.Pages.GetAnchorCurPosition(), 2);
  TfrxXMLItem* anchors = r.Pages.XMLDoc()->Root()->FindItem(QStringLiteral("anchors"));
  EXPECT_EQ(anchors->Items(0)->Text(), QStringLiteral("text=\"Итого\" page=\"0\" top=\"100\""));

  r.Pages.ShiftAnchors(0, 30);  // the two after the first move on
  EXPECT_EQ(anchors->Items(0)->GetProp(QStringLiteral("page")), QStringLiteral("0"));
  EXPECT_EQ(anchors->Items(1)->Text(), QStringLiteral("text=\"итого\" page=\"2\" top=\"30\""));
  EXPECT_EQ(anchors->Items(2)->Text(), QStringLiteral("text=\"other\" page=\"2\" top=\"30\""));
  r.Pages.ShiftAnchors(-1, 0);
  EXPECT_EQ(anchors->Items(0)->Text(), QStringLiteral("text=\"Итого\" page=\"1\" top=\"0\""));
  r.Pages.ShiftAnchors(2, 0);  // nothing after the last
  EXPECT_EQ(anchors->Items(2)->GetProp(QStringLiteral("page")), QStringLiteral("3"));

  TfrxPreviewPages empty(nullptr);
  EXPECT_EQ(empty.GetAnchorCurPosition(), -1);
}

TEST_F(PreviewOutline, LogicalPageNumbersRestartAtAGroup) {
  TBuiltReport r;
  r.AddPage(0);
  EXPECT_EQ(r.Pages.GetLogicalPageNo(), 1);
  EXPECT_EQ(r.Pages.GetLogicalTotalPages(), 0);  // the group is open
  r.AddPage(0);
  r.Pages.ResetLogicalPageNumber();  // a group header that resets page numbers starts page 3
  r.AddPage(0);
  r.AddPage(0);
  r.Pages.ResetLogicalPageNumber();  // the end of the report closes the last group
  std::vector<std::pair<int, int>> numbers;
  for (int i = 0; i < 4; ++i) {
    r.Pages.SetCurPage(i);
    numbers.emplace_back(r.Pages.GetLogicalPageNo(), r.Pages.GetLogicalTotalPages());
  }
  EXPECT_EQ(numbers, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}, {1, 2}, {2, 2}}));

  // The final pass of a two-pass build keeps the numbers of the first.
  r.Report.EngineOptions()->SetDoublePass(true);
  r.Pages.SetCurPage(3);
  r.AddPage(0);
  r.Pages.ResetLogicalPageNumber();
  EXPECT_EQ(r.Pages.XMLDoc()->Root()->FindItem(QStringLiteral("logicalpagenumbers"))->Count(), 4);
  r.Pages.SetCurPage(4);
  EXPECT_EQ(r.Pages.GetLogicalPageNo(), 5);  // no number of its own: the physical one
  r.Engine.SetTotalPages(9);
  EXPECT_EQ(r.Pages.GetLogicalTotalPages(), 9);
}
