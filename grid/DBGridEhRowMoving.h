#pragma once
// The state of a record drag of the data grid (dghRecordMoving) while it
// runs; DBGridEhRowMoving.cpp drives it, the grid's timer reads the last
// mouse point.

#include "platform/data/DataSet.h"
#include "platform/rtl/ShortCut.h"
#include "platform/ui/Geometry.h"

// The drag while it runs: the source row and its record, the target, the
// levels in a tree, the line's start and the last mouse point (timer ticks
// follow it).
struct TDataRowMoveEh {
  int RowSour = -1;
  TBookmark BookmarkSour;
  int RowDest = -1;
  int RowSourLevel = -1;
  int RowDestLevel = -1;
  int LeftBounds = 0;
  bool LineVisible = false;
  TPoint LastMouse;
  // The modifiers of the press being handled (the cursor's question reads
  // the keyboard instead).
  bool PressShiftKnown = false;
  TShiftState PressShift;
};
