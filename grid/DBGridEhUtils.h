#pragma once
// Small steps several parts of the data grid share.

class TCustomDBGridEh;
class TDataSet;
class TFont;

// The dataset of the grid's data source (nullptr: no grid, no source or no
// dataset).
TDataSet* DBGridEhDataSet(const TCustomDBGridEh* Grid);

// The height of "Wg" in Font: a whole line of it.
int TextHeightWg(TFont* Font);
