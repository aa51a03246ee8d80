#pragma once
// The state of one mouse operation on a data grid: what the press started
// (following the data cells, a pressed indicator or selected cell, a pressed
// title element, a live column sizing, a frozen column's sizing), the keys
// held at the press and at the last move, the last mouse point, and the
// edit button under the mouse. The grid owns it (TCustomDBGridEh::MouseState).
// The part runs the steps of the operation: the start of a press, a pressed
// title followed by the mouse (or dragged away) and its release, the moves
// that follow the data cells, the indicator and the column selection, the
// end of the tracking, a live column sizing, a frozen column's sizing with
// its line (drawn by the paint pass), the cancel, and the hot edit button.
// The grid's MouseDown, MouseMove and MouseUp still hand each event to the
// feature it belongs to (group panel, row panel, filter row, record moving,
// sizing, selection, titles) and call these steps (the part's code is in
// DBGridEhMouseState.cpp). Its state is its own: the grid and the other
// parts read and change it through the steps below; it extends the
// selection through the grid's selection model, given to it when it is
// made, and what it needs of the grid beyond the grid's public steps it
// asks through IDBGridMouseStateHostEh.
#include "platform/rtl/ShortCut.h"
#include "platform/ui/Geometry.h"

class TColumnEh;
class TCustomDBGridEh;
class TDBGridSelectionModelEh;
enum TDBGridEhState : int;

// What the mouse operation asks of its grid: the grid's own steps, by their
// names, and what the grid answers in its private half.
class IDBGridMouseStateHostEh {
 public:
  // The grid's mouse operation (dgsNormal when the title press or the
  // selection the mouse extended is over).
  virtual void SetDBGridEhState(TDBGridEhState Value) = 0;
  // A sort marker stepped with Ctrl (the sorting waits for Ctrl's release)
  // or without.
  virtual void SetSortMarking(bool Value) = 0;
  // The point of the last press or move that the scrolling timer follows,
  // and noting a new one (with the message's time).
  virtual TPoint DownMousePos() const = 0;
  virtual void NoteDownMousePoint(TPoint Pos) = 0;
  // The base grid's column sizing: the column and its border's position.
  virtual int SizingIndex() const = 0;
  virtual int SizingPos() const = 0;
  // The base grid's share of a mouse move.
  virtual void InheritedMouseMove(TShiftState Shift, int X, int Y) = 0;
  // A pressed title becomes a drag of the raw column ACol started at Down
  // (when the grid allows it).
  virtual void StartColumnDrag(int ACol, TPoint Down) = 0;
  // A title was clicked: the grid's title click events.
  virtual void TitleClicked(TColumnEh* Column) = 0;
  virtual void DrawSizingLineEx(int HorzLen, int VertLen) = 0;

 protected:
  ~IDBGridMouseStateHostEh() = default;
};

// A frozen column sized by the mouse: the border's position, its distance
// from the mouse, the column; the sizing line as the paint pass draws it.
struct TDBGridFrozenSizingEh {
  int Index = -1;
  int Pos = 0;
  int Ofs = 0;
  bool LineShown = false;
  int LinePos = 0;
  int LineLen = 0;
};

class TDBGridMouseStateEh {
 public:
  // AGrid: the grid the mouse works on; ASelection: the grid's selection
  // model, which the mouse extends; AHost: the same grid's answers to the
  // part.
  TDBGridMouseStateEh(TCustomDBGridEh& AGrid, TDBGridSelectionModelEh& ASelection, IDBGridMouseStateHostEh& AHost)
      : FGrid(AGrid), FSelection(ASelection), FHost(AHost) {}
  TDBGridMouseStateEh(const TDBGridMouseStateEh&) = delete;
  TDBGridMouseStateEh& operator=(const TDBGridMouseStateEh&) = delete;

  TCustomDBGridEh& Grid() const { return FGrid; }
  // The press follows the data cells or the indicator (the timer scrolls
  // while it is past an edge).
  bool TrackingData() const { return FIndicatorPressed || FDataTracking; }
  bool DataTracking() const { return FDataTracking; }
  bool LiveColSizing() const { return FLiveColSizing; }
  void SetLiveColSizing(bool Value) { FLiveColSizing = Value; }
  bool SelectedCellPressed() const { return FSelectedCellPressed; }
  // A press on a selected cell that may start a drag of the grid.
  void PressSelectedCell() { FSelectedCellPressed = true; }
  // Takes the pressed selected cell away (true: there was one).
  bool ReleaseSelectedCell();
  int HotTrackEditButton() const { return FHotTrackEditButton; }
  // The keys held at the press (with ssLeft for the left button) and at the
  // last move.
  TShiftState StartShiftState() const { return FStartShiftState; }
  TShiftState MouseShift() const { return FMouseShift; }
  // A title may be dragged to another place by this press.
  bool ColDragAllowed() const { return FColDragAllowed; }
  void SetColDragAllowed(bool Value) { FColDragAllowed = Value; }
  // The press follows the mouse (a record drag, a group panel box) or no
  // longer does.
  void SetTracking(bool Value) { FTracking = Value; }
  // A press in a row panel or on a tree area sets the pressed column.
  void SetPressedDataCol(int DataCol) { FPressedDataCol = DataCol; }

  // The start of every press: the keys held (with ssLeft for the left
  // button), nothing pressed yet.
  void BeginPress(TShiftState Shift, bool LeftButton);
  // The last mouse point.
  void NoteMove(int X, int Y) { FMoveMousePos = TPoint(X, Y); }
  // The press follows the data cells; the indicator's press follows the
  // records (it also takes the timer).
  void TrackData() { FTracking = FDataTracking = true; }
  void TrackIndicator() { FTracking = FIndicatorPressed = true; }

  // The grid's TrackButton, StopTracking and StopMouseTracking: a pressed
  // title (raw column ACol, data column DataCol, -1 for the indicator's)
  // shows pressed while the mouse is over it; StopTracking releases it,
  // StopMouseTracking ends everything the press started.
  void PressTitle(int ACol, int DataCol, TPoint Pos, bool ShowPressed);
  void TrackButton(int X, int Y);
  void StopTracking();
  void StopMouseTracking();
  // The raw column and the point of the pressed title (-1: none).
  int PressedCol() const { return FPressedCol; }
  int PressedDataCol() const { return FPressedDataCol; }
  TPoint PressedPos() const { return FPressedPos; }
  bool TitlePressed() const { return FPressed; }
  // A released title was clicked: its events and the sort marker's step
  // (with Ctrl and dghMultiSortMarking the sorting waits for Ctrl's
  // release).
  void TitleButtonReleased(int ACol, TShiftState Shift);
  // A box of the group panel (the level of column DataCol) pressed at Pos
  // as a title is, and released (or dragged away).
  void PressPanelBox(int DataCol, TPoint Pos);
  void ReleasePanelBox();

  // The mouse moves on with the press: a pressed title shows pressed while
  // the mouse is over it, and becomes a column drag past a few pixels
  // (dghColumnMove); the data cells and the indicator extend the selection
  // and move the record and the column, scrolling past an edge; the column
  // selection extends; a live sizing sets the width at once
  // (FollowLiveSizing: false when no live sizing runs).
  void FollowTitle(int X, int Y);
  void FollowData(TShiftState Shift, int X, int Y);
  void FollowColumns(int X, int Y);
  bool FollowLiveSizing(TShiftState Shift, int X, int Y);

  // A frozen column's border pressed: live (the column follows) or with the
  // line; the mouse moves it; the release sets the width.
  void StartFrozenSizing(int Index, int Pos, int Ofs, bool Live);
  void MoveFrozenSizing(int X);
  void EndFrozenSizing();
  // The grid's DrawSizingLineEx: shows the frozen sizing line or takes it
  // away; PaintFrozenSizingLine draws it in the paint pass.
  void ToggleFrozenSizingLine(int HorzLen, int VertLen);
  void PaintFrozenSizingLine();
  // Escape, a lost capture: a frozen sizing line goes, a live sizing and a
  // pressed selected cell end.
  void Cancel();
  // The edit button under the mouse in the hot cell (-1: none): a change
  // repaints the cell.
  void SetHotTrackEditButton(int Button, int HotCol, int HotRow, bool InGrid);

 private:
  TCustomDBGridEh& FGrid;
  TDBGridSelectionModelEh& FSelection;
  IDBGridMouseStateHostEh& FHost;
  // The press follows the titles or the data cells.
  bool FTracking = false;
  bool FDataTracking = false;
  bool FIndicatorPressed = false;
  bool FSelectedCellPressed = false;
  bool FLiveColSizing = false;
  // A title may be dragged to another place by this press.
  bool FColDragAllowed = false;
  // The keys held at the press (with ssLeft for the left button) and at the
  // last move.
  TShiftState FStartShiftState;
  TShiftState FMouseShift;
  TPoint FMoveMousePos;
  int FHotTrackEditButton = -1;
  TDBGridFrozenSizingEh FFrozenSizing;
  // A pressed title element: the raw and the data column and the point.
  bool FPressed = false;
  int FPressedCol = -1;
  int FPressedDataCol = -1;
  TPoint FPressedPos;
};
