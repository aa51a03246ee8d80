// The data grid's hints and tool tips, its cursors and its mouse wheel
// (DBGridEhHints.h, DBGridEh.h). The hints' part (DBGridEhToolTips.h) runs
// the grid's own hint cycle, which the grid's steps hand over to: a move
// onto another cell restarts the pause (none over cells with tool tips), the
// hint then shows in the tool-tip window laid over the cell and goes when the
// mouse leaves the cell's cursor rectangle, a key or a button is pressed or
// the mouse leaves the grid.
#include "grid/DBGridEhHints.h"

#include "controls/InplaceEdit.h"
#include "controls/LibraryBase.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBAxisGridInplaceEdit.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhSelectionModel.h"
#include "grid/DBGridEhToolTips.h"
#include "platform/data/DataSet.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MessageQueue.h"

#include <QBitmap>
#include <QCursor>
#include <QPainter>
#include <QPolygon>
#include <QTimer>
#include <QWidget>

#include <algorithm>

// ---- the tool-tip window ---------------------------------------------------------------------

void TGridToolTipsWindowEh::ActivateHintData(TRect Rect, const String& AHint, TFont* AData) {
  if (AData) Font()->Assign(AData);
  // The tip lies over the cell under the mouse: the pointer goes through it
  // to the grid, which keeps its moves and does not see the mouse leave.
  QWidget* w = Handle();
  if (!w->testAttribute(Qt::WA_TransparentForMouseEvents)) {
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    w->setWindowFlag(Qt::WindowTransparentForInput, true);
  }
  ActivateHint(Rect, AHint);
}

TRect TGridToolTipsWindowEh::CalcHintRect(int MaxWidth, const String& AHint, TFont* AData) {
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
  DrawTextEh(Canvas()->Handle(), Caption(), -1, r, DT_NOPREFIX | DT_WORDBREAK);
}

RTL_CLASS_IMPL(TGridToolTipsWindowEh)

// ---- the text-fits test ----------------------------------------------------------------------

bool CheckHintTextRect(TCanvas* Canvas, int RightIndent, int FInterlinear, const String& ws, TRect ARect, bool WordWrap,
                       bool SingleLine, int& TextWidth, int& TextHeight, TAlignment Alignment, bool EndEllipsis,
                       bool RightToLeftReading) {
  unsigned format = DT_CALCRECT | DT_NOPREFIX | (RightToLeftReading ? DT_RTLREADING : 0u);
  if (WordWrap)
    format |= DT_WORDBREAK;
  else if (SingleLine)
    format |= DT_SINGLELINE;
  TRect measure(0, 0, std::max(1, ARect.Width() - RightIndent - 4), 0);
  DrawTextEh(Canvas->Handle(), ws, -1, measure, format);
  TextWidth = measure.Width();
  TextHeight = measure.Height();
  if (EndEllipsis && Alignment != taLeftJustify) ARect.Right -= 3;
  return TextWidth > ARect.Width() - 4 - RightIndent || TextHeight > ARect.Height() - FInterlinear + 1;
}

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
  p.end();
  return QCursor(pix, HotX, HotY);
}

}  // namespace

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

TFont* TCustomDBGridEh::HintFont() { return FToolTips->HintFont(); }

int TCustomDBGridEh::HintShowPause(TPoint CursorPos) { return FToolTips->ShowPause(CursorPos); }

void TCustomDBGridEh::DefaultFillDataHintShowInfo(TPoint CursorPos, TGridCoord Cell, TAxisBarEh* AxisBar,
                                                  TDBAxisGridDataHintParamsEh* Params) {
  FToolTips->FillDataHintShowInfo(CursorPos, Cell, AxisBar, Params);
}

bool TCustomDBGridEh::GetCellHintInfo(TPoint CursorPos, TDBGridEhDataHintParams& Info) {
  return FToolTips->CellHintInfo(CursorPos, Info);
}

void TCustomDBGridEh::CMHintShow(TMessage& Message) { FToolTips->HintShow(Message); }

void TCustomDBGridEh::CancelToolTip() { FToolTips->Cancel(); }

void TCustomDBGridEh::CMMouseLeave(TMessage& Message) { FToolTips->MouseLeave(Message); }

// ---- cursor ----------------------------------------------------------------------------------

bool TCustomDBGridEh::ColSelectionCursorShown(int X, int Y) {
  if (!DataLink()->Active() || !FOptions.Contains(dgMultiSelect) || !FOptions.Contains(dgTitles) ||
      FOptions.Contains(dgRowSelect) || !CanSelectType(gstColumns))
    return false;
  const TGridCoord cell = MouseCoord(X, Y);
  if (cell.Y != 0 || cell.X < FIndicatorOffset) return false;
  const TRect r = CellRect(cell.X, cell.Y);
  if (Y < r.Bottom - ColSelectionAreaHeight) return false;
  TRect stateRect;
  return GetMouseHitCellState(cell, TPoint(X, Y), r, VisibleColumn(RawToDataColumn(cell.X)), stateRect) == dgsNormal;
}

bool TCustomDBGridEh::RowSelectionCursorShown(int X, int Y) {
  if (!DataLink()->Active() || !FOptions.Contains(dgMultiSelect) || FIndicatorOffset == 0) return false;
  TDataSet* ds = DataLink()->DataSet();
  if (!ds || ds->IsEmpty() || !FSelectionModel->Allows(gstRecordBookmarks) ||
      FIndicatorOptions.Contains(gioShowRowselCheckboxesEh))
    return false;
  const TGridCoord cell = MouseCoord(X, Y);
  if (cell.X != 0 || cell.Y < FTitleOffset) return false;
  int areaCol = 0, areaRow = 0;
  return GetCellAreaType(cell.X, cell.Y, areaCol, areaRow).VertType == vctDataEh;
}

void TCustomDBGridEh::WMSetCursor(TMessage& Message) {
  if (LOWORD(Message.LParam) == HTCLIENT && !ComponentState().Contains(csDesigning)) {
    const TPoint p = HitTest();
    TDBGridEhState state = FDBGridEhState;
    if (state == dgsNormal && GridState() == gsNormalEh) {
      int index = 0, pos = 0, ofs = 0;
      CalcFrozenSizingState(p.X, p.Y, state, index, pos, ofs);
    }
    if (state == dgsColSizing) {
      ApplyCursor(crHSplit);
      return;
    }
    TGridStateEh gridState = GridState();
    if (gridState == gsNormalEh && FDBGridEhState == dgsNormal) {
      int index = 0, pos = 0, ofs = 0;
      CalcSizingState(p.X, p.Y, gridState, index, pos, ofs);
    }
    if (gridState == gsNormalEh && FDBGridEhState == dgsNormal && !CheckBeginRowMoving(p.X, p.Y, true)) {
      if (RowSelectionCursorShown(p.X, p.Y)) {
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
  auto* editor = dynamic_cast<TDBAxisGridInplaceEdit*>(InplaceEditor());
  return editor && editor->ListVisible() ? editor->ActiveList() : nullptr;
}

void TCustomDBGridEh::CMMouseWheel(TMessage& Message) {
  // An open list of the cell editor takes the wheel first.
  if (InplaceEditorVisible()) {
    if (TWinControl* list = InplaceEditorDropDownList(); list && list->Visible()) {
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
      if (FSkipShortCutChar) {
        FSkipShortCutChar = false;
        Message.Result = 0;
        return;
      }
      break;
    case WM_KEYDOWN:
      CancelToolTip();
      FSkipShortCutChar = false;
      // The menu key (and Shift+F10) asks for the menu of the current cell.
      if (Message.WParam == VK_APPS || (Message.WParam == VK_F10 && GetKeyState(VK_SHIFT) < 0 &&
                                        GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0)) {
        TMessage m(WM_CONTEXTMENU, WPARAM(HandleAllocated() ? Handle() : nullptr), MAKELPARAM(-1, -1));
        TCustomDBAxisGridEh::WndProc(m);
        Message.Result = 0;
        return;
      }
      break;
    default: break;
  }
  TCustomDBAxisGridEh::WndProc(Message);
  if (Message.Msg == WM_MOUSEMOVE) FToolTips->MouseMove(HitTest().X, HitTest().Y);
  if (Message.Msg == WM_KEYDOWN) {
    TShiftState shift;
    if (GetKeyState(VK_SHIFT) < 0) shift.Include(ssShift);
    if (GetKeyState(VK_CONTROL) < 0) shift.Include(ssCtrl);
    if (GetKeyState(VK_MENU) < 0) shift.Include(ssAlt);
    FSkipShortCutChar = ShortCut(Word(Message.WParam), shift) == DBGridEhSetValueFromPrevRecordKey;
  }
}

TGridToolTipsWindowEh* TCustomDBGridEh::ToolTipsWindow() const { return FToolTips->Window(); }

// ---- the part ----

TDBGridToolTipsEh::TDBGridToolTipsEh(TCustomDBGridEh& AGrid) : FGrid(AGrid) {}

TDBGridToolTipsEh::~TDBGridToolTipsEh() = default;

// ---- hint pause and content ----------------------------------------------------------------

TFont* TDBGridToolTipsEh::HintFont() {
  if (!FHintFont) {
    FHintFont = std::make_unique<TFont>();
    InitApplicationObjects();
    FHintFont->Assign(Screen->HintFont());
  }
  return FHintFont.get();
}

int TDBGridToolTipsEh::ShowPause(TPoint CursorPos) {
  const TGridCoord cell = FGrid.MouseCoord(CursorPos.X, CursorPos.Y);
  if (cell.X < FGrid.FIndicatorOffset || cell.Y < 0) return -1;
  TColumnEh* column = FGrid.VisibleColumn(FGrid.RawToDataColumn(cell.X));
  if (!column) return -1;
  InitApplicationObjects();
  int pause = Application->HintPause();
  bool processed = false;
  const TRect r = FGrid.CellRect(cell.X, cell.Y);
  const TPoint inCell(CursorPos.X - r.Left, CursorPos.Y - r.Top);
  if (FGrid.OnHintShowPause) FGrid.OnHintShowPause(&FGrid, CursorPos, cell, inCell, column, pause, processed);
  if (!processed && column->OnHintShowPause)
    column->OnHintShowPause(&FGrid, CursorPos, cell, inCell, column, pause, processed);
  if (processed) return pause;
  int areaCol = 0, areaRow = 0;
  const TCellAreaTypeEh area = FGrid.GetCellAreaType(cell.X, cell.Y, areaCol, areaRow);
  switch (area.VertType) {
    case vctFooterEh:
      if (TColumnFooterEh* f = column->UsedFooter(areaRow); f && f->ToolTips()) pause = 0;
      break;
    case vctDataEh:
      if (FGrid.DataLink()->Active() && column->ToolTips()) pause = 0;
      break;
    case vctTitleEh:
      if (column->Title()->ToolTips() && column->Title()->Hint().isEmpty()) pause = 0;
      break;
    default: break;
  }
  return pause;
}

void TDBGridToolTipsEh::FillDataHintShowInfo(TPoint CursorPos, TGridCoord Cell, TAxisBarEh* AxisBar,
                                             TDBAxisGridDataHintParamsEh* Params) {
  auto* column = static_cast<TColumnEh*>(AxisBar);
  String s = GetToolTipsColumnText(AxisBar);
  // The cell as shown (cut by the grid's edge) and the text's area in the
  // whole cell: left of the edit buttons, right of the tree, the detail
  // sign, the group indent and the image.
  TRect aRect = Params->CursorRect;
  TRect textRect(aRect.Left, aRect.Top, aRect.Left + std::max(column->Width(), aRect.Width()), aRect.Bottom);
  column->SetTextArea(textRect);
  // Buttons drawn in this cell only (not always shown) take their room too.
  if (!column->AlwaysShowEditButton() && FGrid.IsDrawEditButtonInCell(column, Cell.Y))
    textRect.Right -= column->EditButtonsWidth();
  const int dataRight = std::max(textRect.Left, textRect.Right);
  textRect.Right = std::min(aRect.Right, dataRight);
  if (column->AlwaysShowEditButton()) {
    aRect.Right = std::min(aRect.Right, dataRight);
    if (CursorPos.X > aRect.Right) s.clear();
  }
  aRect.Left = textRect.Left;
  const TAxisBarEhType kind = AxisBar->GetBarType();
  const bool imageKind = kind == ctKeyImageList || kind == ctCheckboxes;
  TAlignment alignment = imageKind ? taLeftJustify : column->Alignment();
  const bool wordWrap = column->WordWrap() && column->CurLineWordWrap(aRect.Height());

  TFont* font = HintFont();
  font->Assign(column->Font());
  TAxisColCellParamsEh* p = FGrid.GetColCellParamsEh();
  column->FillColCellParams(p);
  TCanvas* canvas = FGrid.Canvas();
  TColor background = canvas->Brush()->Color();
  p->SetFont(font);
  p->SetState(TGridDrawState());
  p->SetAlignment(alignment);
  p->SetText(s);
  p->SetCol(Cell.X);
  p->SetRow(Cell.Y);
  FGrid.GetCellParams(column, font, background, p->State());
  p->SetBackground(background);
  column->GetColCellParams(false, p);
  font->SetColor(clWindowText);
  s = p->Text();
  alignment = p->Alignment();
  canvas->Font()->Assign(font);

  int textWidth = 0, textHeight = 0;
  bool textWider = true;
  if (!imageKind)
    textWider =
        CheckHintTextRect(canvas, wordWrap ? 2 : 0, FGrid.Interlinear(), s, aRect, wordWrap, !wordWrap, textWidth,
                          textHeight, column->Alignment(), column->EndEllipsis(), column->UseRightToLeftReading());
  else
    CheckHintTextRect(canvas, 0, FGrid.Interlinear(), s, aRect, false, true, textWidth, textHeight, alignment, false);

  const bool cutAtRight = alignment == taRightJustify && aRect.Right < dataRight - 2;
  if (s.isEmpty() || !(textWider || cutAtRight)) {
    Params->HintStr.clear();
    return;
  }
  Params->HintStr = s;
  Params->CursorRect = aRect;
  const int off = FGrid.Flat() ? 2 : 1;
  int x;
  switch (alignment) {
    case taRightJustify: x = dataRight - textWidth - 6; break;
    case taCenter: x = dataRight + textWidth / 2 - textWidth - (dataRight - aRect.Left - 4) / 2 - 5; break;
    default: x = aRect.Left - 1; break;
  }
  x += 1;
  if (column->UseRightToLeftAlignment()) x = FGrid.ClientWidth() - x;
  Params->HintPos = TPoint(x, aRect.Top - off);
  if (wordWrap) Params->HintMaxWidth = aRect.Width() - 4;
}

bool TDBGridToolTipsEh::CellHintInfo(TPoint CursorPos, TDBGridEhDataHintParams& Info) {
  const TGridCoord cell = FGrid.MouseCoord(CursorPos.X, CursorPos.Y);
  if (cell.X < FGrid.FIndicatorOffset || cell.Y < 0) return false;
  TColumnEh* column = FGrid.VisibleColumn(FGrid.RawToDataColumn(cell.X));
  if (!column) return false;
  int areaCol = 0, areaRow = 0;
  const TCellAreaTypeEh area = FGrid.GetCellAreaType(cell.X, cell.Y, areaCol, areaRow);
  TRect r = FGrid.CellRect(cell.X, cell.Y);
  // In a row panel the column placed under the mouse and its own cell.
  if (FGrid.RowPanelActive() && (area.VertType == vctTitleEh || area.VertType == vctDataEh) &&
      !FGrid.RowPanelHintCell(CursorPos, area.VertType == vctTitleEh, column, r))
    return false;
  InitApplicationObjects();
  Info.HintStr.clear();
  Info.HintColor = Application->HintColor();
  Info.HideTimeout = unsigned(std::max(0, Application->HintHidePause()));
  Info.HintMaxWidth = Screen->Width();
  Info.HintFont = HintFont();

  // A title's own hint: its short part, over the title cell.
  if (area.VertType == vctTitleEh && !column->Title()->Hint().isEmpty()) {
    if (!FGrid.ShowHint()) return false;
    Info.HintStr = GetShortHint(column->Title()->Hint());
    Info.CursorRect = r;
    Info.HintPos = TPoint(CursorPos.X, r.Bottom + 1);
    HintFont()->Assign(Screen->HintFont());
    return !Info.HintStr.isEmpty();
  }
  if (FGrid.MouseCapture() || GetKeyState(VK_CONTROL) < 0) return false;

  int dataRight = r.Left + column->Width();
  String text;
  bool wordWrap = false;
  TAlignment alignment = taLeftJustify;
  TFont* font = HintFont();
  if (area.VertType == vctTitleEh) {
    if (!column->Title()->ToolTips()) return false;
    int cut = 3;
    if (column->Title()->Alignment() == taCenter)
      cut = 0;
    else if (FGrid.FOptionsEh.Contains(dghFixed3D) && FGrid.TitleParams()->GetActualFillStyle() != cfstThemedEh)
      cut = 2;
    r.Right -= cut;
    dataRight -= cut;
    if (FGrid.TitleParams()->Images() && column->Title()->ImageIndex() >= 0)
      r.Left += FGrid.TitleParams()->Images()->Width();
    if (column->Title()->SortMarker() != smNoneEh) {
      r.Right -= 16 - 2;
      dataRight -= 16 - 2;
    }
    if (CursorPos.X > r.Right) return false;
    if (FGrid.IsUseMultiTitle()) {
      r = FGrid.TitleLeafRect(column, r);
      text = FGrid.TitleLeafCaption(column);
    } else {
      text = column->Title()->Caption();
    }
    wordWrap = FGrid.IsUseMultiTitle() || FGrid.TitleParams()->RowHeight() > 0 || FGrid.TitleParams()->RowLines() > 1;
    alignment = column->Title()->Alignment();
    font->Assign(column->Title()->Font());
    if (column->Title()->Orientation() == tohVertical) wordWrap = false;
  } else if (area.VertType == vctDataEh) {
    if (!FGrid.DataLink()->Active()) return false;
    TDataLink* link = FGrid.DataLink();
    if (areaRow >= link->RecordCount()) return false;
    TActiveRecordScope readable(*link, areaRow);
    TDBGridEhDataHintParams params;
    params.HintPos = CursorPos;
    params.HintMaxWidth = Info.HintMaxWidth;
    params.HintColor = Info.HintColor;
    params.HideTimeout = Info.HideTimeout;
    params.CursorRect = r;
    params.HintFont = font;
    font->Assign(Screen->HintFont());
    bool processed = false;
    const TPoint inCell(CursorPos.X - r.Left, CursorPos.Y - r.Top);
    if (FGrid.OnDataHintShow) FGrid.OnDataHintShow(&FGrid, CursorPos, cell, inCell, column, &params, processed);
    if (!processed && column->OnDataHintShow)
      column->OnDataHintShow(&FGrid, CursorPos, cell, inCell, column, &params, processed);
    if (!processed && column->ToolTips()) FGrid.DefaultFillDataHintShowInfo(CursorPos, cell, column, &params);
    Info.HintStr = params.HintStr;
    Info.HintPos = params.HintPos;
    Info.HintMaxWidth = params.HintMaxWidth;
    Info.HintColor = params.HintColor;
    Info.CursorRect = params.CursorRect;
    Info.HideTimeout = params.HideTimeout;
    Info.ReshowTimeout = params.ReshowTimeout;
    return !Info.HintStr.isEmpty();
  } else if (area.VertType == vctFooterEh) {
    TColumnFooterEh* footer = column->UsedFooter(areaRow);
    if (!footer || !footer->ToolTips()) return false;
    font->Assign(footer->Font());
    wordWrap = footer->WordWrap();
    alignment = footer->Alignment();
    TColor background = footer->Color();
    text = FGrid.GetFooterValue(areaRow, column);
    FGrid.GetFooterParams(areaCol, areaRow, column, font, background, alignment, TGridDrawState(), text);
    Info.HintColor = Application->HintColor();
  } else {
    return false;
  }

  FGrid.Canvas()->Font()->Assign(font);
  int textWidth = 0, textHeight = 0;
  const bool wider = CheckHintTextRect(FGrid.Canvas(), wordWrap ? 2 : 0, FGrid.Interlinear(), text, r, wordWrap,
                                       !wordWrap, textWidth, textHeight, alignment, false);
  const bool cutByEdge = alignment == taRightJustify && dataRight - 2 > r.Right;
  if (text.isEmpty() || !(wider || cutByEdge)) return false;
  const int top = FGrid.Flat() ? 2 : 1;
  int x;
  switch (alignment) {
    case taRightJustify: x = dataRight - textWidth - 6; break;
    case taCenter: x = dataRight - textWidth - 5 + textWidth / 2 - (dataRight - r.Left - 4) / 2; break;
    default: x = r.Left - 1; break;
  }
  if (column->UseRightToLeftAlignment()) x = FGrid.ClientWidth() - x;
  Info.HintStr = text;
  Info.CursorRect = r;
  Info.HintPos = TPoint(x, r.Top - top);
  if (wordWrap) Info.HintMaxWidth = r.Width() - 4;
  return true;
}

void TDBGridToolTipsEh::HintShow(TMessage& Message) {
  // The grid shows its cells' hints itself (MouseMove); over a column cell
  // the application's hint stays away.
  const TPoint p = FGrid.HitTest();
  const TGridCoord cell = FGrid.MouseCoord(p.X, p.Y);
  if (cell.X >= FGrid.FIndicatorOffset && cell.Y >= 0) {
    Message.Result = 1;
    return;
  }
  FGrid.TCustomDBAxisGridEh::CMHintShow(Message);
}

// ---- the hint cycle --------------------------------------------------------------------------

void TDBGridToolTipsEh::Cancel() {
  if (FHintTimer) FHintTimer->stop();
  if (FToolTipsWindow && FToolTipsWindow->Visible()) FToolTipsWindow->ReleaseHandle();
  FHintCell = TGridCoord{-1, -1};
  FHintCursorRect = TRect();
}

void TDBGridToolTipsEh::MouseMove(int X, int Y) {
  const TPoint p(X, Y);
  if (FToolTipsWindow && FToolTipsWindow->Visible() && FHintCursorRect.Contains(p)) return;
  const TGridCoord cell = FGrid.MouseCoord(X, Y);
  const bool shown = FToolTipsWindow && FToolTipsWindow->Visible();
  if (!shown && cell.X == FHintCell.X && cell.Y == FHintCell.Y) return;
  FGrid.CancelToolTip();
  if (!FGrid.HandleAllocated() || FGrid.ComponentState().Contains(csDesigning)) return;
  InitApplicationObjects();
  if (!Application->ShowHint()) return;
  const int pause = FGrid.HintShowPause(p);
  if (pause < 0) return;
  FHintCell = cell;
  if (!FHintTimer) {
    FHintTimer = std::make_unique<QTimer>();
    FHintTimer->setSingleShot(true);
    QObject::connect(FHintTimer.get(), &QTimer::timeout, [this] {
      try {
        ShowCellHint();
      } catch (...) {
        Application->HandleException(&FGrid);
      }
    });
  }
  if (pause == 0)
    ShowCellHint();
  else
    FHintTimer->start(pause);
}

void TDBGridToolTipsEh::ShowCellHint() {
  if (!FGrid.HandleAllocated()) return;
  const TPoint p = FGrid.HitTest();
  const TGridCoord cell = FGrid.MouseCoord(p.X, p.Y);
  if (cell.X != FHintCell.X || cell.Y != FHintCell.Y) return;
  TDBGridEhDataHintParams info;
  if (!FGrid.GetCellHintInfo(p, info)) return;
  if (!FToolTipsWindow) FToolTipsWindow = new TGridToolTipsWindowEh(&FGrid);
  FToolTipsWindow->SetColor(info.HintColor);
  TRect r = FToolTipsWindow->CalcHintRect(info.HintMaxWidth > 0 ? info.HintMaxWidth : Screen->Width(), info.HintStr,
                                          info.HintFont);
  const TPoint screen = FGrid.ClientToScreen(info.HintPos);
  r.Offset(screen.X, screen.Y);
  FHintCursorRect = info.CursorRect;
  FToolTipsWindow->ActivateHintData(r, info.HintStr, info.HintFont);
}

void TDBGridToolTipsEh::MouseLeave(TMessage& Message) {
  FGrid.TCustomDBAxisGridEh::CMMouseLeave(Message);
  // A leave while the pointer is still over the grid (a window that came
  // over it) keeps the tip.
  if (FGrid.HandleAllocated() && FGrid.Handle()->rect().contains(FGrid.Handle()->mapFromGlobal(QCursor::pos()))) return;
  FGrid.CancelToolTip();
}
