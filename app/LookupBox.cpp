// The lookup lists. STAND-IN: until the control library's lookup combo box
// is available, a combo box in key mode (TDBComboBoxEh) plays its part: it
// lists ListField of the list dataset's records (refilled whenever that
// dataset opens or changes), keeps the KeyField values as its keys, and
// moves the list dataset to the record chosen. When the lookup combo box
// lands, CreateLookupBox makes it (ListSource, KeyField, ListField) and
// LookupBoxKey reads its KeyValue; nothing else changes.

#include "app/LookupBox.h"

#include "dbcontrols/DBComboBoxEh.h"
#include "platform/data/DataLink.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/ScopeGuard.h"

#include <memory>

namespace {

QStringList Lines(const TStrings* Strings) {
  QStringList out;
  for (int i = 0; i < Strings->Count(); ++i) out << Strings->Strings(i);
  return out;
}

class TLookupListStandIn;

// Follows the list dataset: its records become the box's lines.
class TLookupListLink : public TDataLink {
 public:
  explicit TLookupListLink(TLookupListStandIn* Box) : FBox(Box) {}
  void ActiveChanged() override;
  void DataSetChanged() override;
  void DataSetScrolled(int) override {}
  void RecordChanged(TField*) override {}

 private:
  TLookupListStandIn* FBox;
};

class TLookupListStandIn : public TDBComboBoxEh {
  RTL_CLASS(TLookupListStandIn, TDBComboBoxEh)
 public:
  explicit TLookupListStandIn(TComponent* AOwner) : TDBComboBoxEh(AOwner), FListLink(this) {}
  ~TLookupListStandIn() override { FListLink.SetDataSource(nullptr); }

  void Setup(TDataSource* ListSource, const String& KeyField, const String& ListField) {
    FKeyField = KeyField;
    FListField = ListField;
    DropDownBox()->SetRows(10);
    FListLink.SetDataSource(ListSource);
    Refill();
  }

  // The list dataset's records as lines and keys; the dataset stays on its
  // record.
  void Refill() {
    if (FRefilling) return;
    TValueRestorer refilling(FRefilling, true);
    QStringList names, keys;
    TDataSet* ds = FListLink.Active() ? FListLink.DataSet() : nullptr;
    if (ds && ds->State() == dsBrowse) {
      TControlsDisabled quiet(ds);
      const TBookmark mark = ds->GetBookmark();
      for (ds->First(); !ds->Eof(); ds->Next()) {
        names << ds->FieldByName(FListField)->DisplayText();
        keys << ds->FieldByName(FKeyField)->AsString();
      }
      if (!mark.isEmpty() && ds->BookmarkValid(mark)) ds->GotoBookmark(mark);
      else ds->First();
    }
    if (names == Lines(Items()) && keys == Lines(KeyItems())) return;
    KeyItems()->SetText(keys.join(QStringLiteral("\r\n")));
    Items()->SetText(names.join(QStringLiteral("\r\n")));
  }

 protected:
  // A key chosen moves the list dataset to its record.
  void Change() override {
    TDBComboBoxEh::Change();
    if (FRefilling) return;
    TDataSet* ds = FListLink.Active() ? FListLink.DataSet() : nullptr;
    const Variant key = Value();
    if (!ds || key.IsNull() || key.IsEmpty() || ds->State() != dsBrowse) return;
    TValueRestorer refilling(FRefilling, true);
    ds->Locate(FKeyField, key, TLocateOptions());
  }

 private:
  TLookupListLink FListLink;
  String FKeyField;
  String FListField;
  bool FRefilling = false;
};

void TLookupListLink::ActiveChanged() { FBox->Refill(); }
void TLookupListLink::DataSetChanged() { FBox->Refill(); }

}  // namespace

RTL_CLASS_IMPL(TLookupListStandIn)

TCustomDBEditEh* CreateLookupBox(TComponent* Owner, TWinControl* Parent, TDataSource* ListSource,
                                 const String& KeyField, const String& ListField) {
  auto* box = new TLookupListStandIn(Owner);
  box->SetParent(Parent);
  box->Setup(ListSource, KeyField, ListField);
  return box;
}

Variant LookupBoxKey(TCustomDBEditEh* Box) {
  const Variant v = Box ? Box->Value() : Variant::Null();
  if (v.IsEmpty() || (v.IsText() && v.AsString().isEmpty())) return Variant::Null();
  return v;
}
