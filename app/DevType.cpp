// TfDevType: the device types list.

#include "app/DevType.h"

#include "app/AppConsts.h"
#include "app/DataModule.h"
#include "app/DevTypeEdit.h"
#include "app/ListKeys.h"
#include "grid/DBGridEh.h"
#include "platform/data/Field.h"
#include "platform/ui/std/ToolBar.h"

// Shows the device types as a list over tDevType and adds a command that creates a child of the
// current type. The toolbar button and the menu item share one handler, which passes AddRecord a
// callback that fills in the parent.
TfDevType* fDevType = nullptr;

TfDevType::TfDevType(TComponent* AOwner) : TfListDialog(AOwner) {
  fDevType = this;
  SetName(QStringLiteral("fDevType"));
  SetupList(SCaptionDevType, 720, 460, DM->tDevType,
            {{"id", SColId, 60}, {"name", SColName, 530}, {"parent_id", SColParentId, 80}});
  AddToolSeparator(ToolBar1);
  tbAddChild = AddToolButton(ToolBar1, "tbAddChild", 12, SHintAddChild, [this] { tbAddChildClick(tbAddChild); });
  AddListMenuItems(DBGridEh1->PopupMenu(), {{nullptr, nullptr}, {SHintAddChild, [this] { tbAddChild->Click(); }}});
}

// The parent's id is read before AddRecord and captured by value, since the callback works on the
// new record. Standing on type 12, the new type gets parent_id 12.
void TfDevType::tbAddChildClick(TObject*) {
  // On an empty list there is no parent: a plain new type.
  const Variant parent = CurrentId(Table());
  AddRecord([this, parent] {
    if (!parent.IsNull()) Table()->FieldByName(QStringLiteral("parent_id"))->SetValue(parent);
  });
}

TfRecordDialog* TfDevType::RecordDialog() const { return fDevTypeEdit; }

RTL_CLASS_IMPL(TfDevType)
