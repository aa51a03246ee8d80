// The data grid's layout store on mutated and hostile layouts: the words of
// the column values and of the grid value, as a user may leave them after
// editing the INI file or the registry by hand. The seeds are layouts the
// grid saved itself (plain, with moved, sized, sorted and hidden columns,
// with row-panel places and a row height); each input is written to a file
// and read into a fresh grid through the INI forms or, one time in four,
// through the registry stand-in, with a random selector. Every layout is
// read (a file the INI reader refuses is refused with its message), and
// afterwards the grid holds only what a layout may give: the same columns,
// widths and sizes inside their ranges, sort positions 1..n on the marked
// columns and 0 elsewhere, auto-fit as it was and the update bracket closed.
//
//   grid_layout_fuzz [INPUTS] [SEED]

#include "grid/DBGridColumns.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhLayoutStore.h"
#include "grid/GridRowPanel.h"
#include "platform/data/DataLink.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/Registry.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/fuzz/Fuzz.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const char* kSpecial = ", =\r\n[]-0123456789$x\t";
const String kSection = QStringLiteral("Orders");
// Two columns of one field share one value, as the format has it.
const char* const kFields[] = {"id", "name", "amount", "created", "name"};

// The grid the layouts are read into, over a small dataset, with its columns
// as a fresh form makes them.
struct TLayoutFuzzGrid {
  TLayoutFuzzGrid() {
    Data.reset(MakeNumberedDataSet(4));
    Source.SetDataSet(Data.get());
    Grid = std::make_unique<TDBGridEh>(nullptr);
    Grid->SetName(QStringLiteral("OrdersGrid"));
    for (const char* f : kFields) Grid->Columns()->Add()->SetFieldName(QString::fromUtf8(f));
    Grid->SetDataSource(&Source);
    Data->Open();
    for (int i = 0; i < Grid->Columns()->Count(); ++i) Columns.push_back(Grid->Column(i));
  }
  std::unique_ptr<TTestDataSet> Data;
  TDataSource Source{nullptr};
  std::unique_ptr<TDBGridEh> Grid;
  std::vector<TColumnEh*> Columns;
};

// The INI text of a section as TMemIniFile reads it.
QByteArray SavedText(TCustomDBGridEh* Grid, bool GridValue) {
  TMemIniFile ini{String()};
  if (GridValue)
    Grid->SaveGridLayout(&ini, kSection);
  else
    Grid->SaveColumnsLayout(&ini, kSection);
  TStringList lines;
  ini.GetStrings(&lines);
  return lines.Text().toUtf8();
}

std::vector<QByteArray> Seeds() {
  std::vector<QByteArray> seeds;
  {
    TLayoutFuzzGrid g;
    seeds.push_back(SavedText(g.Grid.get(), true));
    seeds.push_back(SavedText(g.Grid.get(), false));
  }
  {
    TLayoutFuzzGrid g;
    g.Grid->SetOptionsEh(g.Grid->OptionsEh() + dghMultiSortMarking);
    g.Columns[2]->SetIndex(0);
    g.Columns[1]->SetWidth(140);
    g.Columns[1]->Title()->SetSortMarker(smUpEh);
    g.Columns[2]->Title()->SetSortMarker(smDownEh);
    g.Columns[3]->SetVisible(false);
    g.Columns[0]->SetDropDownRows(12);
    g.Columns[0]->SetDropDownWidth(250);
    g.Grid->SetRowHeight(30);
    g.Grid->SetRowLines(2);
    seeds.push_back(SavedText(g.Grid.get(), true));
  }
  {
    TLayoutFuzzGrid g;
    g.Grid->RowPanel()->SetActive(true);
    g.Columns[1]->SetInRowLinePos(1);
    g.Columns[2]->SetInRowLinePos(0);
    g.Columns[2]->SetInRowLineHeight(2);
    g.Columns[3]->SetInRowLinePos(2);
    g.Columns[3]->SetDropDownWidth(-1);
    seeds.push_back(SavedText(g.Grid.get(), true));
  }
  return seeds;
}

void Check(bool Condition, const char* What) {
  if (!Condition) throw std::logic_error(What);
}

// What any layout may leave in the grid.
void CheckGrid(const TLayoutFuzzGrid& G, bool AutoFit) {
  TDBGridEh* grid = G.Grid.get();
  Check(grid->Columns()->Count() == int(G.Columns.size()), "the column count changed");
  std::vector<int> sortIndexes;
  for (TColumnEh* c : G.Columns) {
    Check(c->Collection() == grid->Columns(), "a column left the grid");
    Check(c->Width() >= 0 && c->Width() <= 32767, "a width outside 0..32767");
    Check(c->DropDownRows() >= 1 && c->DropDownRows() <= 1000, "drop-down rows outside 1..1000");
    Check(c->DropDownWidth() >= -1 && c->DropDownWidth() <= 32767, "a drop-down width outside -1..32767");
    Check(c->InRowLinePos() <= 1000 && c->InRowLineHeight() <= 1000, "a row-panel place beyond 1000 lines");
    const int sortIndex = c->Title()->SortIndex();
    if (c->Title()->SortMarker() == smNoneEh)
      Check(sortIndex == 0, "an unmarked column with a sort position");
    else
      sortIndexes.push_back(sortIndex);
  }
  std::sort(sortIndexes.begin(), sortIndexes.end());
  for (size_t i = 0; i < sortIndexes.size(); ++i)
    Check(sortIndexes[i] == int(i) + 1, "the sort positions are not 1..n");
  Check(grid->RowHeight() >= 0 && grid->RowHeight() <= 32767, "a row height outside 0..32767");
  Check(grid->RowLines() >= 0 && grid->RowLines() <= 1000, "row lines outside 0..1000");
  Check(grid->AutoFitColWidths() == AutoFit, "auto-fit not as it was");
  Check(grid->UpdateLock() == 0, "the update bracket stayed open");
}

// Reads the layout file File into a fresh grid, the way Pick chooses.
void Restore(const String& File, unsigned Pick) {
  TLayoutFuzzGrid g;
  if (Pick & 1u) g.Grid->SetOptionsEh(g.Grid->OptionsEh() + dghMultiSortMarking);
  if (Pick & 2u) g.Grid->RowPanel()->SetActive(true);
  const bool autoFit = (Pick & 4u) != 0;
  g.Grid->SetAutoFitColWidths(autoFit);
  TDBGridEhRestoreParams params;
  for (int p = grpColIndexEh; p <= grpRowPanelColPlacementEh; ++p)
    if ((Pick >> (3 + p)) & 1u || (Pick & 0x800u)) params.Include(TDBGridEhRestoreParam(p));

  if ((Pick >> 12) % 4 == 0) {
    // The same values through the registry stand-in, under the grid's
    // default section (the key's default value holds the grid value).
    TMemIniFile ini(File);
    TRegIniFile reg(QStringLiteral("Software\\Quorvel\\LayoutFuzz"));
    const String section = GetDefaultSection(g.Grid.get());
    reg.EraseSection(section);
    TStringList idents;
    ini.ReadSection(kSection, &idents);
    for (int i = 0; i < idents.Count(); ++i) {
      const String ident = idents.Strings(i);
      reg.WriteString(section, ident == QStringLiteral("(Default)") ? String() : ident,
                      ini.ReadString(kSection, ident, String()));
    }
    g.Grid->RestoreGridLayout(&reg, params);
  } else if ((Pick >> 14) & 1u) {
    g.Grid->RestoreGridLayoutIni(File, kSection, params);
  } else {
    g.Grid->RestoreColumnsLayoutIni(File, kSection, GridToColumnRestoreParams(params));
  }
  CheckGrid(g, autoFit);
}

// A section whose column value "name" (and the grid value) is Value.
QByteArray WithValue(const QByteArray& Value) {
  return "[Orders]\nOrdersGrid.id=1,64,1,1,1,7,0,0,1\nOrdersGrid.name=" + Value + "\n(Default)=" + Value + "\n";
}

int Run(int argc, char** argv) {
  fuzz::TFuzz f(argc, argv, 20261214u);
  QTemporaryDir dir;
  SetRegistryFolder(dir.filePath(QStringLiteral("registry")));
  const std::vector<QByteArray> seeds = Seeds();
  // The layout file of an input, written before the input's time counts.
  const String file = dir.filePath(QStringLiteral("layout.ini"));
  auto write = [&](const QByteArray& Text) {
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(Text) != Text.size())
      throw std::runtime_error("cannot write the layout file");
  };
  // Several readings of one file, each chosen anew.
  auto restoreAll = [&](int Times) {
    for (int i = 0; i < Times; ++i) Restore(file, unsigned(f.Rng()()));
  };

  for (const QByteArray& s : seeds) {
    write(s);
    f.Run("a saved layout", [&] { restoreAll(8); });
  }
  const auto cases = fuzz::Hostile(kSpecial, WithValue, [](int Depth) {
    // Words upon words: a value of Depth words and Depth delimiters.
    return WithValue(QByteArray("1, ").repeated(Depth));
  });
  for (const fuzz::TCase& c : cases) {
    write(c.Input);
    f.Run(c.Name, [&] { restoreAll(2); });
  }
  // Each word at each edge number, the other words as saved.
  for (int word = 0; word < 9; ++word)
    for (const char* n : fuzz::EdgeNumbers())
      for (const QByteArray& number : {QByteArray(n), "-" + QByteArray(n)}) {
        QList<QByteArray> words = QByteArray("2,80,1,1,1,7,0,1,2").split(',');
        words[word] = number;
        write(WithValue(words.join(',')));
        f.Run("word " + std::to_string(word + 1) + " as " + number.toStdString(), [&] { restoreAll(8); });
      }
  for (long i = 0; i < f.Inputs(); ++i) {
    const QByteArray input = fuzz::Mutate(seeds[size_t(f.Rng()() % seeds.size())], f.Rng(), kSpecial);
    write(input);
    f.Run(
        "mutated", [&] { restoreAll(1); }, input);
  }
  SetRegistryFolder(String());
  return f.Finish();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  return Run(argc, argv);
}
