#pragma once
// The export engine of the data grid: walks the grid's selection (or the
// whole grid), sums the footers of what it exports and hands titles, cells
// and footers to the virtual Write steps of one writer class per format.
//
//   TMemoryStream ms;
//   WriteDBGridEhToExportStream(TDBGridEhExportAsCSV::StaticClass(), grid, &ms, false);
//
// An exporter object serves one export. The text, Unicode text and CSV
// writers are in DBGridEhExportText.h, the RTF writer in DBGridEhExportRTF.h,
// the interchange writer in DBGridEhVCLDBIF.h.

#include "platform/rtl/Classes.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Graphics.h"

#include <memory>
#include <vector>

class TColCellParamsEh;
class TColumnEh;
class TCustomDBGridEh;
class TFont;
class TStream;

// A list of columns that does not own them.
using TColumnsEhList = std::vector<TColumnEh*>;
// The grid's visible columns in their order on the screen.
TColumnsEhList GridVisibleColumns(TCustomDBGridEh* Grid);
// The visible columns from index From to To of the grid's Columns.
TColumnsEhList GridVisibleColumnsBetween(TCustomDBGridEh* Grid, int From, int To);
// Footer sums, one per footer row and exported column: column position +
// footer row * column count.
using TFooterValues = std::vector<Currency>;

// Blocks of memory of earlier payloads, kept to write the next ones into.
// Memory the program writes for the first time costs far more than memory
// written before (a fault for every page; on a virtual machine each page
// is mapped by its host too, so that writing 250 MB of fresh memory took a
// second where writing them again took 15 ms), and the copy of a large grid
// writes hundreds of megabytes. The copy action keeps a reference to each
// large payload it puts on the clipboard (KeepExportBlocks); once the
// clipboard has let a payload go (when the next copy replaces it), its
// block serves a payload of about its size again (TakeExportBlock). The
// blocks of the last two copies are kept: the one the clipboard holds and
// the one before, free for the next copy.
//
// An empty block of at least Capacity bytes nobody else holds, or a null
// array when there is none (the caller then allocates as before).
QByteArray TakeExportBlock(qsizetype Capacity);
// Keeps the blocks of one copy's payloads; the blocks kept before the copy
// before this one are let go.
void KeepExportBlocks(const std::vector<QByteArray>& Payloads);

// A memory stream an export fills: the walk gives it room for the whole
// export once the first record shows how long a record is, so that a large
// payload (Ctrl+C of a whole grid) is not copied each time it outgrows its
// block; a block of an earlier payload is taken where there is one.
class TDBGridEhExportStream : public TMemoryStream {
 public:
  void Reserve(Int64 Capacity);
};

class TDBGridEhExport : public TObject {
  RTL_CLASS(TDBGridEhExport, TObject)
 public:
  TDBGridEhExport();
  ~TDBGridEhExport() override;

  TCustomDBGridEh* DBGridEh() const { return FDBGridEh; }
  void SetDBGridEh(TCustomDBGridEh* Value) { FDBGridEh = Value; }

  // With IsExportAll the whole grid, else its selection; nothing selected
  // exports the current cell. The dataset's controls are off and the grid's
  // place is kept over the walk.
  virtual void ExportToStream(TStream* AStream, bool IsExportAll);
  virtual void ExportToFile(const String& FileName, bool IsExportAll);
  // Writers[i] exports into Streams[i], all of them in one walk of the
  // grid of the first writer: each cell's parameters (its text, font,
  // colours) are made once per record and handed to every writer, so that
  // each writer's stream gets what ExportToStream would have written.
  static void ExportTogether(const std::vector<TDBGridEhExport*>& Writers, const std::vector<TStream*>& Streams,
                             bool IsExportAll);

  const TColumnsEhList& ExpCols() const { return FExpCols; }
  const TFooterValues& FooterValues() const { return FFooterValues; }
  // The exporter's text of a sum or count footer of the column at position
  // Index of ExpCols.
  String GetFooterValue(int FooterNo, int Index);

 protected:
  virtual void CalcFooterValues();
  // Before and after the walk of an export (BeginExport takes the stream;
  // EndExport runs after WriteSuffix).
  virtual void BeginExport(TStream* AStream, bool IsExportAll);
  virtual void EndExport() {}
  virtual void WritePrefix() {}
  virtual void WriteSuffix() {}
  virtual void WriteTitle(const TColumnsEhList& /*ColumnsList*/) {}
  virtual void WriteRecord(const TColumnsEhList& ColumnsList);
  virtual void WriteDataCell(TColumnEh* /*Column*/, TColCellParamsEh* /*Params*/) {}
  virtual void WriteFooter(const TColumnsEhList& ColumnsList, int FooterNo);
  virtual void WriteFooterCell(int /*DataCol*/, int /*Row*/, TColumnEh* /*Column*/, TFont* /*AFont*/,
                               TColor /*Background*/, TAlignment /*Alignment*/, const String& /*Text*/) {}

  TStream* Stream() const { return FStream; }
  void SetStream(TStream* Value) { FStream = Value; }
  // The footer cell's font, background, alignment and text as the export
  // writes it (the grid's OnGetFooterParams applied).
  void FooterCellParams(const TColumnsEhList& ColumnsList, int Index, int FooterNo, TFont* Font, TColor& Background,
                        TAlignment& Alignment, String& Text);
  // The data cell's background (the grid's OnGetCellParams applied).
  TColor DataCellColor(TColumnEh* Column);

 private:
  TCustomDBGridEh* FDBGridEh = nullptr;
  TStream* FStream = nullptr;
  TColumnsEhList FExpCols;
  bool FExpColsSet = false;
  TFooterValues FFooterValues;
  TOwnedPtr<TColCellParamsEh> FColCellParamsEh;
  // A record's cells made once for several writers: one per exported
  // column, with a font of its own (the walking writer's).
  struct TSharedCell;
  std::vector<TSharedCell> FCells;
  // The cells WriteRecord hands on while they are shared, else nullptr.
  const std::vector<TSharedCell>* FSharedCells = nullptr;

  // False when the grid has no dataset to walk.
  bool Walk(const std::vector<TDBGridEhExport*>& Writers, bool IsExportAll);
  void FillCellParams(TColumnEh* Column, TFont* Font, TColCellParamsEh* Params);
  void ShareCells(const TColumnsEhList& List);
  // The sizes of the writers' memory streams (-1 for another stream), and
  // room made in them for Records records like the one written since.
  static std::vector<Int64> StreamSizes(const std::vector<TDBGridEhExport*>& Writers);
  static void ReserveStreams(const std::vector<TDBGridEhExport*>& Writers, const std::vector<Int64>& Before,
                             int Records);
  void SetExpCols(const TColumnsEhList& List);
  void SizeFooterValues();
  void WriteFooters(const TColumnsEhList& List);
};

using TDBGridEhExportClass = TClass;

// Makes an exporter of ExportClass, exports DBGridEh into Stream and frees
// the exporter (also when the export fails).
void WriteDBGridEhToExportStream(TDBGridEhExportClass ExportClass, TCustomDBGridEh* DBGridEh, TStream* Stream,
                                 bool IsSaveAll);

// The bytes of an 8-bit text (no length, no terminator); the UTF-16 code
// units of a text, low byte first; one and two zero bytes.
void StreamWriteAnsiString(TStream* Stream, const AnsiString& S);
void StreamWriteWideString(TStream* Stream, const String& S);
void SreamWriteNullAnsiStr(TStream* Stream);
void SreamWriteNullWideStr(TStream* Stream);
