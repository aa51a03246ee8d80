#include "report/ShiftTree.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <queue>

namespace {

// The objects wholly above the one at hand that may still be a parent of a
// later object or stand between two, by their horizontal extents: sorted by
// their left edges, with a tree of the largest right edge over each range,
// so that the ones overlapping a range are found without meeting the rest.
class TShiftSweepSet {
 public:
  explicit TShiftSweepSet(const std::vector<TfrxShiftArea>& Areas) : FAreas(Areas) {
    const int n = int(Areas.size());
    FOrder.resize(size_t(n));
    std::iota(FOrder.begin(), FOrder.end(), 0);
    // A left edge that is no number (an object that takes no part) last.
    std::stable_sort(FOrder.begin(), FOrder.end(), [&](int A, int B) {
      const double a = Areas[A].X1, b = Areas[B].X1;
      return a < b || (std::isnan(b) && !std::isnan(a));
    });
    FPosition.resize(size_t(n));
    std::vector<double> left(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
      FPosition[size_t(FOrder[k])] = k;
      // As frxOverlap computes it: what the right end of a range must pass.
      left[size_t(k)] = Areas[FOrder[k]].X1 + 0.0001;
    }
    // The objects whose left edge each object's own range passes: a prefix
    // of the order, found for all at once (the ranges asked about are the
    // objects' own).
    std::vector<int> byRight(static_cast<size_t>(n));
    std::iota(byRight.begin(), byRight.end(), 0);
    std::stable_sort(byRight.begin(), byRight.end(), [&](int A, int B) {
      const double a = Areas[A].X2, b = Areas[B].X2;
      return a < b || (std::isnan(b) && !std::isnan(a));
    });
    FEnd.resize(size_t(n));
    int end = 0;
    for (int i : byRight) {
      while (end < n && left[size_t(end)] < Areas[i].X2) ++end;
      FEnd[size_t(i)] = end;
    }
    while (FSize < n) FSize *= 2;
    FTree.assign(size_t(2 * FSize), kNone);
  }

  void Insert(int Index) { Set(Index, FAreas[Index].X2 - 0.0001); }
  void Remove(int Index) { Set(Index, kNone); }

  // Each(index) for every object E in the set with frxOverlap(E.X1, E.X2,
  // the range of object Index).
  template <class F>
  void ForOverlapping(int Index, F&& Each) const {
    Descend(1, 0, FSize, FEnd[size_t(Index)], FAreas[Index].X1, Each);
  }

 private:
  static constexpr double kNone = -std::numeric_limits<double>::infinity();

  void Set(int Index, double Right) {
    size_t node = size_t(FSize + FPosition[size_t(Index)]);
    FTree[node] = Right;
    for (node /= 2; node >= 1; node /= 2) FTree[node] = std::max(FTree[2 * node], FTree[2 * node + 1]);
  }

  template <class F>
  void Descend(int Node, int Low, int High, int End, double X1, F& Each) const {
    if (Low >= End || !(X1 < FTree[size_t(Node)])) return;
    if (High - Low == 1) {
      Each(FOrder[size_t(Low)]);
      return;
    }
    const int middle = (Low + High) / 2;
    Descend(2 * Node, Low, middle, End, X1, Each);
    Descend(2 * Node + 1, middle, High, End, X1, Each);
  }

  const std::vector<TfrxShiftArea>& FAreas;
  std::vector<int> FOrder;     // the objects by their left edges
  std::vector<int> FPosition;  // of each object in FOrder
  std::vector<int> FEnd;       // of each object: the objects its range passes the left edge of
  int FSize = 1;
  std::vector<double> FTree;  // the largest right edge (less the tolerance) over each range
};

bool Finite(const TfrxShiftArea& A) {
  return std::isfinite(A.X1) && std::isfinite(A.Y1) && std::isfinite(A.X2) && std::isfinite(A.Y2);
}

}  // namespace

bool frxMakeShiftTree(const std::vector<TfrxShiftArea>& Areas, qint64 MaxWork, std::vector<std::pair<int, int>>& Links,
                      qint64& Work) {
  Links.clear();
  const int n = int(Areas.size());
  if (n < 2) return true;
  const qint64 budget = Work + MaxWork;
  TShiftSweepSet above(Areas);
  // The objects already swept, by the height their bottoms let the later
  // ones start at, the first to come out first: an object joins the set
  // once the object at hand starts below it (within the tolerance).
  using TPending = std::pair<double, int>;
  std::priority_queue<TPending, std::vector<TPending>, std::greater<TPending>> pending;
  if (Finite(Areas[0])) pending.push({Areas[0].Y2 - 0.0001, 0});
  std::vector<int> met;
  std::vector<int> stamp(size_t(n), -1);
  // The tops of the objects after the band's line, in order, to find those
  // that start with the object at hand (within the tolerance).
  std::vector<double> tops(size_t(n - 1));
  for (int i = 1; i < n; ++i) tops[size_t(i - 1)] = Areas[i].Y1;

  for (int b = 1; b < n; ++b) {
    const TfrxShiftArea& B = Areas[b];
    if (!Finite(B)) continue;
    // The objects the object at hand starts below join the set; each first
    // takes out of it the objects it covers whole from below, which can
    // neither be a parent again nor stand between two where it does not.
    while (!pending.empty() && !(B.Y1 < pending.top().first)) {
      const int c = pending.top().second;
      pending.pop();
      const TfrxShiftArea& C = Areas[c];
      met.clear();
      above.ForOverlapping(c, [&](int A) { met.push_back(A); });
      Work += qint64(met.size()) + 1;
      if (Work > budget) {
        Links.clear();
        return false;
      }
      for (int a : met) {
        const TfrxShiftArea& A = Areas[a];
        if (a < c && C.X1 <= A.X1 && A.X2 <= C.X2 && frxOverlap(C.X1, C.X2, A.X1, A.X2) &&
            !frxOverlap(C.Y1, C.Y2, A.Y1, A.Y2) && A.Y1 < A.Y2 - 0.0001)
          above.Remove(a);
      }
      above.Insert(c);
    }
    // The possible parents, and whatever may stand between them and the
    // object at hand: the objects of the set that share its width, and for
    // an object less high than the tolerance those that start with it.
    met.clear();
    above.ForOverlapping(b, [&](int A) {
      met.push_back(A);
      stamp[size_t(A)] = b;
    });
    if (B.Y2 - B.Y1 < 0.0002) {
      const auto from = std::lower_bound(tops.begin(), tops.begin() + (b - 1), B.Y2 - 0.0002);
      for (int i = int(from - tops.begin()) + 1; i < b; ++i)
        if (stamp[size_t(i)] != b && Finite(Areas[i])) {
          met.push_back(i);
          stamp[size_t(i)] = b;
        }
      if (stamp[0] != b && Finite(Areas[0]) && Areas[0].Y1 >= B.Y2 - 0.0002 && Areas[0].Y1 <= B.Y1) met.push_back(0);
    }
    Work += qint64(met.size());
    if (Work > budget) {
      Links.clear();
      return false;
    }
    for (int a : met) {
      const TfrxShiftArea& A = Areas[a];
      if (frxOverlap(A.Y1, A.Y2, B.Y1, B.Y2) || !(A.Y1 < B.Y1) || !frxOverlap(A.X1, A.X2, B.X1, B.X2)) continue;
      const double x1 = std::max(A.X1, B.X1), x2 = std::min(A.X2, B.X2);
      bool between = false;
      for (int c : met) {
        if (c <= a) continue;
        const TfrxShiftArea& C = Areas[c];
        between = !frxOverlap(C.Y1, C.Y2, A.Y1, A.Y2) && !frxOverlap(C.Y1, C.Y2, B.Y1, B.Y2) &&
                  frxOverlap(C.X1, C.X2, x1, x2);
        if (between) break;
      }
      Work += qint64(met.size());
      if (Work > budget) {
        Links.clear();
        return false;
      }
      if (!between) Links.push_back({a, b});
    }
    pending.push({B.Y2 - 0.0001, b});
  }
  return true;
}
