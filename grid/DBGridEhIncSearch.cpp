// The data grid's incremental search: typed text is looked for from the
// beginning of the current column's cells, the grid moves to the first
// record that matches and the matched part of the current cell is drawn on
// DBGridEhInplaceSearchColor; timer 2 ends the search after a pause
// (DBGridEh.h). The keys that drive it are the grid's keyboard handling; the
// search itself is its part's (grid/DBGridEhIncSearch.h).
#include "grid/DBGridEhIncSearch.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEhCenter.h"
#include "grid/DBGridEhPrivate.h"
#include "platform/data/DataSet.h"
#include "platform/data/NumericFields.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/MessageQueue.h"

namespace {

constexpr uintptr_t InplaceSearchTimerId = 2;

// The text the search compares: the display text with ltoMatchFormatEh,
// else the edit text; upper-cased for a search that ignores case.
String SearchCellText(TColumnEh* Column, TLocateTextOptionsEh Options) {
  const String s = Options.Contains(ltoMatchFormatEh) ? Column->DisplayText() : Column->EditText();
  return Options.Contains(ltoCaseInsensitiveEh) ? s.toUpper() : s;
}

}  // namespace

TColumnEh* TCustomDBGridEh::InplaceSearchColumn() {
  if (FPrivate->FOptions.Contains(dgRowSelect)) return VisibleColumnCount() > 0 ? VisibleColumn(0) : nullptr;
  const int index = SelectedIndex();
  return index >= 0 && index < Columns()->Count() ? Column(index) : nullptr;
}

bool TCustomDBGridEh::InplaceSearchStepping() { return FPrivate->FIncSearch->Stepping(); }

void TCustomDBGridEh::StartInplaceSearch(const String& ss, int TimeOut, TLocateTextDirectionEh Direction) {
  FPrivate->FIncSearch->Start(ss, TimeOut, Direction);
}

void TCustomDBGridEh::StopInplaceSearch() { FPrivate->FIncSearch->Stop(); }

void TCustomDBGridEh::StartInplaceSearchTimer() { FPrivate->FIncSearch->StartTimer(); }

void TCustomDBGridEh::StopInplaceSearchTimer() { FPrivate->FIncSearch->StopTimer(); }

bool TCustomDBGridEh::InplaceSearching() const { return FPrivate->FIncSearch->Searching(); }
const String& TCustomDBGridEh::InplaceSearchText() const { return FPrivate->FIncSearch->Text(); }
bool TCustomDBGridEh::InplaceSearchTimerActive() const { return FPrivate->FIncSearch->TimerActive(); }
int TCustomDBGridEh::InplaceSearchTimeOut() const { return FPrivate->FIncSearch->TimeOut(); }

void TCustomDBGridEh::SetInplaceSearchState(bool Searching, const String& Text) {
  FPrivate->FIncSearch->SetState(Searching, Text);
}

// ---- the part ----

TDBGridIncSearchEh::TDBGridIncSearchEh(TCustomDBGridEh& AGrid) : FGrid(AGrid) {}

TDBGridIncSearchEh::~TDBGridIncSearchEh() = default;

void TDBGridIncSearchEh::Start(const String& ss, int TimeOut, TLocateTextDirectionEh Direction) {
  if (!FGrid.DataLink()->Active()) return;
  const TValueRestorer stepping(FStepping, true);
  String text = FInplaceSearchText + ss;
  const String oldText = FInplaceSearchText;
  bool found = false;
  if (!text.isEmpty()) {
    TPaintLock paint(&FGrid);
    TColumnEh* column = FGrid.InplaceSearchColumn();
    TLocateTextOptionsEh caseOption;
    if (column && column->CaseInsensitiveTextSearch()) caseOption = TLocateTextOptionsEh{ltoCaseInsensitiveEh};
    TLocateTextOptionsEh options = TLocateTextOptionsEh{ltoMatchFormatEh, ltoStopOnEscape} + caseOption;
    TField* field = column ? column->Field() : nullptr;
    if (field && dynamic_cast<TNumericField*>(field) && FGrid.Center()->PreferEditFormatForNumberFields())
      options = TLocateTextOptionsEh{ltoStopOnEscape} + caseOption;
    TDataSet* ds = FGrid.DataLink()->DataSet();
    const bool onFirstMatch = Direction == ltdAllEh && !ss.isEmpty() && !oldText.isEmpty() && column &&
                              FFirstMatchText == oldText && FFirstMatchBookmark == ds->GetBookmark();
    if (onFirstMatch) {
      const String want = options.Contains(ltoCaseInsensitiveEh) ? text.toUpper() : text;
      found = SearchCellText(column, options).startsWith(want) ||
              FGrid.LocateText(String(), text, options, ltdDownEh, ltmFromBegingEh, lttInAllNodesEh, 0);
    } else {
      found = FGrid.LocateText(String(), text, options, Direction, ltmFromBegingEh, lttInAllNodesEh, 0);
    }
    if (found && column) {
      // The kept text takes the cell's own letters.
      const String cell = options.Contains(ltoMatchFormatEh) ? column->DisplayText() : column->EditText();
      text = cell.left(int(text.size()));
    }
    // Scrolling over the records: the found row in the middle of the view.
    if (found && FGrid.RecordViewScrolling()) FGrid.SafeSetTopRow(FGrid.Row() - FGrid.VisibleDataRowCount() / 2);
    // A search from the first record that found one remembers it; any
    // other found step forgets it (an unmatched one leaves all as it was).
    if (found) {
      if (Direction == ltdAllEh && column) {
        FFirstMatchBookmark = ds->GetBookmark();
        FFirstMatchText = text;
      } else {
        FFirstMatchText.clear();
      }
    }
  }
  FGrid.HideEditor();
  FInplaceSearching = true;
  FInplaceSearchText = found ? text : oldText;
  FGrid.Invalidate();
  FInplaceSearchTimeOut = TimeOut;
  FGrid.StartInplaceSearchTimer();
}

void TDBGridIncSearchEh::Stop() {
  if (!FInplaceSearching) return;
  FGrid.StopInplaceSearchTimer();
  FInplaceSearching = false;
  FInplaceSearchText.clear();
  FFirstMatchText.clear();
  FGrid.Invalidate();
  if (FGrid.Options().Contains(dgAlwaysShowEditor) && FGrid.CanEditorMode()) FGrid.ShowEditor();
}

void TDBGridIncSearchEh::StartTimer() {
  FGrid.StopInplaceSearchTimer();
  if (FInplaceSearchTimeOut < 0) return;
  if (FGrid.HandleAllocated()) SetTimer(FGrid.Handle(), InplaceSearchTimerId, UINT(FInplaceSearchTimeOut));
  FInplaceSearchTimerActive = true;
}

void TDBGridIncSearchEh::StopTimer() {
  if (!FInplaceSearchTimerActive) return;
  if (FGrid.HandleAllocated()) KillTimer(FGrid.Handle(), InplaceSearchTimerId);
  FInplaceSearchTimerActive = false;
}

void TDBGridIncSearchEh::DropLastChar() {
  if (FInplaceSearchText.isEmpty()) return;
  const bool pair = FInplaceSearchText.size() >= 2 && FInplaceSearchText.back().isLowSurrogate();
  FInplaceSearchText.chop(pair ? 2 : 1);
}
