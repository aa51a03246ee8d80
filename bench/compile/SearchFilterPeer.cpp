// The peer of a grid file's compile (compile_bench.cpp): the search panel's
// filter of a table view written as a plain Qt widgets file, of about the
// size and the work of grid/DBGridEhSearchState.cpp: a proxy model between a
// QTableView and its model keeps the rows whose shown text holds the
// pattern, and the view gets its model back, on the row it was on, when the
// filter is cleared. The benchmark compiles it with the grid's own compiler
// and options; no target builds it.
#include <QAbstractItemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QTableView>

#include <set>
#include <utility>
#include <vector>

namespace {

// The rows whose shown text holds the pattern in one of the searched columns
// (every visible column, or the columns selected when the search started),
// among the rows selected then when there were any.
class TSearchFilterProxy : public QSortFilterProxyModel {
 public:
  explicit TSearchFilterProxy(QObject* Parent) : QSortFilterProxyModel(Parent) {}

  void SetPattern(const QString& Pattern, std::vector<int> Columns, std::set<int> Rows) {
    FPattern = Pattern.toUpper();
    FColumns = std::move(Columns);
    FRows = std::move(Rows);
    invalidateFilter();
  }
  const QString& Pattern() const { return FPattern; }

 protected:
  bool filterAcceptsRow(int SourceRow, const QModelIndex& SourceParent) const override {
    if (!FRows.empty() && FRows.count(SourceRow) == 0) return false;
    const QAbstractItemModel* model = sourceModel();
    for (int column : FColumns) {
      const QString text = model->index(SourceRow, column, SourceParent).data(Qt::DisplayRole).toString().toUpper();
      if (FPattern.isEmpty() ? text.isEmpty() : text.contains(FPattern)) return true;
    }
    return false;
  }

 private:
  QString FPattern;
  std::vector<int> FColumns;
  std::set<int> FRows;
};

}  // namespace

// The view's filter: the proxy goes between the view and its model while a
// search is on.
class TTableSearchFilter : public QObject {
 public:
  explicit TTableSearchFilter(QTableView* View) : QObject(View), FView(View) {}

  void SetFilter(const QString& Text) {
    if (!FView) return;
    if (!FProxy) {
      FSource = FView->model();
      if (!FSource) return;
      FProxy = new TSearchFilterProxy(this);
      FProxy->setSourceModel(FSource);
      FKeptRow = QPersistentModelIndex(FView->currentIndex());
      FView->setModel(FProxy);
    }
    std::vector<int> columns;
    std::set<int> rows;
    if (QItemSelectionModel* selection = FView->selectionModel()) {
      for (const QModelIndex& index : selection->selectedColumns()) columns.push_back(index.column());
      for (const QModelIndex& index : selection->selectedRows()) rows.insert(FProxy->mapToSource(index).row());
      if (!columns.empty()) rows.clear();
    }
    if (columns.empty()) {
      const QHeaderView* header = FView->horizontalHeader();
      for (int c = 0; c < FSource->columnCount(); ++c)
        if (!header->isSectionHidden(c)) columns.push_back(c);
    }
    FProxy->SetPattern(Text, std::move(columns), std::move(rows));
  }

  void ClearFilter() {
    if (!FProxy || !FView) return;
    FView->setModel(FSource);
    if (FKeptRow.isValid()) FView->setCurrentIndex(FKeptRow);
    delete FProxy;
    FProxy = nullptr;
  }

  bool FilterActive() const { return FProxy != nullptr; }
  QString Filter() const { return FProxy ? FProxy->Pattern() : QString(); }

 private:
  QPointer<QTableView> FView;
  QPointer<QAbstractItemModel> FSource;
  TSearchFilterProxy* FProxy = nullptr;
  QPersistentModelIndex FKeptRow;
};

// Makes the filter of View.
QObject* NewTableSearchFilter(QTableView* View) { return new TTableSearchFilter(View); }
