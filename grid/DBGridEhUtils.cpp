/*
 * Null-tolerant lookup of a grid's dataset, and a text line's height taken from the font's
 * metrics.
 */
#include "grid/DBGridEhUtils.h"

#include "grid/DBGridEh.h"
#include "platform/data/DataLink.h"
#include "platform/ui/Font.h"

#include <QFontMetrics>

TDataSet* DBGridEhDataSet(const TCustomDBGridEh* Grid) {
  TDataSource* source = Grid ? Grid->DataSource() : nullptr;
  return source ? source->DataSet() : nullptr;
}

int TextHeightWg(TFont* Font) { return Font->Metrics().height(); }
