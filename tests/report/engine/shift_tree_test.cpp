// The shift tree of a band: the sweep gives the links the definition gives
// (each pair of objects and every object between them compared, the
// tolerance and the order of equal tops included) on layouts made to meet
// the edge cases; it grows with the objects, not their pairs, on rows and
// grids; objects heaped on one another are refused past the bound, with a
// message, and the build goes on.

#include "engine_fixture.h"
#include "report/ShiftTree.h"
#include "tests/support/growth/Growth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// The definition, pair by pair: B is a child of A when they do not overlap
// in height, A starts above B, they overlap in width, and no object between
// them overlaps neither in height and overlaps the width they share.
std::vector<std::pair<int, int>> ShiftPairByPair(const std::vector<TfrxShiftArea>& Areas) {
  std::vector<std::pair<int, int>> links;
  const size_t n = Areas.size();
  for (size_t a = 0; a < n; ++a) {
    const TfrxShiftArea& A = Areas[a];
    for (size_t b = a + 1; b < n; ++b) {
      const TfrxShiftArea& B = Areas[b];
      if (frxOverlap(A.Y1, A.Y2, B.Y1, B.Y2) || !(A.Y1 < B.Y1) || !frxOverlap(A.X1, A.X2, B.X1, B.X2)) continue;
      const double x1 = std::max(A.X1, B.X1), x2 = std::min(A.X2, B.X2);
      bool between = false;
      for (size_t c = a + 1; c < b && !between; ++c) {
        const TfrxShiftArea& C = Areas[c];
        between = !frxOverlap(C.Y1, C.Y2, A.Y1, A.Y2) && !frxOverlap(C.Y1, C.Y2, B.Y1, B.Y2) &&
                  frxOverlap(C.X1, C.X2, x1, x2);
      }
      if (!between) links.push_back({int(a), int(b)});
    }
  }
  return links;
}

std::vector<std::pair<int, int>> ShiftSwept(const std::vector<TfrxShiftArea>& Areas) {
  std::vector<std::pair<int, int>> links;
  qint64 work = 0;
  EXPECT_TRUE(frxMakeShiftTree(Areas, kMaxShiftTreeWork, links, work));
  return links;
}

// The band's line, then the objects sorted by their tops as the engine sorts
// them (equal tops keep their order).
std::vector<TfrxShiftArea> ShiftBand(std::vector<TfrxShiftArea> Objects, double Width) {
  std::stable_sort(Objects.begin(), Objects.end(),
                   [](const TfrxShiftArea& A, const TfrxShiftArea& B) { return A.Y1 < B.Y1; });
  Objects.insert(Objects.begin(), TfrxShiftArea{0, -2, Width, -1});
  return Objects;
}

// Rows objects across, Columns down (one row: Columns = 1), each Width
// wide and 18 high, edge to edge.
std::vector<TfrxShiftArea> ShiftGrid(int Across, int Down, double Width = 10) {
  std::vector<TfrxShiftArea> objects;
  for (int r = 0; r < Down; ++r)
    for (int c = 0; c < Across; ++c) objects.push_back({c * Width, r * 18.0, (c + 1) * Width, r * 18.0 + 18});
  return ShiftBand(objects, Across * Width);
}

// A text object "x" 10 x 18 at Left, Top on Band, named after Number (a
// unique name made for each would look through all the others).
void ShiftMemo(TfrxBand* Band, int Number, double Left, double Top) {
  auto* memo = new TfrxMemoView(Band);
  memo->SetName(QStringLiteral("M%1").arg(Number));
  memo->SetBounds(Left, Top, 10, 18);
  memo->SetText(QStringLiteral("x"));
}

}  // namespace

TEST(ReportShiftTree, TheSweepGivesTheLinksOfEveryPairCompared) {
  std::mt19937 rng(20261216u);
  // Positions on a coarse grid, moved by less than, exactly and more than
  // the tolerance, sizes down to none: edges that touch, nearly touch and
  // overlap by a hair; equal tops; lines of no height.
  const double steps[] = {0, 0, 0.00005, -0.00005, 0.0001, -0.0001, 0.00015, 0.0002, -0.0002};
  const double sizes[] = {0, 0, 0.00005, 0.0001, 0.00015, 5, 10, 10, 20, 35, 100};
  auto pick = [&](const auto& From) { return From[rng() % std::size(From)]; };
  for (int layout = 0; layout < 20000; ++layout) {
    const int n = 1 + int(rng() % 24);
    const int spread = 2 + int(rng() % 8);
    std::vector<TfrxShiftArea> objects;
    for (int i = 0; i < n; ++i) {
      const double x = 10.0 * int(rng() % spread) + pick(steps) - (rng() % 10 == 0 ? 15 : 0);
      const double y = 10.0 * int(rng() % spread) + pick(steps) - (rng() % 20 == 0 ? 10 : 0);
      objects.push_back({x, y, x + pick(sizes), y + pick(sizes)});
    }
    const std::vector<TfrxShiftArea> areas = ShiftBand(objects, 10.0 * spread * (rng() % 3 == 0 ? 0.5 : 1));
    std::vector<std::pair<int, int>> swept = ShiftSwept(areas);
    // Each parent's children in ascending order, as the pairs are listed.
    for (size_t i = 1; i < swept.size(); ++i)
      for (size_t j = 0; j < i; ++j)
        if (swept[j].first == swept[i].first) {
          ASSERT_LT(swept[j].second, swept[i].second) << layout;
        }
    std::sort(swept.begin(), swept.end());
    ASSERT_EQ(swept, ShiftPairByPair(areas)) << "layout " << layout;
  }
}

// The comparisons the sweep makes grow with the objects on rows, two rows
// and grids (the sweep's own count of its work; the tree's search adds a
// logarithm to the time); every pair compared made a hundred times more for
// ten times the objects.
TEST(ReportShiftTree, RowsAndGridsTakeComparisonsInProportion) {
  const auto work = [](const std::vector<TfrxShiftArea>& Areas) {
    std::vector<std::pair<int, int>> links;
    qint64 done = 0;
    EXPECT_TRUE(frxMakeShiftTree(Areas, kMaxShiftTreeWork, links, done));
    return double(done);
  };
  const struct {
    const char* Shape;
    std::vector<TfrxShiftArea> Small, Large;
  } shapes[] = {
      {"one row", ShiftGrid(10000, 1), ShiftGrid(100000, 1)},
      {"two rows", ShiftGrid(400, 2), ShiftGrid(4000, 2)},
      {"a grid", ShiftGrid(100, 100), ShiftGrid(1000, 100)},
  };
  for (const auto& s : shapes) EXPECT_LE(work(s.Large), 11 * work(s.Small)) << s.Shape;
  // The links a row and two rows make: the line above the band to each of
  // the first row, each of the first row to the one under it.
  EXPECT_EQ(ShiftSwept(ShiftGrid(3, 2)),
            (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {0, 3}, {1, 4}, {2, 5}, {3, 6}}));
}

// Objects heaped on one another link every pair: past the bound the tree is
// refused, and a report of such a band is not built, with a message.
TEST(ReportShiftTree, ObjectsHeapedPastTheBoundKeepTheirPlaces) {
  std::vector<TfrxShiftArea> heaped;
  for (int i = 0; i < 5000; ++i) heaped.push_back({0, 0, 100, 18});
  for (int i = 0; i < 5000; ++i) heaped.push_back({0, 20, 100, 38});
  std::vector<std::pair<int, int>> links;
  qint64 work = 0;
  EXPECT_FALSE(frxMakeShiftTree(ShiftBand(heaped, 100), kMaxShiftTreeWork, links, work));
  EXPECT_TRUE(links.empty());
  EXPECT_LE(work, kMaxShiftTreeWork + 20000);

  TEngineReport r;
  auto* title = r.Add<TfrxReportTitle>(QStringLiteral("Title"), 0, 60);
  for (int i = 0; i < 10000; ++i) ShiftMemo(title, i, 0, i < 5000 ? 0 : 20);
  EXPECT_FALSE(r.Build());
  EXPECT_EQ(r.Errors(), QStringLiteral("Title: its objects lie on one another in too many ways to move with those "
                                       "that grow; they keep their places"));
  EXPECT_EQ(r.PageCount(), 0);
}

// The whole build of a band of many objects grows with them: two rows of
// 4,000 text objects took 12 s and one row of 100,000 half a minute and a
// gigabyte (each pair compared with every object between them; freeing the
// objects one list walk each; a sorted insertion of each alias).
TEST(ReportShiftTree, ABuildOfRowsOfManyObjectsGrowsWithThem) {
  const auto build = [](int Across, int Down) {
    return [Across, Down] {
      TEngineReport r;
      auto* title = r.Add<TfrxReportTitle>(QStringLiteral("Title"), 0, Down * 20.0);
      for (int row = 0; row < Down; ++row)
        for (int k = 0; k < Across; ++k) ShiftMemo(title, row * Across + k, k * 10.0, row * 20.0);
      ASSERT_TRUE(r.Build()) << r.Errors().toStdString();
      ASSERT_EQ(r.PageCount(), 1);
    };
  };
  EXPECT_TRUE(growth::Linear(build(400, 2), build(4000, 2)));
  EXPECT_TRUE(growth::Linear(build(2000, 1), build(20000, 1)));
}
