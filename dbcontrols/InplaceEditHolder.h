#pragma once
// IInplaceEditHolderEh: what a grid offers an edit control it hosts as an
// in-place editor (the filter row's editor, an edit box set up with a
// holder): the grid sees the edit's keys and messages first and says
// whether the edit may change.

#include "platform/ui/Controls.h"

// What a grid that hosts an edit box as its in-place editor offers it.
class IInplaceEditHolderEh {
 public:
  virtual ~IInplaceEditHolderEh() = default;
  virtual bool InplaceEditCanModify(TControl* Control) = 0;
  // Sees every message of the edit first; a non-zero Result ends it.
  virtual void InplaceEditWndProc(TControl* Control, TMessage& Message) = 0;
  // Where (screen) and when the grid saw its last mouse press.
  virtual void GetMouseDownInfo(TPoint& Pos, LongWord& Time) = 0;
  virtual void InplaceEditKeyDown(TControl* Control, Word& Key, TShiftState Shift) = 0;
  virtual void InplaceEditKeyPress(TControl* Control, QChar& Key) = 0;
  virtual void InplaceEditKeyUp(TControl* Control, Word& Key, TShiftState Shift) = 0;
};
