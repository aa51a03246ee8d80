#pragma once
// The common setup of the data grid benchmarks: the grid under measure and
// its peer, Qt's table view, laid out alike.
class QAbstractItemModel;
class QStandardItem;
class QStandardItemModel;
class QString;
class QTableView;
class QTreeView;
class TBitmap;
class TDBGridEh;
class TDataSet;
class TDataSource;

namespace benchmark {
class State;
}

// Grid over Source, Width × Height without a border, every column ColWidth
// pixels wide (0: the columns keep their widths), its window made; with
// SelectRows it selects whole rows several at a time, else it keeps the
// grid's own selection options.
void SetUpBenchGrid(TDBGridEh* Grid, TDataSource* Source, int Width, int Height, int ColWidth, bool SelectRows = true);

// View over Model with Grid's font, row height, indicator width and title
// height, Width × Height without a frame, shown off the screen.
void SetUpPeerView(QTableView* View, QAbstractItemModel* Model, TDBGridEh* Grid, int Width, int Height, int ColWidth);

// Tree view over Model: three top rows, the middle one (Group) holding
// Children rows named ChildPrefix and their number; Width × Height with
// uniform row heights, shown off the screen and painted once. Answers the
// middle row.
QStandardItem* SetUpPeerTree(QTreeView* View, QStandardItemModel* Model, const QString& Group,
                             const QString& ChildPrefix, int Children, int Width, int Height);

// With QUORVEL_BENCH_IMAGE=FILE.png, saves Target (what a suite's grid
// painted last) to FILE, to look at; nothing without the variable or Target.
void SaveBenchImage(const TBitmap* Target);

// Page Down and Page Up back, each with Grid's repaint into Target, at
// record FarRecord of DataSet (ours) and at the first (the peer), in Rounds
// alternating rounds by Bench::AgainstPeer (the case's "ours_ms" and
// "peer_ms"); the dataset is put on its record and the grid painted there
// untimed before each turn. Register the case with ->Iterations(1).
void PageFarAgainstRecord0(benchmark::State& State, int Rounds, TDBGridEh* Grid, TDataSet* DataSet, TBitmap* Target,
                           int FarRecord);
