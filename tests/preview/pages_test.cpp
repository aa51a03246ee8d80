// The page store: aliases, pages rebuilt from differences, the page cache,
// unloading to the temporary file, keep-together cut and paste, the queries
// of the engine, the two-pass clear, editing and drawing pages.

#include "preview_fixture.h"
#include "platform/rtl/RtlMath.h"
#include "preview/Outline.h"
#include "report/Serializer.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <functional>
#include <set>

namespace {

String Text(TfrxComponent* C) {
  auto* memo = dynamic_cast<TfrxCustomMemoView*>(C);
  return memo ? memo->Text().trimmed() : String();
}

// The texts of the page's objects named Memo1, in order.
std::vector<String> Rows(TfrxReportPage* Page) {
  std::vector<String> rows;
  TList* all = Page->AllObjects();
  for (int i = 0; i < all->Count(); ++i) {
    auto* c = static_cast<TfrxComponent*>(all->Items(i));
    if (c->Name() == QLatin1StringView("Memo1")) rows.push_back(Text(c));
  }
  return rows;
}

}  // namespace

class PreviewPages : public RussianFormatSettings {};

TEST_F(PreviewPages, AliasesProbeDownFromTenThousand) {
  TfrxDictionary dict;
  EXPECT_EQ(dict.CreateUniqueName(QStringLiteral("m")), QStringLiteral("m1"));
  dict.Add(QStringLiteral("m1"), QStringLiteral("Page0.Memo1"), nullptr);
  EXPECT_EQ(dict.CreateUniqueName(QStringLiteral("m")), QStringLiteral("m2"));

  TfrxDictionary gap;
  gap.Add(QStringLiteral("m2"), QStringLiteral("Page0.Memo2"), nullptr);
  gap.Add(QStringLiteral("m3"), QStringLiteral("Page0.Memo3"), nullptr);
  EXPECT_EQ(gap.CreateUniqueName(QStringLiteral("m")), QStringLiteral("m4"));  // m1 is not reused
  EXPECT_EQ(gap.CreateUniqueName(QStringLiteral("b")), QStringLiteral("b1"));
  EXPECT_EQ(gap.GetSourceName(QStringLiteral("M3")), QStringLiteral("Page0.Memo3"));
  EXPECT_EQ(gap.GetSourceName(QStringLiteral("m9")), String());

  // The store: bands get "b", other objects the first letter of their kind.
  TBuiltReport r;
  EXPECT_EQ(r.Header->AliasName(), QStringLiteral("b1"));
  EXPECT_EQ(r.Data->AliasName(), QStringLiteral("b2"));
  EXPECT_EQ(r.Memo1->AliasName(), QStringLiteral("m2"));  // the header's title is m1
  EXPECT_EQ(r.Memo2->AliasName(), QStringLiteral("m3"));
  EXPECT_EQ(r.Picture->AliasName(), QStringLiteral("p1"));
  EXPECT_EQ(r.Pages.Dictionary()->GetSourceName(QStringLiteral("m2")), QStringLiteral("Page0.Memo1"));
  TfrxComponent* source = r.Pages.GetObject(QStringLiteral("m2"));
  ASSERT_TRUE(source);
  EXPECT_EQ(source->OriginalComponent(), r.Memo1);
  EXPECT_EQ(r.Memo1->OriginalComponent(), source);
  EXPECT_TRUE(source->BaseName().startsWith(QStringLiteral("TfrxMemoView ")));
}

TEST_F(PreviewPages, PagesAreDifferencesAndComeBackAsObjects) {
  TBuiltReport r;
  r.AddPage(2, QStringLiteral("Заказ №"));
  ASSERT_EQ(r.Pages.GetCount(), 1);
  TfrxXMLItem* page = r.Pages.XMLDoc()->Root()->FindItem(QStringLiteral("previewpages"))->Items(0);
  EXPECT_EQ(page->Name(), QStringLiteral("page0"));
  // The band's top is always written, a text object its text.
  EXPECT_EQ(PageText(page).toStdString(),
            QStringLiteral("b1:t=\"0\"\n  m1:u=\"Заказ &#38; &#34;квитанция&#34;\"\n"
                           "b2:t=\"40\"\n  m2:u=\"Заказ №1\"\n  m3:u=\"fixed\"\n  p1:ImageIndex=\"1\"\n"
                           "b2:t=\"64,5\"\n  m2:u=\"Заказ №2\"\n  m3:u=\"fixed\"\n  p1:ImageIndex=\"1\"\n")
                .toStdString());

  TfrxReportPage* built = r.Pages.GetPage(0);
  ASSERT_TRUE(built);
  EXPECT_EQ(built->Name(), QStringLiteral("Page1"));
  EXPECT_EQ(built->LeftMargin(), 10);
  EXPECT_EQ(Rows(built), (std::vector<String>{QStringLiteral("Заказ №1"), QStringLiteral("Заказ №2")}));
  auto* second = static_cast<TfrxComponent*>(built->Objects()->Items(2));
  EXPECT_EQ(second->ClassName(), QStringLiteral("TfrxMasterData"));
  EXPECT_DOUBLE_EQ(second->Top(), 64.5);
  EXPECT_DOUBLE_EQ(static_cast<TfrxComponent*>(second->Objects()->Items(0))->Height(), 20.5);
  EXPECT_EQ(r.Pages.GetPageSize(0), QPoint(794, 1123));
  EXPECT_EQ(r.Pages.GetPageSize(1), QPoint(0, 0));
  EXPECT_EQ(r.Pages.GetPage(1), nullptr);

  // An object made during the build gets a source object of its own.
  auto* extra = new TfrxMemoView(r.Data);
  extra->SetName(QStringLiteral("Extra"));
  r.Pages.AddToSourcePage(extra);
  EXPECT_EQ(extra->AliasName(), QStringLiteral("m4"));
  EXPECT_EQ(r.Pages.Dictionary()->GetSourceName(QStringLiteral("m4")), QStringLiteral("Page0.Memo3"));

  // Writing over: the next page exists and the action is not apAdd.
  r.Pages.SetCurPage(-1);
  r.Pages.AddPage(r.Page);
  EXPECT_EQ(r.Pages.GetCount(), 1);
  EXPECT_EQ(r.Pages.CurPage(), 0);
}

TEST_F(PreviewPages, FivePagesWithoutMemoryUnloadFromTheThird) {
  TBuiltReport r;
  r.Report.EngineOptions()->SetUseFileCache(true);
  r.Report.EngineOptions()->SetMaxMemSize(0);
  TfrxXMLItem* pages = r.Pages.XMLDoc()->Root()->FindItem(QStringLiteral("previewpages"));
  auto loaded = [&] {
    String s;
    for (int i = 0; i < pages->Count(); ++i) s += pages->Items(i)->Loaded() ? QLatin1Char('L') : QLatin1Char('-');
    return s;
  };
  std::vector<String> states;
  for (int i = 0; i < 5; ++i) {
    r.AddPage(2, QStringLiteral("p%1-").arg(i + 1));
    states.push_back(loaded());
  }
  // Page 3 leaves when page 5 is begun; the page just finished always stays.
  EXPECT_EQ(states, (std::vector<String>{"L", "LL", "LLL", "LLLL", "LL-LL"}));
  EXPECT_FALSE(pages->Items(1)->Unloadable());
  EXPECT_TRUE(pages->Items(2)->Unloadable());
  ASSERT_FALSE(r.Pages.XMLDoc()->TempFile().isEmpty());
  r.Pages.AddPage(r.Page);  // a sixth page: page 4 leaves as well
  EXPECT_EQ(loaded(), QStringLiteral("LL--LL"));

  r.Pages.Finish();
  EXPECT_EQ(Rows(r.Pages.GetPage(2)), (std::vector<String>{QStringLiteral("p3-1"), QStringLiteral("p3-2")}));
  EXPECT_TRUE(pages->Items(2)->Loaded());
  EXPECT_EQ(Rows(r.Pages.GetPage(3)), (std::vector<String>{QStringLiteral("p4-1"), QStringLiteral("p4-2")}));
}

TEST_F(PreviewPages, CacheSwapsAHitWithTheFirstEntry) {
  TBuiltReport r;
  for (int i = 0; i < 4; ++i) r.AddPage(1);
  r.Pages.Finish();
  TfrxReportPage* first = r.Pages.GetPage(0);
  r.Pages.GetPage(1);
  r.Pages.GetPage(2);
  EXPECT_EQ(r.Pages.PageCacheKeys(), (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(r.Pages.GetPage(0), first);  // from the cache, not rebuilt
  EXPECT_EQ(r.Pages.PageCacheKeys(), (std::vector<int>{0, 1, 2}));
  r.Pages.GetPage(3);
  EXPECT_EQ(r.Pages.PageCacheKeys(), (std::vector<int>{3, 0, 1, 2}));

  // While the engine runs the cache is not trusted: the page is rebuilt.
  r.Engine.SetRunning(true);
  r.Pages.GetPage(1);
  EXPECT_EQ(r.Pages.PageCacheKeys(), (std::vector<int>{1, 3, 0, 2}));
  r.Engine.SetRunning(false);

  r.Pages.DeletePage(3);
  EXPECT_TRUE(r.Pages.PageCacheKeys().empty());
}

// A page copies its source page's own properties each time it is built: a
// source page changed after pages were built is what the next build shows,
// also for a source page added later.
TEST_F(PreviewPages, ABuiltPageCopiesItsSourcePageAsItIsNow) {
  TBuiltReport r;
  r.AddPage(2);
  TfrxReportPage* before = r.Pages.GetPage(0);
  ASSERT_TRUE(before);
  EXPECT_EQ(before->PaperSize(), 9);  // A4
  EXPECT_DOUBLE_EQ(before->PaperWidth(), 210);
  r.Pages.ClearPageCache();
  TfrxReportPage* again = r.Pages.GetPage(0);
  EXPECT_EQ(again->PaperSize(), 9);
  EXPECT_EQ(again->Name(), QStringLiteral("Page1"));
  EXPECT_EQ(again->LeftMargin(), 10);

  r.Pages.UpdatePageDimensions(r.Page, 100 * fr01cm, 150 * fr01cm);
  r.Pages.ClearPageCache();
  TfrxReportPage* resized = r.Pages.GetPage(0);
  EXPECT_EQ(resized->PaperSize(), DMPAPER_USER);
  EXPECT_DOUBLE_EQ(resized->PaperWidth(), 100);
  EXPECT_DOUBLE_EQ(resized->PaperHeight(), 150);
  EXPECT_EQ(Rows(resized), (std::vector<String>{QStringLiteral("Row1"), QStringLiteral("Row2")}));

  // A second source page, landscape, and a page of it after the first.
  TfrxReportPage second(nullptr);
  second.SetName(QStringLiteral("Page2"));
  second.SetOrientation(poLandscape);
  r.Pages.AddSourcePage(&second);
  r.Pages.AddPage(&second);
  r.Pages.Finish();
  EXPECT_EQ(r.Pages.GetPage(1)->Orientation(), poLandscape);
  EXPECT_EQ(r.Pages.GetPage(1)->Name(), QStringLiteral("Page2"));
  EXPECT_EQ(r.Pages.GetPage(0)->Orientation(), poPortrait);
  EXPECT_DOUBLE_EQ(r.Pages.GetPage(0)->PaperWidth(), 100);
}

TEST_F(PreviewPages, PagesInCacheZeroAndOneKeepOnePage) {
  for (const int limit : {0, 1, 2}) {
    SCOPED_TRACE(limit);
    TBuiltReport r;
    r.Report.PreviewOptions()->SetPagesInCache(limit);
    r.Report.EngineOptions()->SetUseFileCache(true);
    for (int i = 0; i < 4; ++i) r.AddPage(1, QStringLiteral("p%1-").arg(i));
    r.Pages.Finish();
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(Rows(r.Pages.GetPage(i)), (std::vector<String>{QStringLiteral("p%1-1").arg(i)}));
    EXPECT_EQ(r.Pages.PageCacheKeys().size(), size_t(std::max(limit, 1)));
    // An evicted unloadable page goes to the temporary file.
    TfrxXMLItem* pages = r.Pages.XMLDoc()->Root()->FindItem(QStringLiteral("previewpages"));
    EXPECT_EQ(pages->Items(2)->Loaded(), limit == 2);
    EXPECT_EQ(Rows(r.Pages.GetPage(2)), (std::vector<String>{QStringLiteral("p2-1")}));
  }
}

TEST_F(PreviewPages, CutAndPasteMoveAKeptBlock) {
  TBuiltReport r;
  r.AddPage(1, QStringLiteral("a"));
  const int position = r.Pages.GetCurPosition();
  EXPECT_EQ(position, 2);
  r.ShowRow(900, QStringLiteral("kept 1"));
  r.ShowRow(924.5, QStringLiteral("kept 2"));
  r.Pages.CutObjects(position);
  EXPECT_EQ(r.Pages.GetCurPosition(), 2);
  r.AddPage(0);
  r.Pages.PasteObjects(0, 40);
  EXPECT_EQ(r.Pages.XMLDoc()->Root()->Find(QStringLiteral("cutted")), -1);
  r.Pages.Finish();
  EXPECT_EQ(Rows(r.Pages.GetPage(0)), (std::vector<String>{QStringLiteral("a1")}));
  TfrxReportPage* page = r.Pages.GetPage(1);
  EXPECT_EQ(Rows(page), (std::vector<String>{QStringLiteral("kept 1"), QStringLiteral("kept 2")}));
  // Moved as a block: the first lands on (0, 40), the second keeps its distance.
  auto* b1 = static_cast<TfrxComponent*>(page->Objects()->Items(1));
  auto* b2 = static_cast<TfrxComponent*>(page->Objects()->Items(2));
  EXPECT_DOUBLE_EQ(b1->Top(), 40);
  EXPECT_DOUBLE_EQ(b2->Top(), 64.5);
  EXPECT_DOUBLE_EQ(b1->Left(), 0);

  // Pasting with nothing cut changes nothing.
  const QByteArray before = r.Save();
  r.Pages.PasteObjects(100, 100);
  EXPECT_EQ(r.Save(), before);
}

TEST_F(PreviewPages, BandExistsAndLastY) {
  TBuiltReport r;
  auto* footer = new TfrxPageFooter(r.Page);
  footer->SetName(QStringLiteral("PageFooter1"));
  footer->SetBounds(0, 1000, 718, 20);
  auto* columnFooter = new TfrxColumnFooter(r.Page);
  columnFooter->SetName(QStringLiteral("ColumnFooter1"));
  auto* otherPage = new TfrxReportPage(&r.Report);
  otherPage->SetName(QStringLiteral("Page2"));
  auto* otherFooter = new TfrxPageFooter(otherPage);
  otherFooter->SetName(QStringLiteral("PageFooter2"));
  r.Pages.ClearSourcePages();
  r.Pages.Dictionary()->Clear();
  r.Pages.AddSourcePage(r.Page);

  r.AddPage(0);
  EXPECT_TRUE(r.Pages.BandExists(r.Header));
  EXPECT_FALSE(r.Pages.BandExists(r.Data));
  EXPECT_FALSE(r.Pages.BandExists(otherFooter));
  EXPECT_EQ(r.Pages.GetLastY(), 40);
  r.ShowRow(40, QStringLiteral("x"));
  r.ShowRow(64, QStringLiteral("y"));
  r.Data->SetLeft(360);
  r.Data->SetHeight(30);
  r.Pages.AddObject(r.Data);  // a second column
  r.Pages.AddObject(footer);
  EXPECT_TRUE(r.Pages.BandExists(r.Data));
  EXPECT_TRUE(r.Pages.BandExists(otherFooter));  // any page footer counts
  EXPECT_FALSE(r.Pages.BandExists(columnFooter));
  EXPECT_EQ(r.Pages.GetLastY(), 94);        // the page footer is left out
  EXPECT_EQ(r.Pages.GetLastY(0.0005), 88);  // column at 0, and the page header
  EXPECT_EQ(r.Pages.GetLastY(360), 94);
  EXPECT_EQ(r.Pages.GetLastY(500), 40);
}

TEST_F(PreviewPages, ClearFirstPassPagesKeepsWhatCameBefore) {
  TBuiltReport r;
  r.Report.EngineOptions()->SetDoublePass(true);
  r.Engine.SetFinalPass(false);
  // A pass that starts on an empty store: everything but anchors and
  // logical page numbers goes.
  r.Pages.BeginPass();
  r.AddPage(2);
  r.Pages.AddAnchor(QStringLiteral("a"));
  r.Pages.Outline()->AddItem(QStringLiteral("o"), 0);
  r.AddPage(1);
  r.Pages.ClearFirstPassPages();
  EXPECT_EQ(r.Pages.GetCount(), 0);
  EXPECT_EQ(r.Pages.CurPage(), -1);
  EXPECT_EQ(r.Pages.GetAnchorCurPosition(), 0);
  EXPECT_EQ(r.Pages.XMLDoc()->Root()->FindItem(QStringLiteral("logicalpagenumbers"))->Count(), 2);
  EXPECT_EQ(r.Pages.XMLDoc()->Root()->FindItem(QStringLiteral("outline"))->Count(), 0);

  // A pass that starts on a page with objects (a report appended to another).
  r.Engine.SetFinalPass(true);
  r.AddPage(1, QStringLiteral("kept"));
  r.Pages.Outline()->LevelRoot();
  r.Pages.Outline()->AddItem(QStringLiteral("kept"), 0);
  r.Pages.Outline()->LevelUp();
  r.Pages.BeginPass();
  r.ShowRow(100, QStringLiteral("pass"));
  r.Pages.Outline()->AddItem(QStringLiteral("pass"), 0);
  r.AddPage(1, QStringLiteral("pass"));
  r.Pages.ClearFirstPassPages();
  EXPECT_EQ(r.Pages.GetCount(), 1);
  EXPECT_EQ(r.Pages.CurPage(), 0);
  EXPECT_EQ(r.Pages.XMLDoc()->Root()->FindItem(QStringLiteral("outline"))->Count(), 1);
  EXPECT_EQ(Rows(r.Pages.GetPage(0)), (std::vector<String>{QStringLiteral("kept1")}));
}

TEST_F(PreviewPages, EditingPages) {
  TBuiltReport r;
  for (int i = 0; i < 3; ++i) r.AddPage(1, QStringLiteral("p%1-").arg(i));
  r.Pages.Finish();
  r.Pages.AddEmptyPage(1);
  ASSERT_EQ(r.Pages.GetCount(), 4);
  EXPECT_TRUE(Rows(r.Pages.GetPage(1)).empty());
  EXPECT_EQ(r.Pages.GetPageSize(1), QPoint(794, 1123));
  r.Pages.DeletePage(1);
  EXPECT_EQ(Rows(r.Pages.GetPage(1)), (std::vector<String>{QStringLiteral("p1-1")}));

  // A page changed in the preview is kept whole.
  TfrxReportPage* page = r.Pages.GetPage(2);
  page->SetOrientation(poLandscape);
  r.Pages.ModifyPage(2, page);
  TfrxXMLItem* pages = r.Pages.XMLDoc()->Root()->FindItem(QStringLiteral("previewpages"));
  EXPECT_EQ(pages->Items(2)->Name(), QStringLiteral("TfrxReportPage"));
  EXPECT_FALSE(pages->Items(2)->Unloadable());
  EXPECT_EQ(r.Pages.GetPageSize(2), QPoint(1123, 794));
  EXPECT_EQ(Rows(r.Pages.GetPage(2)), (std::vector<String>{QStringLiteral("p2-1")}));

  while (r.Pages.GetCount() > 1) r.Pages.DeletePage(0);
  r.Pages.DeletePage(0);  // the last page stays
  EXPECT_EQ(r.Pages.GetCount(), 1);
  TfrxPreviewPages empty(nullptr);
  empty.AddEmptyPage(0);
  EXPECT_EQ(empty.GetCount(), 0);
}

// A long report keeps a text for every object of every page: they lie end to
// end in a few shared blocks, not an allocation each, and each page still
// comes back, is edited and freed on its own.
TEST_F(PreviewPages, ObjectTextsShareAFewBlocks) {
  TBuiltReport r;
  const int pageCount = 40;
  for (int i = 0; i < pageCount; ++i) r.AddPage(20, QStringLiteral("страница %1, строка ").arg(i + 1));
  r.Pages.Finish();
  TfrxXMLItem* pages = r.Pages.XMLDoc()->Root()->FindItem(QStringLiteral("previewpages"));
  std::set<const void*> blocks;
  int texts = 0;
  qsizetype chars = 0;
  std::function<void(TfrxXMLItem*)> walk = [&](TfrxXMLItem* Item) {
    for (int i = 0; i < Item->Count(); ++i) {
      const String& text = Item->Items(i)->Text();
      if (!text.isEmpty()) {
        blocks.insert(text.data_ptr().d);
        ++texts;
        chars += text.size() + 1;
      }
      walk(Item->Items(i));
    }
  };
  walk(pages);
  ASSERT_GT(texts, pageCount * 20 * 4);
  EXPECT_LT(int(blocks.size()) * 100, texts) << blocks.size() << " blocks, " << chars << " characters";

  const auto rows = [](int Page) {
    std::vector<String> expected;
    for (int k = 1; k <= 20; ++k) expected.push_back(QStringLiteral("страница %1, строка %2").arg(Page).arg(k));
    return expected;
  };
  r.Pages.DeletePage(0);
  TfrxReportPage* page = r.Pages.GetPage(10);
  page->SetOrientation(poLandscape);
  r.Pages.ModifyPage(10, page);
  for (int i = 0; i < r.Pages.GetCount(); i += 7) EXPECT_EQ(Rows(r.Pages.GetPage(i)), rows(i + 2)) << i;
  // A new build after a clear starts a block of its own.
  r.Pages.Clear();
  r.Pages.AddSourcePage(r.Page);
  r.AddPage(2, QStringLiteral("снова "));
  EXPECT_EQ(Rows(r.Pages.GetPage(0)), (std::vector<String>{QStringLiteral("снова 1"), QStringLiteral("снова 2")}));
}

TEST_F(PreviewPages, AddFromAppendsAnotherReportsPages) {
  TBuiltReport a, b;
  a.AddPage(1, QStringLiteral("a"));
  b.AddPage(2, QStringLiteral("b"));
  b.Pages.AddAnchor(QStringLiteral("second"));
  b.Pages.Outline()->AddItem(QStringLiteral("B"), 7);
  b.AddPage(1, QStringLiteral("c"));
  b.Pages.Finish();
  a.Pages.AddFrom(&b.Report);
  ASSERT_EQ(a.Pages.GetCount(), 3);
  EXPECT_EQ(Rows(a.Pages.GetPage(2)), (std::vector<String>{QStringLiteral("c1")}));
  EXPECT_EQ(a.Pages.GetAnchorPage(QStringLiteral("SECOND")), 2);
  String text;
  int page = -1, top = -1;
  a.Pages.Outline()->LevelRoot();
  a.Pages.Outline()->GetItem(0, text, page, top);
  EXPECT_EQ(text, QStringLiteral("B"));
  EXPECT_EQ(page, 1);
  EXPECT_EQ(top, 7);
  a.Pages.SetCurPage(-1);
  EXPECT_EQ(a.Pages.GetLastY(), 64);  // the last band of the appended report
}

TEST_F(PreviewPages, DrawPageClipsToThePaperAndMirrorsMargins) {
  TBuiltReport r;
  r.Page->SetMirrorMargins(true);
  r.Page->SetRightMargin(30);
  r.Pages.ClearSourcePages();
  r.Pages.Dictionary()->Clear();
  r.Pages.AddSourcePage(r.Page);
  r.Memo1->SetColor(0x000000);  // a black box
  r.Pages.ClearSourcePages();
  r.Pages.Dictionary()->Clear();
  r.Pages.AddSourcePage(r.Page);
  r.AddPage(1);
  r.AddPage(1);
  r.Pages.Finish();

  auto firstInk = [](const QImage& Image, int Y) {
    for (int x = 0; x < Image.width(); ++x)
      if (qGray(Image.pixel(x, Y)) < 60) return x;
    return -1;
  };
  const double scale = 0.5;
  std::vector<int> lefts;
  for (int page : {0, 1}) {
    QImage image(500, 700, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    r.Pages.DrawPage(page, &painter, scale, scale, 20, 10);
    painter.end();
    // The memo's row: top margin 10 mm, band at 40 px.
    lefts.push_back(firstInk(image, int(10 + (10 * fr01cm + 45) * scale)));
  }
  EXPECT_EQ(lefts[0], int(Round(20 + 10 * fr01cm * scale)));
  EXPECT_EQ(lefts[1], int(Round(20 + 30 * fr01cm * scale)));  // the right margin on the second page

  // Nothing is drawn outside the paper.
  QImage image(300, 300, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  r.Pages.DrawPage(0, &painter, 1, 1, -40 * fr01cm, 0);
  painter.end();
  EXPECT_EQ(image.pixel(0, 60), qRgb(255, 255, 255));
}
