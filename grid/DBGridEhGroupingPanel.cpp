/*
 * Keeps the group panel's colour and turns clDefault into the style's colour each time it is read,
 * so a change of style needs no update here.
 */
#include "grid/DBGridEhGroupingPanel.h"

#include "grid/DBGridEh.h"
#include "grid/DBGridEhDataGroups.h"
#include "grid/DBGridEhStyle.h"

RTL_CLASS_IMPL(TDBGridEhGroupingPanelEh)

TColor TDBGridEhGroupingPanelEh::Color() const {
  // Without a grid there is no style to ask, and clDefault itself is returned.
  if (FColor != clDefault || !FDataGroups || !FDataGroups->Grid()) return FColor;
  TCustomDBGridEh* grid = FDataGroups->Grid();
  return grid->Style()->GetGroupPanelColor(grid);
}

void TDBGridEhGroupingPanelEh::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  if (FDataGroups && FDataGroups->Grid()) FDataGroups->Grid()->Invalidate();
}

