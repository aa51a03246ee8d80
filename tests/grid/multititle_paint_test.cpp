// Multi-level titles as a shown data grid draws them: a strip over the
// columns of a group with its caption across them, the lines of the strip
// and of the leaves below it, and the same strip when only one of its
// columns is repainted.
#include "grid/DBGridEh.h"
#include "grid/DBGridParams.h"
#include "grid/HeadTree.h"
#include "platform/ui/Forms.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QPalette>
#include <QWindow>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr TColor Back = clYellow;
constexpr TColor VertLine = clRed;
constexpr TColor HorzLine = clBlue;

class MultiTitlePaintTest : public UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(40, 40, 560, 300);
    DS = new TTestDataSet(Form.get());
    DS->AddFieldDef("id", ftInteger).AddFieldDef("name", ftWideString, 20).AddFieldDef("kind", ftWideString, 20);
    for (int i = 1; i <= 5; ++i) DS->AddRecord({i, QStringLiteral("Item %1").arg(i), QStringLiteral("k")});
    Source = new TDataSource(Form.get());
    Source->SetDataSet(DS);
    G = new TDBGridEh(Form.get());
    G->SetParent(Form.get());
    G->SetBorderStyle(bsNone);
    G->SetBounds(0, 0, 520, 260);
    G->SetDataSource(Source);
    DS->Open();
    const char* captions[] = {"Группа столбцов|Первый", "Группа столбцов|Второй", "Третий"};
    for (int i = 0; i < 3; ++i) {
      TColumnEh* c = G->Columns()->Add();
      c->SetFieldName(QString::fromLatin1(i == 0 ? "id" : i == 1 ? "name" : "kind"));
      c->Title()->SetCaption(QString::fromUtf8(captions[i]));
      c->SetWidth(110);
    }
    TDBGridTitleParamsEh* t = G->TitleParams();
    t->SetFillStyle(cfstSolidEh);
    t->SetVertLines(true);
    t->SetHorzLines(true);
    t->SetVertLineColor(VertLine);
    t->SetHorzLineColor(HorzLine);
    t->Font()->SetColor(clBlack);
    G->ColumnDefValues()->Title()->SetColor(Back);
    G->TitleParams()->SetMultiTitle(true);
    // Active before any picture is taken: the window manager's activation
    // arriving later would paint the grid again in its active look.
    ASSERT_TRUE(UiTest::ShowAndActivate(Form.get(), 15000));
  }
  void TearDown() override { Form.reset(); }

  // The title cell of the I-th column, with its grid line.
  TRect Cell(int I) { return G->CellRect(G->IndicatorOffset() + I, 0, true); }
  // Pixels of one colour along a vertical (X fixed) or horizontal run.
  int CountVert(const QImage& Img, int X, int Top, int Bottom, TColor C) {
    return UiTest::CountColor(Img, TRect(X, Top, X + 1, Bottom), C);
  }

  std::unique_ptr<TForm> Form;
  TTestDataSet* DS = nullptr;
  TDataSource* Source = nullptr;
  TDBGridEh* G = nullptr;
};

TEST_F(MultiTitlePaintTest, AStripSpansItsColumnsAboveTheirOwnCaptions) {
  const QImage img = UiTest::Grab(G);
  const TRect first = Cell(0), second = Cell(1), third = Cell(2);
  THeadTreeNode* leaf = G->LeafFieldArr()[0].FLeaf;
  ASSERT_NE(leaf->Host(), G->HeadTree());
  const int stripBottom = first.Top + leaf->Host()->Height();  // the first row of the leaves
  const int titleBottom = first.Bottom - 1;                    // the title's bottom line
  ASSERT_GT(stripBottom - first.Top, 8);
  ASSERT_GT(titleBottom - stripBottom, 8);
  const int boundary = first.Right - 1;  // the line between the two columns

  // The strip's caption sits in the merged area, across the boundary.
  const TRect strip(first.Left, first.Top, second.Right - 1, stripBottom - 1);
  const TRect ink = UiTest::InkBounds(img, strip, Back);
  ASSERT_FALSE(ink.IsEmpty());
  EXPECT_LT(ink.Left, boundary - 10);
  EXPECT_GT(ink.Right, boundary + 10);
  EXPECT_NEAR((ink.Left + ink.Right) / 2, (strip.Left + strip.Right) / 2, 3);
  // No line between the leaves inside the strip; their own line below it.
  EXPECT_EQ(CountVert(img, boundary, first.Top, stripBottom - 1, VertLine), 0);
  EXPECT_EQ(CountVert(img, boundary, stripBottom, titleBottom, VertLine), titleBottom - stripBottom);
  // The strip's right edge and bottom carry the title lines.
  EXPECT_EQ(CountVert(img, second.Right - 1, first.Top, stripBottom, VertLine), stripBottom - first.Top);
  EXPECT_EQ(UiTest::CountColor(img, TRect(first.Left, stripBottom - 1, second.Right - 1, stripBottom), HorzLine),
            second.Right - 1 - first.Left);
  // Each leaf writes its caption below the strip; the last column's
  // caption is centred on its whole cell.
  for (const TRect& r : {first, second}) {
    const TRect leafInk = UiTest::InkBounds(img, TRect(r.Left, stripBottom, r.Right - 1, titleBottom), Back);
    EXPECT_FALSE(leafInk.IsEmpty());
  }
  const TRect thirdInk = UiTest::InkBounds(img, TRect(third.Left, third.Top, third.Right - 1, titleBottom), Back);
  ASSERT_FALSE(thirdInk.IsEmpty());
  EXPECT_NEAR((thirdInk.Top + thirdInk.Bottom) / 2, (third.Top + titleBottom) / 2, 3);
  EXPECT_EQ(CountVert(img, third.Left + 3, third.Top, titleBottom, HorzLine), 0);  // no strip line there
}

TEST_F(MultiTitlePaintTest, ANarrowColumnWrapsItsCaptionOverTheLinesMeasured) {
  // The third column's own caption needs two lines at this width: the
  // title is as tall as that, and both lines are written.
  G->Column(2)->Title()->SetCaption(QStringLiteral("Третий столбец"));
  G->Column(2)->SetWidth(G->TitleParams()->Font()->Metrics().horizontalAdvance(QStringLiteral("столбец")) + 20);
  const int line = G->TitleParams()->Font()->Metrics().height();
  const QImage img = UiTest::Grab(G);
  const TRect third = Cell(2);
  EXPECT_GE(third.Height(), 2 * line);
  const TRect inside(third.Left + 1, third.Top + 1, third.Right - 3, third.Bottom - 3);  // within the lines
  const TRect ink = UiTest::InkBounds(img, inside, Back);
  EXPECT_GT(ink.Height(), line + line / 2);
  EXPECT_LT(ink.Right, inside.Right);  // not cut at the edge
}

TEST_F(MultiTitlePaintTest, RepaintingOneColumnKeepsTheWholeStrip) {
  QWidget* w = G->Widget();
  auto screen = [&] {
    UiTest::ProcessEvents();
    return w->screen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  };
  const QImage whole = screen();
  // A window over the second column's title goes away: only that part of
  // the grid is painted again, and its paint draws the strip once, clipped
  // to the column, pixel for pixel as the whole paint did.
  const TRect second = Cell(1);
  const TPoint o = G->ClientOffset();
  const QRect area = second.ToQRect().translated(o.X, o.Y);
  auto* cover = new QWidget(w);
  cover->setAutoFillBackground(true);
  cover->setPalette(QPalette(Qt::black));
  cover->setGeometry(area);
  cover->show();
  const QImage covered = screen();
  ASSERT_EQ(UiTest::PixelAt(covered, area.center().x(), area.center().y()), clBlack);
  delete cover;
  const QImage after = screen();
  int differ = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      differ += UiTest::PixelAt(after, x, y) != UiTest::PixelAt(whole, x, y);
  EXPECT_EQ(differ, 0);
}

TEST_F(MultiTitlePaintTest, StripsStayInTheirAreaBesideFrozenColumns) {
  // The frozen column alone, and the frozen column as the first member of a
  // strip that goes on into the scrolling columns. Scrolled by the scroll
  // bar's pixel move or painted whole, the titles look the same, and the
  // frozen title never changes.
  struct Case {
    const char* Name;
    const char* Frozen;
  };
  for (const Case& c : {Case{"frozen column alone", "ID"}, Case{"strip over both areas", "Группа столбцов|ID"}}) {
    SCOPED_TRACE(c.Name);
    G->Columns()->Clear();
    const char* captions[] = {c.Frozen, "Группа столбцов|Первый", "Группа столбцов|Второй", "Третий", "Четвёртый"};
    const char* fields[] = {"id", "name", "kind", "name", "kind"};
    for (int i = 0; i < 5; ++i) {
      TColumnEh* col = G->Columns()->Add();
      col->SetFieldName(QString::fromLatin1(fields[i]));
      col->Title()->SetCaption(QString::fromUtf8(captions[i]));
      col->SetWidth(110);
    }
    G->SetFrozenCols(1);
    G->SetWidth(360);
    G->SetLeftCol(G->FixedColCount());
    const TRect frozen = Cell(0);
    const TRect titles(0, 0, G->ClientWidth(), frozen.Bottom);
    const QImage start = UiTest::OnScreen(G);
    for (int step = 1; step <= 2; ++step) {
      SCOPED_TRACE(step);
      G->SetLeftCol(G->FixedColCount() + step);
      ASSERT_EQ(G->LeftCol(), G->FixedColCount() + step);
      const QImage scrolled = UiTest::OnScreen(G);
      const QImage whole = UiTest::Grab(G);
      int differ = 0, frozenDiffer = 0;
      for (int y = titles.Top; y < titles.Bottom; ++y)
        for (int x = titles.Left; x < titles.Right; ++x) differ += UiTest::PixelAt(scrolled, x, y) != UiTest::PixelAt(whole, x, y);
      for (int y = frozen.Top; y < frozen.Bottom; ++y)
        for (int x = frozen.Left; x < frozen.Right; ++x)
          frozenDiffer += UiTest::PixelAt(whole, x, y) != UiTest::PixelAt(start, x, y);
      EXPECT_EQ(differ, 0) << "scrolled and painted whole";
      EXPECT_EQ(frozenDiffer, 0) << "the frozen title";
    }
  }
}

}  // namespace

TEST_F(MultiTitlePaintTest, OnlyAColumnsOwnPartOfTheTitleIsItsButton) {
  // A click on the group strip is no title click; a click on the column's
  // own caption below it is.
  std::vector<TColumnEh*> clicked;
  G->OnTitleClick = [&](TColumnEh* C) { clicked.push_back(C); };
  ASSERT_TRUE(UiTest::ShowAndActivate(Form.get(), 15000));
  auto clickAt = [&](int X, int Y) {
    UiTest::ClickAt(Form->Handle(), G->Widget()->mapTo(Form->Handle(), QPoint(X, Y)));
    UiTest::ProcessEvents();
  };
  const TRect first = Cell(0);
  const int stripBottom = first.Top + G->LeafFieldArr()[0].FLeaf->Host()->Height();
  clickAt(first.Left + 6, first.Top + 3);
  EXPECT_TRUE(clicked.empty());
  clickAt(first.Left + 6, (stripBottom + first.Bottom) / 2);
  ASSERT_EQ(clicked.size(), 1u);
  EXPECT_EQ(clicked[0], G->Column(0));
  // The third column has no strip: its whole cell is its button.
  clickAt(Cell(2).Left + 6, Cell(2).Top + 3);
  ASSERT_EQ(clicked.size(), 2u);
  EXPECT_EQ(clicked[1], G->Column(2));
}
