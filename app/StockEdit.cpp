// TfStockEdit: the stock document editor, its lines and their commands.

#include "app/StockEdit.h"

#include "app/AppConsts.h"
#include "app/DataModule.h"
#include "app/FormKit.h"
#include "app/FormParts.h"
#include "app/ListDialog.h"
#include "app/ListDialogDelete.h"
#include "app/ListKeys.h"
#include "app/Main.h"
#include "app/StockMoveEdit.h"
#include "dbcontrols/DBDateTimeEditEh.h"
#include "dbcontrols/DBEditEh.h"
#include "dbcontrols/DBMemoEh.h"
#include "grid/DBGridEh.h"
#include "platform/data/DataLink.h"
#include "platform/data/Field.h"
#include "platform/data/NumericFields.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/GroupBox.h"
#include "platform/ui/std/Panel.h"
#include "platform/ui/std/ToolBar.h"

// Edits one stock document together with its lines. The header fields write through dsStock into
// the current record of DM->qStock, which the caller has to put into insert or edit state
// beforehand, while the grid shows qStockMove, filtered by the parameter sid. Header changes wait
// in qStock until Execute posts them on OK, or until tbAddClick posts a new document early because
// its first line needs a number. Lines are edited by fStockMoveEdit working on qStockMove itself,
// and the list is then read again. OpenLines must run before Execute, since Execute does not open
// the lines.
TfStockEdit* fStockEdit = nullptr;

TfStockEdit::TfStockEdit(TComponent* AOwner) : TForm(AOwner) {
  fStockEdit = this;
  SetName(QStringLiteral("fStockEdit"));
  SetCaption(RtlMsg(SCaptionStockEdit));
  Constraints().MinWidth = 800;
  Constraints().MinHeight = 500;
  SetPosition(poMainFormCenter);
  SetBounds(0, 0, 800, 540);

  qStockMove = new TADOQuery(this);
  qStockMove->SetName(QStringLiteral("qStockMove"));
  qStockMove->SetConnection(DM->Conn);
  SetStatement(qStockMove, "StockDocumentLines");
  AddField(qStockMove, "id", ftAutoInc);
  AddField(qStockMove, "stock_id", ftInteger);
  AddField(qStockMove, "value_id", ftInteger);
  AddField(qStockMove, "quantity", ftInteger);
  // The rule sits on this query, which tbAddClick and tbEditClick hand to fStockMoveEdit, so it
  // covers new and changed lines alike.
  RequirePositiveQuantity(qStockMove);
  AddField(qStockMove, "buyPrice", ftFloat);
  AddField(qStockMove, "price", ftFloat);
  AddField(qStockMove, "name", ftWideString, 250, true);
  AddField(qStockMove, "vendor", ftWideString, 50, true);
  dsStock = new TDataSource(this);
  dsStock->SetName(QStringLiteral("dsStock"));
  dsStock->SetDataSet(DM->qStock);
  dsStockMove = new TDataSource(this);
  dsStockMove->SetName(QStringLiteral("dsStockMove"));
  dsStockMove->SetDataSet(qStockMove);

  auto* bottom = new TPanel(this);
  bottom->SetName(QStringLiteral("pnBottom"));
  bottom->SetParent(this);
  bottom->SetAlign(alBottom);
  bottom->SetBevelOuter(bvNone);
  bottom->SetCaption(String());
  bottom->SetHeight(44);
  btnCancel = AddDialogButton(this, "btnCancel", SButtonCancel, mrCancel, 0, 0);
  btnCancel->SetParent(bottom);
  btnCancel->SetAnchors(TAnchors{akRight, akTop});
  btnOk = AddDialogButton(this, "btnOk", SButtonOk, mrOk, 0, 0);
  btnOk->SetParent(bottom);
  btnOk->SetAnchors(TAnchors{akRight, akTop});
  // Offsets count from the panel's right edge: at a width of 800, "Отмена" spans 700 to 788 and OK
  // 604 to 692, leaving a gap of 8 between them and a margin of 12.
  btnCancel->SetBounds(bottom->Width() - 100, 9, 88, 27);
  btnOk->SetBounds(bottom->Width() - 196, 9, 88, 27);

  // The document.
  TGroupBox* doc = NewGroup(this, this, "gbDocument", SGroupDocument, alTop);
  doc->SetHeight(176);
  constexpr int kLeft = 104;
  DBDateTimeEditEh1 =
      NewLabelledEdit<TDBDateTimeEditEh>(this, doc, "DBDateTimeEditEh1", dsStock, "date", SLabelDocDate);
  DBDateTimeEditEh1->SetKind(dtkDateEh);
  DBDateTimeEditEh1->SetBounds(kLeft, 22, 120, 23);
  DBEditEh1 = NewLabelledEdit<TDBEditEh>(this, doc, "DBEditEh1", dsStock, "id", SLabelDocNumber);
  DBEditEh1->SetEnabled(false);
  DBEditEh1->SetBounds(320, 22, 90, 23);
  DBEditEh2 = NewLabelledEdit<TDBEditEh>(this, doc, "DBEditEh2", dsStock, "move_in", SLabelDocOperation);
  DBEditEh2->SetEnabled(false);
  DBEditEh2->SetBounds(500, 22, 160, 23);
  DBEditEh3 = NewLabelledEdit<TDBEditEh>(this, doc, "DBEditEh3", dsStock, "base", SLabelDocBase);
  DBEditEh3->SetBounds(kLeft, 52, 556, 23);
  DBMemoEh1 = NewLabelledEdit<TDBMemoEh>(this, doc, "DBMemoEh1", dsStock, "comment", SLabelDocComment);
  DBMemoEh1->SetBounds(kLeft, 82, 556, 52);
  DBMemoEh1->SetScrollBars(ssVertical);
  DBEditEh4 = NewLabelledEdit<TDBEditEh>(this, doc, "DBEditEh4", dsStock, "user", SLabelDocUser);
  DBEditEh4->SetEnabled(false);
  DBEditEh4->SetBounds(kLeft, 142, 250, 23);
  DBEditEh5 = NewLabelledEdit<TDBEditEh>(this, doc, "DBEditEh5", dsStock, "main_id", SLabelDocLinked);
  DBEditEh5->SetEnabled(false);
  DBEditEh5->SetBounds(500, 142, 90, 23);

  // The lines.
  TGroupBox* lines = NewGroup(this, this, "gbValues", SGroupStockValues, alClient);
  ToolBar1 = MakeToolBar(this, lines, "ToolBar1");
  AddRecordButtons(this, ToolBar1);
  DBGridEh1 = MakeListGrid(this, lines, dsStockMove, "DBGridEh1");
  DBGridEh1->OnDblClick = [this](TObject* s) { tbEditClick(s); };
  SetGridDeleteCommand(DBGridEh1, [this] { tbDeleteClick(DBGridEh1); });
  // The lines by keys; Esc stays the editor's "Отмена".
  {
    TListKeyCommands keys;
    keys.Add = [this] { tbAddClick(DBGridEh1); };
    keys.Edit = [this] { tbEditClick(DBGridEh1); };
    SetListKeys(DBGridEh1, std::move(keys));
  }
  // Takes the toolbar's buttons, so it has to stay after AddRecordButtons.
  SetRecordListMenu(DBGridEh1, "pmLines", tbAdd, tbEdit, tbDelete);
  for (const TListColumn& c : {TListColumn{"vendor", SColVendor, 150}, TListColumn{"name", SColName, 268},
                               TListColumn{"quantity", SColQuantity}, TListColumn{"buyPrice", SColBuyPrice, 90},
                               TListColumn{"price", SColRetailPrice, 90}})
    AddGridColumn(DBGridEh1, c);
  SetActiveControl(DBDateTimeEditEh1);
  GuardRecordDialog(this, dsStock, DBDateTimeEditEh1);
}

TfStockEdit::~TfStockEdit() {
  // Clears the global only while it still points here; a form created later has already replaced
  // it and keeps its place.
  if (fStockEdit == this) fStockEdit = nullptr;
}

int TfStockEdit::DocumentId() const {
  TADOQuery* stock = DM->qStock;
  if (!stock->Active()) return 0;
  return stock->FieldByName(QStringLiteral("id"))->AsInteger();
}

void TfStockEdit::OpenLines(int Sid) {
  qStockMove->Close();
  SetParam(qStockMove, "sid", Sid);
  qStockMove->Open();
}

void TfStockEdit::CloseLines() { qStockMove->Close(); }

bool TfStockEdit::Execute() {
  TADOQuery* stock = DM->qStock;
  // Each pass shows the window once. A refused post is caught below and leads to another pass; any
  // result but mrOk ends the loop with false, and nothing is posted here.
  while (ShowModal() == mrOk) {
    try {
      // A record that is only being browsed has nothing to store, so OK then just returns true.
      if (Editing(stock)) {
        // Brings text still held in a control into the record; without it Modified could miss the
        // last field typed.
        stock->UpdateRecord();
        // A new document is stored even if nothing was typed. One already posted by tbAddClick is
        // back in edit state and is posted again only if changed since.
        if (stock->Modified() || stock->State() == dsInsert) stock->Post();
      }
      return true;
    } catch (const Exception& e) {
      // The window stays open with what was typed.
      Application->ShowException(e);
    }
  }
  return false;
}

void TfStockEdit::tbAddClick(TObject*) {
  TADOQuery* stock = DM->qStock;
  // Zero means the document has no number for a line's stock_id to refer to.
  if (DocumentId() <= 0) {
    if (DialogService().MessageBox(RtlMsg(SSaveFirst), RtlMsg(SCaptionConfirm), MB_YESNO | MB_ICONQUESTION) != IDYES)
      return;
    // The server numbers the document; it goes back into edit state at
    // once, so that OK or Cancel still apply to what follows.
    stock->UpdateRecord();
    // An exception here leaves the handler before the line dialog opens, so no line is added to an
    // unsaved document.
    stock->Post();
    stock->Edit();
  }
  // Read again because the post may have changed it: a new document opened with sid 0 may now be
  // number 57, and both stock_id and sid must become 57.
  const int document = DocumentId();
  if (document <= 0) return;
  const Variant id = fStockMoveEdit->EditRecord(
      qStockMove, true, [&] { qStockMove->FieldByName(QStringLiteral("stock_id"))->SetAsInteger(document); });
  // The list shows the document's lines from now on (its number may be new).
  SetParam(qStockMove, "sid", document);
  RequeryAndLocate(qStockMove, id);
}

void TfStockEdit::tbEditClick(TObject*) {
  // An empty list has no line to edit (an edit there would store a line
  // without a document).
  if (!qStockMove->Active() || qStockMove->IsEmpty()) return;
  // The dialog runs first, as the inner call; its result then tells the reread list which line to
  // stand on.
  RequeryAndLocate(qStockMove, fStockMoveEdit->EditRecord(qStockMove, false));
}

void TfStockEdit::tbDeleteClick(TObject*) {
  if (!qStockMove->Active() || qStockMove->IsEmpty()) return;
  // The list is reread only when the deletion reports success.
  if (DeleteListRecords(DBGridEh1, QStringLiteral("stockmove"))) qStockMove->Requery();
}

RTL_CLASS_IMPL(TfStockEdit)
