// The data grid's edit actions and their permissions, the data area, the
// automatic scrolling while the mouse is held past the data, the vertical
// scroll bar over a dataset and the kept position of the walks over the
// dataset.
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEhGlobals.h"
#include "grid/DBGridEhKeptPosition.h"
#include "grid/DBGridEhMouseState.h"
#include "grid/DBGridEhPrivate.h"
#include "grid/DBGridEhScrollBar.h"
#include "grid/DBGridEhSelectionModel.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/std/StdActns.h"

#include <algorithm>
#include <cmath>

namespace {

// The automatic scrolling never waits 0 ms: the next tick comes at once
// after the floor of 10 ms.
constexpr int MinTimerScrollInterval = 10;
constexpr int MaxTimerScrollRows = 8;

unsigned ScrollInterval(int Interval) { return unsigned(Interval <= 0 ? MinTimerScrollInterval : Interval); }

}  // namespace

// ---- the data area ----------------------------------------------------------------------------

TGridRect TCustomDBGridEh::DataBox() {
  TGridRect r;
  r.Left = FPrivate->FIndicatorOffset;
  r.Top = FPrivate->FTitleOffset;
  r.Right = ColCount() - 1;
  r.Bottom = RowCount() - 1;
  return r;
}

TRect TCustomDBGridEh::DataRect() {
  const TGridRect b = DataBox();
  if (b.Right < b.Left || b.Bottom < b.Top) return TRect();
  return BoxRect(b.Left, b.Top, b.Right, b.Bottom);
}

// ---- permissions ------------------------------------------------------------------------------

bool TCustomDBGridEh::AllowedOperationUpdate() {
  TDataSet* ds = DataLink()->DataSet();
  if (!DataLink()->Active() || !ds) return false;
  const bool inserting = ds->State() == dsInsert;
  if (!AllowedOperations().Contains(alopUpdateEh) && !inserting) return false;
  return !ds->IsEmpty() || inserting || AllowedOperations().Contains(alopInsertEh) ||
         AllowedOperations().Contains(alopAppendEh);
}

bool TCustomDBGridEh::ExecuteAction(TBasicAction* Action) {
  // A dataset action is the data link's.
  if (DataLink()->ExecuteAction(Action)) return true;
  if (!Focused()) return false;
  if (dynamic_cast<TEditCopy*>(Action)) return EditActions().Contains(geaCopyEh) && CheckCopyAction() && CopyAction();
  if (dynamic_cast<TEditPaste*>(Action))
    return EditActions().Contains(geaPasteEh) && CheckPasteAction() && PasteAction();
  if (dynamic_cast<TEditCut*>(Action)) return EditActions().Contains(geaCutEh) && CheckCutAction() && CutAction();
  if (dynamic_cast<TEditSelectAll*>(Action)) {
    if (!EditActions().Contains(geaSelectAllEh) || !CheckSelectAllAction()) return false;
    FPrivate->FSelectionModel->Selection()->SelectAll();
    return true;
  }
  if (dynamic_cast<TEditDelete*>(Action))
    return EditActions().Contains(geaDeleteEh) && CheckDeleteAction() && DeleteAction();
  return false;
}

namespace {

bool RunGridEditAction(TCustomDBGridEh* Grid, const TDBGridEhEditActionProc& Proc) {
  if (!Proc) return false;
  Proc(Grid, false);
  return true;
}

}  // namespace

bool TCustomDBGridEh::CopyAction() { return RunGridEditAction(this, DBGridEhDoCopyActionProc); }
bool TCustomDBGridEh::CutAction() { return RunGridEditAction(this, DBGridEhDoCutActionProc); }
bool TCustomDBGridEh::PasteAction() { return RunGridEditAction(this, DBGridEhDoPasteActionProc); }
bool TCustomDBGridEh::DeleteAction() { return RunGridEditAction(this, DBGridEhDoDeleteActionProc); }

bool TCustomDBGridEh::UpdateAction(TBasicAction* Action) {
  auto* action = dynamic_cast<TCustomAction*>(Action);
  if (!action) return false;
  auto serve = [&](TDBGridEhEditAction Flag, bool Allowed) {
    if (!EditActions().Contains(Flag)) return false;
    action->SetEnabled(Allowed);
    return true;
  };
  if (dynamic_cast<TEditCopy*>(Action)) return serve(geaCopyEh, CheckCopyAction());
  if (dynamic_cast<TEditPaste*>(Action)) return serve(geaPasteEh, CheckPasteAction());
  if (dynamic_cast<TEditCut*>(Action)) return serve(geaCutEh, CheckCutAction());
  if (dynamic_cast<TEditSelectAll*>(Action)) return serve(geaSelectAllEh, CheckSelectAllAction());
  if (dynamic_cast<TEditDelete*>(Action)) return serve(geaDeleteEh, CheckDeleteAction());
  return false;
}

// ---- automatic scrolling ----------------------------------------------------------------------

void TCustomDBGridEh::TimerScroll() {
  TAxisGridDataLinkEh* link = DataLink();
  TDataSet* ds = DataLink()->DataSet();
  const TRect data = DataRect();
  const TPoint p = DownMousePos();
  const bool rtl = UseRightToLeftAlignment();

  if (FPrivate->FDBGridEhState == dgsColSelecting) {
    int target = -1, pixels = 0;
    if (p.X >= data.Right) {
      pixels = p.X - data.Right;
      const int lastFull = LastFullVisibleCol();
      if (lastFull != ColCount() - 1 && lastFull != LeftCol()) SetLeftCol(LeftCol() + 1);
      target = LastFullVisibleCol();
    } else if (p.X < data.Left) {
      pixels = data.Left - p.X;
      if (LeftCol() > FixedColCount()) {
        SetLeftCol(LeftCol() - 1);
        target = LeftCol() - 1 >= FixedColCount() ? LeftCol() - 1 : LeftCol();
      } else {
        target = LeftCol();
      }
    } else {
      StopTimer();
      return;
    }
    if (TColumnEh* column = VisibleColumn(RawToDataColumn(target)))
      FPrivate->FSelectionModel->Selection()->Columns()->SelectShift(column);
    ResetTimer(ScrollInterval(std::max(0, 200 - 10 * pixels)));
    return;
  }

  int delta = 0, distance = 0, deltaX = 0, distanceX = 0;
  if (p.Y < data.Top) {
    delta = -1;
    distance = data.Top - p.Y;
  } else if (p.Y >= data.Bottom) {
    delta = 1;
    distance = p.Y - data.Bottom + 1;
  }
  if (p.X < data.Left) {
    deltaX = rtl ? 1 : -1;
    distanceX = data.Left - p.X;
  } else if (p.X >= data.Right) {
    deltaX = rtl ? -1 : 1;
    distanceX = p.X - data.Right;
  }
  distance = std::max(distance, distanceX);
  const bool selecting = FPrivate->FMouseState->StartShiftState().Contains(ssLeft);
  if (delta == 0 && deltaX == 0) {
    StopTimer();
    return;
  }
  {
    BeginUpdate();
    const auto done = ScopeExit([this] { EndUpdate(); });
    const int step = std::min(distance / 6, MaxTimerScrollRows);
    const bool rect = FPrivate->FDBGridEhState == dgsRectSelecting;
    const bool rows = FPrivate->FDBGridEhState == dgsRowSelecting;
    if (delta != 0 && !rect && step > 0) DoSelection(selecting, delta * step, false, rows);
    if (deltaX != 0 && FPrivate->FMouseState->DataTracking()) {
      if (deltaX < 0 && LeftCol() > FixedColCount())
        SetLeftCol(LeftCol() - 1);
      else if (deltaX > 0 && LastFullVisibleCol() < ColCount() - 1)
        SetLeftCol(LeftCol() + 1);
    }
    if (!rows && deltaX != 0 && Columns()->Count() > 0) MoveCol(SelectedIndex() + deltaX, deltaX, false);
    if (rect && link->Active() && ds) {
      if (delta != 0 && step > 0) MoveBy(delta * step);
      int column = SelectedIndex();
      if (deltaX < 0 && LeftCol() == FixedColCount())
        if (TColumnEh* first = VisibleColumn(0)) column = first->Index();
      FPrivate->FSelectionModel->Selection()->Rect()->Select(column, ds->Bookmark(), true);
    }
  }
  if (!PaintLocked()) Update();
  ResetTimer(ScrollInterval(std::max(0, 200 - 15 * distance)));
}

// ---- the scroll bars ----------------------------------------------------------------------------

std::unique_ptr<TGridScrollBarEh> TCustomDBGridEh::CreateScrollBar(TScrollBarKind AKind) {
  if (AKind == sbHorizontal) return std::make_unique<THorzDBGridEhScrollBar>(this, AKind);
  return std::make_unique<TVertDBGridEhScrollBar>(this, AKind);
}

void TCustomDBGridEh::VertScrollBarMessage(int ScrollCode, int Pos) {
  TAxisGridDataLinkEh* link = DataLink();
  TDataSet* ds = DataLink()->DataSet();
  // Scrolling over the records: the view scrolls, the record stays.
  if (!link->Active() || !ds || ExtendedScrolling()) {
    TCustomDBAxisGridEh::VertScrollBarMessage(ScrollCode, Pos);
    return;
  }
  const int page = std::max(1, VisibleDataRowCount());
  // The bar shows record positions where the count is known.
  const int known = ds->KnownRecordCount();
  if ((ScrollCode == SB_THUMBTRACK || ScrollCode == SB_THUMBPOSITION) && known < 0) {
    // The thumb taken over a dataset that holds only its first records: the
    // user means a place in the whole list, so the list learns its length
    // (counting fetches the records still to come) and the bar gets record
    // positions; the place of the five-position thumb is kept.
    const int count = ds->RecordCount();
    if (ds->IsSequenced() && count > 0) {
      const int recNo = 1 + int(std::lround(double(std::clamp(Pos, 0, 4)) / 4.0 * double(count - 1)));
      if (recNo != ds->RecNo()) ds->SetRecNo(recNo);
      UpdateScrollBars();
      return;
    }
  }
  switch (ScrollCode) {
    // The records just outside the buffered window.
    case SB_LINEUP: MoveBy(-(link->ActiveRecord() + 1)); break;
    case SB_LINEDOWN: MoveBy(link->RecordCount() - link->ActiveRecord()); break;
    case SB_PAGEUP: MoveBy(-page); break;
    case SB_PAGEDOWN: MoveBy(page); break;
    case SB_TOP: ds->First(); break;
    case SB_BOTTOM: ds->Last(); break;
    case SB_THUMBPOSITION:
      if (known >= 0) {
        // The end of the bar is the last record (beyond those held, the
        // others are read).
        if (Pos >= known)
          ds->Last();
        else if (Pos != ds->RecNo())
          ds->SetRecNo(std::max(Pos, 1));
        break;
      }
      // Five positions: first, a page up, nothing, a page down, last.
      switch (Pos) {
        case 0: ds->First(); break;
        case 1: MoveBy(-page); break;
        case 3: MoveBy(page); break;
        case 4: ds->Last(); break;
        default: break;
      }
      break;
    case SB_THUMBTRACK:
      if (VertScrollBar()->Tracking() && known >= 0) MoveBy(Pos - ds->RecNo());
      break;
    default: break;
  }
}

// ---- the kept position ------------------------------------------------------------------------

bool TCustomDBGridEh::HasSavedBookmark() const { return !FPrivate->FKeptPosition->LockedBookmark().isEmpty(); }

int TCustomDBGridEh::LookedOffset() const { return FPrivate->FKeptPosition->LookedOffset(); }

void TCustomDBGridEh::SaveBookmark() {
  TAxisGridDataLinkEh* link = DataLink();
  TDataSet* ds = DataLink()->DataSet();
  FPrivate->FKeptPosition->Clear();
  if (!link->Active() || !ds || ds->IsEmpty()) return;
  // Over the records of an in-memory table: the current record and its row
  // below the top.
  if (ViewScroll()) {
    FPrivate->FKeptPosition->SetBookmark(ds->Bookmark(), Row() - TopRow());
    return;
  }
  const int count = link->RecordCount(), active = link->ActiveRecord();
  const int middle = (count - 1) / 2;
  if (middle >= 1 && middle < count) {
    TActiveRecordScope row(*link, middle);
    FPrivate->FKeptPosition->SetBookmark(ds->Bookmark(), active - middle);
  } else {
    FPrivate->FKeptPosition->SetBookmark(ds->Bookmark(), 0);
  }
}

void TCustomDBGridEh::RestoreBookmark() {
  TDataSet* ds = DataLink()->DataSet();
  const TBookmark& saved = FPrivate->FKeptPosition->LockedBookmark();
  // Nothing saved, or the saved record gone: the grid stays where it is.
  if (saved.isEmpty() || !DataLink()->Active() || !ds) return;
  if (!ds->BookmarkValid(saved)) return;
  if (ViewScroll()) {
    const auto repaint = ScopeExit([this] { Invalidate(); });
    const TPaintLock paint(this);
    ds->GotoBookmark(saved);
    SafeSetTopRow(Row() - FPrivate->FKeptPosition->LookedOffset());
    return;
  }
  ds->GotoBookmark(saved);
  MoveBy(FPrivate->FKeptPosition->LookedOffset());
}

void TCustomDBGridEh::SaveVertPos(const String& KeyFieldNames) {
  TAxisGridDataLinkEh* link = DataLink();
  TDataSet* ds = DataLink()->DataSet();
  if (!link->Active() || !ds) return;
  if (ViewScroll()) {
    FPrivate->FKeptPosition->SetKeyValue(ds->FieldValues(KeyFieldNames), Row() - TopRow());
    return;
  }
  // The middle buffered record's keys, and the current record's distance
  // from it (real moves: the dataset's scroll events fire).
  const int offset = link->ActiveRecord() - (link->RecordCount() - 1) / 2;
  MoveBy(-offset);
  const Variant keys = ds->FieldValues(KeyFieldNames);
  MoveBy(offset);
  FPrivate->FKeptPosition->SetKeyValue(keys, offset);
}

void TCustomDBGridEh::RestoreVertPos(const String& KeyFieldNames) {
  TDataSet* ds = DataLink()->DataSet();
  if (!DataLink()->Active() || !ds) return;
  if (ViewScroll()) {
    const auto repaint = ScopeExit([this] { Invalidate(); });
    const TPaintLock paint(this);
    if (ds->Locate(KeyFieldNames, FPrivate->FKeptPosition->LookedKeyValue(), {}))
      SafeSetTopRow(Row() - FPrivate->FKeptPosition->LookedOffset());
    return;
  }
  if (ds->Locate(KeyFieldNames, FPrivate->FKeptPosition->LookedKeyValue(), {}))
    MoveBy(FPrivate->FKeptPosition->LookedOffset());
}
