/*
 * Writes imported rows into a grid's dataset. ImportFromStream lets the reader class parse the
 * stream in ReadPrefix, then picks the target records and columns from the grid's selection and
 * calls ReadRecord once per record. The text reader answers each call with its next line, handing
 * the cells one by one to ReadDataCell, which converts and assigns them. Reader and loops share
 * the Eos flag: the reader sets it after its last row, and the inserting loop relies on it to
 * stop.
 */
#include "gridtools/DBGridEhImport.h"

#include "controls/DataFunctions.h"
#include "grid/DBGridColumns.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhSelection.h"
#include "gridtools/GridToolsConsts.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/StringField.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"

#include <exception>

namespace {

bool Editing(TDataSet* DataSet) { return DataSet->State() == dsEdit || DataSet->State() == dsInsert; }

// Tells apart the fields for which an empty cell is an empty text; for the others ReadDataCell
// stores null.
bool IsTextField(TField* Field) {
  return dynamic_cast<TStringField*>(Field) || Field->DataType() == ftMemo || Field->DataType() == ftWideMemo;
}

}  // namespace

bool ImportEditField(TField* Field) {
  TDataSet* ds = Field ? Field->DataSet() : nullptr;
  if (!ds || !ds->CanModify()) return false;
  ds->Edit();
  // The state is looked at again because the dataset may not have entered editing.
  return Editing(ds);
}

void TDBGridEhImport::ValueError(const Exception& E) {
  if (FIgnoreAll) return;
  const String text = RtlMsg(SErrorDuringInsertValue) + QLatin1Char('\n') + E.Message() + QStringLiteral("\n\n") +
                      RtlMsg(SIgnoreErrorQuestion);
  // Any answer but Yes and All, closing the box included, ends in Abort, whose EAbort leaves
  // ImportFromStream through its cleanup.
  switch (MessageDlg(text, mtError, TMsgDlgButtons{mbYes, mbNo, mbAll})) {
    case mrYes: return;
    case mrAll: FIgnoreAll = true; return;
    default: Abort();
  }
}

// Calls ReadDataCell once per column in list order, so a reader that keeps this version has to
// take exactly one cell from its data in each call, even for a column it does not write.
void TDBGridEhImport::ReadRecord(const TColumnsEhList& ColumnsList) {
  for (TColumnEh* column : ColumnsList) ReadDataCell(column);
}

void TDBGridEhImport::DoInserting(bool Appending) {
  TDataSet* ds = FDBGridEh->DataSource()->DataSet();
  // Only the reader ends this loop: its ReadRecord has to set Eos together with the last row, or
  // one more record would be made.
  while (!Eos) {
    if (Appending)
      ds->Append();
    else
      ds->Insert();
    ReadRecord(FImpCols);
    ds->Post();
    // Insert places a record before the current one. Stepping past the record just posted makes
    // the next one land after it, which keeps the rows in payload order.
    if (!Appending) ds->Next();
  }
}

void TDBGridEhImport::ImportFromStream(TStream* AStream, bool IsImportAll) {
  FStream = AStream;
  Eos = false;
  TCustomDBGridEh* grid = FDBGridEh;
  TDataSet* ds = grid->DataSource() ? grid->DataSource()->DataSet() : nullptr;
  if (!ds) return;
  // The whole payload is read and checked before anything is written.
  ReadPrefix();
  // Importing over everything drops the selection and starts at the first record and the first
  // visible column.
  if (IsImportAll) {
    grid->Selection()->Clear();
    ds->First();
    if (grid->VisibleColumnCount() > 0) grid->SetSelectedIndex(grid->VisibleColumn(0)->Index());
  }
  bool appending = ds->Eof();
  bool inserting = ds->State() == dsInsert;
  if (!inserting) grid->SaveBookmark();
  {
    TControlsDisabled quiet(ds);
    // An error while writing leaves no record half-assigned: the record in
    // editing is cancelled; the grid's place is restored unless inserting.
    const int uncaught = std::uncaught_exceptions();
    // Declared after quiet, so it runs before the controls are enabled again. It captures by
    // reference and so sees inserting as changed further down.
    const auto back = ScopeExit([&] {
      if (std::uncaught_exceptions() > uncaught && Editing(ds)) ds->Cancel();
      if (!inserting) grid->RestoreBookmark();
    });
    TDBGridEhSelection* sel = grid->Selection();
    switch (sel->SelectionType()) {
      case gstRecordBookmarks: {
        FImpCols = GridVisibleColumns(grid);
        if (inserting) {
          DoInserting(appending);
          break;
        }
        TBookmarkListEh* rows = sel->Rows();
        // Rows are matched with the reader's rows in order. With the text reader, 3 lines over 5
        // selected records change the first 3, and lines beyond the selection are not used.
        for (int i = 0; i < rows->Count(); ++i) {
          ds->GotoBookmark(rows->Items(i));
          ReadRecord(FImpCols);
        }
        break;
      }
      case gstRectangle: {
        FImpCols = GridVisibleColumnsBetween(grid, sel->Rect()->LeftCol(), sel->Rect()->RightCol());
        if (inserting) {
          DoInserting(appending);
          break;
        }
        const TBookmark bottom = sel->Rect()->BottomRow();
        ds->GotoBookmark(sel->Rect()->TopRow());
        while (!ds->Eof()) {
          ReadRecord(FImpCols);
          // Compared after the record is written, so the bottom row is included.
          if (DataSetCompareBookmarks(ds, bottom, ds->Bookmark()) == 0) break;
          ds->Next();
        }
        break;
      }
      case gstColumns:
      case gstAll: {
        FImpCols = sel->SelectionType() == gstColumns ? sel->Columns()->List() : GridVisibleColumns(grid);
        if (inserting) {
          DoInserting(appending);
          break;
        }
        ds->First();
        while (!ds->Eof()) {
          ReadRecord(FImpCols);
          ds->Next();
        }
        break;
      }
      case gstNon: {
        FImpCols = GridVisibleColumnsBetween(grid, grid->SelectedIndex(), grid->Columns()->Count() - 1);
        if (inserting) {
          DoInserting(appending);
          break;
        }
        grid->RestoreBookmark();
        // Overwrites until either side runs out. With 5 lines and 3 records from the current one
        // to the end, 2 lines are left for the appending below.
        while (!Eos && !ds->Eof()) {
          ReadRecord(FImpCols);
          ds->Next();
        }
        if (grid->AllowedOperations().Contains(alopAppendEh)) {
          // Tells the cleanup above to leave the grid at the new records instead of going back to
          // the bookmark.
          inserting = true;
          appending = true;
          DoInserting(true);
        }
        break;
      }
    }
  }
  ReadSuffix();
}

void TDBGridEhImport::ImportFromFile(const String& FileName, bool IsImportAll) {
  TFileStream file(FileName, fmOpenRead);
  ImportFromStream(&file, IsImportAll);
}

void ReadDBGridEhFromImportStream(TDBGridEhImportClass ImportClass, TCustomDBGridEh* DBGridEh, TStream* Stream,
                                  bool IsLoadToAll) {
  std::unique_ptr<TDBGridEhImport> importer(ImportClass->CreateAs<TDBGridEhImport>());
  importer->SetDBGridEh(DBGridEh);
  importer->ImportFromStream(Stream, IsLoadToAll);
}

// ---- text -------------------------------------------------------------------------------

void TDBGridEhImportAsText::ImportFromStream(TStream* AStream, bool IsImportAll) {
  FIgnoreAll = false;
  TDBGridEhImport::ImportFromStream(AStream, IsImportAll);
}

void TDBGridEhImportAsText::ReadPrefix() {
  // To the stream's real end.
  CheckImportPayloadSize(Stream()->Size() - Stream()->Position());
  FLines = TImportTextData(Stream()->ReadAll(), IsUnicode());
  FLine = 0;
  // An empty text sets Eos at once, so the inserting loop adds no record.
  Eos = FLines.LineCount() == 0;
}

void TDBGridEhImportAsText::ReadRecord(const TColumnsEhList& ColumnsList) {
  // Selected records beyond the last line keep their values.
  if (FLine >= FLines.LineCount()) return;
  const std::vector<String> cells = FLines.Cells(FLine++, ColumnsList.size());
  // A line with fewer cells than columns leaves the remaining columns as they are; surplus cells
  // are not used.
  for (size_t i = 0; i < cells.size() && i < ColumnsList.size(); ++i) {
    FLastString = cells[i];
    ReadDataCell(ColumnsList[i]);
  }
  if (FLine >= FLines.LineCount()) Eos = true;
}

void TDBGridEhImportAsText::ReadDataCell(TColumnEh* Column) {
  TField* field = Column->Field();
  // A column that cannot be written is skipped after its cell was taken, so the following cells
  // still meet their own columns.
  if (!field || !Column->CanModify(false)) return;
  // The value of a lookup field is stored through its key fields; with none named there is nothing
  // to assign.
  if (field->FieldKind() == fkLookup && field->KeyFields().isEmpty()) return;
  if (!ImportEditField(field)) return;
  const String text = FLastString;
  try {
    if (field->FieldKind() == fkLookup) {
      TDataSet* list = field->LookupDataSet();
      if (text.isEmpty()) {
        Column->SetValueAsVariant(Variant::Null());
        return;
      }
      if (!list || !list->Active()) return;
      // The record whose text equals the cell's, else the first that starts
      // with it (case ignored either way).
      if (list->Locate(field->LookupResultField(), text, TLocateOptions{loCaseInsensitive}) ||
          list->Locate(field->LookupResultField(), text, TLocateOptions{loCaseInsensitive, loPartialKey}))
        Column->SetValueAsVariant(list->FieldValues(field->LookupKeyFields()));
    } else if (Column->GetBarType() == ctKeyPickList) {
      // The cell holds the text shown, while the field stores the key at the same index. With pick
      // list "Да", "Нет" and keys "1", "0", the cell "нет" gives index 1 and stores "0". A text
      // not in the list, or without a key, assigns the empty text.
      int index = -1;
      TStrings* pick = Column->PickList();
      for (int i = 0; i < pick->Count(); ++i)
        if (pick->Strings(i).compare(text, Qt::CaseInsensitive) == 0) {
          index = i;
          break;
        }
      Column->SetValueAsText(index < 0 || index >= Column->KeyList()->Count() ? String()
                                                                              : Column->KeyList()->Strings(index));
    } else if (text.isEmpty() && !IsTextField(field)) {
      Column->SetValueAsVariant(Variant::Null());
    } else {
      Column->SetValueAsText(Column->GetAcceptableEditText(text));
    }
  } catch (const EAbort&) {
    // EAbort is itself an Exception, so it has to be caught first; otherwise a deliberate stop
    // would bring up the question about ignoring errors.
    throw;
  } catch (const Exception& e) {
    ValueError(e);
  }
}

RTL_CLASS_IMPL(TDBGridEhImport)
RTL_CLASS_IMPL(TDBGridEhImportAsText)
RTL_CLASS_IMPL(TDBGridEhImportAsUnicodeText)
