// TfValue: the items catalogue, its device-type tree and branch filter.

#include "app/Value.h"

#include "app/AppConsts.h"
#include "app/DataModule.h"
#include "app/FormParts.h"
#include "app/ListDialog.h"
#include "app/ListDialogDelete.h"
#include "app/ListKeys.h"
#include "app/Main.h"
#include "app/ValueEdit.h"
#include "app/sql/Statements.h"
#include "grid/DBGridEh.h"
#include "platform/data/DataLink.h"
#include "platform/data/Field.h"
#include "platform/data/NumericFields.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/std/PopupMenu.h"
#include "platform/ui/std/Splitter.h"
#include "platform/ui/std/ToolBar.h"
#include "platform/ui/std/TreeView.h"

#include <cstdint>
#include <vector>

// Shows the catalogue of items beside a tree of device types, and lets a tree branch narrow the
// item list. The tree is read one level at a time, as nodes are expanded, with each real node
// carrying its type id. Choosing a branch collects the ids below it and writes a condition into
// one reserved line of the item query, which is then reopened; the menu command blanks that line
// again. GroupID remembers the chosen branch so that a new item can start in it.
TfValue* fValue = nullptr;

namespace {

// The ids of a comma-separated list ("5,7,8"), as getChildren writes them.
std::vector<int> IdsOf(const String& List) {
  std::vector<int> ids;
  for (const String& part : List.split(QLatin1Char(','), Qt::SkipEmptyParts)) ids.push_back(part.toInt());
  return ids;
}

// The picture of every tree node in the shared image list.
constexpr int kTypeImage = 12;

// The id is stored in the pointer value itself, so nothing is allocated or freed; id 0 becomes
// null, which is what marks a placeholder node.
void* NodeData(int Id) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(Id)); }

}  // namespace

// The id is padded with zeros to ArticleDigits places; a longer one is kept whole.
String ArticleCode(int Id) {
  return RtlMsg(SArticlePrefix) + QStringLiteral("%1").arg(Id, ArticleDigits, 10, QLatin1Char('0'));
}

TfValue::TfValue(TComponent* AOwner) : TForm(AOwner) {
  fValue = this;
  SetName(QStringLiteral("fValue"));
  SetCaption(RtlMsg(SCaptionValue));
  Constraints().MinWidth = 800;
  Constraints().MinHeight = 400;
  SetPosition(poMainFormCenter);
  SetBounds(0, 0, 860, 520);

  qValue = NewQuery(this, "qValue");
  qValue->SetCursorType(ctStatic);
  // The text is padded to SqlLines lines because the filter is later written over line FilterLine
  // by index, and that line has to exist.
  SetStatement(qValue, "ItemsWithResidues");
  while (qValue->SQL()->Count() < SqlLines) qValue->SQL()->Add(String());
  AddField(qValue, "id", ftAutoInc);
  AddField(qValue, "deviceType_id", ftInteger);
  AddField(qValue, "vendor", ftWideString, 50);
  AddField(qValue, "name", ftWideString, 250);
  AddField(qValue, "isFolder", ftSmallint);
  AddQuantityField(qValue, "quantityIn", 32);
  AddQuantityField(qValue, "quantityOut", 32);
  AddQuantityField(qValue, "total", 33);
  qDevType = NewQuery(this, "qDevType", "DeviceTypesOfParent");
  qRequest = NewQuery(this, "qRequest");
  dsValue = new TDataSource(this);
  dsValue->SetName(QStringLiteral("dsValue"));
  dsValue->SetDataSet(qValue);

  ToolBar1 = MakeToolBar(this, this, "ToolBar1");
  AddRecordButtons(this, ToolBar1);

  pmTree = new TPopupMenu(this);
  pmTree->SetName(QStringLiteral("pmTree"));
  N1 = new TMenuItem(this);
  N1->SetName(QStringLiteral("N1"));
  N1->SetCaption(RtlMsg(SMenuShowAll));
  N1->OnClick = [this](TObject* s) { N1Click(s); };
  pmTree->Items()->Add(N1);

  TV = new TTreeView(this);
  TV->SetName(QStringLiteral("TV"));
  TV->SetParent(this);
  TV->SetAlign(alLeft);
  TV->SetWidth(194);
  TV->SetReadOnly(true);
  TV->SetShowLines(false);
  TV->SetIndent(19);
  TV->SetImages(fMain->ilMain);
  TV->SetPopupMenu(pmTree);
  TV->OnExpanding = [this](TObject* s, TTreeNode* n, bool& allow) { TVExpanding(s, n, allow); };
  TV->OnDblClick = [this](TObject* s) { TVDblClick(s); };

  Splitter1 = new TSplitter(this);
  Splitter1->SetName(QStringLiteral("Splitter1"));
  Splitter1->SetParent(this);
  Splitter1->SetAlign(alLeft);
  // Left-aligned controls line up by their left edge, so starting at the tree's width keeps the
  // splitter on its right side.
  Splitter1->SetLeft(TV->Width());

  DBGridEh1 = MakeListGrid(this, this, dsValue, "DBGridEh1");
  DBGridEh1->OnDblClick = [this](TObject* s) { tbEditClick(s); };
  SetGridDeleteCommand(DBGridEh1, [this] { tbDeleteClick(DBGridEh1); });
  {
    TListKeyCommands keys;
    keys.Add = [this] { tbAddClick(DBGridEh1); };
    keys.Edit = [this] { tbEditClick(DBGridEh1); };
    SetListKeys(DBGridEh1, std::move(keys));
  }
  SetRecordListMenu(DBGridEh1, "pmItems", tbAdd, tbEdit, tbDelete);
  // Enter on a branch of the tree filters the items as a double click does.
  TV->OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) {
    if (Key != VK_RETURN || !(Shift * TShiftState{ssShift, ssCtrl, ssAlt}).Empty()) return;
    Key = 0;
    TVDblClick(TV);
  };
  for (const TListColumn& c : {TListColumn{"vendor", SColVendor, 150}, TListColumn{"name", SColName, 396},
                               TListColumn{"total", SColResidue, 80}})
    AddGridColumn(DBGridEh1, c);

  OnShow = [this](TObject* s) { FormShow(s); };
}

TfValue::~TfValue() {
  if (fValue == this) fValue = nullptr;
}

// A missing node gives 0, so ExpandLevel(nullptr) asks for the types with parent 0 and adds them
// as roots.
int TfValue::NodeId(const TTreeNode* Node) { return Node ? int(reinterpret_cast<std::intptr_t>(Node->Data())) : 0; }

void TfValue::FormShow(TObject*) {
  GroupID = 0;
  RebuildTree();
}

void TfValue::RebuildTree() {
  TV->Items()->Clear();
  ExpandLevel(nullptr);
  if (TTreeNode* first = TV->Items()->GetFirstNode()) TV->SetSelected(first);
}

void TfValue::ExpandLevel(TTreeNode* Node) {
  qDevType->Close();
  SetParam(qDevType, "pid", NodeId(Node));
  qDevType->Open();
  // Closed on every way out, an exception included, as the next level reuses this query with
  // another pid.
  auto close = ScopeExit([this] { qDevType->Close(); });
  TTreeNodes* nodes = TV->Items();
  nodes->BeginUpdate();
  auto update = ScopeExit([nodes] { nodes->EndUpdate(); });
  for (qDevType->First(); !qDevType->Eof(); qDevType->Next()) {
    const int id = qDevType->FieldByName(QStringLiteral("id"))->AsInteger();
    TTreeNode* child =
        nodes->AddChildObject(Node, qDevType->FieldByName(QStringLiteral("name"))->AsString(), NodeData(id));
    child->SetImageIndex(kTypeImage);
    child->SetSelectedIndex(kTypeImage);
    // The placeholder: the expand button until the level is read.
    nodes->AddChildObject(child, String(), nullptr);
  }
}

void TfValue::TVExpanding(TObject*, TTreeNode* Node, bool&) {
  TTreeNode* first = Node->getFirstChild();
  // Null Data means the placeholder is still there. With types 7 and 8 under 5, the first
  // expansion drops it and adds both; the second finds 7 and leaves. A type without children is
  // left with no child at all after its first expansion and returns here too.
  if (!first || first->Data()) return;  // read already
  Node->DeleteChildren();
  ExpandLevel(Node);
}

// Returns the ids one level below the listed types, each with a comma in front (",7,8"), or an
// empty string when there are none, so the result can be appended straight to the list passed in.
String TfValue::getChildren(const String& List) {
  if (qRequest->Active()) qRequest->Close();
  qRequest->SQL()->SetText(StatementWithIds("DeviceTypesOfParents", "ids", IdsOf(List)));
  qRequest->Open();
  auto close = ScopeExit([this] { qRequest->Close(); });
  String ids;
  for (qRequest->First(); !qRequest->Eof(); qRequest->Next())
    ids += QLatin1Char(',') + IntToStr(qRequest->FieldByName(QStringLiteral("id"))->AsInteger());
  return ids;
}

void TfValue::TVDblClick(TObject*) {
  TTreeNode* node = TV->Selected();
  const int id = NodeId(node);
  if (id <= 0) return;
  GroupID = id;
  // Two rounds reach children and grandchildren. If 5 has 7 and 8, and 7 has 11, the first gives
  // 5,7,8; the second asks about all three and appends 7,8,11, so the list becomes 5,7,8,7,8,11
  // with repeats.
  String ids = IntToStr(id) + getChildren(IntToStr(id));
  ids += getChildren(ids);
  qValue->Close();
  qValue->SQL()->SetStrings(FilterLine, StatementWithIds("ItemsOfDeviceTypesFilter", "ids", IdsOf(ids)));
  qValue->Open();
}

void TfValue::N1Click(TObject*) {
  qValue->Close();
  qValue->SQL()->SetStrings(FilterLine, String());
  qValue->Open();
  RebuildTree();
}

void TfValue::tbAddClick(TObject*) {
  // The callback presets the type of the new item to the chosen branch; with GroupID 0 no branch
  // was chosen and the field is left alone.
  RequeryAndLocate(qValue, fValueEdit->EditRecord(qValue, true, [this] {
    if (GroupID > 0) qValue->FieldByName(QStringLiteral("deviceType_id"))->SetAsInteger(GroupID);
  }));
}

void TfValue::tbEditClick(TObject*) {
  // An empty list has no item to edit (an edit there would add one).
  if (!qValue->Active() || qValue->IsEmpty()) return;
  RequeryAndLocate(qValue, fValueEdit->EditRecord(qValue, false));
}

void TfValue::tbDeleteClick(TObject*) {
  if (!qValue->Active() || qValue->IsEmpty()) return;
  // An item named by stock lines is not deleted.
  const int recNo = qValue->RecNo();
  // The position is read before the delete, while the row still exists, and the requery runs only
  // when DeleteListRecords returns true.
  if (DeleteListRecords(DBGridEh1, QStringLiteral("value"))) RequeryAfterDelete(qValue, recNo);
}

RTL_CLASS_IMPL(TfValue)
