// Axis geometry: offsets, lengths, counts, binary search, scrolling by cell and
// by pixel, contra cells, 64-bit positions and index checks.
#include "controls/GridAxis.h"
#include "controls/ValueFunctions.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Records what the axis tells its grid; lays out a window like the grid does.
class AxisHost : public IGridAxisHostEh {
 public:
  void CellCountChanged() override { ++CountChanges; }
  void UpdateBoundaries() override { ++BoundaryUpdates; }
  // The axis pointer stays null until the AxisFixture constructor body sets it, so a call that
  // arrives while the axis is still being constructed does nothing.
  void CheckUpdateAxises() override {
    if (Axis) Axis->CheckUpdateRolCelPosArr();
  }
  void RolSizeUpdated() override { ++SizeUpdates; }
  void RolPosAxisChanged(TGridAxisDataEh*, Int64 OldRolPos) override { LastOldPos = OldRolPos; }
  // Index counts over the whole axis, fixed cells first, then rolling, then contra: contra cell 0
  // behind 1 fixed and 5 rolling cells is reported as 6.
  void CelLenChanged(TGridAxisDataEh*, int Index, int OldLen) override {
    LastLenIndex = Index;
    LastOldLen = OldLen;
  }
  void AxisMoved(TGridAxisDataEh*, int FromIndex, int ToIndex) override { Moves.push_back({FromIndex, ToIndex}); }
  TGridAxisDataEh* Axis = nullptr;
  int CountChanges = 0, BoundaryUpdates = 0, SizeUpdates = 0;
  // Starts at -1 so that a reported old position of 0 can be told apart from no report.
  Int64 LastOldPos = -1;
  int LastLenIndex = -1, LastOldLen = -1;
  std::vector<std::pair<int, int>> Moves;
};

// An axis with Fixed fixed cells, Rol rolling cells of Len, and a window
// from 0 to Window (no contra cells unless added).
struct AxisFixture {
  // Must be declared before Axis: members are built in this order, and the axis takes the host's
  // address. The axis is also destroyed first, while its host still exists.
  AxisHost Host;
  TGridAxisDataEh Axis{&Host};
  AxisFixture(int Fixed, int Rol, int Len, int Window) {
    Host.Axis = &Axis;
    // The default length goes in before the counts, because cells added later take it as their own
    // length.
    Axis.SetDefaultCelLen(Len);
    Axis.SetFixedCelCountAndLens(Fixed, Len);
    Axis.SetRolCelCount(Rol);
    Layout(Window);
  }
  // Needs another call after contra cells are added or resized, since the host only counts
  // boundary requests and moves nothing itself.
  void Layout(int Window) {
    Axis.SetWinClientBoundSta(0);
    Axis.SetWinClientBoundSto(Window);
    Axis.SetGridClientStart(0);
    Axis.SetGridClientStop(Window);
    int fixed = 0;
    for (int i = 0; i < Axis.FixedCelCount(); ++i) fixed += Axis.FixedCelLens(i);
    int contra = 0;
    for (int i = 0; i < Axis.ContraCelCount(); ++i) contra += Axis.ContraCelLens(i);
    Axis.SetFixedBoundary(fixed);
    Axis.SetContraLen(contra);
    Axis.SetContraStart(Window - contra);
    // Comes last because the visible cells depend on the boundaries set above.
    Axis.UpdateVisCells();
  }
};

}  // namespace

TEST(AxisGeometry, OffsetsAndLengthOfRollingCells) {
  AxisFixture f(0, 5, 20, 1000);
  std::vector<Int64> offsets;
  for (int k = 0; k < 5; ++k) offsets.push_back(f.Axis.RolLocCelPosArr(k));
  EXPECT_EQ(offsets, (std::vector<Int64>{0, 20, 40, 60, 80}));
  EXPECT_EQ(f.Axis.RolLen(), 100);

  // A burst of length changes is rebuilt once, lazily.
  const int before = f.Host.SizeUpdates;
  f.Axis.SetRolCelLens(1, 5);
  f.Axis.SetRolCelLens(2, 7);
  EXPECT_TRUE(f.Axis.RolLocCelPosArrObsolete());
  // Reading an offset triggers the rebuild: 20 + 5 + 7 = 32. The two setters only marked the
  // offsets obsolete, so the host sees one size update, not two.
  EXPECT_EQ(f.Axis.RolLocCelPosArr(3), 32);
  EXPECT_EQ(f.Host.SizeUpdates, before + 1);
  EXPECT_EQ(f.Host.LastLenIndex, 2);
  EXPECT_EQ(f.Host.LastOldLen, 20);
  EXPECT_EQ(f.Axis.RolLen(), 72);
}

TEST(AxisGeometry, BinarySearchTable) {
  const TPositionsArray poses{0, 20, 40, 60, 80};
  struct Case {
    Int64 Target;
    int Cel, Ofs;
  } cases[] = {
      {0, 0, 0},  {-5, 0, -5}, {19, 0, 19}, {20, 1, 0}, {21, 1, 1},   {39, 1, 19},
      {40, 2, 0}, {59, 2, 19}, {79, 3, 19}, {80, 4, 0}, {130, 4, 50},
  };
  for (const Case& c : cases) {
    // Values that no case expects, so a search that leaves its outputs unwritten fails.
    int cel = -9, ofs = -9;
    // Targets outside the strip stay with the nearest end cell: -5 gives cell 0 with offset -5,
    // and 130 gives cell 4 with 130 - 80 = 50.
    BinarySearch(poses, c.Target, cel, ofs);
    EXPECT_EQ(cel, c.Cel) << c.Target;
    EXPECT_EQ(ofs, c.Ofs) << c.Target;
  }
  // Uneven lengths, every pixel of a longer strip.
  TPositionsArray uneven{0, 3, 4, 10, 30, 31};
  for (Int64 t = 0; t < 40; ++t) {
    int cel = 0, ofs = 0;
    BinarySearch(uneven, t, cel, ofs);
    int expect = 0;
    // A plain scan gives the reference answer, the last cell starting at or before t. For t = 5
    // that is cell 2, which starts at 4, with offset 1.
    for (size_t i = 0; i < uneven.size(); ++i)
      if (uneven[i] <= t) expect = int(i);
    EXPECT_EQ(cel, expect) << t;
    EXPECT_EQ(ofs, t - uneven[size_t(expect)]) << t;
  }
}

TEST(AxisGeometry, CountErrorsKeepTheCells) {
  AxisFixture f(1, 5, 20, 200);
  try {
    f.Axis.SetRolCelCount(0);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "RolCelCount can't be less then 1");
  }
  // The count is checked before anything changes, so a rejected call leaves the old cells in
  // place.
  EXPECT_EQ(f.Axis.RolCelCount(), 5);
  try {
    f.Axis.SetContraCelCount(-1);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "ContraCelCount can't be less then 0");
  }
  EXPECT_EQ(f.Axis.ContraCelCount(), 0);
  // One past the rolling length of 5 * 20 = 100.
  EXPECT_THROW(f.Axis.SetRolStartVisPos(101), Exception);
}

TEST(AxisGeometry, IndexesOutOfTheirAreaRaiseTheListIndexError) {
  AxisFixture f(1, 3, 20, 200);
  f.Axis.SetContraCelCount(1);
  // With 1 fixed, 3 rolling and 1 contra cell, whole-axis indexes run from 0 to 4, while each
  // area's own indexes start again at 0.
  const std::function<void()> bad[] = {
      [&] { f.Axis.RolCelLens(3); },          [&] { f.Axis.RolCelLens(-1); }, [&] { f.Axis.FixedCelLens(1); },
      [&] { f.Axis.ContraCelLens(1); },       [&] { f.Axis.CelLens(5); },     [&] { f.Axis.SetCelLens(-1, 4); },
      [&] { f.Axis.RolLocCelPosArr(7); },     [&] { f.Axis.MoveCel(0, 9); },  [&] { f.Axis.SetRolCelLens(3, 1); },
      [&] { f.Axis.CalcMaxStartCellFor(3); },
  };
  for (const auto& call : bad) {
    try {
      call();
      // Does not end the test, so the remaining calls are still tried.
      ADD_FAILURE() << "no error";
    } catch (const EListError& e) {
      EXPECT_TRUE(e.Message().startsWith("List index out of bounds (")) << e.Message().toStdString();
    }
  }
}

TEST(AxisGeometry, MovingCells) {
  AxisFixture f(2, 4, 20, 400);
  f.Axis.SetContraCelCount(2);
  f.Axis.SetRolCelLens(0, 11);
  // MoveCel takes whole-axis indexes: behind 2 fixed cells, 2 is rolling cell 0 and 5 is rolling
  // cell 3. The lengths 11, 20, 20, 20 become 20, 20, 20, 11.
  f.Axis.MoveCel(2, 5);  // first rolling to last rolling
  EXPECT_EQ(f.Axis.RolCelLens(3), 11);
  EXPECT_EQ(f.Axis.RolCelLens(0), 20);
  EXPECT_EQ(f.Axis.RolLocCelPosArr(3), 60);
  ASSERT_EQ(f.Host.Moves.size(), 1u);

  try {
    f.Axis.MoveCel(3, 6);  // rolling into contra
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "MoveCel in different areas[FromIndex:3, ToIndex:6");
  }
  // A rejected move is not reported to the host.
  EXPECT_EQ(f.Host.Moves.size(), 1u);
  f.Axis.SetContraCelLens(1, 7);
  f.Axis.MoveCel(7, 6);
  EXPECT_EQ(f.Axis.ContraCelLens(0), 7);
}

TEST(AxisGeometry, VisibleCellsAndBoundary) {
  // 10 rolling cells of 20 behind one fixed cell, window 115 px: the rolling
  // window is 95 px.
  AxisFixture f(1, 10, 20, 115);
  EXPECT_EQ(f.Axis.RolClientLen(), 95);
  EXPECT_EQ(f.Axis.RolStartVisCel(), 0);
  // The last visible pixel, 94, lies in cell 4 (80 to 99). That cell ends at 100, past the 95 px
  // window, so cell 3 is the last full one.
  EXPECT_EQ(f.Axis.RolLastVisCel(), 4);
  EXPECT_EQ(f.Axis.RolLastFullVisCel(), 3);
  EXPECT_EQ(f.Axis.StartVisCel(), 1);
  f.Axis.SetRolStartVisPos(30);
  EXPECT_EQ(f.Axis.RolStartVisCel(), 1);
  EXPECT_EQ(f.Axis.RolStartVisCelOfst(), 10);
  EXPECT_EQ(f.Host.LastOldPos, 0);
  EXPECT_EQ(f.Axis.RolLastVisCel(), 6);  // pixel 124 of the strip
  // The window ends at 30 + 95 = 125: cell 5 ends at 120 and fits, cell 6 ends at 140 and is cut.
  EXPECT_EQ(f.Axis.RolLastFullVisCel(), 5);

  // Strip shorter than the window: the rolling cells end inside it.
  AxisFixture s(1, 3, 20, 200);
  EXPECT_EQ(s.Axis.RolInClientBoundary(), 20 + 60);
  EXPECT_EQ(s.Axis.RolLastVisCel(), 2);
  EXPECT_EQ(s.Axis.RolLastFullVisCel(), 2);
}

TEST(AxisGeometry, SafeScrollByCellAndByPixel) {
  AxisFixture f(0, 5, 20, 50);  // RolLen 100, window 50
  struct Case {
    int Cell;
    TScrollStepTypeEh Step;
    Int64 Pos;
  } cases[] = {
      {0, sstByCellEh, 0},  {1, sstByCellEh, 20}, {2, sstByCellEh, 40},  {3, sstByCellEh, 60},  {4, sstByCellEh, 60},
      {9, sstByCellEh, 60}, {-3, sstByCellEh, 0}, {3, sstByPixelEh, 50}, {4, sstByPixelEh, 50}, {2, sstByPixelEh, 40},
  };
  for (const Case& c : cases) {
    // By pixel, the position stops at 100 - 50 = 50. By cell it must be a cell start, so it stops
    // at cell 3 (60), the first start from which the last cell shows whole.
    f.Axis.SafeSetRolStartVisCel(c.Cell, c.Step);
    EXPECT_EQ(f.Axis.RolStartVisPos(), c.Pos) << c.Cell << " " << int(c.Step);
  }
  // Cells 3 and 4 take 40 of the 50 px; adding cell 2 would need 60.
  EXPECT_EQ(f.Axis.CalcMaxStartCellFor(4), 3);
  EXPECT_EQ(f.Axis.CalcMaxStartCellFor(1), 0);
  f.Axis.SetRolCelLens(4, 80);  // longer than the window alone
  EXPECT_EQ(f.Axis.CalcMaxStartCellFor(4), 4);
  EXPECT_EQ(f.Axis.CheckRolStartVisPos(-10), 0);
  // The length is now 4 * 20 + 80 = 160, so the limit is 110.
  EXPECT_EQ(f.Axis.CheckRolStartVisPos(1000), f.Axis.RolLen() - 50);
}

TEST(AxisGeometry, ContraCellsAndRightToLeft) {
  AxisFixture f(1, 5, 20, 300);
  f.Axis.SetContraCelCount(2);
  EXPECT_EQ(f.Host.BoundaryUpdates, 1);
  f.Axis.SetContraCelLens(0, 30);
  f.Layout(300);
  EXPECT_EQ(f.Axis.FullCelCount(), 8);
  EXPECT_EQ(f.Axis.CelLens(6), 30);
  EXPECT_EQ(f.Axis.CelLens(7), 20);
  EXPECT_EQ(f.Axis.ContraStart(), 250);
  EXPECT_EQ(f.Host.LastLenIndex, 6);

  int a = 10, b = 40;
  // Mirrored in the 0 to 300 client area, the ends trade places to keep a below b: a = 300 - 40, b
  // = 300 - 10.
  f.Axis.SwapRightToLeftPoses(a, b);
  EXPECT_EQ(a, 260);
  EXPECT_EQ(b, 290);
}

TEST(AxisGeometry, PositionsBeyond32Bits) {
  // A million cells of 3000 px: 3e9 px, past 2^31.
  AxisFixture f(0, 1, 3000, 10000);
  f.Axis.SetRolCelCount(1'000'000);
  const Int64 len = f.Axis.RolLen();
  // The cast makes the product 64-bit; in a 32-bit int it would overflow.
  EXPECT_EQ(len, Int64(1'000'000) * 3000);
  EXPECT_GT(len, Int64(std::numeric_limits<int32_t>::max()));
  const int target = 900'000;
  f.Axis.SafeSetRolStartVisCel(target, sstByCellEh);
  EXPECT_EQ(f.Axis.RolStartVisPos(), Int64(target) * 3000);
  EXPECT_EQ(f.Axis.RolStartVisCel(), target);
  // 10000 px hold three full cells (9000) and 1000 px of a fourth.
  EXPECT_EQ(f.Axis.RolLastVisCel(), target + 3);
  EXPECT_EQ(f.Axis.RolLastFullVisCel(), target + 2);
  f.Axis.SafeSetRolStartVisCel(999'999, sstByPixelEh);
  EXPECT_EQ(f.Axis.RolStartVisPos(), len - 10000);
  int cel = 0, ofs = 0;
  f.Axis.RolCellAtPos(Int64(2'700'000'001), cel, ofs);
  EXPECT_EQ(cel, 900'000);
  EXPECT_EQ(ofs, 1);
}

TEST(AxisGeometry, ArrayHelpers) {
  TExtentsArray a{1, 2, 3, 4, 5};
  ArrayMove(a, 0, 3);
  EXPECT_EQ(a, (TExtentsArray{2, 3, 4, 1, 5}));
  ArrayMove(a, 4, 0);
  EXPECT_EQ(a, (TExtentsArray{5, 2, 3, 4, 1}));
  // A start index equal to the size is allowed and appends.
  ArrayInsertRange(a, 5, 2);
  EXPECT_EQ(a.size(), 7u);
  ArrayInsertRange(a, 1, 1);
  EXPECT_EQ(a[1], 2);  // the opened slot keeps what was there
  EXPECT_EQ(a[2], 2);
  // Before this the array begins 5, 2, 2, 3, so dropping three leaves 3 in front and five elements
  // in all.
  ArrayDeleteRange(a, 0, 3);
  EXPECT_EQ(a[0], 3);
  struct Bad {
    std::function<void()> Call;
    const char* Text;
  } bad[] = {
      {[&] { ArrayInsertRange(a, 0, -1); }, "ArrayInsertRange: (Amount < 0)"},
      {[&] { ArrayInsertRange(a, 99, 1); }, "ArrayInsertRange: StartIndex > Length(Extents)"},
      {[&] { ArrayDeleteRange(a, 0, -1); }, "ArrayDeleteRange: (Amount < 0)"},
      {[&] { ArrayDeleteRange(a, 3, 3); }, "ArrayDeleteRange: StartIndex + Amount > Length(Extents)"},
  };
  const TExtentsArray keep = a;
  for (const Bad& b : bad) {
    try {
      b.Call();
      ADD_FAILURE() << b.Text;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), b.Text);
    }
  }
  // The checks run before any change, so the four failed calls leave the array untouched.
  EXPECT_EQ(a, keep);
  // The corners may come in any order; each coordinate is sorted. The right and bottom cells
  // belong to the rectangle, so column 5 is inside and column 6 is not.
  EXPECT_EQ(GridRect(GridCoord(5, 1), GridCoord(2, 7)), (TGridRect{2, 1, 5, 7}));
  EXPECT_TRUE(PointInGridRect(5, 7, TGridRect{2, 1, 5, 7}));
  EXPECT_FALSE(PointInGridRect(6, 7, TGridRect{2, 1, 5, 7}));
}
