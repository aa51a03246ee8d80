// The data grid module's settings, its start-up and the nested wait state.
#include "grid/DBGridEhGlobals.h"

#include "grid/DBGridColumnInterceptors.h"
#include "grid/InplaceFilterEdit.h"
#include "grid/RowDetailPanel.h"

#include "grid/DBGridEh.h"
#include "grid/DBGridEhCenter.h"
#include "grid/DBGridEhDrawState.h"
#include "grid/DBGridEhStyle.h"
#include "platform/ui/Forms.h"

#include <memory>

// Holds the grid module's changeable settings, builds its shared objects once and keeps the nested
// hourglass state. The font and cell-parameter accessors run the start-up themselves, so callers
// need no earlier call. The wait state is a counter: the outermost StartWait saves the cursor and
// the matching StopWait puts it back.
TShortCut DBGridEhInplaceSearchKey = scCtrl + 'F';
TShortCut DBGridEhInplaceSearchNextKey = scCtrl + VK_RETURN;
// Modifiers are added to the key code: 0x4000 + 0x2000 + 0x0D gives 0x600D.
TShortCut DBGridEhInplaceSearchPriorKey = scCtrl + scShift + VK_RETURN;
TShortCut DBGridEhSetValueFromPrevRecordKey = scCtrl + VK_OEM_7;
TShortCut DBGridEhFindDialogKey = scCtrl + 'F';
TShortCut DBGridEhShowInTitleFilterBox = scCtrl + 'T';
int DBGridEhInplaceSearchTimeOut = 1500;
TColor DBGridEhInplaceSearchColor = clYellow;
TColor DBGridEhInplaceSearchTextColor = clBlack;
int DBGridEhSearchPanelInitFindTimeOut = 500;
int ColSelectionAreaHeight = 7;
String DBGridEhEmptyDataInfoText;
TCursor WaitCursor = crHourGlass;

// Calling an empty std::function throws std::bad_function_call, so test one of these before
// running it.
TDBGridEhEditActionProc DBGridEhDoCopyActionProc;
TDBGridEhEditActionProc DBGridEhDoCutActionProc;
TDBGridEhEditActionProc DBGridEhDoPasteActionProc;
TDBGridEhEditActionProc DBGridEhDoDeleteActionProc;

namespace {

int StartUpCount = 0;
int WaitCount = 0;
// Meaningful only while WaitCount is above zero.
TCursor SaveCursor = crDefault;

// A static inside a function is built at its first use, so the holder is ready even when called
// during another file's static initialisation.
std::unique_ptr<TFont>& SortMarkerFontHolder() {
  static std::unique_ptr<TFont> holder;
  return holder;
}

std::unique_ptr<TAxisColCellParamsEh>& VarColCellParamsHolder() {
  static std::unique_ptr<TAxisColCellParamsEh> holder;
  return holder;
}

}  // namespace

void DBGridEhModuleStartUp() {
  // The count rises before the work starts, so a nested call during start-up returns at once; an
  // accessor called then gives null until its holder is filled.
  if (StartUpCount++ != 0) return;
  DBGridEhDefaultStyle();
  DBGridEhCenter();
  CreateFilterPopupListboxItems();
  RegisterDBGridColumnInterceptors();
  // Forms that hold a row detail panel's control are read by its class name.
  RegisterClass(TRowDetailPanelControlEh::StaticClass());
  auto font = std::make_unique<TFont>();
  // 1 - 9 gives -8; a negative height measures the characters, not the whole line cell.
  font->SetHeight(1 - SortMarkerBitmapHeight);
  font->SetName(QStringLiteral("Arial"));
  SortMarkerFontHolder() = std::move(font);
  VarColCellParamsHolder() = std::make_unique<TColCellParamsEh>();
}

TFont* SortMarkerFont() {
  DBGridEhModuleStartUp();
  return SortMarkerFontHolder().get();
}

// The holder keeps ownership, and every caller gets the same object, so values left by one use are
// visible to the next.
TAxisColCellParamsEh* VarColCellParamsEh() {
  DBGridEhModuleStartUp();
  return VarColCellParamsHolder().get();
}

// ---- the nested wait state ------------------------------------------------------------------

void StartWait() {
  // For two nested waits the count goes 0, 1, 2, 1, 0: the cursor is saved only at the first step
  // and restored only at the last. Saving at the inner call would store the hourglass itself.
  if (WaitCount == 0 && Screen) {
    SaveCursor = Screen->Cursor();
    Screen->SetCursor(WaitCursor);
  }
  ++WaitCount;
}

void StopWait() {
  // Keeps the count from going below zero, where the next StartWait would no longer see 0 and
  // would not show the hourglass.
  if (WaitCount <= 0) return;
  if (--WaitCount == 0 && Screen) Screen->SetCursor(SaveCursor);
}

int WaitCountEh() { return WaitCount; }
