// Base grid: the in-place editor's side in the grid (showing, hiding, the text
// going back to the cell, the keys the grid takes from the editor, the focus).
#include "controls/BaseGrid.h"

#include "controls/InplaceEdit.h"
#include "platform/ui/Forms.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

// Decides when the in-place editor shows and carries its text back to the cell. UpdateEdit is the
// centre: when CanEditShow agrees, the editor place makes or reloads the editor for the current
// cell and the grid moves it there; otherwise it is hidden. HideEdit writes the text back before
// it gives up the place, since the place knows which cell the text belongs to. FEditorMode holds
// the wish to edit; options, handle and focus decide whether an editor really stands.
TInplaceEdit* TCustomGridEh::CreateEditor() { return new TInplaceEdit(this); }

TInplaceEdit* TCustomGridEh::NewEditor() {
  TInplaceEdit* editor = CreateEditor();
  editor->SetGrid(this, this);
  editor->SetParent(this);
  return editor;
}

// ---- the editor's place ---------------------------------------------------------

bool TGridEditorPlaceEh::Make() {
  if (FEditor) return false;
  FEditor = FHost.NewEditor();
  return true;
}

// The text is not written back here. With the pointer null, UpdateText and HideEdit do nothing
// until Make runs again.
void TGridEditorPlaceEh::Free() {
  delete FEditor;
  FEditor = nullptr;
}

void TGridEditorPlaceEh::Load(int ACol, int ARow) {
  // The cell is set first, so Col and Row already name the new cell while the contents are
  // fetched.
  FCol = ACol;
  FRow = ARow;
  FEditor->UpdateContents();
  FLoadedText = FEditor->Text();
  FCanModify = FEditor->EditLimit() != -1;
  FEditor->SelectAll();
}

bool TGridEditorPlaceEh::TakeFocusFromEditor() {
  const bool fromEditor = FFocusFromEditor;
  FFocusFromEditor = false;
  return fromEditor;
}

// ---- the grid's side --------------------------------------------------------------

bool TCustomGridEh::CanEditShow() {
  return FOptions.Contains(goEditingEh) && !FOptions.Contains(goRowSelectEh) && FEditorMode &&
         !ComponentState().Contains(csDesigning) && HandleAllocated() &&
         (FOptions.Contains(goAlwaysShowEditorEh) || IsActiveControl());
}

TRect TCustomGridEh::CellEditRect(int ACol, int ARow) {
  TRect r = CellRect(ACol, ARow);
  if (r.IsEmpty()) return r;
  // The line stays free for the grid to paint. A cell 64 wide of which 40 show keeps all 40, as
  // its line is out of view.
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
    // Load selects the whole text; this entry leaves it unselected.
    if (TInplaceEdit* editor = FEditorPlace->Editor()) editor->Deselect();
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
  // Unplacing first makes UpdateText skip the write, so the editor's text is dropped and loaded
  // anew from the cell.
  FEditorPlace->Unplace();
  UpdateEdit();
}

void TCustomGridEh::UpdateEdit() {
  if (CanEditShow()) {
    if (FEditorPlace->Make()) {
      FEditorPlace->Load(FCurCell.X, FCurCell.Y);
    } else if (!FEditorPlace->StandsOn(FCurCell.X, FCurCell.Y)) {
      // The old cell gets its text before Load overwrites both the text and the cell.
      HideEdit();
      FEditorPlace->Load(FCurCell.X, FCurCell.Y);
    }
    // Writing back and loading run other grid code, which may have ended the editing, so the
    // question is put again.
    if (CanEditShow()) {
      FEditorPlace->Editor()->Move(CellEditRect(FCurCell.X, FCurCell.Y));
      return;
    }
  }
  HideEdit();
}

void TCustomGridEh::HideEdit() {
  TInplaceEdit* editor = FEditorPlace->Editor();
  if (!editor) return;
  // Must come before Unplace, which clears the cell UpdateText writes to.
  UpdateText();
  FEditorPlace->Unplace();
  editor->Hide();
}

void TCustomGridEh::UpdateText() {
  if (FEditorPlace->Editor() && FEditorPlace->Placed())
    SetEditText(FEditorPlace->Col(), FEditorPlace->Row(), FEditorPlace->Editor()->Text());
}

void TCustomGridEh::ShowEditorChar(QChar Ch) {
  ShowEditor();
  TInplaceEdit* editor = FEditorPlace->Editor();
  if (!editor || !editor->Visible()) return;
  // The character is typed into the editor now, as a key of its own
  // (Backspace as the key). Handing it over later would put it behind the
  // keys the user typed meanwhile, which already wait in the window
  // system's queue and reach the editor as soon as it has the focus.
  QWidget* target = editor->NativeNeeded();
  const bool back = Ch.unicode() == 8;
  QKeyEvent press(QEvent::KeyPress, back ? int(Qt::Key_Backspace) : 0, Qt::NoModifier, QString(Ch));
  QCoreApplication::sendEvent(target, &press);
  // Handling the press may have freed the editor or its window, so it is fetched and checked anew.
  editor = FEditorPlace->Editor();
  if (!editor || !editor->HandleAllocated()) return;
  QKeyEvent release(QEvent::KeyRelease, back ? int(Qt::Key_Backspace) : 0, Qt::NoModifier, QString(Ch));
  QCoreApplication::sendEvent(editor->NativeNeeded(), &release);
}

bool TCustomGridEh::WantInplaceEditorKey(Word Key, TShiftState Shift) {
  const bool forward = FOptions.Contains(goAlwaysShowEditorEh);
  TInplaceEdit* editor = FEditorPlace->Editor();
  const bool ctrl = Shift.Contains(ssCtrl);
  switch (Key) {
    case VK_TAB: return !Shift.Contains(ssAlt);
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN: return true;
    case VK_END:
    // Without an always-shown editor these keys stay with the text; with one, the grid takes them
    // at the text's edge or with Ctrl.
    case VK_RIGHT: return forward && (ctrl || (editor && editor->CaretAtRightSide()));
    case VK_HOME:
    case VK_LEFT: return forward && (ctrl || (editor && editor->CaretAtLeftSide()));
    case VK_INSERT: return (Shift * TShiftState{ssShift, ssCtrl, ssAlt}).Empty();
    case VK_DELETE: return ctrl;
    default: return false;
  }
}

// ---- focus --------------------------------------------------------------------

void TCustomGridEh::WMSetFocus(TMessage& Message) {
  TCustomControlEh::WMSetFocus(Message);
  // Focus returning from the grid's own editor changes neither the look nor the editor.
  if (FEditorPlace->TakeFocusFromEditor()) return;
  InvalidateFocusLook();
  UpdateEdit();
}

void TCustomGridEh::WMKillFocus(TMessage& Message) {
  TCustomControlEh::WMKillFocus(Message);
  InvalidateFocusLook();
  TInplaceEdit* inplace = FEditorPlace->Editor();
  if (!inplace) return;
  auto* to = reinterpret_cast<QWidget*>(Message.WParam);
  QWidget* editor = inplace->HandleAllocated() ? inplace->Handle() : nullptr;
  const bool toEditor = to && editor && (to == editor || editor->isAncestorOf(to));
  if (!toEditor) HideEdit();
}

void TCustomGridEh::DoExit() {
  TCustomControlEh::DoExit();
  if (!FOptions.Contains(goAlwaysShowEditorEh)) HideEditor();
}
