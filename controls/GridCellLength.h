#pragma once
// The length a cell of a grid axis gets when its far line is dragged to a
// position: the base grid's row and column sizing and the data grid's live
// and frozen column sizing measure the sized cell by it.
#include "controls/GridAxis.h"

// The length cell Index (a full index) of Axis gets when its far line (the
// right or bottom one; the left or top one of a contra cell) is at LinePos,
// as the axis now lies in the window.
inline int GridCellLengthToLine(TGridAxisDataEh* A, int Index, int LinePos) {
  if (Index < A->FixedCelCount()) {
    int start = A->GridClientStartRaw();
    for (int k = 0; k < Index; ++k) start += A->FixedCelLensArray()[size_t(k)];
    return LinePos - start;
  }
  if (Index < A->CelCount()) {
    Int64 start = Int64(A->FixedBoundary()) - A->RolStartVisCelOfst();
    for (int k = A->RolStartVisCel(); k < Index - A->FixedCelCount(); ++k) start += A->RolCelLensArray()[size_t(k)];
    return int(LinePos - start);
  }
  int end = A->ContraStart();
  for (int k = 0; k <= Index - A->CelCount(); ++k) end += A->ContraCelLensArray()[size_t(k)];
  return end - LinePos;
}
