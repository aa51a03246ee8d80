#pragma once
// The filter button of a group panel box: with the filter row in the
// titles a box shows its column's filter button as the column's title does.
class TColumnEh;
class TCustomDBGridEh;

// The button's width in a box of Column's level, 0 when the column's title
// has none.
int GroupPanelFilterButtonWidthEh(TCustomDBGridEh* Grid, TColumnEh* Column);
