// The stock line dialog: layout, the history and residue queries, the
// item box.

#include "app/StockMoveEdit.h"

#include "app/AppConsts.h"
#include "app/DataModule.h"
#include "app/FormKit.h"
#include "app/FormParts.h"
#include "app/ListDialog.h"
#include "app/LookupBox.h"
#include "dbcontrols/DBEditEh.h"
#include "grid/DBGridEh.h"
#include "gridtools/DBLookupComboboxEh.h"
#include "platform/data/DataLink.h"
#include "platform/data/Field.h"
#include "platform/data/NumericFields.h"
#include "platform/data/VariantValues.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/GroupBox.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <utility>

TfMainStockMoveEdit* fMainStockMoveEdit = nullptr;
TfStockMoveEdit* fStockMoveEdit = nullptr;

namespace {

// Reads the dialog's item list once its window has painted: the read comes
// after the paint (on the next turn of the event loop), so that the dialog
// is seen with its line, history and residue first.
class TListAfterPaint : public QObject {
 public:
  TListAfterPaint(QWidget* Window, TfStockMoveDialog* Dialog) : QObject(Window), FDialog(Dialog) {}

 protected:
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::Paint) QTimer::singleShot(0, this, [this] { FDialog->ListAllItems(); });
    return false;
  }

 private:
  TfStockMoveDialog* FDialog;
};

TDBEditEh* NewEdit(TComponent* Owner, TWinControl* Parent, const char* Name, TDataSource* Source, const char* Field,
                   const char* Caption, TLabelPositionEh Position) {
  return PlaceLabeledEdit(new TDBEditEh(Owner), Parent, Name, Source, Field, Caption, Position,
                          Position == lpAboveLeftEh ? 2 : 6);
}

}  // namespace

TfStockMoveDialog::TfStockMoveDialog(TComponent* AOwner, const char* Name, const char* HistoryStatement, bool CalcOperation)
    : TfRecordDialog(AOwner) {
  SetupFixedDialog(this, Name, SCaptionStockMoveEdit, 680, 470);

  dsValue = NewSource(this, "dsValue", DM->tValue);

  qStockMove = NewQuery(this, "qStockMove", HistoryStatement);
  AddField(qStockMove, "id", ftAutoInc);
  AddField(qStockMove, "stock_id", ftInteger);
  AddField(qStockMove, "value_id", ftInteger);
  AddField(qStockMove, "quantity", ftInteger);
  AddField(qStockMove, "buyPrice", ftFloat);
  AddField(qStockMove, "price", ftFloat);
  AddField(qStockMove, "moveIn", ftSmallint, 0, true);
  TField* operation = AddField(qStockMove, "move_in", ftWideString, CalcOperation ? 150 : 13, true);
  if (CalcOperation) operation->SetFieldKind(fkCalculated);
  AddField(qStockMove, "name", ftWideString, 250, true);
  AddField(qStockMove, "vendor", ftWideString, 50, true);
  if (CalcOperation)
    qStockMove->OnCalcFields = [](TDataSet* DataSet) {
      const bool in = DataSet->FieldByName(QStringLiteral("moveIn"))->AsInteger() == 1;
      DataSet->FieldByName(QStringLiteral("move_in"))->SetAsString(RtlMsg(in ? SMoveInText : SMoveOutText));
    };

  qResidues = NewQuery(this, "qResidues", "ItemResidue");
  AddField(qResidues, "id", ftAutoInc);
  AddField(qResidues, "deviceType_id", ftInteger);
  AddField(qResidues, "vendor", ftWideString, 50);
  AddField(qResidues, "name", ftWideString, 250);
  AddField(qResidues, "isFolder", ftSmallint);
  AddQuantityField(qResidues, "quantityIn", 32);
  AddQuantityField(qResidues, "quantityOut", 32);
  AddQuantityField(qResidues, "total", 33);
  dsStockMove = NewSource(this, "dsStockMove", qStockMove);
  dsResidues = NewSource(this, "dsResidues", qResidues);

  // The item and what is left of it.
  gbItem = NewGroup(this, this, "gbItem", SGroupItem);
  gbItem->SetBounds(8, 6, 664, 84);
  DBLookupComboboxEh1 = CreateLookupBox(this, gbItem, dsValue, QStringLiteral("id"), QStringLiteral("name"));
  DBLookupComboboxEh1->SetName(QStringLiteral("DBLookupComboboxEh1"));
  if (auto* box = dynamic_cast<TDBLookupComboboxEh*>(DBLookupComboboxEh1)) {
    box->SetListField(QStringLiteral("vendor;name"));
    box->SetListFieldIndex(1);
    // The drop-down grid titles its two columns.
    TLookupComboboxDropDownBoxEh* list = box->DropDownBox();
    list->SetShowTitles(true);
    list->SetUseMultiTitle(true);
    list->SetWidth(-1);
    for (const TListColumn& c : {TListColumn{"vendor", SColVendor, 150}, TListColumn{"name", SColName, 300}}) {
      TColumnEh* column = list->Columns()->Add();
      column->SetFieldName(QString::fromLatin1(c.Field));
      column->Title()->SetCaption(RtlMsg(c.Title));
      column->SetWidth(c.Width);
    }
  }
  DBLookupComboboxEh1->SetDataSource(DataSource1);
  DBLookupComboboxEh1->SetDataField(QStringLiteral("value_id"));
  DBLookupComboboxEh1->SetBounds(12, 22, 640, 23);
  DBLookupComboboxEh1->OnChange = [this](TObject* s) { DBLookupComboboxEh1Change(s); };
  eResidue = NewEdit(this, gbItem, "eResidue", dsResidues, "total", SLabelResidue, lpLeftTextBaselineEh);
  eResidue->SetReadOnly(true);
  eResidue->SetBounds(76, 52, 100, 23);

  // The line's quantity and prices.
  TGroupBox* line = NewGroup(this, this, "gbLine", nullptr);
  line->SetBounds(8, 94, 664, 66);
  DBEditEh1 = NewEdit(this, line, "DBEditEh1", DataSource1, "quantity", SLabelQuantityColon, lpAboveLeftEh);
  DBEditEh1->SetBounds(12, 32, 120, 23);
  DBEditEh2 = NewEdit(this, line, "DBEditEh2", DataSource1, "buyPrice", SLabelBuyPrice, lpAboveLeftEh);
  DBEditEh2->SetBounds(150, 32, 140, 23);
  DBEditEh3 = NewEdit(this, line, "DBEditEh3", DataSource1, "price", SLabelRetailPrice, lpAboveLeftEh);
  DBEditEh3->SetBounds(308, 32, 140, 23);

  // The item's movements.
  TGroupBox* info = NewGroup(this, this, "gbInfo", SGroupInformation);
  info->SetBounds(8, 164, 664, 258);
  DBGridEh1 = MakeListGrid(this, info, dsStockMove, "DBGridEh1");
  for (const TListColumn& c : {TListColumn{"vendor", SColVendor, 90}, TListColumn{"name", SColName, 200},
                               TListColumn{"move_in", SColMoveIn, 100}, TListColumn{"quantity", SColQuantity, 70},
                               TListColumn{"buyPrice", SColBuyPrice, 80}, TListColumn{"price", SColRetailPrice, 80}})
    AddGridColumn(DBGridEh1, c);

  for (auto [button, left] : {std::pair{btnOk, 680 - 196}, std::pair{btnCancel, 680 - 100}}) {
    button->SetParent(this);
    button->SetBounds(left, 432, 88, 27);
  }

  if (auto* box = dynamic_cast<TCustomDBLookupComboboxEh*>(DBLookupComboboxEh1))
    box->OnDropDown = [this](TObject*) { ListAllItems(); };
  OnShow = [this](TObject*) {
    TDataSet* line = DataSource1->DataSet();
    const Variant item =
        line && line->Active() ? line->FieldByName(QStringLiteral("value_id"))->Value() : Variant::Null();
    if (item.IsNull() || item.IsEmpty() || DM->tValue->Active()) {
      DM->tValue->Open();
      ShowItem(item);
      return;
    }
    // While the history and the residue open the box lists nothing (tValue
    // is closed); then it lists the residue's row, the item's own row of the
    // value table, and so shows its name.
    ShowItem(item);
    FListPending = true;
    dsValue->SetDataSet(qResidues);
    if (FPaintWatched != Handle()) {
      FPaintWatched = Handle();
      FPaintWatched->installEventFilter(new TListAfterPaint(FPaintWatched, this));
    }
  };
  OnClose = [this](TObject*, TCloseAction&) {
    FListPending = false;
    dsValue->SetDataSet(DM->tValue);
    qStockMove->Close();
    DM->tValue->Close();
    FItemShown = false;
  };
  SetActiveControl(DBLookupComboboxEh1);
  GuardRecordDialog(this, DataSource1);
}

void TfStockMoveDialog::ListAllItems() {
  if (!FListPending || !Visible()) return;
  FListPending = false;
  // The box lets the residue's row go and takes the list as it opens (a
  // source moved between two open datasets would tell its links nothing):
  // it finds its item there (tValue moves to it) and shows the same name,
  // and the history and the residue stay.
  dsValue->SetDataSet(nullptr);
  dsValue->SetDataSet(DM->tValue);
  DM->tValue->Open();
}

void TfStockMoveDialog::ShowItem(const Variant& ValueId) {
  FShownItem = ValueId;
  FItemShown = true;
  qStockMove->Close();
  qResidues->Close();
  if (ValueId.IsNull() || ValueId.IsEmpty()) return;
  for (TADOQuery* q : {qStockMove, qResidues}) {
    SetParam(q, "vid", ValueId);
    q->Open();
  }
}

void TfStockMoveDialog::DBLookupComboboxEh1Change(TObject*) {
  // The line list scrolling under a hidden dialog changes the box too.
  if (!Visible()) return;
  // The key the box holds now (the box also moves tValue to that item).
  // The box names its item again when its list opens, closes or changes:
  // the same item keeps what it shows.
  const Variant item = LookupBoxKey(DBLookupComboboxEh1);
  if (FItemShown && VarEquals(item, FShownItem)) return;
  ShowItem(item);
}

TfMainStockMoveEdit::TfMainStockMoveEdit(TComponent* AOwner)
    : TfStockMoveDialog(AOwner, "fMainStockMoveEdit", "ItemHistoryNamed", false) {
  fMainStockMoveEdit = this;
}

TfMainStockMoveEdit::~TfMainStockMoveEdit() {
  if (fMainStockMoveEdit == this) fMainStockMoveEdit = nullptr;
}

TfStockMoveEdit::TfStockMoveEdit(TComponent* AOwner) : TfStockMoveDialog(AOwner, "fStockMoveEdit", "ItemHistory", true) {
  fStockMoveEdit = this;
}

TfStockMoveEdit::~TfStockMoveEdit() {
  if (fStockMoveEdit == this) fStockMoveEdit = nullptr;
}

RTL_CLASS_IMPL(TfStockMoveDialog)
RTL_CLASS_IMPL(TfMainStockMoveEdit)
RTL_CLASS_IMPL(TfStockMoveEdit)
