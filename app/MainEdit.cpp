// TfMainEdit: the window, its datasets, opening and closing, the status
// rules and the save-first rule.

#include "app/MainEdit.h"

#include "app/AppConsts.h"
#include "app/ClientEdit.h"
#include "app/DataModule.h"
#include "app/FormKit.h"
#include "app/FormParts.h"
#include "app/ListDialog.h"
#include "app/ListDialogDelete.h"
#include "app/ListKeys.h"
#include "app/LookupBox.h"
#include "app/Main.h"
#include "app/Timing.h"
#include "dbcontrols/DBComboBoxEh.h"
#include "dbcontrols/DBDateTimeEditEh.h"
#include "dbcontrols/DBEditEh.h"
#include "dbcontrols/DBMemoEh.h"
#include "grid/DBGridEh.h"
#include "platform/ado/ADOReferences.h"
#include "platform/data/DataLink.h"
#include "platform/data/Field.h"
#include "platform/data/NumericFields.h"
#include "platform/dbstd/DBText.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/GroupBox.h"
#include "platform/ui/std/Image.h"
#include "platform/ui/std/Label.h"
#include "platform/ui/std/PageControl.h"
#include "platform/ui/std/Panel.h"
#include "platform/ui/std/Splitter.h"
#include "platform/ui/std/ToolBar.h"

#include <QPainter>

// Builds the order editor and carries one order from opening to saving. OpenNew or OpenOrder comes
// before Execute: it puts the order's single row into insert or edit state in qMainEdit and opens
// the lists of works, materials, photos and totals for its id. The bound controls write into that
// row, "Ok" posts it through SaveOrder, and Execute returns the id. Lines are stored as they are
// entered, not with "Ok", and need an order id, so the first line of a new order makes EnsureSaved
// post the order early. CloseAll ends the session of all these datasets.
TfMainEdit* fMainEdit = nullptr;

namespace {

// Opens Query for the order Id (closed first).
void OpenFor(TADOQuery* Query, int Id) {
  // The query has to be closed for the new parameter to count: one left open would go on showing
  // the rows of the order before.
  Query->Close();
  SetParam(Query, "mid", Id);
  Query->Open();
}

// The SMS button's picture: an envelope.
QImage EnvelopeGlyph() {
  QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so it is cleared before the painter draws on it.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 70, 130), 1.2));
  p.setBrush(QColor(250, 246, 225));
  p.drawRect(QRectF(1.5, 3.5, 13, 9));
  // The flap runs from one top corner to the other by way of (8, 9), the middle of a body that
  // spans 1.5 to 14.5.
  p.drawPolyline(QPolygonF{QPointF(1.5, 3.5), QPointF(8, 9), QPointF(14.5, 3.5)});
  return image;
}

}  // namespace

// The data module must exist already, because two of the sources below stand on its tables.
// Datasets come first, then the sources on them, then the panels, whose controls are bound to
// those sources as they are made.
TfMainEdit::TfMainEdit(TComponent* AOwner) : TForm(AOwner) {
  fMainEdit = this;
  SetName(QStringLiteral("fMainEdit"));
  SetCaption(RtlMsg(SCaptionMainEdit));
  Constraints().MinWidth = 800;
  Constraints().MinHeight = 600;
  SetPosition(poMainFormCenter);
  SetBounds(0, 0, 900, 640);

  qMainEdit = NewQuery(this, "qMainEdit", "OrderById");
  AddOrderFields(qMainEdit);
  qWorks = NewQuery(this, "qWorks", "OrderWorks");
  AddFields(qWorks, {{"id", ftAutoInc},
                     {"main_id", ftInteger},
                     {"fixprice_id", ftInteger},
                     {"price", ftFloat, 0, false, true},
                     {"quantity", ftSmallint},
                     {"fixprice", ftWideString, 250, true},
                     {"summa", ftFloat, 0, true, true}});
  qStockMove = NewQuery(this, "qStockMove", "OrderMaterials");
  AddFields(qStockMove, {{"id", ftAutoInc},
                         {"stock_id", ftInteger},
                         {"value_id", ftInteger},
                         {"quantity", ftInteger},
                         {"buyPrice", ftFloat, 0, false, true},
                         {"price", ftFloat, 0, false, true},
                         {"summa", ftFloat, 0, true, true},
                         {"name", ftWideString, 250, true},
                         {"vendor", ftWideString, 50, true},
                         {"main_id", ftInteger, 0, true}});
  RequirePositiveQuantity(qWorks);
  RequirePositiveQuantity(qStockMove);
  qSumma = NewQuery(this, "qSumma", "OrderTotals");
  AddFields(qSumma, {{"id", ftAutoInc},
                     {"sumWork", ftFloat, 0, true, true},
                     {"sumStock", ftFloat, 0, true, true},
                     {"sumAll", ftFloat, 0, true, true}});
  // A new order has no row of totals yet: its sums read as zero money.
  for (const char* name : {"sumWork", "sumStock", "sumAll"}) {
    // The cast holds because AddFields has just made these three fields as ftFloat; a change of
    // type there needs a change here.
    auto* sum = static_cast<TFloatField*>(qSumma->FieldByName(QString::fromLatin1(name)));
    sum->OnGetText = [sum](TField*, String& Text, bool DisplayText) {
      // With no row the sum is null and formats as 0. For display the text carries the currency
      // form, otherwise it is a plain fixed number, both with the decimals of the system's money
      // format.
      Text = FloatToStrF(sum->IsNull() ? 0.0 : sum->AsFloat(), DisplayText ? ffCurrency : ffFixed, sum->Precision(),
                         FormatSettings.CurrencyDecimals);
    };
  }
  qPhoto = NewQuery(this, "qPhoto", "OrderPhotos");
  AddFields(qPhoto, {{"id", ftAutoInc}, {"name", ftWideString, 250}, {"main_id", ftInteger}});
  qDevType = NewQuery(this, "qDevType", "EditorDeviceTypes");
  AddFields(qDevType, {{"id", ftAutoInc}, {"name", ftWideString, 250}, {"parent_id", ftInteger}});

  // The totals follow every line posted.
  qWorks->AfterPost = [this](TDataSet*) { RequerySumma(); };
  qStockMove->AfterPost = [this](TDataSet*) { RequerySumma(); };
  // Both events are needed: moving between rows raises AfterScroll, while AfterOpen covers a list
  // just opened for another order.
  qPhoto->AfterOpen = [this](TDataSet*) { ShowPhotoPreview(); };
  qPhoto->AfterScroll = [this](TDataSet*) { ShowPhotoPreview(); };

  dsMainEdit = NewSource(this, "dsMainEdit", qMainEdit);
  dsWorks = NewSource(this, "dsWorks", qWorks);
  dsStockMove = NewSource(this, "dsStockMove", qStockMove);
  dsSumma = NewSource(this, "dsSumma", qSumma);
  dsPhoto = NewSource(this, "dsPhoto", qPhoto);
  dsDevType = NewSource(this, "dsDevType", qDevType);
  // Clients and brands are the data module's own tables, not copies, so choosing one in this
  // window moves the record that the rest of the program sees as current.
  dsClient = NewSource(this, "dsClient", DM->tClient);
  dsBrand = NewSource(this, "dsBrand", DM->tBrand);

  // The bottom and top panels take their heights first, and the group of lines, aligned to the
  // client area, fills what remains between them.
  TPanel* bottom = NewPanel(this, this, "pnBottom", alBottom);
  bottom->SetHeight(74);
  BuildBottom(bottom);
  TPanel* top = NewPanel(this, this, "pnTop", alTop);
  top->SetHeight(318);
  BuildTop(top);
  TGroupBox* lines = NewGroup(this, this, "gbLines", SGroupWorks);
  lines->SetAlign(alClient);
  BuildLines(lines);

  SetActiveControl(DBLookupComboboxEh3);
  // This call has to stay above the next assignment, which keeps the handler it finds on btnOk as
  // "checked" and runs it first. A handler put on the button later would replace the saving.
  GuardRecordDialog(this, dsMainEdit, DBLookupComboboxEh3);
  // "Ok" saves the order before the window closes: a post the server
  // refuses leaves the window open, on what was typed.
  btnOk->OnClick = [this, checked = btnOk->OnClick](TObject* Sender) {
    if (checked) checked(Sender);
    // SaveOrder runs only if the result is still mrOk after the checks. Setting it to mrNone keeps
    // the modal loop going, so the window stays.
    if (ModalResult() == mrOk && !SaveOrder()) SetModalResult(mrNone);
  };
}

TfMainEdit::~TfMainEdit() {
  if (fMainEdit == this) fMainEdit = nullptr;
}

void TfMainEdit::BuildTop(TPanel* Top) {
  constexpr int kLeft = 110;  // the edits, right of their labels
  constexpr int kRow = 29;
  TPanel* left = NewPanel(this, Top, "pnTopLeft", alLeft);
  left->SetWidth(486);

  TGroupBox* req = NewGroup(this, left, "gbRequisites", SGroupRequisites);
  // The three groups stack with gaps of 2: this one ends at 2 + 84 = 86, the client group runs
  // from 88 to 200 and the device group from 202 to 314, inside the 318 that the constructor gives
  // the top panel.
  req->SetBounds(4, 2, 478, 84);
  DBEditEh1 = Labelled(NewBoundEdit<TDBEditEh>(this, req, "DBEditEh1", dsMainEdit, "id"), SLabelNumber);
  DBEditEh1->SetEnabled(false);
  DBEditEh1->SetBounds(kLeft - 52, 20, 70, 23);
  DBDateTimeEditEh1 =
      Labelled(NewBoundEdit<TDBDateTimeEditEh>(this, req, "DBDateTimeEditEh1", dsMainEdit, "date"), SLabelIntakeDate);
  DBDateTimeEditEh1->SetKind(dtkCustomEh);
  DBDateTimeEditEh1->SetEditFormat(QStringLiteral("DD/MM/YYYY HH:NN:SS"));
  // The right edge is 296 + 172 = 468. The other wide boxes end there too: status at 58 + 410,
  // client at 70 + 398 and brand at 310 + 158, so a new left or width needs its partner adjusted.
  DBDateTimeEditEh1->SetBounds(296, 20, 172, 23);
  DBComboBoxEh1 = Labelled(NewBoundEdit<TDBComboBoxEh>(this, req, "DBComboBoxEh1", dsMainEdit, "status"), SLabelStatus);
  DBComboBoxEh1->Items()->SetText(RtlMsg(SOrderStatuses));
  DBComboBoxEh1->DropDownBox()->SetRows(8);
  DBComboBoxEh1->SetBounds(kLeft - 52, 50, 410, 23);
  // SmsButton finds this button as Items(0), so it must remain the first one added to the status
  // box.
  TEditButtonEh* sms = DBComboBoxEh1->EditButtons()->Add();
  sms->SetStyle(ebsGlyphEh);
  sms->SetWidth(25);
  sms->SetHint(RtlMsg(SHintSendSms));
  // Its key, Ctrl+M, while the status box has the keyboard.
  sms->SetShortCut(TShortCut(scCtrl | 'M'));
  {
    TBitmap glyph;
    glyph.SetImage(EnvelopeGlyph());
    sms->SetGlyph(&glyph);
  }
  // Hidden until DBComboBoxEh1Change sees a status for which a message can be sent.
  sms->SetVisible(false);
  sms->OnClick = [this](TObject* s, bool& handled) { DBComboBoxEh1EditButtons0Click(s, handled); };
  DBComboBoxEh1->SetShowHint(true);
  DBComboBoxEh1->OnChange = [this](TObject* s) { DBComboBoxEh1Change(s); };

  TGroupBox* client = NewGroup(this, left, "gbClient", SGroupClient);
  client->SetBounds(4, 88, 478, 112);
  // The box lists the records of dsClient but edits client_id of the order, bound just below.
  // Choosing a client moves the clients table to it, and that is how the address and phone boxes
  // come to show the same person.
  DBLookupComboboxEh3 =
      Labelled(CreateLookupBox(this, client, dsClient, QStringLiteral("id"), QStringLiteral("name")), SLabelClientFio);
  DBLookupComboboxEh3->SetName(QStringLiteral("DBLookupComboboxEh3"));
  DBLookupComboboxEh3->SetDataSource(dsMainEdit);
  DBLookupComboboxEh3->SetDataField(QStringLiteral("client_id"));
  DBLookupComboboxEh3->SetBounds(kLeft - 40, 20, 398, 23);
  TEditButtonEh* plus = DBLookupComboboxEh3->EditButtons()->Add();
  plus->SetStyle(ebsPlusEh);
  plus->SetHint(HintWithKey(SHintAddClient, SKeyAdd));
  // Its key, Insert (which adds in every list), while the box has the
  // keyboard.
  plus->SetShortCut(TShortCut(VK_INSERT));
  plus->SetVisible(true);
  plus->OnClick = [this](TObject* s, bool& handled) { DBLookupComboboxEh3EditButtons0Click(s, handled); };
  DBLookupComboboxEh3->SetShowHint(true);
  DBEditEh2 = Labelled(NewBoundEdit<TDBEditEh>(this, client, "DBEditEh2", dsClient, "address"), SLabelClientAddress);
  DBEditEh2->SetBounds(kLeft - 40, 20 + kRow, 398, 23);
  // Address and phone belong to the client's record, not to the order, so they are shown here but
  // not edited.
  DBEditEh2->SetEnabled(false);
  DBEditEh3 = Labelled(NewBoundEdit<TDBEditEh>(this, client, "DBEditEh3", dsClient, "phone"), SLabelClientPhone);
  DBEditEh3->SetBounds(kLeft - 40, 20 + 2 * kRow, 180, 23);
  DBEditEh3->SetEnabled(false);

  TGroupBox* device = NewGroup(this, left, "gbDevice", SGroupDevice);
  device->SetBounds(4, 202, 478, 112);
  DBLookupComboboxEh1 =
      Labelled(CreateLookupBox(this, device, dsDevType, QStringLiteral("id"), QStringLiteral("name")), SLabelDevType);
  DBLookupComboboxEh1->SetName(QStringLiteral("DBLookupComboboxEh1"));
  DBLookupComboboxEh1->SetDataSource(dsMainEdit);
  DBLookupComboboxEh1->SetDataField(QStringLiteral("devtype_id"));
  DBLookupComboboxEh1->SetBounds(kLeft - 40, 20, 170, 23);
  DBLookupComboboxEh2 =
      Labelled(CreateLookupBox(this, device, dsBrand, QStringLiteral("id"), QStringLiteral("name")), SLabelBrand);
  DBLookupComboboxEh2->SetName(QStringLiteral("DBLookupComboboxEh2"));
  DBLookupComboboxEh2->SetDataSource(dsMainEdit);
  DBLookupComboboxEh2->SetDataField(QStringLiteral("brand_id"));
  DBLookupComboboxEh2->SetBounds(310, 20, 158, 23);
  DBEditEh4 = Labelled(NewBoundEdit<TDBEditEh>(this, device, "DBEditEh4", dsMainEdit, "model"), SLabelModel);
  DBEditEh4->SetBounds(kLeft - 40, 20 + kRow, 398, 23);
  DBEditEh5 = Labelled(NewBoundEdit<TDBEditEh>(this, device, "DBEditEh5", dsMainEdit, "serial"), SLabelSerial);
  DBEditEh5->SetBounds(kLeft - 40, 20 + 2 * kRow, 398, 23);

  auto* split = new TSplitter(this);
  split->SetName(QStringLiteral("splTop"));
  split->SetParent(Top);
  split->SetAlign(alLeft);
  // Controls with the same alignment are laid out by their position, so the splitter is given a
  // left edge past the panel and lands on its right side.
  split->SetLeft(left->Width());

  TGroupBox* defect = NewGroup(this, Top, "gbDefect", SGroupDefect);
  defect->SetAlign(alClient);
  DBMemoEh1 = NewBoundEdit<TDBMemoEh>(this, defect, "DBMemoEh1", dsMainEdit, "defect");
  DBMemoEh1->SetAlign(alClient);
  DBMemoEh1->SetScrollBars(ssVertical);
}

void TfMainEdit::BuildLines(TGroupBox* Box) {
  TPanel* holder = NewPanel(this, Box, "pnLines", alClient);
  pcLines = new TPageControl(this);
  pcLines->SetName(QStringLiteral("pcLines"));
  pcLines->SetParent(holder);
  pcLines->SetAlign(alClient);

  tsWorks = NewTab(this, pcLines, "tsWorks", STabWorks);
  tbrWorks = MakeToolBar(this, tsWorks, "tbrWorks");
  tbAddWork = AddToolButton(
      tbrWorks, "tbAddWork", 0, SHintAdd, [this] { tbAddWorkClick(tbAddWork); }, SKeyAdd);
  tbEditWork = AddToolButton(
      tbrWorks, "tbEditWork", 1, SHintEditRecord, [this] { tbEditWorkClick(tbEditWork); }, SKeyEdit);
  tbDelWork = AddToolButton(tbrWorks, "tbDelWork", 2, SHintDeleteRecord, [this] { tbDelWorkClick(tbDelWork); });
  gWorks = MakeListGrid(this, tsWorks, dsWorks, "gWorks");
  gWorks->OnDblClick = [this](TObject* s) { tbEditWorkClick(s); };
  for (const TListColumn& c : {TListColumn{"fixprice", SColWork, 400}, TListColumn{"price", SColPrice, 80},
                               TListColumn{"quantity", SColQuantity, 80}, TListColumn{"summa", SColSumma, 80}})
    AddGridColumn(gWorks, c);

  // The materials: the lines of the order's write-off documents.
  tsValues = NewTab(this, pcLines, "tsValues", STabValues);
  tbrValues = MakeToolBar(this, tsValues, "tbrValues");
  tbAddValue = AddToolButton(
      tbrValues, "tbAddValue", 0, SHintAdd, [this] { tbAddValueClick(tbAddValue); }, SKeyAdd);
  tbEditValue = AddToolButton(
      tbrValues, "tbEditValue", 1, SHintEditRecord, [this] { tbEditValueClick(tbEditValue); }, SKeyEdit);
  tbDelValue = AddToolButton(tbrValues, "tbDelValue", 2, SHintDeleteRecord, [this] { tbDelValueClick(tbDelValue); });
  gStockMove = MakeListGrid(this, tsValues, dsStockMove, "gStockMove");
  gStockMove->OnDblClick = [this](TObject* s) { tbEditValueClick(s); };
  for (const TListColumn& c : {TListColumn{"vendor", SColVendor, 150}, TListColumn{"name", SColName, 268},
                               TListColumn{"quantity", SColQuantity}, TListColumn{"price", SColPrice, 90},
                               TListColumn{"summa", SColSumma, 90}})
    AddGridColumn(gStockMove, c);

  tsPhotos = NewTab(this, pcLines, "tsPhotos", STabPhotos);
  tbrPhotos = MakeToolBar(this, tsPhotos, "tbrPhotos");
  tbAddPhoto = AddToolButton(
      tbrPhotos, "tbAddPhoto", 0, SHintAdd, [this] { tbAddPhotoClick(tbAddPhoto); }, SKeyAdd);
  tbEditPhoto = AddToolButton(
      tbrPhotos, "tbEditPhoto", 1, SHintEditRecord, [this] { tbEditPhotoClick(tbEditPhoto); }, SKeyEdit);
  tbDelPhoto = AddToolButton(tbrPhotos, "tbDelPhoto", 2, SHintDeleteRecord, [this] { tbDelPhotoClick(tbDelPhoto); });
  Image1 = new TImage(this);
  Image1->SetName(QStringLiteral("Image1"));
  Image1->SetParent(tsPhotos);
  Image1->SetAlign(alRight);
  Image1->SetWidth(290);
  Image1->SetCenter(true);
  Image1->SetProportional(true);
  Image1->SetShowHint(true);
  splPhoto = new TSplitter(this);
  splPhoto->SetName(QStringLiteral("splPhoto"));
  splPhoto->SetParent(tsPhotos);
  splPhoto->SetAlign(alRight);
  gPhoto = MakeListGrid(this, tsPhotos, dsPhoto, "gPhoto");
  gPhoto->OnDblClick = [this](TObject* s) { tbEditPhotoClick(s); };
  AddGridColumn(gPhoto, {"name", SColFileName, 400});
  // The lines' tool buttons by keys too: Insert adds, Enter and F2 edit.
  // (and from the lists' context menus).
  const struct {
    TDBGridEh* Grid;
    TToolButton* Add;
    TToolButton* Edit;
    TToolButton* Delete;
    const char* Menu;
  } lines[] = {{gWorks, tbAddWork, tbEditWork, tbDelWork, "pmWorks"},
               {gStockMove, tbAddValue, tbEditValue, tbDelValue, "pmValues"},
               {gPhoto, tbAddPhoto, tbEditPhoto, tbDelPhoto, "pmPhotos"}};
  // Each list gets the same set of commands, all of which go through the tool buttons, so button,
  // key and menu entry cannot drift apart.
  for (const auto& l : lines) {
    TListKeyCommands keys;
    // The button's pointer is copied into the lambda, because the array "lines" is gone by the
    // time a key is pressed.
    keys.Add = [b = l.Add] { b->Click(); };
    keys.Edit = [b = l.Edit] { b->Click(); };
    SetListKeys(l.Grid, std::move(keys));
    SetRecordListMenu(l.Grid, l.Menu, l.Add, l.Edit, l.Delete);
  }

  tsComment = NewTab(this, pcLines, "tsComment", STabComment);
  DBMemoEh2 = NewBoundEdit<TDBMemoEh>(this, tsComment, "DBMemoEh2", dsMainEdit, "comment");
  DBMemoEh2->SetAlign(alClient);
  DBMemoEh2->SetScrollBars(ssVertical);
  pcLines->SetActivePage(tsWorks);
}

void TfMainEdit::BuildBottom(TPanel* Bottom) {
  DBEditEh6 = Labelled(NewBoundEdit<TDBEditEh>(this, Bottom, "DBEditEh6", dsMainEdit, "warranty"), SLabelWarranty);
  DBEditEh6->SetBounds(104, 24, 60, 23);

  TGroupBox* totals = NewGroup(this, Bottom, "gbTotals", SGroupTotals);
  totals->SetBounds(184, 4, 470, 62);
  // Label holds the address of the member to fill, so that one loop makes all three sums and still
  // leaves each in its own field of the window.
  struct {
    TDBText** Label;
    const char* Name;
    const char* Caption;
    const char* Field;
    int Left;       // the caption
    int ValueLeft;  // the sum
  } const sums[] = {{&lSumWork, "lSumWork", SLabelSumWork, "sumWork", 10, 66},
                    {&lSumStock, "lSumStock", SLabelSumStock, "sumStock", 160, 238},
                    {&lSumAll, "lSumAll", SLabelSumAll, "sumAll", 320, 366}};
  for (const auto& s : sums) {
    auto* caption = new TLabel(this);
    caption->SetParent(totals);
    caption->SetCaption(RtlMsg(s.Caption));
    caption->SetBounds(s.Left, 26, 70, 17);
    auto* value = new TDBText(this);
    value->SetName(QString::fromLatin1(s.Name));
    value->SetParent(totals);
    value->SetDataSource(dsSumma);
    value->SetDataField(QString::fromLatin1(s.Field));
    value->SetBounds(s.ValueLeft, 26, 86, 17);
    *s.Label = value;
  }

  btnCancel = AddDialogButton(this, "btnCancel", SButtonCancel, mrCancel, 0, 0);
  btnCancel->SetParent(Bottom);
  btnCancel->SetAnchors(TAnchors{akRight, akTop});
  btnOk = AddDialogButton(this, "btnOk", SButtonOk, mrOk, 0, 0);
  btnOk->SetParent(Bottom);
  btnOk->SetAnchors(TAnchors{akRight, akTop});
  // Bounds are set after the parent because they count from it. "Ok" ends at width - 196 + 88 =
  // width - 108, which leaves a gap of 8 before "Cancel" at width - 100, and "Cancel" ends 12
  // short of the edge. The anchors keep these distances when the window is resized.
  btnCancel->SetBounds(Bottom->Width() - 100, 26, 88, 27);
  btnOk->SetBounds(Bottom->Width() - 196, 26, 88, 27);
}

// Null while the status box has no buttons, so the caller tests the result before using it.
TEditButtonEh* TfMainEdit::SmsButton() const {
  return DBComboBoxEh1->EditButtons()->Count() > 0 ? DBComboBoxEh1->EditButtons()->Items(0) : nullptr;
}

// ---- opening and closing --------------------------------------------------------------

void TfMainEdit::OpenLists(int Id) {
  // A new order asks for the materials of order -1, not 0, so that rows carrying 0 as their order
  // are not taken for its own.
  OpenFor(qStockMove, Id > 0 ? Id : -1);
  OpenFor(qWorks, Id);
  OpenFor(qSumma, Id);
  OpenFor(qPhoto, Id);
  DM->tFixPrice->Open();
  // Device types are read again on each opening, so types added since the last order can be
  // chosen.
  qDevType->Close();
  qDevType->Open();
}

void TfMainEdit::OpenNew() {
  // No order has the id 0, so the query opens empty and serves only to take the appended row.
  OpenFor(qMainEdit, 0);
  qMainEdit->Append();
  qMainEdit->FieldByName(QStringLiteral("date"))->SetAsDateTime(NowToTheSecond());
  qMainEdit->FieldByName(QStringLiteral("user_id"))->SetAsInteger(DM->Session.UserId());
  // The snapshot is taken after date and user are filled in, so these two do not count as
  // something the user gave. NewOrderUntouched compares against it later.
  FOpenedNew.clear();
  for (int i = 0; i < qMainEdit->FieldCount(); ++i) FOpenedNew.push_back(qMainEdit->Fields()[i]->Value());
  OpenLists(0);
}

// Clearing the snapshot marks the order as one that is not new: with no values to compare,
// NewOrderUntouched answers false. The client is placed before the row goes into edit state.
void TfMainEdit::OpenOrder(int Id) {
  FOpenedNew.clear();
  OpenFor(qMainEdit, Id);
  ShowOrdersClient();
  OpenLists(Id);
  // An order that is gone is not made again by an edit.
  if (!qMainEdit->IsEmpty()) qMainEdit->Edit();
}

void TfMainEdit::ShowOrdersClient() {
  if (qMainEdit->IsEmpty()) return;
  const Variant client = qMainEdit->FieldByName(QStringLiteral("client_id"))->Value();
  if (client.IsNull()) return;
  // The clients table stands on the order's client, so that its name,
  // address and phone show; one another workstation added since the table
  // was read is read with it.
  TADOTable* clients = DM->tClient;
  if (!clients->Active()) return;
  if (!clients->Locate(QStringLiteral("id"), client, {})) RequeryAndLocate(clients, client);
}

void TfMainEdit::CloseAll() {
  // An order still being edited is cancelled first, so closing never has unposted changes to deal
  // with.
  if (qMainEdit->Active() && Editing(qMainEdit)) qMainEdit->Cancel();
  // The price table is the data module's, yet it is closed here because OpenLists opened it for
  // this window. Clients and brands stay open, as the orders list needs them.
  for (TDataSet* ds :
       std::initializer_list<TDataSet*>{qMainEdit, DM->tFixPrice, qDevType, qStockMove, qSumma, qWorks, qPhoto})
    ds->Close();
}

// Returns 0 both for a closed query and for a new order that has no id yet, so callers test for ">
// 0" to learn whether the order is in the database.
int TfMainEdit::OrderId() const {
  if (!qMainEdit->Active()) return 0;
  return qMainEdit->FieldByName(QStringLiteral("id"))->AsInteger();
}

// Returns true when nothing is left to save, also if nothing had to be stored, and false when the
// post was refused; the row then stays in edit state with what was typed. It can be called twice
// for one "Ok", from the button and from Execute.
bool TfMainEdit::SaveOrder() {
  // Saved already (by "Ok" before the window closed).
  if (!qMainEdit->Active() || !Editing(qMainEdit)) return true;
  try {
    // Brings text still in the focused control into the row, so that the tests below see the final
    // values.
    qMainEdit->UpdateRecord();
    // An order not issued carries no issue date (the cash report selects by
    // it), whether it is new or edited.
    TField* dateEnd = qMainEdit->FieldByName(QStringLiteral("date_end"));
    // An order moved from issued back to another status loses its issue date here. A date already
    // empty is left alone, because clearing it again would mark an untouched order as modified.
    if (DBComboBoxEh1->Text() != RtlMsg(SStatusIssued) && !dateEnd->IsNull()) dateEnd->Clear();
    // Nothing the user gave: nothing to store, as after "Отмена".
    if (qMainEdit->State() == dsInsert && NewOrderUntouched()) {
      qMainEdit->Cancel();
      return true;
    }
    // An existing order without changes is not posted and stays in edit state, which Execute then
    // cancels. A new order that gets this far holds something the user gave, so it is posted
    // whatever Modified() says.
    if (qMainEdit->Modified() || qMainEdit->State() == dsInsert) qMainEdit->Post();
    return true;
  } catch (const Exception& e) {
    Application->ShowException(e);
    // A client, brand or type chosen here is gone: the lists show what the
    // server holds, so another can be chosen.
    if (dynamic_cast<const EADOReferenceGone*>(&e)) {
      DM->RequeryReferences();
      // The device types are this window's own query, so they are re-run apart from the data
      // module's lists, keeping the current record if it still exists.
      RequeryAndLocate(qDevType, CurrentId(qDevType));
    }
    return false;
  }
}

bool TfMainEdit::NewOrderUntouched() const {
  // Orders opened by id have an empty snapshot and stop here, so they never count as untouched.
  if (int(FOpenedNew.size()) != qMainEdit->FieldCount()) return false;
  // An edit that shows no value writes an empty text or nothing at all.
  const auto blank = [](const Variant& V) {
    return V.IsNull() || V.IsEmpty() || (V.IsText() && V.AsString().isEmpty());
  };
  for (int i = 0; i < qMainEdit->FieldCount(); ++i) {
    const Variant now = qMainEdit->Fields()[i]->Value();
    const Variant& opened = FOpenedNew[size_t(i)];
    // A model that was null at opening and is an empty text now counts as unchanged, since both
    // are blank.
    if (blank(now) && blank(opened)) continue;
    // One blank and one filled value always differ; testing that first keeps the comparison of
    // values to pairs that both hold something.
    if (blank(now) != blank(opened) || !VarSameValue(now, opened)) return false;
  }
  return true;
}

// Returns the order's id, or Null if it never reached the database. A new order posted early for a
// line keeps its id even when the user then cancels: only the later edits are dropped, and the
// caller still gets the id.
Variant TfMainEdit::Execute() {
  TimingAtFirstPaint(Handle(), "order-editor-painted");
  // "Ok" saves the order as it is clicked; a window closed with OK some
  // other way is saved here, and shown again while the server refuses it.
  while (ShowModal() == mrOk)
    if (SaveOrder()) break;
  if (Editing(qMainEdit)) qMainEdit->Cancel();
  const int id = OrderId();
  return id > 0 ? Variant(id) : Variant::Null();
}

bool TfMainEdit::EnsureSaved() {
  if (OrderId() > 0) return true;
  if (DialogService().MessageBox(RtlMsg(SSaveFirst), RtlMsg(SCaptionConfirm), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return false;
  // The server gives the order its id; the record goes back into edit state
  // at once, so that OK or Cancel still apply to what follows.
  qMainEdit->Post();
  qMainEdit->Edit();
  return OrderId() > 0;
}

// ---- lines ------------------------------------------------------------------------------

void TfMainEdit::AddLine(TADOQuery* List, TfRecordDialog* Dialog, const std::function<void(TDataSet*)>& Init) {
  if (!EnsureSaved()) return;
  // The id is read only after EnsureSaved, since a new order has none before that.
  const int order = OrderId();
  // Without Init the line is tied to the order by main_id, as works and photos are. A list whose
  // rows hang on something else, like materials on their stock_id, must set that link in its Init.
  const Variant id = Dialog->EditRecord(
      List, true,
      [&] {
        if (Init)
          Init(List);
        else
          List->FieldByName(QStringLiteral("main_id"))->SetAsInteger(order);
      },
      [this, List] { return PostLine(List); });
  // The list shows the order's lines from now on (its id may be new).
  SetParam(List, "mid", order);
  // The list of a new order was opened for 0 or -1, so re-running it without the parameter set
  // just above would leave out the line just added.
  RequeryAndLocate(List, id);
}

void TfMainEdit::EditLine(TADOQuery* List, TfRecordDialog* Dialog) {
  // An empty list has no line to edit (an edit there would make one without
  // an order).
  if (!List->Active() || List->IsEmpty()) return;
  // The dialog is an argument, so it runs to its end first; the list is re-run afterwards and
  // placed on the record it returned.
  RequeryAndLocate(List, Dialog->EditRecord(List, false, {}, [this, List] { return PostLine(List); }));
}

bool TfMainEdit::PostLine(TADOQuery* List) {
  // As in SaveOrder, pending text goes into the row before Modified() is asked. An unchanged line
  // returns false and causes no post, so the totals are not re-run for it either.
  List->UpdateRecord();
  if (!List->Modified()) return false;
  try {
    List->Post();
    return true;
  } catch (const EADOReferenceGone&) {
    // The work or item chosen is gone: the dialog's lists show what the
    // server holds, so another can be chosen.
    for (TCustomADODataSet* book : std::initializer_list<TCustomADODataSet*>{DM->tFixPrice, DM->tValue})
      if (book->Active()) RequeryAndLocate(book, CurrentId(book));
    // Thrown on so that the dialog learns the post failed; other errors from Post pass through
    // without the lists being read again.
    throw;
  }
}

// Table must be the server table whose key the list shows in "id", because the row is deleted by
// that number and not through the list itself. Re-running the list then takes the row off the
// screen.
void TfMainEdit::DeleteLine(TADOQuery* List, const char* Table) {
  if (!List->Active() || List->IsEmpty()) return;
  if (!ConfirmDelete(1)) return;
  DM->DeleteRow(QString::fromLatin1(Table), List->FieldByName(QStringLiteral("id"))->AsInteger());
  List->Requery();
}

void TfMainEdit::RequerySumma() {
  // The totals of the order once it has an id (a line added to a new order
  // posted it).
  const int id = OrderId();
  // A new order's totals were opened for 0. Once its first line has posted it, this points them at
  // the real id; while there is none, the parameter stays as it was.
  if (id > 0) SetParam(qSumma, "mid", id);
  // An open query is run again; a closed one is opened only for an order that has an id.
  if (qSumma->Active())
    qSumma->Requery();
  else if (id > 0)
    qSumma->Open();
}

// ---- the status box -----------------------------------------------------------------------

void TfMainEdit::DBComboBoxEh1Change(TObject*) {
  const String text = DBComboBoxEh1->Text();
  if (TEditButtonEh* sms = SmsButton()) sms->SetVisible(text == RtlMsg(SStatusReady) || text == RtlMsg(SStatusIssued));
  // The button above follows the text in any state, but the question below is asked only while the
  // order is being edited, not while a record is merely being shown.
  if (!qMainEdit->Active() || !Editing(qMainEdit)) return;
  TField* stored = qMainEdit->FieldByName(QStringLiteral("status"));
  TField* dateEnd = qMainEdit->FieldByName(QStringLiteral("date_end"));
  // Asks only on the step to issued: the row still holds another status, the box now says issued,
  // and no date is set. An order stored as issued, or one that already has its date, raises no
  // question when it is opened or the status is chosen again.
  if (stored->AsString() == RtlMsg(SStatusIssued) || text != RtlMsg(SStatusIssued) || !dateEnd->IsNull()) return;
  if (DialogService().MessageBox(RtlMsg(SSetIssueDate), RtlMsg(SCaptionConfirm), MB_YESNO | MB_ICONQUESTION) == IDYES)
    dateEnd->SetAsDateTime(NowToTheSecond());
}

// ---- the client "+" --------------------------------------------------------------------------

void TfMainEdit::DBLookupComboboxEh3EditButtons0Click(TObject*, bool& Handled) {
  Handled = true;
  TADOTable* clients = DM->tClient;
  // Set only by a successful post inside the dialog. The id returned does not tell a client just
  // made from a cancelled dialog, so without this flag a cancel could change the order's client.
  bool made = false;
  const Variant id = fClientEdit->EditRecord(clients, true, {}, [&] { return made = PostTyped(clients); });
  // The table is read again before the choice, so that the box finds the new client among its
  // records.
  RequeryAndLocate(clients, id);
  // The client made here is the order's: chosen in the box as a click on
  // it chooses, so its address and phone show and "Ok" stores it.
  if (made && qMainEdit->Active() && Editing(qMainEdit)) ChooseInLookupBox(DBLookupComboboxEh3, id);
}

RTL_CLASS_IMPL(TfMainEdit)
