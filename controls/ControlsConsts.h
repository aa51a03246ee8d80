#pragma once
// The control library's messages, raised with RaiseMsg (platform/rtl/RtlConsts.h):
//
//   RaiseMsg<EInvalidGridOperationEh>(SGridIndexOutOfRange);
//   RaiseMsg<Exception>(SCountTooSmall, "FixedColCount", 0);
//
// A list index out of its range raises ListIndexError(Index) of the runtime
// library.

#include "platform/rtl/RtlConsts.h"

// A cell that is no cell of the grid was asked to become the current one.
constexpr char SGridIndexOutOfRange[] = "Grid index out of range";
// The anchor of the selection was asked to lie outside the full grid.
constexpr char SAnchorIndexOutOfRange[] = "TCustomGridEh.SetAnchorCell: Grid index out of range";
// A count set below its least value: %1 the count's name, %2 the least value.
constexpr char SCountTooSmall[] = "%1 can't be less then %2";
constexpr char SRolStartVisPosBeyondLen[] = "RolStartVisPos can't be > RolLen";
constexpr char SMoveCelInDifferentAreas[] = "MoveCel in different areas[FromIndex:%1, ToIndex:%2";
// The extents-array helpers; %1 is the helper's name.
constexpr char SArrayAmountNegative[] = "%1: (Amount < 0)";
constexpr char SArrayInsertBeyondEnd[] = "%1: StartIndex > Length(Extents)";
constexpr char SArrayDeleteBeyondEnd[] = "%1: StartIndex + Amount > Length(Extents)";
constexpr char SMemoryStreamOutOfMemory[] = "Out of memory while expanding memory stream";
// A drop-down form class named by a button is not registered: %1 its name.
constexpr char SClassNotRegistered[] = "Class '%1' is not registered";
// Count set on a list box whose items are its own.
constexpr char SListboxCountNotVirtual[] = "Can't assign Count when list is not virtual";
// The rich-text editor window: the status bar's caret position (line and
// column, Format), its modified mark and the question before a file is
// overwritten (Format, the file's name).
constexpr char SRichEditCaretPos[] = "Line: %3d   Col: %3d";
constexpr char SRichEditModified[] = "Modified";
constexpr char SRichEditOverwrite[] = "OK to overwrite %s";
