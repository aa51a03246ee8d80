#pragma once
// The base grid's scroll-bar panels: the vertical and horizontal bars' panels
// along its right (in right-to-left mode left) and bottom edges, the size
// grip in the square between them and the grip of another corner, whether
// each bar showed at the last layout, and the system's scroll-bar size. The
// grid owns it (TCustomGridEh::ScrollBarPanels), makes and frees the panels
// through it and has it lay them out; what it needs of the grid beyond the
// grid's public steps it asks through IGridScrollBarPanelsHostEh, which the
// grid implements privately. The code is in BaseGridScroll.cpp.
#include "platform/ui/std/ScrollBar.h"

class TCustomGridEh;
class TGridScrollBarPanelControlEh;
class TSizeGripPanelEh;

// What the panels ask of their grid.
class IGridScrollBarPanelsHostEh {
 public:
  // A new panel of that bar, or a new size grip (the grid's own classes).
  virtual TGridScrollBarPanelControlEh* NewScrollBarPanel(TScrollBarKind Kind) = 0;
  virtual TSizeGripPanelEh* NewSizeGripPanel() = 0;
  // Whether that bar shows now.
  virtual bool ScrollBarShows(TScrollBarKind Kind) = 0;

 protected:
  ~IGridScrollBarPanelsHostEh() = default;
};

class TGridScrollBarPanelsEh {
 public:
  TGridScrollBarPanelsEh(TCustomGridEh& AGrid, IGridScrollBarPanelsHostEh& AHost);
  TGridScrollBarPanelsEh(const TGridScrollBarPanelsEh&) = delete;
  TGridScrollBarPanelsEh& operator=(const TGridScrollBarPanelsEh&) = delete;

  TGridScrollBarPanelControlEh* Horz() const { return FHorz; }
  TGridScrollBarPanelControlEh* Vert() const { return FVert; }
  TSizeGripPanelEh* Corner() const { return FCorner; }
  TSizeGripPanelEh* ExtraGrip() const { return FExtraGrip; }

  // Makes the panels (hidden, named, children of the grid).
  void Create();
  // Frees them.
  void Free();
  // Places and shows the panels for the bars that show, the size grip
  // settings and the grid's client area; true when a bar began or ceased to
  // show since the last layout.
  bool Layout();

  // The system's scroll-bar size, taken again when the style changes.
  int SystemSize() const { return FSystemSize; }
  void TakeSystemSize();

 private:
  TCustomGridEh& FGrid;
  IGridScrollBarPanelsHostEh& FHost;
  TGridScrollBarPanelControlEh* FVert = nullptr;
  TGridScrollBarPanelControlEh* FHorz = nullptr;
  TSizeGripPanelEh* FCorner = nullptr;
  TSizeGripPanelEh* FExtraGrip = nullptr;
  bool FVertShowing = false;
  bool FHorzShowing = false;
  int FSystemSize = 16;
};
