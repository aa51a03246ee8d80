// The preview's page layout and the mouse over prepared pages: rows of
// pages, the page at a scroll position, hints and cursors, links to pages,
// anchors and web addresses, click events, drill-down groups; text search
// capture; a build's progress told to the preview.

#include "preview_fixture.h"
#include "platform/rtl/DateUtils.h"
#include "preview/PageList.h"
#include "report/PreviewFactory.h"
#include "report/TextCapture.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QUrl>

namespace {

// What the prepared pages ask of a preview, written down.
class TRecordingPreview : public TfrxCustomPreview {
 public:
  TRecordingPreview() { SetUseReportHints(true); }
  ~TRecordingPreview() override {
    if (Report()) Report()->SetPreview(nullptr);
  }
  void Init() override { Calls.push_back(QStringLiteral("init")); }
  void Lock() override {}
  void Unlock() override {}
  void RefreshReport() override { Calls.push_back(QStringLiteral("refresh")); }
  void InternalOnProgressStart(TObject*, TfrxProgressType, int) override { Calls.push_back(QStringLiteral("start")); }
  void InternalOnProgress(TObject*, TfrxProgressType, int Progress) override {
    Calls.push_back(QStringLiteral("progress %1").arg(Progress));
  }
  void InternalOnProgressStop(TObject*, TfrxProgressType, int) override { Calls.push_back(QStringLiteral("stop")); }
  int GetPageNo() const override { return FPage; }
  void SetPageNo(int Value) override {
    FPage = Value;
    Calls.push_back(QStringLiteral("page %1").arg(Value));
  }
  void SetPosition(int PageN, int Top) override { Calls.push_back(QStringLiteral("position %1 %2").arg(PageN).arg(Top)); }
  void SetObjectHint(const String& Hint, bool Show) override {
    Calls.push_back(Show ? QStringLiteral("hint ") + Hint : QStringLiteral("hide hint"));
  }
  void InvalidatePages() override { Calls.push_back(QStringLiteral("invalidate")); }
  std::vector<String> Calls;

 private:
  int FPage = 1;
};

// The status bar of a preview window, written down.
class TRecordingWindow : public TfrxPreviewWindow {
 public:
  TfrxCustomPreview* PreviewControl() override { return nullptr; }
  void Init() override {}
  int ShowModal() override { return 0; }
  void ShowModeless() override {}
  void Close() override {}
  void SetMessageText(const String& Value, bool IsHint) override { (IsHint ? Hint : Message) = Value; }
  String Message, Hint;
};

// The desktop's opener replaced: what would have been opened.
struct TUrlRecorder {
  TUrlRecorder() {
    FOld = frxUrlOpener;
    frxUrlOpener = [this](const QUrl& Url) {
      Opened.push_back(Url.toString());
      return true;
    };
  }
  ~TUrlRecorder() { frxUrlOpener = FOld; }
  std::vector<String> Opened;

 private:
  std::function<bool(const QUrl&)> FOld;
};

// Three pages of a design page with a drill-down group (its header holds a
// text with a link) and rows whose first text carries a link of its own.
struct TLinkedReport {
  explicit TLinkedReport(const std::vector<String>& RowLinks) {
    Pages.SetEngine(&Engine);
    Engine.SetFinalPass(true);
    Page = new TfrxReportPage(&Report);
    Page->SetName(QStringLiteral("Page1"));
    Page->SetLeftMargin(10);
    Page->SetTopMargin(10);
    Group = new TfrxGroupHeader(Page);
    Group->SetName(QStringLiteral("GroupHeader1"));
    Group->SetBounds(0, 0, 718, 30);
    Group->SetDrillDown(true);
    GroupText = new TfrxMemoView(Group);
    GroupText->SetName(QStringLiteral("GroupText"));
    GroupText->SetBounds(0, 0, 300, 20);
    GroupText->SetURL(QStringLiteral("@2"));
    Data = new TfrxMasterData(Page);
    Data->SetName(QStringLiteral("MasterData1"));
    Data->SetBounds(0, 40, 718, 24);
    Memo = new TfrxMemoView(Data);
    Memo->SetName(QStringLiteral("Memo1"));
    Memo->SetBounds(0, 0, 300, 20);
    Memo->SetHint(QStringLiteral("Short|The long hint"));
    Memo->SetShowHint(true);
    Pages.AddSourcePage(Page);
    for (int p = 0; p < 3; ++p) {
      Pages.AddPage(Page);
      Group->SetTop(0);
      Group->SetDrillName(QStringLiteral("Group%1").arg(p));
      Pages.AddObject(Group);
      for (size_t r = 0; r < RowLinks.size(); ++r) {
        Data->SetTop(40 + 30 * double(r));
        Memo->SetText(QStringLiteral("Row %1").arg(r));
        Memo->SetURL(RowLinks[r]);
        Pages.AddObject(Data);
      }
      if (p == 1) {
        Engine.SetCurY(120);
        Pages.AddAnchor(QStringLiteral("Totals"));
      }
    }
    Report.SetPreview(&Preview);
    Report.SetPreviewForm(&Window);
    Preview.Calls.clear();
  }
  // Client point of row R's text (the page drawn at the origin at zoom 1).
  static int RowY(int R) { return int(10 * fr01cm) + 40 + 30 * R + 5; }
  static constexpr int TextX = int(10 * fr01cm) + 20;

  TfrxReport Report{nullptr};
  TfrxPreviewPages Pages{&Report};
  TfrxCustomEngine Engine{&Report};
  TRecordingPreview Preview;
  TRecordingWindow Window;
  TfrxReportPage* Page = nullptr;
  TfrxGroupHeader* Group = nullptr;
  TfrxMemoView* GroupText = nullptr;
  TfrxMasterData* Data = nullptr;
  TfrxMemoView* Memo = nullptr;
};

constexpr int crHandPointCursor = -21;

}  // namespace

class PageLayout : public ::testing::Test {};

TEST_F(PageLayout, RowsAreCentredAndAWidePageStandsAlone) {
  TfrxPageList list;
  for (int i = 0; i < 3; ++i) list.AddPage(794, 1123, 1);
  list.CalcBounds(2000);
  // Two pages fit the first row (shift (2000 - 1608 + 10) div 2 + 10), the
  // third starts a row of its own (shift (2000 - 804 + 10) div 2 + 10).
  const struct {
    int X, Y;
  } expected[] = {{211, 10}, {211 + 804, 10}, {613, 10 + 1123 + 10}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list.Items(i).OffsetX, expected[i].X);
    EXPECT_EQ(list.Items(i).OffsetY, expected[i].Y);
  }
  EXPECT_EQ(list.GetMaxBounds(), TPoint(1608, 10 + 1123 + 10 + 1123));
  EXPECT_EQ(list.GetPageBounds(2, 2000, 1, false), TRect(613, 1143, 613 + 794, 1143 + 1123));
  EXPECT_EQ(list.GetPageBounds(2, 2000, 1, true), TRect(2000 - 794 - 613, 1143, 2000 - 613, 1143 + 1123));

  TfrxPageList wide;
  wide.AddPage(1000, 500, 1.5);
  wide.CalcBounds(800);
  EXPECT_EQ(wide.Items(0).Width, 1500);
  EXPECT_EQ(wide.Items(0).OffsetX, 10);

  // No pages yet: an A4 sheet where the first page would be.
  TfrxPageList none;
  EXPECT_EQ(none.GetMaxBounds(), TPoint(0, 0));
  EXPECT_EQ(none.GetPageBounds(0, 1000, 0.5, false), TRect(302, 5, 302 + 397, 5 + 562));
  EXPECT_EQ(none.GetPageBounds(0, 300, 1, false).Left, 10);
}

TEST_F(PageLayout, APageIsCurrentWithinAFifthOfItsHeight) {
  TfrxPageList list;
  for (int i = 0; i < 3; ++i) list.AddPage(794, 1123, 1);
  list.CalcBounds(900);  // one page a row
  const int page2Top = list.Items(1).OffsetY;
  const struct {
    int ScrollTop, Page;
  } cases[] = {
      {0, 0},                 // above the first page's top plus a fifth
      {page2Top - 30, 1},     // page 2's top 30 pixels below: 30 <= 1123 / 5
      {page2Top - 300, 0},    // 300 pixels below: page 1 stays
      {page2Top - 226, 0},    // just beyond a fifth (round(1123 / 5) = 225)
      {page2Top - 225, 1},    // exactly a fifth below
      {-1000, -1},            // above every page
      {1000000, 2},           // below the last one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ScrollTop);
    EXPECT_EQ(list.FindPage(c.ScrollTop), c.Page);
  }
  // A point: the page that holds it, else the page found by height.
  EXPECT_EQ(list.FindPage(page2Top + 10, list.Items(1).OffsetX + 5), 1);
  EXPECT_EQ(list.FindPage(page2Top - 5, list.Items(1).OffsetX + 5), 0);  // in the gap: page 1
  EXPECT_EQ(list.FindPage(page2Top + 10, 1), 1);                         // left of the pages

  // Pages side by side: the row counts, by its first page.
  TfrxPageList rows;
  for (int i = 0; i < 5; ++i) rows.AddPage(794, 1123, 1);
  rows.CalcBounds(2000);  // two a row
  EXPECT_EQ(rows.FindPage(0), 0);
  EXPECT_EQ(rows.FindPage(rows.Items(2).OffsetY), 2);
  EXPECT_EQ(rows.FindPage(1000000), 4);
  EXPECT_EQ(rows.RowStart(3), 2);
  // A point still finds the page it lies on.
  EXPECT_EQ(rows.FindPage(rows.Items(3).OffsetY + 5, rows.Items(3).OffsetX + 5), 3);
}

class PageLinks : public RussianFormatSettings {};

TEST_F(PageLinks, ClickedLinksGoToPagesAnchorsAndWebAddressesOnly) {
  const std::vector<String> links = {
      QStringLiteral("@3"),         QStringLiteral("@0"),
      QStringLiteral("@three"),     QStringLiteral("#TOTALS"),
      QStringLiteral("#Nowhere"),   QStringLiteral("https://example.com/order?id=17"),
      QStringLiteral("mailto:shop@example.com"), QStringLiteral("file:///bin/sh"),
      QStringLiteral("/usr/bin/xterm"), QStringLiteral("javascript:alert(1)"),
      QStringLiteral("http:///no-host")};
  TLinkedReport r(links);
  TUrlRecorder urls;
  const struct {
    String Expected;
  } cases[] = {{QStringLiteral("page 3")},       {QStringLiteral("page 0")},
               {String()},                       {QStringLiteral("position 2 120")},
               {String()},                       {String()},
               {String()},                       {String()},
               {String()},                       {String()},
               {String()}};
  for (size_t i = 0; i < links.size(); ++i) {
    SCOPED_TRACE(links[i].toStdString());
    r.Preview.Calls.clear();
    int cursor = crHand;
    EXPECT_TRUE(r.Pages.ObjectOver(0, TLinkedReport::TextX, TLinkedReport::RowY(int(i)), 0, 0, 1, 0, 0, true, cursor,
                                   false));
    EXPECT_EQ(cursor, crHandPointCursor);  // a link shows the pointing hand
    EXPECT_EQ(r.Window.Message, links[i]);  // and its address in the status bar
    std::vector<String> navigation;
    for (const String& c : r.Preview.Calls)
      if (c.startsWith(QLatin1String("page")) || c.startsWith(QLatin1String("position"))) navigation.push_back(c);
    if (cases[i].Expected.isEmpty())
      EXPECT_TRUE(navigation.empty());
    else
      EXPECT_EQ(navigation, std::vector<String>{cases[i].Expected});
  }
  // Only the web and mail addresses went to the desktop.
  EXPECT_EQ(urls.Opened, (std::vector<String>{QStringLiteral("https://example.com/order?id=17"),
                                              QStringLiteral("mailto:shop@example.com")}));
  EXPECT_FALSE(frxOpenURL(QStringLiteral("ftp://example.com/file")));
  EXPECT_FALSE(frxOpenURL(QStringLiteral("notepad.exe")));
}

TEST_F(PageLinks, HoverShowsHintsAndTellsTheReport) {
  TLinkedReport r({String()});
  std::vector<String> over;
  r.Report.OnMouseOverObject = [&](TfrxView* View) { over.push_back(View->Name()); };
  int clicks = 0, doubles = 0;
  r.Report.OnClickObject = [&](TfrxView*, int Button, TShiftState, bool&) {
    EXPECT_EQ(Button, 0);
    ++clicks;
  };
  r.Report.OnDblClickObject = [&](TfrxView*, int, TShiftState, bool&) { ++doubles; };

  int cursor = crHand;
  EXPECT_TRUE(r.Pages.ObjectOver(0, TLinkedReport::TextX, TLinkedReport::RowY(0), 0, 0, 1, 0, 0, false, cursor, false));
  EXPECT_EQ(cursor, crHand);  // no link, no cursor of its own
  EXPECT_EQ(r.Window.Hint, QStringLiteral("The long hint"));
  EXPECT_EQ(r.Preview.Calls, std::vector<String>{QStringLiteral("hint Short")});
  ASSERT_EQ(over.size(), 1u);
  EXPECT_EQ(clicks, 0);

  // Beside the objects: nothing under the mouse.
  r.Preview.Calls.clear();
  EXPECT_FALSE(r.Pages.ObjectOver(0, 700, 700, 0, 0, 1, 0, 0, true, cursor, false));
  EXPECT_EQ(r.Window.Message, String());

  // A click and a double click reach the report's events; a handler that
  // changed the object has the page stored again.
  r.Report.OnClickObject = [&](TfrxView* View, int, TShiftState, bool& Modified) {
    ++clicks;
    static_cast<TfrxMemoView*>(View)->SetText(QStringLiteral("Changed"));
    Modified = true;
  };
  EXPECT_TRUE(r.Pages.ObjectOver(0, TLinkedReport::TextX, TLinkedReport::RowY(0), 0, 0, 1, 0, 0, true, cursor, false));
  EXPECT_TRUE(r.Pages.ObjectOver(0, TLinkedReport::TextX, TLinkedReport::RowY(0), 0, 0, 1, 0, 0, true, cursor, true));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(doubles, 1);
  EXPECT_NE(std::find(r.Preview.Calls.begin(), r.Preview.Calls.end(), QStringLiteral("invalidate")),
            r.Preview.Calls.end());
  EXPECT_EQ(r.Pages.XMLDoc()->Root()->FindItem(QStringLiteral("previewpages"))->Items(0)->Name(),
            QStringLiteral("TfrxReportPage"));
  bool changed = false;
  TList* all = r.Pages.GetPage(0)->AllObjects();
  for (int i = 0; i < all->Count(); ++i)
    if (auto* m = dynamic_cast<TfrxMemoView*>(static_cast<TfrxComponent*>(all->Items(i))))
      changed |= m->Text().trimmed() == QLatin1String("Changed");
  EXPECT_TRUE(changed);

  // No page, or a build running: nothing.
  EXPECT_FALSE(r.Pages.ObjectOver(5, 10, 10, 0, 0, 1, 0, 0, true, cursor, false));
  r.Engine.SetRunning(true);
  EXPECT_FALSE(r.Pages.ObjectOver(0, TLinkedReport::TextX, TLinkedReport::RowY(0), 0, 0, 1, 0, 0, true, cursor, false));
}

TEST_F(PageLinks, ADrillDownHeaderTogglesItsGroupInsteadOfFollowingTheLink) {
  TLinkedReport r({String()});
  r.Preview.SetUseReportHints(false);  // only the rebuild is written down
  int cursor = crHand;
  const int headerY = int(10 * fr01cm) + 5;
  // Hovering shows the pointing hand and changes nothing.
  EXPECT_TRUE(r.Pages.ObjectOver(1, TLinkedReport::TextX, headerY, 0, 0, 1, 0, 0, false, cursor, false));
  EXPECT_EQ(cursor, crHandPointCursor);
  EXPECT_EQ(r.Report.DrillState()->Count(), 0);
  // A left click opens the group of that page and rebuilds; a second one
  // closes it again. The text's own link ("@2") is not followed.
  for (int expected : {1, 0}) {
    r.Preview.Calls.clear();
    EXPECT_TRUE(r.Pages.ObjectOver(1, TLinkedReport::TextX, headerY, 0, 0, 1, 0, 0, true, cursor, false));
    EXPECT_EQ(r.Report.DrillState()->Count(), expected);
    EXPECT_EQ(r.Preview.Calls, std::vector<String>{QStringLiteral("refresh")});
  }
  r.Report.DrillState()->Add(QStringLiteral("Other"));
  EXPECT_TRUE(r.Pages.ObjectOver(1, TLinkedReport::TextX, headerY, 0, 0, 1, 0, 0, true, cursor, false));
  EXPECT_EQ(r.Report.DrillState()->Text(), QStringLiteral("Other\r\nGroup1\r\n"));
  // Another button does not toggle.
  EXPECT_TRUE(r.Pages.ObjectOver(1, TLinkedReport::TextX, headerY, 2, 0, 1, 0, 0, true, cursor, false));
  EXPECT_EQ(r.Report.DrillState()->Count(), 2);
}

TEST_F(PageLinks, AScrolledAndZoomedPageIsHitWhereItIsDrawn) {
  TLinkedReport r({QStringLiteral("@2")});
  int cursor = crHand;
  // The page drawn at (100, -50) at zoom 2: the row's text moves with it.
  const int x = 100 + int(2 * 10 * fr01cm) + 2 * 20, y = -50 + int(2 * (10 * fr01cm + 40 + 5));
  EXPECT_TRUE(r.Pages.ObjectOver(0, x, y, 0, 0, 2, 100, -50, true, cursor, false));
  EXPECT_EQ(r.Preview.GetPageNo(), 2);
  // Where the row would be unscrolled at zoom 1 there is nothing now.
  EXPECT_FALSE(r.Pages.ObjectOver(0, TLinkedReport::TextX, TLinkedReport::RowY(0) + 400, 0, 0, 2, 100, -50, true,
                                  cursor, false));
}

TEST_F(PageLinks, ABuildTellsThePreviewPageByPage) {
  TLinkedReport r({String()});
  r.Preview.Calls.clear();
  r.Pages.Clear();
  r.Pages.Initialize();
  r.Pages.AddSourcePage(r.Page);
  for (int i = 0; i < 3; ++i) r.Pages.AddPage(r.Page);
  r.Pages.Finish();
  EXPECT_EQ(r.Preview.Calls, (std::vector<String>{QStringLiteral("start"), QStringLiteral("progress 0"),
                                                  QStringLiteral("progress 1"), QStringLiteral("progress 2"),
                                                  QStringLiteral("stop")}));
}

TEST_F(PageLinks, SearchCaptureKeepsEveryLineWithItsPlace) {
  TLinkedReport r({String(), String()});
  r.Memo->SetPrintable(false);  // the preview searches what it shows, printable or not
  const QPoint size = r.Pages.GetPageSize(0);
  TfrxTextCapture capture(size.x(), size.y());
  {
    QPainter painter(&capture);
    r.Pages.DrawPage(0, &painter, 1, 1, 0, 0);
  }
  std::vector<String> texts;
  for (const auto& item : capture.Items()) texts.push_back(item.Text);
  ASSERT_EQ(texts, (std::vector<String>{QStringLiteral("Row 0"), QStringLiteral("Row 1")}));
  // The rows in drawing order, each with its number and where it stands.
  const auto& last = capture.Items().back();
  EXPECT_EQ(last.Text, QStringLiteral("Row 1"));
  EXPECT_EQ(last.RecordNo, int(capture.Items().size()) - 1);
  const double rowTop = 10 * fr01cm + 40 + 30;
  EXPECT_GE(last.Bounds.top(), rowTop - 1);
  EXPECT_LE(last.Bounds.bottom(), rowTop + 20 + 1);
  EXPECT_GE(last.Bounds.left(), 10 * fr01cm);
  EXPECT_LE(last.Bounds.right(), 10 * fr01cm + 300);
  EXPECT_GT(last.Bounds.width(), 10);
}
