#pragma once
// The hints and tool tips of a data grid: the tool tips' font and window
// (both made on first use), the timer of the pause before a hint, and the
// cell and cursor rectangle of the hint shown or waited for. The grid owns
// it (TCustomDBGridEh::ToolTips) and works on it in DBGridEhHints.cpp.
#include "controls/GridAxis.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/Geometry.h"

class QTimer;
class TCustomDBGridEh;
class TFont;
class TGridToolTipsWindowEh;

class TDBGridToolTipsEh {
 public:
  explicit TDBGridToolTipsEh(TCustomDBGridEh& AGrid);
  ~TDBGridToolTipsEh();
  TDBGridToolTipsEh(const TDBGridToolTipsEh&) = delete;
  TDBGridToolTipsEh& operator=(const TDBGridToolTipsEh&) = delete;

  TCustomDBGridEh& Grid() const { return FGrid; }
  TGridToolTipsWindowEh* Window() const { return FToolTipsWindow; }

 private:
  friend class TCustomDBGridEh;
  TCustomDBGridEh& FGrid;
  TOwnedPtr<TFont> FHintFont;
  // Owned by the grid as a component.
  TGridToolTipsWindowEh* FToolTipsWindow = nullptr;
  TOwnedPtr<QTimer> FHintTimer;
  TGridCoord FHintCell{-1, -1};
  TRect FHintCursorRect;
};
