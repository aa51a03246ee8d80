// The data grid's incremental search: typed text is looked for from the
// beginning of the current column's cells, the grid moves to the first
// record that matches and the matched part of the current cell is drawn on
// DBGridEhInplaceSearchColor; timer 2 ends the search after a pause
// (DBGridEh.h). The keys that drive it are the grid's keyboard handling.
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEh.h"
#include "platform/data/DataSet.h"
#include "platform/data/NumericFields.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/MessageQueue.h"

namespace {

constexpr uintptr_t InplaceSearchTimerId = 2;

}  // namespace

TColumnEh* TCustomDBGridEh::InplaceSearchColumn() {
  if (FOptions.Contains(dgRowSelect)) return VisibleColumnCount() > 0 ? VisibleColumn(0) : nullptr;
  const int index = SelectedIndex();
  return index >= 0 && index < Columns()->Count() ? Column(index) : nullptr;
}

void TCustomDBGridEh::StartInplaceSearch(const String& ss, int TimeOut, TLocateTextDirectionEh Direction) {
  if (!DataLink()->Active()) return;
  String text = FInplaceSearchText + ss;
  const String oldText = FInplaceSearchText;
  bool found = false;
  if (!text.isEmpty()) {
    TPaintLock paint(this);
    TColumnEh* column = InplaceSearchColumn();
    TLocateTextOptionsEh caseOption;
    if (column && column->CaseInsensitiveTextSearch()) caseOption = TLocateTextOptionsEh{ltoCaseInsensitiveEh};
    TLocateTextOptionsEh options = TLocateTextOptionsEh{ltoMatchFormatEh, ltoStopOnEscape} + caseOption;
    TField* field = column ? column->Field() : nullptr;
    if (field && dynamic_cast<TNumericField*>(field) && Center()->PreferEditFormatForNumberFields())
      options = TLocateTextOptionsEh{ltoStopOnEscape} + caseOption;
    found = LocateText(String(), text, options, Direction, ltmFromBegingEh, lttInAllNodesEh, 0);
    if (found && column) {
      // The kept text takes the cell's own letters.
      const String cell = options.Contains(ltoMatchFormatEh) ? column->DisplayText() : column->EditText();
      text = cell.left(int(text.size()));
    }
  }
  HideEditor();
  FInplaceSearching = true;
  FInplaceSearchText = found ? text : oldText;
  Invalidate();
  FInplaceSearchTimeOut = TimeOut;
  StartInplaceSearchTimer();
}

void TCustomDBGridEh::StopInplaceSearch() {
  if (!FInplaceSearching) return;
  StopInplaceSearchTimer();
  FInplaceSearching = false;
  FInplaceSearchText.clear();
  Invalidate();
  if (FOptions.Contains(dgAlwaysShowEditor) && CanEditorMode()) ShowEditor();
}

void TCustomDBGridEh::StartInplaceSearchTimer() {
  StopInplaceSearchTimer();
  if (FInplaceSearchTimeOut < 0) return;
  if (HandleAllocated()) SetTimer(Handle(), InplaceSearchTimerId, UINT(FInplaceSearchTimeOut));
  FInplaceSearchTimerActive = true;
}

void TCustomDBGridEh::StopInplaceSearchTimer() {
  if (!FInplaceSearchTimerActive) return;
  if (HandleAllocated()) KillTimer(Handle(), InplaceSearchTimerId);
  FInplaceSearchTimerActive = false;
}
