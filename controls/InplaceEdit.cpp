/*
 * Runs the edit control that lies over the grid's current cell and leaves the decisions to the
 * grid through FHost. A key goes first to the host, then to the editor's own cases, then to the
 * grid's OnKeyDown and last to the inherited edit; a handler that sets it to 0 ends the path.
 * FHost is used after a test of FGrid alone, so SetGrid must give a host whenever it gives a grid.
 * A press is timed by an event filter before WndProc sees it, and WndProc then acts on the result.
 */
#include "controls/InplaceEdit.h"

#include "controls/BaseGrid.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>

// Times the presses on the edit (their own time, before the edit's window
// handles them): one soon after the grid's last press is a double click.
class TInplaceEditPressWatch : public QObject {
 public:
  explicit TInplaceEditPressWatch(TInplaceEdit* Edit) : QObject(Edit->NativeWidget()), FEdit(Edit) {}

 protected:
  bool eventFilter(QObject*, QEvent* E) override {
    if (E->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(E)->button() == Qt::LeftButton) {
      FEdit->NotePress(DWORD(static_cast<QMouseEvent*>(E)->timestamp()));
    }
    // False lets the press go on to the edit; the filter only notes its time.
    return false;
  }

 private:
  TInplaceEdit* FEdit;
};

void TInplaceEdit::NotePress(DWORD Time) {
  // The unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32. Both
  // times must come from the same clock. With a double-click time of 500, presses at 1000 and 1300
  // make a double click.
  FPressIsDouble = FClickTime != 0 && Time - FClickTime < GetDoubleClickTime();
}

TInplaceEdit::TInplaceEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {
  SetParentCtl3D(false);
  SetCtl3D(false);
  SetTabStop(false);
  SetBorderStyle(bsNone);
  SetDoubleBuffered(false);
  SetAutoSize(false);
  SetAutoSelect(false);
  // Stays hidden until InternalMove gets a rectangle that is not empty.
  SetVisible(false);
}

// ---- contents -------------------------------------------------------------------

void TInplaceEdit::UpdateContents() {
  if (!FGrid) return;
  const int col = FGrid->Col(), row = FGrid->Row();
  // The mask goes first, so that the new text is not fitted to the previous cell's mask.
  SetEditMask(FHost->EditorCellMask(col, row));
  SetText(FHost->EditorCellText(col, row));
  FEditLimit = FHost->EditorCellLimit();
  // Limits of 0 and -1 both become 0, no maximum length; FEditLimit keeps the -1 apart for
  // EditLimit.
  SetMaxLength(FEditLimit > 0 ? FEditLimit : 0);
}

void TInplaceEdit::BoundsChanged() {
  // The text area from 2 pixels in at the left to 2 pixels in at the right.
  SetTextMargins(2, 2);
}

void TInplaceEdit::Deselect() {
  if (QLineEdit* e = Editor()) {
    e->deselect();
    e->setCursorPosition(int(e->text().size()));
  } else {
    SetSelStart(int(GetText().size()));
    SetSelLength(0);
  }
}

bool TInplaceEdit::CaretAtRightSide() const {
  QLineEdit* e = Editor();
  if (!e) return true;
  const int len = int(e->text().size());
  if (e->cursorPosition() != len) return false;
  if (!e->hasSelectedText()) return true;
  // With "abc" and the caret at 3, a selection of "bc" gives false and one of "abc" gives true.
  return e->selectionStart() == 0 && e->selectedText().size() == len;
}

bool TInplaceEdit::CaretAtLeftSide() const {
  QLineEdit* e = Editor();
  if (!e) return true;
  const int len = int(e->text().size());
  const bool all = e->hasSelectedText() && e->selectionStart() == 0 && e->selectedText().size() == len;
  if (e->cursorPosition() == 0) return !e->hasSelectedText() || e->selectionStart() == 0;
  // Selecting everything leaves the caret at the end, so that state counts as the left side too.
  return e->cursorPosition() == len && all;
}

// ---- place and visibility ------------------------------------------------------

void TInplaceEdit::InternalMove(const TRect& Loc, bool Redraw) {
  if (Loc.IsEmpty()) {
    Hide();
    return;
  }
  HandleNeeded();
  // Runs before SetBounds, while BoundsRect is still the old place, so the grid repaints the cells
  // being uncovered; the second call below marks the new place.
  if (Redraw || !Visible()) Invalidate();
  SetBounds(Loc.Left, Loc.Top, Loc.Width(), Loc.Height());
  SetVisible(true);
  BoundsChanged();
  if (Redraw) Invalidate();
  // Comes after SetVisible, because SetFocus does nothing for a hidden editor.
  if (FGrid && FGrid->HandleAllocated() && FGrid->Focused()) SetFocus();
}

void TInplaceEdit::Move(const TRect& Loc) { InternalMove(Loc, true); }

void TInplaceEdit::UpdateLoc(const TRect& Loc) { InternalMove(Loc, false); }

bool TInplaceEdit::PosEqual(const TRect& Rect) { return BoundsRect() == Rect; }

void TInplaceEdit::Hide() {
  if (!HandleAllocated() || !Visible()) return;
  Invalidate();
  QWidget* focus = QApplication::focusWidget();
  // Read before hiding, since Qt moves the focus away from a widget that is hidden. The focus may
  // sit on a child of the handle's widget, hence the ancestor test.
  const bool hadFocus = focus && (focus == Handle() || Handle()->isAncestorOf(focus));
  SetVisible(false);
  if (hadFocus && FGrid && FGrid->HandleAllocated()) {
    FHost->EditorGivesFocus();
    FGrid->Handle()->setFocus(Qt::OtherFocusReason);
  }
}

void TInplaceEdit::Invalidate() {
  if (!HandleAllocated()) return;
  TCustomMaskEdit::Invalidate();
  // The grid's area under the editor is marked as well; the qualified name calls that class's
  // version without virtual dispatch.
  if (FGrid) FGrid->TCustomControlEh::InvalidateRect(BoundsRect());
}

void TInplaceEdit::SetFocus() {
  // Straight to the edit's window: the grid stays the form's active control.
  if (Visible())
    if (QWidget* w = NativeNeeded()) w->setFocus(Qt::OtherFocusReason);
}

// ---- what the grid allows -------------------------------------------------------

void TInplaceEdit::Change() {
  TCustomMaskEdit::Change();
  // Text set while the editor is hidden is not reported to the host as an edit.
  if (FGrid && Visible()) FHost->EditorTextChanged();
}

bool TInplaceEdit::EditCanModify() { return FGrid ? FHost->EditorCanModify() : true; }

UINT TInplaceEdit::DialogCode() const {
  UINT code = TCustomMaskEdit::DialogCode();
  // Makes Tab arrive here as a key instead of moving the focus to the next control.
  if (FGrid && FGrid->Options().Contains(goTabsEh)) code |= DLGC_WANTTAB;
  return code;
}

void TInplaceEdit::CMWantSpecialKey(TMessage& Message) {
  TCustomMaskEdit::CMWantSpecialKey(Message);
  // Esc cancels the editing (the grid), before a dialog's cancel button.
  if (Message.CharCode() == VK_ESCAPE) Message.Result = 1;
}

// ---- keys ------------------------------------------------------------------------

void TInplaceEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (FGrid && FHost->EditorKeyWanted(Key, Shift)) {
    FHost->EditorKeyDown(Key, Shift);
    Key = 0;
    return;
  }
  // Drops mouse-button and other states, so the comparisons below match exact modifier
  // combinations.
  const TShiftState mods = Shift * TShiftState{ssShift, ssCtrl, ssAlt};
  switch (Key) {
    case VK_INSERT:
      // Shift+Insert pastes, so it needs permission; Insert alone changes no text and passes.
      if (mods == TShiftState{ssShift} && !EditCanModify()) Key = 0;
      break;
    case VK_DELETE:
      if (!EditCanModify()) Key = 0;
      break;
    case 'A':
      if (mods == TShiftState{ssCtrl}) {
        SelectAll();
        Key = 0;
      }
      break;
    case VK_F2:
      // F2 is offered to the handler here because the branch returns before the common call below.
      // A handler that sets Key to 0 prevents the deselecting.
      if (FGrid && FGrid->OnKeyDown) FGrid->OnKeyDown(FGrid, Key, Shift);
      if (Key == VK_F2) {
        Deselect();
        Key = 0;
        return;
      }
      break;
    default: break;
  }
  if (Key == 0) return;
  if (FGrid && FGrid->OnKeyDown) FGrid->OnKeyDown(FGrid, Key, Shift);
  if (Key != 0) TCustomMaskEdit::KeyDown(Key, Shift);
}

void TInplaceEdit::KeyPress(QChar& Key) {
  if (FGrid) {
    FHost->EditorKeyPress(Key);
    // Tested after EditorKeyPress, which may have replaced the character. A refused one becomes
    // null and leaves at case 0 below.
    if (Key.unicode() >= 32 && !FHost->EditorAcceptsChar(Key)) {
      Key = QChar();
      MessageBeep(0);
    }
  }
  switch (Key.unicode()) {
    case 0: return;
    case 13: {
      QLineEdit* e = Editor();
      const int len = int(GetText().size());
      // Enter toggles: with all of the text selected it deselects, otherwise it selects all. An
      // empty text has no selection start of 0, so it takes the second way.
      const bool all = e ? (e->selectionStart() == 0 && e->selectedText().size() == len) : false;
      if (all)
        Deselect();
      else
        SelectAll();
      Key = QChar();
      return;
    }
    case 9:
    case 27: Key = QChar(); return;
    default: break;
  }
  const ushort c = Key.unicode();
  // Backspace (8), Ctrl+V (22), Ctrl+X (24) and printable characters can change the text; Ctrl+C
  // (3) is not among them, so copying works in a cell that may not change.
  const bool guarded = c == 8 || c == 22 || c == 24 || c >= 32;
  if (guarded && !EditCanModify()) {
    Key = QChar();
    return;
  }
  TCustomMaskEdit::KeyPress(Key);
}

void TInplaceEdit::KeyUp(Word& Key, TShiftState Shift) {
  if (FGrid) FHost->EditorKeyUp(Key, Shift);
  if (Key != 0) TCustomMaskEdit::KeyUp(Key, Shift);
}

// ---- mouse and focus ---------------------------------------------------------------

void TInplaceEdit::NativeCreated() {
  TCustomMaskEdit::NativeCreated();
  // Parented to the edit's widget: it goes with it.
  NativeWidget()->installEventFilter(new TInplaceEditPressWatch(this));
}

void TInplaceEdit::DblClick() {
  if (FGrid) FHost->EditorDblClick();
}

bool TInplaceEdit::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  return FGrid ? FHost->EditorMouseWheel(Shift, WheelDelta, MousePos) : false;
}

void TInplaceEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS: {
      // The grid stays the form's focused control; a form that refuses it
      // keeps the focus where it was.
      if (TCustomForm* form = GetParentForm(this))
        if (FGrid && !form->SetFocusedControl(FGrid)) return;
      // Called directly instead of the inherited WndProc, whose focus handling would otherwise run
      // for the editor rather than the grid.
      DefaultHandler(Message);
      return;
    }
    case WM_LBUTTONDOWN:
      if (FPressIsDouble) Message.Msg = WM_LBUTTONDBLCLK;
      // Both marks are cleared with the press, so one grid press makes at most one double click
      // and a third press counts as single.
      FPressIsDouble = false;
      FClickTime = 0;
      break;
    default: break;
  }
  TCustomMaskEdit::WndProc(Message);
}

void TInplaceEdit::WMKillFocus(TMessage& Message) {
  if (FGrid && FGrid->HandleAllocated()) {
    // WParam carries the widget that receives the focus, null when there is none; the host is told
    // only when that is the grid's own widget.
    auto* to = reinterpret_cast<QWidget*>(Message.WParam);
    if (to && (to == FGrid->Handle())) FHost->EditorGivesFocus();
  }
  TCustomMaskEdit::WMKillFocus(Message);
}

RTL_CLASS_IMPL(TInplaceEdit)
