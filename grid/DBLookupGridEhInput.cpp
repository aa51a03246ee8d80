// TDBLookupGridEh: the keys, the mouse, the focus and the incremental search
// (see DBLookupGridEh.h).
#include "controls/SpecRow.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBLookupGridEh.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/ShortCut.h"
#include "platform/ui/Messages.h"

#include <climits>

namespace {

// How far a key moves the choice (0: the data grid handles the key).
int KeyDelta(Word Key, int PageRows, bool HorzBarShowing) {
  // End and Home answer INT_MAX and -INT_MAX as markers: KeyDown compares delta with them before
  // it calls MoveBy, so neither is used as a distance. Left and Right step through the records
  // only while there is no horizontal bar to scroll.
  switch (Key) {
    case VK_PRIOR: return -PageRows;
    case VK_NEXT: return PageRows;
    case VK_END: return INT_MAX;
    case VK_HOME: return -INT_MAX;
    case VK_LEFT: return HorzBarShowing ? 0 : -1;
    case VK_RIGHT: return HorzBarShowing ? 0 : 1;
    case VK_UP: return -1;
    case VK_DOWN: return 1;
    default: return 0;
  }
}

}  // namespace

// ---- incremental search ------------------------------------------------------------------

void TDBLookupGridEh::ProcessSearchKey(QChar Key) {
  if (!FListField) return;
  const TFieldKind kind = FListField->FieldKind();
  if (kind != fkData && kind != fkCalculated && kind != fkInternalCalc) return;
  const TFieldType type = FListField->DataType();
  if (type != ftString && type != ftWideString) return;
  const ushort code = Key.unicode();
  // Backspace and Esc drop the whole text, not its last character.
  if (code == 8 || code == 27) {
    FSearchText.clear();
    return;
  }
  if (code < 32 || !CanModify()) return;
  const LongWord now = GetTickCount();
  // A pause of more than two seconds starts a new search. The time is taken before the search, so
  // a key that finds nothing still keeps the text alive.
  if (now - LookupGridSearchTickCount > 2000) FSearchText.clear();
  LookupGridSearchTickCount = now;
  if (FSearchText.size() >= 32) return;
  // The longer text is kept only once a record matches. After "ab", an "x" that finds nothing
  // leaves "ab", and the next key is tried behind "ab" again.
  const String text = FSearchText + Key;
  TDataSet* ds = ListDataSet();
  if (!ds || !ds->Active()) return;
  const TInrenalListDataChangingLock moving(this);
  // A failing Locate is not "not found": the error goes on and the search
  // text stays as it was.
  if (ds->Locate(FListField->FieldName(), text, TLocateOptions{loCaseInsensitive, loPartialKey})) {
    SelectKeyValue(CurrentKey());
    FSearchText = text;
  }
}

// ---- keys ---------------------------------------------------------------------------------

void TDBLookupGridEh::KeyDown(Word& Key, TShiftState Shift) {
  const TInrenalListDataChangingLock moving(this);
  TDataSet* ds = ListDataSet();
  if (!CanModify() || !ds || !ds->Active()) {
    TCustomDBGridEh::KeyDown(Key, Shift);
    return;
  }
  // A page key gives 0 when no data row is visible, and then goes to the data grid like any other
  // key.
  int delta = KeyDelta(Key, VisibleDataRowCount(), HorzScrollBarShowing());
  if (delta == 0) {
    TCustomDBGridEh::KeyDown(Key, Shift);
    return;
  }
  FSearchText.clear();
  // The special row lies above the first record. Home from the middle of the list goes to the
  // first record; pressed again, with Bof now set, it chooses the special row.
  if (delta < 0 && SpecRowVisible() && (ds->Bof() || FSpecRow->Selected())) {
    SelectSpecRow();
    ds->First();
    return;
  }
  // From the special row any downward key, even End or Page Down, goes to the first record.
  if (delta > 0 && FSpecRow->Selected()) {
    ds->First();
  } else if (delta == -INT_MAX) {
    ds->First();
  } else if (delta == INT_MAX) {
    ds->Last();
  } else {
    // Without extended scrolling the current record can differ from the chosen one, so the dataset
    // first goes back to the chosen row: key in row 4, record in row 1, MoveBy(3). With a negative
    // index delta becomes 0, and SelectCurrent takes the record that is then current.
    if (!ExtendedScrolling()) {
      const int index = GetKeyIndex();
      if (index < 0) {
        KeyValueChanged();
        delta = 0;
      } else {
        ds->MoveBy(index - FRecordIndex);
      }
    }
    // Bof can still be false on the first record until a step back fails, so a move of 0 records
    // upwards also leads to the special row.
    if (ds->MoveBy(delta) == 0 && delta < 0 && SpecRowVisible() && !FSpecRow->Selected()) {
      SelectSpecRow();
      return;
    }
  }
  SelectCurrent();
}

// A lookup grid with the focus searches what the user types.
void TDBLookupGridEh::KeyPress(QChar& Key) {
  if (!CanModify() || Key.isNull() || Key.unicode() < 32) {
    if (Key.unicode() == 8 || Key.unicode() == 27) FSearchText.clear();
    TCustomDBGridEh::KeyPress(Key);
    return;
  }
  // The inherited KeyPress is not called for a typed character, so the event is raised here. A
  // handler that sets Key to null stops the search.
  if (OnKeyPress) OnKeyPress(this, Key);
  if (Key.isNull()) return;
  ProcessSearchKey(Key);
  Key = QChar();
}

// ---- mouse ----------------------------------------------------------------------------------

void TDBLookupGridEh::WMSetCursor(TMessage& Message) {
  if (LOWORD(Message.LParam) == HTCLIENT && SpecRowVisible()) {
    const TPoint p = HitTest();
    const TGridCoord c = MouseCoord(p.X, p.Y);
    // The special row is the grid row just above the first data row.
    if (c.Y >= 0 && c.Y == TopDataOffset() - 1) {
      ApplyCursor(Cursor());
      return;
    }
  }
  TCustomDBGridEh::WMSetCursor(Message);
}

void TDBLookupGridEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TGridCoord c = MouseCoord(X, Y);
  const int top = TopDataOffset();
  const bool inData = c.X >= IndicatorOffset() && c.Y >= top && c.Y < TCustomGridEh::RowCount();
  const bool onSpecRow = SpecRowVisible() && c.Y >= 0 && c.Y == top - 1;
  if (!inData && !onSpecRow) {
    TCustomDBGridEh::MouseDown(Button, Shift, X, Y);
    return;
  }
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
  if (Button != mbLeft) return;
  FSearchText.clear();
  // A popup list takes no focus. Elsewhere the click goes on only if SetFocus worked, which
  // WMSetFocus records in FHasFocus.
  if (!FPopup) {
    if (CanFocus()) SetFocus();
    if (!FHasFocus) return;
  }
  if (!CanModify()) return;
  const int firstRowTop = GetTitleRowHeight() + FSpecRowHeight;
  // The test on Y is needed because division rounds towards zero: a click 5 pixels above the first
  // row would otherwise count as row 0.
  if (Shift.Contains(ssDouble) && Y >= firstRowTop &&
      (Y - firstRowTop) / std::max(1, GetDataRowHeight()) == FRecordIndex) {
    DblClick();
    return;
  }
  // MouseMove and MouseUp treat the drag as theirs only while both flags are set.
  if (MouseCapture()) {
    FTracking = true;
    FDataTracking = true;
    if (Y > GetTitleRowHeight()) SelectItemAt(X, Y);
  }
}

void TDBLookupGridEh::MouseMove(TShiftState Shift, int X, int Y) {
  if (!FTracking || !FDataTracking) {
    TCustomDBGridEh::MouseMove(Shift, X, Y);
    return;
  }
  SelectItemAt(X, Y);
  // TimerScroll reads the position from here, since a timer tick brings no mouse coordinates.
  FMousePos = Y;
  TimerScroll();
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TDBLookupGridEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!FTracking || !FDataTracking) {
    TCustomDBGridEh::MouseUp(Button, Shift, X, Y);
    return;
  }
  // The drag ends before the last selection, so OnMouseUp sees the final choice with the flags and
  // the timer already off.
  FTracking = false;
  FDataTracking = false;
  StopTimer();
  if (MouseCapture()) SetMouseCapture(false);
  if (Y > GetTitleRowHeight()) SelectItemAt(X, Y);
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

// ---- focus and messages ---------------------------------------------------------------------

void TDBLookupGridEh::WMSetFocus(TMessage& Message) {
  FSearchText.clear();
  FHasFocus = true;
  TCustomDBGridEh::WMSetFocus(Message);
  Invalidate();
}

void TDBLookupGridEh::WMKillFocus(TMessage& Message) {
  FHasFocus = false;
  FSearchText.clear();
  TCustomDBGridEh::WMKillFocus(Message);
  Invalidate();
}

// The inherited answer is replaced: arrows and characters are asked for, while Tab and Enter are
// not.
void TDBLookupGridEh::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; }
