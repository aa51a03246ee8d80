#pragma once
// The in-place editor of the base grid: a borderless mask edit that the grid
// makes on demand (CreateEditor) and places exactly over the current cell.
// It takes its text, mask and length limit from the grid (UpdateContents),
// gives every change back to the grid (UpdateText, the grid's SetEditText),
// passes navigation keys, the wheel and double clicks to the grid and refuses
// changes the grid does not allow. While it has the focus the grid stays the
// form's active control. The data grid derives its own editor from it.

#include "controls/InplaceEditHost.h"
#include "platform/ui/std/StdCtrls.h"

class TCustomGridEh;
class QObject;

class TInplaceEdit : public TCustomMaskEdit {
  RTL_CLASS(TInplaceEdit, TCustomMaskEdit)
 public:
  explicit TInplaceEdit(TComponent* AOwner);

  TCustomGridEh* Grid() const { return FGrid; }
  // The grid the editor serves, and the same grid's answers to the editor.
  void SetGrid(TCustomGridEh* Value, IInplaceEditHostEh* AHost) {
    FGrid = Value;
    FHost = AHost;
  }
  // The edit limit the grid gave (0: none; -1: the cell may not change).
  int EditLimit() const { return FEditLimit; }
  // The time of the grid's last mouse press (0: none): a press on the editor
  // soon after it is a double click.
  DWORD ClickTime() const { return FClickTime; }
  void SetClickTime(DWORD Value) { FClickTime = Value; }

  // Read-only set on the editor itself: the grid then asks the editor before
  // anything else, until it forgets it (a move to another column).
  void SetReadOnly(bool Value) {
    TCustomMaskEdit::SetReadOnly(Value);
    FReadOnlyStored = true;
  }
  bool ReadOnlyStored() const { return FReadOnlyStored; }
  void ForgetReadOnlyState() { FReadOnlyStored = false; }

  // Nothing selected, the caret after the text.
  void Deselect();
  // Hidden, the focus back to the grid when the editor had it.
  void Hide();
  void Invalidate() override;
  // Shown at Loc (grid client coordinates) and redrawn; UpdateLoc leaves the
  // redrawing to the move. An empty rectangle hides the editor.
  void Move(const TRect& Loc);
  void UpdateLoc(const TRect& Loc);
  // The editor's rectangle in the grid is Rect.
  bool PosEqual(const TRect& Rect);
  // Focuses the editor when it shows (the grid stays the active control).
  void SetFocus() override;

  // The text, the mask and the limit of the grid's current cell.
  virtual void UpdateContents();
  // The text area after a move (2 pixels in from the left and right).
  virtual void BoundsChanged();

 protected:
  void WndProc(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void DblClick() override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void Change() override;
  bool EditCanModify() override;
  UINT DialogCode() const override;
  void CMWantSpecialKey(TMessage& Message) override;
  void CMShowingChanged(TMessage& Message) override {}
  void NativeCreated() override;
  void WMKillFocus(TMessage& Message) override;
  void InternalMove(const TRect& Loc, bool Redraw);
  // The grid's answers (nullptr without a grid).
  IInplaceEditHostEh* Host() const { return FHost; }

 public:
  // The caret at the text's end (nothing selected, or all of it), or at its
  // start (nothing or all selected; or at the end with all selected).
  bool CaretAtRightSide() const;
  bool CaretAtLeftSide() const;
  // A left press reached the edit's window at Time (its own time, before the
  // window handles it): soon after the grid's last press it is a double
  // click.
  void NotePress(DWORD Time);

 private:
  TCustomGridEh* FGrid = nullptr;
  IInplaceEditHostEh* FHost = nullptr;
  DWORD FClickTime = 0;
  // The press being handled came soon after the grid's: a double click.
  bool FPressIsDouble = false;
  int FEditLimit = 0;
  bool FReadOnlyStored = false;
};
