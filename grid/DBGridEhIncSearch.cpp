// The data grid's incremental search: typed text is looked for from the
// beginning of the current column's cells, the grid moves to the first
// record that matches and the matched part of the current cell is drawn on
// DBGridEhInplaceSearchColor; timer 2 ends the search after a pause
// (DBGridEh.h). The keys that drive it are the grid's keyboard handling.
#include "grid/DBGridEhIncSearch.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEh.h"
#include "platform/data/DataSet.h"
#include "platform/data/NumericFields.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/MessageQueue.h"

namespace {

constexpr uintptr_t InplaceSearchTimerId = 2;

// The record a search from the first record last stopped on, with the text
// it matched: the first record whose cell begins with that text. A longer
// text typed on it can only match this record or a later one, so the next
// step looks at this cell and then walks on from it instead of walking
// again from the first record. Stepping is set while a step runs. Owned by
// the grid (found among its components), so it goes with it.
class TInplaceSearchFirstMatch : public TComponent {
 public:
  explicit TInplaceSearchFirstMatch(TComponent* AOwner) : TComponent(AOwner) {}
  TBookmark Bookmark;
  String Text;
  bool Stepping = false;
};

TInplaceSearchFirstMatch* FirstMatchOf(TCustomDBGridEh* Grid, bool Make) {
  for (int i = 0; i < Grid->ComponentCount(); ++i)
    if (auto* m = dynamic_cast<TInplaceSearchFirstMatch*>(Grid->Components(i))) return m;
  return Make ? new TInplaceSearchFirstMatch(Grid) : nullptr;
}

// The text the search compares: the display text with ltoMatchFormatEh,
// else the edit text; upper-cased for a search that ignores case.
String SearchCellText(TColumnEh* Column, TLocateTextOptionsEh Options) {
  const String s = Options.Contains(ltoMatchFormatEh) ? Column->DisplayText() : Column->EditText();
  return Options.Contains(ltoCaseInsensitiveEh) ? s.toUpper() : s;
}

}  // namespace

TColumnEh* TCustomDBGridEh::InplaceSearchColumn() {
  if (FOptions.Contains(dgRowSelect)) return VisibleColumnCount() > 0 ? VisibleColumn(0) : nullptr;
  const int index = SelectedIndex();
  return index >= 0 && index < Columns()->Count() ? Column(index) : nullptr;
}

bool TCustomDBGridEh::InplaceSearchStepping() {
  TInplaceSearchFirstMatch* state = FirstMatchOf(this, false);
  return state && state->Stepping;
}

void TCustomDBGridEh::StartInplaceSearch(const String& ss, int TimeOut, TLocateTextDirectionEh Direction) {
  if (!DataLink()->Active()) return;
  const TValueRestorer stepping(FirstMatchOf(this, true)->Stepping, true);
  String text = FIncSearch->FInplaceSearchText + ss;
  const String oldText = FIncSearch->FInplaceSearchText;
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
    TDataSet* ds = DataLink()->DataSet();
    TInplaceSearchFirstMatch* first = FirstMatchOf(this, false);
    const bool onFirstMatch = Direction == ltdAllEh && !ss.isEmpty() && !oldText.isEmpty() && column && first &&
                              first->Text == oldText && first->Bookmark == ds->GetBookmark();
    if (onFirstMatch) {
      const String want = options.Contains(ltoCaseInsensitiveEh) ? text.toUpper() : text;
      found = SearchCellText(column, options).startsWith(want) ||
              LocateText(String(), text, options, ltdDownEh, ltmFromBegingEh, lttInAllNodesEh, 0);
    } else {
      found = LocateText(String(), text, options, Direction, ltmFromBegingEh, lttInAllNodesEh, 0);
    }
    if (found && column) {
      // The kept text takes the cell's own letters.
      const String cell = options.Contains(ltoMatchFormatEh) ? column->DisplayText() : column->EditText();
      text = cell.left(int(text.size()));
    }
    // Scrolling over the records: the found row in the middle of the view.
    if (found && RecordViewScrolling()) SafeSetTopRow(Row() - VisibleDataRowCount() / 2);
    // A search from the first record that found one remembers it; any
    // other found step forgets it (an unmatched one leaves all as it was).
    if (found) {
      if (Direction == ltdAllEh && column) {
        TInplaceSearchFirstMatch* m = FirstMatchOf(this, true);
        m->Bookmark = ds->GetBookmark();
        m->Text = text;
      } else if (first) {
        first->Text.clear();
      }
    }
  }
  HideEditor();
  FIncSearch->FInplaceSearching = true;
  FIncSearch->FInplaceSearchText = found ? text : oldText;
  Invalidate();
  FIncSearch->FInplaceSearchTimeOut = TimeOut;
  StartInplaceSearchTimer();
}

void TCustomDBGridEh::StopInplaceSearch() {
  if (!FIncSearch->FInplaceSearching) return;
  StopInplaceSearchTimer();
  FIncSearch->FInplaceSearching = false;
  FIncSearch->FInplaceSearchText.clear();
  if (TInplaceSearchFirstMatch* first = FirstMatchOf(this, false)) first->Text.clear();
  Invalidate();
  if (FOptions.Contains(dgAlwaysShowEditor) && CanEditorMode()) ShowEditor();
}

void TCustomDBGridEh::StartInplaceSearchTimer() {
  StopInplaceSearchTimer();
  if (FIncSearch->FInplaceSearchTimeOut < 0) return;
  if (HandleAllocated()) SetTimer(Handle(), InplaceSearchTimerId, UINT(FIncSearch->FInplaceSearchTimeOut));
  FIncSearch->FInplaceSearchTimerActive = true;
}

void TCustomDBGridEh::StopInplaceSearchTimer() {
  if (!FIncSearch->FInplaceSearchTimerActive) return;
  if (HandleAllocated()) KillTimer(Handle(), InplaceSearchTimerId);
  FIncSearch->FInplaceSearchTimerActive = false;
}

bool TCustomDBGridEh::InplaceSearching() const { return FIncSearch->FInplaceSearching; }
const String& TCustomDBGridEh::InplaceSearchText() const { return FIncSearch->FInplaceSearchText; }
bool TCustomDBGridEh::InplaceSearchTimerActive() const { return FIncSearch->FInplaceSearchTimerActive; }
int TCustomDBGridEh::InplaceSearchTimeOut() const { return FIncSearch->FInplaceSearchTimeOut; }

void TCustomDBGridEh::SetInplaceSearchState(bool Searching, const String& Text) {
  FIncSearch->FInplaceSearching = Searching;
  FIncSearch->FInplaceSearchText = Text;
}
