#pragma once
// What the base grid's in-place editor (TInplaceEdit) asks of its grid: the
// current cell's contents, whether a change or a character is allowed, and
// the keys, double clicks, wheel turns and focus moves the editor hands on.
// The grid implements it privately and gives it to the editor it makes.
#include "platform/rtl/ShortCut.h"
#include "platform/rtl/Types.h"
#include "platform/ui/Geometry.h"

class IInplaceEditHostEh {
 public:
  // The mask, text and edit limit of the cell (0: none; -1: the cell may
  // not be changed).
  virtual String EditorCellMask(int ACol, int ARow) = 0;
  virtual String EditorCellText(int ACol, int ARow) = 0;
  virtual int EditorCellLimit() = 0;
  // The editor's text changed: it goes back to its cell.
  virtual void EditorTextChanged() = 0;
  virtual bool EditorCanModify() = 0;
  // The grid takes the character (else the editor refuses it).
  virtual bool EditorAcceptsChar(QChar Key) = 0;
  // The grid takes the key from the editor (navigation, Tab, Esc ...).
  virtual bool EditorKeyWanted(Word Key, TShiftState Shift) = 0;
  // The keys, a double click and the wheel, handed on to the grid.
  virtual void EditorKeyDown(Word& Key, TShiftState Shift) = 0;
  virtual void EditorKeyPress(QChar& Key) = 0;
  virtual void EditorKeyUp(Word& Key, TShiftState Shift) = 0;
  virtual void EditorDblClick() = 0;
  virtual bool EditorMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) = 0;
  // The editor's window gives the focus to the grid.
  virtual void EditorGivesFocus() = 0;

 protected:
  ~IInplaceEditHostEh() = default;
};
