#pragma once
// The data grid module's program-wide settings and shared objects. Every
// grid reads the current value when it needs it, so an application may
// change a shortcut, a time-out or a colour at any time:
//
//   DBGridEhFindDialogKey = ShortCut('F', TShiftState{ssCtrl, ssShift});
//
// The settings hold their start-up values from the program's start (the
// search key and the find key are both Ctrl+F: with dghIncSearch and
// dghDialogFind a second Ctrl+F during a search opens the find dialog).
// The shared objects (the default look object DBGridEhDefaultStyle, the
// default behaviour object DBGridEhCenter, the sort-index font and the
// scratch cell parameters) are made together, in that order, by the
// module's start-up, which the first grid or the first question for one of
// them runs; they live until the program ends.

#include "platform/rtl/ShortCut.h"
#include "platform/ui/Control.h"
#include "platform/ui/Graphics.h"

#include <functional>

class TAxisColCellParamsEh;
class TCustomDBGridEh;

// Keys (the class library's shortcut encoding: key + 0x2000 Shift + 0x4000
// Ctrl + 0x8000 Alt).
extern TShortCut DBGridEhInplaceSearchKey;           // Ctrl+F: starts the incremental search
extern TShortCut DBGridEhInplaceSearchNextKey;       // Ctrl+Enter: the next match downwards
extern TShortCut DBGridEhInplaceSearchPriorKey;      // Ctrl+Shift+Enter: the next match upwards
extern TShortCut DBGridEhSetValueFromPrevRecordKey;  // Ctrl+': the value of the record above
extern TShortCut DBGridEhFindDialogKey;              // Ctrl+F: the find dialog
extern TShortCut DBGridEhShowInTitleFilterBox;       // Ctrl+T: the title's filter list
// Milliseconds after the last typed character at which a search ends.
extern int DBGridEhInplaceSearchTimeOut;
// The typed prefix of a search: its background and its text.
extern TColor DBGridEhInplaceSearchColor;
extern TColor DBGridEhInplaceSearchTextColor;
// The search panel restarts its search with this limit on every change.
extern int DBGridEhSearchPanelInitFindTimeOut;
// The strip at the bottom of a title cell in which the mouse selects the
// column.
extern int ColSelectionAreaHeight;
// The text shown over an empty grid whose EmptyDataInfo has none.
extern String DBGridEhEmptyDataInfoText;
// The cursor of the nested wait state (StartWait, StopWait).
extern TCursor WaitCursor;

// The height of the sort-marker pictures; the sort-index font is one pixel
// lower.
constexpr int SortMarkerBitmapHeight = 9;

// The hourglass (WaitCursor) while a long dataset walk runs; StopWait
// restores the cursor at the outermost call, extra calls do nothing.
void StartWait();
void StopWait();
int WaitCountEh();

// Runs the module's start-up once: the default look object, the default
// behaviour object, the sort-index font, the scratch cell parameters.
void DBGridEhModuleStartUp();
// The font of the sort indexes drawn beside the markers ("Arial", 8 pixels).
TFont* SortMarkerFont();
// Cell parameters shared as scratch space by row-height and value checks.
TAxisColCellParamsEh* VarColCellParamsEh();

// The clipboard and delete operations of a grid's edit actions, for the
// selection (ForWholeGrid false) or the whole grid; installed by the grid
// tools when the program starts, empty until then.
using TDBGridEhEditActionProc = std::function<void(TCustomDBGridEh* Grid, bool ForWholeGrid)>;
extern TDBGridEhEditActionProc DBGridEhDoCopyActionProc;
extern TDBGridEhEditActionProc DBGridEhDoCutActionProc;
extern TDBGridEhEditActionProc DBGridEhDoPasteActionProc;
extern TDBGridEhEditActionProc DBGridEhDoDeleteActionProc;
