/*
 * Keeps one table, shared by the functions here, from each grid to its highlight requests in the
 * order they were added. Adding and removing change a grid's list and repaint it, and the lookup
 * filters that list by column. The table holds bare pointers: a request has to be removed before
 * it is destroyed, and a grid forgotten when it goes.
 */
#include "grid/GridHighlightSubstrs.h"

#include "grid/DBGridEh.h"
#include "grid/DBGridParams.h"

#include <algorithm>
#include <unordered_map>

namespace {

// Few grids ever register a request: a table beside them is cheaper than a
// list in every grid.
std::unordered_map<TCustomDBGridEh*, std::vector<TGridHighlightTextParamsEh*>>& Requests() {
  static std::unordered_map<TCustomDBGridEh*, std::vector<TGridHighlightTextParamsEh*>> requests;
  return requests;
}

}  // namespace

void AddHighlightSubstr(TCustomDBGridEh* Grid, TGridHighlightTextParamsEh* Item) {
  if (!Grid || !Item) return;
  auto& list = Requests()[Grid];
  if (std::find(list.begin(), list.end(), Item) != list.end()) return;
  list.push_back(Item);
  Grid->Invalidate();
}

void RemoveHighlightSubstr(TCustomDBGridEh* Grid, TGridHighlightTextParamsEh* Item) {
  auto found = Requests().find(Grid);
  if (found == Requests().end()) return;
  auto& list = found->second;
  auto at = std::find(list.begin(), list.end(), Item);
  if (at == list.end()) return;
  list.erase(at);
  // The entry goes with its last request; list refers into that entry and must not be touched
  // after this.
  if (list.empty()) Requests().erase(found);
  Grid->Invalidate();
}

std::vector<TGridHighlightTextParamsEh*> HighlightSubstrsOf(TCustomDBGridEh* Grid, TAxisBarEh* Column) {
  std::vector<TGridHighlightTextParamsEh*> result;
  auto found = Requests().find(Grid);
  if (found == Requests().end()) return result;
  for (TGridHighlightTextParamsEh* item : found->second)
    if (!item->Text().isEmpty() && item->ColumnsList()->IndexOf(Column) >= 0) result.push_back(item);
  return result;
}

void ForgetHighlightSubstrs(TCustomDBGridEh* Grid) { Requests().erase(Grid); }
