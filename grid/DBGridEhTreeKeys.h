#pragma once
// The numeric-pad keys of a data grid over a table shown as a tree: + expands
// the current record's node, - collapses it, * toggles it.
#include "platform/rtl/Types.h"

class TCustomDBGridEh;

// True when Key was such a key and taken.
bool MemTableTreeKeyDown(TCustomDBGridEh* Grid, Word Key, TShiftState Shift);
