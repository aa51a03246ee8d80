#pragma once
// A data grid over an in-memory dataset for the export, import and
// clipboard tests: declared columns by field name, the bytes of one export,
// and the golden files of tests/gridtools/impexp.

#include "grid/DBGridEh.h"
#include "grid/DBGridEhSelection.h"
#include "gridtools/DBGridEhExport.h"
#include "platform/data/DataLink.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/Streams.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/rtl/RussianFormatSettings.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace impexp_test {

// A golden file's bytes.
inline QByteArray Golden(const char* Name) {
  QFile f(QStringLiteral(QUORVEL_GRIDTOOLS_TESTS "/impexp/") + QString::fromLatin1(Name));
  if (!f.open(QIODevice::ReadOnly)) ADD_FAILURE() << "no golden file " << Name;
  return f.readAll();
}

inline QByteArray Bytes(TMemoryStream& S) { return QByteArray(static_cast<const char*>(S.Memory()), int(S.Size())); }

// Exports the grid with a writer class and gives the bytes.
inline QByteArray Export(TClass Writer, TCustomDBGridEh* Grid, bool All = false) {
  TMemoryStream ms;
  WriteDBGridEhToExportStream(Writer, Grid, &ms, All);
  return Bytes(ms);
}

// Name (wide string) and Qty (integer) with the given records.
class ImpExpGrid : public UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    Data.AddFieldDef("Name", ftWideString, 40).AddFieldDef("Qty", ftInteger);
  }
  void TearDown() override { Grid.reset(); }

  // Opens the dataset and makes the grid with one column per field name.
  void MakeGrid(std::initializer_list<const char*> Fields) {
    Data.Open();
    Source.SetDataSet(&Data);
    Grid = std::make_unique<TDBGridEh>(nullptr);
    Grid->SetBounds(0, 0, 600, 300);
    Grid->SetDataSource(&Source);
    for (const char* f : Fields) Grid->Columns()->Add()->SetFieldName(QString::fromUtf8(f));
  }
  TColumnEh* Col(int Index) { return Grid->Column(Index); }
  void SelectAllRows() {
    Data.First();
    while (!Data.Eof()) {
      Grid->Selection()->Rows()->SetCurrentRowSelected(true);
      Data.Next();
    }
  }
  // Selects the rectangle from (column, record number) to (column, record number).
  void SelectRect(int LeftCol, int TopRec, int RightCol, int BottomRec) {
    Data.SetRecNo(TopRec);
    const TBookmark top = Data.Bookmark();
    Data.SetRecNo(BottomRec);
    const TBookmark bottom = Data.Bookmark();
    Grid->Selection()->Rect()->Select(LeftCol, top, false);
    Grid->Selection()->Rect()->Select(RightCol, bottom, true);
  }
  // Every record's values, one text per record ("Ann|3").
  QStringList Rows() {
    QStringList rows;
    const TBookmark at = Data.Bookmark();
    Data.First();
    while (!Data.Eof()) {
      QStringList cells;
      for (int i = 0; i < Data.FieldCount(); ++i)
        cells << (Data.Fields().Fields(i)->IsNull() ? QStringLiteral("<null>") : Data.Fields().Fields(i)->AsString());
      rows << cells.join(QLatin1Char('|'));
      Data.Next();
    }
    Data.GotoBookmark(at);
    return rows;
  }

  PinnedFormatSettings Settings{RussianSettings()};
  TTestDataSet Data;
  TDataSource Source{nullptr};
  TOwnedPtr<TDBGridEh> Grid;
};

}  // namespace impexp_test
