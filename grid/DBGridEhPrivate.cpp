// The data grid's private half: its parts made and freed, and the host
// answers that are more than a line.
#include "grid/DBGridEhPrivate.h"

#include "grid/DBGridColumns.h"
#include "grid/DBGridEhIncSearch.h"
#include "grid/DBGridEhKeptPosition.h"
#include "grid/DBGridEhMultiTitle.h"
#include "grid/DBGridEhPaintState.h"
#include "grid/DBGridEhRowMoving.h"
#include "grid/DBGridEhSearchState.h"
#include "grid/DBGridEhSelectionModel.h"
#include "grid/DBGridParams.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/MessageQueue.h"

// Builds the grid's feature parts and carries out the host steps that need more than one plain
// call. A part that works with others receives references to them, so the members' declaration
// order in the class has to keep each part after those it is given: the mouse state follows the
// selection model, and the row panel view follows the mouse state and the group rows. The host
// steps go back through FGrid, so the grid's own checks and click steps still run.
TCustomDBGridEh::TPrivate::TPrivate(TCustomDBGridEh& AGrid)
    : FGrid(AGrid),
      FSelectionModel(std::make_unique<TDBGridSelectionModelEh>(AGrid)),
      FMouseState(
          std::make_unique<TDBGridMouseStateEh>(AGrid, *FSelectionModel, static_cast<IDBGridMouseStateHostEh&>(*this))),
      FGroupRows(
          std::make_unique<TDBGridGroupRowsEh>(AGrid, *FMouseState, static_cast<IDBGridGroupRowsHostEh&>(*this))),
      FRowPanelView(std::make_unique<TDBGridRowPanelViewEh>(AGrid, *FMouseState, *FGroupRows,
                                                            static_cast<IDBGridRowPanelHostEh&>(*this))),
      FSearchState(std::make_unique<TDBGridSearchStateEh>(AGrid)),
      FMemTableMode(
          std::make_unique<TDBGridMemTableModeEh>(AGrid, *FGroupRows, static_cast<IDBGridMemTableModeHostEh&>(*this))),
      FToolTips(std::make_unique<TDBGridToolTipsEh>(AGrid, static_cast<IDBGridToolTipsHostEh&>(*this))),
      FRowDetail(
          std::make_unique<TDBGridRowDetailEh>(AGrid, *FMemTableMode, static_cast<IDBGridRowDetailHostEh&>(*this))),
      FFiltersView(std::make_unique<TDBGridFiltersViewEh>(AGrid, static_cast<IDBGridFiltersHostEh&>(*this))),
      FLoadingMode(std::make_unique<TDBGridLoadingModeEh>(AGrid, static_cast<IDBGridLoadingModeHostEh&>(*this))),
      FIncSearch(std::make_unique<TDBGridIncSearchEh>(AGrid)),
      FMultiTitle(std::make_unique<TDBGridMultiTitleEh>(AGrid)),
      FPaintState(std::make_unique<TDBGridPaintStateEh>(AGrid)) {}

// Defined here because the owning pointers need complete types to delete, and some parts, such as
// the incremental search, have their headers included only in this source.
TCustomDBGridEh::TPrivate::~TPrivate() = default;

void TCustomDBGridEh::TPrivate::RunSyncing(const std::function<void()>& Step) {
  // Puts the former value back on leaving, even by an exception, so a nested call does not end the
  // outer one's syncing.
  const TValueRestorer syncing(FSyncing, true);
  Step();
}

void TCustomDBGridEh::TPrivate::DrawDetailSign(TCanvas* Canvas, const TRect& ARect, bool Open, bool BackDot) {
  FGrid.DrawGridTreeElement(Canvas, ARect, Open ? int(tehMinus) : int(tehPlus), BackDot, 1, 1,
                            FGrid.UseRightToLeftAlignment(), true, FGrid.TreeViewParams()->GetActualGlyphStyle());
}

// Takes the time of the message being handled, not the time of this call.
void TCustomDBGridEh::TPrivate::NoteDownMousePoint(TPoint Pos) { FGrid.SetDownMouseInfo(Pos, DWORD(GetMessageTime())); }

void TCustomDBGridEh::TPrivate::StartColumnDrag(int ACol, TPoint Down) {
  // Both are passed by reference and the check may change them; the drag starts from the origin it
  // leaves, and dest is not used further.
  int origin = ACol, dest = ACol;
  if (FGrid.CheckBeginColumnDrag(origin, dest, Down)) FGrid.StartColMoving(origin, Down.X, Down.Y);
}

void TCustomDBGridEh::TPrivate::TitleClicked(TColumnEh* Column) {
  FGrid.TitleClick(Column);
  // Follows TitleClick, and only for titles that act as buttons.
  if (Column->Title()->TitleButton()) FGrid.DoTitleClick(Column->Index(), Column);
}
