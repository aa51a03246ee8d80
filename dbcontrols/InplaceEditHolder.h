#pragma once
// The two sides of an edit control a grid hosts as its in-place editor (the
// filter row's editor, an edit box set up with a holder):
//
//   IInplaceEditHolderEh  what the grid offers the edit: it sees the edit's
//                         keys and messages first and says whether the
//                         edit may change
//   IInplaceEditEh        what the grid sets on the edit: the holder, the
//                         border, font and colour, and its key-press and
//                         exit handlers (the edit box implements it)
//
//   IInplaceEditEh& edit = *FilterEdit;
//   edit.SetInplaceEditHolder(Grid);
//   edit.SetBorderStyle(bsNone);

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

// What a grid sets on the edit control it hosts.
class IInplaceEditEh {
 public:
  virtual ~IInplaceEditEh() = default;
  virtual TFont* GetFont() = 0;
  // The grid that hosts the edit (it must offer IInplaceEditHolderEh);
  // nullptr: none.
  virtual void SetInplaceEditHolder(TWinControl* AInplaceEditHolder) = 0;
  virtual void SetBorderStyle(TBorderStyle Value) = 0;
  // The edit takes a copy of Value.
  virtual void SetFont(TFont* Value) = 0;
  virtual void SetColor(TColor Value) = 0;
  virtual void SetOnKeyPress(TKeyPressEvent Value) = 0;
  virtual void SetOnExit(TNotifyEvent Value) = 0;
};
