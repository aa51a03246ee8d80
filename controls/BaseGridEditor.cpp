// Base grid: the in-place editor's side in the grid (showing, hiding, the text
// going back to the cell, the keys the grid takes from the editor, the focus).
#include "controls/BaseGrid.h"

#include "controls/InplaceEdit.h"
#include "platform/ui/Forms.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

TInplaceEdit* TCustomGridEh::CreateEditor() { return new TInplaceEdit(this); }

bool TCustomGridEh::CanEditShow() {
  return FOptions.Contains(goEditingEh) && !FOptions.Contains(goRowSelectEh) && FEditorMode &&
         !ComponentState().Contains(csDesigning) && HandleAllocated() &&
         (FOptions.Contains(goAlwaysShowEditorEh) || IsActiveControl());
}

TRect TCustomGridEh::CellEditRect(int ACol, int ARow) {
  TRect r = CellRect(ACol, ARow);
  if (r.IsEmpty()) return r;
  if (CheckCellLine(ACol, ARow, cbtRightEh)) {
    // Less the right line, when the cell shows at its full width.
    if (r.Width() >= ColWidths(ACol)) {
      if (UseRightToLeftAlignment())
        ++r.Left;
      else
        --r.Right;
    }
  }
  if (CheckCellLine(ACol, ARow, cbtBottomEh)) --r.Bottom;
  return r;
}

void TCustomGridEh::SetEditorMode(bool Value) {
  if (Value) {
    ShowEditor();
    if (FInplaceEdit) FInplaceEdit->Deselect();
  } else {
    HideEditor();
  }
}

void TCustomGridEh::ShowEditor() {
  FEditorMode = true;
  UpdateEdit();
}

void TCustomGridEh::HideEditor() {
  FEditorMode = false;
  HideEdit();
}

void TCustomGridEh::InvalidateEditor() {
  FInplaceCol = -1;
  FInplaceRow = -1;
  UpdateEdit();
}

void TCustomGridEh::UpdateEdit() {
  if (CanEditShow()) {
    auto load = [this] {
      FInplaceCol = FCurCell.X;
      FInplaceRow = FCurCell.Y;
      FInplaceEdit->UpdateContents();
      FInplaceLoadedText = FInplaceEdit->Text();
      FCanEditModify = FInplaceEdit->EditLimit() != -1;
      FInplaceEdit->SelectAll();
    };
    bool created = false;
    if (!FInplaceEdit) {
      FInplaceEdit = CreateEditor();
      FInplaceEdit->SetGrid(this);
      FInplaceEdit->SetParent(this);
      created = true;
    }
    if (created) {
      load();
    } else if (FCurCell.X != FInplaceCol || FCurCell.Y != FInplaceRow) {
      HideEdit();
      load();
    }
    if (CanEditShow()) {
      FInplaceEdit->Move(CellEditRect(FCurCell.X, FCurCell.Y));
      return;
    }
  }
  HideEdit();
}

void TCustomGridEh::HideEdit() {
  if (!FInplaceEdit) return;
  UpdateText();
  FInplaceCol = -1;
  FInplaceRow = -1;
  FInplaceEdit->Hide();
}

void TCustomGridEh::UpdateText() {
  if (FInplaceEdit && FInplaceCol >= 0 && FInplaceRow >= 0) SetEditText(FInplaceCol, FInplaceRow, FInplaceEdit->Text());
}

void TCustomGridEh::ShowEditorChar(QChar Ch) {
  ShowEditor();
  if (!FInplaceEdit || !FInplaceEdit->Visible()) return;
  // The character is typed into the editor now, as a key of its own
  // (Backspace as the key). Handing it over later would put it behind the
  // keys the user typed meanwhile, which already wait in the window
  // system's queue and reach the editor as soon as it has the focus.
  QWidget* target = FInplaceEdit->NativeNeeded();
  const bool back = Ch.unicode() == 8;
  QKeyEvent press(QEvent::KeyPress, back ? int(Qt::Key_Backspace) : 0, Qt::NoModifier, QString(Ch));
  QCoreApplication::sendEvent(target, &press);
  if (!FInplaceEdit || !FInplaceEdit->HandleAllocated()) return;
  QKeyEvent release(QEvent::KeyRelease, back ? int(Qt::Key_Backspace) : 0, Qt::NoModifier, QString(Ch));
  QCoreApplication::sendEvent(FInplaceEdit->NativeNeeded(), &release);
}

bool TCustomGridEh::WantInplaceEditorKey(Word Key, TShiftState Shift) {
  const bool forward = FOptions.Contains(goAlwaysShowEditorEh);
  const bool ctrl = Shift.Contains(ssCtrl);
  switch (Key) {
    case VK_TAB: return !Shift.Contains(ssAlt);
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN: return true;
    case VK_END:
    case VK_RIGHT: return forward && (ctrl || (FInplaceEdit && FInplaceEdit->CaretAtRightSide()));
    case VK_HOME:
    case VK_LEFT: return forward && (ctrl || (FInplaceEdit && FInplaceEdit->CaretAtLeftSide()));
    case VK_INSERT: return (Shift * TShiftState{ssShift, ssCtrl, ssAlt}).Empty();
    case VK_DELETE: return ctrl;
    default: return false;
  }
}

// ---- focus --------------------------------------------------------------------

void TCustomGridEh::WMSetFocus(TMessage& Message) {
  TCustomControlEh::WMSetFocus(Message);
  const bool fromEditor = FFocusFromEditor;
  FFocusFromEditor = false;
  if (fromEditor) return;
  InvalidateGrid();
  UpdateEdit();
}

void TCustomGridEh::WMKillFocus(TMessage& Message) {
  TCustomControlEh::WMKillFocus(Message);
  InvalidateGrid();
  if (!FInplaceEdit) return;
  auto* to = reinterpret_cast<QWidget*>(Message.WParam);
  QWidget* editor = FInplaceEdit->HandleAllocated() ? FInplaceEdit->Handle() : nullptr;
  const bool toEditor = to && editor && (to == editor || editor->isAncestorOf(to));
  if (!toEditor) HideEdit();
}

void TCustomGridEh::DoExit() {
  TCustomControlEh::DoExit();
  if (!FOptions.Contains(goAlwaysShowEditorEh)) HideEditor();
}
