// The data grid's hints and tool tips, its cursors and its mouse wheel
// (DBGridEhHints.h, DBGridEh.h). The hints' part (DBGridEhToolTips.h, its
// code in DBGridEhToolTips.cpp) runs the grid's own hint cycle, which the
// grid's steps hand over to.
#include "grid/DBGridEhHints.h"

#include "controls/InplaceEdit.h"
#include "controls/LibraryBase.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBAxisGridInplaceEdit.h"
#include "grid/DBGridEhPrivate.h"
#include "grid/DBGridEhSelectionModel.h"
#include "grid/DBGridEhToolTips.h"
#include "platform/data/DataSet.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MessageQueue.h"

#include <QBitmap>
#include <QCursor>
#include <QPainter>
#include <QPolygon>
#include <QWidget>

#include <algorithm>

// ---- the tool-tip window ---------------------------------------------------------------------

void TGridToolTipsWindowEh::ActivateHintData(TRect Rect, const String& AHint, TFont* AData) {
  // A null AData leaves the window's present font in place.
  if (AData) Font()->Assign(AData);
  // The tip lies over the cell under the mouse: the pointer goes through it
  // to the grid, which keeps its moves and does not see the mouse leave.
  QWidget* w = Handle();
  // The test makes this happen once per window. Changing a window flag in Qt hides a widget that
  // is showing, so it is done before ActivateHint shows the tip.
  if (!w->testAttribute(Qt::WA_TransparentForMouseEvents)) {
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    w->setWindowFlag(Qt::WindowTransparentForInput, true);
  }
  ActivateHint(Rect, AHint);
}

TRect TGridToolTipsWindowEh::CalcHintRect(int MaxWidth, const String& AHint, TFont* AData) {
  // The text is measured in the same font that ActivateHintData sets later; with another font the
  // rectangle would not suit the text.
  if (AData) Font()->Assign(AData);
  Font()->SetColor(clWindowText);
  return THintWindow::CalcHintRect(MaxWidth, AHint);
}

void TGridToolTipsWindowEh::Paint() {
  TRect r = ClientRect();
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(r);
  r.Left += 2;
  r.Top += 2;
  Canvas()->Brush()->SetStyle(bsClear);
  Canvas()->Font()->Assign(Font());
  // DT_NOPREFIX keeps an ampersand in the data as a plain character instead of turning it into an
  // underline.
  DrawTextEh(Canvas()->Handle(), Caption(), -1, r, DT_NOPREFIX | DT_WORDBREAK);
}

RTL_CLASS_IMPL(TGridToolTipsWindowEh)

// ---- the text-fits test ----------------------------------------------------------------------

bool CheckHintTextRect(TCanvas* Canvas, int RightIndent, int FInterlinear, const String& ws, TRect ARect, bool WordWrap,
                       bool SingleLine, int& TextWidth, int& TextHeight, TAlignment Alignment, bool EndEllipsis,
                       bool RightToLeftReading) {
  // Returns true when the text does not fit in ARect. DT_CALCRECT only measures and draws nothing,
  // and the measured size goes back through TextWidth and TextHeight.
  unsigned format = DT_CALCRECT | DT_NOPREFIX | (RightToLeftReading ? DT_RTLREADING : 0u);
  // WordWrap wins over SingleLine. With neither, line breaks in the text still start new lines,
  // but long lines are not wrapped.
  if (WordWrap)
    format |= DT_WORDBREAK;
  else if (SingleLine)
    format |= DT_SINGLELINE;
  // The width matters for wrapped text, which is broken to fit it; it is kept at 1 or more for
  // cells narrower than their indents.
  TRect measure(0, 0, std::max(1, ARect.Width() - RightIndent - 4), 0);
  DrawTextEh(Canvas->Handle(), ws, -1, measure, format);
  TextWidth = measure.Width();
  TextHeight = measure.Height();
  // ARect is a copy, so narrowing it affects only the comparison below, not the caller or the
  // measuring already done.
  if (EndEllipsis && Alignment != taLeftJustify) ARect.Right -= 3;
  // For a cell of 100 by 20 with no right indent and an FInterlinear of 4, text up to 96 wide and
  // 17 high fits. With an end ellipsis and an alignment other than left, the width limit drops to
  // 93.
  return TextWidth > ARect.Width() - 4 - RightIndent || TextHeight > ARect.Height() - FInterlinear + 1;
}

// Key images and checkboxes take their tip from the pick list, at the index of the field's text in
// the key list or of the checkbox state. An unknown key, a missing field or a pick list that is
// too short gives an empty string: with two keys and one pick entry, the second key has no tip.
String GetToolTipsColumnText(TAxisBarEh* AxisBar) {
  const TAxisBarEhType kind = AxisBar->GetBarType();
  if (kind == ctKeyImageList || kind == ctCheckboxes) {
    int index = -1;
    if (kind == ctKeyImageList) {
      TField* f = AxisBar->Field();
      index = f ? AxisBar->KeyList()->IndexOf(f->Text()) : -1;
    } else {
      index = int(AxisBar->GetCheckboxState());
    }
    TStrings* pick = AxisBar->PickList();
    return index >= 0 && index < pick->Count() ? pick->Strings(index) : String();
  }
  return AxisBar->Field() ? AxisBar->DisplayText() : String();
}

// ---- cursors ---------------------------------------------------------------------------------

namespace {

// A 32 by 32 black arrow with a white outline, tip at the hot spot.
QCursor ArrowCursor(const QPolygon& Shape, int HotX, int HotY) {
  QPixmap pix(32, 32);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setPen(QPen(Qt::white, 1));
  p.setBrush(Qt::black);
  p.drawPolygon(Shape);
  // The painter has to finish before the pixmap is copied into the cursor.
  p.end();
  return QCursor(pix, HotX, HotY);
}

}  // namespace

// The cursor is built on the first call and then kept. A global object would be too early, since a
// QPixmap needs the running GUI application. The hot spot must match the arrow's tip in the
// polygon, here (15, 19).
const QCursor& hcrDownCurEh() {
  static const QCursor c = ArrowCursor(QPolygon({QPoint(14, 4), QPoint(16, 4), QPoint(16, 13), QPoint(19, 13),
                                                 QPoint(15, 19), QPoint(11, 13), QPoint(14, 13)}),
                                       15, 19);
  return c;
}

const QCursor& hcrRightCurEh() {
  static const QCursor c = ArrowCursor(QPolygon({QPoint(7, 15), QPoint(13, 15), QPoint(13, 12), QPoint(19, 16),
                                                 QPoint(13, 20), QPoint(13, 17), QPoint(7, 17)}),
                                       19, 16);
  return c;
}

const QCursor& hcrLeftCurEh() {
  static const QCursor c = ArrowCursor(
      QPolygon({QPoint(12, 3), QPoint(6, 3), QPoint(6, 0), QPoint(0, 4), QPoint(6, 8), QPoint(6, 5), QPoint(12, 5)}), 0,
      4);
  return c;
}

// ---- the grid's hint steps: they hand over to the part (grid/DBGridEhToolTips.h) ----------

TFont* TCustomDBGridEh::HintFont() { return FPrivate->FToolTips->HintFont(); }

int TCustomDBGridEh::HintShowPause(TPoint CursorPos) { return FPrivate->FToolTips->ShowPause(CursorPos); }

void TCustomDBGridEh::DefaultFillDataHintShowInfo(TPoint CursorPos, TGridCoord Cell, TAxisBarEh* AxisBar,
                                                  TDBAxisGridDataHintParamsEh* Params) {
  FPrivate->FToolTips->FillDataHintShowInfo(CursorPos, Cell, AxisBar, Params);
}

bool TCustomDBGridEh::GetCellHintInfo(TPoint CursorPos, TDBGridEhDataHintParams& Info) {
  return FPrivate->FToolTips->CellHintInfo(CursorPos, Info);
}

void TCustomDBGridEh::CMHintShow(TMessage& Message) { FPrivate->FToolTips->HintShow(Message); }

void TCustomDBGridEh::CancelToolTip() { FPrivate->FToolTips->Cancel(); }

void TCustomDBGridEh::CMMouseLeave(TMessage& Message) { FPrivate->FToolTips->MouseLeave(Message); }

// ---- cursor ----------------------------------------------------------------------------------

bool TCustomDBGridEh::ColSelectionCursorShown(int X, int Y) {
  // The arrow appears only where columns can be selected: active data, multi-selection and titles
  // on, row selection off.
  if (!DataLink()->Active() || !FPrivate->FOptions.Contains(dgMultiSelect) || !FPrivate->FOptions.Contains(dgTitles) ||
      FPrivate->FOptions.Contains(dgRowSelect) || !CanSelectType(gstColumns))
    return false;
  const TGridCoord cell = MouseCoord(X, Y);
  if (cell.Y != 0 || cell.X < FPrivate->FIndicatorOffset) return false;
  const TRect r = CellRect(cell.X, cell.Y);
  // Only the lowest strip of the title, ColSelectionAreaHeight pixels high, counts; above it the
  // title keeps its usual cursor.
  if (Y < r.Bottom - ColSelectionAreaHeight) return false;
  TRect stateRect;
  // Any hit state other than dgsNormal under the mouse rules the arrow out.
  return GetMouseHitCellState(cell, TPoint(X, Y), r, VisibleColumn(RawToDataColumn(cell.X)), stateRect) == dgsNormal;
}

bool TCustomDBGridEh::RowSelectionCursorShown(int X, int Y) {
  if (!DataLink()->Active() || !FPrivate->FOptions.Contains(dgMultiSelect) || FPrivate->FIndicatorOffset == 0)
    return false;
  TDataSet* ds = DataLink()->DataSet();
  // Without records there is no row to select, and with checkboxes shown in the indicator the
  // arrow is not used.
  if (!ds || ds->IsEmpty() || !FPrivate->FSelectionModel->Allows(gstRecordBookmarks) ||
      FPrivate->FIndicatorOptions.Contains(gioShowRowselCheckboxesEh))
    return false;
  const TGridCoord cell = MouseCoord(X, Y);
  // Only the indicator column, below the titles, qualifies; the last test then leaves out rows
  // that are not data rows.
  if (cell.X != 0 || cell.Y < FPrivate->FTitleOffset) return false;
  int areaCol = 0, areaRow = 0;
  return GetCellAreaType(cell.X, cell.Y, areaCol, areaRow).VertType == vctDataEh;
}

void TCustomDBGridEh::WMSetCursor(TMessage& Message) {
  // The low word of LParam is the hit-test code. Outside the client area, at design time, or when
  // no case below applies, the base class chooses the cursor.
  if (LOWORD(Message.LParam) == HTCLIENT && !ComponentState().Contains(csDesigning)) {
    const TPoint p = HitTest();
    // The Calc calls write to local copies, so asking what a press here would do does not put the
    // grid into that state. As the copy starts from the real state, a sizing already under way
    // keeps its cursor too.
    TDBGridEhState state = FPrivate->FDBGridEhState;
    if (state == dgsNormal && GridState() == gsNormalEh) {
      int index = 0, pos = 0, ofs = 0;
      CalcFrozenSizingState(p.X, p.Y, state, index, pos, ofs);
    }
    if (state == dgsColSizing) {
      ApplyCursor(crHSplit);
      return;
    }
    TGridStateEh gridState = GridState();
    if (gridState == gsNormalEh && FPrivate->FDBGridEhState == dgsNormal) {
      int index = 0, pos = 0, ofs = 0;
      CalcSizingState(p.X, p.Y, gridState, index, pos, ofs);
    }
    // Sizing and row moving come before selection: where either could begin, both arrows are
    // skipped and the base class decides.
    if (gridState == gsNormalEh && FPrivate->FDBGridEhState == dgsNormal && !CheckBeginRowMoving(p.X, p.Y, true)) {
      if (RowSelectionCursorShown(p.X, p.Y)) {
        // The arrow points from the indicator towards the cells, so it turns round in a
        // right-to-left grid.
        ApplyCustomCursor(UseRightToLeftAlignment() ? hcrLeftCurEh() : hcrRightCurEh());
        return;
      }
      if (ColSelectionCursorShown(p.X, p.Y)) {
        ApplyCustomCursor(hcrDownCurEh());
        return;
      }
    }
  }
  TCustomDBAxisGridEh::WMSetCursor(Message);
}

// ---- the wheel -------------------------------------------------------------------------------

TWinControl* TCustomDBGridEh::InplaceEditorDropDownList() {
  // An editor of another class, or one whose list is closed, gives nullptr.
  auto* editor = dynamic_cast<TDBAxisGridInplaceEdit*>(InplaceEditor());
  return editor && editor->ListVisible() ? editor->ActiveList() : nullptr;
}

void TCustomDBGridEh::CMMouseWheel(TMessage& Message) {
  // An open list of the cell editor takes the wheel first.
  if (InplaceEditorVisible()) {
    if (TWinControl* list = InplaceEditorDropDownList(); list && list->Visible()) {
      // A result of 0 means the list did not use the wheel, so the message goes on to the grid.
      if (list->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam) != 0) {
        Message.Result = 1;
        return;
      }
    }
  }
  TCustomDBAxisGridEh::CMMouseWheel(Message);
}

// ---- messages --------------------------------------------------------------------------------

void TCustomDBGridEh::WndProc(TMessage& Message) {
  // Tips are cancelled and keys swallowed before the base class sees the message; the tip's mouse
  // tracking and the shortcut flag are handled after it.
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_SYSKEYDOWN:
    case WM_MOUSEWHEEL:
    case WM_KILLFOCUS: CancelToolTip(); break;
    case WM_CHAR:
      // The character of the copy shortcut (Ctrl+' types "'" on this
      // platform) is not typed into the cell.
      if (FPrivate->FSkipShortCutChar) {
        // The flag is good for one character only, so the next one is typed as usual.
        FPrivate->FSkipShortCutChar = false;
        Message.Result = 0;
        return;
      }
      break;
    case WM_KEYDOWN:
      CancelToolTip();
      // A shortcut that was followed by no WM_CHAR would leave the flag set and swallow a later
      // character; each key press therefore clears it first.
      FPrivate->FSkipShortCutChar = false;
      // The menu key (and Shift+F10) asks for the menu of the current cell.
      if (Message.WParam == VK_APPS || (Message.WParam == VK_F10 && GetKeyState(VK_SHIFT) < 0 &&
                                        GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0)) {
        // The position (-1, -1) is the Windows convention for a context menu asked for from the
        // keyboard. The key itself goes no further.
        TMessage m(WM_CONTEXTMENU, WPARAM(HandleAllocated() ? Handle() : nullptr), MAKELPARAM(-1, -1));
        TCustomDBAxisGridEh::WndProc(m);
        Message.Result = 0;
        return;
      }
      break;
    default: break;
  }
  TCustomDBAxisGridEh::WndProc(Message);
  if (Message.Msg == WM_MOUSEMOVE) FPrivate->FToolTips->MouseMove(HitTest().X, HitTest().Y);
  if (Message.Msg == WM_KEYDOWN) {
    TShiftState shift;
    if (GetKeyState(VK_SHIFT) < 0) shift.Include(ssShift);
    if (GetKeyState(VK_CONTROL) < 0) shift.Include(ssCtrl);
    if (GetKeyState(VK_MENU) < 0) shift.Include(ssAlt);
    // Set after the base class has handled the key, so that the WM_CHAR which follows the shortcut
    // is dropped. Any other key leaves the flag false.
    FPrivate->FSkipShortCutChar = ShortCut(Word(Message.WParam), shift) == DBGridEhSetValueFromPrevRecordKey;
  }
}

TGridToolTipsWindowEh* TCustomDBGridEh::ToolTipsWindow() const { return FPrivate->FToolTips->Window(); }
