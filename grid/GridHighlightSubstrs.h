#pragma once
// The texts a data grid highlights in the cells of some columns: a user
// makes a TGridHighlightTextParamsEh (its Text and ColumnsList), registers it
// with AddHighlightSubstr and the grid's data cells then show every
// occurrence of Text in those columns on pale yellow, without regard to
// case, until RemoveHighlightSubstr. The grid keeps the requests (it does not
// own them) and forgets them when it goes.
//
//   params->SetText("ма");
//   params->ColumnsList()->Add(grid->Columns()->Items(0));
//   AddHighlightSubstr(grid, params);

#include <vector>

class TAxisBarEh;
class TCustomDBGridEh;
class TGridHighlightTextParamsEh;

// Adds the request when it is not there yet and repaints the grid.
void AddHighlightSubstr(TCustomDBGridEh* Grid, TGridHighlightTextParamsEh* Item);
// Removes the request and repaints the grid when it was there.
void RemoveHighlightSubstr(TCustomDBGridEh* Grid, TGridHighlightTextParamsEh* Item);
// The requests of Grid that name Column, in the order they were added.
std::vector<TGridHighlightTextParamsEh*> HighlightSubstrsOf(TCustomDBGridEh* Grid, TAxisBarEh* Column);
// Drops every request of Grid (its destruction).
void ForgetHighlightSubstrs(TCustomDBGridEh* Grid);
