// The hints' part of the data grid (DBGridEhToolTips.h): the pause before a
// cell's hint, what the hint of a title, data or footer cell shows, and the
// hint cycle over the tool-tip window.
#include "grid/DBGridEhToolTips.h"

#include "controls/LibraryBase.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhHints.h"
#include "grid/DBGridParams.h"
#include "platform/data/DataSet.h"
#include "platform/ui/Forms.h"

#include <QCursor>
#include <QTimer>
#include <QWidget>

#include <algorithm>

// Both are kept as references, so the grid and the host must outlive this object.
TDBGridToolTipsEh::TDBGridToolTipsEh(TCustomDBGridEh& AGrid, IDBGridToolTipsHostEh& AHost)
    : FGrid(AGrid), FHost(AHost) {}

TDBGridToolTipsEh::~TDBGridToolTipsEh() = default;

// ---- hint pause and content ----------------------------------------------------------------

TFont* TDBGridToolTipsEh::HintFont() {
  // One font object serves every hint: CellHintInfo hands out this pointer and assigns the cell's
  // font over it, so an info filled earlier changes with the next call.
  if (!FHintFont) {
    FHintFont = std::make_unique<TFont>();
    InitApplicationObjects();
    FHintFont->Assign(Screen->HintFont());
  }
  return FHintFont.get();
}

// Returns the delay in milliseconds before the hint: -1 for no hint at all, 0 for at once. The
// grid's handler is asked before the column's, and a handler that sets processed has its pause
// returned unchanged, even a negative one.
int TDBGridToolTipsEh::ShowPause(TPoint CursorPos) {
  const TGridCoord cell = FGrid.MouseCoord(CursorPos.X, CursorPos.Y);
  if (cell.X < FGrid.IndicatorOffset() || cell.Y < 0) return -1;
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
      // A title with its own hint text keeps the normal pause, because CellHintInfo shows that
      // text as an ordinary hint and not as the cut caption.
      if (column->Title()->ToolTips() && column->Title()->Hint().isEmpty()) pause = 0;
      break;
    default: break;
  }
  return pause;
}

void TDBGridToolTipsEh::FillDataHintShowInfo(TPoint CursorPos, TGridCoord Cell, TAxisBarEh* AxisBar,
                                             TDBAxisGridDataHintParamsEh* Params) {
  // The bar must be a TColumnEh, as the cast is not checked.
  auto* column = static_cast<TColumnEh*>(AxisBar);
  String s = GetToolTipsColumnText(AxisBar);
  // The cell as shown (cut by the grid's edge) and the text's area in the
  // whole cell: left of the edit buttons, right of the tree, the detail
  // sign, the group indent and the image.
  TRect aRect = Params->CursorRect;
  // The width is that of the whole column even when the grid's edge cuts the cell: with 80 of 120
  // pixels visible the area still spans 120, so aligned text is placed where it really lies.
  TRect textRect(aRect.Left, aRect.Top, aRect.Left + std::max(column->Width(), aRect.Width()), aRect.Bottom);
  column->SetTextArea(textRect);
  // Buttons drawn in this cell only (not always shown) take their room too.
  if (!column->AlwaysShowEditButton() && FHost.IsDrawEditButtonInCell(column, Cell.Y))
    textRect.Right -= column->EditButtonsWidth();
  // The right end of the text area in the uncut cell, never left of its start even when the
  // buttons are wider than the cell.
  const int dataRight = std::max(textRect.Left, textRect.Right);
  textRect.Right = std::min(aRect.Right, dataRight);
  if (column->AlwaysShowEditButton()) {
    aRect.Right = std::min(aRect.Right, dataRight);
    // Over buttons that always show, the text starts out empty; what counts in the end is the text
    // read back from the cell params below.
    if (CursorPos.X > aRect.Right) s.clear();
  }
  aRect.Left = textRect.Left;
  const TAxisBarEhType kind = AxisBar->GetBarType();
  const bool imageKind = kind == ctKeyImageList || kind == ctCheckboxes;
  TAlignment alignment = imageKind ? taLeftJustify : column->Alignment();
  const bool wordWrap = column->WordWrap() && column->CurLineWordWrap(aRect.Height());

  TFont* font = HintFont();
  // The shared hint font takes the column's font first, so that the cell params work on it and the
  // measuring below uses the result.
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
  // Set after both params calls, so that a font colour meant for the cell's background does not
  // end up on the hint's.
  font->SetColor(clWindowText);
  s = p->Text();
  alignment = p->Alignment();
  canvas->Font()->Assign(font);

  int textWidth = 0, textHeight = 0;
  bool textWider = true;
  // For image lists and checkboxes the measuring only supplies the text size. Its result is
  // dropped and textWider stays true, so such a cell gets a hint whenever it has text.
  if (!imageKind)
    textWider =
        CheckHintTextRect(canvas, wordWrap ? 2 : 0, FGrid.Interlinear(), s, aRect, wordWrap, !wordWrap, textWidth,
                          textHeight, column->Alignment(), column->EndEllipsis(), column->UseRightToLeftReading());
  else
    CheckHintTextRect(canvas, 0, FGrid.Interlinear(), s, aRect, false, true, textWidth, textHeight, alignment, false);

  // Right-justified text can fit the cell and still have its end hidden by the grid's edge. Two
  // pixels are tolerated: with dataRight at 200, a visible edge at 197 counts as cut and one at
  // 198 does not.
  const bool cutAtRight = alignment == taRightJustify && aRect.Right < dataRight - 2;
  if (s.isEmpty() || !(textWider || cutAtRight)) {
    // An empty HintStr is the sign for no hint; CellHintInfo returns false on it.
    Params->HintStr.clear();
    return;
  }
  Params->HintStr = s;
  Params->CursorRect = aRect;
  const int off = FGrid.Flat() ? 2 : 1;
  int x;
  // Puts the hint's text over the cell's own. With aRect.Left 100, dataRight 200 and a text 50
  // wide, x is 144 for right, 122 for centre and 99 for left, each moved one to the right
  // afterwards.
  switch (alignment) {
    case taRightJustify: x = dataRight - textWidth - 6; break;
    case taCenter: x = dataRight + textWidth / 2 - textWidth - (dataRight - aRect.Left - 4) / 2 - 5; break;
    default: x = aRect.Left - 1; break;
  }
  x += 1;
  // Mirrors the position for right-to-left columns: in a client area 500 wide, 145 becomes 355.
  if (column->UseRightToLeftAlignment()) x = FGrid.ClientWidth() - x;
  Params->HintPos = TPoint(x, aRect.Top - off);
  // Wrapped text keeps about the cell's width, so the hint grows downwards; otherwise the maximum
  // width set by the caller stands.
  if (wordWrap) Params->HintMaxWidth = aRect.Width() - 4;
}

// Returns false when there is nothing to show, and Info may then be partly filled. Data cells are
// settled in their own branch by the handlers or the default filling, while titles and footers
// only collect text, font and alignment and are measured together at the end.
bool TDBGridToolTipsEh::CellHintInfo(TPoint CursorPos, TDBGridEhDataHintParams& Info) {
  const TGridCoord cell = FGrid.MouseCoord(CursorPos.X, CursorPos.Y);
  if (cell.X < FGrid.IndicatorOffset() || cell.Y < 0) return false;
  TColumnEh* column = FGrid.VisibleColumn(FGrid.RawToDataColumn(cell.X));
  if (!column) return false;
  int areaCol = 0, areaRow = 0;
  const TCellAreaTypeEh area = FGrid.GetCellAreaType(cell.X, cell.Y, areaCol, areaRow);
  TRect r = FGrid.CellRect(cell.X, cell.Y);
  // In a row panel the column placed under the mouse and its own cell.
  if (FGrid.RowPanelActive() && (area.VertType == vctTitleEh || area.VertType == vctDataEh) &&
      !FHost.RowPanelHintCell(CursorPos, area.VertType == vctTitleEh, column, r))
    return false;
  InitApplicationObjects();
  Info.HintStr.clear();
  Info.HintColor = Application->HintColor();
  // A negative pause is raised to 0 first, as the unsigned conversion would turn it into a huge
  // timeout.
  Info.HideTimeout = unsigned(std::max(0, Application->HintHidePause()));
  Info.HintMaxWidth = Screen->Width();
  Info.HintFont = HintFont();

  // A title's own hint: its short part, over the title cell.
  if (area.VertType == vctTitleEh && !column->Title()->Hint().isEmpty()) {
    // Only this hint depends on the grid's ShowHint; the tool tips below do not ask for it.
    if (!FGrid.ShowHint()) return false;
    Info.HintStr = GetShortHint(column->Title()->Hint());
    Info.CursorRect = r;
    Info.HintPos = TPoint(CursorPos.X, r.Bottom + 1);
    // Info.HintFont already points to this font, which may still hold the font of the last cell
    // shown.
    HintFont()->Assign(Screen->HintFont());
    return !Info.HintStr.isEmpty();
  }
  // A negative key state means Ctrl is held down. A title's own hint has returned before this
  // test, so neither Ctrl nor a mouse capture holds it back.
  if (FGrid.MouseCapture() || GetKeyState(VK_CONTROL) < 0) return false;

  // The column's full right edge, while r may end earlier at the grid's edge; both are reduced
  // together below so that they stay comparable.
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
    else if (FGrid.OptionsEh().Contains(dghFixed3D) && FGrid.TitleParams()->GetActualFillStyle() != cfstThemedEh)
      cut = 2;
    r.Right -= cut;
    dataRight -= cut;
    if (FGrid.TitleParams()->Images() && column->Title()->ImageIndex() >= 0)
      r.Left += FGrid.TitleParams()->Images()->Width();
    // The sort marker takes 14 pixels from the caption: a title from 0 to 100 with a cut of 3
    // leaves text up to 83, and a pointer to the right of that gets no tip.
    if (column->Title()->SortMarker() != smNoneEh) {
      r.Right -= 16 - 2;
      dataRight -= 16 - 2;
    }
    if (CursorPos.X > r.Right) return false;
    // Under a multi-level title only the column's own lowest caption is measured, in its own part
    // of the cell.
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
    // Rows below the last buffered record have nothing to read.
    if (areaRow >= link->RecordCount()) return false;
    // Lives until this branch returns, so the handlers and the default filling all run with the
    // record of row areaRow active.
    TActiveRecordScope readable(*link, areaRow);
    TDBGridEhDataHintParams params;
    params.HintPos = CursorPos;
    params.HintMaxWidth = Info.HintMaxWidth;
    params.HintColor = Info.HintColor;
    params.HideTimeout = Info.HideTimeout;
    params.CursorRect = r;
    params.HintFont = font;
    // Handlers start from the plain hint font and not from what the last hint left in the shared
    // one.
    font->Assign(Screen->HintFont());
    bool processed = false;
    const TPoint inCell(CursorPos.X - r.Left, CursorPos.Y - r.Top);
    if (FGrid.OnDataHintShow) FGrid.OnDataHintShow(&FGrid, CursorPos, cell, inCell, column, &params, processed);
    if (!processed && column->OnDataHintShow)
      column->OnDataHintShow(&FGrid, CursorPos, cell, inCell, column, &params, processed);
    // The default needs the column's ToolTips, the handlers do not: text set by a handler is shown
    // even with ToolTips off.
    if (!processed && column->ToolTips()) FGrid.DefaultFillDataHintShowInfo(CursorPos, cell, column, &params);
    // The font is not copied back, since both structures point to the shared one; a handler has to
    // change that font object, as a replaced pointer is lost.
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
  // The same test as for data cells: the text may fit and still lose its right end at the grid's
  // edge.
  const bool cutByEdge = alignment == taRightJustify && dataRight - 2 > r.Right;
  if (text.isEmpty() || !(wider || cutByEdge)) return false;
  const int top = FGrid.Flat() ? 2 : 1;
  // The same placing as for data cells but without the final step of one pixel, so left-justified
  // text starts at r.Left - 1.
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
  const TPoint p = FHost.HitTest();
  const TGridCoord cell = FGrid.MouseCoord(p.X, p.Y);
  if (cell.X >= FGrid.IndicatorOffset() && cell.Y >= 0) {
    Message.Result = 1;
    return;
  }
  // Reached for the indicator and places outside the cells, for which ShowPause answers -1.
  FHost.InheritedCMHintShow(Message);
}

// ---- the hint cycle --------------------------------------------------------------------------

void TDBGridToolTipsEh::Cancel() {
  // The timer goes first, so that no pending hint opens after the cancel. The window object is
  // kept for the next hint, and resetting the cell lets a return to the same cell start a new
  // pause.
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
  // With no tip visible and the cell unchanged, its pause is still running or its hint was already
  // tried; starting over would push the hint back with every movement.
  if (!shown && cell.X == FHintCell.X && cell.Y == FHintCell.Y) return;
  FGrid.CancelToolTip();
  if (!FGrid.HandleAllocated() || FGrid.ComponentState().Contains(csDesigning)) return;
  InitApplicationObjects();
  if (!Application->ShowHint()) return;
  const int pause = FGrid.HintShowPause(p);
  if (pause < 0) return;
  // Noted only after the cancel above, because Cancel resets it; ShowCellHint compares the
  // pointer's cell with it.
  FHintCell = cell;
  // Made once and reused. The timer belongs to this object and goes with it, so the captured
  // pointer stays valid for every timeout.
  if (!FHintTimer) {
    FHintTimer = std::make_unique<QTimer>();
    FHintTimer->setSingleShot(true);
    QObject::connect(FHintTimer.get(), &QTimer::timeout, [this] {
      // Exceptions must not pass through Qt's event loop, so they go to the application's handler.
      // With a pause of 0 the direct call below leaves them to the caller.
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
  // The pointer may have moved on during the pause, so its position is read anew and a different
  // cell drops the hint.
  const TPoint p = FHost.HitTest();
  const TGridCoord cell = FGrid.MouseCoord(p.X, p.Y);
  if (cell.X != FHintCell.X || cell.Y != FHintCell.Y) return;
  TDBGridEhDataHintParams info;
  if (!FGrid.GetCellHintInfo(p, info)) return;
  // Created on first use with the grid as its owner; this class does not delete it, and Forget
  // clears the pointer when the window goes away.
  if (!FToolTipsWindow) FToolTipsWindow = new TGridToolTipsWindowEh(&FGrid);
  FToolTipsWindow->SetColor(info.HintColor);
  // The size is worked out first, then the rectangle is moved to the hint's place in screen
  // coordinates.
  TRect r = FToolTipsWindow->CalcHintRect(info.HintMaxWidth > 0 ? info.HintMaxWidth : Screen->Width(), info.HintStr,
                                          info.HintFont);
  const TPoint screen = FGrid.ClientToScreen(info.HintPos);
  r.Offset(screen.X, screen.Y);
  // Stays in client coordinates, as MouseMove tests the pointer against it to keep the tip open.
  FHintCursorRect = info.CursorRect;
  FToolTipsWindow->ActivateHintData(r, info.HintStr, info.HintFont);
}

void TDBGridToolTipsEh::MouseLeave(TMessage& Message) {
  FHost.InheritedCMMouseLeave(Message);
  // A leave while the pointer is still over the grid (a window that came
  // over it) keeps the tip.
  if (FGrid.HandleAllocated() && FGrid.Handle()->rect().contains(FGrid.Handle()->mapFromGlobal(QCursor::pos()))) return;
  FGrid.CancelToolTip();
}

void TDBGridToolTipsEh::Forget(TComponent* AComponent) {
  // Only the addresses are compared, so a component that is being destroyed can be passed. The
  // next hint then makes a new window.
  if (static_cast<TComponent*>(FToolTipsWindow) == AComponent) FToolTipsWindow = nullptr;
}
