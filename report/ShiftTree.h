#pragma once
// The shift tree of a band: for each of its objects, the objects directly
// below it that move down when it grows (and, for the band itself, the
// objects with nothing above them). B is a child of A when A lies wholly
// above B, the two overlap sideways, and no object between them in the
// order of the tops lies clear of both in height and overlaps the part of
// the width they share. Positions compare with a tolerance of 0.0001 pixels
// (frxOverlap).
//
//   std::vector<TfrxShiftArea> areas = {{0, -2, BandWidth, -1}};  // the band's line
//   for (object in the order of their tops) areas.push_back({Left, Top, Left + Width, Top + Height});
//   std::vector<std::pair<int, int>> links;                        // (parent, child)
//   qint64 work = 0;
//   if (frxMakeShiftTree(areas, kMaxShiftTreeWork, links, work)) ...
//
// The objects are swept in the order of their tops: those wholly above the
// one at hand are kept by their horizontal extent in a search tree, so that
// each object meets only the few above it that share some of its width, and
// an object covered whole by one below it leaves the tree for good. A row of
// 100,000 objects or two rows of 4,000 take time and memory in proportion
// (each pair compared with every object between them took hours and
// gigabytes). Objects heaped on one another can still make as many links as
// pairs: the work is bounded, and a tree past the bound is refused.

#include <QtGlobal>

#include <utility>
#include <vector>

// Ranges [A1, A2] and [B1, B2] overlap, with the positions' tolerance.
inline bool frxOverlap(double A1, double A2, double B1, double B2) { return B1 < A2 - 0.0001 && B2 > A1 + 0.0001; }

struct TfrxShiftArea {
  double X1, Y1, X2, Y2;
};

// The most work (comparisons of objects, each object met in the search)
// the shift trees of one build may take together.
constexpr qint64 kMaxShiftTreeWork = qint64(1) << 24;

// The links of the tree of Areas (index 0: the line above the band's
// objects; then the objects in the order of their tops), each (parent,
// child), the children of a parent in ascending order. An object with a
// position or size that is no finite number takes no part. Work grows by
// what was done; false, with no links, when it would pass MaxWork.
bool frxMakeShiftTree(const std::vector<TfrxShiftArea>& Areas, qint64 MaxWork, std::vector<std::pair<int, int>>& Links,
                      qint64& Work);
