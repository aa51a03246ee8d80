/*
 * Exports a grid's records through one or more writers, each with its own stream. ExportTogether
 * begins the writers and lets the first one walk the dataset: for each record the cells are worked
 * out, every writer writes them and adds to its footer totals, and footers, suffix and EndExport
 * follow. The column list must be set before the footer totals are sized, and both before the
 * first record is counted. Large memory blocks of finished exports are kept behind a lock and
 * reused by later ones.
 */
#include "gridtools/DBGridEhExport.h"

#include "controls/DataFunctions.h"
#include "grid/DBGridColumns.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhCenter.h"
#include "grid/DBGridEhDrawState.h"
#include "grid/DBGridEhSelection.h"
#include "platform/data/DataSet.h"
#include "platform/data/NumericFields.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Font.h"

#include <bit>
#include <mutex>

TColumnsEhList GridVisibleColumns(TCustomDBGridEh* Grid) {
  TColumnsEhList list;
  for (int i = 0; i < Grid->VisibleColumnCount(); ++i) list.push_back(Grid->VisibleColumn(i));
  return list;
}

// Bounds outside the grid are cut off: with 4 columns, -1 to 10 gives columns 0 to 3. From beyond
// To gives an empty list.
TColumnsEhList GridVisibleColumnsBetween(TCustomDBGridEh* Grid, int From, int To) {
  TColumnsEhList list;
  for (int i = std::max(From, 0); i <= To && i < Grid->Columns()->Count(); ++i)
    if (Grid->Column(i)->Visible()) list.push_back(Grid->Column(i));
  return list;
}

namespace {

// The field a footer sums or counts: the footer's own field, else the
// column's; nullptr when the dataset has none of that name.
TField* FooterField(TDataSet* DataSet, TColumnEh* Column, TColumnFooterEh* Footer) {
  if (!DataSet) return nullptr;
  const String name = Footer->FieldName().isEmpty() ? Column->FieldName() : Footer->FieldName();
  return name.isEmpty() ? nullptr : DataSet->FindField(name);
}

TDataSet* ExportedDataSet(TCustomDBGridEh* Grid) {
  TDataSource* source = Grid->DataSource();
  return source ? source->DataSet() : nullptr;
}

}  // namespace

namespace {

struct TKeptExportBlock {
  QByteArray Block;
  int Generation = 0;
};

// Lock guards both the list and the counter, so they are touched only while it is held. A block's
// Generation is the value the counter had when the block was kept.
struct TKeptExportBlocks {
  std::mutex Lock;
  std::vector<TKeptExportBlock> Blocks;
  int Generation = 0;
};

TKeptExportBlocks& KeptExportBlocks() {
  static TKeptExportBlocks kept;
  return kept;
}

// Smaller blocks come from the heap's own free memory, already written.
constexpr qsizetype SmallestKeptBlock = qsizetype(256) << 10;

}  // namespace

// A null array means that no kept block fits, and the caller must allocate. A block found leaves
// the list and comes back empty, with its memory still attached.
QByteArray TakeExportBlock(qsizetype Capacity) {
  if (Capacity < SmallestKeptBlock) return QByteArray();
  TKeptExportBlocks& kept = KeptExportBlocks();
  const std::lock_guard<std::mutex> lock(kept.Lock);
  for (auto it = kept.Blocks.begin(); it != kept.Blocks.end(); ++it) {
    // Not a block the clipboard (or anyone) still holds, nor one far larger
    // than asked for (a small copy would hold it all).
    const qsizetype capacity = it->Block.capacity();
    // Detached means the list holds the last reference, so the memory can be overwritten without
    // changing anyone's data. For a request of 1 MB a block of 1 to 2 MB is accepted.
    if (!it->Block.isDetached() || capacity < Capacity || capacity > 2 * Capacity) continue;
    QByteArray block = std::move(it->Block);
    // The iterator is invalid after this; the function returns from this branch, so the loop never
    // uses it again.
    kept.Blocks.erase(it);
    // Emptied from the start of its memory (a payload may begin further on).
    QByteArray::DataPointer& d = block.data_ptr();
    d.setBegin(d.ptr - d.freeSpaceAtBegin());
    d.size = 0;
    d.ptr[0] = '\0';
    return block;
  }
  return QByteArray();
}

void KeepExportBlocks(const std::vector<QByteArray>& Payloads) {
  TKeptExportBlocks& kept = KeptExportBlocks();
  const std::lock_guard<std::mutex> lock(kept.Lock);
  const int generation = ++kept.Generation;
  // Blocks of this call and the one before it stay. In call 5, those of generation 3 and older go
  // while 4 and 5 remain, so a block the clipboard releases late can still be reused.
  std::erase_if(kept.Blocks, [generation](const TKeptExportBlock& B) { return B.Generation < generation - 1; });
  // Keeping a payload shares its memory and copies no bytes. It can't be taken again until the
  // other holders have let it go.
  for (const QByteArray& payload : Payloads)
    if (payload.capacity() >= SmallestKeptBlock) kept.Blocks.push_back({payload, generation});
}

void TDBGridEhExportStream::Reserve(Int64 Capacity) {
  // Reserve never shrinks the block, and the bytes written so far survive on both routes: reserve
  // keeps them, and append copies them into the reused block.
  if (Capacity <= FData.capacity()) return;
  QByteArray block = TakeExportBlock(qsizetype(Capacity));
  if (block.isNull()) {
    FData.reserve(qsizetype(Capacity));
    return;
  }
  block.append(FData);
  FData = std::move(block);
}

// One cell worked out for several writers. Params points at the Font beside it; as both are held
// by pointer, their addresses stay the same when the list of cells grows and moves its entries.
struct TDBGridEhExport::TSharedCell {
  std::unique_ptr<TColCellParamsEh> Params = std::make_unique<TColCellParamsEh>();
  std::unique_ptr<TFont> Font = std::make_unique<TFont>();
};

TDBGridEhExport::TDBGridEhExport() : FColCellParamsEh(std::make_unique<TColCellParamsEh>()) {}
// Defined here because destroying the list of cells needs the full TSharedCell.
TDBGridEhExport::~TDBGridEhExport() = default;

void TDBGridEhExport::SetExpCols(const TColumnsEhList& List) {
  // The first list wins. A writer that has set its columns before the walk keeps them, and the
  // list given later is ignored.
  if (FExpColsSet) return;
  FExpCols = List;
  FExpColsSet = true;
}

void TDBGridEhExport::SizeFooterValues() {
  // One total per footer row and column, row after row, all starting at zero. With 3 columns, row
  // 1 and column 2 is entry 2 + 1 * 3 = 5. Sizing again throws the totals away.
  FFooterValues.assign(size_t(std::max(FDBGridEh->FooterRowCount(), 0)) * FExpCols.size(), Currency());
}

void TDBGridEhExport::WriteFooters(const TColumnsEhList& List) {
  for (int i = 0; i < FDBGridEh->FooterRowCount(); ++i) WriteFooter(List, i);
}

void TDBGridEhExport::BeginExport(TStream* AStream, bool) { FStream = AStream; }

void TDBGridEhExport::ExportToStream(TStream* AStream, bool IsExportAll) {
  // A group of one: its cells aren't shared, so WriteRecord works them out one by one.
  ExportTogether({this}, {AStream}, IsExportAll);
}

void TDBGridEhExport::ExportTogether(const std::vector<TDBGridEhExport*>& Writers, const std::vector<TStream*>& Streams,
                                     bool IsExportAll) {
  if (Writers.empty()) return;
  // Streams must hold at least as many entries as Writers, as they are paired by index. All
  // writers are set to the grid of the first.
  for (size_t i = 0; i < Writers.size(); ++i) {
    Writers[i]->SetDBGridEh(Writers.front()->DBGridEh());
    Writers[i]->BeginExport(Streams[i], IsExportAll);
  }
  TDBGridEhExport* lead = Writers.front();
  if (Writers.size() > 1)
    for (TDBGridEhExport* writer : Writers) writer->FSharedCells = &lead->FCells;
  // The writers point into the first one's cells. The pointers are dropped on every way out, an
  // exception included, so that none outlives those cells.
  const auto unshare = ScopeExit([&Writers] {
    for (TDBGridEhExport* writer : Writers) writer->FSharedCells = nullptr;
  });
  // A grid without a dataset gets no suffix either; EndExport runs all the same.
  if (lead->Walk(Writers, IsExportAll))
    for (TDBGridEhExport* writer : Writers) writer->WriteSuffix();
  for (TDBGridEhExport* writer : Writers) writer->EndExport();
}

std::vector<Int64> TDBGridEhExport::StreamSizes(const std::vector<TDBGridEhExport*>& Writers) {
  std::vector<Int64> sizes;
  for (TDBGridEhExport* writer : Writers) {
    auto* memory = dynamic_cast<TDBGridEhExportStream*>(writer->Stream());
    // -1 marks a stream that can't be reserved, and keeps the sizes in step with the writers'
    // indexes.
    sizes.push_back(memory ? memory->Size() : -1);
  }
  return sizes;
}

void TDBGridEhExport::ReserveStreams(const std::vector<TDBGridEhExport*>& Writers, const std::vector<Int64>& Before,
                                     int Records) {
  // The first record tells how long the others are: each memory stream is
  // given room for all of them at once (with a quarter more for longer
  // texts), instead of being copied each time it outgrows its block.
  if (Records < 2) return;
  for (size_t i = 0; i < Writers.size() && i < Before.size(); ++i) {
    auto* memory = dynamic_cast<TDBGridEhExportStream*>(Writers[i]->Stream());
    if (!memory || Before[i] < 0) continue;
    const double record = double(memory->Size() - Before[i]);
    // If a stream holds 300 bytes after a first record of 100, and there are 1000 records, the
    // room is 300 + 100 * 1.25 * 999 + 65536 = 190711 bytes. Doubles keep the product from
    // overflowing; from 2e9 upwards nothing is reserved and the stream grows as it goes.
    const double room = double(memory->Size()) + record * 1.25 * (Records - 1) + 65536;
    if (record > 0 && room < 2e9) memory->Reserve(Int64(room));
  }
}

bool TDBGridEhExport::Walk(const std::vector<TDBGridEhExport*>& Writers, bool IsExportAll) {
  const auto each = [&Writers](auto Step) {
    for (TDBGridEhExport* writer : Writers) Step(writer);
  };
  const bool shared = Writers.size() > 1;
  TCustomDBGridEh* grid = FDBGridEh;
  TDataSet* ds = ExportedDataSet(grid);
  // False tells ExportTogether to leave out the suffix, as no prefix was written.
  if (!ds) return false;
  const TDBGridEhSelectionType kind = IsExportAll ? gstAll : grid->Selection()->SelectionType();
  {
    TControlsDisabled quiet(ds);
    grid->SaveBookmark();
    // Declared after quiet and so destroyed before it: the grid returns to its record while the
    // controls are still disabled, also when a writer throws.
    const auto back = ScopeExit([grid] { grid->RestoreBookmark(); });
    const bool titles = grid->Options().Contains(dgTitles);
    // The opening shared by the kinds with records. The columns come first because the totals are
    // sized from them, and the totals are zeroed before any record is counted.
    const auto start = [&](const TColumnsEhList& list) {
      each([&](TDBGridEhExport* e) {
        e->SetExpCols(list);
        e->SizeFooterValues();
        e->WritePrefix();
        if (titles) e->WriteTitle(list);
      });
    };
    switch (kind) {
      case gstRecordBookmarks: {
        const TColumnsEhList list = GridVisibleColumns(grid);
        start(list);
        TBookmarkListEh* rows = grid->Selection()->Rows();
        for (int i = 0; i < rows->Count(); ++i) {
          ds->GotoBookmark(rows->Items(i));
          // Must follow the move to the record and precede the writers, which read the cells made
          // here.
          if (shared) ShareCells(list);
          each([&](TDBGridEhExport* e) {
            // The total is added before the record is written here and after it in the other
            // branches; by the time the footers are written both orders give the same totals.
            e->CalcFooterValues();
            e->WriteRecord(list);
          });
        }
        each([&](TDBGridEhExport* e) { e->WriteFooters(list); });
        break;
      }
      case gstRectangle: {
        TDBGridEhSelectionRect* rect = grid->Selection()->Rect();
        const TColumnsEhList list = GridVisibleColumnsBetween(grid, rect->LeftCol(), rect->RightCol());
        const TBookmark bottom = rect->BottomRow();
        start(list);
        ds->GotoBookmark(rect->TopRow());
        while (!ds->Eof()) {
          if (shared) ShareCells(list);
          each([&](TDBGridEhExport* e) {
            e->WriteRecord(list);
            e->CalcFooterValues();
          });
          // Checked after writing, so the bottom row is part of the export. A bottom row that is
          // never met lets the loop run to Eof.
          if (DataSetCompareBookmarks(ds, bottom, ds->Bookmark()) == 0) break;
          ds->Next();
        }
        each([&](TDBGridEhExport* e) { e->WriteFooters(list); });
        break;
      }
      case gstColumns:
      case gstAll: {
        const TColumnsEhList list =
            kind == gstColumns ? grid->Selection()->Columns()->List() : GridVisibleColumns(grid);
        start(list);
        const int count = ds->RecordCount();
        ds->First();
        bool first = true;
        while (!ds->Eof()) {
          if (shared) ShareCells(list);
          // Sizes are taken around the first record alone; the growth during that record is the
          // length ReserveStreams multiplies.
          const std::vector<Int64> before = first ? StreamSizes(Writers) : std::vector<Int64>();
          each([&](TDBGridEhExport* e) {
            e->WriteRecord(list);
            e->CalcFooterValues();
          });
          if (first && ds->IsSequenced()) ReserveStreams(Writers, before, count);
          first = false;
          // In a sequenced dataset the walk stops on the last record without another Next: with 3
          // records it leaves at RecNo 3. Others have no dependable record number and run to Eof.
          if (ds->IsSequenced() && ds->RecNo() >= count) break;
          ds->Next();
        }
        each([&](TDBGridEhExport* e) { e->WriteFooters(list); });
        break;
      }
      case gstNon: {
        // The current cell; an open, non-empty dataset always gives it (a
        // detail dataset too), a closed or empty one gives the bare prefix.
        TColumnsEhList list;
        const int index = grid->SelectedIndex();
        if (index >= 0 && index < grid->Columns()->Count()) list.push_back(grid->Column(index));
        const bool record = ds->Active() && !ds->IsEmpty() && !list.empty();
        if (record && shared) ShareCells(list);
        // Neither titles nor footers belong to a single cell, so no totals are sized. The suffix
        // still follows, since Walk returns true.
        each([&](TDBGridEhExport* e) {
          e->SetExpCols(list);
          e->WritePrefix();
          if (record) e->WriteRecord(list);
        });
        break;
      }
    }
  }
  return true;
}

void TDBGridEhExport::ExportToFile(const String& FileName, bool IsExportAll) {
  // fmCreate replaces an existing file, and does so before the grid is looked at.
  TFileStream file(FileName, fmCreate);
  ExportToStream(&file, IsExportAll);
}

// Works out one cell in three steps, each able to override the one before: the column's own
// values, the grid's OnGetCellParams handler, then the column's GetColCellParams. Params keeps a
// pointer to Font, so the caller must keep the font alive while the parameters are in use.
void TDBGridEhExport::FillCellParams(TColumnEh* Column, TFont* Font, TColCellParamsEh* Params) {
  TColCellParamsEh* p = Params;
  p->SetRow(-1);
  p->SetCol(-1);
  p->SetState(TGridDrawState());
  Font->Assign(Column->Font());
  p->SetFont(Font);
  p->SetBackground(Column->Color());
  p->SetAlignment(Column->Alignment());
  p->SetImageIndex(Column->GetImageIndex());
  p->SetText(Column->DisplayText());
  p->SetCheckboxState(Column->GetCheckboxState());
  if (FDBGridEh->OnGetCellParams) {
    // The handler changes the background through a reference, so it gets a local variable that is
    // stored afterwards. The font needs no such step: Params already points at it.
    TColor background = Column->Color();
    FDBGridEh->OnGetCellParams(FDBGridEh, Column, Font, background, TGridDrawState());
    p->SetBackground(background);
  }
  Column->GetColCellParams(false, p);
}

namespace {

// Every parameter of From but its font.
void CopyCellParams(const TColCellParamsEh& From, TColCellParamsEh& To) {
  // A parameter added to TColCellParamsEh has to be added here too, or exports with several
  // writers will miss it while a single export shows it.
  To.SetAlignment(From.Alignment());
  To.SetBackground(From.Background());
  To.SetBlankCell(From.BlankCell());
  To.SetSuppressActiveCellColor(From.SuppressActiveCellColor());
  To.SetCheckboxState(From.CheckboxState());
  To.SetCol(From.Col());
  To.SetRow(From.Row());
  To.SetImageIndex(From.ImageIndex());
  To.SetReadOnly(From.ReadOnly());
  To.SetState(From.State());
  To.SetText(From.Text());
  To.SetTextEditing(From.TextEditing());
  To.SetCellRect(From.CellRect());
  To.SetThe3DRect(From.The3DRect());
  To.SetXFrameOffs(From.XFrameOffs());
  To.SetYFrameOffs(From.YFrameOffs());
  To.SetDrawCellByThemes(From.DrawCellByThemes());
}

}  // namespace

void TDBGridEhExport::ShareCells(const TColumnsEhList& List) {
  // The cells are made in the one parameter record a single export fills
  // (a column's step sees what the column before it left there) and kept
  // each with a font of its own.
  if (FCells.size() < List.size()) FCells.resize(List.size());
  TColCellParamsEh* p = FColCellParamsEh.get();
  for (size_t i = 0; i < List.size(); ++i) {
    TSharedCell& cell = FCells[i];
    FillCellParams(List[i], cell.Font.get(), p);
    CopyCellParams(*p, *cell.Params);
    cell.Params->SetFont(cell.Font.get());
  }
  // The working record still points at the last cell's font, which belongs to that cell, so the
  // pointer is cleared.
  p->SetFont(nullptr);
}

void TDBGridEhExport::WriteRecord(const TColumnsEhList& ColumnsList) {
  if (FSharedCells) {
    // Cells are matched by position, so ColumnsList must be the list ShareCells was given for this
    // record.
    for (size_t i = 0; i < ColumnsList.size(); ++i) WriteDataCell(ColumnsList[i], (*FSharedCells)[i].Params.get());
    return;
  }
  TFont font;
  TColCellParamsEh* p = FColCellParamsEh.get();
  for (TColumnEh* column : ColumnsList) {
    // One font and one parameter record serve all the columns. A writer has to take what it needs
    // within WriteDataCell, as the next column overwrites both.
    FillCellParams(column, &font, p);
    WriteDataCell(column, p);
  }
  // The parameters outlive this function but the local font doesn't.
  p->SetFont(nullptr);
}

// The background as far as the grid's handler decides it; the column's own GetColCellParams step
// isn't run. The handler wants a font as well, so it gets a scratch one whose changes are dropped.
TColor TDBGridEhExport::DataCellColor(TColumnEh* Column) {
  TColor background = Column->Color();
  if (FDBGridEh->OnGetCellParams) {
    TFont font;
    font.Assign(Column->Font());
    FDBGridEh->OnGetCellParams(FDBGridEh, Column, &font, background, TGridDrawState());
  }
  return background;
}

void TDBGridEhExport::FooterCellParams(const TColumnsEhList& ColumnsList, int Index, int FooterNo, TFont* Font,
                                       TColor& Background, TAlignment& Alignment, String& Text) {
  TColumnEh* column = ColumnsList[size_t(Index)];
  TColumnFooterEh* footer = column->UsedFooter(FooterNo);
  Font->Assign(footer->Font());
  Background = footer->Color();
  Alignment = footer->Alignment();
  const TFooterValueType type = footer->ValueType();
  // Sums and counts come from the exported records: with 3 of 10 rows selected, a sum covers those
  // 3. Other footer types take the grid's own text. Index is looked up in FExpCols, so ColumnsList
  // must match it.
  Text = type == fvtSum || type == fvtCount ? GetFooterValue(FooterNo, Index)
                                            : FDBGridEh->GetFooterValue(FooterNo, column);
  // Runs last, so the handler sees the finished text and can replace it along with the font,
  // colour and alignment.
  if (FDBGridEh->OnGetFooterParams)
    FDBGridEh->OnGetFooterParams(FDBGridEh, column->Index(), FooterNo, column, Font, Background, Alignment,
                                 TGridDrawState(), Text);
}

void TDBGridEhExport::WriteFooter(const TColumnsEhList& ColumnsList, int FooterNo) {
  for (int i = 0; i < int(ColumnsList.size()); ++i) {
    TFont font;
    TColor background = clWindow;
    TAlignment alignment = taLeftJustify;
    String text;
    FooterCellParams(ColumnsList, i, FooterNo, &font, background, alignment, text);
    WriteFooterCell(i, FooterNo, ColumnsList[size_t(i)], &font, background, alignment, text);
  }
}

// Adds the dataset's current record to the totals, so it must run exactly once for each record
// exported.
void TDBGridEhExport::CalcFooterValues() {
  TDataSet* ds = ExportedDataSet(FDBGridEh);
  const size_t count = FExpCols.size();
  for (int r = 0; r < FDBGridEh->FooterRowCount(); ++r) {
    for (size_t c = 0; c < count; ++c) {
      TColumnEh* column = FExpCols[c];
      TColumnFooterEh* footer = column->UsedFooter(r);
      TField* field = FooterField(ds, column, footer);
      if (!field) continue;
      const size_t at = c + size_t(r) * count;
      // Guards against totals that were never sized or are smaller than the column list.
      if (at >= FFooterValues.size()) continue;
      if (footer->ValueType() == fvtSum) {
        // Only number fields are summed: a sum footer over a text column
        // stays empty instead of failing the export.
        if (dynamic_cast<TNumericField*>(field) && !field->IsNull())
          FFooterValues[at] += Currency::FromDouble(field->AsFloat());
      } else if (footer->ValueType() == fvtCount) {
        // Counts records, not values: a null field still adds 1. The field itself must exist, or
        // the footer was skipped above.
        FFooterValues[at] += Currency::FromInt(1);
      }
    }
  }
}

String TDBGridEhExport::GetFooterValue(int FooterNo, int Index) {
  if (Index < 0 || Index >= int(FExpCols.size())) return String();
  TColumnEh* column = FExpCols[size_t(Index)];
  TColumnFooterEh* footer = column->UsedFooter(FooterNo);
  const size_t at = size_t(Index) + size_t(FooterNo) * FExpCols.size();
  // A position without a total reads as zero, so the footer shows 0 instead of failing.
  const Currency value = at < FFooterValues.size() ? FFooterValues[at] : Currency();
  if (footer->ValueType() == fvtCount) {
    const double count = value.ToDouble();
    return footer->DisplayFormat().isEmpty() ? FloatToStr(count) : FormatFloat(footer->DisplayFormat(), count);
  }
  if (footer->ValueType() != fvtSum) return String();
  TField* field = FooterField(ExportedDataSet(FDBGridEh), column, footer);
  if (!field) return String();
  auto* numeric = dynamic_cast<TNumericField*>(field);
  // The footer's own format comes first, then the number field's. Without either it stays empty,
  // and the branches below fall back to a general form.
  const String format = !footer->DisplayFormat().isEmpty() ? footer->DisplayFormat()
                        : numeric                          ? numeric->DisplayFormat()
                                                           : String();
  // Whole numbers: the grid's own footer text for the number types it sums.
  if (IsIntegerFieldType(field->DataType())) return FormatFooterAggregate(field, footer->DisplayFormat(), value);
  switch (field->DataType()) {
    case ftFloat:
    case ftCurrency: {
      if (!format.isEmpty()) return FormatFloat(format, value.ToDouble());
      auto* f = dynamic_cast<TFloatField*>(field);
      // 15 digits are about what a double can hold; used when the field isn't a TFloatField and
      // has no precision of its own.
      const int precision = f ? f->Precision() : 15;
      if (f && f->Currency())
        return FloatToStrF(value.ToDouble(), ffCurrency, precision, FormatSettings.CurrencyDecimals);
      return FloatToStrF(value.ToDouble(), ffGeneral, precision, 0);
    }
    case ftBCD:
    case ftFMTBcd:
      // Formatted straight from the Currency value, without a detour through a double.
      if (!format.isEmpty()) return FormatCurr(format, value);
      return FormatFooterAggregate(field, String(), value);
    case ftExtended:
    case ftSingle:
      // The grid's own footer text for the number types it also sums.
      return FormatFooterAggregate(field, footer->DisplayFormat(), value);
    default: return String();
  }
}

void WriteDBGridEhToExportStream(TDBGridEhExportClass ExportClass, TCustomDBGridEh* DBGridEh, TStream* Stream,
                                 bool IsSaveAll) {
  // The class reference decides the output format. The exporter is freed on return, while the
  // stream stays with the caller.
  std::unique_ptr<TDBGridEhExport> exporter(ExportClass->CreateAs<TDBGridEhExport>());
  exporter->SetDBGridEh(DBGridEh);
  exporter->ExportToStream(Stream, IsSaveAll);
}

// The bytes go out as they are, without length or terminator; an empty string writes nothing.
void StreamWriteAnsiString(TStream* Stream, const AnsiString& S) {
  if (!S.isEmpty()) Stream->WriteBuffer(S.constData(), S.size());
}

void StreamWriteWideString(TStream* Stream, const String& S) {
  // The code units are held low byte first already: written as they are.
  if constexpr (std::endian::native == std::endian::little) {
    // size() counts 16-bit units, so the byte count is twice that: "A" goes out as 41 00.
    if (!S.isEmpty()) Stream->WriteBuffer(S.utf16(), S.size() * 2);
    return;
  }
  // On a machine that holds the high byte first, each unit is split by hand so that the stream has
  // the same bytes everywhere.
  QByteArray bytes;
  bytes.reserve(S.size() * 2);
  for (QChar c : S) {
    const char16_t u = c.unicode();
    bytes.append(char(u & 0xFF));
    bytes.append(char(u >> 8));
  }
  StreamWriteAnsiString(Stream, bytes);
}

void SreamWriteNullAnsiStr(TStream* Stream) {
  const char zero = 0;
  Stream->WriteBuffer(&zero, 1);
}

// Two zero bytes, the width of one UTF-16 unit; a single one would shift all the text after it by
// half a character.
void SreamWriteNullWideStr(TStream* Stream) {
  const char zero[2] = {0, 0};
  Stream->WriteBuffer(zero, 2);
}

RTL_CLASS_IMPL(TDBGridEhExport)
