/*
 * Carries out copy, paste, cut and delete for a data grid. Copying runs five export writers over
 * the grid in one pass and puts their payloads on the clipboard while it is held open; pasting
 * picks one format and hands its bytes to the matching import reader. Cutting is a copy followed
 * by a delete, and deleting works directly on the grid's dataset. Clipboard traffic passes through
 * one replaceable object, shared by the whole program. The format numbers are 0 until
 * InstallDBGridEhClipboardActions has run, so it has to come before the first copy.
 */
#include "gridtools/DBGridEhClipboard.h"

#include "controls/DataFunctions.h"
#include "dbcontrols/LookupData.h"
#include "grid/DBGridColumns.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhGlobals.h"
#include "grid/DBGridEhSelection.h"
#include "gridtools/DBGridEhExport.h"
#include "gridtools/DBGridEhExportRTF.h"
#include "gridtools/DBGridEhExportText.h"
#include "gridtools/DBGridEhVCLDBIF.h"
#include "gridtools/GridToolsConsts.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"

#include <iterator>
#include <memory>
#include <vector>

unsigned CF_VCLDBIF = 0;
unsigned CF_CSV = 0;
unsigned CF_RICH_TEXT_FORMAT = 0;

namespace {

// Made on first use, so it doesn't depend on the order in which static objects start. The
// reference lets SetDBGridEhClipboard replace the pointer itself.
std::shared_ptr<TDBGridEhClipboardEh>& Current() {
  static std::shared_ptr<TDBGridEhClipboardEh> c = std::make_shared<TDBGridEhClipboardEh>();
  return c;
}

// Open and Close of the grid's clipboard as a pair.
class TClipboardHeld {
 public:
  TClipboardHeld() { DBGridEhClipboard()->Open(); }
  // The clipboard is looked up again here, not remembered from the constructor: replacing it while
  // it is held would send Close to an object that was never opened.
  ~TClipboardHeld() { DBGridEhClipboard()->Close(); }
  TClipboardHeld(const TClipboardHeld&) = delete;
  TClipboardHeld& operator=(const TClipboardHeld&) = delete;
};

TDataSet* GridDataSet(TCustomDBGridEh* Grid) {
  return Grid && Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
}

void ClearField(TField* Field) {
  TDataSet* ds = Field ? Field->DataSet() : nullptr;
  if (!ds || !ds->CanModify()) return;
  ds->Edit();
  // Edit may leave the dataset in another state, so the state is checked before the field is
  // touched. Nothing is posted here; the record stays in edit state for the caller.
  if (ds->State() == dsEdit || ds->State() == dsInsert) Field->Clear();
}

// Clears the listed columns of the current record: a lookup column its key
// fields, any other its field.
void ClearColumns(TDataSet* DataSet, const std::vector<TColumnEh*>& Columns) {
  for (TColumnEh* column : Columns) {
    if (!column->CanModify(false)) continue;
    if (column->LookupParams()->LookupActive()) {
      // Clearing the key fields empties the lookup at its source. With "A;B" both A and B are
      // cleared; empty parts are skipped, and a name without a field reaches ClearField as null
      // and does nothing.
      for (const QString& name : column->LookupParams()->KeyFieldNames().split(QLatin1Char(';'), Qt::SkipEmptyParts))
        ClearField(DataSet->FindField(name));
    } else {
      ClearField(column->Field());
    }
  }
}

// The question before a delete; true to go on.
bool DeleteConfirmed(TCustomDBGridEh* Grid, TDBGridEhSelectionType Kind) {
  // Without the option no question is asked and each kind passes, which is why the delete action
  // rules out gstNon itself.
  if (!Grid->Options().Contains(dgConfirmDelete)) return true;
  String question;
  switch (Kind) {
    case gstRecordBookmarks: {
      const int n = Grid->Selection()->Rows()->Count();
      question = n >= 2 ? RtlMsg(SDeleteSelectedRecordsQuestion, n) : RtlMsg(SDeleteRecordQuestion);
      break;
    }
    case gstAll: question = RtlMsg(SDeleteAllRecordsQuestion); break;
    case gstRectangle: question = RtlMsg(SClearSelectedCellsQuestion); break;
    case gstColumns: question = RtlMsg(SClearSelectedColumnsQuestion); break;
    case gstNon: return false;
  }
  // Every answer but Cancel goes on.
  return MessageDlg(question, mtConfirmation, mbOKCancel) != mrCancel;
}

}  // namespace

void TDBGridEhClipboardEh::Open() { Clipboard()->Open(); }
void TDBGridEhClipboardEh::Close() { Clipboard()->Close(); }
bool TDBGridEhClipboardEh::HasFormat(unsigned Format) { return Clipboard()->HasFormat(Format); }
void TDBGridEhClipboardEh::Put(unsigned Format, QByteArray Data) { Clipboard()->SetAsBytes(Format, std::move(Data)); }
QByteArray TDBGridEhClipboardEh::Get(unsigned Format) { return Clipboard()->GetAsBytes(Format); }

TDBGridEhClipboardEh* DBGridEhClipboard() { return Current().get(); }

std::shared_ptr<TDBGridEhClipboardEh> SetDBGridEhClipboard(std::shared_ptr<TDBGridEhClipboardEh> Value) {
  // The copy keeps the old clipboard alive after the replacement, so the caller can put it back
  // later.
  std::shared_ptr<TDBGridEhClipboardEh> old = Current();
  Current() = Value ? std::move(Value) : std::make_shared<TDBGridEhClipboardEh>();
  return old;
}

void Clipboard_PutFromStream(unsigned Format, TStream* ms) {
  TClipboardHeld held;
  // A memory stream hands over its bytes without a copy.
  if (auto* memory = dynamic_cast<TCustomMemoryStream*>(ms)) {
    DBGridEhClipboard()->Put(Format, memory->Bytes());
    return;
  }
  // Other streams are read from their current position, so they are rewound first to give their
  // whole content.
  ms->SetPosition(0);
  DBGridEhClipboard()->Put(Format, ms->ReadAll());
}

void Clipboard_GetToStream(unsigned Format, TStream* ms) {
  TClipboardHeld held;
  const QByteArray data = DBGridEhClipboard()->Get(Format);
  // A format without data leaves the stream as it was.
  if (!data.isEmpty()) ms->WriteBuffer(data);
}

void DBGridEh_DoCopyAction(TCustomDBGridEh* DBGridEh, bool ForWholeGrid) {
  TDataSet* ds = GridDataSet(DBGridEh);
  // Without a dataset the function leaves before the clipboard is opened, so its former content
  // stays.
  if (!ds) return;
  TClipboardHeld held;
  TControlsDisabled quiet(ds);
  // The five writers in one walk of the grid: each cell's text is made once
  // for all of them.
  const TClass writers[] = {TDBGridEhExportAsText::StaticClass(), TDBGridEhExportAsUnicodeText::StaticClass(),
                            TDBGridEhExportAsCSV::StaticClass(), TDBGridEhExportAsRTF::StaticClass(),
                            TDBGridEhExportAsVCLDBIF::StaticClass()};
  // The three arrays are parallel: entry i of writers, formats and terminators belongs to the same
  // payload, so a new format needs an entry in each.
  const unsigned formats[] = {CF_TEXT, CF_UNICODETEXT, CF_CSV, CF_RICH_TEXT_FORMAT, CF_VCLDBIF};
  // The zero bytes after each payload.
  const int terminators[] = {1, 2, 1, 1, 0};
  constexpr size_t count = std::size(writers);
  std::vector<std::unique_ptr<TDBGridEhExport>> owned;
  std::vector<TDBGridEhExport*> exporters;
  // A stream per format, given room for the whole payload after the first
  // record (growing step by step would copy a large payload over and over).
  std::vector<std::unique_ptr<TDBGridEhExportStream>> streams;
  std::vector<TStream*> targets;
  for (size_t i = 0; i < count; ++i) {
    owned.emplace_back(writers[i]->CreateAs<TDBGridEhExport>());
    owned.back()->SetDBGridEh(DBGridEh);
    exporters.push_back(owned.back().get());
    streams.push_back(std::make_unique<TDBGridEhExportStream>());
    targets.push_back(streams.back().get());
  }
  TDBGridEhExport::ExportTogether(exporters, targets, ForWholeGrid);
  const char zeros[2] = {0, 0};
  std::vector<QByteArray> payloads;
  for (size_t i = 0; i < count; ++i) {
    // The text "ab" ends as 61 62 00, the Unicode text as 61 00 62 00 00 00; the interchange
    // format has 0 here and gets nothing.
    if (terminators[i] > 0) streams[i]->WriteBuffer(zeros, terminators[i]);
    // The stream's block goes to the clipboard as it is (a large payload is
    // not copied again), and is kept to be written again once the
    // clipboard lets it go.
    QByteArray payload = streams[i]->Bytes();
    // Clearing the stream drops its share of the block. Otherwise the block would still count as
    // shared when a later export looks for one to reuse.
    streams[i]->Clear();
    payloads.push_back(payload);
    DBGridEhClipboard()->Put(formats[i], std::move(payload));
  }
  KeepExportBlocks(payloads);
}

void DBGridEh_DoPasteAction(TCustomDBGridEh* DBGridEh, bool ForWholeGrid) {
  TClipboardHeld held;
  TDBGridEhClipboardEh* board = DBGridEhClipboard();
  TClass reader = nullptr;
  unsigned format = 0;
  // A number of 0 means the format isn't registered yet, so the clipboard isn't asked about it.
  // The richest format is tried first and plain text last.
  if (CF_VCLDBIF && board->HasFormat(CF_VCLDBIF)) {
    reader = TDBGridEhImportAsVCLDBIF::StaticClass();
    format = CF_VCLDBIF;
  } else if (board->HasFormat(CF_UNICODETEXT)) {
    reader = TDBGridEhImportAsUnicodeText::StaticClass();
    format = CF_UNICODETEXT;
  } else if (board->HasFormat(CF_TEXT)) {
    reader = TDBGridEhImportAsText::StaticClass();
    format = CF_TEXT;
  } else {
    return;
  }
  TMemoryStream ms;
  Clipboard_GetToStream(format, &ms);
  // Writing left the position at the end; without this the reader would find nothing.
  ms.SetPosition(0);
  ReadDBGridEhFromImportStream(reader, DBGridEh, &ms, ForWholeGrid);
}

void DBGridEh_DoCutAction(TCustomDBGridEh* DBGridEh, bool ForWholeGrid) {
  // The copy has to come first, while the records still exist. The question is asked by the
  // delete, so after a Cancel the data is on the clipboard and the grid is unchanged.
  DBGridEh_DoCopyAction(DBGridEh, ForWholeGrid);
  DBGridEh_DoDeleteAction(DBGridEh, ForWholeGrid);
}

void DBGridEh_DoDeleteAction(TCustomDBGridEh* DBGridEh, bool ForWholeGrid) {
  TDataSet* ds = GridDataSet(DBGridEh);
  if (!ds) return;
  TDBGridEhSelection* sel = DBGridEh->Selection();
  const TDBGridEhSelectionType kind = ForWholeGrid ? gstAll : sel->SelectionType();
  if (kind == gstNon || !DeleteConfirmed(DBGridEh, kind)) return;
  // The place is restored after cells or columns are cleared, as those records survive. After
  // records are deleted it isn't, since the bookmarked record may be gone.
  DBGridEh->SaveBookmark();
  TControlsDisabled quiet(ds);
  switch (kind) {
    case gstRecordBookmarks: {
      TBookmarkListEh* rows = sel->Rows();
      std::vector<TBookmark> marks;
      // The bookmarks are copied before the first delete, so the loop doesn't lean on a selection
      // that may change under it. They are then worked from last to first: A, B, C are deleted as
      // C, B, A.
      for (int i = 0; i < rows->Count(); ++i) marks.push_back(rows->Items(i));
      for (auto it = marks.rbegin(); it != marks.rend(); ++it) {
        ds->GotoBookmark(*it);
        ds->Delete();
      }
      sel->Clear();
      break;
    }
    case gstRectangle: {
      const TColumnsEhList list = GridVisibleColumnsBetween(DBGridEh, sel->Rect()->LeftCol(), sel->Rect()->RightCol());
      const TBookmark bottom = sel->Rect()->BottomRow();
      ds->GotoBookmark(sel->Rect()->TopRow());
      while (!ds->Eof()) {
        ClearColumns(ds, list);
        // Compared after the clearing, so the bottom row is included. Eof ends the loop should the
        // bottom row never be met.
        if (DataSetCompareBookmarks(ds, bottom, ds->Bookmark()) == 0) break;
        ds->Next();
      }
      DBGridEh->RestoreBookmark();
      break;
    }
    case gstColumns: {
      const std::vector<TColumnEh*> list = sel->Columns()->List();
      ds->First();
      while (!ds->Eof()) {
        ClearColumns(ds, list);
        ds->Next();
      }
      DBGridEh->RestoreBookmark();
      break;
    }
    case gstAll:
      // Delete moves on to the following record by itself, so the loop needs no Next; adding one
      // would skip records.
      ds->First();
      while (!ds->Eof()) ds->Delete();
      break;
    case gstNon: break;
  }
}

void InstallDBGridEhClipboardActions() {
  CF_VCLDBIF = RegisterClipboardFormat(QStringLiteral("VCLDBIF"), {QStringLiteral("application/x-vcldbif")});
  CF_CSV = RegisterClipboardFormat(QStringLiteral("Csv"), {QStringLiteral("text/csv")});
  CF_RICH_TEXT_FORMAT = RegisterClipboardFormat(QStringLiteral("Rich Text Format"),
                                                {QStringLiteral("text/rtf"), QStringLiteral("application/rtf")});
  DBGridEhDoCopyActionProc = DBGridEh_DoCopyAction;
  DBGridEhDoPasteActionProc = DBGridEh_DoPasteAction;
  DBGridEhDoCutActionProc = DBGridEh_DoCutAction;
  DBGridEhDoDeleteActionProc = DBGridEh_DoDeleteAction;
}
