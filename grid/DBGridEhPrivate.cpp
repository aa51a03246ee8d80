// The data grid's private half: its parts made and freed, and the host
// answers that are more than a line.
#include "grid/DBGridEhPrivate.h"

#include "grid/DBGridColumns.h"
#include "grid/DBGridEhIncSearch.h"
#include "grid/DBGridEhKeptPosition.h"
#include "grid/DBGridEhPaintState.h"
#include "grid/DBGridEhRowMoving.h"
#include "grid/DBGridEhSearchState.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/MessageQueue.h"

TCustomDBGridEh::TPrivate::TPrivate(TCustomDBGridEh& AGrid)
    : FGrid(AGrid),
      FGroupRows(std::make_unique<TDBGridGroupRowsEh>(AGrid, static_cast<IDBGridGroupRowsHostEh&>(*this))),
      FRowPanelView(std::make_unique<TDBGridRowPanelViewEh>(AGrid, static_cast<IDBGridRowPanelHostEh&>(*this))),
      FSearchState(std::make_unique<TDBGridSearchStateEh>(AGrid)),
      FMemTableMode(std::make_unique<TDBGridMemTableModeEh>(AGrid, static_cast<IDBGridMemTableModeHostEh&>(*this))),
      FToolTips(std::make_unique<TDBGridToolTipsEh>(AGrid, static_cast<IDBGridToolTipsHostEh&>(*this))),
      FRowDetail(std::make_unique<TDBGridRowDetailEh>(AGrid, static_cast<IDBGridRowDetailHostEh&>(*this))),
      FFiltersView(std::make_unique<TDBGridFiltersViewEh>(AGrid, static_cast<IDBGridFiltersHostEh&>(*this))),
      FLoadingMode(std::make_unique<TDBGridLoadingModeEh>(AGrid, static_cast<IDBGridLoadingModeHostEh&>(*this))),
      FIncSearch(std::make_unique<TDBGridIncSearchEh>(AGrid)),
      FMouseState(std::make_unique<TDBGridMouseStateEh>(AGrid, static_cast<IDBGridMouseStateHostEh&>(*this))),
      FSelectionModel(std::make_unique<TDBGridSelectionModelEh>(&AGrid, static_cast<IDBGridSelectionHostEh&>(*this))),
      FMultiTitle(std::make_unique<TDBGridMultiTitleEh>(AGrid, static_cast<IDBGridMultiTitleHostEh&>(*this))),
      FPaintState(std::make_unique<TDBGridPaintStateEh>(AGrid)) {}

TCustomDBGridEh::TPrivate::~TPrivate() = default;

void TCustomDBGridEh::TPrivate::RunSyncing(const std::function<void()>& Step) {
  const TValueRestorer syncing(FSyncing, true);
  Step();
}

void TCustomDBGridEh::TPrivate::DrawDetailSign(TCanvas* Canvas, const TRect& ARect, bool Open, bool BackDot) {
  FGrid.DrawGridTreeElement(Canvas, ARect, Open ? int(tehMinus) : int(tehPlus), BackDot, 1, 1,
                            FGrid.UseRightToLeftAlignment(), true, FGrid.TreeViewParams()->GetActualGlyphStyle());
}

void TCustomDBGridEh::TPrivate::NoteDownMousePoint(TPoint Pos) { FGrid.SetDownMouseInfo(Pos, DWORD(GetMessageTime())); }

void TCustomDBGridEh::TPrivate::StartColumnDrag(int ACol, TPoint Down) {
  int origin = ACol, dest = ACol;
  if (FGrid.CheckBeginColumnDrag(origin, dest, Down)) FGrid.StartColMoving(origin, Down.X, Down.Y);
}

void TCustomDBGridEh::TPrivate::TitleClicked(TColumnEh* Column) {
  FGrid.TitleClick(Column);
  if (Column->Title()->TitleButton()) FGrid.DoTitleClick(Column->Index(), Column);
}
